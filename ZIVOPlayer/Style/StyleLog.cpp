/*
 * Defines the category that the header declares, with its default threshold.
 */
#include "ZIVOPlayer/Style/StyleLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(styleLog, "zivo.style", QtWarningMsg)

} // namespace zivo
