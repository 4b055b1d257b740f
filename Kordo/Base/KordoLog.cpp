/*
 * Defines the log categories, with debug and info messages off by default.
 */
#include "Kordo/Base/KordoLog.h"

namespace kordo {

Q_LOGGING_CATEGORY(engineLog, "kordo.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(mediaLog, "kordo.media", QtWarningMsg)
Q_LOGGING_CATEGORY(playerLog, "kordo.player", QtWarningMsg)

} // namespace kordo
