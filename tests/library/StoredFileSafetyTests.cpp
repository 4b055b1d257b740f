// What the store does with stored files that are damaged, missing, special or crafted: nothing the user made is
// lost, nothing outside the data folder is touched, and a start never hangs.
#include "tests/library/LibraryTestSupport.h"

#include "ZIVOPlayer/App/InterfaceLanguage.h"
#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Store/LibraryFile.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"
#include "tests/library/CollidingItemIDs.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <linux/capability.h>
#include <poll.h>
#include <set>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zivo::test {
namespace {

// Runs the work on a thread of its own that is held to file permissions as any user is, root too: a folder
// without search permission cannot be searched there. Capabilities belong to each thread: the others keep theirs.
template <typename Work>
void withFilePermissionsEnforced(Work work)
{
    // An assertion that fails in here leaves only the lambda, so the work does not run when the
    // capabilities could not be dropped. The failure is still recorded for the test.
    std::thread thread([&work] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> capabilities{};
        ASSERT_EQ(::syscall(SYS_capget, &header, capabilities.data()), 0);
        // Both capabilities have numbers below 32, so their bits lie in the first of the data
        // words. The first bypasses permission checks in general, the second those for reading
        // files and searching folders.
        constexpr auto overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        capabilities[0].effective &= ~overrides;
        // Cleared from the permitted set too, since the effective set may only hold what is
        // permitted and a thread could otherwise raise them again.
        capabilities[0].permitted &= ~overrides;
        ASSERT_EQ(::syscall(SYS_capset, &header, capabilities.data()), 0);
        work();
    });
    // The work usually refers to variables of its caller, so the caller waits here until it is
    // done.
    thread.join();
}

// Keeps in memory what was written to disk, so that a test can compare a library's view and the
// bytes in the file with the original. The lists are members and are appended to: a test that
// writes the library more than once has to clear them in between.
class StoredFileSafetyTest : public LibraryTest {
protected:
    // Five items and three playlists of fifteen entries in all, as files.
    void writeLibraryWithPlaylists()
    {
        for (int index = 0; index < 5; ++index)
            m_items.append(localItem(QStringLiteral("song%1.mp3").arg(index)));
        // Each item needs its copy in Documents, or a start would drop it for a missing copy and
        // prune its entries.
        for (const MediaItem& item : m_items)
            makeDocumentsFile(*item.localName);
        for (int playlist = 0; playlist < 3; ++playlist) {
            QList<QUuid> entries;
            // Every playlist names all five items, so the loss of any one item would show in each
            // playlist.
            for (const MediaItem& item : m_items)
                entries.append(item.id);
            m_playlists.append(Playlist{QUuid::createUuid(), QStringLiteral("P%1").arg(playlist), entries, 1.0});
        }
        writeStoredItems(m_items);
        writeStoredPlaylists(m_playlists);
        // Kept as bytes, not as records, so that even a rewrite with equal content but another
        // layout would be noticed.
        m_playlistsFile = readDataFile(QStringLiteral("playlists.json"));
    }

    // A bit flipped in the first record's kind: the file no longer decodes.
    void damageLibraryFile()
    {
        QByteArray bytes = readDataFile(QStringLiteral("library.json"));
        const qsizetype kind = bytes.indexOf("\"audio\"");
        ASSERT_GE(kind, 0);
        // The letter a is 0x61 and becomes 0x60, a backquote. The text is still well-formed JSON,
        // but the kind is none that can be decoded.
        bytes[kind + 1] = static_cast<char>(bytes[kind + 1] ^ 0x01);
        writeDataFile(QStringLiteral("library.json"), bytes);
    }

    void expectPlaylistsUntouched(const MediaLibrary& library) const
    {
        // A save still waiting has to reach the disk first, or the comparison could pass just
        // before the file changes.
        library.flush();
        EXPECT_EQ(library.playlists(), m_playlists);
        EXPECT_EQ(readDataFile(QStringLiteral("playlists.json")), m_playlistsFile);
    }

    QString outsidePath(const QString& name) const { return userPath(name); }

    // Everything in the data folder, hidden and special files too.
    QStringList dataFiles() const
    {
        // The System filter is what makes QDir list pipes and dangling links, which it leaves out
        // otherwise.
        return QDir(dataPath(QString())).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QList<MediaItem> m_items;
    QList<Playlist> m_playlists;
    QByteArray m_playlistsFile;
};

// Follows one damaged library through four starts: the one that sets the file aside, one with no
// library file, one with a fresh library of a single item, and one after the good file has been
// put back. An unknown item is no reason to prune as long as a set-aside file may still hold it.
TEST_F(StoredFileSafetyTest, PlaylistsSurviveEveryStartAfterADamagedLibraryUntilTheUserPutsItBack)
{
    writeLibraryWithPlaylists();
    const QByteArray goodLibrary = readDataFile(QStringLiteral("library.json"));
    damageLibraryFile();

    {
        const MediaLibrary first;
        EXPECT_TRUE(first.items().isEmpty());
        expectPlaylistsUntouched(first);
        EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("library.json.unreadable"))));
    }
    {
        // No library file now, but one set aside: its items are not known to be gone.
        MediaLibrary second;
        EXPECT_TRUE(second.items().isEmpty());
        expectPlaylistsUntouched(second);
        // Nor does a library made afresh in this run prune them.
        EXPECT_EQ(second.importFiles({makeUserFile(QStringLiteral("new.mp3"))}), 1);
        // Reconciling is where entries without an item could be pruned, so it is called explicitly
        // on a library that knows only the new file.
        second.reconcile();
        expectPlaylistsUntouched(second);
    }
    {
        // Nor a start that reads that fresh library while the set-aside file still lies there.
        const MediaLibrary afterImport;
        EXPECT_EQ(afterImport.items().size(), 1);
        expectPlaylistsUntouched(afterImport);
    }

    // Replaces the fresh one-item library, as a user does who restores a backup. All five items
    // and every entry must be back.
    writeDataFile(QStringLiteral("library.json"), goodLibrary);
    const MediaLibrary third;
    EXPECT_EQ(third.items(), m_items);
    expectPlaylistsUntouched(third);
}

