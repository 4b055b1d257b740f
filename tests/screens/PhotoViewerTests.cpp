/*
 * Drives the photo viewer and the window that hosts it through real mouse, key, wheel and touchpad
 * events, and checks what they show by reading QML items, model state and grabbed pixels.
 * PhotoFiles writes generated pictures into the test's own documents folder and hands back the
 * matching media items. The first fixture loads the viewer alone at 960 x 680 and looks up its
 * items by object name, so a page's picture and zoom are found anew after paging. The second loads
 * the whole window over a selection model, where setting a selection makes a viewer and closing
 * clears it. Decoding runs in the background, so tests wait for a picture before they measure it.
 */
#include "ZIVOPlayer/App/WindowManager.h"
#include "ZIVOPlayer/Photos/PhotoPicture.h"
#include "ZIVOPlayer/Photos/PhotoViewerModel.h"
#include "ZIVOPlayer/Photos/PhotoWindowModel.h"
#include "ZIVOPlayer/Photos/PhotoZoom.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using zivo::MediaItem;
using zivo::MediaKind;
using zivo::PhotoViewerModel;
using zivo::test::waitUntil;

// The size is fixed because the tests work out painted sizes, offsets and pixel positions from 960
// x 680. Close requests are counted in a property, which C++ can read by name without a typed
// handle on the QML signal.
const QString viewerSource = uR"(
    import QtQuick
    import ZIVOPlayer
    PhotoViewer {
        width: 960
        height: 680
        property int closeRequests: 0
        onCloseRequested: closeRequests += 1
    }
)"_s;

// Photos in the Documents folder, as the library's copies.
class PhotoFiles {
public:
    // The member m_folders is constructed before this body runs, so the variable is read only
    // after the test's folders are set up.
    PhotoFiles() { QDir().mkpath(qEnvironmentVariable("ZIVO_DOCUMENTS_DIR")); }

    // Static, but it writes to the folder the environment names at that moment, so a PhotoFiles
    // must be alive. The item's location is the bare file name, relative to that folder.
    static MediaItem write(const QString& name, const QByteArray& bytes)
    {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(zivo::test::writeFile(QDir(qEnvironmentVariable("ZIVO_DOCUMENTS_DIR")).filePath(name), bytes));
        return MediaItem{QUuid::createUuid(), name, MediaKind::image, std::nullopt, name, 800'000'000.0};
    }

    // The bands run from top to bottom in the order given, so a pixel's colour tells which part of
    // the photo landed there. PNG is lossless, which leaves only scaling to blur the edges.
    static MediaItem png(const QString& name, QSize size, std::initializer_list<QColor> bands)
    {
        return write(name, zivo::test::encoded(zivo::test::bands(size, bands), "PNG"));
    }

private:
    zivo::test::UserFolders m_folders;
};

// Loads one viewer per call of showViewer and offers input and lookups by object name. The lookups
// run again on each call and keep no pointer, since paging replaces the page's items.
class PhotoViewerScreen : public zivo::test::ScreenTest {
protected:
    // Null when the viewer could not be shown, so callers assert on the result before they look
    // anything up.
    QQuickItem* showViewer(const QList<MediaItem>& photos, qint64 startIndex)
    {
        QQuickItem* viewer = show(viewerSource, {{u"photos"_s, QVariant::fromValue(photos)}, {u"startIndex"_s, startIndex}}, {960, 680});
        // Key events are sent to the window and reach the item with focus; without this the arrow
        // and zoom keys would not get to the viewer.
        if (viewer)
            viewer->forceActiveFocus();
        return viewer;
    }

    PhotoViewerModel* pages() const { return find<PhotoViewerModel>("pages"); }
    // A missing item reads as empty text here, and as not visible below. Where absence itself
    // matters, a test compares find() with nullptr instead.
    QString text(const char* name) const { return find(name) ? find(name)->property("text").toString() : QString(); }
    bool visible(const char* name) const { return find(name) && find(name)->isVisible(); }

