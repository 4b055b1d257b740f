// Picture in Picture over a real Player on generated clips: the window's life and its events, the
// debounced pause, skips, the timebase, linear playback, and the frames beside the inline view.
#include "Kordo/PiP/PiPController.h"
#include "Kordo/PiP/PiPWindowBackend.h"
#include "Kordo/Video/VideoDrawable.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/video/RecordingLayer.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace kordo;
using kordo::test::dropPlayer;
using kordo::test::endlessFixtureMedia;
using kordo::test::fixtureMedia;
using kordo::test::headlessInstance;
using kordo::test::RecordingLayer;
using zivo::test::timeBound;
using zivo::test::waitUntil;
using namespace std::chrono_literals;

namespace kordo {
// Has to stand in the event's own namespace, where GoogleTest finds it by argument-dependent
// lookup; a failed comparison then prints descriptions instead of raw bytes.
void PrintTo(const PiPEvent& event, std::ostream* out)
{
    *out << description(event).toStdString();
}
} // namespace kordo

namespace {

using Events = std::vector<PiPEvent>;

// A headless player with a recording layer as its inline view, and a controller on top of it. The
// members are built in the order they are declared, which matters: the controller needs the
// player, and the stream needs the controller.
class PiPControllerTest : public testing::Test {
protected:
    PiPControllerTest()
    {
        // Runs after the member initializers, so the controller already exists when the player
        // gets its inline view.
        player->setDrawable(inline_);
    }

    ~PiPControllerTest() override
    {
        // The controller was made from a reference to the player and goes first. A test may have
        // dropped the player itself, hence the check.
        controller.reset();
        if (player) {
            EXPECT_TRUE(dropPlayer(player));
        }
    }

    // Plays `name` until the inline view has pictures.
    bool playing(const std::string& name, bool endless = true)
    {
        // Counted before play(), so that pictures of an earlier media are not taken for those of
        // the new one.
        const int before = inlineLayer->frames;
        return player->play(endless ? endlessFixtureMedia(name) : fixtureMedia(name))
            && waitUntil([&] { return player->state() == PlayerState::playing && inlineLayer->frames > before; });
    }

    // What was broadcast since the last call.
    Events taken()
    {
        Events events;
        // A deadline of now takes what is already queued and does not wait for more.
        while (auto event = stream.nextBefore(std::chrono::steady_clock::now()))
            events.push_back(*event);
        return events;
    }

    // Null while Picture in Picture is not active. Each start may bring another window, so tests
    // ask again rather than keep the pointer.
    zivo::pip::PiPWindow* window() const { return controller->backend().window(); }

    std::shared_ptr<RecordingLayer> inlineLayer = std::make_shared<RecordingLayer>();
    std::shared_ptr<VideoDrawable> inline_ = std::make_shared<VideoDrawable>(inlineLayer);
    std::shared_ptr<Player> player = Player::create(headlessInstance());
    std::unique_ptr<PiPController> controller = std::make_unique<PiPController>(*player);
    // Opened before a test does anything, so that the first event is not missed.
    EventStream<PiPEvent> stream = controller->events();
};

TEST_F(PiPControllerTest, StartsOnlyWithAMediaAndStopsWithTheProgramsReason)
{
    // Possible does not mean startable: with no media, start() is ignored and broadcasts nothing,
    // not even a failure.
    EXPECT_TRUE(controller->isPossible());
    controller->start();
    EXPECT_FALSE(controller->isActive());
    EXPECT_TRUE(taken().empty());

    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->toggle();
    EXPECT_TRUE(controller->isActive());
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(taken(), (Events{PiPEvent::willStart(), PiPEvent::didStart()}));

    controller->toggle();
    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(taken(), (Events{PiPEvent::willStop(PiPStopReason::unknown), PiPEvent::didStop(PiPStopReason::unknown)}));
    // The reason is used up by the stop it explained and cannot colour the next one.
    EXPECT_EQ(controller->pendingStopReason(), std::nullopt);
}

TEST_F(PiPControllerTest, TheWindowsOwnCloseAndRestoreGiveTheirReasons)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    // Stands for the user pressing the window's own close button.
    emit window()->closeRequested();
    // Discards the events of this first round, so that the comparison below starts at the next
    // willStart.
    taken();

