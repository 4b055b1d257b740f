// How the Player applies the engine's events: its state machine, the reconciliation of pauses and
// resumes in flight, the playback intent and the values it re-reads from the engine.
#include "tests/kordo/PlayerTestSupport.h"

#include "Kordo/Base/GuiThread.h"

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

using Transition = Player::PauseTransition;
using Deferred = Player::DeferredPauseCommand;

// Waits for the engine without running the event loop, so the Player applies none of the events
// the engine sends meanwhile.
bool waitForNativeStateUnapplied(const Player& player, PlayerState state)
{
    // The deadline is fixed once before the loop, so the whole wait is bounded however often the
    // state is polled.
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    // nativeState() is compared because state() follows only once an event has been applied, which
    // cannot happen while this loop holds the GUI thread.
    while (player.nativeState() != state) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Gives the engine's threads the processor without entering Qt's event loop. Processing
        // events here would apply the very event that callers want left pending.
        std::this_thread::yield();
    }
    return true;
}

// What was in flight when the event arrived.
enum class InFlight {
    // Nothing; the intent true.
    none,
    // A pause asked for while opening.
    deferredPause,
    // A native pause issued; the engine paused already, its event not applied.
    pausing,
    // As pausing, with resume() called before the paused event was applied, so the resume waits
    // behind the pause.
    pausingThenResume,
    // A native resume issued; the engine plays already, its event not applied.
    resuming,
    // As resuming, with pause() called before the playing event was applied, so the pause waits
    // behind the resume.
    resumingThenPause,
};

// One case: what is in flight, the single event then applied, and what must hold afterwards. The
// expected state is no field, because the test derives it from the event.
struct ReconciliationRow {
    std::string name;
    InFlight inFlight;
    PlayerEvent event;
    // The native request still unconfirmed after the event; empty when the event completed it or
    // made it pointless.
    std::optional<Transition> transition;
    // The command still waiting for its turn after the event. It can stand beside a transition: a
    // resume asked for during a pause gives pausing and a deferred resume together.
    std::optional<Deferred> deferred;
    // Expected isPlaybackRequestedActive(): what was last asked for, which may differ from the
    // state. A deferred pause makes it false although the Player is still playing.
    bool intent;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const ReconciliationRow& row, std::ostream* out)
{
    *out << row.name;
}

// With PlayerState::error this is a state event and not the same as encounteredError(); the table
// holds both to the same outcome.
PlayerEvent to(PlayerState state)
{
    return PlayerEvent::stateChanged(state);
}

// Brings a Player into one of the InFlight situations. Where an engine is involved its real
// requests are used, but the event under test is fed in by hand, so the outcome does not depend on
// which event the engine happens to send next.
class PlayerReconciliationTest : public PlayerTest, public ::testing::WithParamInterface<ReconciliationRow> {
protected:
    // Playing with time, so a pause is issued natively.
    bool startPlaying()
    {
        if (!player->play(fixtureMedia("tone.wav")))
            return false;
        // This wait does let the Player apply the engine's events, since state() has to reach
        // playing. All three conditions must hold in the same check.
        return waitUntil([&] {
            return player->state() == PlayerState::playing && player->isPausable() && libvlc_media_player_get_time(player->pointer()) > 0;
        });
    }

