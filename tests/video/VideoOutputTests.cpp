// A Player's video through the extended memory output to surfaces in an offscreen Qt Quick window:
// real playback of generated clips, the pictures read back from the window.
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Video/VideoFrameSink.h"
#include "Kordo/Video/VideoFrameSubscription.h"
#include "Kordo/Video/VideoSurface.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/video/RecordingLayer.h"

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>

#include <array>
#include <atomic>
#include <chrono>
#include <expected>
#include <optional>
#include <ostream>
#include <string>
#include <cstdlib>
#include <memory>

using namespace kordo;
using kordo::test::dropPlayer;
using kordo::test::endlessFixtureMedia;
using kordo::test::fixtureMedia;
using kordo::test::headlessInstance;
using kordo::test::RecordingLayer;
using zivo::test::timeBound;
using zivo::test::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb green = qRgb(0, 255, 0);
constexpr QRgb blue = qRgb(0, 0, 255);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb black = qRgb(0, 0, 0);

// Colours after a trip through H.264 and back.
bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) < 48 && std::abs(qGreen(actual) - qGreen(expected)) < 48
        && std::abs(qBlue(actual) - qBlue(expected)) < 48;
}

testing::AssertionResult colourAt(const QImage& image, int x, int y, QRgb expected)
{
    const QRgb actual = image.pixel(x, y);
    if (near(actual, expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex << actual << " instead of " << expected;
}

// A window with one surface filling it.
struct Screen {
    explicit Screen(QSize size)
    {
        window.resize(size);
        surface = new VideoSurface(window.contentItem());
        surface->setSize(size);
        window.show();
    }

    // Waits for `count` more frames on the surface, then reads the window back.
    QImage grabAfterFrames(int count)
    {
        QSignalSpy presented(surface, &VideoSurface::framePresented);
        if (!waitUntil([&] { return presented.count() >= count; }))
            return {};
        return window.grabWindow();
    }

    QQuickWindow window;
    VideoSurface* surface = nullptr;
};

struct Subscriber {
    explicit Subscriber(Player& player)
        : subscription(player, renderer)
    {
        renderer->setDisplayLayer(layer);
    }

    bool framesArrive(int more)
    {
        const int before = layer->frames;
        return waitUntil([&] { return layer->frames >= before + more; });
    }

    std::shared_ptr<RecordingLayer> layer = std::make_shared<RecordingLayer>();
    std::shared_ptr<PixelBufferRenderer> renderer = PixelBufferRenderer::make();
    VideoFrameSubscription subscription;
};

class VideoOutputTest : public testing::Test {
protected:
    std::shared_ptr<Player> player = Player::create(headlessInstance());

    ~VideoOutputTest() override
    {
        if (player) {
            EXPECT_TRUE(dropPlayer(player));
        }
    }
};

// The QML face: a VideoView given the player shows the quadrants where they are in the clip.
TEST_F(VideoOutputTest, AVideoViewShowsThePicturesWithTheirColoursInPlace)
{
    registerVideoQmlTypes();
    QQuickView view;
    view.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(player.get())}});
    view.setSource(QUrl(QStringLiteral("qrc:/Kordo/Video/VideoView.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(640, 360);
    view.show();
    auto* surface = view.rootObject()->findChild<VideoSurface*>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(player->drawableOwner(), surface->drawable().get());
    EXPECT_EQ(player->drawable(), surface->drawable());

    QSignalSpy presented(surface, &VideoSurface::framePresented);
    ASSERT_TRUE(player->play(fixtureMedia("quadrants-720p.mp4")));
    ASSERT_TRUE(waitUntil([&] { return presented.count() >= 3; }));
    EXPECT_EQ(view.rootObject()->property("frameSize").toSize(), QSize(1280, 720));
    const QImage picture = view.grabWindow();
    EXPECT_TRUE(colourAt(picture, 160, 90, red));
    EXPECT_TRUE(colourAt(picture, 480, 90, green));
    EXPECT_TRUE(colourAt(picture, 160, 270, blue));
    EXPECT_TRUE(colourAt(picture, 480, 270, white));
}

// In a square surface a 16:9 picture is fitted between black bars; filling crops its sides instead.
TEST_F(VideoOutputTest, ThePictureIsFittedOnBlackOrFillsTheSurface)
{
    Screen screen(QSize(640, 640));
    screen.surface->attach(player.get());
    ASSERT_TRUE(player->play(fixtureMedia("quadrants-720p.mp4")));
    QImage picture = screen.grabAfterFrames(3);
    ASSERT_FALSE(picture.isNull());
    // 640 × 360 in the middle: bars of 140 above and below.
    EXPECT_TRUE(colourAt(picture, 320, 40, black));
    EXPECT_TRUE(colourAt(picture, 320, 600, black));
    EXPECT_TRUE(colourAt(picture, 160, 230, red));
    EXPECT_TRUE(colourAt(picture, 480, 410, white));

    player->setAspectRatio(AspectRatio::fill());
    picture = screen.grabAfterFrames(2);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(colourAt(picture, 160, 40, red));
    EXPECT_TRUE(colourAt(picture, 480, 40, green));
    EXPECT_TRUE(colourAt(picture, 160, 600, blue));
    EXPECT_TRUE(colourAt(picture, 480, 600, white));
}

// Fitted, the picture has black bars, over a white window, on the sides it does not reach: above and
// below in a tall surface, left and right in a wide one.
TEST_F(VideoOutputTest, AFittedPictureHasBlackBarsWhereItDoesNotReach)
{
    struct Case {
        QSize surface;
        std::array<QPoint, 2> bars;
        QPoint red;
        QPoint white;
    };
    // The 16:9 picture is 640 × 360 in the square, 320 × 180 in the wide strip.
    const std::array cases{Case{QSize(640, 640), {QPoint(320, 40), QPoint(320, 600)}, QPoint(160, 230), QPoint(480, 410)},
                           Case{QSize(640, 180), {QPoint(40, 90), QPoint(600, 90)}, QPoint(200, 45), QPoint(440, 135)}};
    Screen screen(cases[0].surface);
    screen.window.setColor(Qt::white);
    screen.surface->attach(player.get());
    ASSERT_TRUE(player->play(endlessFixtureMedia("quadrants-720p.mp4")));
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.surface.width() << "x" << each.surface.height());
        screen.window.resize(each.surface);
        screen.surface->setSize(each.surface);
        const QImage picture = screen.grabAfterFrames(3);
        ASSERT_EQ(picture.size(), each.surface);
        for (const QPoint& bar : each.bars)
            EXPECT_TRUE(colourAt(picture, bar.x(), bar.y(), black));
        EXPECT_TRUE(colourAt(picture, each.red.x(), each.red.y(), red));
        EXPECT_TRUE(colourAt(picture, each.white.x(), each.white.y(), white));
    }
}

