#include "Kordo/Player/NativePlayerHandleLease.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "tests/kordo/NativeTestPlayer.h"
#include "tests/kordo/PlayerObservation.h"

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace kordo;
using kordo::test::Destruction;
using kordo::test::dropPlayer;
using kordo::test::fixtureMedia;
using kordo::test::hasEnded;
using kordo::test::PlayerTest;
using kordo::test::readToEnd;
using kordo::test::showVideo;
using kordo::test::takeWaiting;
using kordo::test::TestDrawable;
using kordo::test::waitForNativeState;
using zivo::test::waitUntil;

namespace {

enum class BeforeTeardown { idle, playing, paused, pauseInFlight };

struct TeardownCase {
    const char* name;
    BeforeTeardown before;
};

void PrintTo(const TeardownCase& teardown, std::ostream* out)
{
    *out << teardown.name;
}

std::string caseName(const testing::TestParamInfo<TeardownCase>& info)
{
    return info.param.name;
}

const auto teardownCases = testing::Values(TeardownCase{"Idle", BeforeTeardown::idle}, TeardownCase{"Playing", BeforeTeardown::playing},
                                           TeardownCase{"Paused", BeforeTeardown::paused}, TeardownCase{"PauseInFlight", BeforeTeardown::pauseInFlight});

// A player with a view of the tests' own, brought into the state the case names; the view's record,
// or null when it did not get there. Only the Player keeps the view.
std::shared_ptr<TestDrawable::Record> bringTo(Player& player, BeforeTeardown before)
{
    if (before == BeforeTeardown::idle) {
        auto view = std::make_shared<TestDrawable>();
        auto record = view->record();
        player.setDrawable(std::move(view));
        return record;
    }
    auto record = showVideo(player);
    if (!record || before == BeforeTeardown::playing)
        return record;
    // The engine loses a pause that comes before its first sound.
    if (!waitUntil([&] { return player.state() == PlayerState::playing && player.currentTime() > Duration(); }) || !player.pause())
        return nullptr;
    if (before == BeforeTeardown::pauseInFlight)
        return player.pauseTransition() == Player::PauseTransition::pausing ? record : nullptr;
    return waitUntil([&] { return player.state() == PlayerState::paused; }) ? record : nullptr;
}

// What a teardown must never let through: the engine's stop of the released native player.
bool isStop(const PlayerEvent& event)
{
    return event.is(PlayerEvent::Kind::endReached) || event.state() == PlayerState::stopping || event.state() == PlayerState::stopped;
}

class DestroyingAPlayer : public PlayerTest, public testing::WithParamInterface<TeardownCase> { };

// The engine lets go of the native player in the background; the view it drew into lives until
// then and goes on the GUI thread, and every stream ends without hearing the stop.
TEST_P(DestroyingAPlayer, ReleasesTheNativePlayerInTheBackgroundAndEndsEveryStream)
{
    const auto view = bringTo(*player, GetParam().before);
    ASSERT_TRUE(view);
    auto events = player->events(EventBufferingPolicy::unbounded());
    auto states = player->stateChanges();
    auto intents = player->playbackIntentBridge().subscribe(EventBufferingPolicy::unbounded());
    libvlc_media_player_t* native = player->pointer();
    libvlc_media_player_retain(native);
    Destruction destruction;
    destruction.watch(*player);

    player.reset();
    EXPECT_TRUE(destruction.happened);
    EXPECT_TRUE(destruction.onGuiThread);
    EXPECT_FALSE(view->destroyed) << "the view went before the engine let go of it";
    ASSERT_TRUE(waitUntil([&] { return view->destroyed.load(); }));
    EXPECT_TRUE(view->destroyedOnGuiThread);
    EXPECT_EQ(libvlc_media_player_get_state(native), libvlc_Stopped);
    libvlc_media_player_release(native);

    const auto heard = readToEnd(events);
    EXPECT_TRUE(events.isDrained());
    EXPECT_TRUE(std::ranges::none_of(heard, isStop));
    const auto stateValues = readToEnd(states);
    EXPECT_TRUE(states.isDrained());
    EXPECT_TRUE(std::ranges::none_of(stateValues, [](PlayerState state) { return state == PlayerState::stopping || state == PlayerState::stopped; }));
    readToEnd(intents);
    EXPECT_TRUE(intents.isDrained());
}

INSTANTIATE_TEST_SUITE_P(Engine, DestroyingAPlayer, teardownCases, caseName);

TEST_F(PlayerTest, DroppedOnAnotherThreadItIsStillTornDownOnTheGuiThread)
{
    const auto view = showVideo(*player);
    ASSERT_TRUE(view);
    Destruction destruction;
    destruction.watch(*player);

    std::thread([owner = std::move(player)]() mutable { owner.reset(); }).join();
    EXPECT_FALSE(destruction.happened);
    ASSERT_TRUE(waitUntil([&] { return view->destroyed.load(); }));
    EXPECT_TRUE(destruction.happened);
    EXPECT_TRUE(destruction.onGuiThread);
    EXPECT_TRUE(view->destroyedOnGuiThread);
}

class ShuttingDownAPlayer : public PlayerTest, public testing::WithParamInterface<TeardownCase> { };

// Shutdown returns once the engine has let go of the old native player and its view; the Player is
// then idle, without media, and has heard nothing of the stop, and every stream has ended.
TEST_P(ShuttingDownAPlayer, ReleasesTheNativePlayerAndLeavesThePlayerIdleAndSilent)
{
    const auto view = bringTo(*player, GetParam().before);
    ASSERT_TRUE(view);
    auto events = player->events(EventBufferingPolicy::unbounded());
    auto states = player->stateChanges();
    auto intents = player->playbackIntentBridge().subscribe(EventBufferingPolicy::unbounded());
    std::vector<PlayerState> observedStates;
    QObject::connect(player.get(), &Player::stateChanged, [&] { observedStates.push_back(player->state()); });
    libvlc_media_player_t* old = player->pointer();

    struct AtDone {
        bool viewGone = false;
        std::vector<PlayerEvent> heard;
        std::vector<PlayerState> stateValues;
        std::vector<bool> intentValues;
        bool streamsEnded = false;
        PlayerState state = PlayerState::error;
        bool hasMedia = true;
    };
    std::optional<AtDone> atDone;
    player->shutdown([&] {
        AtDone seen{view->destroyed, takeWaiting(events), takeWaiting(states), takeWaiting(intents)};
        seen.streamsEnded = events.isDrained() && states.isDrained() && intents.isDrained();
        seen.state = player->state();
        seen.hasMedia = player->currentMedia() != nullptr;
        atDone = std::move(seen);
    });
    EXPECT_TRUE(player->isShutdown());
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_FALSE(player->pauseTransition());
    EXPECT_FALSE(player->deferredPauseCommand());
    EXPECT_EQ(player->drawable(), nullptr);
    EXPECT_TRUE(player->retainedDrawablesUntilNativePlayerRelease().empty());
    EXPECT_NE(player->pointer(), old);
    EXPECT_FALSE(view->destroyed);

    ASSERT_TRUE(waitUntil([&] { return atDone.has_value(); }));
    EXPECT_TRUE(atDone->viewGone);
    EXPECT_TRUE(view->destroyedOnGuiThread);
    EXPECT_TRUE(atDone->streamsEnded);
    EXPECT_EQ(atDone->state, PlayerState::idle);
    EXPECT_FALSE(atDone->hasMedia);
    EXPECT_TRUE(std::ranges::none_of(atDone->heard, isStop));
    EXPECT_TRUE(std::ranges::none_of(atDone->stateValues, [](PlayerState state) { return state == PlayerState::stopping || state == PlayerState::stopped; }));
    EXPECT_TRUE(std::ranges::none_of(atDone->intentValues, [](bool requested) { return requested; }));
    EXPECT_TRUE(std::ranges::all_of(observedStates, [](PlayerState state) { return state == PlayerState::idle; }));
    EXPECT_FALSE(player->didReachEnd());
}

INSTANTIATE_TEST_SUITE_P(Engine, ShuttingDownAPlayer, teardownCases, caseName);

TEST_F(PlayerTest, ASecondShutdownReturnsAtOnce)
{
    ASSERT_TRUE(showVideo(*player));
    bool first = false;
    bool second = false;
    player->shutdown([&] { first = true; });
    player->shutdown([&] { second = true; });
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    ASSERT_TRUE(waitUntil([&] { return first; }));

    bool third = false;
    player->shutdown([&] { third = true; });
    EXPECT_TRUE(third);
}

// Another owner of the old native player keeps it, and its view, after the engine has stopped it:
// shutdown finishes only when that owner lets go.
TEST_F(PlayerTest, ShutdownWaitsForTheLastLeaseOnTheOldNativePlayer)
{
    const auto view = showVideo(*player);
    ASSERT_TRUE(view);
    libvlc_media_player_t* old = player->pointer();
    libvlc_media_player_retain(old);
    const auto oldLifetime = player->nativeHandleLifetime();
    NativePlayerHandleLease lease(oldLifetime);
    bool done = false;
    bool viewGoneAtDone = false;
    player->shutdown([&] {
        done = true;
        viewGoneAtDone = view->destroyed;
    });

    // Only the test and the lease still hold the old native player's record once the Player's
    // teardown of it has run to its end.
    ASSERT_TRUE(waitUntil([&] { return oldLifetime.use_count() == 2; }));
    EXPECT_EQ(libvlc_media_player_get_state(old), libvlc_Stopped);
    bool guiTurn = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { guiTurn = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return guiTurn; }));
    EXPECT_FALSE(done);
    EXPECT_FALSE(view->destroyed);

    lease.end();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(viewGoneAtDone);
    EXPECT_TRUE(view->destroyedOnGuiThread);
    libvlc_media_player_release(old);
}

