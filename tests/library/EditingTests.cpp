/*
 * Checks how a media library edits its items and playlists and what it writes to disk. EditingTest
 * imports a small mixed set, edits through the library, and reads the result back by playlist id.
 * Edits reach the files by flush(), so tests flush before they decode library.json or
 * playlists.json. To tell whether an edit writes at all, they flush, mark a file, edit, flush
 * again and look for the mark. RemoveCopiesTest covers which files on disk a removal may delete.
 */
#include "tests/library/LibraryTestSupport.h"

#include "ZIVOPlayer/Store/LibraryCoding.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zivo::test {
namespace {

class EditingTest : public LibraryTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the library sits in an optional so that its
        // construction can wait until after it.
        LibraryTest::SetUp();
        // Four audio files, one video and one image, so each test can mix in items a playlist must
        // refuse.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "v.mkv", "p.jpg"})
            m_urls.append(makeUserFile(QString::fromLatin1(name)));
        m_library.emplace();
        ASSERT_EQ(m_library->importFiles(m_urls), 6);
    }

    MediaItem item(const char* name) const
    {
        for (const MediaItem& item : m_library->items()) {
            if (item.displayName == QLatin1StringView(name))
                return item;
        }
        // Records a failure without ending the test, then hands back an empty item so that the
        // caller can go on.
        ADD_FAILURE() << name;
        return {};
    }

    // A playlist of the given one-letter audio items, e.g. "abcd".
    Playlist playlistOf(const char* letters)
    {
        QList<MediaItem> entries;
        for (const char* letter = letters; *letter; ++letter)
            entries.append(item((std::string(1, *letter) + ".mp3").c_str()));
        return m_library->createPlaylist(QStringLiteral("P"), entries);
    }

    // Looks the playlist up by id each time, because the Playlist a test holds is a copy that does
    // not follow later edits. An unknown id gives an empty string, as an emptied playlist does.
    QString lettersOf(const QUuid& playlistID) const
    {
        QString letters;
        for (const Playlist& playlist : m_library->playlists()) {
            if (playlist.id == playlistID) {
                for (const MediaItem& entry : m_library->items(playlist))
                    letters += entry.displayName.front();
            }
        }
        return letters;
    }

    QList<QUrl> m_urls;
    std::optional<MediaLibrary> m_library;
};

TEST_F(EditingTest, ItemsOfAKindKeepLibraryOrder)
{
    EXPECT_EQ(m_library->items(std::nullopt), m_library->items());
    EXPECT_EQ(displayNames(m_library->items(MediaKind::audio)),
              (QList<QString>{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3"), QStringLiteral("d.mp3")}));
    EXPECT_EQ(displayNames(m_library->items(MediaKind::image)), QList<QString>{QStringLiteral("p.jpg")});
}

TEST_F(EditingTest, ItemsInAPlaylistSkipUnknownIdsAndRepeatRepeatedOnes)
{
    // Built by hand and unknown to the library: items() works from the ids in the value it is
    // given. The random second id names no item and is skipped, while b.mp3 appears twice.
    const Playlist playlist{QUuid::createUuid(), QStringLiteral("P"), {item("b.mp3").id, QUuid::createUuid(), item("b.mp3").id, item("a.mp3").id}, 1};
    EXPECT_EQ(displayNames(m_library->items(playlist)),
              (QList<QString>{QStringLiteral("b.mp3"), QStringLiteral("b.mp3"), QStringLiteral("a.mp3")}));
}

TEST_F(EditingTest, CreatingTakesTheAudioItemsUnderATrimmedName)
{
    // The video and the image are dropped, but the second a.mp3 stays: a playlist may hold an item
    // more than once.
    const Playlist mixed = m_library->createPlaylist(QStringLiteral("  Road trip \n"), {item("v.mkv"), item("a.mp3"), item("p.jpg"), item("a.mp3")});
    EXPECT_EQ(mixed.name, QStringLiteral("Road trip"));
    EXPECT_EQ(mixed.itemIDs, (QList<QUuid>{item("a.mp3").id, item("a.mp3").id}));
    // A name that is blank after trimming is replaced by a default, and the playlist is made even
    // though no audio item is left for it.
    const Playlist blank = m_library->createPlaylist(QStringLiteral(" \t\n "), {item("v.mkv")});
    EXPECT_EQ(blank.name, QStringLiteral("New Playlist"));
    EXPECT_TRUE(blank.itemIDs.isEmpty());
    EXPECT_EQ(m_library->playlists(), (QList<Playlist>{mixed, blank}));
    m_library->flush();
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), m_library->playlists());
}

TEST_F(EditingTest, RenamingToABlankNameOrAnUnknownPlaylistWritesNothing)
{
    const Playlist playlist = playlistOf("ab");
    // The playlist just made still has to be written. Without this flush, that write could replace
    // the mark and look like the work of the renames.
    m_library->flush();
    markDataFile(QStringLiteral("playlists.json"));
    m_library->renamePlaylist(playlist.id, QStringLiteral("  \n"));
    m_library->renamePlaylist(QUuid::createUuid(), QStringLiteral("Other"));
    m_library->flush();
    EXPECT_TRUE(isMarked(QStringLiteral("playlists.json")));
    EXPECT_EQ(m_library->playlists().first().name, QStringLiteral("P"));
    m_library->renamePlaylist(playlist.id, QStringLiteral(" Evening "));
    EXPECT_EQ(m_library->playlists().first().name, QStringLiteral("Evening"));
    m_library->flush();
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), m_library->playlists());
}

