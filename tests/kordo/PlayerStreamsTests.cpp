#include "tests/kordo/NativeTestPlayer.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace kordo;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using kordo::test::readToEnd;
using zivo::test::waitUntil;

namespace {

std::vector<std::string> texts(const std::vector<PlayerEvent>& events)
{
    std::vector<std::string> result;
    for (const auto& event : events)
        result.push_back(description(event).toStdString());
    return result;
}

std::vector<std::string> texts(const std::vector<PlayerState>& states)
{
    std::vector<std::string> result;
    for (const auto state : states)
        result.push_back(description(state).toStdString());
    return result;
}

TEST_F(PlayerTest, TwoReadersOfTheEventsEachReceiveEveryEvent)
{
    auto first = player->events();
    auto second = player->events();
    std::vector<PlayerEvent> firstHeard;
    std::vector<PlayerEvent> secondHeard;
    // Joined on every way out of the test, a failed assertion's included.
    std::jthread firstReader([&] { firstHeard = readToEnd(first); });
    std::jthread secondReader([&] { secondHeard = readToEnd(second); });

    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
    player.reset();
    firstReader.join();
    secondReader.join();

    EXPECT_EQ(texts(firstHeard), texts(secondHeard));
    EXPECT_TRUE(std::ranges::any_of(firstHeard, [](const PlayerEvent& event) { return event.is(PlayerEvent::Kind::endReached); }));
}

TEST_F(PlayerTest, ANewestBufferOfNoEventsKeepsTheNewestOneLikeABufferOfOne)
{
    auto none = player->events(EventBufferingPolicy::newest(0));
    auto one = player->events(EventBufferingPolicy::newest(1));
    auto every = player->events(EventBufferingPolicy::unbounded());
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    player.reset();

    const auto all = readToEnd(every);
    const auto kept = readToEnd(none);
    ASSERT_GT(all.size(), 1u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(texts(kept), texts(readToEnd(one)));
    EXPECT_EQ(texts(kept).front(), texts(all).back());
}

struct StateCase {
    const char* name;
    const char* fixture;
    // What the test does once the media is asked to play; true when it went as planned.
    std::function<bool(Player&)> then;
    // Any of these, as the engine's timing goes.
    std::vector<std::vector<std::string>> states;
};

void PrintTo(const StateCase& stateCase, std::ostream* out)
{
    *out << stateCase.name;
}

bool reachState(Player& player, PlayerState state)
{
    return waitUntil([&] { return player.state() == state; });
}

class StateChanges : public PlayerTest, public testing::WithParamInterface<StateCase> { };

// The engine's states, in its order and once each: buffering, time, track and error events add none.
TEST_P(StateChanges, YieldTheStatesTheEngineReports)
{
    auto states = player->stateChanges();
    ASSERT_TRUE(player->play(fixtureMedia(GetParam().fixture)));
    ASSERT_TRUE(GetParam().then(*player));
    player.reset();
    EXPECT_THAT(texts(readToEnd(states)), testing::AnyOfArray(GetParam().states));
    EXPECT_TRUE(states.isDrained());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, StateChanges,
    testing::Values(
        StateCase{"PlayPauseStop", "tone.wav",
                  [](Player& player) {
                      return reachState(player, PlayerState::playing) && waitUntil([&] { return player.currentTime() > Duration(); })
                          && player.pause() && reachState(player, PlayerState::paused) && (player.stop(), reachState(player, PlayerState::stopped));
                  },
                  {{"opening", "playing", "paused", "stopping", "stopped"}}},
        StateCase{"PlayedToTheEnd", "tone.wav", [](Player& player) { return waitUntil([&] { return player.didReachEnd(); }); },
                  {{"opening", "playing", "stopping", "stopped"}}},
        // The engine stops an input that failed; the failure itself is an event, not a state.
        StateCase{"Failing", "missing.mkv", [](Player& player) { return reachState(player, PlayerState::stopped); },
                  {{"opening", "stopping", "stopped"}}}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// A paused player stops as it is: it never reports playing again on its way, and the intent that
// the pause turned false stays so.
TEST_F(PlayerTest, StoppingAPausedPlayerKeepsTheIntentFalse)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->currentTime() > Duration(); }));
    auto intents = player->playbackIntentBridge().subscribe(EventBufferingPolicy::unbounded());
    ASSERT_TRUE(player->pause());
    ASSERT_TRUE(waitForState(PlayerState::paused));
    player->stop();
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    player.reset();
    EXPECT_EQ(readToEnd(intents), std::vector<bool>{false});
}

// Consumers that give up, on threads of their own and while the engine reports, take nothing more
// and leave the others' streams whole.
TEST_F(PlayerTest, CancellingStateChangesConsumersLeavesTheOthersWhole)
{
    constexpr int leaving = 8;
    auto staying = player->stateChanges();
    std::vector<EventStream<PlayerState>> streams;
    for (int index = 0; index < leaving; ++index)
        streams.push_back(player->stateChanges());
    // Joined on every way out of the test, a failed assertion's included: the stop request then
    // releases a consumer still waiting.
    std::vector<std::jthread> consumers;
    for (auto& stream : streams)
        consumers.emplace_back([&stream](std::stop_token stop) {
            stream.next(stop);
            stream.cancel();
            EXPECT_FALSE(stream.next());
        });

    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    for (auto& consumer : consumers)
        consumer.join();
    player->stop();
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    player.reset();

    EXPECT_EQ(texts(readToEnd(staying)), (std::vector<std::string>{"opening", "playing", "stopping", "stopped"}));
}

// The events of a native player reach the subscribers until the Player moves to another one; the
// Player itself applies only those of its current native player.
TEST_F(PlayerTest, AnEventOfAReplacedNativePlayerReachesSubscribersButChangesNothing)
{
    auto events = player->events(EventBufferingPolicy::unbounded());
    ASSERT_TRUE(player->play(fixtureMedia("clip.avi")));
    // The GUI thread waits here, so the Player has applied none of the clip's events yet.
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(std::chrono::seconds(10));
    bool videoHeard = false;
    while (!videoHeard) {
        const auto event = events.nextBefore(deadline);
        ASSERT_TRUE(event) << "the engine never reported the clip's video";
        videoHeard = event->voutCount() > 0;
    }

    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    // By its end, the Player has long taken every event that waited for it.
    ASSERT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
    EXPECT_EQ(player->activeVideoOutputs(), 0);
    EXPECT_FALSE(player->hasVideo());
}

} // namespace
