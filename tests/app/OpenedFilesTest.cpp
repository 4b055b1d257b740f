// Files the system asks the program to open: from a command line, from a second launch that hands
// them to the running program, and the kinds of file the desktop entry offers the program for.
#include "ZIVOPlayer/App/SingleInstance.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Core/MediaKind.h"

#include "tests/app/QStringPrinter.h"
#include "tests/app/SocketConnections.h"
#include "tests/app/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoggedLines.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using zivo::SingleInstance;

TEST(OpenedFiles, CommandLineArgumentsBecomeLocalFileURLs)
{
    const struct {
        QString argument;
        QList<QUrl> files;
    } cases[] = {
        {u"song.mp3"_s, {QUrl::fromLocalFile(u"/home/me/music/song.mp3"_s)}},
        {u"../clip.mp4"_s, {QUrl::fromLocalFile(u"/home/me/clip.mp4"_s)}},
        {u"/srv/a b/c.flac"_s, {QUrl::fromLocalFile(u"/srv/a b/c.flac"_s)}},
        {u"file:///srv/Road/"_s, {QUrl::fromLocalFile(u"/srv/Road"_s)}},
        {u"https://example.org/song.mp3"_s, {}},
    };
    for (const auto& [argument, files] : cases)
        EXPECT_EQ(SingleInstance::openedFiles({argument}, u"/home/me/music"_s), files) << argument.toStdString();
}

// Instances in one process, on a socket in a folder of the test's own. A later launch waits for the first to say
// that it took the files: it claims on a thread of its own, as it would in a process of its own.
class Instances : public testing::Test {
protected:
    QString serverName() const { return m_folder.filePath(u"player.socket"_s); }

    std::future<SingleInstance::Role> launch(const QList<QUrl>& files) const
    {
        return std::async(std::launch::async, [name = serverName(), files] { return SingleInstance(name).claim(files); });
    }

    static bool ended(const std::future<SingleInstance::Role>& launch)
    {
        return launch.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    QTemporaryDir m_folder;
};

TEST_F(Instances, ALaterLaunchHandsItsFilesToTheFirstAndEnds)
{
    SingleInstance first(serverName());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    QSignalSpy opened(&first, &SingleInstance::filesOpened);

    const QList<QUrl> files{QUrl::fromLocalFile(u"/music/a song.mp3"_s), QUrl::fromLocalFile(u"/music/Road"_s)};
    auto second = launch(files);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return ended(second); }));
    EXPECT_EQ(second.get(), SingleInstance::Role::forwarded);
    ASSERT_EQ(opened.size(), 1) << "the files were taken before the launch was told so";
    EXPECT_EQ(opened[0][0].value<QList<QUrl>>(), files);

    // Without files, a launch only brings the running program forward.
    auto third = launch({});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return ended(third); }));
    EXPECT_EQ(third.get(), SingleInstance::Role::forwarded);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1][0].value<QList<QUrl>>().isEmpty());
}

TEST_F(Instances, AHandOverLogsHowManyFilesItBrought)
{
    zivo::test::LoggedLines log("zivo.app");
    SingleInstance first(serverName());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    auto second = launch({QUrl::fromLocalFile(u"/music/a.mp3"_s), QUrl::fromLocalFile(u"/music/b.mp3"_s),
                          QUrl::fromLocalFile(u"/music/Road"_s)});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return ended(second); }));
    ASSERT_EQ(second.get(), SingleInstance::Role::forwarded);
    const QStringList lines = log.lines(QtInfoMsg);
    EXPECT_TRUE(lines.contains(u"A later launch handed over 3 files"_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"Handed 3 files to the player that runs"_s)) << lines.join(u'\n').toStdString();
}

