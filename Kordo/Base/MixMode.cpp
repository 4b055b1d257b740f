/*
 * Converts mix modes to and from the engine's numbers, and to display text.
 */
#include "Kordo/Base/MixMode.h"

#include <utility>

namespace kordo {

MixMode mixModeFromLibVLCValue(int value)
{
    // The cast below relies on the modes being numbered without gaps and sevenPointOne being the
    // last: 5 passes, while -1 and 6 give `unset`. A mode added after it must replace it in this
    // check.
    if (value < 0 || value > static_cast<int>(MixMode::sevenPointOne))
        return MixMode::unset;
    return static_cast<MixMode>(value);
}

int libVLCValue(MixMode mode)
{
    return static_cast<int>(mode);
}

QString description(MixMode mode)
{
    switch (mode) {
    case MixMode::unset:
        return QStringLiteral("unset");
    case MixMode::stereo:
        return QStringLiteral("stereo");
    case MixMode::binaural:
        return QStringLiteral("binaural");
    case MixMode::fourPointZero:
        return QStringLiteral("4.0");
    case MixMode::fivePointOne:
        return QStringLiteral("5.1");
    case MixMode::sevenPointOne:
        return QStringLiteral("7.1");
    }
    std::unreachable();
}

} // namespace kordo