TEST_F(StoredFileSafetyTest, AMissingLibraryFileNeverPrunesStoredPlaylists)
{
    writeLibraryWithPlaylists();
    // Unlike after damage, nothing is set aside here: the absence of the file alone must be enough
    // to keep the entries.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("library.json"))));
    const MediaLibrary library;
    EXPECT_TRUE(library.items().isEmpty());
    expectPlaylistsUntouched(library);
}

// Setting a file aside must skip a name that is taken by a link, even a dangling one. Writing
// there would follow the link and create or overwrite a file outside the data folder.
TEST_F(StoredFileSafetyTest, SettingAsideTakesNoNameWhereALinkLiesAndWritesNothingThroughIt)
{
    const struct {
        const char* name;
        bool targetExists;
    } cases[] = {{"a dangling link", false}, {"a link to a file", true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The flag becomes a number, giving outside-0 and outside-1, so the two cases do not share
        // a target.
        const QString target = outsidePath(QStringLiteral("outside-%1").arg(test.targetExists));
        if (test.targetExists)
            makeUserFile(QFileInfo(target).fileName(), "the user's own file");
        // Text that is not valid JSON, which makes the next start set it aside.
        writeDataFile(QStringLiteral("library.json"), "[{]");
        const QString aside = dataPath(QStringLiteral("library.json.unreadable"));
        ASSERT_TRUE(QFile::link(target, aside));

        const MediaLibrary library;
        library.flush();
        EXPECT_EQ(QFileInfo(aside).symLinkTarget(), target);
        // For the dangling link this shows that its target was not created, for the other that it
        // was not removed.
        EXPECT_EQ(QFileInfo::exists(target), test.targetExists);
        if (test.targetExists) {
            // One less than the size of the literal, whose terminating null is not in the file.
            // The size shows that nothing replaced the user's text.
            EXPECT_EQ(QFile(target).size(), qint64(sizeof("the user's own file") - 1));
        }
        // The first name is taken by the link, so the damaged bytes have to be under the next one,
        // unchanged.
        EXPECT_EQ(readDataFile(QStringLiteral("library.json.unreadable-2")), "[{]");
        EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("library.json"))));

        // Takes the link and the set-aside file away, so that the next case finds the first name
        // free for its own link.
        QDir data(dataPath(QString()));
        ASSERT_TRUE(data.removeRecursively());
    }
}

// A plain read would hang on two of these: opening a pipe waits for a writer, and the device has
// no end. The library has to start empty, accept an import and leave the thing where it is.
TEST_F(StoredFileSafetyTest, SpecialFilesAreNeitherReadNorMovedNorWrittenOver)
{
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"a pipe without a writer",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"a link to an endless device", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        writeLibraryWithPlaylists();
        const QString path = dataPath(QStringLiteral("library.json"));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(test.make(path));
        const QFileInfo before(path);

        MediaLibrary library;
        EXPECT_TRUE(library.items().isEmpty());
        // The import gives the library something to save, which puts the special file at risk of
        // being replaced.
        EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("new.mp3"))}), 1);
        expectPlaylistsUntouched(library);
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        // Only a regular file that was read and found damaged is set aside; none of these is.
        EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("library.json.unreadable"))));

        ASSERT_TRUE(QDir(dataPath(QString())).removeRecursively());
        // The next round appends to both lists again, and items left here would no longer match
        // what it writes.
        m_items.clear();
        m_playlists.clear();
    }
}

TEST_F(StoredFileSafetyTest, ARecordThatRepeatsAKeyIsMalformed)
{
    const QByteArray item = R"("displayName":"a","kind":"audio","dateAdded":1)";
    const QByteArray firstID = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F")";
    const QByteArray secondID = R"("id":"00000000-0000-0000-0000-00000000000A")";
    // The base record decodes, so the failures below come from the repeated key and not from some
    // other flaw in the text.
    EXPECT_TRUE(decodeItems("[{" + firstID + "," + item + "}]"));
    // A repeated key is refused whether the values differ or agree, and even when the key is one
    // the record does not know. Taking either value would be a guess.
    for (const QByteArray& text : {"[{" + firstID + "," + item + "," + secondID + "}]",
                                   "[{" + firstID + "," + item + "," + firstID + "}]",
                                   "[{" + firstID + "," + item + R"(,"kind":"video"})" + "]",
                                   "[{" + firstID + "," + item + R"(,"extra":1,"extra":2})" + "]"}) {
        EXPECT_FALSE(decodeItems(text)) << text.toStdString();
    }
    // The same rule holds for playlists; here the repeated key even has the same empty list twice.
    EXPECT_FALSE(decodePlaylists(R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"P","itemIDs":[],)"
                                 R"("itemIDs":[],"dateCreated":1}])"));

    writeLibraryWithPlaylists();
    // The whole way through a start: the ambiguous record counts as damage, so the file is set
    // aside and the playlist entries stay.
    writeDataFile(QStringLiteral("library.json"), "[{" + firstID + "," + item + "," + secondID + "}]");
    const MediaLibrary library;
    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("library.json.unreadable"))));
    expectPlaylistsUntouched(library);
}

