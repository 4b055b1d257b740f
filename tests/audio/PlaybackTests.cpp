// One track on the file path: its load, the segment and its generation, the position, seeks and its end.
#include "tests/audio/AudioPlayerTest.h"

#include "platform/bookmarks/SecurityScope.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>


namespace zivo::test {
namespace {

// Plays fixture files through the player engine and compares what the engine and its output
// report: position, duration, index, error message and frames pulled. A test gives a command,
// waits with waitUntil until the state shows that it took effect, and then checks values. Tests
// about the order of tracks connect recordIndices before the first play, so that m_visited starts
// with entry 0; playToTheEnd does this itself. Where sound went out earlier in the same test, the
// output's running count is noted first and the difference compared.
class Playback : public AudioPlayerTest {
protected:
    // Keeps the indices the queue goes through, in order, in m_visited.
    void recordIndices()
    {
        // The index is optional: a change to no current entry is skipped, which also keeps the
        // dereference valid. With the engine as context too, the connection ends with that engine.
        QObject::connect(&engine(), &AudioPlayerEngine::currentIndexChanged, &engine(), [this] {
            if (engine().currentIndex())
                m_visited.append(*engine().currentIndex());
        });
    }

    // Plays the queue from its start until it ends.
    void playToTheEnd(const QList<MediaItem>& items)
    {
        recordIndices();
        playAll(items);
        // Both flags count, because a track still loading is not playing yet. A failed assertion
        // here returns from this helper only; the calling test runs on.
        ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying() && !engine().isLoading(); }, std::chrono::seconds(60)))
            << "the queue never ended";
    }

    QList<qsizetype> m_visited;
};

TEST_F(Playback, ItemsThatCannotPlaySayWhyAndLeaveNothingOpen)
{
    const QString unreadable =
        QStringLiteral("“%1” couldn't be opened. It may be damaged or in a format this app can't read yet.");
    MediaItem moved = copiedItem("tone.wav", QStringLiteral("Song.mp3"));
    QFile::remove(folderPath(QStringLiteral("Song.mp3")));
    const MediaItem fifo = fifoItem(QStringLiteral("pipe.wav"));
    // An item in the Documents folder is found by its name without looking: the file is missing only when
    // the wrapper's engine tries to read it.
    const MediaItem local{.id = QUuid::createUuid(), .displayName = QStringLiteral("Gone.flac"), .kind = MediaKind::audio,
                          .bookmark = std::nullopt, .localName = QStringLiteral("Gone.flac"), .dateAdded = 0};
    // Only the moved file gets the message about a missing file. The local one is missing too, but
    // that shows up as a failed read, so it shares the message of the damaged files.
    const struct {
        const char* name;
        MediaItem item;
        QString message;
    } cases[] = {
        {"moved", moved, QStringLiteral("“Song” can't be found any more. It may have been moved or deleted.")},
        {"a FIFO", fifo, unreadable.arg(QStringLiteral("pipe"))},
        {"random bytes", item("garbage.mp3"), unreadable.arg(QStringLiteral("garbage"))},
        {"an empty file", item("empty.wav"), unreadable.arg(QStringLiteral("empty"))},
        {"missing for the wrapper", local, unreadable.arg(QStringLiteral("Gone"))},
    };
    for (const auto& [name, entry, message] : cases) {
        SCOPED_TRACE(name);
        // The wait below ends at the first message, so one left from the previous case would end
        // it at once.
        engine().setErrorMessage({});
        QSignalSpy wrapped(&engine(), &AudioPlayerEngine::usingVLCChanged);
        engine().play({entry}, entry.id);
        ASSERT_TRUE(waitUntil([&] { return !engine().errorMessage().isNull(); }));
        EXPECT_EQ(engine().errorMessage(), message);
        EXPECT_FALSE(engine().isPlaying());
        EXPECT_FALSE(engine().usingVLC());
        EXPECT_EQ(engine().position(), 0);
        EXPECT_EQ(engine().duration(), 0);
        EXPECT_EQ(engine().currentIndex(), 0);
        EXPECT_EQ(bookmarks::openSecurityScopeCount(), 0);
        // Compared as text; == on the two char pointers would compare addresses.
        if (QLatin1String(name) == QLatin1String("a FIFO")) {
            EXPECT_EQ(wrapped.count(), 0) << "nothing tries to read a FIFO";
        }
    }
}

