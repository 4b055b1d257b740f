// The store's log, "zivo.store": saves that fail, and library files refused or set aside.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(storeLog)

} // namespace zivo
