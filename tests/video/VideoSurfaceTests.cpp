// Which surface a Player shows its video in: the claims of surfaces on its drawable.
#include "Kordo/Video/VideoSurface.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/kordo/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

#include <memory>

using namespace kordo;
using kordo::test::dropPlayer;
using kordo::test::headlessInstance;

namespace {

class VideoSurfaceTest : public testing::Test {
protected:
    ~VideoSurfaceTest() override
    {
        for (auto* each : {&player, &other})
            EXPECT_TRUE(dropPlayer(*each));
    }

    bool shows(const Player& shown, const VideoSurface& surface) const
    {
        return shown.drawableOwner() == surface.drawable().get() && shown.drawable() == surface.drawable();
    }

    std::shared_ptr<Player> player = Player::create(headlessInstance());
    std::shared_ptr<Player> other = Player::create(headlessInstance());
};

TEST_F(VideoSurfaceTest, ASurfaceGivenAPlayerBecomesItsOwnerAndDrawableAtOnce)
{
    VideoSurface surface;
    surface.attach(player.get());
    EXPECT_TRUE(shows(*player, surface));
    EXPECT_EQ(surface.player(), player.get());
}

// A second surface takes the player over; a later layout of the first changes nothing on it.
TEST_F(VideoSurfaceTest, ASecondSurfaceTakesThePlayerOverForGood)
{
    QQuickWindow window;
    auto* first = new VideoSurface(window.contentItem());
    auto* second = new VideoSurface(window.contentItem());
    first->attach(player.get());
    second->attach(player.get());
    EXPECT_TRUE(shows(*player, *second));

    first->setSize(QSizeF(320, 240));
    first->bindDrawableIfOwner();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(*player, *second));

    // Dismantling the surface that is no longer the owner leaves the player as it is.
    delete first;
    EXPECT_TRUE(shows(*player, *second));
}

TEST_F(VideoSurfaceTest, MovingASurfaceToAnotherPlayerTakesItFromTheFirst)
{
    VideoSurface surface;
    surface.attach(player.get());
    surface.attach(other.get());
    EXPECT_EQ(player->drawableOwner(), nullptr);
    EXPECT_EQ(player->drawable(), nullptr);
    EXPECT_TRUE(shows(*other, surface));
    surface.attach(nullptr);
    EXPECT_EQ(other->drawableOwner(), nullptr);
    EXPECT_EQ(other->drawable(), nullptr);
}

// A player that dropped its drawable and gave it back (as before a new playback) gets the owner's
// surface again on the next turn of the event loop.
TEST_F(VideoSurfaceTest, TheOwnerTakesTheDrawableBackWhenThePlayerDropsIt)
{
    VideoSurface surface;
    surface.attach(player.get());
    player->setDrawable(nullptr);
    EXPECT_EQ(player->drawable(), nullptr);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return player->drawable() == surface.drawable(); }));

    // Taken away together with the claim, it stays away.
    player->detachDrawableView(surface.drawable().get());
    QCoreApplication::processEvents();
    EXPECT_EQ(player->drawable(), nullptr);
    EXPECT_EQ(player->drawableOwner(), nullptr);
}

TEST_F(VideoSurfaceTest, ADismantledSurfaceLeavesThePlayerWithoutAViewAndForgetsIt)
{
    auto surface = std::make_unique<VideoSurface>();
    surface->attach(player.get());
    const std::weak_ptr<VideoDrawable> drawable = surface->drawable();
    surface.reset();
    EXPECT_EQ(player->drawableOwner(), nullptr);
    EXPECT_EQ(player->drawable(), nullptr);
    // The player keeps no drawable of a surface that never drew.
    EXPECT_TRUE(drawable.expired());
}

} // namespace
