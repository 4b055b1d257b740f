/*
 * Defines the video code's logging category, with warnings as its default threshold.
 */
#include "ZIVOPlayer/Video/VideoLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(videoLog, "zivo.video", QtWarningMsg)

} // namespace zivo
