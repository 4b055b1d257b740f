// A Player with a running input that stays while a test works on it: two-languages.mkv (a video,
// English and French sound, an English subtitle), paused once it plays.
#pragma once

#include "tests/kordo/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace kordo::test {

class PausedInputTest : public PlayerTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(player->play(fixtureMedia("two-languages.mkv")));
        ASSERT_TRUE(waitForState(PlayerState::playing));
        player->pause();
        ASSERT_TRUE(waitForState(PlayerState::paused));
    }
};

} // namespace kordo::test
