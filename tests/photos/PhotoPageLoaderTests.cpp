/*
 * Drives a PhotoPageLoader over image files written for each test, and at the end a
 * PhotoViewerModel. The tests hand the loader its photos, show a position, wait until no decode is
 * in flight, and only then look at previews, full pictures and the number of decodes run. Work
 * comes in stages: show() decodes the shown page's preview, pageDrawn() for that page releases its
 * neighbours, and loadPicture() asks for the full size. The decode count is the evidence that a
 * stage ran once, or did not run.
 */
#include "ZIVOPlayer/Photos/PhotoPageLoader.h"
#include "ZIVOPlayer/Photos/PhotoViewerModel.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using zivo::MediaItem;
using zivo::MediaKind;
using zivo::PhotoPageLoader;
using zivo::test::waitUntil;

// Holds no loader of its own: each test makes one, so decodesRun() covers that test's work alone.
class PhotoPages : public zivo::test::LibraryTest {
protected:
    // A photo whose copy lies in the Documents folder.
    MediaItem photo(const QString& name, QSize size, const char* format = "JPEG") const
    {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. After a failed write the item is still returned.
        EXPECT_TRUE(zivo::test::writeFile(documentsPath(name), zivo::test::encoded(zivo::test::bands(size, {Qt::red, Qt::blue}), format)));
        return localItem(name, MediaKind::image);
    }

    // `count` pages of the one file, as the library would list copies of it.
    static QList<MediaItem> pagesOf(const MediaItem& photo, int count)
    {
        QList<MediaItem> pages;
        for (int page = 0; page < count; ++page) {
            MediaItem item = photo;
            // The copy carries the source item's id; a fresh one keeps the pages distinct though
            // all of them read the same file.
            item.id = QUuid::createUuid();
            pages.append(item);
        }
        return pages;
    }

    // Also true when nothing was ever started, so checking it right after a call, without waiting,
    // shows that the call began no decode. Waiting on it after show() relies on the decode being
    // counted before show() returns.
    static bool settled(const PhotoPageLoader& loader) { return loader.decodesInFlight() == 0; }
};

// Position 2 of five has two pages on either side, so the neighbours (1 and 3) can be told from
// the pages out of reach (0 and 4). The count goes 1 for the preview, 3 with both neighbours, 4
// with the full size, and 5 once page 4 comes into reach.
TEST_F(PhotoPages, ATurnDecodesThePreviewAloneTheNeighboursOnceItIsDrawnAndTheFullSizeOnlyWhenAsked)
{
    const MediaItem file = photo(u"large.jpg"_s, {2000, 1500});
    PhotoPageLoader loader;
    loader.setPhotos(pagesOf(file, 5));
    // Bounds the longer side: 2000 x 1500 shrinks by 4 to 500 x 375.
    loader.setPreviewPixelSize(500);
    loader.show(2);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));

    const PhotoPageLoader::Page* shown = loader.page(2);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->failed);
    EXPECT_EQ(shown->preview.size(), QSize(500, 375));
    EXPECT_TRUE(shown->picture.isNull()) << "no zoom asked for the full size";
    EXPECT_EQ(loader.decodesRun(), 1) << "the neighbours wait for the page to be drawn";

    loader.pageDrawn(3);
    EXPECT_TRUE(settled(loader)) << "a frame of another page starts nothing";
    loader.pageDrawn(2);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));
    for (const qint64 neighbour : {1, 3}) {
        ASSERT_NE(loader.page(neighbour), nullptr) << neighbour;
        EXPECT_EQ(loader.page(neighbour)->preview.size(), QSize(500, 375)) << neighbour;
        EXPECT_TRUE(loader.page(neighbour)->picture.isNull()) << "no full size ahead of time";
    }
    EXPECT_EQ(loader.page(0), nullptr);
    EXPECT_EQ(loader.page(4), nullptr);
    EXPECT_TRUE(loader.page(2)->picture.isNull());
    EXPECT_EQ(loader.decodesRun(), 3);

    // The second call comes while the first decode may still be running and must not start
    // another: the count goes from 3 to 4.
    loader.loadPicture();
    loader.loadPicture();
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));
    EXPECT_EQ(loader.page(2)->picture.size(), QSize(2000, 1500));
    EXPECT_EQ(loader.decodesRun(), 4) << "once";

    // The neighbour was ready: showing it decodes nothing until it is drawn.
    loader.show(3);
    ASSERT_NE(loader.page(3), nullptr) << "at once";
    EXPECT_EQ(loader.page(1), nullptr) << "out of reach";
    EXPECT_TRUE(settled(loader));
    // Page 3 has 2 and 4 as neighbours. Page 2 is still held from before, so only page 4 is
    // decoded and the count goes from 4 to 5.
    loader.pageDrawn(3);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));
    EXPECT_TRUE(loader.page(3)->picture.isNull());
    EXPECT_EQ(loader.page(4)->preview.size(), QSize(500, 375));
    EXPECT_EQ(loader.decodesRun(), 5);
}

