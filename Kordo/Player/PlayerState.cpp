/*
 * Translates the engine's state numbers into player states, names a state as text and sorts states
 * into settled and underway ones. The functions keep no data of their own and depend only on their
 * argument.
 */
#include "Kordo/Player/PlayerState.h"

#include <utility>

namespace kordo {

PlayerState playerStateFromLibVLCValue(int value)
{
    // A cast would not do: the enumerators also run from 0 to 7, but 6 is `stopping` there, while
    // the engine's 6 has to give `stopped`.
    switch (value) {
    case 1:
        return PlayerState::opening;
    case 2:
        return PlayerState::buffering;
    case 3:
        return PlayerState::playing;
    case 4:
        return PlayerState::paused;
    case 5:
    case 6:
        return PlayerState::stopped;
    case 7:
        return PlayerState::error;
    default:
        return PlayerState::idle;
    }
}

QString description(PlayerState state)
{
    switch (state) {
    case PlayerState::idle:
        return QStringLiteral("idle");
    case PlayerState::opening:
        return QStringLiteral("opening");
    case PlayerState::buffering:
        return QStringLiteral("buffering");
    case PlayerState::playing:
        return QStringLiteral("playing");
    case PlayerState::paused:
        return QStringLiteral("paused");
    case PlayerState::stopped:
        return QStringLiteral("stopped");
    case PlayerState::stopping:
        return QStringLiteral("stopping");
    case PlayerState::error:
        return QStringLiteral("error");
    }
    std::unreachable();
}

bool isSettled(PlayerState state)
{
    // `paused` and `stopping` are neither settled nor underway, so this is not the negation of
    // isUnderway().
    return state == PlayerState::idle || state == PlayerState::stopped || state == PlayerState::error;
}

bool isUnderway(PlayerState state)
{
    return state == PlayerState::opening || state == PlayerState::buffering || state == PlayerState::playing;
}

} // namespace kordo
