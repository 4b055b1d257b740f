/*
 * Defines the category so that debug and info messages stay off by default.
 */
#include "ZIVOPlayer/Store/StoreLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(storeLog, "zivo.store", QtWarningMsg)

} // namespace zivo
