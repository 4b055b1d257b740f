/*
 * Checks how the library's lists get to disk and back: saves waited for from another thread,
 * snapshots that never split a change, the exact stored text, and what a start does with absent,
 * inconsistent or unreadable files. The library reads its files when constructed, so most store
 * tests put them in place first, and they call flush before looking at the disk. The thread tests
 * use one promise to learn that work has begun and another to hold it there.
 */
#include "tests/library/LibraryTestSupport.h"

#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Store/LibraryFile.h"
#include "ZIVOPlayer/Store/LibraryFileWriter.h"
#include "ZIVOPlayer/Store/SnapshotList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace zivo::test {
namespace {

// What a termination signal does when the GUI thread does not answer: another thread waits for every save.
TEST(LibraryFileWriters, FlushingAllFromAnotherThreadReturnsOnceTheWriteUnderWayIsOnDisk)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("library.json"));
    LibraryFileWriter writer({path}, [](const QString&, std::error_code) {});
    std::promise<void> started;
    std::promise<void> release;
    // The function that makes the bytes must run on another thread than this one: it waits for a
    // release that this thread gives only further down, so running it inside save would block for
    // ever.
    writer.save(0, [&started, released = release.get_future().share()] {
        started.set_value();
        released.wait();
        return std::optional<QByteArray>("[]");
    });
    // Makes sure that the write is under way, so that flushAll has something to wait for.
    started.get_future().wait();
    // The async policy forces a real thread. A deferred task would run only at get, and wait_for
    // would report it as deferred, not as a timeout.
    auto onDisk = std::async(std::launch::async, [&path] {
        LibraryFileWriter::flushAll();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    // A flushAll that did not wait would have read the file long before this.
    EXPECT_EQ(onDisk.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(onDisk.get(), "[]");
}

// A save replaces the file's contents, not its permissions: a new file gets what the umask gives any new file.
TEST(LibraryFileWriters, ASaveKeepsTheModeOfTheFileItReplaces)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("library.json")));
    const auto mode = [&path] {
        // The mask drops the file type and keeps the permission bits. The result for a failed stat
        // has all its bits set, so it can't equal an expected mode.
        struct stat status {};
        return ::stat(path.constData(), &status) == 0 ? status.st_mode & 07777 : ~0u;
    };
    // The mask belongs to the whole process, so the old value is kept and put back. A new file
    // asks for 0666; taking away 027 leaves 0640.
    const mode_t umask = ::umask(027);
    ASSERT_FALSE(writeLibraryFile(QFile::decodeName(path), "[]"));
    EXPECT_EQ(mode(), 0640u);
    ::umask(umask);
    // 0600 is tighter and 0664 looser than the 0644 that a new file gets under the common mask
    // 022, so a replacement that took a new file's mode would show up.
    for (const mode_t chosen : {0600u, 0644u, 0664u}) {
        ASSERT_EQ(::chmod(path.constData(), chosen), 0);
        ASSERT_FALSE(writeLibraryFile(QFile::decodeName(path), "[1]"));
        EXPECT_EQ(mode(), chosen);
    }
}