// The decoder states the samples' 16:15 aspect only after the output opened: the pictures still
// come in square pixels of the display aspect.
TEST_F(VideoOutputTest, APalClipArrivesInSquarePixelsOfItsDisplayAspect)
{
    Screen screen(QSize(768, 576));
    screen.surface->attach(player.get());
    QSignalSpy sized(screen.surface, &VideoSurface::frameSizeChanged);
    ASSERT_TRUE(player->play(fixtureMedia("pal-16x15.mp4")));
    ASSERT_TRUE(waitUntil([&] { return screen.surface->frameSize() == QSize(768, 576); }));
    const QImage picture = screen.grabAfterFrames(2);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(colourAt(picture, 8, 8, red));
    EXPECT_TRUE(colourAt(picture, 759, 567, white));
}

// A ratio the user picks reshapes the open output's pictures, in square pixels as ever; the engine's
// own choice brings the source's shape back.
TEST_F(VideoOutputTest, AChosenAspectRatioReshapesThePictures)
{
    Screen screen(QSize(640, 480));
    screen.surface->attach(player.get());
    ASSERT_TRUE(player->play(endlessFixtureMedia("quadrants-720p.mp4")));
    ASSERT_TRUE(waitUntil([&] { return screen.surface->frameSize() == QSize(1280, 720); }));

    player->setAspectRatio(AspectRatio::ratio(4, 3));
    ASSERT_TRUE(waitUntil([&] { return screen.surface->frameSize() == QSize(1280, 960); }));
    const QImage picture = screen.grabAfterFrames(2);
    ASSERT_FALSE(picture.isNull());
    // The whole window, no bars: the quadrants meet in its middle.
    EXPECT_TRUE(colourAt(picture, 8, 8, red));
    EXPECT_TRUE(colourAt(picture, 631, 8, green));
    EXPECT_TRUE(colourAt(picture, 8, 471, blue));
    EXPECT_TRUE(colourAt(picture, 631, 471, white));

    player->setAspectRatio(AspectRatio::defaultRatio());
    EXPECT_TRUE(waitUntil([&] { return screen.surface->frameSize() == QSize(1280, 720); }));
}

