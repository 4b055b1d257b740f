/*
 * Follows one input through the phases none, requested, running and ending, and keeps beside them
 * the marks that explain a stop, all under one mutex. The wrapper's plays and stops set phase and
 * marks before the engine is asked; the engine's events move the phase on. consumeStop reads both
 * in one locked step, clears them and returns the verdict, so a second stop in a row finds nothing
 * to end.
 */
#include "Kordo/Player/PlaybackEndCoordinator.h"

namespace kordo {

PlaybackEndCoordinator::EndState PlaybackEndCoordinator::endState() const
{
    return m_state.withLock([](const State& state) { return state.flags; });
}

void PlaybackEndCoordinator::setLibraryStopPending()
{
    m_state.withLock([](State& state) { state.flags.libraryStopPending = true; });
}

void PlaybackEndCoordinator::setSuppressSynthesis(bool suppress)
{
    m_state.withLock([suppress](State& state) { state.flags.suppressSynthesis = suppress; });
}

void PlaybackEndCoordinator::beginPlay()
{
    m_state.withLock([](State& state) {
        state.flags.libraryStopPending = false;
        state.flags.sawErrorSinceLastPlay = false;
        // A play asked for while an input is running or ending leaves the phase alone; otherwise
        // the coming stop of that input would look like one that ended nothing.
        if (state.input == InputPhase::none)
            state.input = InputPhase::requested;
    });
}

void PlaybackEndCoordinator::markStopOfRunningInput(bool engineReportsInput)
{
    m_state.withLock([engineReportsInput](State& state) {
        if (engineReportsInput || state.input != InputPhase::none)
            state.flags.libraryStopPending = true;
    });
}

void PlaybackEndCoordinator::resetStopCycle()
{
    m_state.withLock([](State& state) {
        state.flags.libraryStopPending = false;
        state.flags.sawErrorSinceLastPlay = false;
        state.input = InputPhase::none;
    });
}

void PlaybackEndCoordinator::inputStarted()
{
    m_state.withLock([](State& state) {
        if (state.input == InputPhase::none || state.input == InputPhase::requested)
            state.input = InputPhase::running;
    });
}

void PlaybackEndCoordinator::errorSeen()
{
    m_state.withLock([](State& state) {
        state.flags.sawErrorSinceLastPlay = true;
        // An input can fail before its start was reported. Counting it as running lets its stop
        // still reach the subscribers, while the error mark keeps that stop from being an end.
        if (state.input == InputPhase::none || state.input == InputPhase::requested)
            state.input = InputPhase::running;
    });
}

bool PlaybackEndCoordinator::inputEnding()
{
    return m_state.withLock([](State& state) {
        const bool announces = state.input != InputPhase::ending;
        state.input = InputPhase::ending;
        return announces;
    });
}

PlaybackEndCoordinator::Stop PlaybackEndCoordinator::engineStopped()
{
    return consumeStop(true);
}

PlaybackEndCoordinator::Stop PlaybackEndCoordinator::mediaReplaced()
{
    return consumeStop(false);
}

PlaybackEndCoordinator::Stop PlaybackEndCoordinator::consumeStop(bool mayReachEnd)
{
    return m_state.withLock([mayReachEnd](State& state) {
        Stop stop;
        // A mark meant for this stop must not outlive it, even when no input was left to stop.
        const bool marked = state.flags.libraryStopPending || state.flags.sawErrorSinceLastPlay;
        state.flags.libraryStopPending = false;
        state.flags.sawErrorSinceLastPlay = false;
        if (state.input == InputPhase::none || state.input == InputPhase::requested) {
            state.input = InputPhase::none;
            return stop;
        }
        stop.endsInput = true;
        stop.announcesStopping = state.input == InputPhase::running;
        // For example, a running input without marks gives true through engineStopped and false
        // through mediaReplaced. suppressSynthesis is read but, unlike the marks, stays set.
        stop.reachedEnd = mayReachEnd && !marked && !state.flags.suppressSynthesis;
        state.input = InputPhase::none;
        return stop;
    });
}

} // namespace kordo
