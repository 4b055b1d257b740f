// Files the system asks the program to open: from a command line, from a second launch that hands
// them to the running program, and the kinds of file the desktop entry offers the program for.
#include "ZIVOPlayer/App/SingleInstance.h"
#include "ZIVOPlayer/Library/LibraryCoding.h"
#include "ZIVOPlayer/Library/MediaKind.h"

#include "tests/app/QStringPrinter.h"
#include "tests/app/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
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

// Two instances in one process, on a socket in a folder of the test's own.
class Instances : public testing::Test {
protected:
    QString serverName() const { return m_folder.filePath(u"player.socket"_s); }
    QTemporaryDir m_folder;
};

TEST_F(Instances, ALaterLaunchHandsItsFilesToTheFirstAndEnds)
{
    SingleInstance first(serverName());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    QSignalSpy opened(&first, &SingleInstance::filesOpened);

    const QList<QUrl> files{QUrl::fromLocalFile(u"/music/a song.mp3"_s), QUrl::fromLocalFile(u"/music/Road"_s)};
    SingleInstance second(serverName());
    EXPECT_EQ(second.claim(files), SingleInstance::Role::forwarded);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0][0].value<QList<QUrl>>(), files);

    // Without files, a launch only brings the running program forward.
    SingleInstance third(serverName());
    EXPECT_EQ(third.claim({}), SingleInstance::Role::forwarded);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return opened.size() == 2; }));
    EXPECT_TRUE(opened[1][0].value<QList<QUrl>>().isEmpty());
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
    SingleInstance second(serverName());
    EXPECT_EQ(second.claim({}), SingleInstance::Role::forwarded);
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

// The player itself, started twice as a user would start it.
TEST(SecondLaunch, HandsItsFilesToTheRunningPlayerWhichImportsThem)
{
    const zivo::test::UserFolders folders;
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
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
