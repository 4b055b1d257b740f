// What a player is doing, as its clients and the media list player see it.
#pragma once

#include <QString>

namespace kordo {

enum class PlayerState {
    idle,
    opening,
    buffering,
    playing,
    paused,
    stopped,
    stopping,
    error,
};

// The engine's state numbers: nothing special 0, opening 1, buffering 2, playing 3, paused 4,
// stopped 5, ended 6 (the input is over, so `stopped`) and error 7; every other number is `idle`.
// The engine has no number for `stopping`: the event bridge reports it.
PlayerState playerStateFromLibVLCValue(int value);
QString description(PlayerState state);

// Idle, stopped or failed: no input runs.
bool isSettled(PlayerState state);
// Opening, buffering or playing.
bool isUnderway(PlayerState state);

} // namespace kordo
