/*
 * Checks how a Player moves through a media: seeks by time, fraction and offset, positions, jumps
 * and picture steps, and besides these snapshots and recordings. The first tests hand the Player
 * its events directly and start no playback, so limits and errors can be checked exactly and at
 * once. The later ones play fixture files through the engine, which works on its own threads, so
 * they wait for a condition before going on to a step that needs it. Snapshot and recording
 * results are read twice over: from the files written and from the Player's event stream, which is
 * opened before playback starts.
 */
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/kordo/TestDrawable.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using kordo::test::TestDrawable;
using zivo::test::waitUntil;

namespace {

using Result = std::expected<void, VLCError>;

// A Player told by hand what the engine would report: no input runs behind it.
std::shared_ptr<Player> reportedPlayer(std::optional<Duration> length, Duration time = Duration(), bool seekable = true)
{
    auto player = Player::create(test::headlessInstance());
    // A time report also reads the engine, which says that nothing can seek: it comes first.
    player->handleEvent(PlayerEvent::timeChanged(time));
    // Without a length no event is sent at all, which leaves the duration unknown rather than
    // zero; several rows below depend on that difference.
    if (length)
        player->handleEvent(PlayerEvent::lengthChanged(*length));
    player->handleEvent(PlayerEvent::seekableChanged(seekable));
    return player;
}

// One seek on a fresh Player. The outcome holds either the time the Player must show afterwards or
// the error it must return, and the type held decides which checks run.
struct SeekRow {
    const char* name;
    std::optional<Duration> length;
    Duration time;
    std::function<Result(Player&)> seek;
    std::variant<Duration, VLCError> outcome;
};

TEST(PlayerSeekingTests, FractionsAndOffsetsAreClampedToTheMedia)
{
    // The value is captured by copy because the inner lambda is stored in the table and runs long
    // after this call has returned.
    const auto fraction = [](double value) { return [value](Player& player) { return player.seekToFraction(value); }; };
    const auto offset = [](Duration value) { return [value](Player& player) { return player.seekBy(value); }; };
    // In microseconds this is 9223372036854775000, just 807 below the largest 64-bit value. The
    // offset by itself still fits, but added to the row's 3 s it does not.
    const Duration huge = Duration(std::chrono::milliseconds(INT64_MAX / 1000));
    // A fraction is rounded to the nearest millisecond: half of 10001 ms is 5000.5, so 5001 is
    // expected. A plain seek drops what is below a millisecond instead: 1999 microseconds become 1
    // ms. Clamping at the end needs a known duration, so 3 s plus 10 s gives 5 s with a 5 s length
    // but 13 s without one. The offset of INT64_MAX / 100 seconds is about 9.2e19 ms, ten times
    // more than 64 bits hold.
    const SeekRow rows[]{
        {"half, rounded away from zero", Duration(10001ms), Duration(), fraction(0.5), Duration(5001ms)},
        {"below the start", Duration(10001ms), Duration(), fraction(-1), Duration()},
        {"not a number", Duration(10001ms), Duration(), fraction(NAN), Duration()},
        {"the end", Duration(10001ms), Duration(), fraction(1), Duration(10001ms)},
        {"beyond the end", Duration(10001ms), Duration(), fraction(7), Duration(10001ms)},
        {"no duration", std::nullopt, Duration(), fraction(0.5), VLCError::invalidState("duration is not known")},
        {"back before the start", Duration(5s), Duration(3s), offset(Duration(-10s)), Duration()},
        {"on past the end", Duration(5s), Duration(3s), offset(Duration(10s)), Duration(5s)},
        {"on without a duration", std::nullopt, Duration(3s), offset(Duration(10s)), Duration(13s)},
        {"beyond the engine's range", std::nullopt, Duration(3s), offset(huge),
         VLCError::invalidInput("offset is outside the supported millisecond range")},
        {"an offset out of range", std::nullopt, Duration(3s), offset(Duration::fromComponents(INT64_MAX / 100, 0)),
         VLCError::invalidInput("offset is outside the supported millisecond range")},
        {"a time far beyond an unknown end", std::nullopt, Duration(), [](Player& player) { return player.seek(Duration(3600s)); },
         Duration(3600s)},
        {"under a millisecond", std::nullopt, Duration(), [](Player& player) { return player.seek(Duration(1999us)); }, Duration(1ms)},
    };
    for (const SeekRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new Player for each row, since a successful seek changes the current time and would
        // shift the start of the next offset.
        const auto player = reportedPlayer(row.length, row.time);
        const auto result = row.seek(*player);
        if (const auto* error = std::get_if<VLCError>(&row.outcome)) {
            EXPECT_EQ(result, std::unexpected(*error));
            // A refused seek must leave the time where the report put it, not at a clamped or
            // half-computed target.
            EXPECT_EQ(player->currentTime(), row.time);
        } else {
            EXPECT_EQ(result, Result());
            // With no input running, nothing but the seek itself can have moved this time, so the
            // target must be stored at once and not on a later engine report.
            EXPECT_EQ(player->currentTime(), std::get<Duration>(row.outcome));
        }
    }
}

TEST(PlayerSeekingTests, AMediaThatCannotSeekRefusesEveryThrowingSeek)
{
    // Length and time are both known here, which leaves the missing ability to seek as the one
    // reason for a refusal.
    const auto player = reportedPlayer(Duration(5s), Duration(1s), false);
    EXPECT_EQ(player->seekToFraction(0.5), std::unexpected(VLCError::invalidState("current media is not seekable")));
    EXPECT_EQ(player->seekBy(Duration(1s)), std::unexpected(VLCError::invalidState("current media is not seekable")));
    EXPECT_EQ(player->currentTime(), Duration(1s));
}

// Without playback asked for and without an input, a position goes nowhere and nothing is kept.
TEST_F(PlayerTest, PositionRequestsNeedPlaybackOrAnInput)
{
    // The length is given so that 0.25 could be turned into 15 s. The refusals below therefore
    // come from the missing playback, not from an unknown duration.
    player->handleEvent(PlayerEvent::lengthChanged(Duration(60s)));
    EXPECT_FALSE(player->setPosition(0.25));
    EXPECT_FALSE(player->jump(Duration(1s)));
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->currentTime(), Duration());
}

