// Decides whether the engine stopping a player's input is the end of playback. The engine reports
// its stops alike whether the media ran out, the wrapper asked for a stop, or the input failed; the
// wrapper's stops and errors are marked here, and each stop of an input consumes the marks.
//
// The engine also reports a stop where no input was running (a stop of a player that never played,
// or a second stop after the media ran out): such a stop ends nothing, so it is no end of playback
// and is not reported at all. Setting a new media, on the other hand, stops a running input without
// any stop event: that stop is reported, and is never an end.
#pragma once

#include "Kordo/Base/Mutex.h"

namespace kordo {

class PlaybackEndCoordinator {
public:
    struct EndState {
        // A stop the wrapper asked for is on its way.
        bool libraryStopPending = false;
        // The input failed since it started.
        bool sawErrorSinceLastPlay = false;
        // A media list player drives the player and decides about ends itself.
        bool suppressSynthesis = false;
        friend bool operator==(const EndState&, const EndState&) = default;
    };

    // What an engine stop means to the player's subscribers.
    struct Stop {
        // An input was running: subscribers learn that the player stopped.
        bool endsInput = false;
        // The input had not announced that it was stopping yet.
        bool announcesStopping = false;
        // The stop is the end of playback.
        bool reachedEnd = false;
        friend bool operator==(const Stop&, const Stop&) = default;
    };

    EndState endState() const;
    // Before the wrapper asks the engine to stop a running input.
    void setLibraryStopPending();
    void setSuppressSynthesis(bool suppress);
    // Before the wrapper asks the engine to play. The engine reports the input's opening only later,
    // from its input thread; and a mark left by a stop that found no input to stop (the engine then
    // reports nothing) must not hide the end of the input about to start.
    void beginPlay();
    // Before the wrapper asks the engine to stop: marks the stop when the engine reports an input or
    // one of the wrapper's plays may have started one the engine has not reported yet.
    void markStopOfRunningInput(bool engineReportsInput);
    // A fresh native player: its stops owe nothing to the marks of the one it replaces.
    void resetStopCycle();

    // The event bridge's side, on the engine's event threads.
    void inputStarted();
    void errorSeen();
    // The input ran out; true when this is the first the subscribers hear of its stopping.
    bool inputEnding();
    Stop engineStopped();
    // A new media replaced the one whose input may still have been running.
    Stop mediaReplaced();

private:
    enum class InputPhase {
        none,
        // Asked for, not reported by the engine yet: a stop before the report ended nothing it told.
        requested,
        running,
        ending,
    };

    struct State {
        EndState flags;
        InputPhase input = InputPhase::none;
    };

    Stop consumeStop(bool mayReachEnd);

    Mutex<State> m_state;
};

} // namespace kordo
