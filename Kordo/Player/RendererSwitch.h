// Moving the playback of a Player that has played to another renderer: a fresh native player plays
// on it, and once it plays the switch brings back the time, the audio and subtitle tracks and a
// pause. The waits are bounded (10 s for playing, 2 s for seekability, 3 s for the tracks) and hold
// the Player weakly: a Player destroyed or shut down meanwhile ends the switch before the engine
// is touched again.
#pragma once

#include "Kordo/Base/Duration.h"
#include "Kordo/Base/EventStream.h"
#include "Kordo/Base/VLCError.h"
#include "Kordo/Media/Track.h"
#include "Kordo/Player/PlayerState.h"

#include <QPointer>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kordo {

class Player;

// The offered track that stands for `saved`: the same id; otherwise the same language, compared
// without case; otherwise the same name.
std::optional<Track> matchingTrack(const Track& saved, const std::vector<Track>& offered);

class RendererSwitch : public std::enable_shared_from_this<RendererSwitch> {
public:
    using Completion = std::function<void(std::expected<void, VLCError>)>;

    // What the playback was before the switch.
    struct Saved {
        Duration time;
        bool intent = false;
        std::optional<Track> audioTrack;
        std::optional<Track> subtitleTrack;
    };

    // Runs the waits after `player` was asked to play on the new renderer; `states` was subscribed
    // before that. `done` runs on the GUI thread at the end, unless the Player is destroyed first.
    static void resume(Player& player, Saved saved, EventStream<PlayerState> states, Completion done);

private:
    RendererSwitch(Player& player, Saved saved, EventStream<PlayerState> states, Completion done);

    void waitForPlayback();
    void waitForSeekability();
    void waitForTracks();
    void finish();
    // Polls `ready` every 50 ms until it holds or `limit` has passed, then calls `next`.
    void pollUntil(std::function<bool()> ready, std::chrono::milliseconds limit, void (RendererSwitch::*next)());
    // The Player to go on with, or none once it is gone or shut down (then the switch ends).
    Player* livePlayer();

    QPointer<Player> m_player;
    Saved m_saved;
    EventStream<PlayerState> m_states;
    Completion m_done;
    bool m_playbackWaitOver = false;
};

} // namespace kordo
