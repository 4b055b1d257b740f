// The wrapper's logs: "kordo.engine" (engine instances), "kordo.media" (media the engine is given) and
// "kordo.player" (what players report). Info is off unless turned on
// (QT_LOGGING_RULES="kordo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace kordo {

Q_DECLARE_LOGGING_CATEGORY(engineLog)
Q_DECLARE_LOGGING_CATEGORY(mediaLog)
Q_DECLARE_LOGGING_CATEGORY(playerLog)

} // namespace kordo
