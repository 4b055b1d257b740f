#include "Kordo/Player/Player.h"

#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Base/Precondition.h"
#include "Kordo/Base/UtilityQueue.h"

#include <vlc/vlc.h>


namespace kordo {

namespace {

bool isActive(PlayerState state)
{
    return state != PlayerState::idle && state != PlayerState::stopped;
}

} // namespace

std::expected<void, VLCError> Player::play()
{
    assertOnGuiThread();
    if (m_isShutdown)
        return std::unexpected(shutDownError());
    if (auto prepared = prepareForPlayback(); !prepared)
        return prepared;
    assign(m_didReachEnd, false, &Player::didReachEndChanged);
    // No stop of this native player is in flight here: a play with one in flight gets a fresh one.
    m_endCoordinator->beginPlay();
    libvlc_clearerr();
    if (libvlc_media_player_play(m_pointer) == -1) {
        setPlaybackRequestedActive(false);
        const char* message = libvlc_errmsg();
        return std::unexpected(VLCError::playbackFailed(message && *message ? message : "unknown"));
    }
    assign(m_nativePlayerHasStartedPlayback, true, &Player::nativePlayerHasStartedPlaybackChanged);
    setPlaybackRequestedActive(true);
    return {};
}

std::expected<void, VLCError> Player::play(std::shared_ptr<Media> media)
{
    assertOnGuiThread();
    precondition(media != nullptr, "playing no media");
    if (m_isShutdown)
        return std::unexpected(shutDownError());
    if (isNativePlayerBusy()) {
        const bool unpauseOld = m_pauseTransition == PauseTransition::pausing || nativeState() == PlayerState::paused;
        // The media and its state change only once the new native player stands: a failed
        // replacement leaves the old media playing, and the Player saying so.
        if (auto replaced = replaceNativePlayer(m_drawable, unpauseOld, media); !replaced)
            return replaced;
        assign(m_currentMedia, media, &Player::currentMediaChanged);
        resetMediaDerivedState();
    } else {
        endABLoop();
        assign(m_currentMedia, media, &Player::currentMediaChanged);
        resetMediaDerivedState();
        setNativeMedia(m_pointer, *media);
        notifyEngineDerivedProperties();
    }
    return play();
}

std::expected<void, VLCError> Player::play(const QUrl& url)
{
    auto media = Media::fromURL(url);
    if (!media)
        return std::unexpected(media.error());
    return play(std::move(*media));
}

void Player::load(std::shared_ptr<Media> media)
{
    assertOnGuiThread();
    precondition(media != nullptr, "loading no media");
    if (m_isShutdown)
        return;
    if (isNativePlayerBusy()) {
        // The engine stops a running input synchronously when it is given another media; a fresh
        // native player takes the media instead, and the old one stops in the background.
        const bool unpauseOld = m_pauseTransition == PauseTransition::pausing || nativeState() == PlayerState::paused;
        if (replaceNativePlayer(m_drawable, unpauseOld, media)) {
            assign(m_currentMedia, media, &Player::currentMediaChanged);
            resetMediaDerivedState();
        }
        return;
    }
    endABLoop();
    assign(m_currentMedia, media, &Player::currentMediaChanged);
    resetMediaDerivedState();
    setNativeMedia(m_pointer, *media);
    notifyEngineDerivedProperties();
}

bool Player::isNativePlayerBusy() const
{
    return (m_currentMedia && isActive(m_state)) || isActive(nativeState()) || hasStopInFlight();
}

bool Player::pause()
{
    assertOnGuiThread();
    if (m_isShutdown)
        return false;
    const auto defer = [this] {
        setDeferredPauseCommand(DeferredPauseCommand::pause);
        setPlaybackRequestedActive(false);
        return false;
    };
    if (m_pauseTransition)
        return defer();
    switch (m_state) {
    case PlayerState::opening:
    case PlayerState::buffering:
        return defer();
    case PlayerState::playing:
        syncFromNativePlayer();
        // A pause before the first picture or sound is lost by the engine; one on an input that
        // cannot pause stops it.
        if (m_isPausable && (libvlc_media_player_get_time(m_pointer) > 0 || libvlc_audio_get_volume(m_pointer) < 0)) {
            setPauseTransition(PauseTransition::pausing);
            setDeferredPauseCommand(std::nullopt);
            setPlaybackRequestedActive(false);
            libvlc_media_player_set_pause(m_pointer, 1);
            return true;
        }
        return defer();
    case PlayerState::paused:
        setPlaybackRequestedActive(false);
        return false;
    case PlayerState::idle:
    case PlayerState::stopped:
    case PlayerState::stopping:
    case PlayerState::error:
        return false;
    }
    return false;
}

bool Player::resume()
{
    assertOnGuiThread();
    if (m_isShutdown)
        return false;
    if (m_pauseTransition) {
        setDeferredPauseCommand(DeferredPauseCommand::resume);
        setPlaybackRequestedActive(true);
        return true;
    }
    if (m_deferredPauseCommand == DeferredPauseCommand::pause) {
        setDeferredPauseCommand(std::nullopt);
        setPlaybackRequestedActive(true);
        return true;
    }
    const PlayerState native = nativeState();
    if (native == PlayerState::paused) {
        setPauseTransition(PauseTransition::resuming);
        setDeferredPauseCommand(std::nullopt);
        setPlaybackRequestedActive(true);
        libvlc_media_player_set_pause(m_pointer, 0);
        return true;
    }
    if (isUnderway(native) && m_state == PlayerState::paused) {
        setState(native);
        setPlaybackRequestedActive(true);
        return true;
    }
    if (isPlaying()) {
        setPlaybackRequestedActive(true);
        return true;
    }
    return false;
}

bool Player::isEffectivelyPaused() const
{
    return m_pauseTransition == PauseTransition::pausing || m_state == PlayerState::paused
        || (!m_isPlaybackRequestedActive && isPlaying()) || nativeState() == PlayerState::paused;
}

void Player::togglePlayPause()
{
    switch (m_state) {
    case PlayerState::opening:
    case PlayerState::buffering:
    case PlayerState::playing:
    case PlayerState::paused:
        if (m_isPlaybackRequestedActive)
            pause();
        else
            resume();
        break;
    case PlayerState::idle:
    case PlayerState::stopped:
        (void)play();
        break;
    case PlayerState::stopping:
    case PlayerState::error:
        break;
    }
}

void Player::stop()
{
    assertOnGuiThread();
    if (m_isShutdown)
        return;
    // This engine stops a paused input as it is: un-pausing it first would have it report that it
    // plays again, and the playback intent turn true, on its way to the stop.
    const PlayerState native = nativeState();
    setPauseTransition(std::nullopt);
    setDeferredPauseCommand(std::nullopt);
    setPlaybackRequestedActive(false);
    endABLoop();
    if (m_nativePlayerHasHostedDrawable) {
        assign(m_nativePlayerNeedsReplacementBeforePlayback, true, &Player::nativePlayerNeedsReplacementBeforePlaybackChanged);
        assign(m_needsDrawableRebindForPlayback, true, &Player::needsDrawableRebindForPlaybackChanged);
    } else {
        assign(m_needsDrawableRebindForPlayback, m_drawable != nullptr, &Player::needsDrawableRebindForPlaybackChanged);
    }
    // The engine reads stopped until its input thread reports the opening of a play, yet a stop in
    // that gap stops an input all the same: the coordinator knows of the play.
    m_endCoordinator->markStopOfRunningInput(isActive(native) && native != PlayerState::error);
    stopNativePlayerInBackground();
}

void Player::stopNativePlayerInBackground()
{
    libvlc_media_player_retain(m_pointer);
    m_stopsInFlight->fetch_add(1);
    UtilityQueue::async([player = m_pointer, stops = m_stopsInFlight] {
        libvlc_media_player_stop(player);
        libvlc_media_player_release(player);
        stops->fetch_sub(1);
    });
}

bool Player::hasStopInFlight() const
{
    return m_stopsInFlight->load() > 0;
}

} // namespace kordo
