/*
 * Hands jobs to UtilityQueue::async and waits on futures to check that they run on another thread
 * and beside each other.
 */
#include "Kordo/Base/UtilityQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace kordo;

namespace {

using namespace std::chrono_literals;

TEST(UtilityQueueTests, AJobRunsOffTheCallingThread)
{
    // Shared by the test and the job, so the promise stays alive even if the wait below gives up
    // first.
    const auto ran = std::make_shared<std::promise<std::thread::id>>();
    auto runner = ran->get_future();
    UtilityQueue::async([ran] { ran->set_value(std::this_thread::get_id()); });
    ASSERT_EQ(runner.wait_for(10s), std::future_status::ready);
    EXPECT_NE(runner.get(), std::this_thread::get_id());
}

// An engine stop can take seconds; the jobs queued behind it must not wait for it.
TEST(UtilityQueueTests, ASlowJobHoldsUpNoLaterOne)
{
    const auto laterRan = std::make_shared<std::promise<void>>();
    const auto slowSawLater = std::make_shared<std::promise<bool>>();
    auto later = laterRan->get_future().share();
    auto slowResult = slowSawLater->get_future();
    // On a one-at-a-time queue this job would wait its 10 s in vain and report false; the outer
    // limit of 20 s leaves time for that answer.
    UtilityQueue::async([slowSawLater, later] { slowSawLater->set_value(later.wait_for(10s) == std::future_status::ready); });
    UtilityQueue::async([laterRan] { laterRan->set_value(); });
    ASSERT_EQ(slowResult.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(slowResult.get());
}

} // namespace