// A snapshot asked for while a change runs is the list after that change: it is never taken in the middle of one.
TEST(SnapshotLists, ASnapshotWaitsForTheChangeUnderWay)
{
    SnapshotList<int> list;
    list.change([](QList<int>& values) { values = {1, 2, 3}; });
    std::promise<void> changing;
    std::promise<void> release;
    std::jthread owner([&list, &changing, released = release.get_future().share()] {
        // The change stops halfway on purpose: 2 is gone and 4 not yet added. A snapshot taken now
        // would be 1, 3 instead of 1, 3, 4.
        list.change([&](QList<int>& values) {
            values.removeAt(1);
            changing.set_value();
            released.wait();
            values.append(4);
        });
    });
    changing.get_future().wait();
    auto snapshot = std::async(std::launch::async, [&list] { return list.snapshot(); });
    // A snapshot that did not wait would have been taken long before this.
    EXPECT_EQ(snapshot.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(snapshot.get(), QList<int>({1, 3, 4}));
}

// Snapshots of a list longer than the slices it is copied in, taken while the owner changes every value of it again
// and again: each snapshot holds the values of one change only, and the owner's list is never shared with one.
TEST(SnapshotLists, EverySnapshotIsTheListBetweenTwoChanges)
{
    constexpr qsizetype length = 10'000;
    constexpr int changes = 2'000;
    SnapshotList<int> list;
    list.change([](QList<int>& values) { values.fill(0, length); });
    std::atomic<bool> changing = true;
    std::atomic<int> taken = 0;
    std::atomic<int> mixed = 0;
    std::jthread taker([&] {
        // The body comes before the test, so at least one snapshot is taken whatever the timing.
        do {
            const QList<int> snapshot = list.snapshot();
            ++taken;
            // Every change sets all the values to one number, so a snapshot that holds two numbers
            // was taken across a change. The size is tested first, which also keeps first() from
            // being called on an empty list.
            if (snapshot.size() != length || std::ranges::count(snapshot, snapshot.first()) != length)
                ++mixed;
        } while (changing);
    });
    // Without this wait, all the changes could be over before the other thread takes its first
    // snapshot.
    ASSERT_TRUE(waitUntil([&taken] { return taken > 0; }));
    for (int change = 1; change <= changes; ++change) {
        const bool inPlace = list.change([change](QList<int>& values) {
            // Asked before the fill, because writing to a shared QList detaches it and the answer
            // would then be yes in any case. Shared data would mean copying the whole list at the
            // next change.
            const bool unshared = values.isDetached();
            std::ranges::fill(values, change);
            return unshared;
        });
        ASSERT_TRUE(inPlace);
    }
    // Cleared before the join, since the other thread loops until it sees this.
    changing = false;
    taker.join();
    EXPECT_EQ(mixed, 0) << "of " << taken << " snapshots";
    EXPECT_EQ(list.snapshot(), QList<int>(length, changes));
}

const QByteArray goldenItems =
    R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","displayName":"AC\/DC – Café \"Live\".mp3","kind":"audio",)"
    R"("bookmark":"AAH+\/w==","dateAdded":800000000.25},)"
    R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"tab\there\u0001","kind":"image",)"
    R"("localName":"copy.png","dateAdded":0}])";

// The first playlist names one item twice; order and repetition are part of what is stored. Dates
// may be negative, and 1e20 is written as 1e+20.
const QByteArray goldenPlaylists =
    R"([{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"Mix \/ Café","itemIDs":)"
    R"(["E621E1F8-C36C-495A-93FC-0C247A3E6E5F","00000000-0000-0000-0000-00000000000A",)"
    R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"],"dateCreated":-12.5},)"
    R"({"id":"1F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"Empty","itemIDs":[],"dateCreated":1e+20}])";

// The same two records as in goldenItems. The bookmark's length is given because its first byte is
// zero, which would otherwise end the data. The ids are read from small letters and written in
// capitals.
QList<MediaItem> goldenItemRecords()
{
    return {
        MediaItem{QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")),
                  QStringLiteral("AC/DC – Café \"Live\".mp3"), MediaKind::audio, QByteArray("\x00\x01\xFE\xFF", 4),
                  std::nullopt, 800'000'000.25},
        MediaItem{QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000a")),
                  QStringLiteral("tab\there\u0001"), MediaKind::image, std::nullopt, QStringLiteral("copy.png"), 0.0},
    };
}

class LibraryStoreTest : public LibraryTest {};

TEST_F(LibraryStoreTest, StoredFormIsCompactAndExact)
{
    EXPECT_EQ(encodeItems(goldenItemRecords()), goldenItems);
    const auto items = goldenItemRecords();
    const QList<Playlist> playlists{
        Playlist{QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")), QStringLiteral("Mix / Café"),
                 {items[0].id, items[1].id, items[0].id}, -12.5},
        Playlist{QUuid::fromString(QStringLiteral("1f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")), QStringLiteral("Empty"), {}, 1e20},
    };
    EXPECT_EQ(encodePlaylists(playlists), goldenPlaylists);
    EXPECT_EQ(decodeItems(goldenItems), items);
    EXPECT_EQ(decodePlaylists(goldenPlaylists), playlists);
    // An empty list is still a document, “[]”. An empty file would count as unreadable.
    EXPECT_EQ(encodeItems({}), QByteArray("[]"));
}

