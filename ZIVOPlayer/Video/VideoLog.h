// The video window's log, "zivo.video": which path plays a video and why, and what a video that fails left as its cause.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(videoLog)

} // namespace zivo