TEST_F(PhotoPages, APhotoNoLargerThanThePreviewIsDecodedOnceAndAHugeOneIsBounded)
{
    const QList<MediaItem> photos{photo(u"small.png"_s, {300, 200}, "PNG"), photo(u"huge.jpg"_s, {6000, 4000})};
    PhotoPageLoader loader;
    loader.setPhotos(photos);
    // Lies between the two photos: 300 x 200 already fits, while 6000 x 4000 has to shrink.
    loader.setPreviewPixelSize(640);
    loader.show(0);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }, zivo::test::timeBound(std::chrono::seconds(30))));
    ASSERT_NE(loader.page(0), nullptr);
    EXPECT_EQ(loader.page(0)->preview.size(), QSize(300, 200));
    // Equal cache keys mean that both images share the same data, not merely equal pixels. The
    // preview doubles as the full picture, so the loadPicture() that follows has nothing to
    // decode.
    EXPECT_EQ(loader.page(0)->picture.cacheKey(), loader.page(0)->preview.cacheKey());
    loader.loadPicture();
    loader.pageDrawn(0);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }, zivo::test::timeBound(std::chrono::seconds(30))));
    EXPECT_EQ(loader.decodesRun(), 2) << "the small photo and the huge one's preview";

    loader.show(1);
    EXPECT_TRUE(settled(loader));
    EXPECT_TRUE(loader.page(1)->picture.isNull());
    loader.loadPicture();
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }, zivo::test::timeBound(std::chrono::seconds(30))));
    // The longer side takes the bound and the other is rounded: 4000 x 640 / 6000 = 426.7 gives
    // 427. The full size is held to 4096 in the same way: 4000 x 4096 / 6000 = 2730.7 gives 2731.
    EXPECT_EQ(loader.page(1)->preview.size(), QSize(640, 427));
    EXPECT_EQ(loader.page(1)->picture.size(), QSize(4096, 2731));
}

TEST_F(PhotoPages, APageWithoutAPictureFailsAloneAndPositionsOutsideThePhotosHaveNoPage)
{
    ASSERT_TRUE(zivo::test::writeFile(documentsPath(u"broken.jpg"_s), "not a picture"));
    const QList<MediaItem> photos{localItem(u"broken.jpg"_s, MediaKind::image), photo(u"fine.png"_s, {40, 30}, "PNG"),
                                  localItem(u"gone.jpg"_s, MediaKind::image)};
    PhotoPageLoader loader;
    loader.setPhotos(photos);
    loader.show(0);
    // This one wait has to cover page 0's failure and the reading ahead of page 1 that follows
    // from it, with no pageDrawn() in between.
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));
    ASSERT_NE(loader.page(1), nullptr) << "a page that failed has nothing to draw: its neighbour is read ahead at once";
    loader.show(1);
    loader.pageDrawn(1);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));
    EXPECT_FALSE(loader.page(1)->failed);
    // The full picture is there without a loadPicture(), since 40 x 30 needs no smaller preview.
    EXPECT_EQ(loader.page(1)->picture.size(), QSize(40, 30));
    for (const qint64 failed : {0, 2}) {
        ASSERT_NE(loader.page(failed), nullptr);
        EXPECT_TRUE(loader.page(failed)->failed);
        EXPECT_TRUE(loader.page(failed)->preview.isNull());
    }

    // Just before the first photo, just past the last of three, and far away. Position 400 has no
    // photo within reach, so page 0 has to be read again below.
    for (const qint64 outside : {-1, 3, 400}) {
        loader.show(outside);
        EXPECT_EQ(loader.page(outside), nullptr);
    }
    loader.show(-1);
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }));
    ASSERT_NE(loader.page(0), nullptr) << "a neighbour of the position is still read ahead";
    EXPECT_TRUE(loader.page(0)->failed);
}

