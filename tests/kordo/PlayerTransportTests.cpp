#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace kordo;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

TEST_F(PlayerTest, ANewPlayerIsIdleWithNothingRequested)
{
    EXPECT_EQ(player->state(), PlayerState::idle);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    EXPECT_FALSE(player->isMuted());
    EXPECT_EQ(player->aspectRatio(), AspectRatio::defaultRatio());
    EXPECT_TRUE(player->audioTracks().empty());
    EXPECT_FALSE(player->duration());
    EXPECT_EQ(player->currentTime(), Duration());
}

TEST_F(PlayerTest, AMediaPlaysToItsEndAndCanPlayAgain)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    EXPECT_TRUE(player->isPlaybackRequestedActive());
    ASSERT_TRUE(waitForState(PlayerState::playing));
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
    EXPECT_EQ(player->state(), PlayerState::stopped);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_EQ(player->currentTime(), Duration());

    ASSERT_TRUE(player->play());
    EXPECT_FALSE(player->didReachEnd());
    EXPECT_TRUE(waitForState(PlayerState::playing));
}
