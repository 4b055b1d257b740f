/*
 * Tests the two ways a video plays: PlatformModel drives the session's own model over the platform
 * player, and EngineSurface drives a VLCVideoModel over the engine player that the session offers
 * for files that take the other path. The models are worked through their public calls, and the
 * effect is read back from the model and from the player beneath it. Most effects arrive later
 * through the event loop, so the tests wait on a condition before they look. On the engine path
 * the picture, player and URL are in place before start.
 */
#include "ZIVOPlayer/Core/EngineEqualizerBands.h"
#include "ZIVOPlayer/Video/AVVideoModel.h"
#include "ZIVOPlayer/Video/VLCVideoModel.h"
#include "ZIVOPlayer/Video/VideoSession.h"

#include "Kordo/Base/Equalizer.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Player/Player.h"
#include "Kordo/Video/VideoSurface.h"

#include "tests/support/FixtureItem.h"
#include "tests/support/LoggedLines.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace zivo {
namespace {

using test::fixtureItem;
using test::waitUntil;

// The platform path of two-languages.mp4, three seconds long, playing into sinks that show and sound
// nothing.
class PlatformModel : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the cases can count on a video
    // that is already playing.
    void SetUp() override
    {
        session.start(fixtureItem("two-languages.mp4", MediaKind::video));
        ASSERT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    }

    void pauseAt(double seconds)
    {
        model.togglePlay();
        ASSERT_TRUE(waitUntil([&] { return !model.isPlaying(); }));
        model.seek(seconds);
        // The seek is judged by the player's clock: the model's currentSeconds takes a new
        // position at once, as the tests below expect, and would not tell when the player has got
        // there.
        ASSERT_TRUE(waitUntil([&] { return std::abs(session.player().currentTime() - seconds) < 0.01; }));
    }

    // With sync=true the sink keeps to the clock, so the three seconds of the file take about
    // three seconds; unsynchronised, the video could be over before a test pauses it. The session
    // stands before model because members are initialised in the order of their declaration and
    // model refers into it.
    VideoSession session{media::PlayerOutputs{.audioSink = QStringLiteral("fakesink sync=true")}};
    AVVideoModel& model = *session.model();
};

TEST_F(PlatformModel, PlayAtTheEndStartsAgainElsewhereItGoesOn)
{
    // A moment before the end counts as the end.
    pauseAt(2.8);
    model.togglePlay();
    EXPECT_EQ(model.currentSeconds(), 0);
    // Starting again passes 0.2 on the way up from 0. Had play gone on from 2.8, the position
    // would already be past the 2.0 checked next.
    ASSERT_TRUE(waitUntil([&] { return model.isPlaying() && model.currentSeconds() > 0.2; }));
    EXPECT_LT(model.currentSeconds(), 2.0);

    // A second before the end plays on from there.
    pauseAt(2.0);
    model.togglePlay();
    ASSERT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    EXPECT_GE(model.currentSeconds(), 2.0);
    // It plays to the end and pauses there; play then starts again.
    ASSERT_TRUE(waitUntil([&] { return !model.isPlaying(); }));
    model.togglePlay();
    // A position under 1.0 after the video has run to its end can only come from a new start.
    ASSERT_TRUE(waitUntil([&] { return model.isPlaying() && model.currentSeconds() < 1.0; }));
}

TEST_F(PlatformModel, SkipsAreHeldToTheStartAndTheEnd)
{
    pauseAt(2.5);
    model.skip(10);
    // 2.5 + 10 is 12.5, past the end, so the model reports the full length. Below, 1.0 - 10 is -9
    // and becomes 0.
    EXPECT_DOUBLE_EQ(model.currentSeconds(), model.totalSeconds());
    pauseAt(1.0);
    model.skip(-10);
    EXPECT_EQ(model.currentSeconds(), 0);
    // The model shows 0 straight away; the player follows when its seek is done, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return session.player().currentTime() == 0; }));
}

TEST_F(PlatformModel, SpeedWhilePausedWaitsForPlay)
{
    pauseAt(0.5);
    model.applySpeed(2.0);
    // A rate of 0 is the paused state. The chosen speed is kept in defaultRate, which play then
    // takes as the rate, so a change of speed does not start a paused video.
    EXPECT_EQ(session.player().rate(), 0.0f);
    EXPECT_EQ(session.player().defaultRate(), 2.0f);
    model.togglePlay();
    EXPECT_EQ(session.player().rate(), 2.0f);
    model.applySpeed(1.5);
    EXPECT_EQ(session.player().rate(), 1.5f) << "playing, the change is heard at once";
}