// A Documents folder that is gone as a whole, such as an unmounted one, says nothing about single
// copies. Only once the folder exists does a missing copy count as removed.
TEST_F(StoredFileSafetyTest, WithoutADocumentsFolderNoItemIsDroppedForAMissingCopy)
{
    writeLibraryWithPlaylists();
    const QByteArray libraryFile = readDataFile(QStringLiteral("library.json"));
    ASSERT_TRUE(QDir(documentsPath(QString())).removeRecursively());
    {
        const MediaLibrary library;
        library.flush();
        EXPECT_EQ(library.items(), m_items);
        // The bytes are compared as well, so that the start does not even rewrite the file.
        EXPECT_EQ(readDataFile(QStringLiteral("library.json")), libraryFile);
        expectPlaylistsUntouched(library);
    }

    // A missing copy inside a Documents folder that is there still goes.
    QDir().mkpath(documentsPath(QString()));
    // One of five copies is back, so four items go and the first stays.
    makeDocumentsFile(*m_items[0].localName);
    const MediaLibrary library;
    library.flush();
    EXPECT_EQ(library.items(), QList<MediaItem>{m_items[0]});
    // The drop is saved as well: the file holds the same single item as the library in memory.
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
}

TEST_F(StoredFileSafetyTest, OnlyACopyKnownToBeAbsentDropsItsItem)
{
    const QString regularFile = makeUserFile(QStringLiteral("regular")).toLocalFile();
    // Longer than the 255 bytes common Linux file systems allow for a name, so the lookup fails
    // for its length and does not tell whether a file exists.
    const QString tooLong(300, u'n');
    // The copies as a lookup meets them: only "no such name" in a folder that was searched tells that one is gone.
    const struct {
        QString localName;
        QString linkTarget;
        bool isKept;
    } copies[] = {
        {QStringLiteral("present.mp3"), {}, true},
        {QStringLiteral("missing.mp3"), {}, false},
        {QStringLiteral("dangling.mp3"), documentsPath(QStringLiteral("nothing.mp3")), false},
        {QStringLiteral("loop.mp3"), documentsPath(QStringLiteral("loop.mp3")), true},
        {QStringLiteral("through-a-file.mp3"), regularFile + QStringLiteral("/song.mp3"), true},
        {tooLong + QStringLiteral(".mp3"), {}, true},
    };
    QList<MediaItem> kept;
    // Of six items four are kept. The lookup fails with "no such file" for the missing name and
    // the dangling link. The link to itself, the path through a regular file and the overlong name
    // fail with other errors, which prove nothing about the copy.
    for (const auto& copy : copies) {
        m_items.append(localItem(copy.localName));
        if (copy.isKept)
            kept.append(m_items.last());
        if (!copy.linkTarget.isEmpty()) {
            ASSERT_TRUE(QFile::link(copy.linkTarget, documentsPath(copy.localName)));
        }
    }
    makeDocumentsFile(QStringLiteral("present.mp3"));
    writeStoredItems(m_items);
    const QByteArray libraryFile = readDataFile(QStringLiteral("library.json"));

    // A Documents folder that cannot be searched, or whose own lookup fails, can tell of no copy.
    const QString documents = documentsPath(QString());
    const QString loop = userPath(QStringLiteral("loop"));
    // A link that points to itself, so any path through it fails with too many levels of links.
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        QString path;
        bool isSearchable;
    } folders[] = {
        {documents, false},
        {regularFile + QStringLiteral("/Documents"), true},
        {loop + QStringLiteral("/Documents"), true},
        {userPath(tooLong + QStringLiteral("/Documents")), true},
    };
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.path.toStdString());
        // A library takes the Documents folder from the environment, so the variable has to be set
        // before it is constructed.
        qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(folder.path));
        // The real folder loses its permissions in the first round only. The later rounds set 0755
        // again, which also leaves it searchable for the check after the loop.
        ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), folder.isSearchable ? 0755 : 0), 0);
        QList<MediaItem> items;
        // On a thread bound by permissions, since root would search the folder in spite of mode 0
        // and find copies missing.
        withFilePermissionsEnforced([&items] {
            const MediaLibrary library;
            library.flush();
            items = library.items();
        });
        // Not one item is dropped, not even the two whose copies are really absent, because the
        // folder itself could not be looked into.
        EXPECT_EQ(items, m_items);
        EXPECT_EQ(readDataFile(QStringLiteral("library.json")), libraryFile);
    }

    // With the folder readable again, the same stored file now loses exactly the two absent
    // copies.
    qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(documents));
    const MediaLibrary library;
    library.flush();
    EXPECT_EQ(library.items(), kept);
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), kept);
}

// How many buckets of the container the ids fill.
template <typename Container>
std::size_t bucketsFilled(Container& container, const std::vector<QUuid>& ids)
{
    for (const QUuid& id : ids) {
        // Sets store the id itself, maps store it as the key of an empty value; one function
        // measures both.
        if constexpr (std::is_same_v<typename Container::value_type, QUuid>)
            container.insert(id);
        else
            container.emplace(id, typename Container::mapped_type{});
    }
    // Counted in a second pass after all insertions, because a rehash during them moves ids to
    // other buckets.
    std::set<std::size_t> buckets;
    for (const QUuid& id : ids)
        buckets.insert(container.bucket(id));
    return buckets.size();
}

