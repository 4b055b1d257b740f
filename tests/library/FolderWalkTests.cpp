/*
 * Checks the walk that finds audio files below a folder, and the playlist import that runs it in
 * the background. FolderWalkTest calls the walk directly on real folders, links and mounts, and
 * passes its own folder opener to make a folder fail or to stop the walk midway. FolderImportTest
 * goes through MediaLibrary: there the opener runs beside the GUI thread and serves to hold the
 * walk back or to count what it opens. Tests that need mounts are skipped where the system refuses
 * them.
 */
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestSupport.h"

#include "ZIVOPlayer/Store/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

#include <sys/mount.h>

namespace zivo::test {
namespace {

// A mount made for one test, undone with it.
class Mount {
public:
    Mount(const QString& source, const QString& target, const char* type, unsigned long flags)
        : m_target(QFile::encodeName(target))
        , m_mounted(::mount(QFile::encodeName(source).constData(), m_target.constData(), type, flags, nullptr) == 0)
    {
    }
    ~Mount()
    {
        // Undoes only a mount that succeeded, or it might detach something else at that path.
        // MNT_DETACH takes the mount out of the tree at once, even if a file in it is still in
        // use.
        if (m_mounted)
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    // A copy would unmount the same target a second time.
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool mounted() const { return m_mounted; }

private:
    // Has to stay declared before m_mounted: members are initialised in this order, and the mount
    // call reads the target.
    QByteArray m_target;
    bool m_mounted;
};

// Lets a walk go on only once the test has seen what it waits for (or a deadline has passed).
class Gate {
public:
    void open()
    {
        // The flag changes under the mutex, so a waiter cannot miss the change between testing it
        // and going to sleep. Opening before anyone waits works too, because the flag stays set.
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitOpen()
    {
        std::unique_lock lock(m_mutex);
        // Returns false when the deadline passes, so a test whose progress never shows fails
        // instead of hanging.
        return m_changed.wait_for(lock, timeBound(std::chrono::seconds(20)), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class FolderWalkTest : public LibraryTest {
protected:
    QString music(const QString& below = QString()) const
    {
        return userPath(below.isEmpty() ? QStringLiteral("Music") : QStringLiteral("Music/") + below);
    }

    std::optional<QStringList> walk(const QString& folder, const FolderOpener& open = openFolder)
    {
        // The token outlives its temporary source, and as no stop was requested the walk runs to
        // its end.
        const auto found = audioFilesBelow(folder, std::stop_source().get_token(), m_counts, open);
        if (!found)
            return std::nullopt;
        QStringList paths;
        // Paths are made relative to the Music folder, whichever folder was walked, so
        // expectations read like "b/c.mp3".
        for (const FoundAudioFile& file : found->files)
            paths.append(QDir(music()).relativeFilePath(file.path));
        return paths;
    }

    FolderWalkCounts m_counts;
};

TEST_F(FolderWalkTest, EachFolderIsReadOnceAndLinksAreNotFollowed)
{
    for (const char* name : {"Music/a.mp3", "Music/b/c.mp3"})
        makeUserFile(QString::fromUtf8(name));
    ASSERT_TRUE(QFile::link(music(), music(QStringLiteral("b/loop"))));
    // A bind mount of the folder inside itself shows the same folders again under other paths.
    ASSERT_TRUE(QDir().mkpath(music(QStringLiteral("b/again"))));
    // A local of the test body, so it is undone before the fixture and its folders go. Through a
    // mount left in place, a clean-up would reach the same files by a second path.
    const Mount again(music(), music(QStringLiteral("b/again")), nullptr, MS_BIND);
    if (!again.mounted())
        GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);

    EXPECT_EQ(walk(music()), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b/c.mp3")}));
    // Music and b. The folder "again" is Music itself under another path and is not counted a
    // second time.
    EXPECT_EQ(m_counts.folders, 2);
    EXPECT_EQ(m_counts.audioFiles, 2);
}

TEST_F(FolderWalkTest, PseudoFileSystemsAreNotEntered)
{
    makeUserFile(QStringLiteral("Music/a.mp3"));
    ASSERT_TRUE(QDir().mkpath(music(QStringLiteral("proc"))));
    ASSERT_TRUE(QDir().mkpath(music(QStringLiteral("sys"))));
    Mount proc(QStringLiteral("proc"), music(QStringLiteral("proc")), "proc", 0);
    // Where the system allows no new instance, the one it has, mounted again, is of the same type.
    const Mount procAgain(QStringLiteral("/proc"), music(QStringLiteral("proc")), nullptr, proc.mounted() ? 0 : MS_BIND | MS_REC);
    const Mount sys(QStringLiteral("/sys"), music(QStringLiteral("sys")), nullptr, MS_BIND | MS_REC);
    // Either way of mounting proc will do, but sys has to be there as well.
    if (!(proc.mounted() || procAgain.mounted()) || !sys.mounted())
        GTEST_SKIP() << "no mounts here: " << std::strerror(errno);
    // Proves that the mount is really visible. An empty proc folder would pass the checks below
    // without showing anything.
    ASSERT_TRUE(QFileInfo::exists(music(QStringLiteral("proc/self"))));

    EXPECT_EQ(walk(music()), QStringList{QStringLiteral("a.mp3")});
    EXPECT_EQ(m_counts.folders, 1) << "only the folder itself is read";
    // The folders of the kernel's state are not read even by their own names.
    EXPECT_FALSE(walk(QStringLiteral("/proc")));
    // Here the refused folder is the start of the walk, so the result is empty rather than a list
    // without it.
    EXPECT_FALSE(walk(QStringLiteral("/sys")));
}

TEST_F(FolderWalkTest, ASubFolderThatCannotBeReadIsPassedOver)
{
    for (const char* name : {"Music/a.mp3", "Music/b/locked.mp3", "Music/c/d.mp3", "Music/c/failing/e.mp3", "Music/z.mp3"})
        makeUserFile(QString::fromUtf8(name));
    // Root reads every folder; these fail as they would for a user.
    const auto open = [&](const std::string& path) {
        for (const auto& [name, error] : {std::pair{"b", EACCES}, std::pair{"c/failing", EIO}}) {
            // Fails the way open() does, with -1 and errno set. One folder is refused for its
            // permissions, the other with a read error, and every other path is really opened.
            if (path == QFile::encodeName(music(QString::fromUtf8(name))).toStdString()) {
                errno = error;
                return -1;
            }
        }
        return openFolder(path);
    };
    EXPECT_EQ(walk(music(), open), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("c/d.mp3"), QStringLiteral("z.mp3")}));
    EXPECT_FALSE(walk(music(QStringLiteral("b")), open)) << "a folder that cannot be read at all gives nothing";
}

TEST_F(FolderWalkTest, AFolderOfThousandsOfEntries)
{
    QStringList expected;
    for (int folder = 0; folder < 3; ++folder) {
        const QString sub = music(QStringLiteral("disc %1").arg(folder + 1));
        ASSERT_TRUE(QDir().mkpath(sub));
        // Every third file is an mp3: indexes 0, 3, up to 999 give 334 in each folder, 1002 in
        // all. The files stay empty, so the name alone makes one count as audio.
        for (int index = 0; index < 1000; ++index) {
            const QString name = QStringLiteral("track %1.%2").arg(index).arg(index % 3 == 0 ? "mp3" : "txt");
            QFile file(QDir(sub).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Built in numeric order, where "track 12" comes before "track 102"; compared as plain text
    // they would be the other way round.
    for (int folder = 0; folder < 3; ++folder) {
        for (int index = 0; index < 1000; index += 3)
            expected.append(QStringLiteral("disc %1/track %2.mp3").arg(folder + 1).arg(index));
    }
    EXPECT_EQ(walk(music()), expected) << "numbers in names sort by value";
    // The three disc folders and Music itself.
    EXPECT_EQ(m_counts.folders, 4);
    EXPECT_EQ(m_counts.audioFiles, expected.size());
}

TEST_F(FolderWalkTest, AStoppedWalkReadsNoFurtherFolderAndGivesNothing)
{
    for (const char* name : {"Music/a/1.mp3", "Music/b/2.mp3", "Music/c/3.mp3"})
        makeUserFile(QString::fromUtf8(name));
    std::stop_source stop;
    int opened = 0;
    const auto open = [&](const std::string& path) {
        // The stop comes while the second folder, the first one below Music, is being opened. That
        // folder is still opened properly, so the stop and not an error ends the walk, and the
        // count remaining at 2 shows that no further folder was tried.
        if (++opened == 2)
            stop.request_stop();
        return openFolder(path);
    };
    EXPECT_FALSE(audioFilesBelow(music(), stop.get_token(), m_counts, open));
    EXPECT_EQ(opened, 2);
}

class FolderImportTest : public FolderWalkTest {};

TEST_F(FolderImportTest, TheWindowTakesEventsWhileAWalkRunsAndItsProgressShows)
{
    makeUserFile(QStringLiteral("Music/a.mp3"));
    makeUserFile(QStringLiteral("Music/b/c.mp3"));
    const InterfaceTexts english(AppLanguage::en);
    MediaLibrary library;
    Gate progressShown;
    // The walk waits in its second folder until the GUI thread has shown its progress.
    library.setFolderOpener([&](const std::string& path) {
        // Holds up the walk's own thread, not the GUI thread, so the progress can be shown
        // meanwhile.
        if (path.ends_with("/b"))
            progressShown.waitOpen();
        return openFolder(path);
    });
    // A busy machine may show the progress before the walk has counted anything; the text counting the first
    // folder and its file shows once the walk has gone that far, which it can only pass once the text shows.
    const QString countedFirstFolder = QStringLiteral("Looking for audio files in “Music”… 1 found in 1 folder");
    QStringList progress;
    QObject::connect(&library, &MediaLibrary::folderProgressChanged, [&] {
        progress.append(library.folderProgress());
        if (library.folderProgress() == countedFirstFolder)
            progressShown.open();
    });
    bool madePlaylist = false;
    QObject::connect(&library, &MediaLibrary::folderImportFinished, [&](bool made) { madePlaylist = made; });

    // Returns while the walk is still going. Held at its second folder, the walk cannot have
    // produced the playlist by the next line.
    library.importFolderAsPlaylist(QUrl::fromLocalFile(music()));
    EXPECT_TRUE(library.playlists().isEmpty()) << "the playlist comes when the walk ends";
    ASSERT_TRUE(waitUntil([&] { return madePlaylist; }, timeBound(std::chrono::seconds(30))));
    // At least the text counting the first folder and the empty text that clears it.
    ASSERT_GE(progress.size(), 2);
    EXPECT_TRUE(progress.contains(countedFirstFolder));
    EXPECT_EQ(progress.count(QString()), 1);
    EXPECT_TRUE(progress.back().isEmpty()) << "the progress goes when the walk ends";
    ASSERT_EQ(library.playlists().size(), 1);
    EXPECT_EQ(displayNames(library.items(library.playlists().front())), (QList<QString>{u"a.mp3"_qs, u"c.mp3"_qs}));
}

TEST_F(FolderImportTest, ALibraryThatEndsStopsItsWalks)
{
    makeUserFile(QStringLiteral("Music/a.mp3"));
    // A complete walk of the system beforehand gives the number of folders an uninterrupted one
    // reads, to compare with below.
    FolderWalkCounts whole;
    ASSERT_TRUE(audioFilesBelow(QStringLiteral("/"), std::stop_source().get_token(), whole));
    auto library = std::make_unique<MediaLibrary>();
    // Atomic because the opener changes them on the walk's thread while the test reads them on
    // this one.
    std::atomic<int> opened = 0;
    std::atomic<bool> openedMusic = false;
    library->setFolderOpener([&](const std::string& path) {
        ++opened;
        openedMusic = openedMusic || path == QFile::encodeName(music()).toStdString();
        return openFolder(path);
    });
    bool finished = false;
    QObject::connect(library.get(), &MediaLibrary::folderImportFinished, [&] { finished = true; });
    // The whole system, then the folder: the second walk waits behind the first.
    library->importFolderAsPlaylist(QUrl::fromLocalFile(QStringLiteral("/")));
    library->importFolderAsPlaylist(QUrl::fromLocalFile(music()));
    // The second open shows that the walk of / is under way, so the library really ends in the
    // middle of it.
    ASSERT_TRUE(waitUntil([&] { return opened >= 2; }));
    library.reset();
    EXPECT_LT(opened, whole.folders) << "the walk of / ended early";
    EXPECT_FALSE(openedMusic) << "the walk waiting behind it never began";
    // Delivers whatever the walks may have queued for this thread, so a late finish signal would
    // be noticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
}

} // namespace
} // namespace zivo::test
