/*
 * Defines, once for the program, the log category its header declares.
 */
#include "Kordo/Video/VideoLog.h"

namespace kordo {

Q_LOGGING_CATEGORY(videoLog, "kordo.video", QtWarningMsg)

} // namespace kordo