TEST_F(PlayerTest, PositionRequestsDuringPlaybackStoreTheFractionAndTheTime)
{
    ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
    EXPECT_TRUE(player->setPosition(0.1)) << "sent while the input opens";
    // The duration and the ability to seek may arrive later than the playing state, so all three
    // are awaited before the duration is dereferenced.
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->duration() && player->isSeekable(); }));
    const auto duration = *player->duration();

    ASSERT_TRUE(player->setPosition(0.25));
    EXPECT_DOUBLE_EQ(player->position(), 0.25);
    // seconds() leaves out the part below a second on both sides, hence the tolerance of one
    // second.
    EXPECT_NEAR(double(player->currentTime().seconds()), 0.25 * double(duration.seconds()), 1.0);
    // The fraction and the time part ways here: 1.5 is kept as the position, while the time stops
    // at the duration.
    ASSERT_TRUE(player->setPosition(1.5));
    EXPECT_DOUBLE_EQ(player->position(), 1.5) << "the fraction is stored as it is";
    EXPECT_EQ(player->currentTime(), duration);

    // These values cannot be turned into a time. The refusal must come before anything is stored,
    // so the position is still 1.5 afterwards.
    for (const double notFinite : {NAN, INFINITY, -INFINITY})
        EXPECT_FALSE(player->setPosition(notFinite));
    EXPECT_DOUBLE_EQ(player->position(), 1.5);
    EXPECT_FALSE(player->jump(Duration::fromComponents(INT64_MAX / 100, 0)));
}

TEST_F(PlayerTest, AJumpGoesFromTheEnginesTimeAndKeepsWithinTheMedia)
{
    ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->isSeekable() && player->duration(); }));
    ASSERT_TRUE(player->seek(Duration(2s)));
    ASSERT_TRUE(player->jump(Duration(3s)));
    EXPECT_EQ(player->currentTime(), Duration(5s));
    // The Player shows 5 s straight after the jump, but the engine gets there in its own time.
    // Waiting for it gives the next jump a settled time to start from.
    EXPECT_TRUE(waitUntil([&] { return libvlc_media_player_get_time(player->pointer()) >= 5000; }));
    // 60 s back from about 5 s would be negative, so both the time and the fraction must end at
    // zero.
    ASSERT_TRUE(player->jump(Duration(-60s)));
    EXPECT_EQ(player->currentTime(), Duration());
    EXPECT_DOUBLE_EQ(player->position(), 0);
}

// Stepping shows the following pictures one by one while the player stays paused, and takes the
// engine's time. This engine shows the paused picture again now and then, and around the pause,
// or when the decoder has no picture ready, a step may show none or two: six steps move playback on
// by a few pictures, never on as playback would.
TEST_F(PlayerTest, FrameSteppingWhilePausedMovesOnPictureByPicture)
{
    auto view = std::make_shared<TestDrawable>();
    // The record is fetched before the view is moved into the Player, because the local pointer is
    // empty after that.
    const auto record = view->record();
    player->setDrawable(std::move(view));
    // The clip has 25 pictures a second.
    constexpr double pictureMilliseconds = 40.0;
    ASSERT_TRUE(player->play(fixtureMedia("frame-numbers.mkv")));
    // Waiting for some pictures guarantees that the list of shades is not empty, which back()
    // below requires.
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && record->frames > 5 && player->currentTime() > Duration(); }));
    ASSERT_TRUE(player->pause());
    ASSERT_TRUE(waitForState(PlayerState::paused));
    // The shade grows from one picture to the next in this clip, so it serves as a picture number.
    // It is read under the record's lock because pictures keep arriving while the test looks.
    const auto lastShade = [&] { return record->shades.withLock([](const std::vector<int>& shades) { return shades.back(); }); };
    const int paused = lastShade();
    for (int step = 1; step <= 6; ++step) {
        const int last = lastShade();
        player->nextFrame();
        // The engine's time as the step left it; on a busy machine the engine may show the step's picture,
        // and move its time on by one, between the two reads.
        const double taken = double(player->currentTime().attoseconds()) / 1e15 + 1000.0 * double(player->currentTime().seconds());
        const double engine = double(libvlc_media_player_get_time(player->pointer()));
        // The engine may be ahead by one picture, 40 ms, plus 1 ms for rounding. It may be behind
        // by the rounding alone.
        EXPECT_TRUE(engine - taken <= 1.0 + pictureMilliseconds && taken - engine <= 1.0) << taken << " " << engine;
        // The result is ignored on purpose: a step that shows no new picture just uses up the time
        // bound, and the totals after the loop decide.
        waitUntil([&] { return lastShade() > last; }, zivo::test::timeBound(2s));
    }
    // Six steps with a margin of three either way. Playback running on at 25 pictures a second
    // would soon leave this range.
    EXPECT_GE(lastShade(), paused + 3);
    EXPECT_LE(lastShade(), paused + 9);
    EXPECT_EQ(player->nativeState(), PlayerState::paused);
}

