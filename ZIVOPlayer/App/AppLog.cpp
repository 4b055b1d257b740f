/*
 * Defines, once for the program, the log category its header declares.
 */
#include "ZIVOPlayer/App/AppLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(appLog, "zivo.app", QtWarningMsg)

} // namespace zivo