// Ids made so that Qt's hash gives all of them the same value would turn a hashed container into
// one long list. The test first proves that the ids do collide there and then that ItemIDHash
// tells all 1000 apart.
TEST(ItemIDHash, IdsThatQtsHashFoldsTogetherSpreadOut)
{
    std::vector<QUuid> ids;
    std::set<std::size_t> qtHashes;
    std::set<std::size_t> hashes;
    for (uint index = 0; index < 1000; ++index) {
        ids.push_back(collidingItemID(index));
        qtHashes.insert(qHash(ids.back()));
        hashes.insert(ItemIDHash{}(ids.back()));
    }
    EXPECT_EQ(qtHashes.size(), 1u);
    EXPECT_EQ(hashes.size(), 1000u);

    // The library screen's container of item ids: its selection. Random hashes fill about 63 % of as many buckets
    // as keys; colliding ones would fill one.
    std::remove_cvref_t<decltype(std::declval<LibraryScreenModel>().selectedIDs())> selection;
    // With 1000 ids in at least as many buckets, an even spread fills about 632 or more; 500
    // leaves room for chance while a collapse into a few buckets still fails.
    EXPECT_GT(bucketsFilled(selection, ids), 500u);
}

// Lengths about a small page's edge and a large page's, and a file larger than two large pages.
TEST(LibraryFileRead, AFileIsReadWholeWhateverItsLength)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("library.json"));
    // 2 << 20 is 2 MiB and 5 << 20 is 5 MiB. Lengths one below and one above an edge catch a read
    // that loses or adds a byte there, and 0 checks that an empty file counts as read, not as
    // missing.
    for (const qsizetype length : {0, 1, 4095, 4096, 4097, (2 << 20) - 1, (2 << 20) + 1, 5 << 20}) {
        QByteArray bytes(length, Qt::Uninitialized);
        // The pattern repeats every 26 bytes, which divides neither 4096 nor 2 MiB, so a block
        // that is skipped, repeated or put in the wrong place changes the content.
        for (qsizetype index = 0; index < length; ++index)
            bytes[index] = static_cast<char>('a' + index % 26);
        ASSERT_TRUE(writeFile(path, bytes));
        const LibraryFileContents contents = readLibraryFile(path);
        EXPECT_EQ(contents.state, LibraryFileState::read) << length;
        EXPECT_EQ(contents.bytes, bytes) << length;
    }
}

// A reader on another thread opens the playlists file over and over while 300 edits are saved.
// Each read must decode in full, which holds only if a save replaces the file in one step.
TEST_F(StoredFileSafetyTest, TheFileOnDiskIsAlwaysOneWholeStateAndTheNewestOnceIdle)
{
    MediaLibrary library;
    const Playlist playlist = library.createPlaylist(QStringLiteral("P"), {});
    std::atomic<bool> editing = true;
    std::atomic<int> reads = 0;
    std::atomic<int> torn = 0;
    std::jthread reader([&] {
        while (editing) {
            QFile file(dataPath(QStringLiteral("playlists.json")));
            // Until the first save there may be no file yet; that is no torn state, so it is not
            // counted.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const auto decoded = decodePlaylists(file.readAll());
            ++reads;
            // The library holds one playlist from the start, so a whole state has exactly one;
            // fewer or more would be as wrong as a text that does not decode.
            if (!decoded || decoded->size() != 1)
                ++torn;
        }
    });
    // One id serves for all edits. Entries may repeat, so 300 additions must give 300 entries.
    const QUuid entry = QUuid::createUuid();
    for (int edit = 0; edit < 300; ++edit)
        library.addItems({MediaItem{entry, QStringLiteral("a.mp3"), MediaKind::audio, std::nullopt, std::nullopt, 1.0}},
                         playlist.id);
    library.flush();
    // Only this flag ends the reader's loop, so it has to be cleared before the join, which would
    // otherwise wait for ever. Clearing it after the flush lets the reader watch the last save
    // too.
    editing = false;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const auto saved = decodePlaylists(readDataFile(QStringLiteral("playlists.json")));
    ASSERT_TRUE(saved);
    // Not every edit needs a save of its own, but the last one has to include them all.
    EXPECT_EQ(saved->first().itemIDs.size(), 300);
}

// The writer copies the items when it starts to write while the GUI thread goes on removing them in place: every
// library file on disk is the list as it was after some edit, never one that an edit made during the write, and the
// edits made meanwhile are in a later save.
TEST_F(StoredFileSafetyTest, EditsWhileTheItemsAreWrittenAreInALaterSaveAndNeverHalfInTheFile)
{
    for (int index = 0; index < 5'000; ++index)
        m_items.append(MediaItem{QUuid::createUuid(), QStringLiteral("Track %1.flac").arg(index), MediaKind::audio,
                                 std::nullopt, std::nullopt, 1.0});
    writeStoredItems(m_items);
    // Removed one at a time from all over the list, so that each edit moves the items after it.
    QList<MediaItem> removed;
    // 997 shares no factor with 5000, so the positions do not repeat within 200 steps: 0, 997,
    // 1994, 2991, 3988, 4985, 982 and so on.
    for (int edit = 0; edit < 200; ++edit)
        removed.append(m_items[(edit * 997) % m_items.size()]);
    ItemIDSet uniqueRemoved;
    // Proves that no item was picked twice; afterRemovals relies on each edit removing exactly
    // one.
    for (const MediaItem& item : std::as_const(removed))
        ASSERT_TRUE(uniqueRemoved.insert(item.id).second);

    // The list after the first `count` removals.
    const auto afterRemovals = [&](qsizetype count) {
        // Builds the expected list from the original one, independently of the library, and keeps
        // the order of the items that remain.
        ItemIDSet gone;
        for (qsizetype index = 0; index < count; ++index)
            gone.insert(removed[index].id);
        QList<MediaItem> remaining;
        for (const MediaItem& item : std::as_const(m_items)) {
            if (!gone.contains(item.id))
                remaining.append(item);
        }
        return remaining;
    };
    MediaLibrary library;
    std::atomic<bool> editing = true;
    std::atomic<int> states = 0;
    std::atomic<int> torn = 0;
    std::jthread reader([&] {
        QByteArray last;
        while (editing) {
            const QByteArray bytes = readDataFile(QStringLiteral("library.json"));
            // A state seen before is not decoded again, so the counter tells how many different
            // states the reader met in a row.
            if (bytes == last)
                continue;
            last = bytes;
            const auto decoded = decodeItems(bytes);
            ++states;
            // The number of missing items tells how many edits a file includes, and then only one
            // list is right: 4990 items must be the list after exactly the first ten removals. A
            // file that mixes two moments may have a plausible size but not that content.
            if (!decoded || *decoded != afterRemovals(m_items.size() - decoded->size()))
                ++torn;
        }
    });
    // One call per item makes 200 separate edits, each of which can fall into a write that is
    // going on.
    for (const MediaItem& item : std::as_const(removed))
        library.remove({item});
    library.flush();
    editing = false;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << states << " states read";
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), afterRemovals(removed.size()));
}

