/*
 * Brings a playback back after a change of renderer, as a chain of waits that hand over to each
 * other: playing, seekability, tracks, then the final restore. resume() starts the chain on an
 * object that nobody else owns; the pending timers keep it alive between steps. A step that runs
 * after a wait first asks livePlayer() whether there is still a Player to work on. A wait that
 * reaches its limit moves on to the next step, so the chain restores as much as it can.
 */
#include "Kordo/Player/RendererSwitch.h"

#include "Kordo/Player/Player.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kordo {

namespace {

using namespace std::chrono_literals;

constexpr auto playbackLimit = 10s;
constexpr auto seekabilityLimit = 2s;
constexpr auto tracksLimit = 3s;
constexpr auto readinessPollInterval = 50ms;

} // namespace

// Each criterion goes through the whole list before the next one is tried, so a track at the end
// with the same id wins over one at the front with the same language.
std::optional<Track> matchingTrack(const Track& saved, const std::vector<Track>& offered)
{
    const auto found = [&](auto matches) -> std::optional<Track> {
        const auto track = std::ranges::find_if(offered, matches);
        return track == offered.end() ? std::nullopt : std::optional<Track>(*track);
    };
    if (auto byId = found([&](const Track& track) { return track.id == saved.id; }))
        return byId;
    // An empty language is skipped, or it would match the first offered track whose language is
    // empty too.
    if (saved.language && !saved.language->isEmpty()) {
        const QString language = saved.language->toLower();
        if (auto byLanguage = found([&](const Track& track) { return track.language && track.language->toLower() == language; }))
            return byLanguage;
    }
    return found([&](const Track& track) { return track.name == saved.name; });
}

RendererSwitch::RendererSwitch(Player& player, Saved saved, EventStream<PlayerState> states, Completion done)
    : m_player(&player)
    , m_saved(std::move(saved))
    , m_states(std::move(states))
    , m_done(std::move(done))
{
}

void RendererSwitch::resume(Player& player, Saved saved, EventStream<PlayerState> states, Completion done)
{
    // Held by a shared_ptr from the start, because the waits call weak_from_this() and
    // shared_from_this().
    std::shared_ptr<RendererSwitch> run(new RendererSwitch(player, std::move(saved), std::move(states), std::move(done)));
    run->waitForPlayback();
}

// A destroyed Player ends the switch silently, since the QPointer is then null; one that is shut
// down still gets its completion, with an error. Callers have to return at once on null.
Player* RendererSwitch::livePlayer()
{
    if (!m_player)
        return nullptr;
    if (m_player->isShutdown()) {
        m_states.cancel();
        if (m_done)
            m_done(std::unexpected(VLCError::invalidState("the Player is shut down")));
        return nullptr;
    }
    return m_player;
}

void RendererSwitch::waitForPlayback()
{
    // Whichever comes first, playing, an error, the end of the states or the time limit, ends the
    // wait; the others then find it over.
    const auto over = [weak = weak_from_this()] {
        // The reference is weak because this function is handed to `m_states`, a member of the
        // object itself: a strong one could make the object keep itself alive.
        const auto self = weak.lock();
        if (!self || self->m_playbackWaitOver)
            return;
        // Set before the cancel, so that anything the cancel sets off finds the wait already over.
        self->m_playbackWaitOver = true;
        self->m_states.cancel();
        if (self->livePlayer())
            self->waitForSeekability();
    };
    m_states.deliverOnGuiThread(
        [over](const PlayerState& state) {
            if (state == PlayerState::playing || state == PlayerState::error)
                over();
        },
        over);
    // The captured `self` keeps the switch alive while it waits. With the Player as context, the
    // timer does not call back once the Player is destroyed.
    QTimer::singleShot(playbackLimit, m_player, [self = shared_from_this(), over] { over(); });
}

void RendererSwitch::waitForSeekability()
{
    // A saved time of zero or less needs no seek, so there is no point in waiting for seekability.
    if (m_saved.time <= Duration()) {
        waitForTracks();
        return;
    }
    // A bare `this` is enough here, since the poll that owns this function also holds the object.
    // It asks livePlayer() before calling it, so `m_player` is set.
    pollUntil([this] { return m_player->isSeekable(); }, seekabilityLimit, &RendererSwitch::waitForTracks);
}

void RendererSwitch::waitForTracks()
{
    // A seek that could not be made is no reason to stop here.
    if (m_saved.time > Duration() && m_player->isSeekable())
        (void)m_player->seek(m_saved.time);
    if (!m_saved.audioTrack && !m_saved.subtitleTrack) {
        finish();
        return;
    }
    pollUntil(
        [this] {
            // A kind of track that was not saved counts as ready: with only an audio track saved,
            // an empty subtitle list does not hold up the switch.
            return (!m_saved.audioTrack || !m_player->audioTracks().empty()) && (!m_saved.subtitleTrack || !m_player->subtitleTracks().empty());
        },
        tracksLimit, &RendererSwitch::finish);
}

void RendererSwitch::finish()
{
    Player& player = *m_player;
    // Without a saved track or a match the current selection stays as it is, and a track that is
    // already selected is not selected again.
    const auto restore = [](const std::optional<Track>& saved, const std::vector<Track>& offered, const std::optional<Track>& selected,
                            auto select) {
        if (!saved)
            return;
        const auto match = matchingTrack(*saved, offered);
        if (match && (!selected || selected->id != match->id))
            select(match);
    };
    if (m_saved.audioTrack || m_saved.subtitleTrack) {
        restore(m_saved.audioTrack, player.audioTracks(), player.selectedAudioTrack(),
                [&](const std::optional<Track>& track) { player.setSelectedAudioTrack(track); });
        restore(m_saved.subtitleTrack, player.subtitleTracks(), player.selectedSubtitleTrack(),
                [&](const std::optional<Track>& track) { player.setSelectedSubtitleTrack(track); });
    }
    // The pause comes last, because the steps before it wait for a player that is playing.
    if (!m_saved.intent)
        player.pause();
    if (m_done)
        m_done({});
}

void RendererSwitch::pollUntil(std::function<bool()> ready, std::chrono::milliseconds limit, void (RendererSwitch::*next)())
{
    // The first poll runs at once, so a condition that already holds leads to `next` without a
    // delay. The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // One poll: the Player is asked again after every wait, since it may be gone by then.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [self = shared_from_this(), ready = std::move(ready), deadline, next, weakPoll = std::weak_ptr(poll)] {
        if (!self->livePlayer())
            return;
        // `next` also runs when the limit passes with the condition still false, so it has to
        // check for itself what it needs, as waitForTracks() does with isSeekable().
        if (ready() || std::chrono::steady_clock::now() >= deadline) {
            ((*self).*next)();
            return;
        }
        // The function knows itself only weakly, since a strong reference inside it would be a
        // cycle that never frees it or the switch. The pending timer holds the strong one, so both
        // can go when no further poll is scheduled.
        if (const auto again = weakPoll.lock())
            QTimer::singleShot(readinessPollInterval, self->m_player, [again] { (*again)(); });
    };
    (*poll)();
}

} // namespace kordo
