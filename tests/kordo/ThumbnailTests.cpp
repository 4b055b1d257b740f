/*
 * Asks Media::thumbnail for pictures of clips and of sources that give none, then checks the PNG
 * bytes or the error that comes back. A test opens a Media and hands a time and a Picture to
 * thumbnailOf, which returns when the request has ended; decoded turns good bytes into an image.
 * Requests of one Media share its coordinator, so tests read its busy state and waiter count to
 * see that nothing is left behind. Requests that must overlap or be cancelled run on std::async
 * threads.
 */
#include "tests/kordo/HeadlessEngine.h"
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Media/Media.h"
#include "tests/support/HeldServer.h"
#include "tests/support/TestSupport.h"
#include "Kordo/Media/ThumbnailCoordinator.h"
#include "Kordo/Media/ThumbnailFailure.h"
#include "Kordo/Media/ThumbnailSeekMode.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;
using zivo::test::mediaPath;
using zivo::test::timeBound;
using Clock = std::chrono::steady_clock;

// How long after its time-out a request that got no picture has ended.
constexpr auto timeOutMargin = timeBound(1s);

// A path that gives no Media is recorded as a failure and comes back as null. The file itself need
// not exist: a missing one still gives a Media, and only the request fails.
std::shared_ptr<Media> mediaAt(const QString& path)
{
    auto media = Media::fromPath(path);
    EXPECT_TRUE(media.has_value());
    return media.value_or(nullptr);
}

std::shared_ptr<Media> fixture(const std::string& name)
{
    return mediaAt(QString::fromStdString(mediaPath(name).string()));
}

// Zero for one side lets it follow from the other and the clip's aspect ratio; zero for both gives
// the clip's own size. Tests set the fields they change by designated initializers, which must
// keep the order of the members here.
struct Picture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool crop = false;
    ThumbnailSeekMode seekMode = ThumbnailSeekMode::precise;
    // Only a picture that never comes waits this long: the first one of a process loads the decoders,
    // which takes seconds under a sanitizer on a busy machine.
    Duration timeout = timeBound(10s);
};

std::expected<QByteArray, VLCError> thumbnailOf(const Media& media, Duration at, const Picture& picture = {},
                                                std::stop_token stop = {})
{
    return media.thumbnail(at, picture.width, picture.height, picture.crop, picture.seekMode, picture.timeout,
                           *test::headlessInstance(), stop);
}

// A failed request is reported with its description and gives a null image, so a caller that
// compares sizes then fails on 0 by 0.
QImage decoded(const std::expected<QByteArray, VLCError>& bytes)
{
    EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : bytes.error().description());
    if (!bytes)
        return {};
    EXPECT_TRUE(bytes->startsWith("\x89PNG"));
    return QImage::fromData(*bytes, "PNG");
}

// A stream whose server never answers: it never gives a picture and never ends. (A file of sound
// only ends at once, since the request's hidden player plays no sound.)
std::shared_ptr<Media> silentStream(const zivo::test::HeldServer& server)
{
    auto media = Media::fromURL(QUrl(QStringLiteral("http://127.0.0.1:%1/silent.mkv").arg(server.port())));
    EXPECT_TRUE(media);
    return media.value_or(nullptr);
}

TEST(ThumbnailTests, PictureComesFromTheRequestedTime)
{
    const auto media = fixture("colours.mkv");
    const struct {
        Duration at;
        QColor colour;
    } cases[] = {{500ms, Qt::red}, {1500ms, QColor(0, 255, 0)}, {2500ms, Qt::blue}};
    for (const auto& check : cases) {
        const QImage image = decoded(thumbnailOf(*media, check.at));
        ASSERT_EQ(image.size(), QSize(160, 120));
        const QColor centre = image.pixelColor(80, 60);
        // Conversion from video colours to RGB moves the values a little, so a channel may be off
        // by 24: red passes with at least 231 in red and at most 24 in green and blue.
        EXPECT_NEAR(centre.red(), check.colour.red(), 24) << check.at.seconds();
        EXPECT_NEAR(centre.green(), check.colour.green(), 24) << check.at.seconds();
        EXPECT_NEAR(centre.blue(), check.colour.blue(), 24) << check.at.seconds();
    }
    EXPECT_FALSE(media->thumbnailCoordinator().isBusy());
}

