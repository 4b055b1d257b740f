/*
 * Defines the logging category its header declares, starting at warning level.
 */
#include "platform/media/MediaLog.h"

namespace zivo::media {

Q_LOGGING_CATEGORY(gstreamerLog, "zivo.gstreamer", QtWarningMsg)

} // namespace zivo::media
