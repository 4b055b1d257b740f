/*
 * Checks thumbnails from the media file through the cache to the pixels of the tile. Tests place
 * files in the documents folder, or deliberately leave them out, describe them as a MediaItem and
 * hand this to the view together with a cache. Loading is asynchronous, so showLoaded() waits for
 * the cache's answer and then for the tile to agree with it. The cache's decode count shows
 * whether work was shared.
 */
#include "ZIVOPlayer/Imaging/ThumbnailCache.h"
#include "ZIVOPlayer/Controls/ThumbnailTile.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

using zivo::MediaItem;
using zivo::MediaKind;

const QString thumbnailView = uR"(
    import QtQuick
    import ZIVOPlayer
    ThumbnailView { x: 10; y: 10 }
)"_s;

// Gives each test a documents folder, a cache and builders for media items. photo() and video()
// put a real file in place, while item() on its own describes a file that needn't exist.
class ThumbnailViewScreen : public zivo::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The base set-up runs first. mkpath() also succeeds when the folder is already there, and
        // without it the files written by the tests would have nowhere to go.
        ASSERT_TRUE(QDir().mkpath(documents()));
    }

    // Read from the environment on each call, so it follows the value in force at that moment.
    static QString documents() { return qEnvironmentVariable("ZIVO_DOCUMENTS_DIR"); }

    static MediaItem item(const QString& name, MediaKind kind)
    {
        return MediaItem{QUuid::createUuid(), name, kind, std::nullopt, name, 800'000'000.0};
    }

    static MediaItem photo(const QString& name, const QImage& picture)
    {
        // An EXPECT, because GoogleTest's ASSERT macros can't be used in a function that returns a
        // value. A failed write is reported, and the test goes on with an item whose file is
        // missing.
        EXPECT_TRUE(zivo::test::writeFile(QDir(documents()).filePath(name), zivo::test::encoded(picture, "PNG")));
        return item(name, MediaKind::image);
    }

    static MediaItem video(const char* mediaName)
    {
        const QString name = QString::fromLatin1(mediaName);
        // QFile::copy() refuses to overwrite, so a test can place a given clip only once.
        EXPECT_TRUE(QFile::copy(QString::fromStdString(zivo::test::mediaPath(mediaName).string()),
                                QDir(documents()).filePath(name)));
        return item(name, MediaKind::video);
    }

    // Shows the item and waits until its tile has what the cache finds for it.
    QQuickItem* showLoaded(const MediaItem& shown)
    {
        QQuickItem* view = show(thumbnailView, {{u"item"_s, QVariant::fromValue(shown)}, {u"thumbnails"_s, QVariant::fromValue(&cache)}});
        // Asks the same cache for the same item as the view does, which gives the test a future to
        // wait on.
        const auto request = cache.thumbnail(shown);
        EXPECT_TRUE(zivo::test::waitUntil([&] { return request.isFinished(); }, std::chrono::seconds(30)));
        // The finished check comes first because result() would block on a future that isn't
        // ready. No value means that the cache found no picture, and the tile must then stay
        // without one.
        const bool expected = request.isFinished() && request.result().has_value();
        EXPECT_TRUE(zivo::test::waitUntil([&] { return tile()->hasImage() == expected; }));
        return view;
    }

    zivo::ThumbnailTile* tile() const { return find<zivo::ThumbnailTile>("thumbnailTile"); }
    bool visible(const char* name) const { return find(name) && find(name)->isVisible(); }

    zivo::test::UserFolders folders;
    // New for each test, so its count of decodes starts at zero.
    zivo::ThumbnailCache cache{zivo::ThumbnailCache::Limits{}};
};

TEST_F(ThumbnailViewScreen, APhotoThatIsGoneShowsItsSymbolOnTheDarkSquare)
{
    QQuickItem* view = showLoaded(item(u"gone.jpg"_s, MediaKind::image));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSizeF(52, 52));
    EXPECT_TRUE(visible("placeholder"));
    EXPECT_EQ(find("placeholder")->property("name").toString(), u"photo"_s);
    EXPECT_FALSE(visible("playBadge"));

    const QImage image = grab();
    // 0.13 of 255 is about 33. The point lies near the top edge, clear of the symbol in the
    // middle.
    EXPECT_TRUE(near(colourAt(image, view, {26, 3}), QColor(33, 33, 33), 3)) << "white level 0.13";
    EXPECT_TRUE(near(colourAt(image, view, {0.5, 0.5}), Qt::black, 3)) << "the rounded corner is cut off";
}

TEST_F(ThumbnailViewScreen, EachKindHasItsPlaceholderSymbol)
{
    const struct {
        MediaKind kind;
        QString symbol;
    } kinds[] = {{MediaKind::audio, u"music.note"_s}, {MediaKind::video, u"film"_s}, {MediaKind::image, u"photo"_s}};
    for (const auto& [kind, symbol] : kinds) {
        // No file by this name was written, so the cache finds nothing and the placeholder depends
        // on the kind alone.
        showLoaded(item(u"missing"_s, kind));
        EXPECT_EQ(find("placeholder")->property("name").toString(), symbol);
        EXPECT_FALSE(visible("playBadge"));
    }
}

