// The style's log, "zivo.style": bundled fonts and symbols that are missing.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(styleLog)

} // namespace zivo
