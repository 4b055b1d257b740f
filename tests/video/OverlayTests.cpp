// The logo, marquee and picture adjustment of a Player: what reaches the engine, what a fresh native
// player keeps, and what shows in the frames.
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Video/Logo.h"
#include "Kordo/Video/Marquee.h"
#include "Kordo/Video/OverlayPosition.h"
#include "Kordo/Video/VideoAdjustments.h"
#include "Kordo/Video/VideoFrameSubscription.h"
#include "tests/kordo/NativePlayerVariables.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/video/RecordingLayer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_set>

using namespace kordo;
using kordo::test::dropPlayer;
using kordo::test::endlessFixtureMedia;
using kordo::test::fixtureMedia;
using kordo::test::headlessInstance;
using kordo::test::nativePlayerText;
using kordo::test::RecordingLayer;
using zivo::test::waitUntil;

namespace {

TEST(OverlayPositionTests, MembersCombineByTheirBits)
{
    EXPECT_EQ((OverlayPosition{OverlayPosition::top, OverlayPosition::right}), OverlayPosition::topRight);
    EXPECT_EQ((OverlayPosition{OverlayPosition::top, OverlayPosition::right}).rawValue(), 6);
    EXPECT_EQ(OverlayPosition{}.rawValue(), 0);
    EXPECT_EQ(OverlayPosition{}, OverlayPosition::center);
    EXPECT_EQ(OverlayPosition::bottom | OverlayPosition::left, OverlayPosition::bottomLeft);
    EXPECT_EQ(OverlayPosition::topLeft & OverlayPosition::bottomLeft, OverlayPosition::left);
    EXPECT_EQ(OverlayPosition::topLeft ^ OverlayPosition::topRight, (OverlayPosition{OverlayPosition::left, OverlayPosition::right}));
    EXPECT_EQ(OverlayPosition::bottomRight - OverlayPosition::right, OverlayPosition::bottom);
    EXPECT_TRUE(OverlayPosition::bottomRight.contains(OverlayPosition::bottom));
    EXPECT_EQ(OverlayPosition(1234).rawValue(), 1234);
    const std::unordered_set<OverlayPosition> positions{OverlayPosition::topLeft, OverlayPosition(5), OverlayPosition::top};
    EXPECT_EQ(positions.size(), 2u);
}

class OverlayTest : public testing::Test {
protected:
    ~OverlayTest() override
    {
        if (player) {
            EXPECT_TRUE(dropPlayer(player));
        }
    }

    std::string engineMarqueeText() const { return nativePlayerText(player->pointer(), "marq-marquee"); }