TEST_F(VideoOutputTest, TheSurfaceAndASecondSubscriberSeeTheSameFrames)
{
    Screen screen(QSize(640, 360));
    screen.surface->attach(player.get());
    Subscriber subscriber(*player);
    ASSERT_TRUE(player->play(fixtureMedia("quadrants-720p.mp4")));
    const QImage picture = screen.grabAfterFrames(3);
    ASSERT_TRUE(subscriber.framesArrive(3));
    ASSERT_FALSE(picture.isNull());

    const VideoFrame& frame = subscriber.layer->last;
    ASSERT_EQ(QSize(frame.width(), frame.height()), QSize(1280, 720));
    const QImage subscribed(frame.buffer->data(), frame.width(), frame.height(), qsizetype(frame.buffer->bytesPerRow()), QImage::Format_RGB32);
    for (const auto& [x, y] : {std::pair(160, 90), std::pair(480, 90), std::pair(160, 270), std::pair(480, 270)})
        EXPECT_TRUE(colourAt(picture, x, y, subscribed.pixel(x * 2, y * 2)));
}

// Every way the Player comes to a fresh native player: the surface and the subscriber follow it, and
// the old native player's pictures stop.
struct FreshNativePlayerCase {
    const char* name;
    // Whether the first playback runs until it is stopped.
    bool endless;
    // Leads the Player to a fresh native player that plays; false when that fails.
    bool (*replace)(Player& player);
};

void PrintTo(const FreshNativePlayerCase& fresh, std::ostream* out)
{
    *out << fresh.name;
}

class FreshNativePlayer : public VideoOutputTest, public testing::WithParamInterface<FreshNativePlayerCase> { };

