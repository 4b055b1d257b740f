// The player as a user runs it, offscreen: its window comes up on a library of huge names, and a termination
// signal ends it even while its GUI thread stalls, with what it was saving on disk. Its first screen maps no
// media engine, audio reader or sound output: they come with the first play.
#include "ZIVOPlayer/App/SceneGraphChoice.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"

#include "platform/bookmarks/Bookmark.h"

#include "tests/app/SocketConnections.h"
#include "tests/app/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>

#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace {

// A name far longer than any screen shows.
QString hugeName()
{
    return QString(16 << 20, u'n');
}

// Whether the address lies in the code of a sanitizer's run-time library: its allocator's locks are the
// process's own, which no program can keep a stopped thread from holding.
bool inSanitizerRuntime(pid_t process, std::uintptr_t address)
{
    QFile maps(u"/proc/%1/maps"_s.arg(process));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // A file of /proc reports no size, so QFile::atEnd() holds from the start: read until a read gives nothing.
    for (QByteArray line = maps.readLine(); !line.isEmpty(); line = maps.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.front().split('-');
        if (range.size() != 2 || address < range[0].toULongLong(nullptr, 16) || address >= range[1].toULongLong(nullptr, 16))
            continue;
        const QByteArray file = fields.size() > 5 ? fields.back() : QByteArray();
        return file.contains("/libasan.so") || file.contains("/libtsan.so") || file.contains("/libubsan.so");
    }
    return false;
}

// Stops one thread of a child while its other threads run on, as a long computation holds the GUI thread. A
// moment inside a sanitizer's allocator is passed over: there the thread holds a lock of the allocator's that
// every other thread may need, which a real stall, ever moving on, never holds for long.
class ThreadStall {
public:
    explicit ThreadStall(pid_t thread)
        : m_thread(thread)
    {
        const QDeadlineTimer deadline(zivo::test::timeBound(std::chrono::seconds(5)));
        while (!deadline.hasExpired()) {
            if (::ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0)
                return;
            int status = 0;
            user_regs_struct registers{};
            const bool stopped = ::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) == 0
                && ::waitpid(thread, &status, __WALL) == thread && WIFSTOPPED(status)
                && ::ptrace(PTRACE_GETREGS, thread, nullptr, &registers) == 0;
            if (stopped && !inSanitizerRuntime(thread, registers.rip)) {
                m_stalled = true;
                return;
            }
            ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
            if (!stopped)
                return;
        }
    }
    ~ThreadStall()
    {
        if (m_stalled)
            ::ptrace(PTRACE_DETACH, m_thread, nullptr, nullptr);
    }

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

    // Starts the player, given `files`, with Qt's report of each frame it draws on its standard error.
    void start(const QStringList& files = {})
    {
        std::vector<std::string> arguments{ZIVO_PLAYER_BINARY};
        for (const QString& file : files)
            arguments.push_back(file.toStdString());
        qputenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true");
        m_player = std::make_unique<zivo::test::ChildProcess>(arguments, true, true);
        qunsetenv("QT_LOGGING_RULES");
        ASSERT_TRUE(m_player->started());
    }

    // Whether the window draws its first frame within `deadline`: laid out, its rows built.
    bool comesUp(std::chrono::milliseconds deadline)
    {
        // "Frame rendered" from a render loop on the GUI thread, "frame rendered" from one on a thread of its own.
        static constexpr QByteArrayView report = "frame rendered";
        const QDeadlineTimer timer(deadline);
        // The end of what was printed, in lower case: what a report may span. Warnings may print a huge name.
        QByteArray printed;
        while (!printed.contains(report)) {
            pollfd output{m_player->output(), POLLIN, 0};
            if (::poll(&output, 1, static_cast<int>(timer.remainingTime())) != 1)
                return false;
            char bytes[4096];
            const auto read = ::read(m_player->output(), bytes, sizeof bytes);
            if (read <= 0)
                return false;
            printed = printed.right(report.size()) + QByteArray(bytes, read).toLower();
        }
        return true;
    }

    // Hands a file to the running player as a second launch does.
    static void open(const QString& file)
    {
        zivo::test::ChildProcess second({ZIVO_PLAYER_BINARY, file.toStdString()}, false);
        ASSERT_TRUE(second.succeeds());
    }

    QByteArray mappedFiles() const
    {
        QFile maps(u"/proc/%1/maps"_s.arg(m_player->pid()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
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
        {"item name", {{QUuid::createUuid(), hugeName() + u".mp3"_s, zivo::MediaKind::audio, {}, {}, 0}}, {}},
        {"playlist name", {}, {zivo::Playlist{QUuid::createUuid(), hugeName(), {}, 0}}},
    };
    for (const auto& [what, items, playlists] : cases) {
        SCOPED_TRACE(what);
        store(u"library.json"_s, zivo::encodeItems(items));
        store(u"playlists.json"_s, zivo::encodePlaylists(playlists));
        start();
        EXPECT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(4))));
        m_player.reset();
    }
}