TEST_F(Instances, AQuittingProgramTakesTheLaunchesThatArrivedAndLaterOnesServeNext)
{
    auto first = std::make_unique<SingleInstance>(serverName());
    ASSERT_EQ(first->claim({}), SingleInstance::Role::primary);
    QSignalSpy opened(first.get(), &SingleInstance::filesOpened);

    // The program is busy (this thread runs no event loop) while two launches hand their files over, then quits.
    const QList<QUrl> a{QUrl::fromLocalFile(u"/music/a.mp3"_s)};
    const QList<QUrl> b{QUrl::fromLocalFile(u"/music/b.mp3"_s), QUrl::fromLocalFile(u"/music/Road"_s)};
    auto handingA = launch(a);
    auto handingB = launch(b);
    ASSERT_TRUE(zivo::test::awaitConnections(m_folder.path(), 2, zivo::test::timeBound(std::chrono::seconds(10))));
    QList<QUrl> taken = first->stopServing();
    std::sort(taken.begin(), taken.end());
    QList<QUrl> expected = a + b;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(handingA.wait_for(zivo::test::timeBound(std::chrono::seconds(10))), std::future_status::ready);
    ASSERT_EQ(handingB.wait_for(zivo::test::timeBound(std::chrono::seconds(10))), std::future_status::ready);
    EXPECT_EQ(handingA.get(), SingleInstance::Role::forwarded);
    EXPECT_EQ(handingB.get(), SingleInstance::Role::forwarded);

    // A launch after the quit began is refused: it waits until the program has ended, and serves its files itself.
    auto later = launch({QUrl::fromLocalFile(u"/music/c.mp3"_s)});
    EXPECT_FALSE(zivo::test::waitUntil([&] { return ended(later); }, std::chrono::milliseconds(300)));
    first.reset();
    ASSERT_EQ(later.wait_for(zivo::test::timeBound(std::chrono::seconds(10))), std::future_status::ready);
    EXPECT_EQ(later.get(), SingleInstance::Role::primary);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Instances, ASocketLeftBehindByAProgramThatEndedIsTakenOver)
{
    // A bound socket nobody listens on any more, as a program that crashed leaves it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(stale, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(serverName());
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFile::exists(serverName()));

    SingleInstance first(serverName());
    EXPECT_EQ(first.claim({QUrl::fromLocalFile(u"/music/a.mp3"_s)}), SingleInstance::Role::primary);
    auto second = launch({});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return ended(second); }));
    EXPECT_EQ(second.get(), SingleInstance::Role::forwarded);
}

TEST_F(Instances, ALongMessageIsRefused)
{
    SingleInstance first(serverName());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    QSignalSpy opened(&first, &SingleInstance::filesOpened);
    QLocalSocket flood;
    flood.connectToServer(serverName());
    ASSERT_TRUE(flood.waitForConnected());
    const QByteArray line = QUrl::fromLocalFile(QString(1000, u'a')).toEncoded() + '\n';
    for (int written = 0; written < 2 << 20; written += static_cast<int>(line.size()))
        flood.write(line);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return flood.state() == QLocalSocket::UnconnectedState || !flood.bytesToWrite(); }));
    flood.disconnectFromServer();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return first.findChildren<QLocalSocket*>().isEmpty(); }));
    EXPECT_TRUE(opened.isEmpty());
}

// Programs that start as the player does (tests/app/SingleInstanceProbe.cpp), launched together, on a
// runtime folder of the test's own.
class Launches : public testing::Test {
protected:
    Launches() { QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    ~Launches() override
    {
        for (const auto& process : m_launches) {
            process->terminate();
            process->waitForFinished();
        }
    }

    // A launch that, when it serves, is busy for `busy` before it takes connections.
    QProcess& launch(std::chrono::milliseconds busy, std::chrono::milliseconds patience, const QStringList& files = {})
    {
        QProcess& process = *m_launches.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SINGLE_INSTANCE_PROBE),
                      QStringList{QString::number(busy.count()), QString::number(patience.count())} + files);
        return process;
    }

    // What it printed so far: "serving" first when it serves, then the files it took.
    static QStringList printed(QProcess& process)
    {
        return QString::fromUtf8(process.peek(process.bytesAvailable())).split(u'\n', Qt::SkipEmptyParts);
    }

    static bool serves(QProcess& process) { return printed(process).value(0) == u"serving"_s; }

    QString runtimeFile(const QString& name) const { return m_runtime.filePath(name); }
    QString socket() const { return runtimeFile(u"zivo-player.socket"_s); }
    QString lock() const { return runtimeFile(u"zivo-player.socket.lock"_s); }

    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_launches;
};

