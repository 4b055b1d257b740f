/*
 * Runs the library's file and folder imports on real files and checks the items, playlists, last
 * message and stored JSON that result. importFiles answers at once with the number of items it
 * added. A folder import ends later with a signal, so the folder tests go through importFolder,
 * which waits for that signal and hands back the playlist. Saves reach the disk after the call
 * that caused them, so flush has to come before a stored file is read or marked.
 */
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestSupport.h"

#include "ZIVOPlayer/Store/LibraryCoding.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <gtest/gtest.h>

namespace zivo::test {
namespace {

class ImportFilesTest : public LibraryTest {};

TEST_F(ImportFilesTest, TheSameFileBecomesOneItemWithoutAMessage)
{
    MediaLibrary library;
    const QUrl song = makeUserFile(QStringLiteral("song.mp3"));
    // The second copy of the URL is matched against the item that the first one added within the
    // same call, so the count is 1 and not 2.
    EXPECT_EQ(library.importFiles({song, song}), 1);
    // The path reduces to song.mp3. This test makes no folder named x, so the match rests on
    // cleaning the path's text, not on the system walking through x.
    EXPECT_EQ(library.importFiles({QUrl::fromLocalFile(userPath(QStringLiteral("./x/../song.mp3")))}), 0);
    ASSERT_EQ(library.items().size(), 1);
    const MediaItem& item = library.items().first();
    EXPECT_EQ(item.displayName, QStringLiteral("song.mp3"));
    EXPECT_EQ(item.kind, MediaKind::audio);
    // An import leaves the file where the user has it: there is no localName, and the item
    // resolves to the original URL.
    EXPECT_FALSE(item.localName);
    EXPECT_EQ(item.resolvedURL(), song);
    EXPECT_GT(item.dateAdded, 800'000'000.0);
    // Null, not merely empty: an import with nothing to report sets no message.
    EXPECT_TRUE(library.lastMessage().isNull());
    library.flush();
    // Contents that can't be decoded give no value, which never equals a list, so this one
    // comparison also fails for a broken or absent file.
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
}

TEST_F(ImportFilesTest, ASameNamedFileElsewhereOrARenamedFileIsANewItem)
{
    MediaLibrary library;
    const QUrl first = makeUserFile(QStringLiteral("one/song.mp3"));
    const QUrl second = makeUserFile(QStringLiteral("two/song.mp3"));
    // Both files are called song.mp3 and differ only in their folder, so a duplicate test by name
    // alone would give 1 here.
    EXPECT_EQ(library.importFiles({first, second}), 2);
    // Renaming keeps the file's contents, but the new name makes it a new item. The first item
    // stays with its stored name, so song.mp3 is listed twice before renamed.mp3.
    ASSERT_TRUE(QFile::rename(first.toLocalFile(), userPath(QStringLiteral("one/renamed.mp3"))));
    EXPECT_EQ(library.importFiles({QUrl::fromLocalFile(userPath(QStringLiteral("one/renamed.mp3")))}), 1);
    EXPECT_EQ(displayNames(library.items()),
              (QList<QString>{QStringLiteral("song.mp3"), QStringLiteral("song.mp3"), QStringLiteral("renamed.mp3")}));
}

TEST_F(ImportFilesTest, NamesMatchAcrossNormalizationFormsButNotAcrossCase)
{
    // The same visible name in two spellings: é as the single character U+00E9, or as a plain e
    // followed by the combining accent U+0301. Compared unit by unit they differ; under Unicode
    // normalization they are equal.
    const QString composed = QStringLiteral("Caf\u00E9.mp3");
    const QString decomposed = QStringLiteral("Cafe\u0301.mp3");
    // The name on disk in one form, the stored item's name in the other.
    for (const auto& [onDisk, stored] : {std::pair{decomposed, composed}, std::pair{composed, decomposed}}) {
        const QUrl file = makeUserFile(onDisk);
        MediaItem item = bookmarkedItem(file);
        // The bookmark still leads to the file itself; only the stored name is changed, so the
        // name comparison alone decides the outcome.
        item.displayName = stored;
        const QUrl upper = makeUserFile(QStringLiteral("Song.mp3"));
        MediaItem lowerNamed = bookmarkedItem(upper);
        lowerNamed.displayName = QStringLiteral("song.mp3");
        // Must be written before the library is made, because the library reads its files when it
        // is constructed.
        writeStoredItems({item, lowerNamed});

        MediaLibrary library;
        EXPECT_EQ(library.importFiles({file}), 0);
        // Song.mp3 and the stored song.mp3 share a bookmark but differ in case, so this counts as
        // new: two stored items and one added make the three below.
        EXPECT_EQ(library.importFiles({upper}), 1);
        EXPECT_EQ(library.items().size(), 3);
        // The next pass makes the file in the other spelling. On a file system that takes both
        // spellings for one name, a file left here would keep its old spelling.
        QFile::remove(file.toLocalFile());
    }
}

TEST_F(ImportFilesTest, TheDuplicateTestComparesTheKind)
{
    const QUrl file = makeUserFile(QStringLiteral("clip.mp4"));
    // Same file and same name, but stored as audio, whereas importing an .mp4 gives video. The
    // mismatch in kind is enough to add a second item.
    MediaItem stored = bookmarkedItem(file, MediaKind::audio);
    writeStoredItems({stored});
    MediaLibrary library;
    EXPECT_EQ(library.importFiles({file}), 1);
    EXPECT_EQ(library.items().last().kind, MediaKind::video);
}

TEST_F(ImportFilesTest, FilesNotTakenAreReportedInOneMessage)
{
    // Covers one file, several files, and both reasons together. A list names at most three files,
    // so five give a total of 5 and the first three names. “missing notes.txt” counts as missing,
    // not as unrecognised: existence outranks the kind. The name “%2.txt” looks like a placeholder
    // and must come through the building of the message unchanged.
    const struct {
        QStringList names;
        QString message;
    } cases[] = {
        {{QStringLiteral("notes.txt")}, QStringLiteral("“notes.txt” wasn't recognised as audio, video or a photo.")},
        {{QStringLiteral("a.txt"), QStringLiteral("b"), QStringLiteral("c.doc"), QStringLiteral("d.zip"),
          QStringLiteral("e.txt")},
         QStringLiteral("5 files weren't recognised as audio, video or photos (“a.txt”, “b”, “c.doc”).")},
        // Names that begin with "missing" are of files that do not exist.
        {{QStringLiteral("missing.mp3")},
         QStringLiteral("“missing.mp3” can't be found any more. It may have been moved or deleted.")},
        {{QStringLiteral("missing notes.txt"), QStringLiteral("missing.flac")},
         QStringLiteral("2 files can't be found (“missing notes.txt”, “missing.flac”).")},
        {{QStringLiteral("%2.txt"), QStringLiteral("missing.mp3")},
         QStringLiteral("“%2.txt” wasn't recognised as audio, video or a photo. “missing.mp3” can't be found any more. "
                        "It may have been moved or deleted.")},
    };
    for (const auto& test : cases) {
        MediaLibrary library;
        // One file that can be imported goes first in each case, to show that the refused ones
        // don't stop it and aren't mixed with it in the message.
        QList<QUrl> urls{makeUserFile(QStringLiteral("good.wav"))};
        for (const QString& name : test.names) {
            urls.append(name.startsWith(u"missing") ? QUrl::fromLocalFile(userPath(name)) : makeUserFile(name));
        }
        library.importFiles(urls);
        EXPECT_EQ(library.lastMessage(), test.message);
        // If an earlier case's save has been loaded, good.wav is a duplicate here, and otherwise
        // it is new. The list holds it once either way.
        EXPECT_EQ(displayNames(library.items()), QList<QString>{QStringLiteral("good.wav")});
    }
}

TEST_F(ImportFilesTest, OnlyDuplicatesWriteNothingButStillReconcile)
{
    const MediaItem copy = localItem(QStringLiteral("copy.mp3"));
    makeDocumentsFile(QStringLiteral("copy.mp3"));
    const QUrl song = makeUserFile(QStringLiteral("song.mp3"));
    writeStoredItems({copy, bookmarkedItem(song)});
    MediaLibrary library;
    library.setLastMessage(QStringLiteral("earlier"));
    // Ends whatever saving the start caused before the file is marked, so a mark lost later can
    // only come from the import.
    library.flush();
    markDataFile(QStringLiteral("library.json"));

    EXPECT_EQ(library.importFiles({song}), 0);
    library.flush();
    EXPECT_TRUE(isMarked(QStringLiteral("library.json")));
    // Duplicates are passed over in silence, so the message that stood before stays.
    EXPECT_EQ(library.lastMessage(), QStringLiteral("earlier"));

    // With its copy gone from the documents folder, the item has nothing to play. Even an import
    // of no files at all reconciles the list, which drops that item and saves the rest.
    ASSERT_TRUE(QFile::remove(documentsPath(QStringLiteral("copy.mp3"))));
    EXPECT_EQ(library.importFiles({}), 0);
    EXPECT_EQ(displayNames(library.items()), QList<QString>{QStringLiteral("song.mp3")});
    library.flush();
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
}

class ImportFolderTest : public LibraryTest {
protected:
    QUrl folder(const QString& name = QStringLiteral("Music")) const
    {
        return QUrl::fromLocalFile(userPath(name));
    }