// No flush here: leaving the scope right after 50 edits must still bring all of them to disk, so
// the destructor has to finish the waiting saves.
TEST_F(StoredFileSafetyTest, ALibraryWritesWhatIsStillWaitingWhenItEnds)
{
    {
        MediaLibrary library;
        for (int index = 0; index < 50; ++index)
            library.createPlaylist(QStringLiteral("P%1").arg(index), {});
    }
    const auto saved = decodePlaylists(readDataFile(QStringLiteral("playlists.json")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), 50);
}

// A file system of 64 KiB mounted over a folder while it lives: one that really fills.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder)
        : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        // Mounting needs privileges. Where it is refused the folder stays an ordinary one, and
        // isMounted lets the test skip instead of filling the real disk.
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem()
    {
        // Detaching works even while something still has a file open there, so the temporary
        // folder below can be removed afterwards.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // A copy would unmount the folder a second time, or while the first object still relies on it.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    qint64 freeBytes() const
    {
        // Blocks available to ordinary users times the size of a block. A failed query gives -1,
        // which no check mistakes for free space.
        struct statvfs status {};
        return ::statvfs(m_folder.constData(), &status) == 0 ? qint64(status.f_bavail) * qint64(status.f_frsize) : -1;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Takes a library through a full disk: a save that fails, a second try with another change that
// fails too, and a third once there is room. In between, the old files stay byte for byte and each
// failure is told anew.
TEST_F(StoredFileSafetyTest, AFullDiskKeepsTheSavedLibraryTellsTheUserAndTheNextChangeSavesAgain)
{
    // Mounted before anything is written, as the mount would hide earlier files. Declared before
    // the library, it is also destroyed after it, so the library's last saves still find the
    // folder.
    const SmallFileSystem disk(dataPath(QString()));
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a file system needs root";
    // A library of about 13 KB, and the disk filled up to its last 4 KiB.
    while (encodeItems(m_items).value().size() < 13'000)
        m_items.append(MediaItem{QUuid::createUuid(), QStringLiteral("Artist – Track %1.flac").arg(m_items.size()),
                                 MediaKind::audio, std::nullopt, std::nullopt, 800'000'000.0});
    writeStoredItems(m_items);
    writeStoredPlaylists({});
    const QByteArray savedLibrary = readDataFile(QStringLiteral("library.json"));
    const QByteArray savedPlaylists = readDataFile(QStringLiteral("playlists.json"));
    // Leaves 4096 bytes free: a second library file of more than 13,000 bytes, written beside the
    // old one, cannot fit.
    writeDataFile(QStringLiteral("filler"), QByteArray(disk.freeBytes() - 4096, 'f'));
    ASSERT_EQ(disk.freeBytes(), 4096);
    // Compared after the failed save, this list shows whether a partly written file was left
    // behind.
    const QStringList filesBefore = dataFiles();

    MediaLibrary library;
    LibraryScreenModel libraryScreenModel;
    libraryScreenModel.setLibrary(&library);
    EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("new.mp3"))}), 1);
    // Empties the message before the save is waited for, so that the text checked below comes from
    // the failed save and not from the import.
    library.setLastMessage(QString());
    library.flush();
    // No event loop runs in a test, so whatever was posted to this thread is delivered only by
    // this call. The message is checked after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), savedLibrary);
    EXPECT_EQ(dataFiles(), filesBefore);
    EXPECT_TRUE(libraryScreenModel.showingHeadsUp());
    EXPECT_EQ(libraryScreenModel.headsUpMessage(),
              QStringLiteral("The library couldn't be saved: the disk is full (library.json). The last saved library "
                             "is kept, and saving is tried again at the next change."));

    // A playlist made meanwhile waits for the items it may name; the alert comes again, here in Spanish.
    QTranslator spanish;
    ASSERT_TRUE(loadInterfaceTranslation(spanish, AppLanguage::es, {}));
    QCoreApplication::installTranslator(&spanish);
    // The old alert is cleared, so the Spanish text can only come from the next failure.
    library.setLastMessage(QString());
    // The new playlist is a change, and with it saving is tried again while the disk is still
    // full.
    library.createPlaylist(QStringLiteral("P"), library.items());
    library.flush();
    QCoreApplication::processEvents();
    // Removed ahead of the checks. The message was put into words while the translator was
    // installed and keeps its language.
    QCoreApplication::removeTranslator(&spanish);
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), savedLibrary);
    EXPECT_EQ(readDataFile(QStringLiteral("playlists.json")), savedPlaylists);
    EXPECT_EQ(library.lastMessage(), QStringLiteral("No se ha podido guardar la biblioteca: el disco está lleno "
                                                    "(library.json). Se conserva la última biblioteca guardada y se "
                                                    "volverá a intentar guardar con el próximo cambio."));

    // Room again: the next change saves everything, and the alert that told of the failure goes.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("filler"))));
    // The files catch up on everything missed: the first import, the playlist made while the disk
    // was full, and this import.
    EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("newer.mp3"))}), 1);
    library.flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), library.playlists());
    EXPECT_FALSE(libraryScreenModel.showingHeadsUp());
}