    // A restore: the program decides when it is done; the window goes then.
    std::function<void(bool)> complete;
    // Keeps the completion instead of calling it, which holds the restore open: the reason is
    // already pending while the window is still active.
    controller->setOnRestoreUserInterface([&](std::function<void(bool)> completion) { complete = std::move(completion); });
    controller->start();
    emit window()->restoreRequested();
    ASSERT_TRUE(complete);
    EXPECT_EQ(controller->pendingStopReason(), PiPStopReason::restoreRequested);
    EXPECT_TRUE(controller->isActive());
    complete(true);
    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(taken(), (Events{PiPEvent::willStart(), PiPEvent::didStart(), PiPEvent::willStop(PiPStopReason::restoreRequested),
                               PiPEvent::didStop(PiPStopReason::restoreRequested)}));

    // Without a handler the restore completes at once; an earlier reason still wins.
    controller->setOnRestoreUserInterface({});
    controller->start();
    // A round ended by the program comes first; its reason must not carry over into the restore
    // that follows.
    controller->stop();
    taken();
    controller->start();
    emit window()->restoreRequested();
    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(taken().back(), PiPEvent::didStop(PiPStopReason::restoreRequested));
}

TEST_F(PiPControllerTest, ClosingAfterTheMediaEndedSaysSo)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    emit window()->closeRequested();
    EXPECT_EQ(taken(), (Events{PiPEvent::willStart(), PiPEvent::didStart(), PiPEvent::willStop(PiPStopReason::userClosed),
                               PiPEvent::didStop(PiPStopReason::userClosed)}));

    // The same close request as above, but on a clip that runs out: only the state of the player
    // makes the reason mediaEnded instead of userClosed.
    ASSERT_TRUE(playing("quadrants-720p.mp4", false));
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
    emit window()->closeRequested();
    const Events events = taken();
    EXPECT_EQ(events.back(), PiPEvent::didStop(PiPStopReason::mediaEnded));
    EXPECT_EQ(events.at(events.size() - 2), PiPEvent::willStop(PiPStopReason::mediaEnded));
}

TEST_F(PiPControllerTest, PlayAfterTheEndStartsTheMediaAgainAsTheInlinePlayDoes)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4", false));
    controller->start();
    // Both must hold before the click. While the window still shows itself as playing, the same
    // button would ask for a pause.
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd() && !window()->isPlaying(); }));
    QTest::mouseClick(window(), Qt::LeftButton, {}, window()->controlRect(zivo::pip::PiPWindow::Control::playPause).center());
    const int before = inlineLayer->frames;
    EXPECT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && inlineLayer->frames > before; }));
    EXPECT_LT(player->currentTime().inSeconds(), 1.5) << "from the start";
    EXPECT_TRUE(window()->isPlaying());
}

// 720x576 in samples of 16:15 show as 4:3; the window's stored shape is 16:9.
TEST_F(PiPControllerTest, TheWindowTakesThePicturesShapeOnScreenAndStaysInsideTheScreen)
{
    ASSERT_TRUE(playing("pal-16x15.mp4"));
    controller->start();
    // Ends at the first shape that is not 16:9, so the check after it also catches a window that
    // first takes the 5:4 of the bare samples, 720 to 576.
    ASSERT_TRUE(waitUntil([&] { return window()->height() != window()->width() * 9 / 16; }));
    EXPECT_EQ(window()->height(), window()->width() * 3 / 4) << window()->width() << "x" << window()->height();
    EXPECT_TRUE(window()->screen()->availableGeometry().contains(window()->geometry()));
}

