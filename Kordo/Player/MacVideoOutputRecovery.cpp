/*
 * Waits for the engine to report the video track as deselected, then selects that track again.
 * recover() packs the engine calls and weak references into a value of closures, and run() starts
 * poll(), which reschedules itself through waitForDeselection with a copy of that value.
 * Conditions can change during each wait, so every poll and the final reselect() check again that
 * the playback is current and that no other track was chosen.
 */
#include "Kordo/Player/MacVideoOutputRecovery.h"

#include "Kordo/Media/Media.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/Player.h"

#include "engine-shim/shim_tracks.h"

#include <vlc/vlc.h>

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <utility>

namespace kordo {

MacVideoOutputRecoveryNativeOperations MacVideoOutputRecoveryNativeOperations::defaults()
{
    return {
        .selectedTrackID = [](libvlc_media_player_t* player) -> std::optional<QString> {
            // A track's id is the decimal text of the engine's stream number.
            const int id = libvlc_video_get_track(player);
            // A negative number means no track is selected, while 0 is a valid stream number: -1
            // gives none, 0 gives "0".
            return id < 0 ? std::nullopt : std::optional<QString>(QString::number(id));
        },
        .unselectVideoTrack = [](libvlc_media_player_t* player) { shim_media_player_unselect_track_type(player, libvlc_track_video); },
        .reselectVideoTrack =
            [](libvlc_media_player_t* player, const QString& id) {
                shim_media_track_t* track = shim_media_player_get_track_from_id(player, nullptr, id.toUtf8().constData());
                // The id may no longer name a track of this player; the selection then stays as it
                // is.
                if (!track)
                    return;
                shim_media_player_select_track(player, track);
                shim_media_track_release(track);
            },
        .waitForDeselection = [](std::function<void()> then) { QTimer::singleShot(std::chrono::milliseconds(10), std::move(then)); },
    };
}

void MacVideoOutputRecovery::recover(Player& player, const std::shared_ptr<Media>& media,
                                     const std::shared_ptr<NativePlayerHandleLifetime>& nativePlayer, const QString& expectedTrackID,
                                     MacVideoOutputRecoveryNativeOperations operations, std::function<void()> done)
{
    const QPointer<Player> weakPlayer(&player);
    const std::weak_ptr<Media> weakMedia(media);
    const std::weak_ptr<NativePlayerHandleLifetime> weakNative(nativePlayer);
    libvlc_media_player_t* const handle = nativePlayer->pointer();
    // The handle is only used while the playback is current, when its lifetime is the Player's.
    const MacVideoOutputRecovery recovery{
        .expectedTrackID = expectedTrackID,
        .playbackIsCurrent =
            [weakPlayer, weakMedia, weakNative] {
                const auto media = weakMedia.lock();
                const auto native = weakNative.lock();
                // Comparing the lifetime records tells a replaced native player apart even if a
                // new one got the same address.
                return weakPlayer && media && native && weakPlayer->nativeHandleLifetime() == native && weakPlayer->currentMedia() == media;
            },
        .playbackState = [weakPlayer] { return weakPlayer ? weakPlayer->state() : PlayerState::idle; },
        .selectedTrackID = [select = operations.selectedTrackID, handle] { return select(handle); },
        .waitForDeselection = operations.waitForDeselection,
        .reselectTrack = [reselect = operations.reselectVideoTrack, handle](const QString& id) { reselect(handle, id); },
    };
    // The local value ends with this call; pending waits live on because each closure carries its
    // own copy.
    recovery.run(std::move(done));
}

void MacVideoOutputRecovery::run(std::function<void()> done) const
{
    poll(0, std::move(done));
}

// With the limit of 50, polls 0 to 48 each wait and ask again, and poll 49 waits once more before
// selecting regardless. At 10 ms a wait, a track that stays selected holds the recovery for about
// half a second.
void MacVideoOutputRecovery::poll(int polls, std::function<void()> done) const
{
    const auto finish = [&] {
        if (done)
            done();
    };
    if (!playbackIsCurrent())
        return finish();
    const auto selected = selectedTrackID();
    if (selected && *selected != expectedTrackID)
        return finish();
    // The engine has not let go of the track yet: ask again a little later, up to a limit.
    if (selected && polls + 1 < maximumDeselectionPolls) {
        waitForDeselection([recovery = *this, polls, done = std::move(done)]() mutable { recovery.poll(polls + 1, std::move(done)); });
        return;
    }
    // The limit is reached with the expected track still reported as selected: one last wait, then
    // the selection is made anyway.
    if (selected) {
        waitForDeselection([recovery = *this, done = std::move(done)] {
            recovery.reselect();
            if (done)
                done();
        });
        return;
    }
    reselect();
    finish();
}

void MacVideoOutputRecovery::reselect() const
{
    // Must come before the other closures, since selectedTrackID and reselectTrack use the raw
    // handle unchecked.
    if (!playbackIsCurrent())
        return;
    switch (playbackState()) {
    case PlayerState::opening:
    case PlayerState::buffering:
    case PlayerState::playing:
    case PlayerState::paused:
        break;
    case PlayerState::idle:
    case PlayerState::stopped:
    case PlayerState::stopping:
    case PlayerState::error:
        return;
    }
    // No selection and the expected track both pass; only a different track stops the recovery
    // here.
    const auto selected = selectedTrackID();
    if (selected && *selected != expectedTrackID)
        return;
    reselectTrack(expectedTrackID);
}

} // namespace kordo