TEST_F(LibraryStoreTest, ShortestRoundTripNumbers)
{
    // Compared for exact equality, so a single lost digit fails. 1/3 has no finite decimal form,
    // and 5e-324 is the smallest positive double.
    for (const double date : {0.1, 1.0 / 3.0, 787'654'321.123456, -978'307'200.0, 5e-324}) {
        MediaItem item = localItem(QStringLiteral("a.mp3"));
        item.dateAdded = date;
        const QByteArray text = encodeItems({item}).value();
        EXPECT_EQ(decodeItems(text).value().first().dateAdded, date) << text.toStdString();
    }
}

TEST_F(LibraryStoreTest, ADateJsonCannotHoldFailsTheWholeEncoding)
{
    // JSON has no number for either of these. One such item leaves the whole list without a
    // result, so that no shortened list can be written in place of the full one.
    for (const double date : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        MediaItem item = localItem(QStringLiteral("a.mp3"));
        item.dateAdded = date;
        EXPECT_FALSE(encodeItems({localItem(QStringLiteral("b.mp3")), item}));
    }
}

TEST_F(LibraryStoreTest, LoadsAndSavesTheStoredFormUnchanged)
{
    // The second golden item is a copy in the documents folder; without this file it would be
    // dropped at the start.
    makeDocumentsFile(QStringLiteral("copy.png"));
    writeDataFile(QStringLiteral("library.json"), goldenItems);
    writeDataFile(QStringLiteral("playlists.json"), goldenPlaylists);
    MediaLibrary library;
    EXPECT_EQ(library.items(), goldenItemRecords());
    ASSERT_EQ(library.playlists().size(), 2);
    // Finishes any save from the start, so that after the marking only the two saves asked for
    // below touch the files.
    library.flush();
    markDataFile(QStringLiteral("library.json"));
    markDataFile(QStringLiteral("playlists.json"));
    library.saveItems();
    library.savePlaylists();
    library.flush();
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), goldenItems);
    EXPECT_EQ(readDataFile(QStringLiteral("playlists.json")), goldenPlaylists);
}

TEST_F(LibraryStoreTest, ReadingAcceptsAnyKeyOrderNullsUnknownKeysAndWhiteSpace)
{
    makeDocumentsFile(QStringLiteral("copy.png"));
    // Differs from the golden text in what a reader should tolerate: spaces, keys in another
    // order, a plain slash, small letters in ids, null for an absent value, and unknown keys, more
    // of them than a record has fields. The next save brings it back to the golden form.
    writeDataFile(QStringLiteral("library.json"), R"( [
        {"dateAdded": 800000000.25, "bookmark": "AAH+/w==", "localName": null, "kind": "audio",
         "displayName": "AC/DC – Café \"Live\".mp3", "rating": 5, "id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
        {"kind": "image", "id": "00000000-0000-0000-0000-00000000000a", "dateAdded": 0,
         "displayName": "tab\there\u0001", "bookmark": null, "localName": "copy.png", "extra": {"a": [1]},
         "k1": 0, "k2": 0, "k3": 0, "k4": 0, "k5": 0, "k6": 0, "k7": 0, "k8": 0, "k9": 0, "k10": 0, "k11": 0,
         "k12": 0, "k13": 0, "k14": 0, "k15": 0, "k16": 0, "k17": 0, "k18": 0, "k19": 0, "k20": 0}
    ] )");
    MediaLibrary library;
    EXPECT_EQ(library.items(), goldenItemRecords());
    library.saveItems();
    library.flush();
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), goldenItems);
}

