/*
 * Applies the engine's events to the Player's stored state and turns them into signals on the GUI
 * thread. Events come in through the bridge's subscription, wait in m_pendingEvents and are
 * applied one per turn by runEventTurn, which hands those of the current native player to
 * handleEvent. State events also settle the pause transition, the deferred pause command and the
 * playback intent, which read each other and so are updated in a fixed order. Where events leave
 * gaps, syncFromNativePlayer asks the engine directly. Nothing is applied until startEventTask has
 * subscribed.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Player/EventBridge.h"
#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/KordoLog.h"
#include "Kordo/Base/Signposts.h"

#include <vlc/vlc.h>

#include <QPointer>

#include <cmath>

namespace kordo {

namespace {

bool isEndedOrInactive(int nativeState)
{
    // Nothing special, stopped, ended, error: the engine still answers its last input's
    // seekability and pausability, which no longer mean anything.
    return nativeState == libvlc_NothingSpecial || nativeState == libvlc_Stopped || nativeState == libvlc_Ended || nativeState == libvlc_Error;
}

} // namespace

void Player::startEventTask()
{
    // Subscribed before any event can be emitted, and unbounded, so none is lost or dropped.
    m_eventSubscription = m_eventBridge->sourcedEvents().subscribe(EventBufferingPolicy::unbounded());
    m_eventSubscription->deliverOnGuiThread([this](const SourcedPlayerEvent& event) {
        m_pendingEvents.push_back(event);
        // A task waiting for its next event applies it as it arrives: the delivery is the event's turn.
        if (!m_eventTurnScheduled)
            runEventTurn();
    });
}

void Player::scheduleEventTurn()
{
    // Raised before the post, so an event delivered ahead of the posted turn only queues and
    // starts no second chain of turns.
    m_eventTurnScheduled = true;
    // The posted call can outlive the Player; the QPointer then reads null and the turn is
    // dropped.
    dispatchToGuiThread([player = QPointer<Player>(this)] {
        if (player)
            player->runEventTurn();
    });
}

// Takes one event off the queue and keeps the chain of turns going until the queue is empty. With
// A, B and C delivered in a row, A is applied on delivery and posts a turn, B and C wait, the next
// two turns apply them, and a last turn finds the queue empty and leaves the flag down, so the
// next event is again applied on delivery.
void Player::runEventTurn()
{
    m_eventTurnScheduled = false;
    if (m_pendingEvents.empty())
        return;
    const SourcedPlayerEvent event = m_pendingEvents.front();
    m_pendingEvents.pop_front();
    // Events that arrive while this one is applied wait for a turn of their own.
    m_eventTurnScheduled = true;
    // An event of a native player that has since been replaced changes nothing.
    if (event.generation == m_eventBridge->generation())
        handleEvent(event.event);
    // One event per turn: what was posted meanwhile (a user's command) runs before the next.
    scheduleEventTurn();
}

void Player::handleEvent(const PlayerEvent& event)
{
    assertOnGuiThread();
    SignpostInterval interval("Player.handleEvent");
    using Kind = PlayerEvent::Kind;
    switch (event.kind()) {
    case Kind::stateChanged: {
        const PlayerState state = *event.state();
        setState(state);
        // The transition is reconciled before the intent is updated, because updatePlaybackIntent
        // ignores a state that goes against a pause or resume still in flight. A transition this
        // state completes must be gone by then.
        reconcilePauseTransition(state);
        updatePlaybackIntent(state);
        if (state == PlayerState::stopped) {
            assign(m_currentTime, Duration(), &Player::currentTimeChanged);
            assign(m_bufferFill, 0.0f, &Player::bufferFillChanged);
            storePosition(0);
            settleABLoop();
        }
        syncFromNativePlayer();
        // Comes after the sync, so pause() or resume() runs with m_isPausable just read from the
        // engine.
        applyDeferredPauseCommand();
        break;
    }
    case Kind::timeChanged:
        assign(m_currentTime, *event.time(), &Player::currentTimeChanged);
        // The output has started by the time the playback time moves.
        applyStereoMode();
        // Once the duration is known and the media is seekable and pausable, time events stop
        // querying the engine. For media that lacks one of these, the sync runs at each time
        // event.
        if (!(m_duration && m_isSeekable && m_isPausable))
            syncFromNativePlayer();
        applyDeferredPauseCommand();
        break;
    case Kind::positionChanged:
        storePosition(*event.position());
        break;
    case Kind::lengthChanged:
        // The engine reports a length it does not know, as of a stream or an unreadable file, as 0.
        assign(m_duration, *event.length() > Duration() ? event.length() : std::nullopt, &Player::durationChanged);
        break;
    case Kind::seekableChanged:
        assign(m_isSeekable, *event.isSeekable(), &Player::isSeekableChanged);
        break;
    case Kind::pausableChanged:
        assign(m_isPausable, *event.isPausable(), &Player::isPausableChanged);
        applyDeferredPauseCommand();
        break;
    case Kind::volumeChanged:
        emit volumeChanged();
        break;
    case Kind::voutChanged:
        assign(m_activeVideoOutputs, qint64(*event.voutCount()), &Player::activeVideoOutputsChanged);
        emit videoSizeChanged();
        emit hasVideoChanged();
        break;
    case Kind::bufferingProgress:
        assign(m_bufferFill, *event.bufferFill(), &Player::bufferFillChanged);
        // Only an idle or opening player moves to buffering. A report that comes while playing or
        // paused changes the fill and leaves the state alone.
        if (m_state == PlayerState::idle || m_state == PlayerState::opening) {
            setState(PlayerState::buffering);
            updatePlaybackIntent(PlayerState::buffering);
        }
        break;
    case Kind::tracksChanged:
        refreshTracks();
        emit videoSizeChanged();
        emit hasVideoChanged();
        break;
    case Kind::mediaChanged:
        settleABLoop();
        refreshCurrentMediaFromNativePlayer();
        // Runs before the tracks are read and the signals go out, so listeners do not see the
        // previous media's time or duration beside the new tracks.
        resetMediaDerivedState();
        refreshTracks();
        notifyEngineDerivedProperties();
        break;
    case Kind::encounteredError:
        qCWarning(playerLog) << "The engine reports an error playing"
                             << (m_currentMedia ? m_currentMedia->mrl().value_or(QString()) : QString());
        // Clears what a change to the error state would clear through reconcilePauseTransition and
        // updatePlaybackIntent, so no pause or resume stays waiting on the failed input. Time and
        // position keep their last values.
        settleABLoop();
        setState(PlayerState::error);
        setPauseTransition(std::nullopt);
        setDeferredPauseCommand(std::nullopt);
        setPlaybackRequestedActive(false);
        break;
    case Kind::muted:
    case Kind::unmuted:
        emit isMutedChanged();
        break;
    case Kind::endReached:
        // A play asked for since the end makes it no end any more.
        if (!m_isPlaybackRequestedActive)
            assign(m_didReachEnd, true, &Player::didReachEndChanged);
        break;
    case Kind::chapterChanged:
        emit currentChapterChanged();
        break;
    case Kind::titleSelectionChanged:
        emit currentTitleChanged();
        emit currentChapterChanged();
        break;
    case Kind::audioDeviceChanged:
        emit currentAudioDeviceChanged();
        break;
    case Kind::programAdded:
    case Kind::programDeleted:
    case Kind::programSelected:
    case Kind::programUpdated:
        notifyPrograms();
        break;
    case Kind::titleListChanged:
        emit currentTitleChanged();
        emit currentChapterChanged();
        break;
    case Kind::recordingChanged:
    case Kind::snapshotTaken:
    case Kind::corked:
    case Kind::uncorked:
    case Kind::mediaStopping:
        break;
    }
}

// isPlayingChanged goes out at each call, even when isPlaying() gives the same answer as before,
// so listeners have to read the value again.
void Player::setState(PlayerState state)
{
    assign(m_state, state, &Player::stateChanged);
    emit isPlayingChanged();
}

bool Player::isPlaying() const
{
    return isUnderway(m_state);
}

void Player::setPauseTransition(std::optional<PauseTransition> transition)
{
    assign(m_pauseTransition, transition, &Player::pauseTransitionChanged);
}

void Player::setDeferredPauseCommand(std::optional<DeferredPauseCommand> command)
{
    assign(m_deferredPauseCommand, command, &Player::deferredPauseCommandChanged);
}

// Ends a pause or resume only on the state it waits for: while pausing, a late playing event
// changes nothing and the paused event ends it. The transition is cleared before the deferred
// command is applied, as applyDeferredPauseCommand returns at once while one is set. States
// without running playback drop both.
void Player::reconcilePauseTransition(PlayerState state)
{
    switch (state) {
    case PlayerState::opening:
    case PlayerState::buffering:
        break;
    case PlayerState::playing:
        if (m_pauseTransition == PauseTransition::resuming) {
            setPauseTransition(std::nullopt);
            applyDeferredPauseCommand();
        }
        break;
    case PlayerState::paused:
        if (m_pauseTransition == PauseTransition::pausing) {
            setPauseTransition(std::nullopt);
            applyDeferredPauseCommand();
        }
        break;
    case PlayerState::idle:
    case PlayerState::stopped:
    case PlayerState::stopping:
    case PlayerState::error:
        setPauseTransition(std::nullopt);
        setDeferredPauseCommand(std::nullopt);
        break;
    }
}

// Derives the wish to play from the state, unless a command in flight says otherwise. A playing
// event during a pausing transition, or with a pause deferred, does not turn the intent back on; a
// paused event during a resume does not turn it off.
void Player::updatePlaybackIntent(PlayerState state)
{
    switch (state) {
    case PlayerState::idle:
    case PlayerState::stopped:
    case PlayerState::stopping:
    case PlayerState::error:
        setPlaybackRequestedActive(false);
        break;
    case PlayerState::opening:
    case PlayerState::buffering:
    case PlayerState::playing:
        if (m_pauseTransition != PauseTransition::pausing && m_deferredPauseCommand != DeferredPauseCommand::pause)
            setPlaybackRequestedActive(true);
        break;
    case PlayerState::paused:
        if (m_pauseTransition != PauseTransition::resuming && m_deferredPauseCommand != DeferredPauseCommand::resume)
            setPlaybackRequestedActive(false);
        break;
    }
}

void Player::setPlaybackRequestedActive(bool active)
{
    assertOnGuiThread();
    if (active == m_isPlaybackRequestedActive)
        return;
    // Stored before the signals and the broadcast, so a listener that reads the Player back finds
    // the new value.
    m_isPlaybackRequestedActive = active;
    emit isPlaybackRequestedActiveChanged();
    emit isPlaybackRequestedChanged();
    m_playbackIntentBridge.broadcast(active);
}

void Player::applyDeferredPauseCommand()
{
    if (m_pauseTransition || !m_deferredPauseCommand)
        return;
    const DeferredPauseCommand command = *m_deferredPauseCommand;
    // Cleared before the call, so a command deferred anew inside resume() or pause() is not wiped
    // afterwards.
    setDeferredPauseCommand(std::nullopt);
    if (command == DeferredPauseCommand::resume)
        resume();
    else
        pause();
}

void Player::syncFromNativePlayer()
{
    // Only fills a gap: a known duration is kept, and a length of 0 or less leaves it unknown.
    if (!m_duration) {
        const libvlc_time_t length = libvlc_media_player_get_length(m_pointer);
        if (length > 0)
            assign(m_duration, std::optional<Duration>(std::chrono::milliseconds(length)), &Player::durationChanged);
    }
    // After its input is over the engine goes on answering for it.
    const bool inputOver = isEndedOrInactive(libvlc_media_player_get_state(m_pointer));
    assign(m_isSeekable, !inputOver && libvlc_media_player_is_seekable(m_pointer) != 0, &Player::isSeekableChanged);
    assign(m_isPausable, !inputOver && libvlc_media_player_can_pause(m_pointer) != 0, &Player::isPausableChanged);
    // A negative answer means the engine has no volume to give, and the stored one stays.
    if (const int percent = libvlc_audio_get_volume(m_pointer); percent >= 0) {
        // Whole percents come back as a fraction, 80 as 0.8, and the tolerance absorbs float
        // rounding. A stored 0.456 that the engine reports as 46 differs by 0.004 and becomes
        // 0.46.
        const float volume = float(percent) / 100.0f;
        if (std::fabs(m_volume - volume) > 0.001f)
            assign(m_volume, volume, &Player::volumeChanged);
    }
    if (const int mute = libvlc_audio_get_mute(m_pointer); mute >= 0)
        assign(m_isMuted, mute != 0, &Player::isMutedChanged);
}

void Player::refreshCurrentMediaFromNativePlayer()
{
    // Only this Player gives its native player a media, and that is a copy of the current media:
    // the current media stays. A reference taken to the copy here would race with its input thread.
    emit currentMediaChanged();
}

// Puts back to unknown or zero what belongs to one media; volume and mute are left alone. The
// duration has to be emptied here, since syncFromNativePlayer reads a length only when none is
// stored.
void Player::resetMediaDerivedState()
{
    setPauseTransition(std::nullopt);
    setDeferredPauseCommand(std::nullopt);
    setPlaybackRequestedActive(false);
    assign(m_currentTime, Duration(), &Player::currentTimeChanged);
    assign(m_duration, std::optional<Duration>(), &Player::durationChanged);
    assign(m_isSeekable, false, &Player::isSeekableChanged);
    assign(m_isPausable, false, &Player::isPausableChanged);
    assign(m_bufferFill, 0.0f, &Player::bufferFillChanged);
    assign(m_activeVideoOutputs, qint64(0), &Player::activeVideoOutputsChanged);
    assign(m_didReachEnd, false, &Player::didReachEndChanged);
    storePosition(0);
}

// Getters such as rate() and audioDelay() ask the engine at each call, so there is no stored value
// to compare with and the signals go out unconditionally.
void Player::notifyEngineDerivedProperties()
{
    emit rateChanged();
    emit audioDelayChanged();
    emit subtitleDelayChanged();
    emit subtitleTextScaleChanged();
    emit roleChanged();
    emit selectedAudioTrackChanged();
    emit selectedSubtitleTrackChanged();
    emit videoSizeChanged();
    emit hasVideoChanged();
    emit currentTitleChanged();
    emit currentChapterChanged();
    emit abLoopStateChanged();
    emit stereoModeChanged();
    emit mixModeChanged();
    emit currentAudioDeviceChanged();
    emit teletextPageChanged();
    notifyPrograms();
}

void Player::notifyPrograms()
{
    emit programsChanged();
    emit selectedProgramChanged();
    emit isProgramScrambledChanged();
}

// Asks the engine for its state now, which can be ahead of m_state while events still wait for
// their turn.
PlayerState Player::nativeState() const
{
    return playerStateFromLibVLCValue(libvlc_media_player_get_state(m_pointer));
}

} // namespace kordo