    // Returns void because the ASSERT macros need it. A failed one leaves only this function, so
    // the caller has to check for fatal failures before it goes on.
    void enter(InFlight inFlight)
    {
        switch (inFlight) {
        case InFlight::none:
            // No media is loaded; the event alone sets the intent to true. A row that expects
            // false therefore shows that its own event cleared the intent.
            player->handleEvent(to(PlayerState::playing));
            return;
        case InFlight::deferredPause:
            player->handleEvent(to(PlayerState::opening));
            // A pause that can only be deferred is reported as a failure, though the Player
            // remembers it.
            ASSERT_FALSE(player->pause());
            return;
        case InFlight::pausing:
        case InFlight::pausingThenResume:
            ASSERT_TRUE(startPlaying());
            ASSERT_TRUE(player->pause());
            // The engine's own paused event stays queued. If it were applied here, the pause would
            // be complete and nothing would be in flight for the row's event to meet.
            ASSERT_TRUE(waitForNativeStateUnapplied(*player, PlayerState::paused));
            if (inFlight == InFlight::pausingThenResume) {
                // A deferred resume reports success, unlike a deferred pause, which reports
                // failure.
                ASSERT_TRUE(player->resume());
            }
            return;
        case InFlight::resuming:
        case InFlight::resumingThenPause:
            ASSERT_TRUE(startPlaying());
            ASSERT_TRUE(player->pause());
            // This wait applies the paused event and so completes the pause. Without it the resume
            // below would be deferred behind the pause and not issued natively.
            ASSERT_TRUE(waitForState(PlayerState::paused));
            ASSERT_TRUE(player->resume());
            ASSERT_TRUE(waitForNativeStateUnapplied(*player, PlayerState::playing));
            if (inFlight == InFlight::resumingThenPause) {
                // The resume is still unconfirmed, so the pause is only deferred and reported as a
                // failure.
                ASSERT_FALSE(player->pause());
            }
            return;
        }
    }
};

// No event loop runs between the end of enter() and the expectations, so the engine's queued
// events cannot mix with the row's event.
TEST_P(PlayerReconciliationTest, SettlesWhatIsInFlightAgainstTheNewState)
{
    const ReconciliationRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(row.inFlight));

    player->handleEvent(row.event);

    // An event without a state of its own is the error event here, and it must leave the Player in
    // the error state.
    EXPECT_EQ(player->state(), row.event.state().value_or(PlayerState::error));
    EXPECT_EQ(player->pauseTransition(), row.transition);
    EXPECT_EQ(player->deferredPauseCommand(), row.deferred);
    EXPECT_EQ(player->isPlaybackRequestedActive(), row.intent);
}