// The engine path of a file, on the session's own engine instance, its pictures going where the
// window's would.
class EngineSurface : public testing::Test {
protected:
    // Prepares the surface but does not start it, so that a test can first connect signals or open
    // a log stream and miss nothing. The session gives its engine player only some time after
    // start, and the steps below need it.
    void open(const char* name)
    {
        session.start(fixtureItem(name, MediaKind::video));
        ASSERT_TRUE(waitUntil([&] { return session.vlcPlayer() != nullptr; }));
        picture.attach(session.vlcPlayer());
        surface.setPlayer(session.vlcPlayer());
        surface.setURL(session.vlcURL());
    }

    // Members are destroyed in reverse order, so the surface and the picture, which are given the
    // session's player, go before the session.
    VideoSession session;
    kordo::VideoSurface picture;
    VLCVideoModel surface;
};

TEST_F(EngineSurface, PlaysWithItsTrackMenusAndTheKnobsReachThePlayer)
{
    open("two-languages.mkv");
    EXPECT_EQ(surface.title(), u"two-languages");
    surface.start();
    // The engine reports its track lists one by one.
    ASSERT_TRUE(waitUntil([&] { return surface.isPlaying() && surface.audioTracks().size() == 2 && surface.subtitleTracks().size() == 1; }));
    surface.start();
    EXPECT_TRUE(surface.isPlaying()) << "a second showing does not start it again";

    kordo::Player& player = *session.vlcPlayer();
    // -1 stands for no subtitles, while the audio call below takes an index into the track list.
    surface.selectSubtitleTrack(-1);
    ASSERT_TRUE(waitUntil([&] { return surface.subtitlesOff(); }));
    surface.selectAudioTrack(1);
    ASSERT_TRUE(waitUntil([&] { return surface.audioTracks()[1].isSelected; }));

    // Three knobs fill the engine's ten bands: the first sets bands 0 to 2, the second 3 to 5 and
    // the third 6 to 9, as the expected lists show.
    surface.applyEqualizer(6, 0, 0);
    ASSERT_TRUE(surface.equalizer());
    EXPECT_EQ(player.equalizer(), surface.equalizer());
    EXPECT_EQ(surface.equalizer()->bands(), (QList<float>{6, 6, 6, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(surface.equalizer()->preamp(), engineEqualizerPreamp) << "flat bands pass the level unchanged";
    surface.applyEqualizer(-3, 2, 12);
    EXPECT_EQ(surface.equalizer()->bands(), (QList<float>{-3, -3, -3, 2, 2, 2, 12, 12, 12, 12}));

    // Volume is held to 0 to 2 and speed to 0.25 to 4, and a knob that is not a number counts as
    // 1. The engine cubes its volume, so the cube root goes in: for 1.5 that is about 1.145, whose
    // cube is 1.5 again. A knob of 9 gives the cube root of 2, about 1.26, and speed 4.
    const struct {
        double knob;
        float volume;
        float rate;
    } knobs[] = {{1.5, std::cbrt(1.5f), 1.5f}, {std::nan(""), 1.0f, 1.0f}, {9, std::cbrt(2.0f), 4.0f}, {-1, 0.0f, 0.25f}};
    for (const auto& [knob, volume, rate] : knobs) {
        surface.applyVolume(knob);
        surface.applySpeed(knob);
        EXPECT_EQ(player.volume(), volume) << knob << ": the engine's cubic volume as loud as the other path's linear gain";
        EXPECT_EQ(player.rate(), rate) << knob;
    }
    surface.applyFill(true);
    EXPECT_EQ(player.aspectRatio().kind(), kordo::AspectRatio::Kind::fill);
    surface.applyFill(false);
    EXPECT_EQ(player.aspectRatio().kind(), kordo::AspectRatio::Kind::defaultRatio);
}

TEST_F(EngineSurface, AFileTheEngineCannotPlayShowsTheFailure)
{
    // The engine opens random bytes, finds nothing in them and stops: that too is a failure.
    open("garbage.mp4");
    surface.start();
    EXPECT_TRUE(waitUntil([&] { return surface.hasFailed(); }));
    // The failure has to end the busy state too, or the surface would show both at once.
    EXPECT_FALSE(surface.isBusy());
}

TEST_F(EngineSurface, AFailureLeavesItsCauseInTheVideoLog)
{
    // Made before the session starts, so that the line about the engine taking over is among those
    // it collects.
    test::LoggedLines log("zivo.video");
    // A text file under a video's name: GStreamer cannot read it, the engine gets it and finds nothing to play.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.mp4"));
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("Shopping list: bread, milk, eggs.\n") > 0);
    // QFile buffers what is written; closing it puts the text on disk before the session opens the
    // path.
    text.close();
    session.start(MediaItem{.id = QUuid::createUuid(), .displayName = QStringLiteral("notes.mp4"), .kind = MediaKind::video,
                            .bookmark = bookmarks::createBookmark(path), .localName = std::nullopt, .dateAdded = 0});
    ASSERT_TRUE(waitUntil([&] { return session.vlcPlayer() != nullptr; }));
    // Opened before the surface starts, so that the errors of this attempt are in the stream.
    kordo::EventStream<kordo::LogEntry> engineErrors = session.vlcPlayer()->instance()->logStream(kordo::LogLevel::error);
    picture.attach(session.vlcPlayer());
    surface.setPlayer(session.vlcPlayer());
    surface.setURL(session.vlcURL());
    surface.start();
    ASSERT_TRUE(waitUntil([&] { return surface.hasFailed(); }));

    const QStringList infos = log.lines(QtInfoMsg);
    EXPECT_TRUE(infos.contains(QStringLiteral("\"%1\" plays through the engine: GStreamer cannot read it").arg(path)))
        << infos.join(u'\n').toStdString();
    const QStringList warnings = log.lines(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("The engine could not play %1 (it found nothing to play): ").arg(path)))
        << warnings[0].toStdString();
    QStringList errors;
    // The deadline is the present moment, so the loop takes the entries already there and does not
    // wait for more.
    while (const auto error = engineErrors.nextBefore(std::chrono::steady_clock::now()))
        errors.append(error->message);
    EXPECT_TRUE(std::ranges::any_of(errors, [&](const QString& error) { return warnings[0].contains(error); }))
        << "the engine said why: " << errors.join(u'\n').toStdString();
}

TEST_F(EngineSurface, AVideoNoOutputCanTakeStopsWithinAFewRequests)
{
    open("sar-100x1.mkv");
    // As the window wires them.
    QObject::connect(&picture, &kordo::VideoSurface::outputRefused, &surface, &VLCVideoModel::videoRefused);
    // This stream too is opened before start, so the first refused output is counted.
    kordo::EventStream<kordo::LogEntry> log = session.vlcPlayer()->instance()->logStream(kordo::LogLevel::error);
    int failedOutputs = 0;
    const auto readLog = [&] {
        while (const auto entry = log.nextBefore(std::chrono::steady_clock::now()))
            failedOutputs += entry->message.contains(u"video output creation failed") ? 1 : 0;
    };
    surface.start();
    // Reading inside the condition keeps the count current while the engine runs. Both the failure
    // and the stopped state are awaited, since an engine still running could go on asking for
    // outputs after the count was taken.
    ASSERT_TRUE(waitUntil([&] {
        readLog();
        return surface.hasFailed() && session.vlcPlayer()->state() == kordo::PlayerState::stopped;
    }));
    readLog();
    // Ten seconds of pictures asked for an output some 1,200 times.
    EXPECT_GE(failedOutputs, 1);
    // The lower bound above gives this one its meaning: without a single refused output, a limit
    // of 100 would hold for nothing.
    EXPECT_LE(failedOutputs, 100);
    EXPECT_FALSE(surface.isPlaying());
}

TEST(EngineSurfaceTitle, ALeadingDotStartsNoExtension)
{
    VLCVideoModel surface;
    // Only the last suffix goes, and only when a name stands before its dot. The first entry
    // spells out std::pair because the bare braces after it take their type from it.
    for (const auto& [file, title] : {std::pair{"/v/Holiday.2024.mkv", "Holiday.2024"}, {"/v/.mkv", ".mkv"}, {"/v/clip", "clip"}}) {
        surface.setURL(QUrl::fromLocalFile(QString::fromLatin1(file)));
        EXPECT_EQ(surface.title().toStdString(), title);
    }
}

} // namespace
} // namespace zivo