// Nothing refuses a command after shutdown: it drives the fresh native player, and no event of it
// reaches the Player or a stream.
// Nothing would tell a shut down Player of what its fresh native player does: it plays nothing.
TEST_F(PlayerTest, TransportDoesNothingOnceShutdownHasBegun)
{
    ASSERT_TRUE(showVideo(*player));
    bool done = false;
    player->shutdown([&] { done = true; });
    const auto refusals = [&] {
        const auto played = player->play(fixtureMedia("tone.wav"));
        EXPECT_EQ(played, std::unexpected(VLCError::invalidState("the Player is shut down")));
        EXPECT_FALSE(player->play().has_value());
        player->load(fixtureMedia("clip.avi"));
        EXPECT_FALSE(player->resume());
        EXPECT_FALSE(player->pause());
        player->togglePlayPause();
        player->stop();
        EXPECT_FALSE(player->seek(Duration()).has_value());
        EXPECT_EQ(libvlc_media_player_get_state(player->pointer()), libvlc_NothingSpecial);
    };
    refusals();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(player->state(), PlayerState::idle);
    EXPECT_EQ(player->currentMedia(), nullptr);
    auto events = player->events();
    auto states = player->stateChanges();
    EXPECT_TRUE(hasEnded(events));
    EXPECT_TRUE(hasEnded(states));

    refusals();
    EXPECT_EQ(libvlc_media_player_get_media(player->pointer()), nullptr);
    EXPECT_TRUE(dropPlayer(player));
}

} // namespace
