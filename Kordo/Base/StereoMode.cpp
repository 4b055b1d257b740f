/*
 * Translates between the engine's channel mode numbers and the enum, and gives each mode a display
 * text. Reading is lossy and writing is a plain cast, so an unknown number such as 6 becomes unset
 * and is written back as 0.
 */
#include "Kordo/Base/StereoMode.h"

#include <utility>

namespace kordo {

StereoMode stereoModeFromLibVLCValue(int value)
{
    switch (value) {
    case 1:
        return StereoMode::stereo;
    case 2:
        return StereoMode::reverseStereo;
    case 3:
        return StereoMode::left;
    case 4:
        return StereoMode::right;
    case 5:
        return StereoMode::dolbySurround;
    case 7:
        return StereoMode::mono;
    default:
        return StereoMode::unset;
    }
}

int libVLCValue(StereoMode mode)
{
    return static_cast<int>(mode);
}

QString description(StereoMode mode)
{
    switch (mode) {
    case StereoMode::unset:
        return QStringLiteral("unset");
    case StereoMode::stereo:
        return QStringLiteral("stereo");
    case StereoMode::reverseStereo:
        return QStringLiteral("reverse stereo");
    case StereoMode::left:
        return QStringLiteral("left");
    case StereoMode::right:
        return QStringLiteral("right");
    case StereoMode::dolbySurround:
        return QStringLiteral("Dolby Surround");
    case StereoMode::mono:
        return QStringLiteral("mono");
    }
    // The switch covers every enumerator, so only a value cast from outside the enum could arrive
    // here, which would be undefined behaviour.
    std::unreachable();
}

} // namespace kordo
