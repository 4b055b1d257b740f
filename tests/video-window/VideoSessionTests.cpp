/*
 * Drives a VideoSession with small fixture files and checks which of two routes takes each one:
 * the platform player seen through model() and player(), or the engine player seen through
 * vlcPlayer(). A file that exists is examined by a worker, which hands its answer to the GUI
 * thread, so the tests wait for an outcome after start() and let the whole examination time pass
 * to show that nothing came. A file neither route takes leaves its reason in errorMessage() and
 * both players empty. The last two tests need no session: they check how VideoWindowModel changes
 * items and how skipTarget limits a jump.
 */
#include "ZIVOPlayer/Video/SkipTarget.h"
#include "ZIVOPlayer/Video/VideoSession.h"
#include "ZIVOPlayer/Video/VideoWindowModel.h"

#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Player/Player.h"

#include "tests/support/FixtureItem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <sys/stat.h>
#include <limits>

namespace zivo {
namespace {

using namespace Qt::StringLiterals;
using test::fixtureItem;
using test::timeBound;
using test::waitUntil;

media::PlayerOutputs silent()
{
    // The sink discards the sound, but sync=true still makes it wait for the clock, so a three
    // second clip takes three seconds and the position can be watched as it grows.
    return {.audioSink = QStringLiteral("fakesink sync=true")};
}

// Long enough for a worker that examines a small file: what it would start must have started by then.
constexpr auto examination = std::chrono::seconds(2);

TEST(VideoSession, ThePlatformPlaysAnMP4WithItsAudioAndSubtitleChoices)
{
    VideoSession session(silent());
    session.start(fixtureItem("two-languages.mp4", MediaKind::video));
    AVVideoModel& model = *session.model();
    // Once the model plays, the route has been chosen and the tracks are known, so the checks that
    // follow need no waits of their own.
    ASSERT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    EXPECT_EQ(session.vlcPlayer(), nullptr);
    EXPECT_TRUE(session.vlcURL().isEmpty());
    EXPECT_TRUE(session.errorMessage().isNull());
    EXPECT_NEAR(model.totalSeconds(), 3.0, 0.05);
    ASSERT_EQ(model.audioTracks().size(), 2);
    EXPECT_EQ(model.audioTracks()[0].name, u"English");
    EXPECT_TRUE(model.audioTracks()[0].isSelected);
    EXPECT_FALSE(model.audioTracks()[1].isSelected);
    ASSERT_EQ(model.subtitleTracks().size(), 1);
    // The file's one subtitle track is already on before anything has been selected.
    EXPECT_FALSE(model.subtitlesOff());

    // "Off", then the subtitle again; the second audio track.
    model.selectSubtitleTrack(-1);
    EXPECT_TRUE(model.subtitlesOff());
    // Switching off clears the track's flag but leaves the track in the list, so index 0 can
    // select it again.
    EXPECT_FALSE(model.subtitleTracks()[0].isSelected);
    model.selectSubtitleTrack(0);
    EXPECT_FALSE(model.subtitlesOff());
    model.selectAudioTrack(1);
    EXPECT_TRUE(model.audioTracks()[1].isSelected);

    ASSERT_TRUE(waitUntil([&] { return model.currentSeconds() > 0.5; }));
    session.stop();
    EXPECT_EQ(session.player().currentItem(), nullptr);
    // The model was taken before stop() and is read after it: the session must keep the same model
    // alive once stopped.
    EXPECT_FALSE(model.isPlaying());
    session.stop();
}

TEST(VideoSession, OtherContainersAndWhatThePlatformRefusesGoToTheEngine)
{
    // The first three are not MP4 files. The last has the suffix of one and still goes to the
    // engine, so the suffix alone does not settle the route.
    for (const char* name : {"two-languages.mkv", "clip.avi", "clip.webm", "garbage.mp4"}) {
        SCOPED_TRACE(name);
        VideoSession session(silent());
        session.start(fixtureItem(name, MediaKind::video));
        ASSERT_TRUE(waitUntil([&] { return session.vlcPlayer() != nullptr; }));
        EXPECT_EQ(session.vlcURL(), QUrl::fromLocalFile(QString::fromStdString(test::mediaPath(name).string())));
        EXPECT_EQ(session.player().currentItem(), nullptr) << "the platform player gets no item";
        EXPECT_TRUE(session.errorMessage().isNull());
        session.stop();
        // The engine player is gone as soon as stop() returns; no wait is allowed for here.
        EXPECT_EQ(session.vlcPlayer(), nullptr);
    }
}

TEST(VideoSession, AFileThatIsGoneShowsWhyAndNothingPlays)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Summer.2024.mp4"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(test::mediaPath("clip.mp4").string()), path));
    // The bookmark is made while the file still exists and the file is removed afterwards, so the
    // session gets a bookmark that was once good.
    MediaItem item{.id = QUuid::createUuid(), .displayName = QStringLiteral("Summer.2024.mp4"), .kind = MediaKind::video,
                   .bookmark = bookmarks::createBookmark(path), .localName = std::nullopt, .dateAdded = 0};
    ASSERT_TRUE(QFile::remove(path));

