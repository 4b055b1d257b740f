// What the system's now-playing display shows and the remote commands; end to end through playerctl on a
// private D-Bus session bus.
#include "tests/audio/AudioPlayerTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateSessionBus.h"

#include "platform/now-playing/NowPlayingCenter.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <poll.h>

namespace zivo::test {
namespace {

using nowplaying::NowPlayingCenter;

class NowPlaying : public AudioPlayerTest {};

TEST_F(NowPlaying, TheDisplayShowsTheCurrentTrackAndNothingWithoutOne)
{
    engine().setSpeed(0.5);
    EXPECT_FALSE(engine().nowPlaying().nowPlayingInfo()) << "nothing shows, not even empty values";

    const MediaItem song = item("long-tone.mp3");
    engine().play({song}, song.id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    engine().setSpeed(1.5);
    engine().seek(42);
    auto info = engine().nowPlaying().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->trackID, song.id.toString(QUuid::Id128));
    EXPECT_EQ(info->title, QStringLiteral("long-tone")) << "without a title tag, the name without its extension";
    EXPECT_EQ(info->duration, 40);
    EXPECT_EQ(info->elapsed, 39.95);
    EXPECT_EQ(info->rate, 1.5);
    EXPECT_FALSE(info->isPlaying);
    EXPECT_FALSE(info->artist);
    EXPECT_FALSE(info->artworkURL);
    EXPECT_EQ(engine().nowPlaying().playbackStatus(), QStringLiteral("Paused"));

    engine().play();
    EXPECT_TRUE(engine().nowPlaying().nowPlayingInfo()->isPlaying);
    EXPECT_EQ(engine().nowPlaying().playbackStatus(), QStringLiteral("Playing"));
    EXPECT_EQ(engine().nowPlaying().rate(), 1.5);
}

TEST_F(NowPlaying, RemoteCommandsDriveThePlayer)
{
    NowPlayingCenter& center = engine().nowPlaying();
    const QList<MediaItem> items{item("long-tone.mp3"), item("long-tone.mp3")};
    engine().play(items, items[0].id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());

    emit center.togglePlayPauseCommand();
    EXPECT_TRUE(engine().isPlaying());
    emit center.togglePlayPauseCommand();
    EXPECT_FALSE(engine().isPlaying());
    emit center.changePlaybackPositionCommand(1000);
    EXPECT_EQ(engine().position(), 39.95) << "beyond the end is the clamped position";
    EXPECT_EQ(center.nowPlayingInfo()->elapsed, 39.95);
    emit center.nextTrackCommand();
    ASSERT_TRUE(waitUntilCurrent(1));
    EXPECT_TRUE(engine().isPlaying());
    emit center.pauseCommand();
    EXPECT_FALSE(engine().isPlaying());
    emit center.previousTrackCommand();
    ASSERT_TRUE(waitUntilCurrent(0));
    emit center.playCommand();
    EXPECT_TRUE(engine().isPlaying());
}

// A private session bus for the test, its address read from the daemon, which ends with the test.
class NowPlayingOnTheBus : public AudioPlayerTest {
protected:
    bool wantsSessionBus() const override { return true; }

    void SetUp() override
    {
        if (!onPath("dbus-daemon") || !onPath("playerctl"))
            GTEST_SKIP() << "dbus-daemon or playerctl is not installed (scripts/setup installs them)";
        m_bus = std::make_unique<PrivateSessionBus>();
        ASSERT_FALSE(m_bus->address().empty()) << "the bus never told its address";
        AudioPlayerTest::SetUp();
        ASSERT_TRUE(waitUntil([&] { return engine().nowPlaying().isOnBus(); })) << "the player never came on the bus";
    }

    // Runs a program that talks to the player, answering it meanwhile; returns what it printed.
    std::string run(std::vector<std::string> arguments)
    {
        ChildProcess program(std::move(arguments), true);
        EXPECT_TRUE(waitUntil([&] { return program.exited(); })) << "it never ended";
        EXPECT_TRUE(program.succeeded());
        std::string printed;
        char block[4096];
        for (ssize_t got; (got = ::read(program.output(), block, sizeof block)) > 0;)
            printed.append(block, static_cast<std::size_t>(got));
        return printed;
    }

