// The engine's channel mix arrangements; each case's value is the number the engine uses.
#pragma once

#include <QString>

namespace kordo {

enum class MixMode {
    unset = 0,
    stereo = 1,
    binaural = 2,
    fourPointZero = 3,
    fivePointOne = 4,
    sevenPointOne = 5,
};

// The mode the engine reports; numbers without a mode give `unset`.
MixMode mixModeFromLibVLCValue(int value);
int libVLCValue(MixMode mode);
QString description(MixMode mode);

} // namespace kordo
