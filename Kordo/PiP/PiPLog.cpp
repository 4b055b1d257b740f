/*
 * Defines the "kordo.pip" log category with warning as its lowest enabled level.
 */
#include "Kordo/PiP/PiPLog.h"

namespace kordo {

Q_LOGGING_CATEGORY(pipLog, "kordo.pip", QtWarningMsg)

} // namespace kordo