TEST_F(RunningPlayer, ASignalEndsItWhileItsGUIThreadStallsWithTheSaveItWasMakingOnDisk)
{
    // A save of a library this large takes a while: it is often still under way when the signal comes.
    QList<zivo::MediaItem> items;
    for (int i = 0; i < 20'000; ++i)
        items.append({QUuid::createUuid(), u"song %1.mp3"_s.arg(i), zivo::MediaKind::audio, {}, {}, 0});
    store(u"library.json"_s, zivo::encodeItems(items));
    QStringList expected;
    for (const zivo::MediaItem& item : std::as_const(items))
        expected.append(item.displayName);

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        start();
        ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));

        // The player reads a picture it is handed only after it has added it to the library and handed the
        // library to its writer.
        const QString name = u"handed %1.png"_s.arg(signal);
        const QString handed = picture(name);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(handed).constData(), IN_OPEN), 0);
        open(handed);
        pollfd opened{watch, POLLIN, 0};
        const bool read = ::poll(&opened, 1, static_cast<int>(zivo::test::timeBound(std::chrono::milliseconds(20'000)).count())) == 1;
        ::close(watch);
        ASSERT_TRUE(read);

        const ThreadStall stall(m_player->pid());
        ASSERT_TRUE(stall.stalled());
        ASSERT_EQ(::kill(m_player->pid(), signal), 0);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return m_player->exited(); }, zivo::test::timeBound(std::chrono::seconds(3))));
        EXPECT_TRUE(m_player->succeeded()) << "the status of a normal end, as when the GUI thread answers in time";
        expected.append(name);
        EXPECT_EQ(storedNames(), expected);
    }
}

TEST_F(RunningPlayer, FilesHandedOverAsItQuitsAreStoredAndTheirLaunchesEndWell)
{
    start();
    ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));

    // Three launches hand a file each over while the GUI thread is busy; the quit comes before it is free again.
    std::optional<ThreadStall> stall(std::in_place, m_player->pid());
    ASSERT_TRUE(stall->stalled());
    QStringList names;
    std::vector<std::unique_ptr<zivo::test::ChildProcess>> launches;
    for (int i = 0; i < 3; ++i) {
        names.append(u"handed %1.png"_s.arg(i));
        launches.push_back(std::make_unique<zivo::test::ChildProcess>(
            std::vector<std::string>{ZIVO_PLAYER_BINARY, picture(names.last()).toStdString()}, false));
    }
    ASSERT_TRUE(zivo::test::awaitConnections(m_runtime.path(), 3, zivo::test::timeBound(std::chrono::seconds(20))));
    ASSERT_EQ(::kill(m_player->pid(), SIGTERM), 0);
    stall.reset();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return m_player->exited(); }, zivo::test::timeBound(std::chrono::seconds(5))));
    EXPECT_TRUE(m_player->succeeded());

    // Each launch ends once its file is taken. Should the watchdog have ended the player first (a machine too busy to
    // let the GUI thread answer within its patience), nobody took them: one launch serves them itself, and ends when
    // asked to.
    for (const auto& launch : launches) {
        if (!zivo::test::waitUntil([&] { return launch->exited(); }, zivo::test::timeBound(std::chrono::seconds(10)))) {
            launch->terminate();
            ASSERT_TRUE(zivo::test::waitUntil([&] { return launch->exited(); }, zivo::test::timeBound(std::chrono::seconds(10))));
        }
        EXPECT_TRUE(launch->succeeded());
    }
    QStringList stored = storedNames();
    stored.sort();
    EXPECT_EQ(stored, names);
}

TEST_F(RunningPlayer, ItRunsOnAndEndsWellWhenTheReaderOfItsOutputHasGone)
{
    start();
    ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));
    m_player->closeOutput();
    // The photo's window draws frames once it has read the photo, and the player reports each on its standard error.
    const QString photo = picture(u"shown.png"_s);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(photo).constData(), IN_CLOSE_NOWRITE), 0);
    // The launch ends once the player has taken the photo: had the player ended, the launch would be the player.
    zivo::test::ChildProcess launch({ZIVO_PLAYER_BINARY, photo.toStdString()}, false);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return launch.exited(); }, zivo::test::timeBound(std::chrono::seconds(20))));
    EXPECT_TRUE(launch.succeeded());
    pollfd readable{watch, POLLIN, 0};
    const bool shown = ::poll(&readable, 1, static_cast<int>(zivo::test::timeBound(std::chrono::milliseconds(20'000)).count())) == 1;
    ::close(watch);
    ASSERT_TRUE(shown);
    m_player->terminate();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return m_player->exited(); }, zivo::test::timeBound(std::chrono::seconds(5))));
    EXPECT_TRUE(m_player->succeeded());
}

