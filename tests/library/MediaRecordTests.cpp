/*
 * Checks the small records the library stores: how a file name is classified, how kinds turn into
 * text and back, what counts as equal, and how an item finds its file. The first tests work on
 * values alone. The ones on resolved URLs use the library fixture, because there the answer
 * depends on files on disk and on the Documents folder named by the environment. Together they fix
 * the rule that a local name comes before a bookmark and that unusable data gives no location
 * instead of a wrong one.
 */
#include "tests/library/LibraryTestSupport.h"

#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Core/MediaKind.h"
#include "ZIVOPlayer/Core/Playlist.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zivo::test {
namespace {

TEST(MediaKindTest, ClassifiesByTheLowerCasedExtension)
{
    const struct {
        const char* name;
        std::optional<MediaKind> kind;
    } cases[] = {
        {"song.mp3", MediaKind::audio},   {"SONG.MP3", MediaKind::audio},  {"take.flac", MediaKind::audio},
        {"voice.wav", MediaKind::audio},  {"tune.wma", MediaKind::audio},  {"tune.opus", MediaKind::audio},
        {"tune.mid", MediaKind::audio},   {"film.mkv", MediaKind::video},  {"film.webm", MediaKind::video},
        {"film.mp4", MediaKind::video},   {"film.MOV", MediaKind::video},  {"stream.ts", MediaKind::video},
        {"film.rmvb", MediaKind::video},  {"photo.jpg", MediaKind::image}, {"photo.PNG", MediaKind::image},
        {"notes.txt", std::nullopt},      {"README", std::nullopt},        {"list.m3u", std::nullopt},
        {"list.pls", std::nullopt},       {"list.asx", std::nullopt},      {"trailing.", std::nullopt},
        {"archive.zip", std::nullopt},    {"folder.mp3/", MediaKind::audio}, {"dir.mp3/file", std::nullopt},
    };
    for (const auto& test : cases) {
        // Only the last path component counts: "folder.mp3/" is audio despite its trailing slash,
        // while "dir.mp3/file" has no extension and so no kind.
        EXPECT_EQ(classify(QUrl::fromLocalFile(QStringLiteral("/media/") + QLatin1StringView(test.name))), test.kind)
            << test.name;
    }
}

TEST(MediaKindTest, StoredFormIsTheExactRawValue)
{
    for (const MediaKind kind : allMediaKinds)
        EXPECT_EQ(mediaKindFromRawValue(rawValue(kind)), kind);
    EXPECT_EQ(rawValue(MediaKind::image), QStringLiteral("image"));
    // Reading is exact: other letter case, a leading space or an empty text gives no kind rather
    // than a near match.
    for (const char* text : {"Audio", "VIDEO", "photo", "", " audio"})
        EXPECT_FALSE(mediaKindFromRawValue(QString::fromLatin1(text))) << text;
}

TEST(MediaRecordTest, EqualityComparesEveryFieldAndIgnoresOnlyNormalization)
{
    // The same visible name in two Unicode forms: one code point for the accented letter, or a
    // plain e followed by a combining accent.
    const QString composed = QStringLiteral("Caf\u00E9.mp3");
    const QString decomposed = QStringLiteral("Cafe\u0301.mp3");
    const MediaItem item{QUuid::createUuid(), composed, MediaKind::audio, QByteArray("bm"), decomposed, 1.5};
    MediaItem other = item;
    other.displayName = decomposed;
    other.localName = composed;
    EXPECT_EQ(item, other);
    // Equal items must hash alike, or hashed containers would hold the two forms as different
    // items.
    EXPECT_EQ(qHash(item), qHash(other));

    // Changes one field of a copy and tells whether equality notices. Starting from a fresh copy
    // each time keeps the changes from hiding one another.
    const auto differs = [&item](auto change) {
        MediaItem changed = item;
        change(changed);
        return !(changed == item);
    };
    EXPECT_TRUE(differs([](MediaItem& i) { i.dateAdded = 2.5; }));
    // Only the Unicode form is ignored; a different letter case is still a different name.
    EXPECT_TRUE(differs([](MediaItem& i) { i.displayName = QStringLiteral("caf\u00E9.mp3"); }));
    EXPECT_TRUE(differs([](MediaItem& i) { i.bookmark.reset(); }));
    EXPECT_TRUE(differs([](MediaItem& i) { i.bookmark = QByteArray("bM"); }));
    EXPECT_TRUE(differs([](MediaItem& i) { i.localName.reset(); }));
    EXPECT_TRUE(differs([](MediaItem& i) { i.kind = MediaKind::video; }));
    EXPECT_TRUE(differs([](MediaItem& i) { i.id = QUuid::createUuid(); }));
}

TEST(MediaRecordTest, PlaylistEntriesCompareInOrderAndMayRepeat)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const Playlist playlist{QUuid::createUuid(), QStringLiteral("Mix"), {a, b, a}, 3.0};
    Playlist reordered = playlist;
    reordered.itemIDs = {b, a, a};
    // Both lists hold a twice and b once, so only the order can tell them apart.
    EXPECT_NE(playlist, reordered);
    EXPECT_EQ(playlist.itemIDs.size(), 3);
    Playlist renamed = playlist;
    // The combining accent makes this another letter, not another form of the same text, so the
    // names differ.
    renamed.name = QStringLiteral("Mi\u0301x");
    EXPECT_NE(playlist, renamed);
}

class ResolvedURLTest : public LibraryTest {};

TEST_F(ResolvedURLTest, ALocalNameLocatesTheDocumentsCopyBeforeTheBookmark)
{
    const QUrl userFile = makeUserFile(QStringLiteral("a.mp3"));
    MediaItem item = bookmarkedItem(userFile);
    EXPECT_EQ(item.resolvedURL(), userFile);
    // The bookmark is still there and still valid, yet the local name wins. No copy.mp3 is made,
    // so the location follows from the name alone.
    item.localName = QStringLiteral("copy.mp3");
    EXPECT_EQ(item.resolvedURL(), QUrl::fromLocalFile(documentsPath(QStringLiteral("copy.mp3"))));
}

TEST_F(ResolvedURLTest, NoLocationWithoutBookmarkOrWithAGoneFile)
{
    MediaItem item = bookmarkedItem(makeUserFile(QStringLiteral("gone.mp3")));
    ASSERT_TRUE(QFile::remove(userPath(QStringLiteral("gone.mp3"))));
    EXPECT_FALSE(item.resolvedURL());
    item.bookmark.reset();
    EXPECT_FALSE(item.resolvedURL());
    // Bytes that are no bookmark at all must end like a missing bookmark: without a location.
    item.bookmark = QByteArray("not a bookmark");
    EXPECT_FALSE(item.resolvedURL());
}

TEST_F(ResolvedURLTest, ALocalNameThatIsNoPlainFileNameGivesNoLocation)
{
    // These names are empty, point at a folder, would lead out of Documents or hold a null
    // character. The explicit length of 3 keeps the null inside the last one, where a search for
    // the end would stop after "a".
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../library.json"),
                                QStringLiteral("a/b.mp3"), QStringLiteral("/etc/passwd"), QString::fromUtf16(u"a\0b", 3)}) {
        MediaItem item = localItem(name);
        EXPECT_FALSE(item.resolvedURL()) << name.toStdString();
    }
}

} // namespace
} // namespace zivo::test
