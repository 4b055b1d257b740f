// The memory video path's log, "kordo.video": video outputs refused. Info is off unless turned on
// (QT_LOGGING_RULES="kordo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace kordo {

Q_DECLARE_LOGGING_CATEGORY(videoLog)

} // namespace kordo