TEST_F(PlayerTest, SnapshotsAreWrittenAtTheSizeAskedForOnceThereIsAPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Nothing is playing yet, so valid arguments still end in a failed operation. The two calls
    // after it fail earlier, on their arguments: with both sides at -1 the width is named first,
    // and 4294967296 is one more than 32 bits hold.
    EXPECT_EQ(player->takeSnapshot(folder.filePath("early.png")), std::unexpected(VLCError::operationFailed("Take snapshot")));
    EXPECT_EQ(player->takeSnapshot(folder.filePath("bad.png"), -1, -1), std::unexpected(VLCError::invalidInput("width must be in 0...4294967295")));
    EXPECT_EQ(player->takeSnapshot(folder.filePath("bad.png"), 0, 4294967296),
              std::unexpected(VLCError::invalidInput("height must be in 0...4294967295")));

    // Opened before playback and without a limit, so that the many other events cannot push out
    // the two snapshot reports read at the end.
    auto events = player->events(EventBufferingPolicy::unbounded());
    ASSERT_TRUE(player->play(fixtureMedia("clip.avi")));
    ASSERT_TRUE(waitUntil([&] { return player->activeVideoOutputs() > 0 && player->currentTime() > Duration(); }));
    // The engine waits a fixed half second for the picture, which a busy machine may not deliver in time.
    ASSERT_TRUE(waitUntil([&] { return player->takeSnapshot(folder.filePath("whole.png")).has_value(); }));
    // A height of 0 lets the height follow from the width: 320 x 240 at a width of 160 gives 160 x
    // 120.
    ASSERT_TRUE(waitUntil([&] { return player->takeSnapshot(folder.filePath("half.png"), 160, 0).has_value(); }));
    EXPECT_EQ(QImage(folder.filePath("whole.png")).size(), QSize(320, 240));
    EXPECT_EQ(QImage(folder.filePath("half.png")).size(), QSize(160, 120));

    std::vector<QString> taken;
    // One deadline covers both reports, so a stream of unrelated events cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    while (taken.size() < 2) {
        const auto event = events.nextBefore(deadline);
        ASSERT_TRUE(event);
        if (const auto name = event->snapshotFileName())
            taken.push_back(*name);
    }
    EXPECT_EQ(taken, (std::vector<QString>{folder.filePath("whole.png"), folder.filePath("half.png")}));
}

// Recording starts at the next key frame, a fifth of a second at most into this stream.
TEST_F(PlayerTest, RecordingWritesTheStreamIntoTheFolderAndIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This request is made before there is any input. Together with the one during playback it
    // must still lead to a single file and a single pair of reports.
    player->startRecording(folder.path());
    auto events = player->events(EventBufferingPolicy::unbounded());
    ASSERT_TRUE(player->play(fixtureMedia("two-programs.ts")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->currentTime() > Duration(); }));
    player->startRecording(folder.path());
    const auto started = player->currentTime().seconds();
    // Whole seconds are compared, so a start at 0.9 s is reached at 2.0 s: at least one second is
    // recorded, well past the first key frame.
    ASSERT_TRUE(waitUntil([&] { return player->currentTime().seconds() >= started + 2; }));
    player->stopRecording();

    const auto recordings = QDir(folder.path()).entryInfoList(QDir::Files);
    ASSERT_EQ(recordings.size(), 1);
    EXPECT_TRUE(recordings[0].fileName().endsWith(".ts")) << recordings[0].fileName().toStdString();
    // The file may still be growing after the stop. A new QFileInfo is built on each try because
    // an existing one caches the size it has read.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(recordings[0].filePath()).size() > 10000; }));

    std::vector<bool> reported;
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    while (reported.size() < 2) {
        const auto event = events.nextBefore(deadline);
        ASSERT_TRUE(event);
        if (const auto recording = event->recording()) {
            reported.push_back(recording->isRecording);
            // Neither report carries a path, so the file has to be found by listing the folder, as
            // above.
            EXPECT_EQ(recording->filePath, std::nullopt);
        }
    }
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

} // namespace