// Every state against each kind of request in flight, and the error event, which clears them all.
const std::vector<ReconciliationRow> reconciliationRows{
    {"NoneThenIdle", InFlight::none, to(PlayerState::idle), std::nullopt, std::nullopt, false},
    {"NoneThenOpening", InFlight::none, to(PlayerState::opening), std::nullopt, std::nullopt, true},
    {"NoneThenBuffering", InFlight::none, to(PlayerState::buffering), std::nullopt, std::nullopt, true},
    {"NoneThenPlaying", InFlight::none, to(PlayerState::playing), std::nullopt, std::nullopt, true},
    {"NoneThenPaused", InFlight::none, to(PlayerState::paused), std::nullopt, std::nullopt, false},
    {"NoneThenStopped", InFlight::none, to(PlayerState::stopped), std::nullopt, std::nullopt, false},
    {"NoneThenStopping", InFlight::none, to(PlayerState::stopping), std::nullopt, std::nullopt, false},
    {"NoneThenErrorState", InFlight::none, to(PlayerState::error), std::nullopt, std::nullopt, false},
    {"NoneThenError", InFlight::none, PlayerEvent::encounteredError(), std::nullopt, std::nullopt, false},

    // The deferred pause is handed to pause() again after each state, which defers it once more
    // while the engine cannot pause.
    {"DeferredPauseThenBuffering", InFlight::deferredPause, to(PlayerState::buffering), std::nullopt, Deferred::pause, false},
    {"DeferredPauseThenPlaying", InFlight::deferredPause, to(PlayerState::playing), std::nullopt, Deferred::pause, false},
    {"DeferredPauseThenPaused", InFlight::deferredPause, to(PlayerState::paused), std::nullopt, std::nullopt, false},
    {"DeferredPauseThenStopped", InFlight::deferredPause, to(PlayerState::stopped), std::nullopt, std::nullopt, false},
    {"DeferredPauseThenError", InFlight::deferredPause, PlayerEvent::encounteredError(), std::nullopt, std::nullopt, false},

    {"PausingThenIdle", InFlight::pausing, to(PlayerState::idle), std::nullopt, std::nullopt, false},
    {"PausingThenOpening", InFlight::pausing, to(PlayerState::opening), Transition::pausing, std::nullopt, false},
    {"PausingThenBuffering", InFlight::pausing, to(PlayerState::buffering), Transition::pausing, std::nullopt, false},
    {"PausingThenPlaying", InFlight::pausing, to(PlayerState::playing), Transition::pausing, std::nullopt, false},
    {"PausingThenPaused", InFlight::pausing, to(PlayerState::paused), std::nullopt, std::nullopt, false},
    {"PausingThenStopped", InFlight::pausing, to(PlayerState::stopped), std::nullopt, std::nullopt, false},
    {"PausingThenStopping", InFlight::pausing, to(PlayerState::stopping), std::nullopt, std::nullopt, false},
    {"PausingThenErrorState", InFlight::pausing, to(PlayerState::error), std::nullopt, std::nullopt, false},
    {"PausingThenError", InFlight::pausing, PlayerEvent::encounteredError(), std::nullopt, std::nullopt, false},

    // The paused state completes the pause; the deferred resume is then issued natively.
    {"PausingThenResumeThenOpening", InFlight::pausingThenResume, to(PlayerState::opening), Transition::pausing, Deferred::resume, true},
    {"PausingThenResumeThenPlaying", InFlight::pausingThenResume, to(PlayerState::playing), Transition::pausing, Deferred::resume, true},
    {"PausingThenResumeThenPaused", InFlight::pausingThenResume, to(PlayerState::paused), Transition::resuming, std::nullopt, true},
    {"PausingThenResumeThenStopped", InFlight::pausingThenResume, to(PlayerState::stopped), std::nullopt, std::nullopt, false},
    {"PausingThenResumeThenError", InFlight::pausingThenResume, PlayerEvent::encounteredError(), std::nullopt, std::nullopt, false},

    {"ResumingThenIdle", InFlight::resuming, to(PlayerState::idle), std::nullopt, std::nullopt, false},
    {"ResumingThenOpening", InFlight::resuming, to(PlayerState::opening), Transition::resuming, std::nullopt, true},
    {"ResumingThenBuffering", InFlight::resuming, to(PlayerState::buffering), Transition::resuming, std::nullopt, true},
    {"ResumingThenPlaying", InFlight::resuming, to(PlayerState::playing), std::nullopt, std::nullopt, true},
    {"ResumingThenPaused", InFlight::resuming, to(PlayerState::paused), Transition::resuming, std::nullopt, true},
    {"ResumingThenStopped", InFlight::resuming, to(PlayerState::stopped), std::nullopt, std::nullopt, false},
    {"ResumingThenStopping", InFlight::resuming, to(PlayerState::stopping), std::nullopt, std::nullopt, false},
    {"ResumingThenErrorState", InFlight::resuming, to(PlayerState::error), std::nullopt, std::nullopt, false},
    {"ResumingThenError", InFlight::resuming, PlayerEvent::encounteredError(), std::nullopt, std::nullopt, false},

    // The playing state completes the resume; the deferred pause is then issued natively.
    {"ResumingThenPauseThenBuffering", InFlight::resumingThenPause, to(PlayerState::buffering), Transition::resuming, Deferred::pause, false},
    {"ResumingThenPauseThenPlaying", InFlight::resumingThenPause, to(PlayerState::playing), Transition::pausing, std::nullopt, false},
    {"ResumingThenPauseThenPaused", InFlight::resumingThenPause, to(PlayerState::paused), Transition::resuming, Deferred::pause, false},
    {"ResumingThenPauseThenIdle", InFlight::resumingThenPause, to(PlayerState::idle), std::nullopt, std::nullopt, false},
};

// The row's name becomes the last part of the test's name, so names must be unique and made of
// letters and digits, as in PausingThenPaused.
INSTANTIATE_TEST_SUITE_P(Rows, PlayerReconciliationTest, ::testing::ValuesIn(reconciliationRows),
                         [](const ::testing::TestParamInfo<ReconciliationRow>& info) { return info.param.name; });

} // namespace