    // Imports the folder and waits for its walk to end: the playlist made, if any.
    static std::optional<Playlist> importFolder(MediaLibrary& library, const QUrl& folder)
    {
        // Three states: empty while the walk runs, false when it ended without a playlist, true
        // when it made one.
        std::optional<bool> madePlaylist;
        // Connected before the import starts, so that the signal can't be missed.
        const QMetaObject::Connection connection = QObject::connect(
            &library, &MediaLibrary::folderImportFinished, [&madePlaylist](bool made) { madePlaylist = made; });
        library.importFolderAsPlaylist(folder);
        const bool ended = waitUntil([&] { return madePlaylist.has_value(); });
        // The slot writes to a local variable by reference. After a wait that timed out, a late
        // signal would otherwise write to a variable that no longer exists.
        QObject::disconnect(connection);
        if (!ended) {
            ADD_FAILURE() << "the walk of " << folder.toLocalFile().toStdString() << " did not end";
            return std::nullopt;
        }
        // Relies on new playlists being added at the end of the list.
        return *madePlaylist ? std::optional(library.playlists().last()) : std::nullopt;
    }
};

TEST_F(ImportFolderTest, AudioFilesBelowTheFolderInFileBrowserOrder)
{
    // Five of these eleven are taken; hidden files, files in hidden folders and those that aren't
    // audio are passed over. The order ignores case and reads digits as numbers: A, b, c at the
    // top, then 9 before 10 within b, with “Track 9.mp3” before “track 9.ogg” by extension. The
    // .WAV ending counts in capitals too.
    for (const char* name : {"Music/b/track 10.mp3", "Music/b/Track 9.mp3", "Music/A/z.flac", "Music/c.WAV",
                             "Music/b/track 9.ogg", "Music/.hidden.mp3", "Music/.secret/inside.mp3",
                             "Music/cover.jpg", "Music/clip.mp4", "Music/notes.txt", "Music/list.m3u"})
        makeUserFile(QString::fromUtf8(name));
    // A link back to the folder would loop for ever if links were followed; linked files are not taken.
    ASSERT_TRUE(QFile::link(userPath(QStringLiteral("Music")), userPath(QStringLiteral("Music/b/loop"))));
    ASSERT_TRUE(QFile::link(userPath(QStringLiteral("Music/c.WAV")), userPath(QStringLiteral("Music/link.mp3"))));

    MediaLibrary library;
    const auto playlist = importFolder(library, folder());
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->name, QStringLiteral("Music"));
    EXPECT_EQ(displayNames(library.items(*playlist)),
              (QList<QString>{QStringLiteral("z.flac"), QStringLiteral("Track 9.mp3"), QStringLiteral("track 9.ogg"),
                              QStringLiteral("track 10.mp3"), QStringLiteral("c.WAV")}));
    EXPECT_EQ(library.items().size(), 5);
    EXPECT_EQ(library.lastMessage(), QStringLiteral("Created playlist “Music” with 5 tracks."));
    EXPECT_EQ(library.playlists(), QList<Playlist>{*playlist});
    library.flush();
    EXPECT_EQ(decodeItems(readDataFile(QStringLiteral("library.json"))), library.items());
    EXPECT_EQ(decodePlaylists(readDataFile(QStringLiteral("playlists.json"))), library.playlists());
}

TEST_F(ImportFolderTest, AFolderWithoutAudioMakesNoPlaylist)
{
    makeUserFile(QStringLiteral("Pictures/a.jpg"));
    makeUserFile(QStringLiteral("Pictures/b.mkv"));
    MediaLibrary library;
    // A folder that doesn't exist ends the same way as one without audio: the signal still comes,
    // and the message is the same.
    for (const QString& name : {QStringLiteral("Pictures"), QStringLiteral("Nowhere")}) {
        EXPECT_FALSE(importFolder(library, folder(name)));
        EXPECT_EQ(library.lastMessage(), QStringLiteral("No audio files were found in “%1”.").arg(name));
    }
    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_TRUE(library.playlists().isEmpty());
    // An empty name gives the data folder itself. Nothing was added, so neither list was saved.
    EXPECT_TRUE(QDir(dataPath(QString())).isEmpty());
}

TEST_F(ImportFolderTest, FilesAlreadyInTheLibraryAreReused)
{
    const QUrl a = makeUserFile(QStringLiteral("Music/a.mp3"));
    const QUrl b = makeUserFile(QStringLiteral("Music/b.mp3"));
    MediaLibrary library;
    // Imported as b, a, against the order of the folder. The playlists must list a, b, that is
    // items 1 and 0, which shows that their order comes from the walk and not from the library.
    library.importFiles({b, a});
    library.flush();
    markDataFile(QStringLiteral("library.json"));

    const auto first = importFolder(library, folder());
    const auto second = importFolder(library, folder());
    ASSERT_TRUE(first && second);
    const QList<QUuid> expected{library.items()[1].id, library.items()[0].id};
    EXPECT_EQ(first->itemIDs, expected);
    EXPECT_EQ(second->itemIDs, expected);
    // Importing a folder again makes another playlist with the same name and its own id; the
    // earlier one is not replaced.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(second->name, first->name);
    EXPECT_EQ(library.items().size(), 2);
    library.flush();
    // The folder imports added no item, so only the playlists had to be saved.
    EXPECT_TRUE(isMarked(QStringLiteral("library.json")));
    EXPECT_EQ(library.lastMessage(), QStringLiteral("Created playlist “Music” with 2 tracks."));
    EXPECT_EQ(library.playlists().size(), 2);
}

TEST_F(ImportFolderTest, TheFolderNameIsKeptExactly)
{
    // The spaces at both ends must survive, and the %1 must not be filled in when the message is
    // put together.
    makeUserFile(QStringLiteral(" Live %1 Café /a.mp3"));
    MediaLibrary library;
    const auto playlist = importFolder(library, folder(QStringLiteral(" Live %1 Café ")));
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->name, QStringLiteral(" Live %1 Café "));
    // Without a translation loaded, Qt only puts the number into the source text, hence “1
    // tracks”. The singular comes from the installed texts, as the next test shows.
    EXPECT_EQ(library.lastMessage(), QStringLiteral("Created playlist “ Live %1 Café ” with 1 tracks."));
}