TEST_F(LibraryStoreTest, AnyBadElementMakesTheWholeFileUnreadable)
{
    const QByteArray good = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","displayName":"a.mp3","kind":"audio","dateAdded":1})";
    // Each element has one thing wrong: a kind in the wrong case or unknown, a missing key, a
    // value of the wrong type, an id in braces or without dashes, Base64 without its padding or
    // with a foreign character, or a repeated key. A key that comes twice is refused even when it
    // is unknown, like x.
    const QByteArray cases[] = {
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"Audio","dateAdded":1})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"photo","dateAdded":1})",
        R"({"displayName":"b.mp3","kind":"audio","dateAdded":1})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","kind":"audio","dateAdded":1})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio"})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":"1"})",
        R"({"id":"{00000000-0000-0000-0000-00000000000A}","displayName":"b.mp3","kind":"audio","dateAdded":1})",
        R"({"id":"00000000000000000000000000000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1})",
        R"({"id":"G0000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":7,"kind":"audio","dateAdded":1})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1,"bookmark":"AAH"})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1,"bookmark":"AA*="})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1,"bookmark":5})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1,"localName":[]})",
        R"([])",
        R"({"id":"00000000-0000-0000-0000-00000000000A","id":"00000000-0000-0000-0000-00000000000B","displayName":"b.mp3","kind":"audio","dateAdded":1})",
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1,"x":1,"x":2})",
        // A key that comes again only after more keys than a record holds.
        R"({"id":"00000000-0000-0000-0000-00000000000A","displayName":"b.mp3","kind":"audio","dateAdded":1,)"
        R"("k1":0,"k2":0,"k3":0,"k4":0,"k5":0,"k6":0,"k7":0,"k8":0,"k9":0,"k10":0,"k11":0,"k12":0,"k13":0,"k14":0,)"
        R"("k15":0,"k16":0,"k17":0,"k18":0,"k19":0,"k20":0,"kind":"audio"})",
    };
    for (const QByteArray& bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        // The good element comes first, so a reader that kept what it had read before the error
        // would show one item.
        const QByteArray file = '[' + good + ',' + bad + ']';
        writeDataFile(QStringLiteral("library.json"), file);
        const MediaLibrary library;
        EXPECT_TRUE(library.items().isEmpty());
        library.flush();
        // The file is set aside byte for byte, the good element included.
        EXPECT_EQ(readDataFile(QStringLiteral("library.json.unreadable")), file);
        // Frees the name for the next case, which would otherwise be set aside as “.unreadable-2”.
        ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("library.json.unreadable"))));
    }
    // A bare object, an array that isn't closed, text after the array, an empty file and a byte
    // that isn't UTF-8. An empty file is unreadable, not an empty library.
    for (const QByteArray& notAnArray : {QByteArray(good), QByteArray("[") + good, '[' + good + "]x", QByteArray(),
                                         QByteArray("[\"\xFF\"]")}) {
        writeDataFile(QStringLiteral("library.json"), notAnArray);
        EXPECT_TRUE(MediaLibrary().items().isEmpty()) << notAnArray.toStdString();
        // The removal also proves that the file was set aside, since it fails when there is
        // nothing to remove.
        ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("library.json.unreadable"))));
    }
}

TEST_F(LibraryStoreTest, FirstStartCreatesTheDataFolderAndWritesNothing)
{
    const MediaLibrary library;
    EXPECT_TRUE(library.items().isEmpty());
    // Absent files are a normal first start and not an error: no message, and nothing set aside or
    // written.
    EXPECT_TRUE(library.playlists().isEmpty());
    EXPECT_TRUE(library.lastMessage().isNull());
    EXPECT_TRUE(QFileInfo(dataPath(QString())).isDir());
    EXPECT_TRUE(QDir(dataPath(QString())).isEmpty());
    EXPECT_EQ(MediaLibrary::libraryFileURL(), QUrl::fromLocalFile(dataPath(QStringLiteral("library.json"))));
}

