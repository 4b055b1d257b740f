/*
 * Maps the engine's loop numbers to states and names the states; 2 gives active, and 3 or -1 gives
 * none.
 */
#include "Kordo/Player/ABLoopState.h"

#include <utility>

namespace kordo {

ABLoopState abLoopStateFromLibVLCValue(int value)
{
    switch (value) {
    case 1:
        return ABLoopState::pointASet;
    case 2:
        return ABLoopState::active;
    default:
        return ABLoopState::none;
    }
}

QString description(ABLoopState state)
{
    switch (state) {
    case ABLoopState::none:
        return QStringLiteral("none");
    case ABLoopState::pointASet:
        return QStringLiteral("point A set");
    case ABLoopState::active:
        return QStringLiteral("active");
    }
    // Reached only by a value cast from outside the enumerators, which would be undefined
    // behaviour.
    std::unreachable();
}

} // namespace kordo
