#include "Kordo/Player/MediaListPlayer.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/KordoLog.h"
#include "Kordo/Base/Precondition.h"
#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/MediaList.h"
#include "Kordo/Player/NativePlayerHandleLease.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Player/Player.h"

#include <vlc/vlc.h>

#include <string>
#include <utility>

namespace kordo {

namespace {

libvlc_media_list_player_t* newEngineListPlayer(const VLCInstance& instance, PlaybackMode mode)
{
    libvlc_media_list_player_t* listPlayer = libvlc_media_list_player_new(instance.pointer());
    precondition(listPlayer != nullptr, "the engine refused to make a media list player");
    libvlc_media_list_player_set_playback_mode(listPlayer, libvlc_playback_mode_t(libVLCValue(mode)));
    return listPlayer;
}

// Points `listPlayer` at `player`. The engine player it played on before is given back on the
// utility queue: when the list player held the last reference, the engine stops it there.
void pointAt(libvlc_media_list_player_t* listPlayer, libvlc_media_player_t* player)
{
    libvlc_media_player_t* previous = libvlc_media_list_player_get_media_player(listPlayer);
    libvlc_media_list_player_set_media_player(listPlayer, player);
    if (previous)
        UtilityQueue::async([previous] { libvlc_media_player_release(previous); });
}

// Gives an engine list player back. One that played on a Player's native player (`lease`) is first
// pointed at a fresh engine player of its own, and the lease ends: its stop, whenever it runs,
// then reaches nothing that the Player plays since.
void retire(libvlc_media_list_player_t* listPlayer, const VLCInstance& instance, std::shared_ptr<NativePlayerHandleLease> lease)
{
    if (lease) {
        libvlc_media_player_t* own = libvlc_media_player_new(instance.pointer());
        precondition(own != nullptr, "the engine refused to make a native player");
        pointAt(listPlayer, own);
        // It never played: giving back this reference does not wait, and the list player keeps one.
        libvlc_media_player_release(own);
        lease->end();
    }
    UtilityQueue::async([listPlayer] {
        libvlc_media_list_player_stop(listPlayer);
        libvlc_media_list_player_release(listPlayer);
    });
}

} // namespace

std::shared_ptr<MediaListPlayer> MediaListPlayer::create(std::shared_ptr<VLCInstance> instance)
{
    return ownedOnGuiThread(new MediaListPlayer(std::move(instance)));
}

MediaListPlayer::MediaListPlayer(std::shared_ptr<VLCInstance> instance)
    : m_instance(std::move(instance))
{
    precondition(m_instance != nullptr, "a media list player without an engine instance");
    assertOnGuiThread();
    m_pointer = libvlc_media_list_player_new(m_instance->pointer());
    precondition(m_pointer != nullptr, "the engine refused to make a media list player");
}

MediaListPlayer::~MediaListPlayer()
{
    assertOnGuiThread();
    const bool stop = mayPlayOnDrivenPlayer();
    // Pointed away from the Player's native player before its stop: no move to the next item starts
    // on it after the stop.
    retire(m_pointer, *m_instance, std::move(m_lease));
    if (m_player)
        detach(*m_player, stop);
}

void MediaListPlayer::assertOnGuiThread() const
{
    Q_ASSERT_X(isOnGuiThread(), "MediaListPlayer", "used off the GUI thread");
}

void MediaListPlayer::setMediaPlayer(std::shared_ptr<Player> player)
{
    assertOnGuiThread();
    if (player == m_player)
        return;
    if (!player) {
        const bool stop = mayPlayOnDrivenPlayer();
        auto letGo = std::exchange(m_player, nullptr);
        // As in the destructor, the engine list player leaves the Player before its stop.
        rebuildNativeListPlayer();
        detach(*letGo, stop);
        // The Player may be in the middle of a call of its own (its shutdown): it outlives this turn.
        dispatchToGuiThread([letGo = std::move(letGo)] {});
        return;
    }
    if (player->isShutdown()) {
        qCWarning(playerLog) << "a media list player cannot drive a Player that was shut down";
        return;
    }
    if (const auto other = player->m_attachedMediaListPlayer.lock(); other && other.get() != this)
        other->relinquish(*player);
    auto lease = std::make_shared<NativePlayerHandleLease>(player->nativeHandleLifetime());
    pointAt(m_pointer, player->pointer());
    if (const auto previousLease = std::exchange(m_lease, std::move(lease)))
        previousLease->end();
    m_hasPlayedOnDrivenPlayer = false;
    if (const auto previous = std::exchange(m_player, player))
        detach(*previous, false);
    player->endCoordinator().setSuppressSynthesis(true);
    player->setAttachedMediaListPlayer(weak_from_this());
}

bool MediaListPlayer::mayPlayOnDrivenPlayer() const
{
    return m_player && (m_hasPlayedOnDrivenPlayer || !isSettled(m_player->nativeState()));
}

void MediaListPlayer::detach(Player& player, bool stop)
{
    // The Player's own stop marks itself as no end of the media when its engine reports an input or
    // when the Player asked for the play; it does not know of this list player's plays.
    if (stop) {
        player.endCoordinator().setLibraryStopPending();
        player.stop();
    }
    // A Player already taken over by another list player keeps what that one set.
    if (const auto attached = player.m_attachedMediaListPlayer.lock(); !attached || attached.get() == this) {
        player.endCoordinator().setSuppressSynthesis(false);
        player.setAttachedMediaListPlayer({});
    }
}

void MediaListPlayer::relinquish(Player& player)
{
    if (m_player.get() != &player)
        return;
    // The caller holds the Player, which plays on under its new list player.
    m_player.reset();
    if (player.m_attachedMediaListPlayer.lock().get() == this)
        player.setAttachedMediaListPlayer({});
    rebuildNativeListPlayer();
}

void MediaListPlayer::rebuildNativeListPlayer()
{
    libvlc_media_list_player_t* fresh = newEngineListPlayer(*m_instance, m_mode);
    std::shared_ptr<NativePlayerHandleLease> lease;
    if (m_player) {
        lease = std::make_shared<NativePlayerHandleLease>(m_player->nativeHandleLifetime());
        pointAt(fresh, m_player->pointer());
    }
    if (m_list)
        libvlc_media_list_player_set_media_list(fresh, m_list->pointer());
    m_hasPlayedOnDrivenPlayer = false;
    retire(std::exchange(m_pointer, fresh), *m_instance, std::exchange(m_lease, std::move(lease)));
}

void MediaListPlayer::rebindNativePlayer()
{
    assertOnGuiThread();
    if (!m_player)
        return;
    auto lease = std::make_shared<NativePlayerHandleLease>(m_player->nativeHandleLifetime());
    pointAt(m_pointer, m_player->pointer());
    if (const auto previous = std::exchange(m_lease, std::move(lease)))
        previous->end();
}

void MediaListPlayer::setMediaList(std::shared_ptr<MediaList> list)
{
    assertOnGuiThread();
    m_list = std::move(list);
    if (m_list)
        libvlc_media_list_player_set_media_list(m_pointer, m_list->pointer());
    else
        rebuildNativeListPlayer();
}

void MediaListPlayer::setPlaybackMode(PlaybackMode mode)
{
    assertOnGuiThread();
    m_mode = mode;
    libvlc_media_list_player_set_playback_mode(m_pointer, libvlc_playback_mode_t(libVLCValue(mode)));
}

PlayerState MediaListPlayer::state() const
{
    return playerStateFromLibVLCValue(libvlc_media_list_player_get_state(m_pointer));
}

bool MediaListPlayer::isPlaying() const
{
    return libvlc_media_list_player_is_playing(m_pointer) != 0;
}

void MediaListPlayer::prepareDrivenPlayer()
{
    if (!m_player)
        return;
    // A native player whose stop is still running, or whose input ended, makes way for a fresh one,
    // which the Player then hands to this list player.
    (void)m_player->prepareForPlayback();
    m_hasPlayedOnDrivenPlayer = true;
}

void MediaListPlayer::play()
{
    assertOnGuiThread();
    prepareDrivenPlayer();
    libvlc_media_list_player_play(m_pointer);
}

void MediaListPlayer::pause()
{
    assertOnGuiThread();
    libvlc_media_list_player_set_pause(m_pointer, 1);
}

void MediaListPlayer::resume()
{
    assertOnGuiThread();
    libvlc_media_list_player_set_pause(m_pointer, 0);
}

void MediaListPlayer::togglePlayPause()
{
    switch (state()) {
    case PlayerState::playing:
        pause();
        break;
    case PlayerState::paused:
        resume();
        break;
    case PlayerState::idle:
    case PlayerState::stopped:
        play();
        break;
    case PlayerState::opening:
    case PlayerState::buffering:
    case PlayerState::stopping:
    case PlayerState::error:
        break;
    }
}

void MediaListPlayer::stop()
{
    assertOnGuiThread();
    // The engine's stop waits for the input; the Player stops on a worker, and the engine list player
    // (with where it was in the list) makes way for a fresh one.
    if (m_player)
        m_player->stop();
    rebuildNativeListPlayer();
}

std::expected<void, VLCError> MediaListPlayer::play(qsizetype index)
{
    assertOnGuiThread();
    const auto position = validatedNonNegativeInt32(index, "index");
    if (!position)
        return std::unexpected(position.error());
    if (!m_list)
        return std::unexpected(VLCError::invalidState("mediaList must be set before playing by index"));
    if (const qsizetype count = m_list->count(); index >= count)
        return std::unexpected(VLCError::invalidInput("index must be in 0..<" + std::to_string(count)));
    playItem(*position);
    return {};
}

void MediaListPlayer::playItem(int index)
{
    prepareDrivenPlayer();
    // This engine's answer says whether an item played before this one, not whether it took this
    // one: every index within the list is taken.
    (void)libvlc_media_list_player_play_item_at_index(m_pointer, index);
}

std::expected<void, VLCError> MediaListPlayer::play(const std::shared_ptr<Media>& media)
{
    assertOnGuiThread();
    if (!m_list)
        return std::unexpected(VLCError::invalidState("mediaList must be set before playing an item"));
    // The engine list holds copies of the program's media: the item is found by its place.
    const auto index = m_list->withLocked([&](const MediaList::LockedView& view) { return view.indexOf(*media); });
    if (!index)
        return std::unexpected(VLCError::operationFailed("Play media item"));
    playItem(int(*index));
    return {};
}

std::expected<void, VLCError> MediaListPlayer::next()
{
    assertOnGuiThread();
    prepareDrivenPlayer();
    if (libvlc_media_list_player_next(m_pointer) != 0)
        return std::unexpected(VLCError::operationFailed("Advance to next item"));
    return {};
}

std::expected<void, VLCError> MediaListPlayer::previous()
{
    assertOnGuiThread();
    prepareDrivenPlayer();
    if (libvlc_media_list_player_previous(m_pointer) != 0)
        return std::unexpected(VLCError::operationFailed("Go to previous item"));
    return {};
}

} // namespace kordo