    // Clicks the window at the item's centre and does not call the button, so a disabled or
    // covered button behaves as it would for a user. A failed ASSERT leaves only this function;
    // the test goes on.
    void click(const char* name)
    {
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name;
        QTest::mouseClick(&window(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&window(), key, modifiers); }

    // The picture of the page shown, once it is there.
    zivo::PhotoPicture* shownPicture()
    {
        // Failed ends this wait as well as Shown. The second wait then times out for a page
        // without a picture and null comes back, so callers assert on the result.
        EXPECT_TRUE(waitUntil([&] { return pages()->pageState() != PhotoViewerModel::Loading; }));
        EXPECT_TRUE(waitUntil([&] { return find<zivo::PhotoPicture>("picture") != nullptr; }));
        return find<zivo::PhotoPicture>("picture");
    }

    // The zoom is read from the page's item each time, so after paging this gives the new page's
    // zoom, or null while there is no zoomable image.
    zivo::PhotoZoom* zoom() const
    {
        QQuickItem* zoomable = find("zoomableImage");
        return zoomable ? zoomable->property("zoom").value<zivo::PhotoZoom*>() : nullptr;
    }

    // A pinch on a touchpad over the middle of the window, by the given steps of its scale.
    void pinch(std::initializer_list<double> steps)
    {
        // Static, so that the device outlives the events that point to it and is registered only
        // once for all the tests.
        static const QPointingDevice touchpad(u"touchpad"_s, 4242, QInputDevice::DeviceType::TouchPad,
                                              QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0);
        const QPointF middle(window().width() / 2.0, window().height() / 2.0);
        // Each zoom step changes the scale by a factor of 1 + value: steps of 0.5 and 0.5 from
        // scale 1 give 1.5 x 1.5 = 2.25. The begin and end events frame the steps as one gesture
        // and carry no change.
        const auto send = [&](Qt::NativeGestureType type, double value) {
            QNativeGestureEvent event(type, &touchpad, 2, middle, middle, window().mapToGlobal(middle), value, {});
            QCoreApplication::sendEvent(&window(), &event);
        };
        send(Qt::BeginNativeGesture, 0);
        for (const double step : steps)
            send(Qt::ZoomNativeGesture, step);
        send(Qt::EndNativeGesture, 0);
    }

    // An angle of 120 is one notch of an ordinary mouse wheel. The events carry no pixel delta and
    // no scroll phase, as from a mouse and not a touchpad.
    void wheel(int angle, Qt::KeyboardModifiers modifiers)
    {
        const QPointF middle(window().width() / 2.0, window().height() / 2.0);
        QWheelEvent event(middle, window().mapToGlobal(middle), {}, {0, angle}, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window(), &event);
    }

    // Moves in five parts, so that a drag threshold is crossed under way as with a real pointer.
    // The last move already ends at from + by, and the release adds no further distance.
    void drag(QPoint from, QPoint by)
    {
        QTest::mousePress(&window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(&window(), from + by * step / 5);
        QTest::mouseRelease(&window(), Qt::LeftButton, {}, from + by);
    }

    // Built before the test body, which lets the tests call the static writers without naming this
    // member.
    PhotoFiles files;
};

TEST_F(PhotoViewerScreen, TwelvePhotosPageByTheChevronsAndTheArrowKeysWithoutWrappingAround)
{
    QList<MediaItem> photos;
    // Hues step by 29 degrees up to 12 x 29 = 348, which stays inside the 0 to 359 that fromHsv
    // accepts.
    for (int number = 1; number <= 12; ++number)
        photos.append(PhotoFiles::png(u"Photo %1.png"_s.arg(number), {64, 48}, {QColor::fromHsv(number * 29, 200, 200)}));
    ASSERT_NE(showViewer(photos, 0), nullptr);

    // Pages count from 1 here and the model's index from 0. The checks don't wait, because index,
    // counter and title must change with the key press, whether or not the photo is decoded yet.
    const auto expectPage = [&](int page) {
        EXPECT_EQ(pages()->index(), page - 1);
        EXPECT_EQ(text("counter"), u"%1 of 12"_s.arg(page));
        EXPECT_EQ(text("title"), u"Photo %1"_s.arg(page));
        EXPECT_EQ(find("previousButton")->isEnabled(), page > 1);
        EXPECT_EQ(find("previousButton")->opacity(), page > 1 ? 1.0 : 0.25);
        EXPECT_EQ(find("nextButton")->isEnabled(), page < 12);
        EXPECT_EQ(find("nextButton")->opacity(), page < 12 ? 1.0 : 0.25);
    };
    expectPage(1);
    // The button is disabled on the first page, so the click must change nothing; wrapping around
    // would show page 12.
    click("previousButton");
    expectPage(1);
    click("nextButton");
    expectPage(2);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    expectPage(4);
    key(Qt::Key_Left);
    expectPage(3);
    // Twelve presses from page 3 would reach 15, or page 3 again if paging wrapped. It has to stop
    // at 12.
    for (int press = 0; press < 12; ++press)
        key(Qt::Key_Right);
    expectPage(12);
    click("nextButton");
    expectPage(12);
    // Only now is a decode waited for: the page reached after quick paging must still get its
    // picture.
    EXPECT_TRUE(waitUntil([&] { return pages()->pageState() == PhotoViewerModel::Shown; }));
}

TEST_F(PhotoViewerScreen, OnePhotoDimsBothChevronsAndNoPhotoLeavesOnlyTheCloseButton)
{
    QQuickItem* viewer = showViewer({PhotoFiles::png(u"Only.png"_s, {64, 48}, {Qt::green})}, 0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(text("counter"), u"1 of 1"_s);
    for (const char* chevron : {"previousButton", "nextButton"}) {
        EXPECT_FALSE(find(chevron)->isEnabled()) << chevron;
        EXPECT_EQ(find(chevron)->opacity(), 0.25) << chevron;
    }

    // Loads a second viewer with no photos. The lookups below read this one, and its closeRequests
    // starts at 0 again.
    viewer = showViewer({}, 0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(visible("caption"));
    EXPECT_EQ(find("page"), nullptr);
    EXPECT_FALSE(find("previousButton")->isEnabled());
    EXPECT_FALSE(find("nextButton")->isEnabled());
    click("closeButton");
    EXPECT_EQ(viewer->property("closeRequests").toInt(), 1);
    EXPECT_EQ(find("closeButton")->property("Accessible.name"), QVariant());
}

// The title comes from the item's name, never from the file, so the items may point to a file that
// isn't there. A leading dot starts a name and not an extension, which is why ".hidden" stays
// whole.
TEST_F(PhotoViewerScreen, TitlesLoseOnlyTheLastExtension)
{
    const struct {
        QString name;
        QString title;
    } names[] = {
        {u"Holiday.2024.jpg"_s, u"Holiday.2024"_s},
        {u"README"_s, u"README"_s},
        {u".hidden"_s, u".hidden"_s},
        {u"<b>Bold</b>.png"_s, u"<b>Bold</b>"_s},
    };
    QList<MediaItem> photos;
    for (const auto& [name, title] : names)
        photos.append(MediaItem{QUuid::createUuid(), name, MediaKind::image, std::nullopt, u"missing"_s, 0});
    ASSERT_NE(showViewer(photos, 0), nullptr);
    for (const auto& [name, title] : names) {
        EXPECT_EQ(text("title"), title) << name.toStdString();
        // Plain text is what keeps the tags in "<b>Bold</b>" on screen as characters; rich text
        // would swallow them and set the word in bold.
        EXPECT_EQ(find("title")->property("textFormat").toInt(), Qt::PlainText);
        // The press after the fourth name finds no next page and does nothing.
        key(Qt::Key_Right);
    }
}

TEST_F(PhotoViewerScreen, PhotosShowUprightAndAPhotoThatCannotBeReadSaysSo)
{
    // Landscape with red on top, tagged to turn a quarter clockwise: red ends on the right.
    const MediaItem turned = PhotoFiles::write(u"Turned.jpg"_s, zivo::test::jpegWithOrientation(zivo::test::bands({400, 300}, {Qt::red, Qt::blue}), 6));
    const MediaItem broken = PhotoFiles::write(u"Broken.jpg"_s, "this is no picture");
    const MediaItem huge = PhotoFiles::write(u"Huge.jpg"_s, zivo::test::encoded(zivo::test::bands({6000, 4000}, {Qt::yellow, Qt::darkGreen}), "JPEG"));
    ASSERT_NE(showViewer({turned, broken, huge}, 0), nullptr);

    zivo::PhotoPicture* picture = shownPicture();
    ASSERT_NE(picture, nullptr);
    // The 400 x 300 file is turned when it is decoded, so its width and height change places.
    EXPECT_EQ(picture->preview().size(), QSize(300, 400));
    // Fitted to the window's height, centred.
    EXPECT_EQ(picture->paintedSize(), QSizeF(510, 680));
    QImage image = grab();
    EXPECT_TRUE(near(image.pixelColor(480 + 200, 340), Qt::red, 40));
    EXPECT_TRUE(near(image.pixelColor(480 - 200, 340), Qt::blue, 40));
    EXPECT_TRUE(near(image.pixelColor(100, 340), Qt::black, 3)) << "black beside the photo";

    key(Qt::Key_Right);
    // Waits for the state first and the item after it: the model reports the failure, and the
    // page's message follows from that.
    ASSERT_TRUE(waitUntil([&] { return pages()->pageState() == PhotoViewerModel::Failed; }));
    ASSERT_TRUE(waitUntil([&] { return visible("failure"); }));
    EXPECT_EQ(find("picture"), nullptr);
    EXPECT_EQ(text("counter"), u"2 of 3"_s);
    const auto texts = find("failure")->findChildren<QQuickItem*>();
    // The message is looked for among all items below, so its place in the layout may change.
    // Items without a text property give an invalid value, which never matches.
    EXPECT_TRUE(std::ranges::any_of(texts, [](QQuickItem* item) { return item->property("text") == u"This photo can't be shown."_s; }));

    key(Qt::Key_Right);
    picture = shownPicture();
    ASSERT_NE(picture, nullptr);
    // The width decides the fit: 960 / 6000 = 0.16, and 4000 x 0.16 = 640.
    EXPECT_EQ(picture->preview().size(), QSize(960, 640)) << "fitted to the view at once";
    // Equal cache keys mean the same image data, so this waits until a frame has really drawn the
    // preview. With no decode left in flight after that, a full size that was wrongly asked for
    // would have shown up.
    ASSERT_TRUE(waitUntil([&] { return picture->shownOnScreen().cacheKey() == picture->preview().cacheKey(); }));
    ASSERT_TRUE(waitUntil([&] { return pages()->loader().decodesInFlight() == 0; }));
    EXPECT_FALSE(picture->needsPicture());
    EXPECT_TRUE(picture->picture().isNull()) << "fitted, the preview has pixels enough and no full size is decoded";
    // One zoom step makes the photo 960 x 1.25 = 1200 wide, more than the 960 pixels the preview
    // holds, so the full picture is now needed.
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_TRUE(picture->needsPicture());
    ASSERT_TRUE(waitUntil([&] { return !picture->picture().isNull(); }, zivo::test::timeBound(std::chrono::seconds(30))));
    // The full picture is limited to 4096 on its longer side: 4000 x 4096 / 6000 = 2730.7, rounded
    // to 2731.
    EXPECT_EQ(picture->picture().size(), QSize(4096, 2731));
    // Compares addresses, so drawn() must return the very member and not an equal copy.
    EXPECT_EQ(&picture->drawn(), &picture->picture()) << "zoomed in, the full picture";
    // The grab below has to wait for this, or it could still show the preview scaled up.
    ASSERT_TRUE(waitUntil([&] { return picture->shownOnScreen().cacheKey() == picture->picture().cacheKey(); }));
    image = grab();
    EXPECT_TRUE(near(image.pixelColor(480, 100), Qt::yellow, 40));
    EXPECT_TRUE(near(image.pixelColor(480, 600), Qt::darkGreen, 40));
}

TEST_F(PhotoViewerScreen, TheNeighboursAreDecodedOnlyOnceThePageShownIsOnScreen)
{
    QList<MediaItem> photos;
    for (const QString& name : {u"One.jpg"_s, u"Two.jpg"_s, u"Three.jpg"_s})
        photos.append(PhotoFiles::write(name, zivo::test::encoded(zivo::test::bands({1600, 1200}, {Qt::red, Qt::blue}), "JPEG")));
    // Calls show() directly because the viewer must start hidden, which showViewer can't ask for.
    // Starting at index 1 gives the page a neighbour on either side.
    QQuickItem* viewer = show(viewerSource, {{u"photos"_s, QVariant::fromValue(photos)}, {u"startIndex"_s, 1}, {u"visible"_s, false}}, {960, 680});
    ASSERT_NE(viewer, nullptr);
    zivo::PhotoPicture* picture = shownPicture();
    ASSERT_NE(picture, nullptr);
    const zivo::PhotoPageLoader& loader = pages()->loader();
    // Once nothing is in flight, a neighbour decoded too early would be counted. One decode in all
    // means that only the page itself was loaded.
    ASSERT_TRUE(waitUntil([&] { return loader.decodesInFlight() == 0; }));
    EXPECT_TRUE(picture->shownOnScreen().isNull()) << "hidden, no frame shows the page";
    EXPECT_EQ(loader.page(0), nullptr);
    EXPECT_EQ(loader.page(2), nullptr);
    EXPECT_EQ(loader.decodesRun(), 1);

    // Checks the order at the moment each neighbour arrives; a check after the wait could not tell
    // which came first. The picture is the connection's context, so the connection ends with it.
    QObject::connect(&loader, &zivo::PhotoPageLoader::pageChanged, picture, [&](qint64 index) {
        EXPECT_EQ(picture->shownOnScreen().cacheKey(), picture->preview().cacheKey()) << "page " << index << " came before the frame";
    });
    viewer->setVisible(true);
    ASSERT_TRUE(waitUntil([&] { return loader.page(0) && loader.page(2); }));
    EXPECT_EQ(picture->shownOnScreen().cacheKey(), picture->preview().cacheKey());
    ASSERT_TRUE(waitUntil([&] { return loader.decodesInFlight() == 0; }));
    EXPECT_TRUE(picture->picture().isNull()) << "fitted, no full size";
    // One preview for each of the three photos; a full size decoded for any of them would raise
    // the count.
    EXPECT_EQ(loader.decodesRun(), 3);
}

TEST_F(PhotoViewerScreen, APhotoZoomsByPinchWheelAndKeysAndADoubleClickFitsItAgain)
{
    ASSERT_NE(showViewer({PhotoFiles::png(u"Wide.png"_s, {1200, 600}, {Qt::red, Qt::green})}, 0), nullptr);
    zivo::PhotoPicture* picture = shownPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(zoom(), nullptr);
    EXPECT_EQ(picture->paintedSize(), QSizeF(960, 480));

    pinch({0.5, 0.5});
    EXPECT_NEAR(zoom()->scale(), 2.25, 1e-6);
    EXPECT_NEAR(picture->scale(), 2.25, 1e-6);
    // 2.25 x 11 would be 24.75, which the upper limit holds at 5. The next pinch would give 5 x
    // 0.01 = 0.05, held at 1, so a photo never gets smaller than its fit.
    pinch({10});
    EXPECT_EQ(zoom()->scale(), 5);
    pinch({-0.99});
    EXPECT_EQ(zoom()->scale(), 1);

    wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(zoom()->scale(), 1.25, 1e-6);
    wheel(120, Qt::NoModifier);
    EXPECT_NEAR(zoom()->scale(), 1.25, 1e-6) << "a plain wheel does not zoom";
    // Keys and wheel share the step of 1.25: 1.25 x 1.25 = 1.5625, and one step back divides by
    // the same factor.
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(zoom()->scale(), 1.5625, 1e-6);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(zoom()->scale(), 1.25, 1e-6);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoom()->scale(), 1);

    // Plus sits on a shifted key on many keyboards, so the shortcut has to work with Shift held
    // too.
    key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    pinch({1});
    drag({480, 340}, {100, 60});
    ASSERT_GT(zoom()->offset().x(), 0);
    QTest::mouseDClick(&window(), Qt::LeftButton, {}, {480, 340});
    // The zoom object jumps to its end values at once while the picture item follows by animation.
    // That is why the picture is still larger than 1 just below and is then waited for.
    EXPECT_EQ(zoom()->scale(), 1);
    EXPECT_EQ(zoom()->offset(), QPointF());
    EXPECT_GT(picture->scale(), 1) << "the picture animates back";
    EXPECT_TRUE(waitUntil([&] { return picture->scale() == 1 && picture->position() == QPointF(); }, std::chrono::seconds(2)));
}

TEST_F(PhotoViewerScreen, DragsPanOnlyAZoomedPhotoAndKeepItCoveringTheWindow)
{
    ASSERT_NE(showViewer({PhotoFiles::png(u"Wide.png"_s, {1200, 600}, {Qt::red, Qt::green})}, 0), nullptr);
    zivo::PhotoPicture* picture = shownPicture();
    ASSERT_NE(picture, nullptr);

    // Fitted, the photo is 960 x 480 and no larger than the window in either direction, so there
    // is nothing to pan.
    drag({480, 340}, {200, 100});
    EXPECT_EQ(zoom()->offset(), QPointF()) << "at zoom 1";

    pinch({1});
    ASSERT_EQ(zoom()->scale(), 2);
    drag({480, 340}, {6, 6});
    EXPECT_EQ(zoom()->offset(), QPointF()) << "shorter than the threshold";
    drag({480, 340}, {-150, 40});
    // The offset is the whole way from the press, including the part that went by before the
    // threshold was passed.
    EXPECT_EQ(zoom()->offset(), QPointF(-150, 40));
    EXPECT_EQ(picture->position(), zoom()->offset());

    // At zoom 2 the 960 x 480 picture is 1920 x 960: 480 and 140 to spare either way.
    drag({480, 340}, {-800, -400});
    // The drag adds to the offset of (-150, 40) and would reach (-950, -360); each axis is held to
    // its own limit.
    EXPECT_EQ(zoom()->offset(), QPointF(-480, -140));
    QImage image = grab();
    EXPECT_TRUE(near(image.pixelColor(959, 679), Qt::green, 40)) << "the corner of the photo, no black";

    // Paging away and back shows the photo fitted again.
    key(Qt::Key_0, Qt::ControlModifier);
    // At zoom 1 nothing is left to spare, so the offset must return to zero along with the scale.
    EXPECT_EQ(zoom()->offset(), QPointF());
}

TEST_F(PhotoViewerScreen, TheCaptionStaysLegibleOverABrightPhotoZoomedIn)
{
    // Fitted, the photo is 960 x 640 and leaves black bars of 20 above and below. Two zoom steps
    // make it 1000 high, so white lies behind the caption, the hardest background for light text.
    ASSERT_NE(showViewer({PhotoFiles::png(u"photo1.png"_s, {1200, 800}, {Qt::white})}, 0), nullptr);
    ASSERT_NE(shownPicture(), nullptr);
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_GT(zoom()->scale(), 1);
    const QImage image = grab();
    // The picture's own colour shows beside the caption.
    ASSERT_TRUE(near(image.pixelColor(window().width() / 2, 30), Qt::white, 8));

    // Each text against what lies behind it: the colour most of its box shows, and the one of its
    // letters that stands out from that the most.
    for (const char* name : {"title", "counter"}) {
        const QQuickItem* label = find(name);
        const double contentWidth = label->property("contentWidth").toDouble();
        // Takes only the part that holds text, measured from the label's right edge. The whole
        // label could be wider, and its empty part would add background that the letters don't
        // stand on.
        const QRectF box = label->mapRectToScene(QRectF(label->width() - contentWidth, 0, contentWidth, label->height()));
        QHash<QRgb, int> counts;
        // Rounding inward keeps only pixels that lie wholly inside the box.
        for (int y = qCeil(box.top()); y < qFloor(box.bottom()); ++y) {
            for (int x = qCeil(box.left()); x < qFloor(box.right()); ++x)
                ++counts[image.pixel(x, y)];
        }
        ASSERT_FALSE(counts.isEmpty()) << name;
        const QColor behind = QColor::fromRgb(std::ranges::max(counts.keys(), {}, [&](QRgb colour) { return counts[colour]; }));
        // Smoothed letter edges mix both colours, so the colour of highest contrast is the one
        // nearest to the letters' full colour.
        const QColor letters = QColor::fromRgb(std::ranges::max(counts.keys(), {}, [&](QRgb colour) { return contrast(QColor::fromRgb(colour), behind); }));
        // 4.5 to 1 is the contrast WCAG asks for normal-sized text at level AA.
        EXPECT_GE(contrast(letters, behind), 4.5) << name << ": " << letters.name().toStdString() << " on " << behind.name().toStdString();
    }
}

TEST_F(PhotoViewerScreen, PagingAwayAndBackShowsThePhotoFittedAgain)
{
    const QList photos{PhotoFiles::png(u"One.png"_s, {400, 300}, {Qt::red}), PhotoFiles::png(u"Two.png"_s, {400, 300}, {Qt::blue})};
    ASSERT_NE(showViewer(photos, 0), nullptr);
    ASSERT_NE(shownPicture(), nullptr);
    pinch({1.5});
    ASSERT_EQ(zoom()->scale(), 2.5);
    // The guarded pointer turns null when the page is destroyed, which shows that coming back
    // builds a new page. The zoom resets because it goes with the old one.
    QPointer<QQuickItem> firstPage = find("page");
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    EXPECT_TRUE(firstPage.isNull());
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(zoom()->scale(), 1);
    EXPECT_EQ(find<zivo::PhotoPicture>("picture")->scale(), 1);
}

// The "photos" window over its model.
class PhotosWindowScreen : public zivo::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        manager = std::make_unique<zivo::WindowManager>(engine(), QList<zivo::WindowScene>{});
        QQmlComponent component(&engine(), QUrl(u"qrc:/ZIVOPlayer/Photos/PhotosWindow.qml"_s));
        photosWindow.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{u"photoWindow"_s, QVariant::fromValue(&model)}, {u"windowManager"_s, QVariant::fromValue(manager.get())}})));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // window without checking it.
        ASSERT_NE(photosWindow, nullptr) << component.errorString().toStdString();
        photosWindow->resize(1100, 720);
        photosWindow->show();
        // Clicks and grabs need a window that is really on screen.
        ASSERT_TRUE(waitUntil([&] { return photosWindow->isExposed(); }));
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window holds a pointer to the manager, and the manager was
        // built on the engine, so each goes before what it uses.
        photosWindow.reset();
        manager.reset();
        ScreenTest::TearDown();
    }

    // Null while the window has no request, which the tests use to see that no viewer exists.
    // viewerPages passes that null on.
    QQuickItem* viewer() const
    {
        return qobject_cast<QQuickItem*>(zivo::test::findShown(photosWindow->contentItem(), u"photoViewer"_s));
    }
    PhotoViewerModel* viewerPages() const
    {
        return viewer() ? viewer()->findChild<PhotoViewerModel*>(u"pages"_s) : nullptr;
    }

    PhotoFiles files;
    zivo::PhotoWindowModel model;
    std::unique_ptr<zivo::WindowManager> manager;
    std::unique_ptr<QQuickWindow> photosWindow;
};

