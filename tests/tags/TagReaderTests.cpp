/*
 * Checks the reading of tags from real media files: title and artist are compared as text, while a
 * cover, which comes back as encoded bytes, goes through decode for its size and middle pixel and
 * then through near, which allows for small colour changes. The fixtures come from the folder that
 * mediaPath looks up, so that has to be set before the tests run. The last test makes its own
 * paths and expects no tags at all from what is not a regular file.
 */
#include "platform/tags/TagReader.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace zivo::tags {
namespace {

using test::mediaPath;

// The colour of the decoded cover's middle pixel, and its size.
struct DecodedCover {
    QColor colour;
    QSize size;
};

// A missing cover and one whose bytes are no readable image both give nullopt, so a test that must
// tell them apart checks the cover itself as well.
std::optional<DecodedCover> decode(const std::optional<CoverPicture>& cover)
{
    if (!cover)
        return std::nullopt;
    const QImage image = QImage::fromData(cover->data);
    if (image.isNull())
        return std::nullopt;
    return DecodedCover{image.pixelColor(image.width() / 2, image.height() / 2), image.size()};
}

// Encoders round colours a little.
bool near(const QColor& colour, Qt::GlobalColor expected)
{
    const QColor want(expected);
    // Each channel may be 8 off: for Qt::red, which is 255, 0, 0, a pixel of 250, 3, 2 passes and
    // one of 240, 0, 0 does not.
    return std::abs(colour.red() - want.red()) <= 8 && std::abs(colour.green() - want.green()) <= 8
        && std::abs(colour.blue() - want.blue()) <= 8;
}

TEST(TagReader, ReadsTitleArtistAndTheEmbeddedCoverOfEveryFormat)
{
    for (const char* name : {"cover.mp3", "cover.flac", "cover.m4a", "cover.ogg", "cover.opus"}) {
        SCOPED_TRACE(name);
        const auto tags = TagReader::read(mediaPath(name));
        ASSERT_TRUE(tags);
        EXPECT_EQ(tags->title, u"Cover Tone"_s);
        EXPECT_EQ(tags->artist, u"Zivo Test"_s);
        ASSERT_TRUE(tags->cover);
        EXPECT_EQ(tags->cover->mimeType, u"image/png"_s);
        const auto cover = decode(tags->cover);
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->size, QSize(32, 24));
        EXPECT_TRUE(near(cover->colour, Qt::red)) << cover->colour.name().toStdString();
    }
}

TEST(TagReader, TheFrontCoverWinsOverAPictureBeforeIt)
{
    const auto tags = TagReader::read(mediaPath("back-and-front-covers.mp3"));
    ASSERT_TRUE(tags);
    const auto cover = decode(tags->cover);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->size, QSize(32, 24));
    EXPECT_TRUE(near(cover->colour, Qt::red));
}

TEST(TagReader, FilesWithoutTagsOrPicturesGiveWhatTheyHave)
{
    const struct {
        const char* name;
        std::optional<QString> title;
        std::optional<QString> artist;
        bool hasCover;
    } cases[] = {
        {"tagged.mp3", u"Tagged Tone"_s, u"Zivo Test"_s, false},
        {"tone.wav", std::nullopt, std::nullopt, false},
        {"tone.flac", std::nullopt, std::nullopt, false},
        {"garbage.mp3", std::nullopt, std::nullopt, false},
        {"empty.wav", std::nullopt, std::nullopt, false},
        // The picture's bytes come as stored: whether they decode is the reader's caller's business.
        {"bad-cover.ogg", u"Bad Cover"_s, std::nullopt, true},
    };
    for (const auto& [name, title, artist, hasCover] : cases) {
        SCOPED_TRACE(name);
        const auto tags = TagReader::read(mediaPath(name));
        ASSERT_TRUE(tags);
        // The expected values are optionals, so an absent tag has to be nullopt: an empty string
        // would not compare equal to it.
        EXPECT_EQ(tags->title, title);
        EXPECT_EQ(tags->artist, artist);
        EXPECT_EQ(tags->cover.has_value(), hasCover);
    }
    // The loop has already shown that this file has a cover, so nullopt here means that its bytes
    // do not decode.
    EXPECT_FALSE(decode(TagReader::read(mediaPath("bad-cover.ogg"))->cover));
}

TEST(TagReader, OnlyRegularFilesAreOpenedSoNothingWaitsOnAFifo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    // Opened for reading the usual way, a FIFO without a writer would block the reader for ever.
    ASSERT_EQ(mkfifo((folder / "fifo.mp3").c_str(), 0600), 0);
    EXPECT_FALSE(TagReader::read(folder / "fifo.mp3"));
    EXPECT_FALSE(TagReader::read(folder));
    EXPECT_FALSE(TagReader::read(folder / "missing.mp3"));
    // A device that exists and opens at once but never reaches an end, so reading it through would
    // not finish.
    EXPECT_FALSE(TagReader::read("/dev/zero"));
}

} // namespace
} // namespace zivo::tags
