// The player as a user runs it, offscreen, on a library of huge names: its window comes up, and a termination
// signal ends it even while its GUI thread stalls, with what it was saving on disk.
#include "ZIVOPlayer/Library/LibraryCoding.h"

#include "tests/app/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace {

// A name far longer than any screen shows.
QString hugeName()
{
    return QString(16 << 20, u'n');
}

zivo::MediaItem hugeItem()
{
    return {QUuid::createUuid(), hugeName() + u".mp3"_s, zivo::MediaKind::audio, {}, {}, 0};
}

// Stops one thread of a child while its other threads run on, as a long computation holds the GUI thread.
class ThreadStall {
public:
    explicit ThreadStall(pid_t thread)
        : m_thread(thread)
    {
        int status = 0;
        m_stalled = ::ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) == 0
            && ::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) == 0
            && ::waitpid(thread, &status, __WALL) == thread && WIFSTOPPED(status);
    }
    ~ThreadStall() { ::ptrace(PTRACE_DETACH, m_thread, nullptr, nullptr); }

    ThreadStall(const ThreadStall&) = delete;
    ThreadStall& operator=(const ThreadStall&) = delete;

    bool stalled() const { return m_stalled; }

private:
    pid_t m_thread;
    bool m_stalled = false;
};

class RunningPlayer : public testing::Test {
protected:
    RunningPlayer()
    {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QDir().mkpath(m_folders.dataFolder());
    }

    void store(const QString& name, const std::optional<QByteArray>& text)
    {
        QFile file(QDir(m_folders.dataFolder()).filePath(name));
        ASSERT_TRUE(text && file.open(QIODevice::WriteOnly) && file.write(*text) == text->size());
    }

    QString libraryFile() const { return QDir(m_folders.dataFolder()).filePath(u"library.json"_s); }

    // A real picture the program can show, as a user's file.
    QString picture(const QString& name) const
    {
        const QString path = m_runtime.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Starts the player and waits until it serves later launches.
    void start()
    {
        m_player = std::make_unique<zivo::test::ChildProcess>(std::vector<std::string>{ZIVO_PLAYER_BINARY}, false);
        ASSERT_TRUE(m_player->started());
        ASSERT_TRUE(zivo::test::waitUntil(
            [&] { return QFile::exists(m_runtime.filePath(u"zivo-player.socket"_s)) || m_player->exited(); },
            zivo::test::timeBound(std::chrono::seconds(30))));
        ASSERT_FALSE(m_player->exited());
    }

    // Hands a file to the running player as a second launch does.
    static void open(const QString& file)
    {
        zivo::test::ChildProcess second({ZIVO_PLAYER_BINARY, file.toStdString()}, false);
        ASSERT_TRUE(second.succeeds());
    }

    // The player is ready once it has taken a file handed to it and saved the library with it: its window is
    // built and its GUI thread answers.
    bool becomesReady(std::chrono::seconds deadline)
    {
        const qint64 before = QFileInfo(libraryFile()).size();
        open(picture(u"ready.png"_s));
        return zivo::test::waitUntil([&] { return QFileInfo(libraryFile()).size() > before; },
                                     zivo::test::timeBound(deadline));
    }

    QStringList storedNames() const
    {
        QFile file(libraryFile());
        QStringList names;
        if (file.open(QIODevice::ReadOnly)) {
            for (const zivo::MediaItem& item : zivo::decodeItems(file.readAll()).value_or(QList<zivo::MediaItem>()))
                names.append(item.displayName);
        }
        return names;
    }

    zivo::test::UserFolders m_folders;
    QTemporaryDir m_runtime;
    std::unique_ptr<zivo::test::ChildProcess> m_player;
};

TEST_F(RunningPlayer, AHugeItemNameOrPlaylistNameDoesNotHoldTheWindowUp)
{
    const struct {
        const char* what;
        QList<zivo::MediaItem> items;
        QList<zivo::Playlist> playlists;
    } cases[] = {
        {"item name", {hugeItem()}, {}},
        {"playlist name", {}, {zivo::Playlist{QUuid::createUuid(), hugeName(), {}, 0}}},
    };
    for (const auto& [what, items, playlists] : cases) {
        SCOPED_TRACE(what);
        store(u"library.json"_s, zivo::encodeItems(items));
        store(u"playlists.json"_s, zivo::encodePlaylists(playlists));
        start();
        EXPECT_TRUE(becomesReady(std::chrono::seconds(20)));
        m_player.reset();
    }
}

TEST_F(RunningPlayer, ASignalEndsItWhileItsGUIThreadStallsWithTheSaveItWasMakingOnDisk)
{
    // Each save of this library writes 16 MiB, long enough to be under way when the signal comes.
    const zivo::MediaItem huge = hugeItem();
    store(u"library.json"_s, zivo::encodeItems({huge}));
    start();
    ASSERT_TRUE(becomesReady(std::chrono::seconds(20)));

    // The player reads a picture it is handed only after it has added it to the library and handed the
    // library to its writer.
    const QString handed = picture(u"handed.png"_s);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(handed).constData(), IN_OPEN), 0);
    open(handed);
    pollfd opened{watch, POLLIN, 0};
    const bool read = ::poll(&opened, 1, static_cast<int>(zivo::test::timeBound(std::chrono::milliseconds(20'000)).count())) == 1;
    ::close(watch);
    ASSERT_TRUE(read);

    const ThreadStall stall(m_player->pid());
    ASSERT_TRUE(stall.stalled());
    ASSERT_EQ(::kill(m_player->pid(), SIGTERM), 0);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return m_player->exited(); }, zivo::test::timeBound(std::chrono::seconds(3))));
    EXPECT_EQ(storedNames(), (QStringList{huge.displayName, u"ready.png"_s, u"handed.png"_s}));
}

} // namespace