TEST_F(StoredFileSafetyTest, TheAlertOfAFailedSaveGoesOnceThatFileIsWritten)
{
    MediaLibrary library;
    LibraryScreenModel libraryScreenModel;
    libraryScreenModel.setLibrary(&library);
    const Playlist playlist = library.createPlaylist(QStringLiteral("P"), {});
    library.flush();
    const QString playlistsPath = dataPath(QStringLiteral("playlists.json"));
    const auto blockPlaylists = [&] {
        // A folder under the file's name makes saving the playlists fail, while the library keeps
        // its state in memory. An assertion that fails in here ends the lambda only.
        ASSERT_TRUE(QFile::remove(playlistsPath));
        ASSERT_TRUE(QDir().mkpath(playlistsPath));
    };
    const auto unblockPlaylists = [&] { ASSERT_TRUE(QDir(playlistsPath).removeRecursively()); };
    // Makes a change, waits for its save and delivers what was posted about it; the message can be
    // checked after each call.
    const auto rename = [&](const QString& name) {
        library.renamePlaylist(playlist.id, name);
        library.flush();
        QCoreApplication::processEvents();
    };

    blockPlaylists();
    rename(QStringLiteral("Q"));
    EXPECT_TRUE(libraryScreenModel.headsUpMessage().startsWith(QStringLiteral("The library couldn't be saved: ")));
    EXPECT_TRUE(libraryScreenModel.headsUpMessage().contains(QStringLiteral("(playlists.json)")));
    unblockPlaylists();
    // Freeing the place saves nothing by itself. It takes another change to write the file, and
    // the success then withdraws the alert.
    rename(QStringLiteral("R"));
    EXPECT_FALSE(libraryScreenModel.showingHeadsUp());
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), library.playlists());

    // A text shown since is another's: it stays.
    blockPlaylists();
    rename(QStringLiteral("S"));
    EXPECT_TRUE(libraryScreenModel.showingHeadsUp());
    // Replaces the alert by a message about something else. The next successful save must leave it
    // alone, so an alert may only be withdrawn while it is still the one shown.
    library.setLastMessage(QStringLiteral("Created playlist “Album” with 3 tracks."));
    unblockPlaylists();
    rename(QStringLiteral("T"));
    EXPECT_EQ(libraryScreenModel.headsUpMessage(), QStringLiteral("Created playlist “Album” with 3 tracks."));
}

// Something that cannot be read where the library belongs must be neither read nor replaced. The
// user is told at each save that fails for it, with the reason, until it has been moved away.
TEST_F(StoredFileSafetyTest, WhatCannotBeReadInTheLibrarysPlaceIsToldAtEverySaveUntilItIsMovedAway)
{
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        QString reason;
    } cases[] = {
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }, QStringLiteral("a folder is in its place")},
        {"a file of 1.1 GiB",
         [](const QString& path) {
             QFile file(path);
             // 11 GiB divided by 10 gives 1,181,116,006 bytes, just above the limit of
             // 1,073,741,824. Resizing leaves a hole on file systems that support it, so hardly
             // any disk space is used.
             return file.open(QIODevice::WriteOnly) && file.resize((qint64(11) << 30) / 10);
         },
         QStringLiteral("the file in its place is larger than 1 GiB")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = dataPath(QStringLiteral("library.json"));
        // The previous round ended by removing the whole data folder.
        ASSERT_TRUE(QDir().mkpath(dataPath(QString())));
        ASSERT_TRUE(test.make(path));
        const QFileInfo before(path);
        MediaLibrary library;
        LibraryScreenModel libraryScreenModel;
        libraryScreenModel.setLibrary(&library);
        // Starting alone raises no alert; it comes with the first save that has something to lose.
        EXPECT_FALSE(libraryScreenModel.showingHeadsUp());
        // Each import is one change, one attempt to save and one delivery of the message, in that
        // order.
        const auto import = [&](const QString& name) {
            EXPECT_EQ(library.importFiles({makeUserFile(name)}), 1);
            library.flush();
            QCoreApplication::processEvents();
        };

        import(QStringLiteral("a.mp3"));
        EXPECT_EQ(libraryScreenModel.headsUpMessage(),
                  QStringLiteral("The library couldn't be saved: %1 (library.json). What is there is left untouched; "
                                 "once it has been moved away, the next change saves the library.")
                      .arg(test.reason));
        // Dismissed by hand, so an alert seen after the next import has to be a new one.
        libraryScreenModel.dismissHeadsUp();
        import(QStringLiteral("b.mp3"));
        EXPECT_TRUE(libraryScreenModel.showingHeadsUp());
        const QFileInfo after(path);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());

        // Done in place of the user. The library itself does not move what is there.
        ASSERT_TRUE(QFile::rename(path, dataPath(QStringLiteral("moved away"))));
        import(QStringLiteral("c.mp3"));
        EXPECT_FALSE(libraryScreenModel.showingHeadsUp());
        EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
        // The two imports whose saves failed stayed in memory and are written along with the
        // third.
        EXPECT_EQ(library.items().size(), 3);

        // The library still lives until the end of the round, so its saves are waited for before
        // the folder is taken away.
        library.flush();
        ASSERT_TRUE(QDir(dataPath(QString())).removeRecursively());
    }
}

