// Many Players made, played, stopped and dropped in quick succession, and commands faster than the
// engine answers them: nothing may crash, leak, race or be left inconsistent.
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/kordo/StreamReading.h"

#include "engine-shim/shim_media.h"
#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

// The engine maps a plugin when a play first needs it. Many first plays at once map the same plugins side by side
// under the engine's module lock, and under the thread sanitizer each mapping rescans every loaded library: a
// minute on two busy cores before the first stop returns. One play to the end of its opening maps them once.
void mapTheEnginesPlugins(const std::shared_ptr<Media>& media)
{
    auto player = Player::create(test::headlessInstance());
    ASSERT_TRUE(player->play(media));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing || player->didReachEnd(); }));
    player->stop();
}

// How a player of the stress loop below ends.
enum class Ending {
    droppedWhileOpening,
    stopped,
    // A fresh native player takes over while the first still stops.
    replacedWhileStopping,
    // Now and then once it plays.
    droppedWhilePlaying,
};

class PlayersReleased : public ::testing::TestWithParam<Ending> {};

// Each way of ending its own case of 125 players, so that under a sanitizer on two busy cores each stays
// within its time-out and a loss names the way that lost it.
TEST_P(PlayersReleased, HundredsOfPlayersPlayedAndDroppedAreAllReleased)
{
    const auto media = fixtureMedia("tone.wav");
    mapTheEnginesPlugins(media);
    ASSERT_FALSE(HasFatalFailure());
    // Counted atomically: after a failed assertion the process may end while releases still come, and
    // without the application they run on the releasing threads.
    auto released = std::make_shared<std::atomic<int>>(0);
    int made = 0;
    const auto countRelease = [&](const Player& player) {
        ++made;
        player.nativeHandleLifetime()->waitUntilReleased([released] { ++*released; });
    };
    for (int cycle = 0; cycle < 125; ++cycle) {
        auto player = Player::create(test::headlessInstance());
        countRelease(*player);
        ASSERT_TRUE(player->play(media));
        switch (GetParam()) {
        case Ending::droppedWhileOpening:
            break;
        case Ending::stopped:
            player->stop();
            break;
        case Ending::replacedWhileStopping:
            player->stop();
            ASSERT_TRUE(player->play());
            countRelease(*player);
            break;
        case Ending::droppedWhilePlaying:
            if (cycle % 10 == 0) {
                ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; })) << "cycle " << cycle;
            }
            player->stop();
            break;
        }
        // Players in flight are held to twice the engine's release workers: more adds nothing but hundreds of
        // live engine threads, which on two busy cores made the loop ten times slower.
        ASSERT_TRUE(waitUntil([&] { return made - *released <= 16; })) << "cycle " << cycle << ": " << *released << " of " << made << " released";
    }
    // Every native player ever made, the replaced ones included, is given back to the engine.
    EXPECT_TRUE(waitUntil([&] { return *released == made; }, zivo::test::timeBound(30s))) << *released << " of " << made << " released";
}

INSTANTIATE_TEST_SUITE_P(PlayerStress, PlayersReleased,
                         ::testing::Values(Ending::droppedWhileOpening, Ending::stopped, Ending::replacedWhileStopping, Ending::droppedWhilePlaying),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             switch (info.param) {
                             case Ending::droppedWhileOpening:
                                 return "DroppedWhileOpening";
                             case Ending::stopped:
                                 return "Stopped";
                             case Ending::replacedWhileStopping:
                                 return "ReplacedWhileStopping";
                             case Ending::droppedWhilePlaying:
                                 return "DroppedWhilePlaying";
                             }
                             return "";
                         });

// The engine counts references to a media without atomics. Players that share one media open and
// stop it on threads of their own while the program takes and gives back references to it.
TEST(PlayerStressTest, PlayersSharingOneMediaWithTheProgramLoseNoReference)
{
    const auto media = fixtureMedia("tone.wav");
    mapTheEnginesPlugins(media);
    ASSERT_FALSE(HasFatalFailure());
    // Joined on every way out of the test, a failed assertion's included.
    std::jthread holder([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            shim_media_retain(media->pointer());
            shim_media_release(media->pointer());
        }
    });
    auto released = std::make_shared<std::atomic<int>>(0);
    constexpr int rounds = 10;
    constexpr int players = 8;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::shared_ptr<Player>> group;
        for (int i = 0; i < players; ++i) {
            group.push_back(Player::create(test::headlessInstance()));
            group.back()->nativeHandleLifetime()->waitUntilReleased([released] { ++*released; });
            ASSERT_TRUE(group.back()->play(media));
        }
        // On a busy machine the short tone may have ended on one player before another starts.
        ASSERT_TRUE(waitUntil([&] {
            return std::ranges::all_of(group, [](const auto& p) { return p->state() == PlayerState::playing || p->didReachEnd(); });
        }));
    }
    EXPECT_TRUE(waitUntil([&] { return *released == rounds * players; }, zivo::test::timeBound(60s)));
}

TEST_F(PlayerTest, StopsRightAfterPlayAreNeverEnds)
{
    auto reported = player->events(EventBufferingPolicy::unbounded());
    const auto media = fixtureMedia("tone.wav");
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(round == 0 ? player->play(media) : player->play());
        player->stop();
        // Waits for the engine's stop, so the next play finds the same native player stopped.
        libvlc_media_player_stop(player->pointer());
    }
    for (const auto& event : test::takeWaiting(reported))
        EXPECT_FALSE(event.is(PlayerEvent::Kind::endReached));
    EXPECT_FALSE(player->didReachEnd());

    // A stop that found no input to stop leaves nothing behind that would hide the next real end.
    const auto ending = fixtureMedia("tone.wav");
    ending->addOption(":start-time=1.5");
    ASSERT_TRUE(player->play(ending));
    EXPECT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
}

TEST_F(PlayerTest, RapidPauseResumeAndSeekCommandsLeaveAConsistentPlayer)
{
    ASSERT_TRUE(player->play(fixtureMedia("two-languages.mkv")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->isSeekable() && player->duration(); }));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> command(0, 3);
    std::uniform_int_distribution<int> target(0, 1500);
    for (int step = 0; step < 300; ++step) {
        switch (command(random)) {
        case 0:
            player->pause();
            break;
        case 1:
            player->resume();
            break;
        case 2:
            player->togglePlayPause();
            break;
        case 3:
            (void)player->seek(Duration(std::chrono::milliseconds(target(random))));
            break;
        }
        // Now and then the engine's answers are applied between two commands.
        if (step % 3 == 0)
            QCoreApplication::processEvents();
    }

    player->resume();
    ASSERT_TRUE(player->seek(Duration(0ms)));
    EXPECT_TRUE(waitUntil([&] {
        return player->state() == PlayerState::playing && player->nativeState() == PlayerState::playing && !player->pauseTransition()
            && !player->deferredPauseCommand() && player->currentTime() > Duration(100ms);
    }));
    EXPECT_TRUE(player->isPlaybackRequestedActive());
}

} // namespace
