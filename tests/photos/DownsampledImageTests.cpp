/*
 * Writes generated pictures to disk, has downsampledImage decode them within a bound on the longer
 * side, and checks the size and colours that come back. Pictures are made of plain colour bands,
 * so a few sampled pixels show whether the content is intact and the right way up. Input that
 * cannot be decoded, located or fitted must give an empty result. Items reach the function either
 * as copies in the Documents folder or as bookmarked user files, whose access scopes the base
 * fixture tracks.
 */
#include "ZIVOPlayer/Imaging/DownsampledImage.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using zivo::MediaItem;
using zivo::MediaKind;
using zivo::downsampledImage;

class DownsampledImage : public zivo::test::LibraryTest {
protected:
    // A photo whose copy lies in the Documents folder.
    MediaItem local(const QString& name, const QByteArray& bytes) const
    {
        // Cases reuse one name in a loop, so each write has to replace the bytes of the round
        // before.
        EXPECT_TRUE(zivo::test::writeFile(documentsPath(name), bytes));
        return localItem(name, MediaKind::image);
    }
};

TEST_F(DownsampledImage, LongerSideIsBoundedAndSmallerPicturesAreKept)
{
    // The shorter side follows the same scale: 640 x 480 bounded to 200 gives 480 * 200 / 640 =
    // 150. For 1000 x 1 that would be 0.2, which is held at 1 so that the picture never loses a
    // side.
    const struct {
        QSize stored;
        double maxPixelSize;
        QSize expected;
    } cases[] = {
        {{640, 480}, 200, {200, 150}},
        {{480, 640}, 200, {150, 200}},
        {{4000, 3000}, 4096, {4000, 3000}},
        {{100, 80}, 200, {100, 80}},
        {{1000, 1}, 200, {200, 1}},
    };
    for (const auto& [stored, maxPixelSize, expected] : cases) {
        for (const char* format : {"JPEG", "PNG", "TIFF", "WEBP"}) {
            const auto bytes = zivo::test::encoded(zivo::test::bands(stored, {Qt::red, Qt::blue}), format);
            // The name has no extension, so the format has to be found from the bytes.
            const auto image = downsampledImage(local(u"photo"_s, bytes), maxPixelSize);
            ASSERT_TRUE(image.has_value()) << format;
            EXPECT_EQ(image->size(), expected) << format << " " << stored.width() << "x" << stored.height();
        }
    }
}

TEST_F(DownsampledImage, RotatedPhotoComesBackUpright)
{
    // Stored landscape, red on top; the tag turns it a quarter clockwise, so red ends on the right. Fitted to a
    // smaller size, and at its own size.
    const QImage stored = zivo::test::bands({400, 300}, {Qt::red, Qt::blue});
    // The bound applies to the upright picture: 300 x 400 fitted to 200 gives 150 x 200.
    for (const auto& [maxPixelSize, expected] : {std::pair(200.0, QSize(150, 200)), std::pair(4096.0, QSize(300, 400))}) {
        const auto image = downsampledImage(local(u"turned.jpg"_s, zivo::test::jpegWithOrientation(stored, 6)), maxPixelSize);
        ASSERT_TRUE(image.has_value()) << maxPixelSize;
        EXPECT_EQ(image->size(), expected);
        // Sampled 10 pixels in from each side, well away from the line where the two colours meet.
        EXPECT_GT(image->pixelColor(expected.width() - 10, expected.height() / 2).red(), 200) << maxPixelSize;
        EXPECT_GT(image->pixelColor(10, expected.height() / 2).blue(), 200) << maxPixelSize;
    }
}

// A picture no larger than the bound is decoded at its own size, straight into a buffer made for it.
TEST_F(DownsampledImage, PicturesAtTheirOwnSizeKeepTheirPixels)
{
    const QImage colour = zivo::test::bands({640, 480}, {Qt::red, Qt::blue});
    // One channel instead of three, so the grey JPEG takes a different pixel layout through the
    // decoder.
    const QImage grey = zivo::test::bands({640, 480}, {Qt::black, Qt::white}).convertToFormat(QImage::Format_Grayscale8);
    const struct {
        QByteArray bytes;
        QColor top;
        QColor bottom;
        const char* what;
    } cases[] = {
        {zivo::test::encoded(colour, "JPEG"), Qt::red, Qt::blue, "a colour JPEG"},
        {zivo::test::encoded(grey, "JPEG"), Qt::black, Qt::white, "a grey JPEG"},
        {zivo::test::encoded(colour, "PNG"), Qt::red, Qt::blue, "a PNG"},
    };
    for (const auto& [bytes, top, bottom, what] : cases) {
        const auto image = downsampledImage(local(u"photo"_s, bytes), 4096);
        ASSERT_TRUE(image.has_value()) << what;
        ASSERT_EQ(image->size(), QSize(640, 480)) << what;
        // Both rows lie 60 pixels from an edge of the 480 high picture, far from the change of
        // colour in the middle, where JPEG may blur.
        for (const auto& [y, expected] : {std::pair(60, top), std::pair(420, bottom)}) {
            const QColor pixel = image->pixelColor(320, y);
            // The differences of the three channels are added up, and 24 in total leaves room for
            // the rounding of lossy compression.
            EXPECT_LE(std::abs(pixel.red() - expected.red()) + std::abs(pixel.green() - expected.green())
                          + std::abs(pixel.blue() - expected.blue()),
                      24)
                << what << " at y " << y;
        }
    }
}

TEST_F(DownsampledImage, BadFilesGiveNothing)
{
    const QByteArray jpeg = zivo::test::encoded(zivo::test::bands({640, 480}, {Qt::green}), "JPEG");
    const struct {
        QByteArray bytes;
        const char* what;
    } cases[] = {
        {"just some text", "text under a picture's name"},
        {{}, "an empty file"},
        {jpeg.left(2), "a JPEG cut after its first marker"},
        {zivo::test::pngClaiming(60000, 60000), "a PNG claiming 60000 x 60000 pixels"},
    };
    for (const auto& [bytes, what] : cases)
        EXPECT_FALSE(downsampledImage(local(u"bad.jpg"_s, bytes), 200).has_value()) << what;
    EXPECT_FALSE(downsampledImage(localItem(u"gone.jpg"_s, MediaKind::image), 200).has_value()) << "a missing copy";
    MediaItem nowhere = localItem(u"nowhere.jpg"_s, MediaKind::image);
    // With its local name gone the item points to no file, which must give an empty result like a
    // missing copy does.
    nowhere.localName.reset();
    EXPECT_FALSE(downsampledImage(nowhere, 200).has_value()) << "no location";
    // The bytes are a good JPEG, so the bound of 0 alone is what makes this fail.
    EXPECT_FALSE(downsampledImage(local(u"fine.jpg"_s, jpeg), 0).has_value()) << "no size to fit";
}

TEST_F(DownsampledImage, BookmarkedFilesAreReadAndTheirScopesClosed)
{
    const QByteArray jpeg = zivo::test::encoded(zivo::test::bands({64, 48}, {Qt::green}), "JPEG");
    // The fixture checks at its end that every scope opened was closed, on both paths.
    EXPECT_TRUE(downsampledImage(bookmarkedItem(makeUserFile(u"good.jpg"_s, jpeg), MediaKind::image), 200));
    // Decoding fails here after the file has been made reachable, so the scope must be closed on
    // the early way out as well.
    EXPECT_FALSE(downsampledImage(bookmarkedItem(makeUserFile(u"bad.jpg"_s, "text"), MediaKind::image), 200));
}

} // namespace