// The player lists no tracks once the media has ended or stopped, while the engine's output keeps its
// size in samples, 720x576.
TEST_F(PiPControllerTest, TheWindowKeepsItsShapeAndPlaceThroughTheEndAStopAndARestart)
{
    ASSERT_TRUE(playing("pal-16x15.mp4", false));
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return window()->height() == window()->width() * 3 / 4; }));
    const QRect shown = window()->geometry();
    // Each request the window manager would see.
    int asked = 0;
    // Watches each change rather than only the final geometry: a window that jumped and came back
    // would pass a comparison at the end. The window is the context object, so the connections go
    // with it.
    for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        QObject::connect(window(), changed, window(), [&] { asked += window()->geometry() != shown; });

    // The tracks have to be gone first, for that is when only the size in samples is left to
    // mislead the window.
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd() && player->videoTracks().empty(); }));
    player->stop();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::stopped; }));
    const int before = inlineLayer->frames;
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && inlineLayer->frames > before; }));
    // The tracks coming back is the other moment at which the shape could be worked out anew, so
    // the checks wait for it.
    ASSERT_TRUE(waitUntil([&] { return !player->videoTracks().empty(); }));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(window()->geometry(), shown);
}

// Opened once the media has ended: in the media's shape, where the last window was left (moved and
// resized by the user), its bottom edge staying.
TEST_F(PiPControllerTest, OpenedWhileStoppedTheWindowTakesTheMediasShapeWhereTheLastWindowStood)
{
    ASSERT_TRUE(playing("pal-16x15.mp4", false));
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd() && player->videoTracks().empty(); }));
    const QRect area = window()->screen()->availableGeometry();
    // 400 x 225 is 16:9, not the media's shape, and 300 below the top of the screen area leaves
    // room to grow upwards.
    const QRect left(area.topLeft() + QPoint(40, 300), QSize(400, 225));
    window()->setGeometry(left);
    // The move has to have arrived before the stop, since the place of the closing window is the
    // one taken up again.
    ASSERT_TRUE(waitUntil([&] { return window()->geometry() == left; }));
    controller->stop();

    // A controller made now knows the media only from its records.
    controller = std::make_unique<PiPController>(*player);
    controller->start();
    ASSERT_NE(window(), nullptr);
    // A width of 400 at 4:3 gives a height of 300. QRect::bottom() is the last row inside, hence
    // the + 1: with the screen area starting at 0, the old window covers 300 to 524 and the new
    // one 225 to 524.
    EXPECT_EQ(window()->geometry(), QRect(left.x(), left.bottom() + 1 - 300, 400, 300));
}

TEST_F(PiPControllerTest, AStartThatFailsReportsTheFailureAndKeepsAnEarlierReason)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    bool shutDown = false;
    // The player object stays and had a media, so the start is attempted and fails, instead of
    // being ignored as it is without a media.
    player->shutdown([&] { shutDown = true; });
    ASSERT_TRUE(waitUntil([&] { return shutDown; }));
    controller->start();
    Events events = taken();
    // The failure comes alone, with no willStart before it.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind(), PiPEvent::Kind::failedToStart);
    EXPECT_FALSE(events[0].error().isEmpty());
    EXPECT_FALSE(controller->isActive());
    // No stop has followed to use the reason up, so it stays pending.
    EXPECT_EQ(controller->pendingStopReason(), PiPStopReason::failure);

    // The reason of a stop asked for before stays.
    PiPController other(*player);
    // Called while nothing is active, this only records its reason, and the failing start
    // afterwards must not replace it.
    other.stop();
    other.start();
    EXPECT_FALSE(other.isActive());
    EXPECT_EQ(other.pendingStopReason(), PiPStopReason::unknown);
}

TEST_F(PiPControllerTest, APauseUndoneWithinTheDebounceNeverReachesThePlayer)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    int pauses = 0;
    auto pause = controller->playbackDriver().pause;
    // Wraps the driver's own pause, so calls are counted and still reach the player.
    controller->playbackDriver().pause = [&] { ++pauses; return pause(); };

    controller->setPlaying(false);
    // The controller and its window show the pause at once; the player is told only when the
    // debounce has run out.
    EXPECT_TRUE(controller->isPlaybackPaused());
    EXPECT_FALSE(window()->isPlaying());
    EXPECT_EQ(controller->deferredPause(), PiPController::DeferredPause::scheduled);
    controller->setPlaying(true);
    EXPECT_EQ(controller->deferredPause(), PiPController::DeferredPause::idle);
    // Twice the debounce, so a timer that had not been cancelled would have fired by now.
    QTest::qWait(int(PiPController::pauseDebounce.count()) * 2);
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(player->state(), PlayerState::playing);
    EXPECT_TRUE(player->isPlaybackRequestedActive());
    EXPECT_TRUE(window()->isPlaying());

    // Left alone, the pause reaches the player after the debounce; a play then resumes it.
    controller->setPlaying(false);
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::paused; }));
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(controller->deferredPause(), PiPController::DeferredPause::issued);
    controller->setPlaying(true);
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    EXPECT_EQ(controller->deferredPause(), PiPController::DeferredPause::idle);
    EXPECT_EQ(controller->pendingPlaybackState(), std::nullopt);
    EXPECT_TRUE(window()->isPlaying());
}