TEST_F(Launches, ManyAtOnceWhileTheFirstIsBusyLeaveOneProgramThatTakesEveryFile)
{
    // More than a socket's queue of connections not yet taken holds (50).
    constexpr int count = 64;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files.append(runtimeFile(u"song %1.mp3"_s.arg(i)));
        launch(std::chrono::seconds(3), SingleInstance::handOverPatience, {files.last()});
    }
    const auto settled = [](const auto& process) { return process->state() == QProcess::NotRunning || serves(*process); };
    ASSERT_TRUE(zivo::test::waitUntil([&] { return std::ranges::all_of(m_launches, settled); },
                                      zivo::test::timeBound(std::chrono::seconds(60))));

    std::vector<QProcess*> servers;
    for (const auto& process : m_launches) {
        if (process->state() != QProcess::NotRunning)
            servers.push_back(process.get());
        else
            EXPECT_TRUE(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
                << process->readAllStandardError().toStdString();
    }
    ASSERT_EQ(servers.size(), 1u);
    const auto taken = [&] {
        QStringList lines = printed(*servers.front()).mid(1);
        lines.sort();
        return lines;
    };
    files.sort();
    EXPECT_TRUE(zivo::test::waitUntil([&] { return taken().size() >= count; }));
    EXPECT_EQ(taken(), files);
}

TEST_F(Launches, TheLockOfAProgramThatDiedIsTakenOver)
{
    QProcess& first = launch(std::chrono::milliseconds(0), SingleInstance::handOverPatience);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return serves(first); }));
    // Killed, it leaves its lock and its socket behind.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_TRUE(QFile::exists(lock()));
    ASSERT_TRUE(QFile::exists(socket()));

    const QString song = runtimeFile(u"song.mp3"_s);
    QProcess& next = launch(std::chrono::milliseconds(0), SingleInstance::handOverPatience, {song});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return printed(next) == QStringList{u"serving"_s, song}; }));
    const QString later = runtimeFile(u"later.mp3"_s);
    QProcess& handing = launch(std::chrono::milliseconds(0), SingleInstance::handOverPatience, {later});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return handing.state() == QProcess::NotRunning; }));
    EXPECT_EQ(handing.exitCode(), 0);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return printed(next) == QStringList{u"serving"_s, song, later}; }));
}

TEST_F(Launches, ALaunchWaitsForAProgramThatRunsAndSaysSoWhenItNeverAnswers)
{
    // A program that runs and has not begun to serve: this test holds the lock.
    QLockFile held(lock());
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0));

    QProcess& impatient = launch(std::chrono::milliseconds(0), std::chrono::milliseconds(500), {runtimeFile(u"a.mp3"_s)});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return impatient.state() == QProcess::NotRunning; }));
    EXPECT_EQ(impatient.exitCode(), 1);
    EXPECT_TRUE(impatient.readAllStandardError().contains("did not answer within 0.5 s"));
    EXPECT_FALSE(serves(impatient));
    EXPECT_FALSE(QFile::exists(socket()));

    // One that waits hands its files over once the program serves.
    const QString song = runtimeFile(u"b.mp3"_s);
    QProcess& patient = launch(std::chrono::milliseconds(0), SingleInstance::handOverPatience, {song});
    ASSERT_TRUE(patient.waitForStarted());
    QLocalServer server;
    ASSERT_TRUE(server.listen(socket()));
    // It is told that its files were taken once its whole message, ended by an empty line, has come.
    const QByteArray message = QUrl::fromLocalFile(song).toEncoded() + "\n\n";
    QByteArray received;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* connection = server.nextPendingConnection();
        QObject::connect(connection, &QLocalSocket::readyRead, [&, connection] {
            received += connection->readAll();
            if (received == message)
                connection->write("taken\n");
        });
    });
    ASSERT_TRUE(zivo::test::waitUntil([&] { return patient.state() == QProcess::NotRunning; }));
    EXPECT_EQ(patient.exitCode(), 0);
    EXPECT_EQ(received, message);
}

// The player itself, started twice or more as a user would start it, on folders and a runtime folder of the test's own.
class SecondLaunch : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    const zivo::test::UserFolders folders;
    QTemporaryDir runtime;
};

