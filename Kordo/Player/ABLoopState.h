// How far an A-B loop has come; each case's value is the number the engine uses.
#pragma once

#include <QString>

namespace kordo {

enum class ABLoopState {
    none = 0,
    pointASet = 1,
    active = 2,
};

// Numbers without a state read as `none`.
ABLoopState abLoopStateFromLibVLCValue(int value);
QString description(ABLoopState state);

} // namespace kordo