// An input that cannot pause refuses every pause: the window goes back to what the player does
// instead of asking again every 250 ms for ever.
TEST_F(PiPControllerTest, ADebouncedPauseThatThePlayerRefusesEndsLikeARefusedResume)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    int pauses = 0;
    // Refuses without touching the player, which goes on playing throughout.
    controller->playbackDriver().pause = [&] { ++pauses; return false; };

    controller->setPlaying(false);
    ASSERT_TRUE(waitUntil([&] { return controller->deferredPause() == PiPController::DeferredPause::idle; }));
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(controller->isPlaybackPaused());
    EXPECT_TRUE(window()->isPlaying());
    EXPECT_TRUE(player->isPlaybackRequestedActive());
    EXPECT_EQ(controller->pendingPlaybackState(), std::nullopt);
    // Leaves room for a second attempt, which must not come: the refusal ends the request.
    QTest::qWait(int(PiPController::pauseDebounce.count()) * 2);
    EXPECT_EQ(pauses, 1);
}

TEST_F(PiPControllerTest, SkipsLandWithinTheMediaAndMoveTheTimebase)
{
    ASSERT_TRUE(playing("chapters.mkv"));
    // A skip is held to the end of the media only once the duration is known; before that, 1e300
    // would have no end to stop at.
    ASSERT_TRUE(waitUntil([&] { return player->duration().has_value(); }));
    std::vector<std::int64_t> seeks;
    auto seek = controller->playbackDriver().seek;
    controller->playbackDriver().seek = [&](Duration time) {
        // Notes each target before passing it on, so the seeks are checked without waiting for the
        // player to arrive.
        seeks.push_back(time.millisecondsReportingOverflow().value);
        seek(time);
    };
    int completions = 0;
    const auto completion = [&] { ++completions; };
    const std::int64_t length = player->duration()->millisecondsReportingOverflow().value;

    controller->skip(-1e300, completion);
    controller->skip(1e300, completion);
    controller->skip(std::numeric_limits<double>::quiet_NaN(), completion);
    // Three skips give two seeks: the huge values saturate and are held to 0 and the length, while
    // the one that is not a number has no target. Its completion runs all the same.
    EXPECT_EQ(seeks, (std::vector<std::int64_t>{0, length}));
    EXPECT_EQ(completions, 3);
    EXPECT_NEAR(controller->controlTimebase().time(), double(length) / 1000, 0.5);
}

TEST_F(PiPControllerTest, TheTimebaseFollowsADriftingPlayerOnlyOnceASkipHasSettled)
{
    ASSERT_TRUE(playing("chapters.mkv"));
    // Skipping by nothing starts the settling time while leaving the position where it is.
    controller->skip(0);
    // Five seconds ahead is more than the drift bound, so only the settling time can hold back a
    // correction.
    controller->controlTimebase().setTime(player->currentTime().inSeconds() + 5);
    // A report at once after the skip, well within the settling time, leaves the timebase alone.
    emit player->currentTimeChanged();
    EXPECT_GT(controller->controlTimebase().time() - player->currentTime().inSeconds(), PiPController::driftBoundSeconds);

    QTest::qWait(int(PiPController::skipSettling.count()));
    // Set apart again, because the player's own reports may have corrected the first gap during
    // the wait.
    controller->controlTimebase().setTime(player->currentTime().inSeconds() + 5);
    ASSERT_TRUE(waitUntil([&] { return std::abs(controller->controlTimebase().time() - player->currentTime().inSeconds()) < 1; }));
}

