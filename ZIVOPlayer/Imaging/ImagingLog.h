// The imaging log, "zivo.imaging": pictures and thumbnails that cannot be made.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(imagingLog)

} // namespace zivo