namespace {

// Counts the announcements of one signal.
template <typename Signal>
std::shared_ptr<int> countAnnouncements(Player& player, Signal signal)
{
    // The count is shared with the connection, so it stays valid for whichever of the caller and
    // the Player lives longer. It starts at the moment of connecting: earlier announcements are
    // not included.
    auto count = std::make_shared<int>(0);
    QObject::connect(&player, signal, &player, [count] { ++*count; });
    return count;
}

// Enters the error state by way of the error event and each other state by a state event.
void enterState(Player& player, PlayerState state)
{
    player.handleEvent(state == PlayerState::error ? PlayerEvent::encounteredError() : to(state));
}

// Progress is stored in every state, but it changes the state only from idle or opening: a late
// report must not take a playing Player back to buffering or wake a stopped one.
TEST(PlayerBufferingTest, MovesOnlyAnIdleOrOpeningPlayerToBuffering)
{
    struct Row {
        PlayerState before;
        // Whether pause() is called before the progress arrives. The row that does so goes from
        // opening to buffering and still expects the intent false: progress must not override the
        // user's pause.
        bool pauseDeferred;
        PlayerState after;
        bool intent;
    };
    const Row rows[]{
        {PlayerState::idle, false, PlayerState::buffering, true},
        {PlayerState::opening, false, PlayerState::buffering, true},
        {PlayerState::opening, true, PlayerState::buffering, false},
        {PlayerState::buffering, false, PlayerState::buffering, true},
        {PlayerState::playing, false, PlayerState::playing, true},
        {PlayerState::paused, false, PlayerState::paused, false},
        {PlayerState::stopped, false, PlayerState::stopped, false},
        {PlayerState::stopping, false, PlayerState::stopping, false},
        {PlayerState::error, false, PlayerState::error, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(description(row.before).toStdString() + (row.pauseDeferred ? " with a pause deferred" : ""));
        const auto player = Player::create(test::headlessInstance());
        // A new Player is idle already, and an idle event would be a state change of its own,
        // which could alter the intent before the progress arrives.
        if (row.before != PlayerState::idle)
            enterState(*player, row.before);
        if (row.pauseDeferred) {
            ASSERT_FALSE(player->pause());
        }

        player->handleEvent(PlayerEvent::bufferingProgress(0.4f));

        // Holds for the rows whose state stays put too: a stopped Player also reports 0.4
        // afterwards.
        EXPECT_FLOAT_EQ(player->bufferFill(), 0.4f);
        EXPECT_EQ(player->state(), row.after);
        EXPECT_EQ(player->isPlaybackRequestedActive(), row.intent);
    }
}

TEST_F(PlayerTest, StoppedResetsTimeBufferAndPositionAndAlwaysAnnouncesThePosition)
{
    player->handleEvent(to(PlayerState::playing));
    // Time, fill and position are all moved away from zero, so that the first stop has something
    // to reset in each of them.
    player->handleEvent(PlayerEvent::timeChanged(Duration(1500ms)));
    player->handleEvent(PlayerEvent::bufferingProgress(0.5f));
    player->handleEvent(PlayerEvent::positionChanged(0.75));
    // Connected after the values were set, so the counts begin with the first stop.
    const auto times = countAnnouncements(*player, &Player::currentTimeChanged);
    const auto fills = countAnnouncements(*player, &Player::bufferFillChanged);
    const auto positions = countAnnouncements(*player, &Player::positionChanged);

    player->handleEvent(to(PlayerState::stopped));
    EXPECT_EQ(player->currentTime(), Duration());
    EXPECT_EQ(player->bufferFill(), 0.0f);
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(std::tuple(*times, *fills, *positions), std::tuple(1, 1, 1));

    // Time and fill are zero by now and stay silent, while the position is announced although it
    // is unchanged: the counts go from 1, 1, 1 to 1, 1, 2.
    player->handleEvent(to(PlayerState::stopped));
    EXPECT_EQ(std::tuple(*times, *fills, *positions), std::tuple(1, 1, 2));
}

// The same event is sent twice. After playing the intent is true and the end is disregarded; the
// stopped event clears the intent, and then the end counts.
TEST_F(PlayerTest, AnEndCountsOnlyWhileNoPlaybackIsRequested)
{
    player->handleEvent(to(PlayerState::playing));
    player->handleEvent(PlayerEvent::endReached());
    EXPECT_FALSE(player->didReachEnd());

    player->handleEvent(to(PlayerState::stopped));
    player->handleEvent(PlayerEvent::endReached());
    EXPECT_TRUE(player->didReachEnd());
}

TEST_F(PlayerTest, EventsOfAReplacedNativePlayerChangeNothing)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && libvlc_media_player_get_time(player->pointer()) > 0; }));
    // A second reader of the engine's events. It tells the test that the paused event has been
    // sent without running the event loop that would deliver it to the Player.
    auto events = player->events(EventBufferingPolicy::unbounded());
    ASSERT_TRUE(player->pause());
    // The engine's paused event is on its way to the Player, which has not applied it yet.
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    std::optional<PlayerEvent> event;
    // The work is in the condition: events are discarded until the paused one comes, or until none
    // comes before the deadline, which leaves event empty and fails the check below.
    while ((event = events.nextBefore(deadline)) && event->state() != PlayerState::paused) {
    }
    ASSERT_TRUE(event);
    libvlc_media_player_t* const old = player->pointer();
    std::vector<PlayerState> states;
    // Connected while the paused event is still pending, so an application of it to the replaced
    // player would be recorded.
    QObject::connect(player.get(), &Player::stateChanged, player.get(), [&] { states.push_back(player->state()); });

    ASSERT_TRUE(player->play(fixtureMedia("tone.mp3")));
    // Playing another medium over an unconfirmed pause must have replaced the native player;
    // otherwise the paused event would not be a stale one and the test would show nothing.
    ASSERT_NE(player->pointer(), old);
    ASSERT_TRUE(waitForState(PlayerState::playing));

    EXPECT_EQ(std::ranges::count(states, PlayerState::paused), 0);
    EXPECT_TRUE(player->isPlaybackRequestedActive());
}

