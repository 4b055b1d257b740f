// The engine's stereo channel arrangements; each case's value is the number the engine uses.
#pragma once

#include <QString>

namespace kordo {

enum class StereoMode {
    unset = 0,
    stereo = 1,
    reverseStereo = 2,
    left = 3,
    right = 4,
    dolbySurround = 5,
    mono = 7,
};

// The mode the engine reports; numbers without a mode give `unset`.
StereoMode stereoModeFromLibVLCValue(int value);
int libVLCValue(StereoMode mode);
QString description(StereoMode mode);

} // namespace kordo