// The picture is taken at its time without sound, yet the media itself still plays from its start.
TEST(ThumbnailTests, PicturingLeavesTheMediaPlayingFromItsStart)
{
    const auto media = fixture("colours.mkv");
    ASSERT_TRUE(thumbnailOf(*media, 2500ms).has_value());
    libvlc_media_player_t* player = libvlc_media_player_new(test::headlessInstance()->pointer());
    ASSERT_NE(player, nullptr);
    libvlc_media_player_set_media(player, media->pointer());
    ASSERT_EQ(libvlc_media_player_play(player), 0);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return libvlc_media_player_get_time(player) > 0; }));
    // A start time of 2500 ms left behind on the media would put the clock past 2000, while a
    // start at zero leaves nearly two seconds for the poll above to notice playback.
    EXPECT_LT(libvlc_media_player_get_time(player), 2000);
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
}

TEST(ThumbnailTests, RequestedSizesKeepOrCutTheAspectRatio)
{
    const auto media = fixture("two-languages.mkv");
    // The clip is 320 by 240, so a lone width of 80 gives a height of 80 * 240 / 320 = 60. With
    // both sides given, the picture has exactly that size, cropped or not.
    const struct {
        Picture picture;
        QSize size;
    } cases[] = {
        {{.width = 0, .height = 0}, {320, 240}},
        {{.width = 80, .height = 0}, {80, 60}},
        {{.width = 0, .height = 60}, {80, 60}},
        {{.width = 100, .height = 100}, {100, 100}},
        {{.width = 100, .height = 100, .crop = true}, {100, 100}},
        {{.width = 64, .height = 0, .seekMode = ThumbnailSeekMode::fast}, {64, 48}},
    };
    // Kept in the order of the cases, because the edge checks below pick the squeezed and the cut
    // picture by index.
    std::vector<QImage> images;
    for (const auto& check : cases) {
        images.push_back(decoded(thumbnailOf(*media, 1s, check.picture)));
        EXPECT_EQ(images.back().size(), check.size) << check.picture.width << "x" << check.picture.height;
    }
    // The test pattern is black left of its circle: squeezed in whole, the picture's left edge is
    // black; cut to the box around its middle, the edge lies inside the circle.
    EXPECT_LT(images[3].pixelColor(1, 50).lightness(), 40);
    // The square cut from 320 by 240 spans columns 40 to 280, so column 1 of 100 shows about
    // column 43 of the clip, against about column 4 when the whole width is squeezed in.
    EXPECT_GT(images[4].pixelColor(1, 50).lightness(), 80);
}

// The engine hands the picture over in square pixels of the display aspect: a PAL clip of 16:15
// samples is 768 pixels wide.
TEST(ThumbnailTests, APictureOfWideSamplesKeepsItsDisplayAspect)
{
    const auto media = fixture("pal-16x15.mp4");
    EXPECT_EQ(decoded(thumbnailOf(*media, 500ms)).size(), QSize(768, 576));
    // Half of the height of 576 must give half of 768. Going by the 720 stored samples of a line
    // would give 360 instead.
    EXPECT_EQ(decoded(thumbnailOf(*media, 500ms, {.width = 0, .height = 288})).size(), QSize(384, 288));
}

// A recording turned a quarter is pictured upright, as a viewer shows it.
TEST(ThumbnailTests, ATurnedRecordingIsPicturedUpright)
{
    const QImage image = decoded(thumbnailOf(*fixture("quadrants-rotated.mp4"), 500ms));
    ASSERT_EQ(image.size(), QSize(240, 320));
    // The points lie 8 pixels in from the edges: 239 - 8 = 231 across and 319 - 8 = 311 down. Four
    // different colours, clockwise from the top left, tell this turn from a turn the other way or
    // a mirror image.
    const struct {
        QPoint at;
        QColor colour;
    } corners[] = {{{8, 8}, QColor(0, 255, 0)}, {{231, 8}, Qt::white}, {{231, 311}, Qt::blue}, {{8, 311}, Qt::red}};
    for (const auto& corner : corners) {
        const QColor seen = image.pixelColor(corner.at);
        EXPECT_NEAR(seen.red(), corner.colour.red(), 40) << corner.at.x() << "," << corner.at.y();
        EXPECT_NEAR(seen.green(), corner.colour.green(), 40) << corner.at.x() << "," << corner.at.y();
        EXPECT_NEAR(seen.blue(), corner.colour.blue(), 40) << corner.at.x() << "," << corner.at.y();
    }
}