TEST_F(ImportFolderTest, CountsShowInTheirPluralFormsInBothLanguages)
{
    makeUserFile(QStringLiteral("Mixed/a.mp3"));
    makeUserFile(QStringLiteral("Duo/a.mp3"));
    makeUserFile(QStringLiteral("Duo/b.mp3"));
    makeUserFile(QStringLiteral("Odd/good.mp3"));
    const FileOutOfReach odd(userPath(QStringLiteral("Odd")), FileOutOfReach::Reason::undecodableName);
    ASSERT_TRUE(odd.made());
    const QList<QUrl> notTaken{makeUserFile(QStringLiteral("a.txt")), makeUserFile(QStringLiteral("b.txt"))};
    const QList<QUrl> missing{QUrl::fromLocalFile(userPath(QStringLiteral("gone.mp3"))),
                              QUrl::fromLocalFile(userPath(QStringLiteral("lost.mp3")))};
    // The messages stand in the order in which the loop causes them: the folders Mixed, Duo and
    // Odd, then the unrecognised files, then the missing ones.
    const struct {
        AppLanguage language;
        QStringList messages;
    } cases[] = {
        {AppLanguage::en,
         {QStringLiteral("Created playlist “Mixed” with 1 track."), QStringLiteral("Created playlist “Duo” with 2 tracks."),
          QStringLiteral("Created playlist “Odd” with 1 track. 1 audio file was left out: its path isn't valid UTF-8."),
          QStringLiteral("2 files weren't recognised as audio, video or photos (“a.txt”, “b.txt”)."),
          QStringLiteral("2 files can't be found (“gone.mp3”, “lost.mp3”).")}},
        {AppLanguage::es,
         {QStringLiteral("Se ha creado la lista “Mixed” con 1 pista."),
          QStringLiteral("Se ha creado la lista “Duo” con 2 pistas."),
          QStringLiteral("Se ha creado la lista “Odd” con 1 pista. Se ha omitido 1 archivo de audio: su ruta no es "
                         "texto UTF-8 válido."),
          QStringLiteral("2 archivos no se han reconocido como audio, vídeo ni fotos (“a.txt”, “b.txt”)."),
          QStringLiteral("No se encuentran 2 archivos (“gone.mp3”, “lost.mp3”).")}},
    };
    for (const auto& [language, messages] : cases) {
        const InterfaceTexts texts(language);
        ASSERT_TRUE(texts.installed());
        // A new library for each language. Files may already be known to it in the second pass,
        // which doesn't matter to the texts: they count the playlist's tracks, not the items newly
        // added.
        MediaLibrary library;
        QStringList shown;
        for (const QString& name : {QStringLiteral("Mixed"), QStringLiteral("Duo"), QStringLiteral("Odd")}) {
            importFolder(library, folder(name));
            shown.append(library.lastMessage());
        }
        for (const QList<QUrl>& files : {notTaken, missing}) {
            library.importFiles(files);
            shown.append(library.lastMessage());
        }
        EXPECT_EQ(shown, messages) << language.rawValue().toStdString();
    }
}

