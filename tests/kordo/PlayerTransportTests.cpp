// Playing, pausing, resuming, stopping and seeking on the real engine, whose answers arrive later as
// events.
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/kordo/StreamReading.h"

#include <vlc/vlc.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

using Transition = Player::PauseTransition;
using Deferred = Player::DeferredPauseCommand;

// What count looks for when a test asks how often the engine stopped.
const PlayerEvent stoppedEvent = PlayerEvent::stateChanged(PlayerState::stopped);

// The last half second of the two-second tone.
std::shared_ptr<Media> toneEnding()
{
    auto media = fixtureMedia("tone.wav");
    media->addOption(":start-time=1.5");
    return media;
}

// Drives the Player and keeps the engine's own reports beside it, so a test can tell what the
// engine did from what the Player made of it.
class PlayerTransportTest : public PlayerTest {
protected:
    // The playing state alone is too early for a pause: until the engine reports time, the Player
    // defers it instead of issuing it.
    bool waitForPlayingWithTime()
    {
        return waitUntil([&] {
            return player->state() == PlayerState::playing && player->isPausable() && libvlc_media_player_get_time(player->pointer()) > 0;
        });
    }

    // Runs `command` once, as the Player applies the first state event that satisfies `when`; the
    // flag tells when it has run.
    std::shared_ptr<bool> onFirstState(std::function<bool(PlayerState)> when, std::function<void()> command)
    {
        // Shared with the slot, so the flag stays valid even when a caller drops the returned
        // pointer.
        auto done = std::make_shared<bool>(false);
        QObject::connect(player.get(), &Player::stateChanged, player.get(), [this, when, command, done] {
            // The connection outlives the first match, so the flag keeps later states from running
            // the command again. It is set before the command runs, because a command such as stop
            // may change the state from within this slot.
            if (*done || !when(player->state()))
                return;
            *done = true;
            command();
        });
        return done;
    }

    // The states the Player goes through from now on.
    std::shared_ptr<std::vector<PlayerState>> recordStates()
    {
        auto states = std::make_shared<std::vector<PlayerState>>();
        // Reads the state at each signal, so states that pass between two waits of a test are
        // recorded too. The slot holds the vector as well, so it lives as long as the connection.
        QObject::connect(player.get(), &Player::stateChanged, player.get(), [this, states] { states->push_back(player->state()); });
        return states;
    }

    // What the engine reported since the test began, up to a stop of the test's own: the engine's
    // stop waits for the input and for a stop still running, and reports all of them before it
    // returns. A stop of a stopped native player reports nothing.
    std::vector<PlayerEvent> reportedUntilStopped()
    {
        libvlc_media_player_stop(player->pointer());
        return test::takeWaiting(m_reported);
    }

    static long count(const std::vector<PlayerEvent>& events, const PlayerEvent& wanted)
    {
        // Compares kind and state only. For an event without a state, such as endReached, the kind
        // alone decides.
        return std::ranges::count_if(events, [&](const PlayerEvent& event) { return event.kind() == wanted.kind() && event.state() == wanted.state(); });
    }

private:
    // Opened with the fixture, after the base class has made the player, so it covers the first
    // command of a test. It is unbounded because the tests count events exactly and a dropped one
    // would falsify the count.
    EventStream<PlayerEvent> m_reported = player->events(EventBufferingPolicy::unbounded());
};

TEST_F(PlayerTransportTest, ANewPlayerIsIdleWithNothingRequested)
{
    EXPECT_EQ(player->state(), PlayerState::idle);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    EXPECT_FALSE(player->isMuted());
    EXPECT_EQ(player->aspectRatio(), AspectRatio::defaultRatio());
    EXPECT_TRUE(player->audioTracks().empty());
    // An unknown length is an empty optional, whereas the current time has a value even without a
    // media.
    EXPECT_FALSE(player->duration());
    EXPECT_EQ(player->currentTime(), Duration());
}