TEST_P(FreshNativePlayer, FeedsTheSameSurfaceAndSubscriber)
{
    const FreshNativePlayerCase& fresh = GetParam();
    Screen screen(QSize(320, 180));
    screen.surface->attach(player.get());
    Subscriber subscriber(*player);
    ASSERT_TRUE(player->play(fresh.endless ? endlessFixtureMedia("quadrants-720p.mp4") : fixtureMedia("quadrants-720p.mp4")));
    ASSERT_FALSE(screen.grabAfterFrames(2).isNull());
    ASSERT_TRUE(subscriber.framesArrive(2));
    const auto oldLifetime = player->nativeHandleLifetime();
    const auto oldSink = std::dynamic_pointer_cast<VideoFrameSink>(oldLifetime->videoOutput());
    ASSERT_TRUE(oldSink);

    ASSERT_TRUE(fresh.replace(*player));
    EXPECT_NE(player->nativeHandleLifetime(), oldLifetime);
    EXPECT_TRUE(player->nativeHandleLifetime()->videoOutput());
    const QImage picture = screen.grabAfterFrames(3);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(colourAt(picture, 40, 22, red));
    EXPECT_TRUE(subscriber.framesArrive(3));
    ASSERT_TRUE(waitUntil([&] { return oldSink->context()->counts().nativePlayerHandleReleased; }));
    EXPECT_EQ(oldSink->context()->counts().openVoutCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Replacements, FreshNativePlayer,
    testing::Values(FreshNativePlayerCase {"PlayAfterAStop", true,
                                           [](Player& player) {
                                               player.stop();
                                               return bool(player.play());
                                           }},
        FreshNativePlayerCase {"AnotherMediaWhilePlaying", true,
                               [](Player& player) { return bool(player.play(endlessFixtureMedia("quadrants-720p.mp4"))); }},
        FreshNativePlayerCase {"PlayAfterTheEnd", false,
                               [](Player& player) { return waitUntil([&] { return player.didReachEnd(); }) && bool(player.play()); }},
        FreshNativePlayerCase {"RendererSwitch", true,
                               [](Player& player) {
                                   std::optional<std::expected<void, VLCError>> switched;
                                   player.switchRenderer(nullptr, [&](std::expected<void, VLCError> result) { switched = result; });
                                   return waitUntil([&] { return switched.has_value(); }, timeBound(20s)) && bool(*switched);
                               }}),
    [](const testing::TestParamInfo<FreshNativePlayerCase>& info) { return std::string(info.param.name); });

// The video track let go of and taken again: the output closes, its context is cleaned up once, and
// the output the engine opens anew feeds the surface through the same callbacks.
TEST_F(VideoOutputTest, AVideoOutputOpenedAgainFeedsTheSameSurface)
{
    Screen screen(QSize(320, 180));
    screen.surface->attach(player.get());
    ASSERT_TRUE(player->play(endlessFixtureMedia("quadrants-720p.mp4")));
    ASSERT_FALSE(screen.grabAfterFrames(2).isNull());
    const auto sink = std::dynamic_pointer_cast<VideoFrameSink>(player->nativeHandleLifetime()->videoOutput());
    ASSERT_TRUE(sink);
    const int track = libvlc_video_get_track(player->pointer());
    ASSERT_GE(track, 0);

    ASSERT_EQ(libvlc_video_set_track(player->pointer(), -1), 0);
    ASSERT_TRUE(waitUntil([&] { return sink->context()->counts().openVoutCount == 0; }));
    ASSERT_EQ(libvlc_video_set_track(player->pointer(), track), 0);
    ASSERT_TRUE(waitUntil([&] { return sink->context()->counts().openVoutCount == 1; }));
    // Until the next key frame the decoder shows grey: only the pictures' arrival tells.
    EXPECT_FALSE(screen.grabAfterFrames(3).isNull());
    EXPECT_EQ(screen.surface->frameSize(), QSize(1280, 720));
}

// The item goes while pictures flow: its frames are dropped, the player plays on, and another
// surface shows them again.
TEST_F(VideoOutputTest, ASurfaceMayGoWhileFramesFlow)
{
    auto screen = std::make_unique<Screen>(QSize(320, 180));
    screen->surface->attach(player.get());
    ASSERT_TRUE(player->play(fixtureMedia("hd60.mp4")));
    ASSERT_FALSE(screen->grabAfterFrames(2).isNull());
    delete screen->surface;
    EXPECT_EQ(player->drawableOwner(), nullptr);
    EXPECT_EQ(player->drawable(), nullptr);
    Subscriber subscriber(*player);
    ASSERT_TRUE(subscriber.framesArrive(10));
    screen.reset();

    Screen again(QSize(320, 180));
    again.surface->attach(player.get());
    EXPECT_FALSE(again.grabAfterFrames(3).isNull());
    EXPECT_TRUE(player->isPlaying());
}

// The Player goes while a frame is on its way: the surface is left without a player, showing the
// last picture, and the native player is released in the background.
TEST_F(VideoOutputTest, ThePlayerMayGoWhileAFrameIsDelivered)
{
    Screen screen(QSize(320, 180));
    screen.surface->attach(player.get());
    ASSERT_TRUE(player->play(fixtureMedia("hd60.mp4")));
    ASSERT_FALSE(screen.grabAfterFrames(5).isNull());
    const auto sink = std::dynamic_pointer_cast<VideoFrameSink>(player->nativeHandleLifetime()->videoOutput());
    ASSERT_TRUE(sink);
    QSignalSpy presented(screen.surface, &VideoSurface::framePresented);
    ASSERT_TRUE(waitUntil([&] { return sink->context()->counts().activeCallbacks > 0 || presented.count() > 3; }));
    EXPECT_TRUE(dropPlayer(player));
    EXPECT_EQ(screen.surface->player(), nullptr);
    EXPECT_TRUE(sink->context()->counts().opaqueRetainReleased);
    EXPECT_FALSE(screen.window.grabWindow().isNull());
}

} // namespace