TEST_F(PhotoPages, FastPagingKeepsThreePagesAndSkipsTheDecodesOfPagesLeftBehind)
{
    const MediaItem file = photo(u"large.jpg"_s, {2400, 1800});
    PhotoPageLoader loader;
    loader.setPhotos(pagesOf(file, 200));
    loader.setPreviewPixelSize(800);
    for (qint64 index = 0; index < 200; ++index) {
        loader.show(index);
        // Now and then the results of what already ran come back, as they would between key presses.
        if (index % 10 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }, zivo::test::timeBound(std::chrono::seconds(60))));
    // Brings in page 198, the only neighbour the last page has; none was read ahead while paging,
    // as no page was reported drawn.
    loader.pageDrawn(199);
    loader.loadPicture();
    ASSERT_TRUE(waitUntil([&] { return settled(loader); }, zivo::test::timeBound(std::chrono::seconds(60))));
    // Stops short of 198: the last page and its one neighbour are all that may remain.
    for (qint64 index = 0; index < 198; ++index)
        EXPECT_EQ(loader.page(index), nullptr) << index;
    ASSERT_NE(loader.page(199), nullptr);
    EXPECT_EQ(loader.page(199)->picture.size(), QSize(2400, 1800));
    EXPECT_EQ(loader.page(198)->preview.size(), QSize(800, 600));
    // How many decodes get started depends on timing, so the bound is loose; decoding each page
    // passed would take at least 200.
    EXPECT_LT(loader.decodesRun(), 60) << "the pages passed on the way were mostly never decoded";
}

TEST_F(PhotoPages, TheViewerModelPagesWithoutWrappingAround)
{
    const MediaItem file = photo(u"Holiday.2024.jpg"_s, {64, 48});
    zivo::PhotoViewerModel model;
    // Made before setPhotos(), so that the signal from the first list is counted too.
    QSignalSpy paging(&model, &zivo::PhotoViewerModel::pagingChanged);
    model.setPhotos(pagesOf(file, 3));
    EXPECT_EQ(model.index(), 0);
    // Only the last suffix is cut off; the dot inside the name stays.
    EXPECT_EQ(model.title(), u"Holiday.2024"_s);
    EXPECT_FALSE(model.canGoBack());
    EXPECT_TRUE(model.canGoForward());
    EXPECT_TRUE(waitUntil([&] { return model.pageState() == zivo::PhotoViewerModel::Shown; }));
    EXPECT_EQ(model.picture().size(), QSize(64, 48));

    model.previous();
    EXPECT_EQ(model.index(), 0);
    model.next();
    model.next();
    model.next();
    EXPECT_EQ(model.index(), 2);
    EXPECT_FALSE(model.canGoForward());
    EXPECT_TRUE(model.canGoBack());

    // An index beyond the list leaves the model without a page instead of being pulled back to 2.
    // Going back stays possible, going forward does not, and the state reads Loading.
    model.setIndex(7);
    EXPECT_FALSE(model.hasPage());
    EXPECT_EQ(model.title(), QString());
    EXPECT_TRUE(model.canGoBack());
    EXPECT_FALSE(model.canGoForward());
    EXPECT_EQ(model.pageState(), zivo::PhotoViewerModel::Loading);
    model.setPhotos({});
    model.setIndex(0);
    EXPECT_FALSE(model.hasPage());
    EXPECT_FALSE(model.canGoBack());
    EXPECT_FALSE(model.canGoForward());
    // Six fits one signal for each call that changes something: setPhotos(), the two next() calls
    // that move, setIndex(7), the empty list and setIndex(0). The previous() at the start and the
    // third next() add none.
    EXPECT_EQ(paging.count(), 6);
    EXPECT_TRUE(waitUntil([&] { return model.loader().decodesInFlight() == 0; }));
}

} // namespace