// An import of a folder changes the items and the playlists, which are two files. If the playlists
// were replaced first, a kill in between would leave entries for items the library file lacks, and
// the next start would prune them.
TEST_F(StoredFileSafetyTest, AKillBetweenTheTwoSavesOfAnImportLosesNoPlaylistEntry)
{
    // A library large enough that writing it takes a while: a kill right after the first file is in place lands
    // before the second one.
    for (int index = 0; index < 20'000; ++index)
        m_items.append(MediaItem{QUuid::createUuid(), QStringLiteral("Artist – Track %1.flac").arg(index),
                                 MediaKind::audio, std::nullopt, std::nullopt, 800'000'000.0});
    writeStoredItems(m_items);
    writeStoredPlaylists({});
    for (int track = 0; track < 5; ++track)
        makeUserFile(QStringLiteral("Album/%1.mp3").arg(track));
    const QUrl album = QUrl::fromLocalFile(userPath(QStringLiteral("Album")));

    // Set up before the fork, so that a replacement made very early by the child cannot be missed.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // IN_MOVED_TO reports a name that is renamed into the folder, which is how a finished file
    // takes its place; writing to a temporary does not trigger it.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dataPath(QString())).constData(), IN_MOVED_TO), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Made in the child itself, because fork copies only the calling thread: a library from
        // before would lack its other threads there.
        MediaLibrary library;
        bool walked = false;
        QObject::connect(&library, &MediaLibrary::folderImportFinished, [&walked] { walked = true; });
        library.importFolderAsPlaylist(album);
        // The walk through the folder reports its end by a signal, so without this wait the flush
        // could come before there is anything to save.
        waitUntil([&walked] { return walked; });
        library.flush();
        ::_exit(0);
    }
    // Killed as soon as either file has been replaced.
    pollfd ready{watch, POLLIN, 0};
    // Returns 1 at the first replacement and 0 after a minute without one, so a child that hangs
    // fails the test instead of blocking it.
    EXPECT_EQ(::poll(&ready, 1, 60'000), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child has been collected nothing writes to the folder any more. Its status is left
    // open, as it may have finished just before the signal.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(watch);

    const auto stored = decodePlaylists(readDataFile(QStringLiteral("playlists.json")));
    ASSERT_TRUE(stored);
    const MediaLibrary next;
    // What the next start shows equals what the file says, so that start has pruned nothing.
    EXPECT_EQ(next.playlists(), *stored);
    // Either the playlist is not saved yet and the loop has nothing to check, or it is there with
    // all five tracks.
    for (const Playlist& playlist : next.playlists())
        EXPECT_EQ(playlist.itemIDs.size(), 5);
}

// The kernel ends the child once the temporary it writes passes the file size limit: a kill in the middle of a save,
// every time.
TEST_F(StoredFileSafetyTest, TheNextStartRemovesWhatASaveCutShortByAKillLeftBehind)
{
    for (int index = 0; index < 20'000; ++index)
        m_items.append(MediaItem{QUuid::createUuid(), QStringLiteral("Artist – Track %1.flac").arg(index),
                                 MediaKind::audio, std::nullopt, std::nullopt, 800'000'000.0});
    writeStoredItems(m_items);
    const QByteArray savedLibrary = readDataFile(QStringLiteral("library.json"));
    const QUrl song = makeUserFile(QStringLiteral("new.mp3"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal's default action also dumps core, which would only leave a useless file
        // behind.
        const rlimit noCore{0, 0};
        // A quarter of the present size is passed well before a file with one more item is
        // complete. The soft and the hard limit are the same.
        const rlimit smallerThanTheLibrary{rlim_t(savedLibrary.size() / 4), rlim_t(savedLibrary.size() / 4)};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &smallerThanTheLibrary);
        ::signal(SIGXFSZ, SIG_DFL);
        // A child inherits the signal mask and ignored signals. Blocked or ignored, the signal
        // would not end it, and the write would merely return an error.
        sigset_t fileSizeSignal;
        ::sigemptyset(&fileSizeSignal);
        ::sigaddset(&fileSizeSignal, SIGXFSZ);
        ::pthread_sigmask(SIG_UNBLOCK, &fileSizeSignal, nullptr);
        MediaLibrary library;
        library.importFiles({song});
        library.flush();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that exited normally would mean that the save was not interrupted, and the checks
    // below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), savedLibrary);
    // The library file and one temporary. No playlists were stored in this test, so a third name
    // would be unexpected.
    ASSERT_EQ(dataFiles().size(), 2) << "the save cut short left its temporary";

    const MediaLibrary next;
    EXPECT_EQ(next.items(), m_items);
    // The start removes the temporary itself, without needing a change or a save.
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("library.json")});
}

TEST_F(StoredFileSafetyTest, AStartRemovesOnlyRegularFilesNamedExactlyAsTheWriterNamesItsTemporaries)
{
    // The pattern is a name the library writes, then ".saving-", then exactly 16 lowercase
    // hexadecimal digits. These three match it and are the only files that may go.
    const QStringList leftovers{QStringLiteral("library.json.saving-0123456789abcdef"),
                                QStringLiteral("playlists.json.saving-00000000deadbeef"),
                                QStringLiteral("playlists.json.before-prune.saving-ffffffffffffffff")};
    for (const QString& name : leftovers)
        writeDataFile(name, "part of a save");
    // Other kinds of files under such names, names that only look alike, and such names outside the data folder.
    const QString userFile = makeUserFile(QStringLiteral("library.json.saving-0123456789abcdee")).toLocalFile();
    // The folder, the link and the pipe have names that match in full, so only their type can save
    // them from removal.
    const QString folder = dataPath(QStringLiteral("library.json.saving-00000000000000aa"));
    const QString link = dataPath(QStringLiteral("library.json.saving-00000000000000bb"));
    const QString pipe = dataPath(QStringLiteral("library.json.saving-00000000000000cc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(userFile, link));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Each of these misses the pattern in one respect: capital digits, 15 or 17 of them, a suffix,
    // the letter g, a prefix, no ".saving-", a base name that is not written that way, or a place
    // in a subfolder.
    for (const QString& name : {QStringLiteral("library.json.saving-0123456789ABCDEF"),
                                QStringLiteral("library.json.saving-0123456789abcde"),
                                QStringLiteral("library.json.saving-0123456789abcdef0"),
                                QStringLiteral("library.json.saving-0123456789abcdef.mp3"),
                                QStringLiteral("library.json.saving-0123456789abcdeg"),
                                QStringLiteral("my library.json.saving-0123456789abcdef"),
                                QStringLiteral("library.json.0123456789abcdef"),
                                QStringLiteral("library.json.unreadable.saving-0123456789abcdef"),
                                QStringLiteral("sub/library.json.saving-0123456789abcdef")})
        writeDataFile(name, "the user's");
    makeDocumentsFile(QStringLiteral("library.json.saving-0123456789abcdef"));
    // What must remain is taken from the listing before the start, less the three leftovers; a
    // file that is wrongly removed or newly made would both show.
    QStringList kept = dataFiles();
    for (const QString& name : leftovers)
        kept.removeOne(name);

    const MediaLibrary library;
    library.flush();
    EXPECT_EQ(dataFiles(), kept);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), userFile);
    // The link's target is the user's and has a matching name itself, so it must survive with its
    // four bytes of content.
    EXPECT_EQ(QFile(userFile).size(), qint64(sizeof("data") - 1));
    struct stat status {};
    // Looks at the pipe itself without opening it, which would wait for a writer.
    EXPECT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("sub/library.json.saving-0123456789abcdef"))));
    EXPECT_TRUE(QFileInfo::exists(documentsPath(QStringLiteral("library.json.saving-0123456789abcdef"))));
}