TEST_F(PlayerTransportTest, AMediaPlaysToItsEndAndCanPlayAgain)
{
    // State and intent as they are when the end is announced, to show that a listener finds both
    // already settled.
    std::vector<std::pair<PlayerState, bool>> atEnd;
    QObject::connect(player.get(), &Player::didReachEndChanged, player.get(), [&] {
        if (player->didReachEnd())
            atEnd.emplace_back(player->state(), player->isPlaybackRequestedActive());
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second round gives no media: the Player plays the one it has again after its end.
        ASSERT_TRUE(round == 0 ? player->play(toneEnding()) : player->play());
        // Checked before any event can arrive, so play itself must have cleared the flag of the
        // round before.
        EXPECT_FALSE(player->didReachEnd());
        EXPECT_TRUE(player->isPlaybackRequestedActive());
        ASSERT_TRUE(waitForState(PlayerState::playing));
        ASSERT_TRUE(waitUntil([&] { return player->didReachEnd(); }));

        // One entry for each end so far: one after round 0, two after round 1, each stopped and
        // without a request to play.
        EXPECT_EQ(atEnd, (std::vector<std::pair<PlayerState, bool>>(round + 1, {PlayerState::stopped, false})));
        EXPECT_EQ(player->currentTime(), Duration());
        EXPECT_FALSE(player->isSeekable());
        EXPECT_FALSE(player->isPausable());
    }
}

TEST_F(PlayerTransportTest, AStopBeforeTheEndIsNoEnd)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForPlayingWithTime());

    player->stop();
    // Marks the stopped event still to come as the result of the Player's own stop. The intent
    // drops at once, without waiting for that event.
    EXPECT_TRUE(player->endCoordinator().endState().libraryStopPending);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    const auto reported = reportedUntilStopped();
    // Exactly one, although the engine is told to stop twice: the second stop finds it stopped and
    // reports nothing.
    EXPECT_EQ(count(reported, stoppedEvent), 1);
    EXPECT_EQ(count(reported, PlayerEvent::endReached()), 0);

    ASSERT_TRUE(waitForState(PlayerState::stopped));
    // The mark goes when the stopped event is applied.
    EXPECT_FALSE(player->endCoordinator().endState().libraryStopPending);
    EXPECT_FALSE(player->didReachEnd());
    EXPECT_EQ(player->currentTime(), Duration());
}

TEST_F(PlayerTransportTest, AStopAfterTheEndKeepsTheEndAndPlaysAgain)
{
    ASSERT_TRUE(player->play(toneEnding()));
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd(); }));

    player->stop();
    // The engine has already stopped by itself and reports nothing for another stop, so a mark set
    // here would have no event to clear it.
    EXPECT_FALSE(player->endCoordinator().endState().libraryStopPending);
    const auto reported = reportedUntilStopped();
    // This one stop belongs to the end of the media, not to the call above.
    EXPECT_EQ(count(reported, stoppedEvent), 1);
    EXPECT_EQ(count(reported, PlayerEvent::endReached()), 1);
    EXPECT_TRUE(player->didReachEnd());

    ASSERT_TRUE(player->play());
    EXPECT_TRUE(waitForState(PlayerState::playing));
}

TEST_F(PlayerTransportTest, AStopOfAnIdlePlayerMarksNoStopOfItsOwn)
{
    player->stop();
    EXPECT_FALSE(player->endCoordinator().endState().libraryStopPending);
    EXPECT_EQ(player->state(), PlayerState::idle);

    // A loaded media that was never started counts as idle too: there is nothing to stop and no
    // mark to set.
    player->load(fixtureMedia("tone.wav"));
    player->stop();
    EXPECT_FALSE(player->endCoordinator().endState().libraryStopPending);
    EXPECT_EQ(count(reportedUntilStopped(), stoppedEvent), 0);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(waitForState(PlayerState::playing));
}