    VideoSession session(silent());
    // The spy is connected before start() because the message is set during that call: the count
    // is checked straight after it, with no wait.
    QSignalSpy message(&session, &VideoSession::errorMessageChanged);
    session.start(item);
    EXPECT_EQ(message.size(), 1);
    // Only the last suffix is cut from the display name: "Summer.2024.mp4" becomes "Summer.2024",
    // not "Summer".
    EXPECT_EQ(session.errorMessage(), u"“Summer.2024” can't be found any more. It may have been moved or deleted.");
    // This wait is expected to run out. Returning early would mean that one of the players had
    // been given the missing file.
    EXPECT_FALSE(waitUntil([&] { return session.vlcPlayer() || session.player().currentItem(); }, examination));
    session.stop();
}

TEST(VideoSession, APictureUnderAVideosNameIsNotPlayedAsAVideo)
{
    VideoSession session(silent());
    session.start(fixtureItem("photo-as-video.mp4", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return !session.errorMessage().isNull(); }));
    EXPECT_EQ(session.errorMessage(), u"This file couldn't be played. It may be damaged or use a format this app can't read yet.");
    // Unlike garbage.mp4, which is passed on to the engine, a file recognised as a picture ends
    // here with a message.
    EXPECT_EQ(session.vlcPlayer(), nullptr);
    EXPECT_EQ(session.player().currentItem(), nullptr);
}

TEST(VideoSession, APipeOrADeviceUnderAVideosNameIsRefusedBeforeAnyPlayerOpensIt)
{
    // Opened the usual way, a pipe nobody writes to holds whoever reads it for good.
    QTemporaryDir folder;
    // One pipe for each route: the MP4 name would lead to the platform player, the MKV name to the
    // engine.
    const QStringList pipes{folder.filePath(u"fifo.mp4"_s), folder.filePath(u"fifo.mkv"_s)};
    for (const QString& pipe : pipes)
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = folder.filePath(u"device.mkv"_s);
    // The link has an ordinary video name, but reading through it never reaches an end.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));
    for (const QString& path : pipes + QStringList{device}) {
        SCOPED_TRACE(path.toStdString());
        const MediaItem item{.id = QUuid::createUuid(), .displayName = QFileInfo(path).fileName(), .kind = MediaKind::video,
                             .bookmark = bookmarks::createBookmark(path), .localName = std::nullopt, .dateAdded = 0};
        VideoSession session(silent());
        session.start(item);
        ASSERT_TRUE(waitUntil([&] { return !session.errorMessage().isNull(); }));
        EXPECT_EQ(session.errorMessage(), u"This file couldn't be played. It may be damaged or use a format this app can't read yet.");
        EXPECT_EQ(session.vlcPlayer(), nullptr);
        EXPECT_EQ(session.player().currentItem(), nullptr);
    }
    // No worker is left waiting on a pipe.
    EXPECT_TRUE(kordo::UtilityQueue::waitUntilIdle(timeBound(std::chrono::seconds(5))));
}