    std::string playerctl(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"playerctl", "--player=zivoplayer"});
        return run(std::move(arguments));
    }

    std::unique_ptr<PrivateSessionBus> m_bus;
};

TEST_F(NowPlayingOnTheBus, PlayerctlReadsWhatPlaysAndDrivesThePlayer)
{
    makeEngine(1);
    ASSERT_TRUE(waitUntil([&] { return engine().nowPlaying().isOnBus(); }));
    const QList<MediaItem> items{item("cover.mp3"), item("long-tone.mp3")};
    engine().play(items, items[0].id);
    engine().pause();
    ASSERT_TRUE(waitUntil([&] { return !engine().artwork().isNull(); }));

    EXPECT_EQ(playerctl({"status"}), "Paused\n");
    EXPECT_EQ(playerctl({"metadata", "title"}), "Cover Tone\n");
    EXPECT_EQ(playerctl({"metadata", "artist"}), "Zivo Test\n");
    EXPECT_EQ(playerctl({"metadata", "mpris:trackid"}),
              "'/org/zivoplayer/track/" + items[0].id.toString(QUuid::Id128).toStdString() + "'\n");
    EXPECT_EQ(playerctl({"metadata", "mpris:length"}), "1000000\n");
    const QUrl cover(QString::fromStdString(playerctl({"metadata", "mpris:artUrl"})).trimmed());
    EXPECT_TRUE(cover.isLocalFile());
    EXPECT_TRUE(QImage(cover.toLocalFile()).size() == QSize(32, 24)) << cover.toString().toStdString();
    EXPECT_TRUE(cover.path().endsWith(QStringLiteral(".png"))) << "named for its format: " << cover.toString().toStdString();

    playerctl({"play-pause"});
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
    playerctl({"next"});
    ASSERT_TRUE(waitUntilCurrent(1));
    EXPECT_EQ(playerctl({"metadata", "title"}), "long-tone\n");
    playerctl({"position", "30"});
    ASSERT_TRUE(waitUntil([&] { return engine().position() >= 30; }));
    EXPECT_LT(engine().position(), 31);
    EXPECT_NEAR(std::stod(playerctl({"position"})), engine().position(), 0.5) << "read at the moment it is asked";
    EXPECT_EQ(playerctl({"status"}), "Playing\n");
}

TEST_F(NowPlayingOnTheBus, APositionForAnotherTrackIsDroppedAndSeeksAreAnnounced)
{
    const MediaItem song = item("long-tone.mp3");
    engine().play({song}, song.id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    const auto setPosition = [&](const std::string& track, const std::string& microseconds) {
        run({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.zivoplayer", "/org/mpris/MediaPlayer2",
             "org.mpris.MediaPlayer2.Player.SetPosition", "objpath:" + track, "int64:" + microseconds});
    };
    setPosition("/org/zivoplayer/track/" + QUuid::createUuid().toString(QUuid::Id128).toStdString(), "5000000");
    setPosition("/org/mpris/MediaPlayer2/TrackList/NoTrack", "5000000");
    EXPECT_EQ(engine().position(), 0);

    ChildProcess monitor({"dbus-monitor", "--session", "type='signal',member='Seeked'"}, true);
    ASSERT_TRUE(waitUntil([&] { return !playerctl({"status"}).empty(); }));
    setPosition("/org/zivoplayer/track/" + song.id.toString(QUuid::Id128).toStdString(), "5000000");
    ASSERT_TRUE(waitUntil([&] { return engine().position() == 5; }));
    std::string seen;
    ASSERT_TRUE(waitUntil([&] {
        char block[4096];
        pollfd ready{monitor.output(), POLLIN, 0};
        while (::poll(&ready, 1, 0) == 1) {
            const ssize_t got = ::read(monitor.output(), block, sizeof block);
            if (got <= 0)
                break;
            seen.append(block, static_cast<std::size_t>(got));
        }
        return seen.find("int64 5000000") != std::string::npos;
    })) << seen;
}

} // namespace
} // namespace zivo::test