TEST_F(RunningPlayer, APipeUnderAMediaNameHoldsNeitherTheWindowsNorTheEnd)
{
    // Opened as a file, a pipe that nobody writes to holds whoever reads it for good.
    QStringList pipes;
    for (const QString& name : {u"fifo.mp4"_s, u"fifo.mkv"_s, u"fifo.png"_s}) {
        pipes.append(m_runtime.filePath(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipes.last()).constData(), 0600), 0);
    }
    start(pipes);
    ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return storedNames().size() == pipes.size(); }));
    m_player->terminate();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return m_player->exited(); }, zivo::test::timeBound(std::chrono::seconds(3))));
    EXPECT_TRUE(m_player->succeeded());
}

// The libraries a player loads as it needs them, the first time it plays, reads tags or makes a thumbnail.
TEST_F(RunningPlayer, ItsFirstScreenMapsNoMediaEngineNorAudioLibraryUntilItPlays)
{
    if (!zivo::test::onPath("pulseaudio") || !zivo::test::onPath("pactl"))
        GTEST_SKIP() << "pulseaudio is not installed (scripts/setup installs it)";
    const zivo::test::PulseServer pulse(m_runtime.path().toStdString(), "testsink");
    ASSERT_TRUE(pulse.started());
    ASSERT_TRUE(zivo::test::waitUntil([&] { return pulse.listens(); }));
    const auto playing = [&] {
        zivo::test::ChildProcess list({"pactl", "--server=" + pulse.address(), "list", "short", "sink-inputs"}, true);
        char block[256];
        const bool listed = ::read(list.output(), block, sizeof block) > 0;
        return list.succeeds() && listed;
    };
    const char* engines[] = {"/libvlc.so", "/libvlccore.so", "/libgstreamer-1.0.so", "/libsndfile.so", "/libmpg123.so",
                             "/libvorbisfile.so", "/libSoundTouch.so", "/libSDL2-2.0.so", "/libpulse.so"};
    const char* tagReader[] = {"/libtag.so", "/zivo-tags.so"};
    const struct {
        const char* what;
        QStringList files;
        // Rows of songs show the covers their tags hold.
        bool readsTags;
    } cases[] = {
        {"an empty library", {}, false},
        {"a library of songs", {u"tone.mp3"_s, u"cover.flac"_s, u"tone.ogg"_s, u"tone.wav"_s}, true},
    };
    for (const auto& [what, files, readsTags] : cases) {
        SCOPED_TRACE(what);
        QList<zivo::MediaItem> items;
        for (const QString& file : files)
            items.append({QUuid::createUuid(), file, zivo::MediaKind::audio,
                          zivo::bookmarks::createBookmark(zivo::test::mediaFile(file.toStdString())), {}, 0});
        store(u"library.json"_s, zivo::encodeItems(items));
        start();
        ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));
        const QByteArray mapped = mappedFiles();
        for (const char* library : engines)
            EXPECT_FALSE(mapped.contains(library)) << library;
        if (!readsTags) {
            for (const char* library : tagReader)
                EXPECT_FALSE(mapped.contains(library)) << library;
        }
        EXPECT_FALSE(playing());

        open(zivo::test::mediaFile("tone.mp3"));
        EXPECT_TRUE(zivo::test::waitUntil(playing, zivo::test::timeBound(std::chrono::seconds(20))));
        m_player.reset();
    }
}

// Where OpenGL could only be a software rasteriser, the window comes up without loading it: the rasteriser and
// its code compiler cost memory and start time for nothing the software scene graph needs. Asked for, OpenGL is used.
TEST_F(RunningPlayer, OnAMachineWithoutAGpuTheWindowComesUpWithoutOpenGLUnlessAskedFor)
{
    if (zivo::chooseSceneGraph(zivo::GraphicsFacts::current()) != zivo::SceneGraph::software)
        GTEST_SKIP() << "this machine has a GPU";
    std::unique_ptr<zivo::test::PrivateSessionBus> bus;
    if (zivo::test::PrivateSessionBus::available())
        bus = std::make_unique<zivo::test::PrivateSessionBus>();
    std::unique_ptr<zivo::test::ChildProcess> server;
    ASSERT_TRUE(zivo::test::useVirtualXServer(server, "1280x1024x24"));
    if (!server)
        GTEST_SKIP() << "Xvfb is not installed";
    const auto loadsOpenGL = [this] {
        QFile maps(u"/proc/%1/maps"_s.arg(m_player->pid()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("_dri.so");
    };

    start();
    ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));
    EXPECT_FALSE(loadsOpenGL());
    m_player.reset();

    qputenv("QSG_RHI_BACKEND", "opengl");
    start();
    qunsetenv("QSG_RHI_BACKEND");
    ASSERT_TRUE(comesUp(zivo::test::timeBound(std::chrono::seconds(10))));
    EXPECT_TRUE(loadsOpenGL());
}

} // namespace