// Before the engine has opened anything, and once it reports opening.
TEST_F(PlayerTransportTest, AStopWhileOpeningSettlesAndPlaysAgain)
{
    for (const bool openingApplied : {false, true}) {
        SCOPED_TRACE(openingApplied);
        ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
        if (openingApplied) {
            // Stops from within the slot that hears of opening, the earliest moment at which the
            // Player has applied that state.
            const auto stoppedWhileOpening = onFirstState([](PlayerState state) { return state == PlayerState::opening; }, [this] { player->stop(); });
            ASSERT_TRUE(waitUntil([&] { return *stoppedWhileOpening; }));
        } else {
            // Comes in the same step as play, so whether the engine gets as far as opening is a
            // race; the checks below accept both outcomes.
            player->stop();
        }

        // The engine opens nothing when the stop comes first; then it reports no state at all.
        const auto reported = reportedUntilStopped();
        const bool opened = count(reported, PlayerEvent::stateChanged(PlayerState::opening)) > 0;
        // Where the Player has applied opening, the engine must have reported it; without that,
        // either is fine.
        EXPECT_TRUE(opened || !openingApplied);
        EXPECT_EQ(count(reported, stoppedEvent), opened ? 1 : 0);
        EXPECT_EQ(count(reported, PlayerEvent::endReached()), 0);
        // Without an opening no state event arrives and the Player stays idle. That can happen in
        // the first round only, which also began idle.
        EXPECT_TRUE(waitForState(opened ? PlayerState::stopped : PlayerState::idle));
        EXPECT_FALSE(player->isPlaybackRequestedActive());
        EXPECT_FALSE(player->didReachEnd());

        ASSERT_TRUE(player->play());
        ASSERT_TRUE(waitForState(PlayerState::playing));
        player->stop();
        ASSERT_TRUE(waitForState(PlayerState::stopped));
        // Removes this round's onFirstState slot, which is connected with the player as its own
        // receiver.
        QObject::disconnect(player.get(), &Player::stateChanged, player.get(), nullptr);
        // Empties the stream, because the next round expects a single stop among its events.
        reportedUntilStopped();
    }
}

TEST_F(PlayerTransportTest, APauseWhileOpeningIsIssuedOnceTheEngineReportsTime)
{
    std::vector<bool> intents;
    // While opening, pause returns false because nothing is issued yet, but the wish is kept as a
    // deferred command.
    onFirstState([](PlayerState state) { return state == PlayerState::opening; }, [&] {
        EXPECT_FALSE(player->pause());
        EXPECT_EQ(player->deferredPauseCommand(), Deferred::pause);
        // Connected after the pause, so it hears only later changes of the intent. Issuing the
        // deferred pause must not change it again, so the list has to stay empty.
        QObject::connect(player.get(), &Player::isPlaybackRequestedActiveChanged, player.get(), [&] { intents.push_back(player->isPlaybackRequestedActive()); });
    });
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));

    ASSERT_TRUE(waitForState(PlayerState::paused));
    EXPECT_TRUE(intents.empty());
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_EQ(player->pauseTransition(), std::nullopt);
    EXPECT_EQ(player->deferredPauseCommand(), std::nullopt);
    EXPECT_EQ(player->nativeState(), PlayerState::paused);
    // A time above zero shows that the pause was held back until playback had really begun.
    EXPECT_GT(libvlc_media_player_get_time(player->pointer()), 0);
}

TEST_F(PlayerTransportTest, APauseInTheStepThatStartsPlaybackIsIgnored)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    // No state event has been applied yet, so the pause is dropped and not deferred, unlike one
    // made while opening. The intent to play stands.
    EXPECT_FALSE(player->pause());
    EXPECT_TRUE(player->isPlaybackRequestedActive());
    EXPECT_EQ(player->deferredPauseCommand(), std::nullopt);
    EXPECT_TRUE(waitForPlayingWithTime());
}

TEST_F(PlayerTransportTest, ASecondPauseWhileTheFirstIsInFlightFindsThePlayerPaused)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForPlayingWithTime());

    // True means that a native pause was issued; the transition lasts until the engine answers.
    EXPECT_TRUE(player->pause());
    EXPECT_EQ(player->pauseTransition(), Transition::pausing);
    // With a pause in flight no second one is issued. It is kept as deferred, and dropped once the
    // Player turns out to be paused.
    EXPECT_FALSE(player->pause());
    EXPECT_EQ(player->deferredPauseCommand(), Deferred::pause);
    EXPECT_FALSE(player->isPlaybackRequestedActive());

    ASSERT_TRUE(waitForState(PlayerState::paused));
    EXPECT_EQ(player->pauseTransition(), std::nullopt);
    EXPECT_EQ(player->deferredPauseCommand(), std::nullopt);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_TRUE(player->isEffectivelyPaused());
}

