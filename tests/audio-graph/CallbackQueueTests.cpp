/*
 * Posts small callbacks, some with an earliest time, and checks their order and that destroying
 * the queue still runs what is waiting.
 */
#include "platform/audio-graph/CallbackQueue.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace zivo::audio {
namespace {

using Clock = std::chrono::steady_clock;
using zivo::test::waitUntil;

TEST(CallbackQueue, ACallbackRunsNoEarlierThanAskedAndTheLaterOnesWaitForIt)
{
    std::mutex mutex;
    std::vector<std::pair<int, Clock::time_point>> ran;
    // The id is captured by value, since the parameter is gone when the callback runs. The mutex
    // guards the list that the test polls meanwhile.
    const auto record = [&](int id) {
        return [&, id] {
            std::lock_guard lock(mutex);
            ran.emplace_back(id, Clock::now());
        };
    };
    CallbackQueue queue;
    const auto notBefore = Clock::now() + std::chrono::milliseconds(50);
    queue.post(record(1));
    queue.post(record(2), notBefore);
    // Due at once, but it has to wait behind the delayed second callback.
    queue.post(record(3));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return ran.size() == 3;
    }));
    EXPECT_EQ(ran[0].first, 1);
    EXPECT_EQ(ran[1].first, 2);
    EXPECT_EQ(ran[2].first, 3);
    EXPECT_GE(ran[1].second, notBefore);
}

TEST(CallbackQueue, ItsEndStillRunsADelayedCallbackAndThoseAfterIt)
{
    int ran = 0;
    {
        CallbackQueue queue;
        queue.post([&] { ++ran; }, Clock::now() + std::chrono::milliseconds(20));
        queue.post([&] { ++ran; });
    }
    // Read after the queue's destructor, by which time both callbacks must have run.
    EXPECT_EQ(ran, 2);
}

} // namespace
} // namespace zivo::audio
