/*
 * Manages the view a player draws into, swaps its native player for a fresh one, and waits for
 * stops. setDrawable remembers views that a used native player may still hold; replaceNativePlayer
 * passes them to the old handle's lifetime and starts with an empty list. prepareForPlayback
 * chooses between a replacement, binding the view again and leaving things as they are. A
 * replacement fills the fresh player with settings first, then switches events and handle, and
 * gives the old player back on the utility queue.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Player/Drawable.h"
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/NativePlayerRelease.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Base/Precondition.h"
#include "Kordo/Media/RendererItem.h"
#include "Kordo/Player/MediaListPlayer.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>

namespace kordo {

void Player::setDrawable(std::shared_ptr<Drawable> view)
{
    assertOnGuiThread();
    // The old view may still be held by the video output of a native player that has played.
    if (m_drawable && view != m_drawable && (m_nativePlayerHasStartedPlayback || m_nativePlayerNeedsReplacementBeforePlayback)
        && std::ranges::find(m_retainedDrawables, m_drawable) == m_retainedDrawables.end())
        m_retainedDrawables.push_back(m_drawable);
    m_drawable = std::move(view);
    emit drawableChanged();
    // Clearing the view leaves this flag set; replaceNativePlayer sets it anew from the view it is
    // given.
    if (m_drawable)
        assign(m_nativePlayerHasHostedDrawable, true, &Player::nativePlayerHasHostedDrawableChanged);
    setNativeDrawable(*m_nativeHandleLifetime, m_drawable);
}

void Player::setDrawableOwner(const Drawable* owner)
{
    assertOnGuiThread();
    assign(m_drawableOwner, owner, &Player::drawableOwnerChanged);
}

void Player::detachDrawableOwner(const Drawable* owner)
{
    assertOnGuiThread();
    // An owner that has been superseded must not take the view from its successor, so its late
    // call does nothing.
    if (!owner || m_drawableOwner != owner)
        return;
    assign(m_drawableOwner, static_cast<const Drawable*>(nullptr), &Player::drawableOwnerChanged);
    if (m_drawable.get() == owner)
        setDrawable(nullptr);
}

// Goes by the view in use rather than by the owner, and clears the owner whoever it is.
void Player::detachDrawableView(const Drawable* view)
{
    assertOnGuiThread();
    if (!view || m_drawable.get() != view)
        return;
    assign(m_drawableOwner, static_cast<const Drawable*>(nullptr), &Player::drawableOwnerChanged);
    setDrawable(nullptr);
}

void Player::setNativeMedia(libvlc_media_player_t* native, const Media& media)
{
    libvlc_media_t* copy = libvlc_media_duplicate(media.pointer());
    precondition(copy != nullptr, "the engine refused to copy a media");
    libvlc_media_player_set_media(native, copy);
    // The native player took its own reference to the copy, so dropping this one leaves the copy's
    // life to the player.
    libvlc_media_release(copy);
}

std::expected<void, VLCError> Player::prepareForPlayback()
{
    // The engine plays nothing again on a native player whose input ended or failed, and a stop
    // still running would hold the GUI thread: a fresh native player takes over in both cases.
    const int engineState = libvlc_media_player_get_state(m_pointer);
    const bool cannotRestart = engineState == libvlc_Ended || engineState == libvlc_Error || hasStopInFlight();
    // No unpause is asked for here; a pause the engine already reports is still found when the old
    // player is released.
    if (m_nativePlayerNeedsReplacementBeforePlayback || cannotRestart)
        return replaceNativePlayer(m_drawable, false);
    if (m_drawable && m_needsDrawableRebindForPlayback) {
        // The engine takes the view up afresh for the coming playback.
        const auto view = m_drawable;
        // This call empties m_drawable, so the local copy is what keeps the view for the second
        // call.
        setDrawable(nullptr);
        setDrawable(view);
        assign(m_needsDrawableRebindForPlayback, false, &Player::needsDrawableRebindForPlaybackChanged);
    }
    return {};
}

// Nothing of the Player changes until the renderer is accepted, so an error leaves the old native
// player in use. A null media means the current one.
std::expected<void, VLCError> Player::replaceNativePlayer(std::shared_ptr<Drawable> view, bool unpauseOld, std::shared_ptr<Media> media)
{
    assertOnGuiThread();
    libvlc_media_player_t* fresh = libvlc_media_player_new(m_instance->pointer());
    precondition(fresh != nullptr, "the engine refused to make a native player");
    libvlc_event_manager_t* eventManager = libvlc_media_player_event_manager(fresh);
    precondition(eventManager != nullptr, "the engine gave a native player no event manager");
    libvlc_media_player_t* const old = m_pointer;

    const float rate = libvlc_media_player_get_rate(old);
    const int role = libvlc_media_player_get_role(old);
    const std::int64_t audioDelay = libvlc_audio_get_delay(old);
    const std::int64_t subtitleDelay = libvlc_video_get_spu_delay(old);
    const float textScale = shim_video_get_spu_text_scale(old);

    // A copy rather than a move, because the early return below must leave m_retainedDrawables as
    // it was. The view is added since the old player may be drawing into that same one.
    auto keep = m_retainedDrawables;
    if (view && std::ranges::find(keep, view) == keep.end())
        keep.push_back(view);

    if (!media)
        media = m_currentMedia;
    if (media)
        setNativeMedia(fresh, *media);
    // This is the one step whose failure goes back to the caller, so it comes before the handle is
    // switched.
    if (libvlc_media_player_set_renderer(fresh, m_selectedRenderer ? m_selectedRenderer->pointer() : nullptr) != 0) {
        // Never played: giving it back here does not wait.
        libvlc_media_player_release(fresh);
        return std::unexpected(VLCError::operationFailed("Set renderer"));
    }

    // Settings the engine keeps per native player; the volume is truncated to a whole percent.
    libvlc_audio_set_volume(fresh, int(m_volume * 100.0f));
    libvlc_audio_set_mute(fresh, m_isMuted ? 1 : 0);
    libvlc_media_player_set_rate(fresh, rate);
    // A role the engine does not recognise reads as -1, which it would refuse.
    if (role >= 0)
        libvlc_media_player_set_role(fresh, unsigned(role));
    libvlc_audio_set_delay(fresh, audioDelay);
    libvlc_video_set_spu_delay(fresh, subtitleDelay);
    shim_video_set_spu_text_scale(fresh, textScale);
    libvlc_media_player_set_equalizer(fresh, m_equalizer ? m_equalizer->pointer() : nullptr);
    transferSettings(old, fresh);
    applyAudioOutputSettings(fresh);
    applyRememberedVideoSettings(fresh);

    m_eventBridge->rebind(eventManager);
    // A phase left at running by the old input would make a stop of the unused fresh player count
    // as the end of an input.
    m_endCoordinator->resetStopCycle();
    assign(m_activeVideoOutputs, qint64(0), &Player::activeVideoOutputsChanged);
    // Held locally because the member describes the fresh handle once that is installed.
    const auto oldLifetime = m_nativeHandleLifetime;
    // The old native player's pictures stop before the fresh one's start.
    setNativeDrawable(*oldLifetime, nullptr);
    // From here on the events of the old native player are dropped.
    installNativePlayer(fresh);
    setNativeDrawable(*m_nativeHandleLifetime, view);
    // Told only now, when the fresh handle is installed and has its view.
    if (const auto listPlayer = m_attachedMediaListPlayer.lock())
        listPlayer->rebindNativePlayer();
    applyAspectRatio();

    // The list in keep holds these views from here on, and the fresh player has not drawn into
    // them.
    m_retainedDrawables.clear();
    assign(m_nativePlayerNeedsReplacementBeforePlayback, false, &Player::nativePlayerNeedsReplacementBeforePlaybackChanged);
    assign(m_needsDrawableRebindForPlayback, false, &Player::needsDrawableRebindForPlaybackChanged);
    assign(m_nativePlayerHasHostedDrawable, view != nullptr, &Player::nativePlayerHasHostedDrawableChanged);
    assign(m_nativePlayerHasStartedPlayback, false, &Player::nativePlayerHasStartedPlaybackChanged);

    precondition(oldLifetime->pointer() == old, "a replaced native player with another handle's lifetime");
    // Handed over before the release is queued, since the job may run at once on its own thread.
    oldLifetime->retainUntilRelease(std::move(keep));
    releaseNativePlayer(old, unpauseOld, oldLifetime);
    notifyEngineDerivedProperties();
    return {};
}

void Player::transferSettings(libvlc_media_player_t* from, libvlc_media_player_t* to)
{
    // Overlay and picture settings live in the native player; the enable switches go last, read
    // from the player's filter lists (the engine's getters answer only for a running output).
    if (!m_marqueeText.isEmpty())
        libvlc_video_set_marquee_string(to, libvlc_marquee_Text, m_marqueeText.toUtf8().constData());
    static constexpr std::array marqueeOptions{libvlc_marquee_Color,   libvlc_marquee_Opacity, libvlc_marquee_Size,
                                               libvlc_marquee_X,       libvlc_marquee_Y,       libvlc_marquee_Timeout,
                                               libvlc_marquee_Refresh, libvlc_marquee_Position};
    // Copied even while the overlay is off, so that switching it on later shows it with the values
    // set before.
    for (const auto option : marqueeOptions)
        libvlc_video_set_marquee_int(to, option, libvlc_video_get_marquee_int(from, option));
    libvlc_video_set_marquee_int(to, libvlc_marquee_Enable, shim_video_get_filter_enabled(from, shim_video_filter_marquee) ? 1 : 0);
    if (m_logoFile)
        libvlc_video_set_logo_string(to, libvlc_logo_file, m_logoFile->toUtf8().constData());
    static constexpr std::array logoOptions{libvlc_logo_x,      libvlc_logo_y,        libvlc_logo_opacity, libvlc_logo_delay,
                                            libvlc_logo_repeat, libvlc_logo_position};
    for (const auto option : logoOptions)
        libvlc_video_set_logo_int(to, option, libvlc_video_get_logo_int(from, option));
    libvlc_video_set_logo_int(to, libvlc_logo_enable, shim_video_get_filter_enabled(from, shim_video_filter_logo) ? 1 : 0);
    static constexpr std::array adjustOptions{libvlc_adjust_Contrast, libvlc_adjust_Brightness, libvlc_adjust_Hue,
                                              libvlc_adjust_Saturation, libvlc_adjust_Gamma};
    for (const auto option : adjustOptions)
        libvlc_video_set_adjust_float(to, option, libvlc_video_get_adjust_float(from, option));
    libvlc_video_set_adjust_int(to, libvlc_adjust_Enable, shim_video_get_filter_enabled(from, shim_video_filter_adjust) ? 1 : 0);
}

// Runs done after a matching event, the stream's second callback or the timer, whichever comes
// first, and at most once. A settled player runs it before this returns; a Player destroyed during
// the wait never runs it.
void Player::stopAndWait(std::function<void()> done)
{
    assertOnGuiThread();
    if (isSettled(nativeState())) {
        stop();
        if (done)
            done();
        return;
    }
    // Subscribed before the stop, so its event cannot slip by.
    struct Wait {
        EventStream<SourcedPlayerEvent> events;
        std::function<void()> done;
        bool finished = false;
    };
    auto wait = std::make_shared<Wait>(Wait{m_eventBridge->sourcedEvents().subscribe(EventBufferingPolicy::unbounded()), std::move(done)});
    // Looked at again because the input may have settled between the first check and the
    // subscription. Its event would then have passed before the stream existed, leaving only the
    // timer to end the wait.
    if (isSettled(nativeState())) {
        stop();
        if (wait->done)
            wait->done();
        return;
    }
    // Read before the stop, so that only events of the native player in use now can end the wait.
    const auto generation = m_eventBridge->generation();
    stop();
    // Holds the wait weakly, because the wait owns the stream that is given this callback; a
    // strong pointer would let the two keep each other alive.
    const auto finish = [player = QPointer<Player>(this), weakWait = std::weak_ptr<Wait>(wait)] {
        const auto wait = weakWait.lock();
        if (!player || !wait || wait->finished)
            return;
        // Set before the cancel and before done, so that a callback set off by either returns at
        // once.
        wait->finished = true;
        wait->events.cancel();
        // The observable state matches the engine even when its event is missed or still queued.
        const PlayerState native = player->nativeState();
        // Passes on only a final state that m_state does not show yet, so one already handled is
        // not handled twice. If the timer fires while the engine is still stopping, no state is
        // made up, yet done still runs.
        if ((native == PlayerState::stopped || native == PlayerState::error) && native != player->m_state)
            player->handleEvent(PlayerEvent::stateChanged(native));
        if (wait->done)
            wait->done();
    };
    wait->events.deliverOnGuiThread(
        [finish, generation](const SourcedPlayerEvent& event) {
            if (event.generation == generation && (event.event.state() == PlayerState::stopped || event.event.state() == PlayerState::error))
                finish();
        },
        finish);
    // The strong pointer in this lambda keeps the stream and done alive during the wait. With the
    // Player as context, the timer goes when the Player does.
    QTimer::singleShot(std::chrono::seconds(10), this, [wait, finish] { finish(); });
}

} // namespace kordo