TEST_F(PlayerTransportTest, AResumeCancelsADeferredPause)
{
    // Recorded from before play, so a pause of even a moment would show.
    const auto states = recordStates();
    onFirstState([](PlayerState state) { return state == PlayerState::opening; }, [&] {
        EXPECT_FALSE(player->pause());
        // Takes back the deferred pause; no transition begins, since the engine was never told to
        // pause.
        EXPECT_TRUE(player->resume());
        EXPECT_EQ(player->deferredPauseCommand(), std::nullopt);
        EXPECT_EQ(player->pauseTransition(), std::nullopt);
        EXPECT_TRUE(player->isPlaybackRequestedActive());
    });
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));

    // A deferred pause is issued when the engine reports time, so playing on to 200 ms gives a
    // leftover one the chance to show itself.
    ASSERT_TRUE(waitUntil([&] { return player->currentTime() > Duration(200ms); }));
    EXPECT_EQ(player->state(), PlayerState::playing);
    EXPECT_EQ(std::ranges::count(*states, PlayerState::paused), 0);
}

TEST_F(PlayerTransportTest, AResumeIssuesANativeResumeWhereTheEngineIsPaused)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForPlayingWithTime());
    ASSERT_TRUE(player->pause());
    ASSERT_TRUE(waitForState(PlayerState::paused));
    // Whether the Player already says paused, or still says playing.
    for (const PlayerState stated : {PlayerState::paused, PlayerState::playing}) {
        SCOPED_TRACE(description(stated).toStdString());
        // Tells the Player a state by hand while the engine stays paused. In the second round the
        // two disagree, and resume must go by the engine.
        player->handleEvent(PlayerEvent::stateChanged(stated));

        EXPECT_TRUE(player->resume());
        EXPECT_EQ(player->pauseTransition(), Transition::resuming);
        EXPECT_TRUE(player->isPlaybackRequestedActive());
        // The state alone would not do: in the second round it reads playing before the engine has
        // resumed.
        ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && !player->pauseTransition(); }));
        EXPECT_EQ(player->nativeState(), PlayerState::playing);

        // Pauses the engine again, as the next round starts from there.
        ASSERT_TRUE(player->pause());
        ASSERT_TRUE(waitForState(PlayerState::paused));
    }
}

TEST_F(PlayerTransportTest, AResumeWhereTheEngineAlreadyPlaysCorrectsTheStateAtOnce)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForPlayingWithTime());
    // Only the Player is told of a pause; the engine plays on. The intent follows the state it was
    // told.
    player->handleEvent(PlayerEvent::stateChanged(PlayerState::paused));
    ASSERT_FALSE(player->isPlaybackRequestedActive());

    EXPECT_TRUE(player->resume());
    // Checked without a wait: the engine needs no command, so there is no answer to wait for and
    // no transition.
    EXPECT_EQ(player->state(), PlayerState::playing);
    EXPECT_EQ(player->pauseTransition(), std::nullopt);
    EXPECT_TRUE(player->isPlaybackRequestedActive());
}

TEST_F(PlayerTransportTest, OnAStoppedPlayerResumeDoesNothingAndToggleStartsPlayback)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    player->stop();
    ASSERT_TRUE(waitForState(PlayerState::stopped));

    // Resume only continues a started input; after a stop it takes a play, which the toggle below
    // makes.
    EXPECT_FALSE(player->resume());
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_EQ(player->nativeState(), PlayerState::stopped);

    player->togglePlayPause();
    EXPECT_TRUE(player->isPlaybackRequestedActive());
    EXPECT_TRUE(waitForState(PlayerState::playing));
}

TEST_F(PlayerTransportTest, ToggleWhileStoppingOrFailedDoesNothing)
{
    player->load(fixtureMedia("tone.wav"));
    // Both events are handed in without the engine running, so a native state other than idle
    // would mean that the toggle had started it.
    for (const auto& event : {PlayerEvent::stateChanged(PlayerState::stopping), PlayerEvent::encounteredError()}) {
        SCOPED_TRACE(description(event).toStdString());
        player->handleEvent(event);
        player->togglePlayPause();
        EXPECT_FALSE(player->isPlaybackRequestedActive());
        EXPECT_FALSE(player->nativePlayerHasStartedPlayback());
        EXPECT_EQ(player->nativeState(), PlayerState::idle);
    }
}