TEST_F(EditingTest, AddingAppendsAudioEntriesAgainEveryTime)
{
    const Playlist playlist = playlistOf("a");
    // "a" plus a, b, b gives "aabb"; the video is passed over.
    m_library->addItems({item("a.mp3"), item("v.mkv"), item("b.mp3"), item("b.mp3")}, playlist.id);
    EXPECT_EQ(lettersOf(playlist.id), QStringLiteral("aabb"));
    m_library->flush();
    markDataFile(QStringLiteral("playlists.json"));
    // Nothing is added, yet the file is written again because the playlist is known. An unknown
    // playlist, below, causes no write.
    m_library->addItems({item("v.mkv")}, playlist.id);
    EXPECT_EQ(lettersOf(playlist.id), QStringLiteral("aabb"));
    m_library->flush();
    EXPECT_FALSE(isMarked(QStringLiteral("playlists.json")));
    markDataFile(QStringLiteral("playlists.json"));
    m_library->addItems({item("c.mp3")}, QUuid::createUuid());
    m_library->flush();
    EXPECT_TRUE(isMarked(QStringLiteral("playlists.json")));
}

TEST_F(EditingTest, RemovingPositionsCountsThemInTheListBeforeTheRemoval)
{
    // Offsets refer to the list as it was: {0, 2} takes a and c from "abcd" and leaves "bd".
    // Removing one after the other would shift the list and wrongly take d. Offsets outside the
    // list are ignored, so {-5, 1, 9} removes only b.
    const struct {
        std::set<qsizetype> offsets;
        const char* expected;
    } cases[] = {
        {{0, 2}, "bd"}, {{3}, "abc"}, {{}, "abcd"}, {{0, 1, 2, 3}, ""}, {{-1, 4, 1000}, "abcd"}, {{-5, 1, 9}, "acd"},
    };
    for (const auto& test : cases) {
        const Playlist playlist = playlistOf("abcd");
        m_library->removeItems(test.offsets, playlist.id);
        EXPECT_EQ(lettersOf(playlist.id), QString::fromLatin1(test.expected));
    }
    // One flush after the loop is enough, because the playlists of all the rounds are still in the
    // library and are compared together.
    m_library->flush();
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), m_library->playlists());
}

TEST_F(EditingTest, MovingPlacesTheEntriesBeforeTheDestination)
{
    // The destination is also an index into the list before the move. {0, 3} to 2 puts a and d, in
    // their old order, before c: "badc". {2} to 2 and {2} to 3 both leave c in place. A
    // destination outside the list is brought to the nearer end, so 99 appends and -7 puts the
    // entry first.
    const struct {
        std::set<qsizetype> offsets;
        qsizetype destination;
        const char* expected;
    } cases[] = {
        {{0}, 3, "bcad"},  {{3}, 0, "dabc"},  {{1, 2}, 4, "adbc"},  {{2}, 2, "abcd"},   {{2}, 3, "abcd"},
        {{0, 3}, 2, "badc"}, {{}, 1, "abcd"}, {{1}, 99, "acdb"},    {{2}, -7, "cabd"},  {{-1, 9, 1}, 0, "bacd"},
    };
    for (const auto& test : cases) {
        const Playlist playlist = playlistOf("abcd");
        m_library->moveItems(test.offsets, test.destination, playlist.id);
        EXPECT_EQ(lettersOf(playlist.id), QString::fromLatin1(test.expected)) << test.destination;
    }
    m_library->flush();
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), m_library->playlists());
}