TEST_F(ImportFolderTest, AudioFilesLeftOutAreCountedByWhy)
{
    makeUserFile(QStringLiteral("Music/a.mp3"));
    makeUserFile(QStringLiteral("Music/gone.mp3"));
    makeUserFile(QStringLiteral("Music/later/b.mp3"));
    // Four files are left out for three reasons: two names that can't be decoded, in different
    // folders but added up to one count; one path that is too long; and gone.mp3, which disappears
    // during the walk.
    const FileOutOfReach first(userPath(QStringLiteral("Music")), FileOutOfReach::Reason::undecodableName, 1);
    const FileOutOfReach second(userPath(QStringLiteral("Music/later")), FileOutOfReach::Reason::undecodableName, 2);
    const FileOutOfReach deep(userPath(QStringLiteral("Music")), FileOutOfReach::Reason::pathBeyondLimit);
    ASSERT_TRUE(first.made() && second.made() && deep.made());
    const InterfaceTexts english(AppLanguage::en);
    MediaLibrary library;
    // A file seen by the walk is gone when its bookmark is made: the folder holding it is read first.
    const QByteArray later = QFile::encodeName(userPath(QStringLiteral("Music/later")));
    library.setFolderOpener([&](const std::string& path) {
        // The opener gets the path as encoded bytes, so the comparison is made on bytes as well.
        // Every folder is still really opened; the deletion is only a side effect of reaching this
        // one.
        if (path == later.toStdString())
            QFile::remove(userPath(QStringLiteral("Music/gone.mp3")));
        return openFolder(path);
    });
    const auto playlist = importFolder(library, folder());
    ASSERT_TRUE(playlist);
    EXPECT_EQ(displayNames(library.items(*playlist)), (QList<QString>{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    EXPECT_EQ(library.lastMessage(),
              QStringLiteral("Created playlist “Music” with 2 tracks. 2 audio files were left out: their paths aren't "
                             "valid UTF-8. 1 audio file was left out: its path is longer than the system allows. 1 audio "
                             "file was left out: it couldn't be read."));

    // With nothing else, nothing could be added rather than nothing found.
    const FileOutOfReach only(userPath(QStringLiteral("Odd")), FileOutOfReach::Reason::undecodableName);
    ASSERT_TRUE(only.made());
    // The walk did find an audio file here, so the message differs from the one for a folder
    // without audio, though neither makes a playlist.
    EXPECT_FALSE(importFolder(library, folder(QStringLiteral("Odd"))));
    EXPECT_EQ(library.lastMessage(),
              QStringLiteral("No audio files in “Odd” could be added. 1 audio file was left out: its path isn't valid "
                             "UTF-8."));
}

TEST_F(ImportFolderTest, TheRootFolderGivesANamedPlaylist)
{
    makeUserFile(QStringLiteral("Music/a.mp3"));
    // The walk goes only down to the user's folder, not through the whole system.
    const QString music = userPath(QStringLiteral("Music"));
    MediaLibrary library;
    library.setFolderOpener([&](const std::string& path) {
        const QString folder = QFile::decodeName(QByteArray::fromStdString(path));
        // Opens Music, what lies below it and the folders leading to it. The added slash keeps a
        // partial name from passing as a parent: for /tmp/Music, “/tmp/” is a prefix but “/tm/” is
        // not. The root already ends in a slash, and “//” would match nothing.
        if (folder == music || folder.startsWith(music + u'/') || music.startsWith(folder == u"/" ? folder : folder + u'/'))
            return openFolder(path);
        // Fails as a system call does, with -1 and errno set, so the walk takes the folder for one
        // it may not enter and goes on.
        errno = EACCES;
        return -1;
    });
    const auto playlist = importFolder(library, QUrl::fromLocalFile(QStringLiteral("/")));
    ASSERT_TRUE(playlist);
    // The root's path has no last part to take a name from, so a fixed name stands in.
    EXPECT_EQ(playlist->name, QStringLiteral("File System"));
    // The folders above Music are read too and may hold audio of their own, so neither the full
    // list nor the number of tracks can be foretold.
    EXPECT_TRUE(displayNames(library.items(*playlist)).contains(QStringLiteral("a.mp3")));
    EXPECT_TRUE(library.lastMessage().startsWith(QStringLiteral("Created playlist “File System” with ")));
}

} // namespace
} // namespace zivo::test
