/*
 * Checks how an A-B loop is refused, run and ended, first on values and an idle player, then in
 * real playback. The playback tests share a fixture whose view records the shade of the pictures
 * it shows, and the shade is compared as a picture number. A clear fall in that sequence is read
 * as a jump from B back to A, so the tests judge the loop by the pictures shown and not only by
 * the state the Player reports.
 */
#include "Kordo/Player/ABLoopState.h"
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/kordo/TestDrawable.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using kordo::test::TestDrawable;
using zivo::test::waitUntil;

namespace {

TEST(ABLoopStateTests, EngineValuesAndDescriptions)
{
    EXPECT_EQ(abLoopStateFromLibVLCValue(0), ABLoopState::none);
    EXPECT_EQ(abLoopStateFromLibVLCValue(1), ABLoopState::pointASet);
    EXPECT_EQ(abLoopStateFromLibVLCValue(2), ABLoopState::active);
    // A number outside the known 0 to 2 reads as no loop.
    EXPECT_EQ(abLoopStateFromLibVLCValue(7), ABLoopState::none);
    EXPECT_EQ(description(ABLoopState::pointASet), "point A set");
    EXPECT_EQ(description(ABLoopState::none), "none");
    EXPECT_EQ(description(ABLoopState::active), "active");
}

// Checks come before the engine is asked: nothing is playing here.
TEST_F(PlayerTest, BadLoopPointsAreRefusedBeforeTheEngineIsAsked)
{
    QSignalSpy stateChanges(player.get(), &Player::abLoopStateChanged);
    // The calls run while this list is built, after the spy is in place. 1000400 and 1000600
    // microseconds are in order, yet both fall in millisecond 1000 and so count as equal. The
    // order check comes before the finite check: 0.2 < NAN is false and gives the order error,
    // while 0.2 < INFINITY is true and gets as far as the finite error. The last three inputs are
    // well formed and fail only for want of a running input.
    const std::vector<std::pair<std::expected<void, VLCError>, VLCError>> cases{
        {player->setABLoop(Duration(1s), Duration(1s)), VLCError::invalidInput("A-B loop requires a < b")},
        {player->setABLoop(Duration(1000400us), Duration(1000600us)), VLCError::invalidInput("A-B loop requires a < b")},
        {player->setABLoop(Duration(-2s), Duration(-1s)), VLCError::invalidInput("a must be non-negative")},
        {player->setABLoop(Duration(1s), Duration::fromComponents(INT64_MAX / 1000, 0)),
         VLCError::invalidInput("b is outside the supported millisecond range")},
        {player->setABLoop(0.2, NAN), VLCError::invalidInput("A-B loop requires aPosition < bPosition")},
        {player->setABLoop(0.5, 0.5), VLCError::invalidInput("A-B loop requires aPosition < bPosition")},
        {player->setABLoop(0.2, INFINITY), VLCError::invalidInput("A-B loop positions must be finite")},
        // A loop lives in a running input.
        {player->setABLoop(Duration(1s), Duration(2s)), VLCError::operationFailed("Set A-B loop by time")},
        {player->setABLoop(0.2, 0.4), VLCError::operationFailed("Set A-B loop by position")},
        {player->resetABLoop(), VLCError::operationFailed("Reset A-B loop")},
    };
    for (const auto& [result, error] : cases)
        EXPECT_EQ(result, std::unexpected(error));
    EXPECT_EQ(VLCError::operationFailed("Reset A-B loop").description(), "Reset A-B loop failed");
    EXPECT_EQ(stateChanges.count(), 0) << "a refusal tells nobody";
    EXPECT_EQ(player->abLoopState(), ABLoopState::none);
}

// Starts each test on a running input whose pictures are recorded.
class LoopPlayback : public PlayerTest {
protected:
    void SetUp() override
    {
        auto view = std::make_shared<TestDrawable>();
        // The record is taken before the view moves into the player, as the test keeps no pointer
        // to the view itself.
        record = view->record();
        player->setDrawable(std::move(view));
        ASSERT_TRUE(player->play(fixtureMedia("frame-numbers.mkv")));
        ASSERT_TRUE(waitUntil([&] { return record->frames > 0 && player->duration(); }));
    }

    std::vector<int> shades() const
    {
        // Copies the list under its lock, so callers walk a snapshot while new pictures may still
        // arrive.
        return record->shades.withLock([](const std::vector<int>& shades) { return shades; });
    }

