// The application's log, "zivo.app": files handed over by later launches, windows, and the end of a run.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace zivo