TEST_F(PhotosWindowScreen, EachRequestGetsAViewerOfItsOwnAndNoRequestLeavesTheWindowBlack)
{
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(photosWindow->grabWindow().pixelColor(550, 360), QColor(Qt::black));

    QList<MediaItem> photos;
    for (int number = 0; number < 4; ++number)
        photos.append(PhotoFiles::png(u"%1.png"_s.arg(number), {40, 30}, {Qt::gray}));
    model.setSelection(zivo::PhotoWindowSelection{.photos = photos, .index = 2});
    ASSERT_NE(viewerPages(), nullptr);
    EXPECT_EQ(viewerPages()->index(), 2);
    EXPECT_EQ(viewer()->size(), QSizeF(1100, 720));
    // Moves the viewer to page 3 while the selection stays at 2, so the viewer that follows can be
    // told from this one by its index.
    viewerPages()->next();
    QPointer<QQuickItem> first = viewer();

    // The same photo again is a new request: a new viewer at its page.
    model.setSelection(zivo::PhotoWindowSelection{.photos = photos, .index = 2});
    // No event loop runs at this point, so objects given to deleteLater would stay alive. This
    // carries out their deletion, and the guarded pointer can show that the first viewer is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(viewerPages(), nullptr);
    EXPECT_EQ(viewerPages()->index(), 2);
    EXPECT_EQ(model.selection()->index, 2) << "paging never writes back";
}