// The engine sends each position and the time of the same moment in a burst: a block posted while the Player
// applies the position, as a command of the user's would be, runs before the Player applies the time.
TEST_F(PlayerTest, WhatIsPostedWhileAnEventIsAppliedRunsBeforeTheNextEvent)
{
    // Shared with the blocks, which may run after the test.
    struct Counts {
        int applied = 0;
        // For each posted block, how many times and positions were applied between its posting and
        // its run.
        std::vector<int> appliedBetween;
    };
    const auto counts = std::make_shared<Counts>();
    QObject::connect(player.get(), &Player::currentTimeChanged, player.get(), [counts] { ++counts->applied; });
    QObject::connect(player.get(), &Player::positionChanged, player.get(), [counts] {
        ++counts->applied;
        // The count at the time of posting is captured by value. With 5 applied at posting, a time
        // applied before the block runs makes it 6 and records 1; a block that runs first records
        // 0.
        dispatchToGuiThread([counts, at = counts->applied] { counts->appliedBetween.push_back(counts->applied - at); });
    });
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    // Several blocks must have run, because the check below would also pass on an empty list.
    ASSERT_TRUE(waitUntil([&] { return counts->appliedBetween.size() >= 3; }));

    // Every entry has to be zero. ssize is signed, as is the result of count, so the two compare
    // without a sign mismatch.
    EXPECT_EQ(std::ranges::count(counts->appliedBetween, 0), std::ssize(counts->appliedBetween));
}

TEST_F(PlayerTest, AnEngineVolumeWithinATenthOfAPercentLeavesTheStoredVolume)
{
    // The tests' silent output reports 0 % whatever it was given.
    ASSERT_EQ(libvlc_audio_get_volume(player->pointer()), 0);
    struct Row {
        float set;
        float synced;
    };
    // Against the engine's 0, a stored 0.0004 is within 0.001 and is kept, while 0.002 is outside
    // and becomes 0.
    for (const Row row : {Row{0.0004f, 0.0004f}, Row{0.002f, 0.0f}}) {
        SCOPED_TRACE(row.set);
        ASSERT_TRUE(player->setVolume(Volume(row.set)));
        // Connected after setVolume(), so only an announcement caused by the event below is
        // counted.
        const auto announcements = countAnnouncements(*player, &Player::volumeChanged);

        // Applying a state event makes the Player read the engine's volume again.
        player->handleEvent(to(PlayerState::idle));

        EXPECT_FLOAT_EQ(player->volume(), row.synced);
        // Exact comparison works because a row that expects no change holds the same literal
        // twice.
        EXPECT_EQ(*announcements, row.set == row.synced ? 0 : 1);
        // Removes this row's counter before the next row connects its own.
        QObject::disconnect(player.get(), &Player::volumeChanged, player.get(), nullptr);
    }
}

} // namespace