TEST_F(ThumbnailViewScreen, AVideoFrameFillsTheSquareUnderAPlayBadge)
{
    QQuickItem* view = showLoaded(video("clip.mp4"));
    ASSERT_TRUE(tile()->hasImage());
    EXPECT_FALSE(visible("placeholder"));
    EXPECT_TRUE(visible("playBadge"));
    EXPECT_EQ(find("playBadge")->size(), QSizeF(24, 24));

    const QImage image = grab();
    // The test pattern's colours reach the square's edges; the badge darkens its centre.
    EXPECT_FALSE(near(colourAt(image, view, {3, 26}), QColor(33, 33, 33)));
    // The badge is 24 wide, so it reaches 12 from the centre of the 52 square. A point 10 to the
    // right is still on its disc but near the rim, away from the symbol in the middle.
    const QColor badgeRing = colourAt(image, view, {26 + 10, 26});
    EXPECT_LT(badgeRing.lightness(), 140);
}

TEST_F(ThumbnailViewScreen, APortraitPhotoFillsTheWidthAndIsCutAtTopAndBottom)
{
    // Thirds of red, green and blue: a square cut from the middle of the portrait is all green.
    QQuickItem* view = showLoaded(photo(u"portrait.png"_s, zivo::test::bands({100, 300}, {Qt::red, Qt::green, Qt::blue})));
    ASSERT_TRUE(tile()->hasImage());
    EXPECT_FALSE(visible("playBadge"));
    // Scaled to a width of 52, the 100 by 300 picture is 156 high and each band 52. The middle 52
    // are thus exactly the green band, and red or blue near an edge would mean a wrong cut.
    const QImage image = grab();
    for (const QPointF point : {QPointF(26, 3), QPointF(26, 49), QPointF(2, 26), QPointF(50, 26)})
        EXPECT_TRUE(near(colourAt(image, view, point), Qt::green, 40)) << point.x() << "," << point.y();
}

TEST_F(ThumbnailViewScreen, TwoRowsOfOneItemShareOneThumbnail)
{
    // A single item value goes to both rows, so both tiles ask the cache for the same thing.
    const MediaItem shared = photo(u"shared.png"_s, zivo::test::bands({64, 48}, {Qt::blue}));
    show(uR"(
        import QtQuick
        import ZIVOPlayer
        Column {
            required property var item
            required property ThumbnailCache thumbnails
            ThumbnailView { objectName: "libraryRow"; item: parent.item; thumbnails: parent.thumbnails }
            ThumbnailView { objectName: "playlistRow"; item: parent.item; thumbnails: parent.thumbnails }
        }
    )"_s, {{u"item"_s, QVariant::fromValue(shared)}, {u"thumbnails"_s, QVariant::fromValue(&cache)}});
    const auto tiles = find("libraryRow")->findChildren<zivo::ThumbnailTile*>()
        + find("playlistRow")->findChildren<zivo::ThumbnailTile*>();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return tiles[0]->hasImage() && tiles[1]->hasImage(); }));
    EXPECT_EQ(tiles[0]->image(), tiles[1]->image());
    // Two tiles with pictures but one decode: the second request was served from the first one's
    // work.
    EXPECT_EQ(cache.statistics().decodes, 1);
}

// Only the application makes the cache: a tile given none loads nothing and keeps its placeholder, and one given a
// cache later loads from it.
TEST_F(ThumbnailViewScreen, ATileWithoutACacheShowsItsPlaceholderUntilOneIsGiven)
{
    const MediaItem shown = photo(u"photo.png"_s, zivo::test::bands({64, 48}, {Qt::red}));
    auto* tile = qobject_cast<zivo::ThumbnailTile*>(show(uR"(
        import QtQuick
        import ZIVOPlayer
        ThumbnailTile { width: 52; height: 52 }
    )"_s, {{u"item"_s, QVariant::fromValue(shown)}}));
    ASSERT_NE(tile, nullptr);
    // Shows that something doesn't happen, so a passing run waits for the whole time bound; hence
    // a short one instead of the default.
    EXPECT_FALSE(zivo::test::waitUntil([&] { return tile->hasImage(); }, zivo::test::timeBound(std::chrono::milliseconds(500))));
    EXPECT_EQ(tile->placeholderSymbol(), u"photo"_s);

    tile->setCache(&cache);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return tile->hasImage(); }));
    // A count of one also shows that the tile had not used this cache before it was given.
    EXPECT_EQ(cache.statistics().decodes, 1);
}

TEST_F(ThumbnailViewScreen, AnotherItemStartsAgainFromItsPlaceholder)
{
    QQuickItem* view = showLoaded(photo(u"first.png"_s, zivo::test::bands({64, 48}, {Qt::red})));
    ASSERT_TRUE(tile()->hasImage());
    const MediaItem next = item(u"song.mp3"_s, MediaKind::audio);
    view->setProperty("item", QVariant::fromValue(next));
    // Checked at once, without waiting: the old picture must go as soon as the item changes, or
    // the row would show the wrong picture while the new one loads. The new item has no file, so
    // no picture can take its place.
    EXPECT_FALSE(tile()->hasImage());
    EXPECT_EQ(find("placeholder")->property("name").toString(), u"music.note"_s);
    EXPECT_TRUE(visible("placeholder"));
}

} // namespace