TEST_F(EditingTest, RemovingAnItemStripsEveryEntryAndRewritesBothFiles)
{
    // b.mp3 occurs twice here and once in the second playlist, so the removal must clean every
    // entry of every playlist, not just the first match.
    const Playlist first = playlistOf("abab");
    const Playlist second = playlistOf("cb");
    m_library->flush();
    markDataFile(QStringLiteral("library.json"));
    markDataFile(QStringLiteral("playlists.json"));
    m_library->remove({item("b.mp3")});
    EXPECT_EQ(lettersOf(first.id), QStringLiteral("aa"));
    EXPECT_EQ(lettersOf(second.id), QStringLiteral("c"));
    EXPECT_EQ(m_library->items().size(), 5);
    m_library->flush();
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), m_library->items());
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), m_library->playlists());
    // The user's own file stays.
    EXPECT_TRUE(QFileInfo::exists(userPath(QStringLiteral("b.mp3"))));

    m_library->flush();
    markDataFile(QStringLiteral("library.json"));
    markDataFile(QStringLiteral("playlists.json"));
    // An empty list ends without a write. A list with an item the library does not hold, further
    // down, still rewrites both files.
    m_library->remove({});
    m_library->flush();
    EXPECT_TRUE(isMarked(QStringLiteral("library.json")));
    EXPECT_TRUE(isMarked(QStringLiteral("playlists.json")));
    m_library->remove({localItem(QStringLiteral("not-in-library.mp3"))});
    m_library->flush();
    EXPECT_FALSE(isMarked(QStringLiteral("library.json")));
    EXPECT_FALSE(isMarked(QStringLiteral("playlists.json")));
}

// A fixture of its own, without the import above, so each test can arrange the files before it
// makes a library.
class RemoveCopiesTest : public LibraryTest {};

TEST_F(RemoveCopiesTest, ACopyIsDeletedOnlyWhenNoRemainingItemNamesIt)
{
    const MediaItem solo = localItem(QStringLiteral("solo.mp3"));
    const MediaItem shared = localItem(QStringLiteral("shared.mp3"));
    // A second item with the same local name: two library entries that share one file on disk.
    MediaItem sharedToo = localItem(QStringLiteral("shared.mp3"));
    for (const QString& name : {QStringLiteral("solo.mp3"), QStringLiteral("shared.mp3")})
        makeDocumentsFile(name);
    // Stored before the library is constructed, so that it starts out with these items.
    writeStoredItems({solo, shared, sharedToo});
    MediaLibrary library;
    // shared.mp3 survives this call because sharedToo still names it. The file goes when the last
    // item naming it is removed.
    library.remove({solo, shared});
    EXPECT_FALSE(QFileInfo::exists(documentsPath(QStringLiteral("solo.mp3"))));
    EXPECT_TRUE(QFileInfo::exists(documentsPath(QStringLiteral("shared.mp3"))));
    library.remove({sharedToo});
    EXPECT_FALSE(QFileInfo::exists(documentsPath(QStringLiteral("shared.mp3"))));
    EXPECT_TRUE(library.items().isEmpty());
}

TEST_F(RemoveCopiesTest, ALocalNameThatIsNoPlainFileNameNeverDeletesAnything)
{
    makeDocumentsFile(QStringLiteral("keep.mp3"));
    const QUrl outside = makeUserFile(QStringLiteral("outside.mp3"));
    MediaLibrary library;
    library.importFiles({outside});
    // Each name would reach something it must not if joined to the documents folder or cut short.
    // The last is given with its length of 10, so the NUL stays inside the string; a C function
    // would stop there and see "keep.mp3".
    const QString names[] = {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../user/outside.mp3"),
                             QStringLiteral("../data/library.json"), outside.toLocalFile(), QString::fromUtf16(u"keep.mp3\0x", 10)};
    // None of these items was imported. The names they carry are the point, since remove() decides
    // by them which file to delete.
    for (const QString& name : names)
        library.remove({localItem(name)});
    EXPECT_TRUE(QFileInfo::exists(documentsPath(QStringLiteral("keep.mp3"))));
    EXPECT_TRUE(QFileInfo::exists(outside.toLocalFile()));
    library.flush();
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("library.json"))));
    EXPECT_EQ(library.items().size(), 1);
}

} // namespace
} // namespace zivo::test
