// The audio player's log, "zivo.audio": which path plays a track and why, and tracks that cannot be played.
// Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo {

Q_DECLARE_LOGGING_CATEGORY(audioLog)

} // namespace zivo