    std::shared_ptr<Player> player = Player::create(headlessInstance());
};

TEST_F(OverlayTest, NumbersPastThirtyTwoBitsAreClampedNotRefused)
{
    Logo logo(*player);
    logo.setX(5'000'000'000);
    EXPECT_EQ(libvlc_video_get_logo_int(player->pointer(), libvlc_logo_x), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(logo.x(), std::numeric_limits<std::int32_t>::max());
    logo.setX(-5'000'000'000);
    EXPECT_EQ(logo.x(), std::numeric_limits<std::int32_t>::min());
    Marquee marquee(*player);
    marquee.setTimeout(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(marquee.timeout(), std::numeric_limits<std::int32_t>::max());
    marquee.setPosition(OverlayPosition::bottomRight);
    EXPECT_EQ(marquee.position(), OverlayPosition::bottomRight);
    EXPECT_EQ(marquee.rawPosition(), 10);
}

// A burst of colour changes on a shown marquee leaves the engine's text with a trailing space until
// 50 ms after the last one, then exactly the text.
TEST_F(OverlayTest, AColourChangeOnAShownMarqueeRedrawsItOnceTheBurstIsOver)
{
    Marquee marquee(*player);
    marquee.setText(QStringLiteral("Hello"));
    marquee.setEnabled(true);
    QSignalSpy pending(player.get(), &Player::isMarqueeRestorePendingChanged);
    marquee.setColor(0xFF0000);
    EXPECT_EQ(engineMarqueeText(), "Hello ");
    marquee.setColor(0x00FF00);
    EXPECT_EQ(engineMarqueeText(), "Hello ");
    EXPECT_TRUE(player->isMarqueeRestorePending());
    ASSERT_TRUE(waitUntil([&] { return !player->isMarqueeRestorePending(); }));
    EXPECT_EQ(engineMarqueeText(), "Hello");
    EXPECT_EQ(pending.count(), 2);
    EXPECT_EQ(marquee.color(), 0x00FF00);
}

TEST_F(OverlayTest, OtherChangesOrAHiddenMarqueeSendNoText)
{
    Marquee marquee(*player);
    marquee.setText(QStringLiteral("Quiet"));
    marquee.setColor(0xFF0000);
    marquee.setSize(40);
    EXPECT_FALSE(player->isMarqueeRestorePending());
    marquee.setEnabled(true);
    marquee.setX(12);
    marquee.setY(24);
    marquee.setPosition(OverlayPosition::top);
    EXPECT_FALSE(player->isMarqueeRestorePending());
    EXPECT_EQ(engineMarqueeText(), "Quiet");
}

// The Player goes within the 50 ms: nothing is restored and nothing breaks.
TEST_F(OverlayTest, APlayerGoneBeforeTheRestoreLeavesNothingToDo)
{
    Marquee marquee(*player);
    marquee.setText(QStringLiteral("Brief"));
    marquee.setEnabled(true);
    marquee.setOpacity(128);
    ASSERT_TRUE(player->isMarqueeRestorePending());
    ASSERT_TRUE(dropPlayer(player));
    QCoreApplication::processEvents();
    EXPECT_EQ(marquee.opacity(), 0);
    marquee.setOpacity(255);
    marquee.setText(QStringLiteral("nobody"));
    EXPECT_FALSE(marquee.isEnabled());
}

TEST_F(OverlayTest, ShowingSendsTheOptionsAndSwitchesTheMarqueeOnAgain)
{
    Marquee marquee(*player);
    marquee.show(QStringLiteral("Shown"), 24, 0xFFFF00, 200, OverlayPosition::bottomLeft, 1000);
    EXPECT_EQ(player->marqueeText(), QStringLiteral("Shown"));
    EXPECT_EQ(engineMarqueeText(), "Shown");
    EXPECT_EQ(marquee.size(), 24);
    EXPECT_EQ(marquee.color(), 0xFFFF00);
    EXPECT_EQ(marquee.opacity(), 200);
    EXPECT_EQ(marquee.position(), OverlayPosition::bottomLeft);
    EXPECT_EQ(marquee.timeout(), 1000);
    EXPECT_TRUE(marquee.isEnabled());
    marquee.hide();
    EXPECT_FALSE(marquee.isEnabled());
}

// What a frame of the quadrants clip shows: in the top left quadrant the pixels of white text, in
// the bottom right one those of a yellow logo, and the colour of the red quadrant's middle, which
// tells the saturation.
struct Seen {
    int text = 0;
    int logo = 0;
    QRgb red = 0;
};

Seen lookAt(const VideoFrame& frame)
{
    Seen seen;
    const QImage image(frame.buffer->data(), frame.width(), frame.height(), qsizetype(frame.buffer->bytesPerRow()), QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            seen.text += qGreen(image.pixel(x, y)) > 200 ? 1 : 0;
    for (int y = image.height() - 120; y < image.height(); ++y)
        for (int x = image.width() - 120; x < image.width(); ++x)
            seen.logo += qBlue(image.pixel(x, y)) < 100 ? 1 : 0;
    seen.red = image.pixel(320, 270);
    return seen;
}

bool isGrey(QRgb colour)
{
    return std::abs(qRed(colour) - qGreen(colour)) < 24;
}

// A Player's frames as a further subscriber sees them.
struct Frames {
    explicit Frames(Player& player)
        : subscription(player, renderer)
    {
        renderer->setDisplayLayer(layer);
    }

    std::shared_ptr<RecordingLayer> layer = std::make_shared<RecordingLayer>();
    std::shared_ptr<PixelBufferRenderer> renderer = PixelBufferRenderer::make();
    VideoFrameSubscription subscription;
};

// A picture for the logo, made by the test.
struct LogoFile {
    LogoFile()
    {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 0));
        image.save(path);
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("logo.png"));
};

// The overlays and the adjustment reach the engine's pictures, and a fresh native player keeps them.
TEST_F(OverlayTest, MarqueeLogoAndAdjustmentShowInTheFramesAndSurviveAFreshNativePlayer)
{
    Frames frames(*player);
    const auto& layer = frames.layer;
    LogoFile logoFile;

    Marquee marquee(*player);
    marquee.show(QStringLiteral("MMMM"), 64, 0xFFFFFF, 255, OverlayPosition::topLeft, 0);
    Logo logo(*player);
    logo.show(logoFile.path, 255, OverlayPosition::bottomRight);
    VideoAdjustments adjustments(*player);
    adjustments.setEnabled(true);
    adjustments.setSaturation(0);
    EXPECT_TRUE(adjustments.isEnabled());

    const auto showsEverything = [&] {
        if (layer->frames < 2)
            return false;
        const Seen seen = lookAt(layer->last);
        return seen.text > 200 && seen.logo > 200 && isGrey(seen.red);
    };

    ASSERT_TRUE(player->play(fixtureMedia("quadrants-720p.mp4")));
    EXPECT_TRUE(waitUntil(showsEverything));

    player->stop();
    const auto before = player->nativeHandleLifetime();
    layer->frames = 0;
    ASSERT_TRUE(player->play());
    ASSERT_NE(player->nativeHandleLifetime(), before);
    EXPECT_EQ(nativePlayerText(player->pointer(), "marq-marquee"), "MMMM");
    EXPECT_EQ(nativePlayerText(player->pointer(), "logo-file"), logoFile.path.toStdString());
    EXPECT_TRUE(VideoAdjustments(*player).isEnabled());
    EXPECT_TRUE(waitUntil(showsEverything));

    // The value taken before reads nothing once its native player is released, and writes nothing.
    ASSERT_TRUE(waitUntil([&] { return before->isReleased(); }));
    EXPECT_FALSE(adjustments.isEnabled());
    EXPECT_EQ(adjustments.saturation(), 0.0f);
    adjustments.setEnabled(false);
    EXPECT_TRUE(VideoAdjustments(*player).isEnabled());
}

// The engine shows the paused picture again with the overlays and the adjustment of the moment.
TEST_F(OverlayTest, OverlaysAndTheAdjustmentSetWhilePausedShowInThePausedPicture)
{
    Frames frames(*player);
    ASSERT_TRUE(player->play(endlessFixtureMedia("quadrants-720p.mp4")));
    ASSERT_TRUE(waitUntil([&] { return frames.layer->frames >= 2; }));
    // Taken up once the engine has shown its first picture.
    player->pause();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::paused; }));
    const Seen plain = lookAt(frames.layer->last);
    ASSERT_LT(plain.text, 200);
    ASSERT_FALSE(isGrey(plain.red));

    Marquee(*player).show(QStringLiteral("MMMM"), 64, 0xFFFFFF, 255, OverlayPosition::topLeft, 0);
    VideoAdjustments adjustments(*player);
    adjustments.setEnabled(true);
    adjustments.setSaturation(0);
    EXPECT_TRUE(waitUntil([&] {
        const Seen seen = lookAt(frames.layer->last);
        return seen.text > 200 && isGrey(seen.red);
    }));
    EXPECT_EQ(player->state(), PlayerState::paused);
}

} // namespace