TEST_F(Playback, SeeksAreHeldToTheTrackAndAPausedSeekStaysPaused)
{
    // Paused without waiting for the load, so the track becomes ready while paused and the seeks
    // meet no running playback.
    engine().play({item("tone.wav")}, false);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    ASSERT_EQ(engine().duration(), 2.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The upper limit lies 0.05 s before the end: 2.0 - 0.05 = 1.95, which 1000, 1e300 and
    // infinity are cut to. Negative values and NaN land on 0.
    const struct {
        double to;
        double lands;
    } seeks[] = {{1000, 1.95}, {-5, 0}, {0.5, 0.5}, {nan, 0}, {infinity, 1.95}, {-infinity, 0}, {1e300, 1.95}};
    for (const auto& [to, lands] : seeks) {
        SCOPED_TRACE(to);
        engine().seek(to);
        EXPECT_DOUBLE_EQ(engine().position(), lands);
        EXPECT_EQ(engine().nowPlaying().positionMicroseconds(), std::llround(lands * 1e6)) << "read on demand";
        EXPECT_FALSE(engine().isPlaying());
    }
    engine().seek(1.5);
    const auto pulled = output().audibleFramesPulled();
    engine().play();
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); }));
    // From 1.5 s to the end at 2.0 s is 0.5 s, which at 44100 frames a second is 22050 frames,
    // give or take 100.
    EXPECT_NEAR(static_cast<double>(output().audibleFramesPulled() - pulled), 0.5 * 44100, 100)
        << "the play goes on from the sought position";
}

TEST_F(Playback, TheLastTrackEndsTheQueueReadyToPlayFromItsStart)
{
    playToTheEnd({item("tone.wav")});
    EXPECT_EQ(engine().position(), 0);
    EXPECT_EQ(engine().level(), 0.0f);
    EXPECT_EQ(engine().leftSamples(), QList<float>(128, 0.0f));
    EXPECT_EQ(engine().currentIndex(), 0);
    EXPECT_EQ(engine().duration(), 2.0);
    const auto pulled = output().audibleFramesPulled();
    engine().play();
    // Checked without a wait: playing again must not need a new load.
    EXPECT_TRUE(engine().isPlaying()) << "the file stays ready";
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); }));
    EXPECT_NEAR(static_cast<double>(output().audibleFramesPulled() - pulled), 88200, 100);
}

TEST_F(Playback, TracksFollowEachOtherWhenTheirSegmentsCompleteAtAnotherSpeed)
{
    engine().setSpeed(1.5);
    const QList<MediaItem> items{item("tone.wav"), item("tone.flac"), item("tone.mp3")};
    playToTheEnd(items);
    EXPECT_EQ(m_visited, (QList<qsizetype>{0, 1, 2}));
    // A track of 2 s is 88200 frames; three of them at 1.5 times the speed come to 264600 / 1.5 =
    // 176400 frames at the output, with 2 % or 3528 frames allowed.
    const double expected = 3 * 88200 / 1.5;
    EXPECT_NEAR(static_cast<double>(output().audibleFramesPulled()), expected, expected * 0.02);
}