TEST_F(SecondLaunch, HandsItsFilesToTheRunningPlayerWhichImportsThem)
{
    const QString song = runtime.filePath(u"song.mp3"_s);
    {
        // The library takes a file by its name; what it holds plays no part here.
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }

    zivo::test::ChildProcess first({ZIVO_PLAYER_BINARY}, false);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(zivo::test::waitUntil([&] { return QFile::exists(runtime.filePath(u"zivo-player.socket"_s)) || first.exited(); },
                                      zivo::test::timeBound(std::chrono::seconds(30))));
    ASSERT_FALSE(first.exited()) << "the first launch keeps running";

    zivo::test::ChildProcess second({ZIVO_PLAYER_BINARY, song.toStdString()}, false);
    EXPECT_TRUE(second.succeeds()) << "the second launch ends once it has handed its file over";
    const QString stored = QDir(folders.dataFolder()).filePath(u"library.json"_s);
    const auto storedNames = [&] {
        QFile file(stored);
        QStringList names;
        if (file.open(QIODevice::ReadOnly)) {
            for (const zivo::MediaItem& item : zivo::decodeItems(file.readAll()).value_or(QList<zivo::MediaItem>()))
                names.append(item.displayName);
        }
        return names;
    };
    EXPECT_TRUE(zivo::test::waitUntil([&] { return storedNames() == QStringList{u"song.mp3"_s}; },
                                      zivo::test::timeBound(std::chrono::seconds(20))));
    EXPECT_FALSE(first.exited());
}

// The whole file system opened as a folder: the walk runs beside the window, and SIGTERM ends the program without
// waiting for the walk to end.
TEST_F(SecondLaunch, APlayerWalkingTheWholeSystemEndsOnSigterm)
{
    zivo::test::ChildProcess player({ZIVO_PLAYER_BINARY}, false);
    ASSERT_TRUE(player.started());
    ASSERT_TRUE(zivo::test::waitUntil([&] { return QFile::exists(runtime.filePath(u"zivo-player.socket"_s)) || player.exited(); },
                                      zivo::test::timeBound(std::chrono::seconds(30))));
    zivo::test::ChildProcess second({ZIVO_PLAYER_BINARY, "/"}, false);
    EXPECT_TRUE(second.succeeds()) << "the second launch ends once it has handed the folder over";
    // A file handed over after the folder is stored only once the GUI thread has gone past the folder.
    const QString song = runtime.filePath(u"song.mp3"_s);
    {
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    zivo::test::ChildProcess third({ZIVO_PLAYER_BINARY, song.toStdString()}, false);
    EXPECT_TRUE(third.succeeds());
    const auto stored = [&] {
        QFile file(QDir(folders.dataFolder()).filePath(u"library.json"_s));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("song.mp3");
    };
    ASSERT_TRUE(zivo::test::waitUntil(stored, zivo::test::timeBound(std::chrono::seconds(20))));
    player.terminate();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return player.exited(); }, zivo::test::timeBound(std::chrono::seconds(10))))
        << "SIGTERM ended the program";
    EXPECT_TRUE(player.succeeded());
}

TEST(DesktopEntry, OffersThePlayerForKindsOfFileTheLibraryTakes)
{
    QFile entry(QStringLiteral(ZIVO_SOURCE_DIR "/ZIVOPlayer/resources/zivo-player.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList types;
    QString exec;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(u"MimeType="))
            types = line.mid(9).split(u';', Qt::SkipEmptyParts);
        if (line.startsWith(u"Exec="))
            exec = line.mid(5);
    }
    EXPECT_EQ(exec, u"zivo-player %F"_s);
    ASSERT_GT(types.size(), 30);
    const QMimeDatabase database;
    for (const QString& name : types) {
        const QMimeType type = database.mimeTypeForName(name);
        ASSERT_TRUE(type.isValid()) << name.toStdString();
        const std::optional<zivo::MediaKind> family = name.startsWith(u"audio/") ? zivo::MediaKind::audio
            : name.startsWith(u"video/")                                         ? zivo::MediaKind::video
                                                                                 : zivo::MediaKind::image;
        EXPECT_EQ(zivo::classify(QUrl::fromLocalFile(u"/x."_s + type.preferredSuffix())), family)
            << name.toStdString() << " ." << type.preferredSuffix().toStdString();
    }
}

} // namespace