TEST_F(PlayerTransportTest, ToggleFollowsTheIntentNotTheState)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForPlayingWithTime());

    player->togglePlayPause();
    EXPECT_EQ(player->pauseTransition(), Transition::pausing);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    // The engine has not answered the pause yet. Going by the intent, this toggle asks to play,
    // and as a pause is in flight the resume is deferred behind it.
    player->togglePlayPause();
    EXPECT_EQ(player->deferredPauseCommand(), Deferred::resume);
    EXPECT_TRUE(player->isPlaybackRequestedActive());

    // The state may still read playing from before the pause, so the wait also asks for the
    // transition and the deferred command to be gone.
    ASSERT_TRUE(waitUntil([&] {
        return player->state() == PlayerState::playing && !player->pauseTransition() && !player->deferredPauseCommand();
    }));
    EXPECT_EQ(player->nativeState(), PlayerState::playing);
}

TEST_F(PlayerTransportTest, PlayingAnotherMediaWhilePausedBuildsAFreshNativePlayer)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForPlayingWithTime());
    ASSERT_TRUE(player->pause());
    ASSERT_TRUE(waitForState(PlayerState::paused));
    libvlc_media_player_t* const old = player->pointer();
    const auto oldLifetime = player->nativeHandleLifetime();
    bool oldReleased = false;
    // Asked for before the switch, while the old native player is still in use.
    oldLifetime->waitUntilReleased([&] { oldReleased = true; });

    const auto next = fixtureMedia("tone.mp3");
    ASSERT_TRUE(player->play(next));
    // Unlike an idle Player, which keeps its native player, a paused one gets a new one for
    // another media.
    EXPECT_NE(player->pointer(), old);
    EXPECT_EQ(player->currentMedia(), next);
    // The position of the paused media must not show for the new one.
    EXPECT_EQ(player->currentTime(), Duration());

    EXPECT_TRUE(waitForPlayingWithTime());
    // The old native player may be released after play has returned, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return oldReleased; }));
    // The engine's report of the media change keeps the media the caller gave.
    EXPECT_EQ(player->currentMedia(), next);
}

TEST_F(PlayerTransportTest, PlayingAMediaOnAnIdlePlayerKeepsItsNativePlayer)
{
    libvlc_media_player_t* const native = player->pointer();
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    EXPECT_EQ(player->pointer(), native);
    EXPECT_TRUE(waitForState(PlayerState::playing));
}

TEST_F(PlayerTransportTest, PlayWithoutAMediaReportsTheEnginesRefusal)
{
    const auto played = player->play();
    ASSERT_FALSE(played);
    // The text is the engine's own, passed on in the Player's error.
    EXPECT_EQ(played.error(), VLCError::playbackFailed("No associated media descriptor"));
    // A refused start must leave neither the intent nor the started mark behind, or the Player
    // would seem to be waiting for playback.
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_FALSE(player->nativePlayerHasStartedPlayback());
}

// The engine makes a media of any text but a relative path in a folder that no longer exists.
TEST_F(PlayerTransportTest, PlayingAURLWithoutAMediaChangesNothing)
{
    // The current folder belongs to the whole process, so it is kept to be restored for the tests
    // that follow.
    const QString previous = QDir::currentPath();
    {
        // Removed at the end of this block, which leaves the process in a folder that is gone.
        QTemporaryDir gone;
        ASSERT_TRUE(QDir::setCurrent(gone.path()));
    }
    const auto played = player->play(QUrl("file:tone.wav"));
    // Restored before the checks, since a failing ASSERT leaves the test at once.
    ASSERT_TRUE(QDir::setCurrent(previous));

    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), VLCError::mediaCreationFailed("file:tone.wav"));
    EXPECT_EQ(player->currentMedia(), nullptr);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_EQ(player->nativeState(), PlayerState::idle);
}

TEST_F(PlayerTransportTest, ASeekMovesTheEngineAndShowsTheTargetAtOnce)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    // Seeking is refused until the media is seekable, and the position below needs a duration to
    // be worked out from.
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->isSeekable() && player->duration(); }));

    ASSERT_TRUE(player->seek(Duration(1500ms)));
    EXPECT_EQ(player->currentTime(), Duration(1500ms));
    // The target over the length: 1500 ms of 2000 ms is 0.75. Like the time, it is shown before
    // the engine has moved.
    EXPECT_DOUBLE_EQ(player->position(), 0.75);
    EXPECT_TRUE(waitUntil([&] { return libvlc_media_player_get_time(player->pointer()) >= 1500; }));
}

