// What the system's now-playing display shows and the remote commands; end to end through playerctl on a
// private D-Bus session bus.
#include "tests/audio/AudioPlayerTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateSessionBus.h"

#include "Kordo/Base/UtilityQueue.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <cctype>
#include <map>

#include <poll.h>

namespace zivo::test {
namespace {

using nowplaying::NowPlayingCenter;

// These tests stay inside the process: the base SetUp removes the bus address, so they read the
// centre's info directly and emit its command signals themselves, in place of a desktop.
class NowPlaying : public AudioPlayerTest {};

TEST_F(NowPlaying, TheDisplayShowsTheCurrentTrackAndNothingWithoutOne)
{
    // A setting changed while nothing is current must not bring up a display.
    engine().setSpeed(0.5);
    EXPECT_FALSE(engine().nowPlaying().nowPlayingInfo()) << "nothing shows, not even empty values";

    const MediaItem song = item("long-tone.mp3");
    engine().play({song}, song.id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    engine().setSpeed(1.5);
    // Position 42 lies past the end of the 40 s track. It is clamped to 39.95, and the display has
    // to show the clamped value, not the requested one.
    engine().seek(42);
    auto info = engine().nowPlaying().nowPlayingInfo();
    ASSERT_TRUE(info);
    // The Id128 form is the bare hex digits of the id. It also serves as part of a D-Bus object
    // path, where braces and dashes are not allowed.
    EXPECT_EQ(info->trackID, song.id.toString(QUuid::Id128));
    EXPECT_EQ(info->title, QStringLiteral("long-tone")) << "without a title tag, the name without its extension";
    EXPECT_EQ(info->duration, 40);
    EXPECT_EQ(info->elapsed, 39.95);
    EXPECT_EQ(info->rate, 1.5);
    EXPECT_EQ(info->status, nowplaying::PlaybackStatus::paused);
    EXPECT_FALSE(info->artist);
    EXPECT_FALSE(info->artworkURL);
    EXPECT_EQ(engine().nowPlaying().playbackStatus(), QStringLiteral("Paused"));

    engine().play();
    EXPECT_EQ(engine().nowPlaying().nowPlayingInfo()->status, nowplaying::PlaybackStatus::playing);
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
    // The player was paused before the command, so moving to the next track also starts playback.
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
    // The base SetUp asks this before it makes the engine. Answering true keeps the bus address in
    // the environment.
    bool wantsSessionBus() const override { return true; }

    void SetUp() override
    {
        if (!onPath("dbus-daemon") || !onPath("playerctl"))
            GTEST_SKIP() << "dbus-daemon or playerctl is not installed (scripts/setup installs them)";
        // The bus has to run before the base SetUp, because that makes the engine, and the
        // engine's player is to find the bus. Coming onto the bus takes a while after that, hence
        // the wait at the end.
        m_bus = std::make_unique<PrivateSessionBus>();
        ASSERT_FALSE(m_bus->address().empty()) << "the bus never told its address";
        AudioPlayerTest::SetUp();
        ASSERT_TRUE(waitUntil([&] { return engine().nowPlaying().isOnBus(); })) << "the player never came on the bus";
    }

    // Runs a program that talks to the player, answering it meanwhile; returns what it printed.
    std::string run(std::vector<std::string> arguments)
    {
        ChildProcess program(std::move(arguments), true);
        // The program may be waiting for an answer from this very process, so the wait has to keep
        // serving the player. Simply blocking until the program ends would leave each waiting for
        // the other.
        EXPECT_TRUE(waitUntil([&] { return program.exited(); })) << "it never ended";
        EXPECT_TRUE(program.succeeded());
        std::string printed;
        char block[4096];
        // Reading begins after the program has ended and runs to the end of its output. This suits
        // programs that print little, as a long output could hold one up before it ends.
        for (ssize_t got; (got = ::read(program.output(), block, sizeof block)) > 0;)
            printed.append(block, static_cast<std::size_t>(got));
        return printed;
    }

    std::string playerctl(std::vector<std::string> arguments)
    {
        // Naming the player makes playerctl talk to this one and no other.
        arguments.insert(arguments.begin(), {"playerctl", "--player=zivoplayer"});
        return run(std::move(arguments));
    }

    // What a property of the player interface reads, its type and value: "double 0.5", "boolean true".
    std::string property(const std::string& name)
    {
        const std::string reply = run({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.zivoplayer",
                                       "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                                       "string:org.mpris.MediaPlayer2.Player", "string:" + name});
        // dbus-send prints a header line and then the word "variant" before the type and value.
        // The text after that word, 7 characters long, is what callers compare. A reply without it
        // is returned whole, so that a failed comparison shows it.
        const auto variant = reply.find("variant");
        if (variant == std::string::npos)
            return reply;
        return collapsed(reply.substr(variant + 7));
    }

    // `value` as dbus-send writes it: "double:1.5".
    void setProperty(const std::string& name, const std::string& value)
    {
        // With --print-reply dbus-send waits for the answer, so the player has handled the write
        // by the time this returns.
        run({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.zivoplayer", "/org/mpris/MediaPlayer2",
             "org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player", "string:" + name,
             "variant:" + value});
    }

    // Runs of white space as one space, none at the ends.
    static std::string collapsed(const std::string& text)
    {
        std::string result;
        for (const char c : text) {
            // std::isspace is undefined for negative values, which a plain char can hold, hence
            // the cast. A space is added only after other text, so "  double   0.5" gives "double
            // 0.5" with nothing in front.
            if (!std::isspace(static_cast<unsigned char>(c)))
                result += c;
            else if (!result.empty() && result.back() != ' ')
                result += ' ';
        }
        while (!result.empty() && result.back() == ' ')
            result.pop_back();
        return result;
    }

    // A monitor of the bus's signals that match `rule`, listening once this returns.
    std::unique_ptr<ChildProcess> monitor(const std::string& rule)
    {
        auto started = std::make_unique<ChildProcess>(std::vector<std::string>{"dbus-monitor", "--session", rule}, true);
        // dbus-monitor gives up its own bus name when it turns into a monitor, and prints the
        // NameLost signal that follows. Waiting for that text ensures that signals sent after this
        // returns are not missed.
        EXPECT_TRUE(sawOutput(*started, "NameLost")) << "the monitor never started listening";
        return started;
    }

    // Waits until what `program` printed, white space collapsed, holds `text`.
    bool sawOutput(const ChildProcess& program, const std::string& text)
    {
        // What a program printed is kept for the whole test, so texts can be looked for in a
        // different order than they were printed. It also means that a text printed earlier still
        // matches: look for one that only the awaited change can produce.
        std::string& seen = m_printed[&program];
        return waitUntil([&] {
            char block[4096];
            pollfd ready{program.output(), POLLIN, 0};
            // A timeout of 0 keeps poll() from blocking, so waitUntil gets control back when
            // nothing is ready.
            while (::poll(&ready, 1, 0) == 1) {
                const ssize_t got = ::read(program.output(), block, sizeof block);
                // At the end of the output poll() goes on reporting the descriptor as ready, so
                // without this break the loop would never end.
                if (got <= 0)
                    break;
                seen.append(block, static_cast<std::size_t>(got));
            }
            // The whole text is collapsed each time, because a match can span two reads, and
            // dbus-monitor puts a property's name and its value on separate lines.
            return collapsed(seen).find(text) != std::string::npos;
        });
    }

    // Members of the derived class are destroyed before those of the base, so the bus goes first,
    // while the engine still exists.
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::map<const ChildProcess*, std::string> m_printed;
};

TEST_F(NowPlayingOnTheBus, PlayerctlReadsWhatPlaysAndDrivesThePlayer)
{
    makeEngine(1);
    // makeEngine() replaced the engine that SetUp had waited for, so the new one has to come onto
    // the bus before playerctl can find it.
    ASSERT_TRUE(waitUntil([&] { return engine().nowPlaying().isOnBus(); }));
    const QList<MediaItem> items{item("cover.mp3"), item("long-tone.mp3")};
    engine().play(items, items[0].id);
    engine().pause();
    ASSERT_TRUE(waitUntil([&] { return !engine().artwork().isNull(); }));

    EXPECT_EQ(playerctl({"status"}), "Paused\n");
    EXPECT_EQ(playerctl({"metadata", "title"}), "Cover Tone\n");
    EXPECT_EQ(playerctl({"metadata", "artist"}), "Zivo Test\n");
    // The track id is an object path, which playerctl prints in single quotes.
    EXPECT_EQ(playerctl({"metadata", "mpris:trackid"}),
              "'/org/zivoplayer/track/" + items[0].id.toString(QUuid::Id128).toStdString() + "'\n");
    // MPRIS lengths are in microseconds, so 1000000 is one second.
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
    // The track goes on playing while this is checked. The output speed of 1, instead of the
    // default 20, leaves room for the upper bound.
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
    // The position is in microseconds, so 5000000 is 5 s. The track path names the track the
    // caller believes is current.
    const auto setPosition = [&](const std::string& track, const std::string& microseconds) {
        run({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.zivoplayer", "/org/mpris/MediaPlayer2",
             "org.mpris.MediaPlayer2.Player.SetPosition", "objpath:" + track, "int64:" + microseconds});
    };
    setPosition("/org/zivoplayer/track/" + QUuid::createUuid().toString(QUuid::Id128).toStdString(), "5000000");
    setPosition("/org/mpris/MediaPlayer2/TrackList/NoTrack", "5000000");
    // Each call waited for its reply, so both have been handled by now and an unchanged position
    // means they were dropped.
    EXPECT_EQ(engine().position(), 0);

    // The monitor has to listen before the position is set, or the signal could pass unseen.
    const auto seeks = monitor("type='signal',member='Seeked'");
    setPosition("/org/zivoplayer/track/" + song.id.toString(QUuid::Id128).toStdString(), "5000000");
    // The player is paused, so the position stays at exactly 5 and can be compared for equality.
    ASSERT_TRUE(waitUntil([&] { return engine().position() == 5; }));
    EXPECT_TRUE(sawOutput(*seeks, "int64 5000000")) << m_printed[seeks.get()];
}

TEST_F(NowPlayingOnTheBus, TheDesktopReadsAndChangesVolumeLoopAndShuffle)
{
    // The volume is compared as a number, so the count of decimals playerctl prints does not
    // matter.
    EXPECT_DOUBLE_EQ(std::stod(playerctl({"volume"})), 0.85);
    EXPECT_EQ(playerctl({"loop"}), "None\n");
    EXPECT_EQ(playerctl({"shuffle"}), "Off\n");

    playerctl({"volume", "0.4"});
    ASSERT_TRUE(waitUntil([&] { return engine().volume() == 0.4; }));
    EXPECT_DOUBLE_EQ(std::stod(playerctl({"volume"})), 0.4);
    // Each row asks for a mode other than the one before it, starting from off, so a command that
    // had no effect would be noticed.
    const struct {
        std::string status;
        RepeatMode mode;
    } loops[] = {{"Track", RepeatMode::one}, {"Playlist", RepeatMode::all}, {"None", RepeatMode::off}};
    for (const auto& [status, mode] : loops) {
        SCOPED_TRACE(status);
        playerctl({"loop", status});
        ASSERT_TRUE(waitUntil([&] { return engine().repeatMode() == mode; }));
        EXPECT_EQ(playerctl({"loop"}), status + "\n");
    }
    playerctl({"shuffle", "On"});
    ASSERT_TRUE(waitUntil([&] { return engine().shuffle(); }));
    EXPECT_EQ(playerctl({"shuffle"}), "On\n");

    // The player's own changes are announced to the desktop.
    const auto changes = monitor("type='signal',member='PropertiesChanged'");
    // All three values differ from the current ones: 0.4 becomes 0.7, repeat goes from off to one,
    // and shuffle from on to off. Each therefore has a change to announce.
    engine().setVolume(0.7);
    engine().setRepeatMode(RepeatMode::one);
    engine().setShuffle(false);
    EXPECT_TRUE(sawOutput(*changes, R"(string "Volume" variant double 0.7)")) << m_printed[changes.get()];
    EXPECT_TRUE(sawOutput(*changes, R"(string "LoopStatus" variant string "Track")")) << m_printed[changes.get()];
    EXPECT_TRUE(sawOutput(*changes, R"(string "Shuffle" variant boolean false)")) << m_printed[changes.get()];
    EXPECT_EQ(playerctl({"loop"}), "Track\n");
    EXPECT_EQ(playerctl({"shuffle"}), "Off\n");
}

TEST_F(NowPlayingOnTheBus, RateAndTheCommandFlagsAreThePlayersAndWritesItCannotHonourAreIgnored)
{
    // With no track the commands that need one are off, while CanControl stays true. The minimum
    // and maximum rate bound what the desktop may ask for: the 4 and 0 written further down lie
    // outside them.
    const struct {
        std::string name;
        std::string value;
    } idle[] = {
        {"Rate", "double 1"},
        {"MinimumRate", "double 0.5"},
        {"MaximumRate", "double 2"},
        {"CanPlay", "boolean false"},
        {"CanPause", "boolean false"},
        {"CanSeek", "boolean false"},
        {"CanGoNext", "boolean false"},
        {"CanGoPrevious", "boolean false"},
        {"CanControl", "boolean true"},
    };
    for (const auto& [name, value] : idle)
        EXPECT_EQ(property(name), value) << name << " with nothing current";

    const QList<MediaItem> items{item("long-tone.mp3"), item("long-tone.mp3")};
    engine().play(items, items[0].id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    EXPECT_EQ(property("CanGoNext"), "boolean true");
    const auto changes = monitor("type='signal',member='PropertiesChanged'");
    // The second of two tracks is the last, so without repeat there is no next one. Repeating all
    // wraps round to the first and makes the flag true again.
    engine().next();
    ASSERT_TRUE(waitUntilCurrent(1));
    EXPECT_TRUE(sawOutput(*changes, R"(string "CanGoNext" variant boolean false)")) << m_printed[changes.get()];
    engine().setRepeatMode(RepeatMode::all);
    EXPECT_TRUE(sawOutput(*changes, R"(string "CanGoNext" variant boolean true)")) << m_printed[changes.get()];
    engine().previous();
    ASSERT_TRUE(waitUntilCurrent(0));
    for (const char* flag : {"CanPlay", "CanPause", "CanSeek", "CanGoNext", "CanGoPrevious"})
        EXPECT_EQ(property(flag), "boolean true") << flag << " with the first of two tracks loaded, repeating all";

    setProperty("Rate", "double:1.5");
    ASSERT_TRUE(waitUntil([&] { return engine().speed() == 1.5; }));
    EXPECT_EQ(property("Rate"), "double 1.5");
    // Writes arrive in order: once the last has arrived, those before it were ignored or taken.
    setProperty("Rate", "double:4");
    setProperty("Rate", "double:0");
    setProperty("LoopStatus", "string:Sometimes");
    setProperty("Volume", "double:-1");
    ASSERT_TRUE(waitUntil([&] { return engine().volume() == 0; })) << "below silence is silence";
    EXPECT_EQ(engine().speed(), 1.5);
    EXPECT_EQ(engine().repeatMode(), RepeatMode::all);
    // The ceiling of 1 applies to what the desktop writes. The engine's own setVolume() takes
    // higher values, such as the 1.5 and 3 used by other tests.
    setProperty("Volume", "double:7");
    ASSERT_TRUE(waitUntil([&] { return engine().volume() == 1; })) << "above unity gain is unity gain";
}

// Previous restarts the track where it does not go back: the desktop is offered it whenever it does
// either, as the player's own Previous button is.
TEST_F(NowPlayingOnTheBus, PreviousIsOfferedWheneverItRestartsTheTrackOrGoesBack)
{
    // Listening starts before the first track is played, so the change to true is caught.
    const auto changes = monitor("type='signal',member='PropertiesChanged'");
    const QList<MediaItem> items{item("long-tone.mp3"), item("long-tone.mp3")};
    engine().play(items, items[0].id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    EXPECT_TRUE(sawOutput(*changes, R"(string "CanGoPrevious" variant boolean true)")) << m_printed[changes.get()];
    EXPECT_EQ(property("CanGoPrevious"), "boolean true") << "the first track, not repeating";

    // Each row holds the entry to start from, the position in it, and the entry expected after
    // Previous. Two seconds into the second track Previous goes back to the first; at five seconds
    // it restarts the second.
    const struct {
        const char* name;
        qsizetype entry;
        double position;
        qsizetype after;
    } cases[] = {
        {"the first track at its start", 0, 0, 0},
        {"the first track 5 s in", 0, 5, 0},
        {"the second track 5 s in", 1, 5, 1},
        {"the second track 2 s in", 1, 2, 0},
    };
    for (const auto& [name, entry, position, after] : cases) {
        SCOPED_TRACE(name);
        // A track is started only when the row needs another one. The third row ends on the second
        // track, so the fourth goes on from there with just a seek.
        if (engine().currentIndex() != entry) {
            engine().playAt(entry);
            engine().pause();
            ASSERT_TRUE(waitUntilCurrent(entry) && waitUntilLoaded());
        }
        engine().seek(position);
        ASSERT_EQ(property("CanGoPrevious"), "boolean true");
        EXPECT_EQ(playerctl({"previous"}), "") << "taken";
        ASSERT_TRUE(waitUntil([&] { return engine().currentIndex() == after && engine().position() < 1; }));
    }

    // The last row went back to the first track, so this removes the current item. The other one
    // stays in the queue, yet nothing is current and Previous is no longer offered.
    engine().removeItems({items[0].id});
    ASSERT_FALSE(engine().currentItem());
    EXPECT_TRUE(sawOutput(*changes, R"(string "CanGoPrevious" variant boolean false)")) << m_printed[changes.get()];
}

// Each failure follows a track that played, with its scope moving.
TEST_F(NowPlayingOnTheBus, AfterAFailedLoadTheDisplayAndTheScopeShowThatNothingPlays)
{
    makeEngine(1);
    ASSERT_TRUE(waitUntil([&] { return engine().nowPlaying().isOnBus(); }));
    // The bookmark is made while the file exists and the file is removed afterwards, so the item
    // itself is well formed and only loading it can fail.
    const MediaItem deleted = copiedItem("tone.wav", QStringLiteral("Deleted.wav"));
    QFile::remove(folderPath(QStringLiteral("Deleted.wav")));
    const struct {
        const char* name;
        MediaItem item;
        std::string title;
    } cases[] = {
        {"a pipe", fifoItem(QStringLiteral("pipe.wav")), "pipe"},
        {"a deleted file", deleted, "Deleted"},
        {"random bytes", item("garbage.mp3"), "garbage"},
        {"an empty file", item("empty.wav"), "empty"},
    };
    for (const auto& [name, entry, title] : cases) {
        SCOPED_TRACE(name);
        // The error of the previous row is cleared, otherwise the wait for an error below could
        // end at once on the old one.
        engine().setErrorMessage({});
        playAll({item("long-tone.mp3")});
        ASSERT_TRUE(waitUntil([&] { return engine().level() > 0; })) << "the scope never moved";
        engine().play({entry}, entry.id);
        ASSERT_TRUE(waitUntil([&] { return !engine().errorMessage().isNull(); }));
        // The failed track stays current: its id and title are shown, but as stopped, not seekable
        // and with length 0 in place of the 40 s of the track before it.
        EXPECT_EQ(playerctl({"status"}), "Stopped\n");
        EXPECT_EQ(playerctl({"metadata", "mpris:trackid"}),
                  "'/org/zivoplayer/track/" + entry.id.toString(QUuid::Id128).toStdString() + "'\n");
        EXPECT_EQ(playerctl({"metadata", "title"}), title + "\n");
        EXPECT_EQ(playerctl({"metadata", "mpris:length"}), "0\n");
        EXPECT_EQ(property("CanSeek"), "boolean false");
        EXPECT_EQ(engine().leftSamples(), QList<float>(128, 0.0f)) << "the scope cleared";
        EXPECT_EQ(engine().rightSamples(), QList<float>(128, 0.0f));
        EXPECT_EQ(engine().level(), 0.0f);
    }
}

TEST_F(NowPlayingOnTheBus, OnTheFallbackPathTheLengthShowsOnceKnownAndAnUntaggedTitleHasNoExtension)
{
    // Paused as it starts: the wrapper's engine learns the length after the display was last refreshed.
    const MediaItem track = item("tone.m4a");
    engine().play({track}, track.id);
    engine().pause();
    ASSERT_TRUE(waitUntilLoaded());
    ASSERT_TRUE(engine().usingVLC());
    ASSERT_TRUE(waitUntil([&] { return engine().duration() > 0; })) << "the length never came";
    // The display carries whole microseconds, so the engine's length in seconds is scaled and
    // rounded before the two are compared.
    EXPECT_EQ(playerctl({"metadata", "mpris:length"}), std::to_string(std::llround(engine().duration() * 1e6)) + "\n");
    EXPECT_EQ(playerctl({"status"}), "Paused\n");

    // The wrapper's engine has parsed the file and its answer has arrived.
    ASSERT_TRUE(kordo::UtilityQueue::waitUntilIdle(timeBound(std::chrono::seconds(15))));
    // The parser's answer is queued for this thread. Delivering it now makes sure that the checks
    // below see the title as it stands after parsing.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(engine().displayTitle(), QStringLiteral("tone")) << "the rule the screens keep";
    EXPECT_EQ(playerctl({"metadata", "title"}), "tone\n");
}

} // namespace
} // namespace zivo::test