TEST(ThumbnailTests, PathWithSpacesAndNonASCIILettersIsPictured)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("colours ñ copy.mkv"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(mediaPath("colours.mkv").string()), path));
    EXPECT_EQ(decoded(thumbnailOf(*mediaAt(path), 1500ms)).size(), QSize(160, 120));
}

TEST(ThumbnailTests, MediaWithoutPictureFailsWithoutHanging)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Very different sources, among them a path to no file, a folder and an address of a made-up
    // scheme, must end in the same noImage error.
    const std::vector<std::shared_ptr<Media>> cases = {
        mediaAt(folder.filePath(QStringLiteral("missing.mkv"))),
        fixture("garbage.mkv"),
        fixture("empty.wav"),
        mediaAt(folder.path()),
        fixture("tone with spaces ñ.wav"),
        Media::fromURL(QUrl(QStringLiteral("zivo-nothing://host/clip.mkv"))).value_or(nullptr),
    };
    for (const auto& media : cases) {
        ASSERT_TRUE(media);
        const auto started = Clock::now();
        const auto result = thumbnailOf(*media, 0s, {.timeout = 3s});
        EXPECT_EQ(result, std::unexpected(thumbnailFailure::noImage())) << media->mrl().value_or(QString()).toStdString();
        EXPECT_LT(Clock::now() - started, 3s + timeOutMargin);
        EXPECT_FALSE(media->thumbnailCoordinator().isBusy());
    }
}

TEST(ThumbnailTests, TimeOutEndsARequestThatGetsNoPicture)
{
    const zivo::test::HeldServer server;
    const auto media = silentStream(server);
    const auto started = Clock::now();
    EXPECT_EQ(thumbnailOf(*media, 0s, {.timeout = 300ms}), std::unexpected(thumbnailFailure::noImage()));
    // Both bounds count: an end before 300 ms would mean that something other than the time-out
    // ended the request, a late one that the time-out had to wait for something else.
    const auto elapsed = Clock::now() - started;
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 300ms + timeOutMargin);
}

// Without a time-out such a request would hold the media's coordinator for ever: cancelling ends it
// at once, without waiting for the engine to stop its hidden player, and the next request of the
// media runs.
TEST(ThumbnailTests, CancellingARunningRequestEndsItAndFreesTheMedia)
{
    const zivo::test::HeldServer server;
    const auto media = silentStream(server);
    std::stop_source stop;
    // A time-out of zero means none, so only the stop token can end this request. A deferred call
    // would not begin before get, hence launch::async.
    auto pending = std::async(std::launch::async, [&] { return thumbnailOf(*media, 0s, {.timeout = 0s}, stop.get_token()); });
    ASSERT_TRUE(zivo::test::waitUntil([&] { return media->thumbnailCoordinator().isBusy(); }));
    const auto cancelledAt = Clock::now();
    stop.request_stop();
    EXPECT_EQ(pending.get(), std::unexpected(thumbnailFailure::cancelled()));
    EXPECT_LT(Clock::now() - cancelledAt, timeBound(250ms));
    EXPECT_FALSE(media->thumbnailCoordinator().isBusy());
    // Ending with noImage, not with cancelled, shows that the second request ran by its own
    // time-out and token.
    EXPECT_EQ(thumbnailOf(*media, 0s, {.timeout = 200ms}), std::unexpected(thumbnailFailure::noImage()));
}

TEST(ThumbnailTests, StopRequestedBeforehandNeverHoldsTheCoordinator)
{
    const auto media = fixture("colours.mkv");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(thumbnailOf(*media, 1s, {}, stop.get_token()), std::unexpected(thumbnailFailure::cancelled()));
    EXPECT_FALSE(media->thumbnailCoordinator().isBusy());
}