TEST_F(PiPControllerTest, ANewMediaRequiresLinearPlaybackUntilItProvesSeekable)
{
    ASSERT_TRUE(playing("chapters.mkv"));
    // The first media has to have proved seekable, or the linear playback seen later could be left
    // over from it.
    ASSERT_TRUE(waitUntil([&] { return !controller->backend().requiresLinearPlayback(); }));
    controller->start();
    EXPECT_FALSE(window()->controlRect(zivo::pip::PiPWindow::Control::skipForward).isEmpty());

    QSignalSpy linear(player.get(), &Player::currentMediaChanged);
    ASSERT_TRUE(player->play(endlessFixtureMedia("quadrants-720p.mp4")));
    ASSERT_TRUE(waitUntil([&] { return linear.count() > 0; }));
    // Read straight after the change: once the new media proves seekable the requirement is lifted
    // again.
    EXPECT_TRUE(controller->backend().requiresLinearPlayback());
    ASSERT_TRUE(waitUntil([&] { return player->isSeekable() && !controller->backend().requiresLinearPlayback(); }));
    EXPECT_TRUE(window()->areSkipButtonsVisible());
}

TEST_F(PiPControllerTest, TheWindowShowsTheInlineViewsFramesAndGivesThemBackWhenItCloses)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return !window()->picture().isNull(); }));
    const QImage shown = window()->picture();
    // The picture is rendered at the size of the window, not at the size of the video.
    EXPECT_EQ(shown.size(), window()->renderSize());
    // The quadrants where the inline view has them: red, green, blue, white.
    const QSize size = shown.size();
    const QImage whole = imageOf(inlineLayer->last);
    // The middle of each quadrant, away from the borders where scaling mixes neighbouring colours.
    for (const auto& [fx, fy] : {std::pair(0.25, 0.25), std::pair(0.75, 0.25), std::pair(0.25, 0.75), std::pair(0.75, 0.75)}) {
        const QRgb pip = shown.pixel(int(size.width() * fx), int(size.height() * fy));
        const QRgb own = whole.pixel(int(whole.width() * fx), int(whole.height() * fy));
        // The difference is summed over the three channels, so 16 + 16 + 15 still passes. That
        // allows for scaling and colour rounding but not for swapped quadrants.
        EXPECT_LT(std::abs(qRed(pip) - qRed(own)) + std::abs(qGreen(pip) - qGreen(own)) + std::abs(qBlue(pip) - qBlue(own)), 48);
    }

    controller->stop();
    // Counted after the stop, so the five further frames show that the inline view is being fed
    // again.
    const int before = inlineLayer->frames;
    EXPECT_TRUE(waitUntil([&] { return inlineLayer->frames >= before + 5; }));
}

TEST_F(PiPControllerTest, ThePlayerGoingClosesTheWindow)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return !window()->picture().isNull(); }));
    // The player goes while the window is still open, and the controller outlives it.
    ASSERT_TRUE(dropPlayer(player));
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(controller->isPossible());
    EXPECT_EQ(taken().back(), PiPEvent::didStop(PiPStopReason::unknown));
    // With no player left, pausing, skipping and starting must all do nothing.
    controller->setPlaying(false);
    controller->skip(10);
    controller->start();
    EXPECT_FALSE(controller->isActive());
}

TEST_F(PiPControllerTest, TheControllerGoingEndsItsStreamsAndLeavesTheInlineView)
{
    ASSERT_TRUE(playing("quadrants-720p.mp4"));
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return !window()->picture().isNull(); }));
    // Leaves a pause scheduled but not yet issued when the controller goes.
    controller->setPlaying(false);
    // Empties the stream, so that anything found in it below must come from the controller's end.
    taken();
    controller.reset();
    // No event comes, not even a stop. An empty result could also be a wait that ran out;
    // isDrained() shows that the stream has really ended.
    EXPECT_FALSE(stream.nextBefore(std::chrono::steady_clock::now() + timeBound(1s)));
    EXPECT_TRUE(stream.isDrained());
    // The scheduled pause went with it.
    QTest::qWait(int(PiPController::pauseDebounce.count()) * 2);
    EXPECT_EQ(player->state(), PlayerState::playing);
    const int before = inlineLayer->frames;
    EXPECT_TRUE(waitUntil([&] { return inlineLayer->frames >= before + 5; }));
}

} // namespace
