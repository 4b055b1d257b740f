// Plays a media list item after item through the engine's list player, on a Player's native player
// when it drives one (the Player's state, events and video then follow the list), else on an
// engine player of its own. Lives on the GUI thread, and is destroyed there.
//
// Driving a Player shares its native player: the list player holds a lease on the handle while it
// plays on it, and the Player reports no end of media meanwhile (the list moves on by itself). A
// list player never leaves an engine list player that could still touch a Player's native player
// to be stopped later: it is first pointed at a fresh engine player of its own. This engine stops
// synchronously, so every stop runs on the utility queue.
#pragma once

#include "Kordo/Base/VLCError.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Player/PlaybackMode.h"
#include "Kordo/Player/PlayerState.h"

#include <QtGlobal>

#include <expected>
#include <memory>

struct libvlc_media_list_player_t;

namespace kordo {

class Media;
class MediaList;
class NativePlayerHandleLease;
class Player;

class MediaListPlayer : public std::enable_shared_from_this<MediaListPlayer> {
public:
    // The engine refusing to make a list player is a broken engine: the process stops. The owner
    // may be dropped on any thread; the list player is then destroyed on the GUI thread.
    static std::shared_ptr<MediaListPlayer> create(std::shared_ptr<VLCInstance> instance);
    // Stops the playback it drives; the engine list player goes on the utility queue.
    ~MediaListPlayer();

    MediaListPlayer(const MediaListPlayer&) = delete;
    MediaListPlayer& operator=(const MediaListPlayer&) = delete;

    libvlc_media_list_player_t* pointer() const { return m_pointer; }

    const std::shared_ptr<Player>& mediaPlayer() const { return m_player; }
    // Drives `player` (taking it over from another list player), or none: the Player driven so far
    // is let go of, stopped when active. A shut down Player is not taken up.
    void setMediaPlayer(std::shared_ptr<Player> player);
    const std::shared_ptr<MediaList>& mediaList() const { return m_list; }
    void setMediaList(std::shared_ptr<MediaList> list);
    PlaybackMode playbackMode() const { return m_mode; }
    void setPlaybackMode(PlaybackMode mode);

    PlayerState state() const;
    bool isPlaying() const;

    void play();
    void pause();
    void resume();
    // Playing: pause; paused: resume; idle or stopped: play; otherwise nothing.
    void togglePlayPause();
    // The next play starts the list from its first item again.
    void stop();
    std::expected<void, VLCError> play(qsizetype index);
    // `media` must be one of the list's own media.
    std::expected<void, VLCError> play(const std::shared_ptr<Media>& media);
    std::expected<void, VLCError> next();
    std::expected<void, VLCError> previous();

    // The driven Player has moved to a fresh native player: the list plays on that one now.
    void rebindNativePlayer();

private:
    explicit MediaListPlayer(std::shared_ptr<VLCInstance> instance);

    // A new engine list player with the mode, the list and the driven Player's native player, in
    // place of the current one, which is retired.
    void rebuildNativeListPlayer();
    // Whether letting go of the driven Player must stop it: it plays, or this list player asked the
    // engine to play on it. libVLC 3 reads "nothing special" from such a play until the input thread
    // reports its opening, and the engine list player moves on to the next item by itself.
    bool mayPlayOnDrivenPlayer() const;
    void detach(Player& player, bool stop);
    // Another list player takes `player` over.
    void relinquish(Player& player);
    // Before the list plays on the driven Player, whose native player may need a fresh one.
    void prepareDrivenPlayer();
    // `index` lies within the list.
    void playItem(int index);
    void assertOnGuiThread() const;

    libvlc_media_list_player_t* m_pointer = nullptr;
    std::shared_ptr<Player> m_player;
    std::shared_ptr<NativePlayerHandleLease> m_lease;
    // The engine list player was asked to play on the driven Player.
    bool m_hasPlayedOnDrivenPlayer = false;
    std::shared_ptr<MediaList> m_list;
    PlaybackMode m_mode = PlaybackMode::defaultMode;
    const std::shared_ptr<VLCInstance> m_instance;
};

} // namespace kordo