// A readable library file that lacks items (changed or emptied by hand) prunes their entries for good; the playlists
// as they were before are kept, one prune back, and bring every entry back with the library file.
TEST_F(StoredFileSafetyTest, APruneKeepsThePlaylistsAsTheyWereOnePruneBack)
{
    writeLibraryWithPlaylists();
    const QByteArray goodLibrary = readDataFile(QStringLiteral("library.json"));
    const QString beforePrune = QStringLiteral("playlists.json.before-prune");
    // An empty list is valid content. Unlike a missing or damaged file it states that the items
    // are gone, so the entries are pruned.
    writeStoredItems({});
    {
        const MediaLibrary emptied;
        emptied.flush();
        for (const Playlist& playlist : emptied.playlists())
            EXPECT_TRUE(playlist.itemIDs.isEmpty());
        EXPECT_EQ(decodePlaylists(readDataFile(beforePrune)), m_playlists);
    }

    writeDataFile(QStringLiteral("library.json"), goodLibrary);
    // QFile::rename does not replace an existing file, so the pruned playlists have to go before
    // the kept ones can take their name.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("playlists.json"))));
    ASSERT_TRUE(QFile::rename(dataPath(beforePrune), dataPath(QStringLiteral("playlists.json"))));
    QList<Playlist> edited;
    {
        MediaLibrary restored;
        EXPECT_EQ(restored.playlists(), m_playlists);
        // Editing and removing items is no prune.
        restored.renamePlaylist(m_playlists[0].id, QStringLiteral("Renamed"));
        // Takes the last item's entry out of each playlist, leaving four.
        restored.remove({m_items[4]});
        restored.flush();
        // Edits by the user leave no such file behind; only a prune at a start writes one.
        EXPECT_FALSE(QFileInfo::exists(dataPath(beforePrune)));
        edited = restored.playlists();
    }

    // A copy gone since: its entries are pruned, and the generation kept is the one just before.
    ASSERT_TRUE(QFile::remove(documentsPath(*m_items[0].localName)));
    const MediaLibrary pruned;
    pruned.flush();
    // The kept file holds the playlists just before this prune, with the new name and four entries
    // each, and not the state from the first round.
    EXPECT_EQ(decodePlaylists(readDataFile(beforePrune)), edited);
    // Five entries, less the item removed by the user, less the one whose copy is gone.
    EXPECT_EQ(pruned.playlists().first().itemIDs.size(), 3);
    // Only one earlier generation is kept, without numbered names beside it. The list is in name
    // order, as QDir returns it.
    EXPECT_EQ(dataFiles(), (QStringList{QStringLiteral("library.json"), QStringLiteral("playlists.json"), beforePrune}));
}

} // namespace
} // namespace zivo::test
