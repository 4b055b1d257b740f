// Picture in Picture's log, "kordo.pip": windows that could not be shown. Info is off unless turned on
// (QT_LOGGING_RULES="kordo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace kordo {

Q_DECLARE_LOGGING_CATEGORY(pipLog)

} // namespace kordo
