// Builds a Player's video output anew on its current view: when the video comes back from Picture
// in Picture, the caller unselects the video track; the recovery waits until the engine has let go
// of it and selects it again, which opens a new output on the view. It gives up quietly when the
// playback it was made for is no longer current, when somebody chose another track, or when the
// Player is not playing or paused.
#pragma once

#include "Kordo/Player/PlayerState.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct libvlc_media_player_t;

namespace kordo {

class Media;
class NativePlayerHandleLifetime;
class Player;

// The engine calls of the recovery, which tests may replace.
struct MacVideoOutputRecoveryNativeOperations {
    // The id of the selected video track, or none.
    std::function<std::optional<QString>(libvlc_media_player_t*)> selectedTrackID;
    std::function<void(libvlc_media_player_t*)> unselectVideoTrack;
    std::function<void(libvlc_media_player_t*, const QString&)> reselectVideoTrack;
    // Calls its argument on the GUI thread a little later.
    std::function<void(std::function<void()>)> waitForDeselection;

    static MacVideoOutputRecoveryNativeOperations defaults();
};

struct MacVideoOutputRecovery {
    QString expectedTrackID;
    int maximumDeselectionPolls = 50;
    std::function<bool()> playbackIsCurrent;
    std::function<PlayerState()> playbackState;
    std::function<std::optional<QString>()> selectedTrackID;
    std::function<void(std::function<void()>)> waitForDeselection;
    std::function<void(const QString&)> reselectTrack;

    // On the GUI thread: runs a recovery for `player` playing `media` on the native player of
    // `nativePlayer`, whose video track `expectedTrackID` the caller has just unselected. Holds
    // nothing of them strongly; the native player counts as the same only by its lifetime, never by
    // its address. `done` runs once the recovery is over, also when there was nothing to do.
    static void recover(Player& player, const std::shared_ptr<Media>& media, const std::shared_ptr<NativePlayerHandleLifetime>& nativePlayer,
                        const QString& expectedTrackID,
                        MacVideoOutputRecoveryNativeOperations operations = MacVideoOutputRecoveryNativeOperations::defaults(),
                        std::function<void()> done = {});

    // Runs this recovery from its first poll.
    void run(std::function<void()> done) const;

private:
    void poll(int polls, std::function<void()> done) const;
    void reselect() const;
};

} // namespace kordo