TEST(ThumbnailTests, InvalidArgumentsFailBeforeTheCoordinator)
{
    const auto media = fixture("colours.mkv");
    // Each row breaks one rule and keeps the others, so the message tells which check answered.
    // 4294967296 is one above the largest unsigned 32-bit value and would turn into 0 if it were
    // narrowed unchecked.
    const struct {
        Duration at;
        Duration timeout;
        std::int64_t width;
        std::int64_t height;
        const char* message;
    } cases[] = {
        {-1s, 1s, 0, 0, "Invalid input: time must be non-negative"},
        {1s, -1ms, 0, 0, "Invalid input: timeout must be non-negative"},
        {1s, 1s, 4294967296, 0, "Invalid input: width must be in 0...4294967295"},
        {1s, 1s, -1, 0, "Invalid input: width must be in 0...4294967295"},
        {1s, 1s, 0, -1, "Invalid input: height must be in 0...4294967295"},
        {Duration::fromComponents(std::int64_t{1} << 62, 0), 1s, 0, 0,
         "Invalid input: time is outside the supported millisecond range"},
    };
    // The test holds the coordinator itself, so a request that got that far would have to wait
    // behind it; the release comes only after the loop.
    ASSERT_TRUE(media->thumbnailCoordinator().acquire().has_value());
    for (const auto& check : cases) {
        const auto result = media->thumbnail(check.at, check.width, check.height, false, ThumbnailSeekMode::precise,
                                             check.timeout, *test::headlessInstance());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().description(), check.message);
    }
    EXPECT_EQ(media->thumbnailCoordinator().waiterCount(), 0u);
    media->thumbnailCoordinator().release();
}

TEST(ThumbnailTests, RequestsOfOneMediaTakeTurnsAndAllSucceed)
{
    const auto media = fixture("colours.mkv");
    std::vector<std::future<std::expected<QByteArray, VLCError>>> pending;
    // The index is copied because the loop changes it while earlier threads may still run. The
    // three requests ask for 0.5, 1.5 and 2.5 seconds.
    for (int index = 0; index < 3; ++index)
        pending.push_back(std::async(std::launch::async, [&, index] { return thumbnailOf(*media, Duration(index * 1s + 500ms)); }));
    for (auto& result : pending)
        EXPECT_EQ(decoded(result.get()).size(), QSize(160, 120));
    EXPECT_FALSE(media->thumbnailCoordinator().isBusy());
    EXPECT_EQ(media->thumbnailCoordinator().waiterCount(), 0u);
}

// The picture, the time-out and the caller's cancellation race: each call ends once, with one of
// the three outcomes, and leaves the media free.
TEST(ThumbnailTests, OutcomesRacingEachOtherResumeTheCallerOnce)
{
    const auto media = fixture("colours.mkv");
    const Duration timeouts[] = {1ms, 150ms, 0s};
    // round % 3 picks the time-out and round % 2 the moment of cancelling, which makes six pairs,
    // each run twice in twelve rounds.
    for (int round = 0; round < 12; ++round) {
        std::stop_source stop;
        auto pending = std::async(std::launch::async, [&] {
            return thumbnailOf(*media, 1s, {.timeout = timeouts[round % 3]}, stop.get_token());
        });
        // Even rounds try to cancel a request already running, odd ones cancel at once, perhaps
        // before its thread has begun. The wait's result is ignored, since a request of 1 ms can
        // be over before the poll sees it busy.
        if (round % 2 == 0)
            zivo::test::waitUntil([&] { return media->thumbnailCoordinator().isBusy(); }, 1s);
        stop.request_stop();
        const auto result = pending.get();
        if (result)
            EXPECT_TRUE(result->startsWith("\x89PNG"));
        else
            EXPECT_TRUE(result.error() == thumbnailFailure::cancelled() || result.error() == thumbnailFailure::noImage())
                << result.error().description();
        EXPECT_FALSE(media->thumbnailCoordinator().isBusy());
    }
}

} // namespace
} // namespace kordo