TEST_F(LibraryStoreTest, AnItemWhoseCopyIsGoneIsDroppedAndItsEntriesPrunedOnce)
{
    const MediaItem kept = localItem(QStringLiteral("kept.mp3"));
    const MediaItem gone = localItem(QStringLiteral("gone.mp3"));
    // “..” does exist, as the folder above the documents folder, so a bare test for existence
    // would keep this item.
    const MediaItem unsafe = localItem(QStringLiteral(".."));
    const MediaItem bookmarked = bookmarkedItem(makeUserFile(QStringLiteral("moved.mp3")));
    ASSERT_TRUE(QFile::remove(userPath(QStringLiteral("moved.mp3"))));
    makeDocumentsFile(QStringLiteral("kept.mp3"));
    writeStoredItems({kept, gone, unsafe, bookmarked});
    const QUuid unknown = QUuid::createUuid();
    // Entries of dropped or unknown items go, and the rest keep their order and repetitions: gone,
    // kept, kept becomes kept, kept; unknown, bookmarked, gone becomes bookmarked.
    writeStoredPlaylists({Playlist{QUuid::createUuid(), QStringLiteral("One"), {gone.id, kept.id, kept.id}, 1},
                          Playlist{QUuid::createUuid(), QStringLiteral("Two"), {unknown, bookmarked.id, gone.id}, 2},
                          Playlist{QUuid::createUuid(), QStringLiteral("Three"), {kept.id}, 3}});

    const MediaLibrary library;
    // An item reached by bookmark stays even when its file no longer resolves.
    EXPECT_EQ(library.items(), (QList<MediaItem>{kept, bookmarked}));
    library.flush();
    // The cleaned lists are saved by the start itself; no change by the user is needed.
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
    ASSERT_EQ(library.playlists().size(), 3);
    EXPECT_EQ(library.playlists()[0].itemIDs, (QList<QUuid>{kept.id, kept.id}));
    EXPECT_EQ(library.playlists()[1].itemIDs, (QList<QUuid>{bookmarked.id}));
    EXPECT_EQ(library.playlists()[2].itemIDs, (QList<QUuid>{kept.id}));
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), library.playlists());
}

TEST_F(LibraryStoreTest, AConsistentLibraryIsNotRewrittenAtStart)
{
    const MediaItem item = bookmarkedItem(makeUserFile(QStringLiteral("a.mp3")));
    writeStoredItems({item});
    writeStoredPlaylists({Playlist{QUuid::createUuid(), QStringLiteral("P"), {item.id, item.id}, 1}});
    const QByteArray items = readDataFile(QStringLiteral("library.json"));
    const QByteArray playlists = readDataFile(QStringLiteral("playlists.json"));
    MediaLibrary library;
    // Reconciles once more on top of the start. An item that appears twice in a playlist is no
    // inconsistency, so there is nothing to save.
    library.reconcile();
    EXPECT_EQ(library.playlists().first().itemIDs.size(), 2);
    library.flush();
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), items);
    EXPECT_EQ(readDataFile(QStringLiteral("playlists.json")), playlists);
    // Just the two lists: no temporary file and nothing set aside.
    EXPECT_EQ(QDir(dataPath(QString())).entryList(QDir::Files).size(), 2);
}

TEST_F(LibraryStoreTest, AnUnreadableLibraryIsKeptAsideAndItsPlaylistsAreNotPruned)
{
    // No item has this id, which would normally cost the playlist its entry. Here the items
    // couldn't be read, so their absence proves nothing and the entry has to stay.
    const QUuid entry = QUuid::createUuid();
    const QList<Playlist> playlists{Playlist{QUuid::createUuid(), QStringLiteral("Kept"), {entry}, 1}};
    writeStoredPlaylists(playlists);
    const QByteArray playlistsFile = readDataFile(QStringLiteral("playlists.json"));
    // Takes the first name for files set aside. The new one must get “-2” rather than replace it.
    writeDataFile(QStringLiteral("library.json.unreadable"), "an earlier unreadable file");
    writeDataFile(QStringLiteral("library.json"), "{ not json");

    MediaLibrary library;
    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_EQ(library.playlists(), playlists);
    library.flush();
    EXPECT_EQ(readDataFile(QStringLiteral("playlists.json")), playlistsFile);
    EXPECT_EQ(readDataFile(QStringLiteral("library.json.unreadable")), "an earlier unreadable file");
    EXPECT_EQ(readDataFile(QStringLiteral("library.json.unreadable-2")), "{ not json");
    // The file was moved, not copied, and no empty list was written in its place.
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("library.json"))));

    // Later changes save the items afresh and still keep the entries of the items set aside.
    EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("new.mp3"))}), 1);
    library.flush();
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
    // The import reconciles as well, and by now the item list is neither empty nor unreadable.
    // Even so the unknown entry must not be pruned.
    EXPECT_EQ(library.playlists(), playlists);
    EXPECT_EQ(readDataFile(QStringLiteral("library.json.unreadable-2")), "{ not json");
}