// The next track opens ahead of the change: a change of the queue or of the modes meanwhile still decides
// what follows.
TEST_F(Playback, WhatFollowsATrackIsWhatTheQueueSaysAtItsEnd)
{
    struct Case {
        const char* name;
        std::function<void(AudioPlayerEngine&)> change;
        qsizetype following;
    };
    // Removing entry 1 leaves 0, 2; moving entry 2 to place 1 gives 0, 2, 1. So items[2] follows
    // in both, while repeat one starts items[0] again.
    const Case cases[] = {
        {"the next entry removed", [](AudioPlayerEngine& engine) { engine.removeFromQueue({1}); }, 2},
        {"the last entry moved next", [](AudioPlayerEngine& engine) { engine.moveInQueue({2}, 1); }, 2},
        {"repeat one", [](AudioPlayerEngine& engine) { engine.setRepeatMode(RepeatMode::one); }, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // In real time, so that the next track is open well before the end.
        makeEngine(1);
        const QList<MediaItem> items{item("tone.wav"), item("tone.flac"), item("tone.ogg")};
        playAll(items);
        ASSERT_TRUE(waitUntil([&] { return engine().position() > 1; }));
        test.change(engine());
        // The position falls back as the following track begins.
        ASSERT_TRUE(waitUntil([&] { return engine().position() < 0.5 && !engine().isLoading(); }));
        ASSERT_TRUE(engine().currentItem());
        // Compared by id, since the changes shift places: after the removal items[2] is queue
        // entry 1.
        EXPECT_EQ(engine().currentItem()->id, items[test.following].id);
        EXPECT_TRUE(engine().isPlaying());
    }
}

TEST_F(Playback, FilesThatEndEarlyOrHoldNothingEndTheirTrackOnce)
{
    // An end reported twice would skip an entry, and one never reported would run into the
    // timeout. The plain tone comes last to show that the queue gets past the others.
    playToTheEnd({item("no-frames.wav"), item("truncated-tone.wav"), item("long-header.wav"), item("corrupt-frame.mp3"),
                  item("tone.wav")});
    EXPECT_EQ(m_visited, (QList<qsizetype>{0, 1, 2, 3, 4}));
}

TEST_F(Playback, HiResFilesPlayAtAnotherSpeed)
{
    engine().setSpeed(1.5);
    playToTheEnd({item("hires-384000.flac"), item("largest-rate.wav"), item("hires-192001.wav")});
    EXPECT_EQ(m_visited, (QList<qsizetype>{0, 1, 2}));
    // A track that fails to load still becomes current, so the visited indices alone would not
    // show a failure.
    EXPECT_TRUE(engine().errorMessage().isNull());
}

TEST_F(Playback, CompletionsOfReplacedSegmentsChangeNothing)
{
    recordIndices();
    playAll({item("long-tone.mp3"), item("long-tone.mp3"), item("tone.wav")});
    // Each seek replaces the segment being played. If the end of a replaced one were taken for the
    // end of the track, the queue would move on.
    for (const double to : {5.0, 20.0, 1.0})
        engine().seek(to);
    engine().next();
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying() && engine().position() > 1; }));
    engine().seek(10);
    ASSERT_TRUE(waitUntil([&] { return engine().position() > 11; }));
    EXPECT_EQ(m_visited, (QList<qsizetype>{0, 1})) << "no replaced segment ended a track";
}

TEST_F(Playback, AnOutputThatDoesNotStartNeverPlays)
{
    playAll({item("long-tone.mp3")});
    // Refusal comes first: with the output still willing to start, the lost device would be
    // started again and play on.
    output().refuseToStart(true);
    output().loseDevice();
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); }));
    EXPECT_TRUE(engine().errorMessage().isNull()) << "a device lost while playing is no error of the track";

    // Made only after the stop, so a count of 0 means that the failed play did not even briefly
    // report playing.
    QSignalSpy playing(&engine(), &AudioPlayerEngine::isPlayingChanged);
    engine().play();
    ASSERT_TRUE(waitUntil([&] { return !engine().errorMessage().isNull(); }));
    EXPECT_EQ(engine().errorMessage(), QStringLiteral("“long-tone” can't be played: the sound output could not be started."));
    EXPECT_EQ(playing.count(), 0);

    output().refuseToStart(false);
    engine().play();
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
}

TEST_F(Playback, ALostDeviceIsStartedAgainWhilePlayingAndPausesWhenNoneIsLeft)
{
    playAll({item("long-tone.mp3")});
    const int starts = output().starts();
    output().loseDevice();
    ASSERT_TRUE(waitUntil([&] { return output().starts() == starts + 1 && output().isRunning(); }));
    const auto pulled = output().audibleFramesPulled();
    ASSERT_TRUE(waitUntil([&] { return output().audibleFramesPulled() > pulled + 44100; }));
    EXPECT_TRUE(engine().isPlaying());

    output().refuseToStart(true);
    output().loseDevice();
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); }));
    // More than a second of sound has gone out by now, so a kept position is above 1, while a
    // reset one would be 0.
    EXPECT_GT(engine().position(), 1) << "the track stops where it was";
    EXPECT_EQ(engine().currentIndex(), 0);
}

TEST_F(Playback, ThePositionTicksWhilePlayingAndStaysWhilePaused)
{
    makeEngine(1);
    playAll({item("long-tone.mp3")});
    QSignalSpy ticks(&engine(), &AudioPlayerEngine::positionChanged);
    ASSERT_TRUE(waitUntil([&] { return engine().position() >= 0.3; }));
    EXPECT_GE(ticks.count(), 2);
    EXPECT_EQ(engine().duration(), 40.0);
    engine().pause();
    const double paused = engine().position();
    EXPECT_GE(paused, 0.3);
    // A new spy after the pause, so that a signal from the pause itself is not counted.
    QSignalSpy after(&engine(), &AudioPlayerEngine::positionChanged);
    // Success here is the timeout: the wait uses up its 300 ms and returns false as no tick came.
    EXPECT_FALSE(waitUntil([&] { return after.count() > 0; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(engine().position(), paused);
}

} // namespace
} // namespace zivo::test
