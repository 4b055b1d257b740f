/*
 * Turns a playback mode into the engine's number or into text; description has undefined behaviour
 * for a value outside the enumeration.
 */
#include "Kordo/Player/PlaybackMode.h"

#include <utility>

namespace kordo {

int libVLCValue(PlaybackMode mode)
{
    return static_cast<int>(mode);
}

QString description(PlaybackMode mode)
{
    switch (mode) {
    case PlaybackMode::defaultMode:
        return QStringLiteral("default");
    case PlaybackMode::loop:
        return QStringLiteral("loop");
    case PlaybackMode::repeat:
        return QStringLiteral("repeat");
    }
    std::unreachable();
}

} // namespace kordo