TEST_F(LibraryStoreTest, AnUnreadableFileThatCannotBeSetAsideIsNeverOverwritten)
{
    writeDataFile(QStringLiteral("library.json.unreadable"), "taken");
    // Together with the plain name this fills 1000 names, up to “-1000”, so that none is left to
    // move the file to.
    for (int suffix = 2; suffix <= 1000; ++suffix)
        writeDataFile(QStringLiteral("library.json.unreadable-%1").arg(suffix), "taken");
    writeDataFile(QStringLiteral("library.json"), "[{]");
    MediaLibrary library;
    EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("a.mp3"))}), 1);
    // The import still works in memory; only the saving is held back.
    EXPECT_EQ(library.items().size(), 1);
    library.flush();
    EXPECT_EQ(readDataFile(QStringLiteral("library.json")), "[{]");
    // Read after flush, since the refusal is known only once the save has been tried.
    EXPECT_EQ(library.lastMessage(), QStringLiteral("The library couldn't be saved: the file in its place couldn't be "
                                                    "read or renamed (library.json). What is there is left untouched; "
                                                    "once it has been moved away, the next change saves the library."));
}

TEST_F(LibraryStoreTest, AnUnreadablePlaylistsFileIsKeptAside)
{
    // The id “x” is not a UUID, which makes the whole file unreadable. It is moved away, so the
    // playlist created next is saved into a new file.
    writeDataFile(QStringLiteral("playlists.json"), R"([{"id":"x","name":"P","itemIDs":[],"dateCreated":1}])");
    MediaLibrary library;
    EXPECT_TRUE(library.playlists().isEmpty());
    library.createPlaylist(QStringLiteral("New"), {});
    library.flush();
    EXPECT_EQ(readDataFile(QStringLiteral("playlists.json.unreadable")),
              R"([{"id":"x","name":"P","itemIDs":[],"dateCreated":1}])");
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), library.playlists());
}

TEST_F(LibraryStoreTest, AFailedSaveChangesNothingAndTheNextSaveWritesTheWholeList)
{
    MediaLibrary library;
    // A folder in the file's place makes the save fail. It is made after the library, so the start
    // found no file there and had nothing to set aside.
    ASSERT_TRUE(QDir().mkpath(dataPath(QStringLiteral("library.json"))));
    EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("a.mp3")), makeUserFile(QStringLiteral("b.mp3"))}), 2);
    EXPECT_EQ(library.items().size(), 2);
    library.flush();
    // The failed save neither removed nor replaced what stood in its way.
    EXPECT_TRUE(QFileInfo(dataPath(QStringLiteral("library.json"))).isDir());
    ASSERT_TRUE(QDir(dataPath(QStringLiteral("library.json"))).removeRecursively());
    // One file is imported but three items are stored: a save writes the whole current list, so
    // what the failed one missed is made good.
    EXPECT_EQ(library.importFiles({makeUserFile(QStringLiteral("c.mp3"))}), 1);
    library.flush();
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
    EXPECT_EQ(library.items().size(), 3);
}

TEST_F(LibraryStoreTest, ChangesAreAnnounced)
{
    MediaLibrary library;
    QSignalSpy items(&library, &MediaLibrary::itemsChanged);
    QSignalSpy playlists(&library, &MediaLibrary::playlistsChanged);
    QSignalSpy message(&library, &MediaLibrary::lastMessageChanged);
    library.importFiles({makeUserFile(QStringLiteral("a.mp3"))});
    EXPECT_EQ(items.size(), 1);
    library.createPlaylist(QStringLiteral("P"), library.items());
    EXPECT_EQ(playlists.size(), 1);
    // Replacing the list is announced like adding to it, which brings the count to 2.
    library.setPlaylists({});
    EXPECT_EQ(playlists.size(), 2);
    library.setLastMessage(QStringLiteral("m"));
    // Setting the same text again is not a change. Of the three calls only the first and the last,
    // which clears the message, are announced.
    library.setLastMessage(QStringLiteral("m"));
    library.setLastMessage(QString());
    EXPECT_EQ(message.size(), 2);
    EXPECT_TRUE(library.lastMessage().isNull());
}

} // namespace
} // namespace zivo::test
