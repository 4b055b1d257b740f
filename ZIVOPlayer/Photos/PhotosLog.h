// The photo window's log, "zivo.photos": photos that cannot be shown.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(photosLog)

} // namespace zivo