    // The last picture shown before each jump back, in pictures.
    std::vector<int> lastPicturesBeforeJumps() const
    {
        // Only a fall of more than 10 counts as a jump. From 50 to 25 is one and adds 50 to the
        // list; from 33 to 30 is not. A list with fewer than two pictures gives no jumps.
        std::vector<int> last;
        const auto seen = shades();
        for (std::size_t index = 1; index < seen.size(); ++index)
            if (seen[index] + 10 < seen[index - 1])
                last.push_back(seen[index - 1]);
        return last;
    }

    std::shared_ptr<TestDrawable::Record> record;
};

// 25 pictures a second: B at 2 s is picture 50, and 300 ms are 7.5 pictures.
TEST_F(LoopPlayback, PlaybackComesBackToAWithin300MillisecondsOfBEveryTime)
{
    QSignalSpy stateChanges(player.get(), &Player::abLoopStateChanged);
    ASSERT_EQ(player->setABLoop(Duration(1s), Duration(2s)), (std::expected<void, VLCError>()));
    EXPECT_EQ(player->abLoopState(), ABLoopState::active);
    EXPECT_EQ(stateChanges.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return lastPicturesBeforeJumps().size() >= 3; }, zivo::test::timeBound(20s)));
    for (const int last : lastPicturesBeforeJumps()) {
        // B is picture 50, so 46 allows for four pictures missing before it. The upper limit is 50
        // + 7.5, cut to 57.
        EXPECT_GE(last, 46) << "came back before B";
        EXPECT_LE(last, 57) << "came back later than 300 ms after B";
    }
    const auto seen = shades();
    for (std::size_t index = 1; index < seen.size(); ++index) {
        if (seen[index] + 10 < seen[index - 1]) {
            // A at 1 s is picture 25, and the landing may be up to 4 pictures, or 160 ms, to
            // either side.
            EXPECT_NEAR(seen[index], 25, 4) << "landed away from A";
        }
    }

    ASSERT_EQ(player->resetABLoop(), (std::expected<void, VLCError>()));
    EXPECT_EQ(player->abLoopState(), ABLoopState::none);
    const auto jumps = lastPicturesBeforeJumps().size();
    // Shade 70 lies beyond the latest jump allowed above, 57, so reaching it shows that playback
    // ran through B. The count taken before the wait must then be unchanged.
    ASSERT_TRUE(waitUntil([&] { return shades().back() > 70; }));
    EXPECT_EQ(lastPicturesBeforeJumps().size(), jumps) << "no jump after the reset";
}

TEST_F(LoopPlayback, PositionsAreFractionsOfTheLength)
{
    ASSERT_EQ(player->setABLoop(0.1, 0.2), (std::expected<void, VLCError>()));
    ASSERT_TRUE(waitUntil([&] { return lastPicturesBeforeJumps().size() >= 2; }, zivo::test::timeBound(20s)));
    // With a length of 10 s, 0.2 is 2 s or picture 50, which is inside the accepted 46 to 58.
    for (const int last : lastPicturesBeforeJumps())
        EXPECT_NEAR(last, 52, 6);
}

// A stop, a new media and a new native player each end the loop, and tell observers.
TEST_F(LoopPlayback, AStopOrANewMediaEndsTheLoop)
{
    ASSERT_TRUE(player->setABLoop(Duration(1s), Duration(2s)));
    // Made after the loop is set, so it counts only what the stop announces. The state must read
    // none as soon as stop returns, before the player reports stopped.
    QSignalSpy stateChanges(player.get(), &Player::abLoopStateChanged);
    player->stop();
    EXPECT_EQ(player->abLoopState(), ABLoopState::none);
    EXPECT_GE(stateChanges.count(), 1);
    ASSERT_TRUE(waitForState(PlayerState::stopped));

    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    ASSERT_TRUE(player->setABLoop(Duration(1s), Duration(2s)));
    // Played over the running input without a stop in between; the loop must be gone when play
    // returns.
    ASSERT_TRUE(player->play(fixtureMedia("frame-numbers.mkv")));
    EXPECT_EQ(player->abLoopState(), ABLoopState::none);
}

TEST_F(LoopPlayback, TheLoopEndsWithItsInput)
{
    ASSERT_TRUE(waitUntil([&] { return player->isSeekable(); }));
    ASSERT_TRUE(player->seek(Duration(9s)));
    // The seek leaves little to play, and B is set at 20 s so that the input ends before a jump
    // back can come. The loop then has to be cleared by the end itself, with no stop or reset from
    // the test.
    ASSERT_TRUE(player->setABLoop(Duration(9s), Duration(20s)));
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd() || player->state() == PlayerState::stopped; }, zivo::test::timeBound(20s)));
    EXPECT_TRUE(waitUntil([&] { return player->abLoopState() == ABLoopState::none; }));
}

} // namespace