TEST_F(PhotosWindowScreen, TheCloseButtonClearsTheRequestBeforeTheWindowGoes)
{
    model.setSelection(zivo::PhotoWindowSelection{.photos = {PhotoFiles::png(u"a.png"_s, {40, 30}, {Qt::gray})}, .index = 0});
    QStringList order;
    // Declared after the list, so it is destroyed first and takes its connections along. Otherwise
    // TearDown would close the window and the lambdas would append to a list that no longer
    // exists.
    const QObject listening;
    QObject::connect(&model, &zivo::PhotoWindowModel::selectionChanged, &listening, [&] {
        order.append(photosWindow->isVisible() ? u"cleared while shown"_s : u"cleared after"_s);
    });
    QObject::connect(photosWindow.get(), &QWindow::visibleChanged, &listening, [&](bool visible) {
        if (!visible)
            order.append(u"window gone"_s);
    });
    auto* close = qobject_cast<QQuickItem*>(zivo::test::findShown(viewer(), u"closeButton"_s));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(photosWindow.get(), Qt::LeftButton, {}, close->mapToScene({19, 19}).toPoint());
    // Comparing the whole list checks the order and also that each thing happened just once.
    EXPECT_EQ(order, (QStringList{u"cleared while shown"_s, u"window gone"_s}));
    EXPECT_FALSE(model.selection().has_value());
}

TEST_F(PhotosWindowScreen, ClosingTheWindowAnyOtherWayClearsTheRequest)
{
    model.setSelection(zivo::PhotoWindowSelection{.photos = {PhotoFiles::png(u"a.png"_s, {40, 30}, {Qt::gray})}, .index = 0});
    ASSERT_NE(viewer(), nullptr);
    // Goes round the viewer's button, so the window itself must clear the request when it closes;
    // the viewer disappears as a result.
    photosWindow->close();
    EXPECT_FALSE(photosWindow->isVisible());
    EXPECT_FALSE(model.selection().has_value());
    EXPECT_EQ(viewer(), nullptr);
}

} // namespace