TEST_F(PlayerTransportTest, ASeekIsCheckedAgainstSeekabilityAndDuration)
{
    struct Row {
        const char* name;
        bool seekable;
        std::optional<Duration> length;
        Duration target;
        // Empty where the seek must be accepted.
        std::optional<VLCError> error;
        double position;
    };
    // The length itself is still a valid target, 2000 ms giving position 1, while 2001 ms is
    // refused. Without a duration there is no upper bound, so 10 s is accepted, but the position
    // stays 0 for want of a length.
    const Row rows[]{
        {"not seekable", false, Duration(2000ms), Duration(500ms), VLCError::invalidState("current media is not seekable"), 0},
        {"negative", true, Duration(2000ms), Duration(-1ms), VLCError::invalidInput("time must be non-negative"), 0},
        {"inside", true, Duration(2000ms), Duration(500ms), std::nullopt, 0.25},
        {"at the end", true, Duration(2000ms), Duration(2000ms), std::nullopt, 1},
        {"past the end", true, Duration(2000ms), Duration(2001ms), VLCError::invalidInput("time must not exceed current media duration"), 0},
        {"no duration", true, std::nullopt, Duration(10s), std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new Player for each row, so no length or time is left from the row before. It is never
        // started; length and seekability are handed in as events.
        const auto player = Player::create(test::headlessInstance());
        if (row.length)
            player->handleEvent(PlayerEvent::lengthChanged(*row.length));
        player->handleEvent(PlayerEvent::seekableChanged(row.seekable));

        const auto sought = player->seek(row.target);

        // Brings success and failure into one optional, so a single comparison covers both.
        EXPECT_EQ(sought ? std::nullopt : std::optional(sought.error()), row.error);
        // A refused seek leaves the time where it was.
        EXPECT_EQ(player->currentTime(), row.error ? Duration() : row.target);
        EXPECT_DOUBLE_EQ(player->position(), row.position);
    }
}

struct BadInput {
    // Also the last part of the test's name, so it may hold only letters and digits.
    std::string name;
    std::string fixture;
    // The engine reports an error before it stops the input.
    bool fails;
    // Otherwise it plays nothing and reports the end of the input.
    bool ends;
};

// googletest finds this by argument type and names the input in its messages; otherwise it would
// print the bytes of the struct.
void PrintTo(const BadInput& input, std::ostream* out)
{
    *out << input.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlayerBadInputTest : public PlayerTransportTest, public ::testing::WithParamInterface<BadInput> {
};

TEST_P(PlayerBadInputTest, SettlesStoppedAndReportsAnEndOnlyWhenTheEngineReachedOne)
{
    const BadInput& input = GetParam();
    ASSERT_TRUE(player->play(fixtureMedia(input.fixture)));
    ASSERT_TRUE(waitForState(PlayerState::stopped));

    const auto reported = reportedUntilStopped();
    EXPECT_EQ(count(reported, PlayerEvent::encounteredError()), input.fails ? 1 : 0);
    EXPECT_EQ(count(reported, PlayerEvent::endReached()), input.ends ? 1 : 0);
    // The events have been counted on the engine's side, but the Player may apply the end later
    // than the stop.
    EXPECT_TRUE(waitUntil([&] { return player->didReachEnd() == input.ends; }));
    EXPECT_EQ(player->state(), PlayerState::stopped);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_FALSE(player->duration());
}

// The first two fail with an error and no end; the other three reach an end without an error.
INSTANTIATE_TEST_SUITE_P(Files, PlayerBadInputTest,
                         ::testing::Values(BadInput{"Missing", "does-not-exist.wav", true, false}, BadInput{"Empty", "empty.wav", true, false},
                                           BadInput{"GarbageMatroska", "garbage.mkv", false, true},
                                           BadInput{"GarbageMP3", "garbage.mp3", false, true},
                                           BadInput{"WaveWithoutFrames", "no-frames.wav", false, true}),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

} // namespace