TEST(VideoSession, NothingStartsOnceStoppedAndASessionServesOneItem)
{
    // Stopped while the file is being examined: neither path starts.
    {
        VideoSession session(silent());
        session.start(fixtureItem("two-languages.mp4", MediaKind::video));
        // No event loop turn comes between start() and stop(), so the worker's answer can only be
        // handled after the stop.
        session.stop();
        EXPECT_FALSE(waitUntil([&] { return session.model()->isPlaying() || session.player().currentItem(); }, examination));
    }
    {
        // The same again for a file that would go to the engine, since each route has its own
        // start to hold back.
        VideoSession session(silent());
        session.start(fixtureItem("two-languages.mkv", MediaKind::video));
        session.stop();
        EXPECT_FALSE(waitUntil([&] { return session.vlcPlayer() != nullptr; }, examination));
    }
    // Gone before the worker answers: the answer finds no session (an answer that reached the destroyed
    // one would be a use after free, which the address sanitizer reports).
    {
        auto session = std::make_unique<VideoSession>(silent());
        session->start(fixtureItem("two-languages.mp4", MediaKind::video));
        session.reset();
        ASSERT_TRUE(kordo::UtilityQueue::waitUntilIdle(timeBound(examination)));
        // The worker handed its answer to the GUI thread before it ended: it runs before this.
        bool answered = false;
        kordo::dispatchToGuiThread([&] { answered = true; });
        EXPECT_TRUE(waitUntil([&] { return answered; }));
    }
    // A second item is not taken.
    VideoSession session(silent());
    session.start(fixtureItem("two-languages.mp4", MediaKind::video));
    // The second item is an MKV on purpose: had it been taken, an engine player would appear,
    // which the wait below would notice.
    session.start(fixtureItem("two-languages.mkv", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return session.model()->isPlaying(); }));
    EXPECT_FALSE(waitUntil([&] { return session.vlcPlayer() != nullptr; }, examination));
    session.start(std::nullopt);
}

TEST(VideoWindowModel, GivesWayWhenTheAudioPlayerStartsAndKeepsItsScreenForTheSameItem)
{
    VideoWindowModel window;
    QSignalSpy dismissed(&window, &VideoWindowModel::dismissRequested);
    QSignalSpy keys(&window, &VideoWindowModel::itemKeyChanged);
    window.giveWay();
    // With no item set, giveWay() must not ask for a dismissal.
    EXPECT_TRUE(dismissed.isEmpty()) << "nothing shows, nothing changes";

    MediaItem item = fixtureItem("clip.mp4", MediaKind::video);
    window.setItem(item);
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(window.item(), item);
    item.displayName = QStringLiteral("Renamed.mp4");
    window.setItem(item);
    // The renamed copy has the same id, so the key does not change and the count stays at 1, while
    // item() already returns the new name.
    EXPECT_EQ(keys.size(), 1) << "the same item keeps its screen";
    EXPECT_EQ(window.item(), item) << "the renamed item shows";

    window.giveWay();
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_FALSE(window.item().has_value());
    // Giving way clears the item, and that is the second key change after the one from setting it.
    EXPECT_EQ(keys.size(), 2);
}

TEST(SkipTarget, HeldToTheStartAndToAKnownLength)
{
    const double nan = std::nan("");
    // A jump is position plus seconds, held between 0 and the length: 55 + 10 = 65 becomes 60, and
    // 4 - 10 = -6 becomes 0. A length of 0 means it is not known, so 65 stands, though the start
    // still holds. A NaN in either term gives 0.
    const struct {
        double position, seconds, length, target;
    } cases[] = {
        {55, 10, 60, 60}, {4, -10, 60, 0}, {30, 10, 60, 40}, {55, 10, 0, 65}, {4, -10, 0, 0},
        {0, 10, 0, 10},   {nan, 10, 60, 0}, {30, nan, 60, 0}, {60, 10, 60, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skipTarget(c.position, c.seconds, c.length), c.target) << c.position << " " << c.seconds << " " << c.length;
}

} // namespace
} // namespace zivo
