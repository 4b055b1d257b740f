#include "platform/base/WorkQueue.h"

#include "platform/base/SharedWorkers.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zivo::base {
namespace {

using namespace std::chrono_literals;
using Clock = WorkQueue::Clock;
using zivo::test::timeBound;
using zivo::test::waitUntil;

TEST(WorkQueueTests, RunsJobsInOrderOneAtATimeOnOneNamedThread)
{
    WorkQueue queue("kordo.test.queue");
    EXPECT_EQ(queue.label(), "kordo.test.queue");
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<int> running{0};
    bool overlapped = false;
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&, caller] {
            for (int i = 0; i < 50; ++i) {
                queue.async([&, value = caller * 50 + i] {
                    overlapped = overlapped || running.fetch_add(1) != 0;
                    order.push_back(value);
                    threads.push_back(std::this_thread::get_id());
                    running.fetch_sub(1);
                });
            }
        });
    }
    callers.clear();
    std::string name;
    queue.sync([&] {
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
    });
    ASSERT_EQ(order.size(), 200u);
    EXPECT_FALSE(overlapped);
    for (const auto id : threads)
        EXPECT_EQ(id, threads.front());
    EXPECT_EQ(name, "kordo.test.queu");
    // Each caller's jobs ran in the order that caller queued them.
    std::vector<int> lastOfCaller(4, -1);
    for (const int value : order) {
        EXPECT_GT(value, lastOfCaller[value / 50]);
        lastOfCaller[value / 50] = value;
    }
}

TEST(WorkQueueTests, SyncWaitsForEveryEarlierJob)
{
    WorkQueue queue("kordo.test.sync");
    std::atomic<int> done{0};
    std::promise<void> release;
    queue.async([future = release.get_future().share()] { future.wait(); });
    for (int i = 0; i < 10; ++i)
        queue.async([&] { ++done; });
    std::jthread releaser([&] { release.set_value(); });
    queue.sync([] {});
    EXPECT_EQ(done, 10);
}

TEST(WorkQueueTests, DestructionRunsQueuedJobsFirst)
{
    std::atomic<int> done{0};
    {
        WorkQueue queue("kordo.test.drain");
        for (int i = 0; i < 20; ++i)
            queue.async([&] { ++done; });
    }
    EXPECT_EQ(done, 20);
}

TEST(WorkQueueTests, LastOwnerLettingGoInsideAJobDoesNotWaitForItself)
{
    auto queue = std::make_shared<WorkQueue>("kordo.test.self");
    std::promise<void> othersGone;
    std::promise<void> released;
    auto future = released.get_future();
    queue->async([owner = queue, othersGone = othersGone.get_future().share(), &released]() mutable {
        othersGone.wait();
        owner.reset();
        released.set_value();
    });
    queue.reset();
    othersGone.set_value();
    EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
}

TEST(WorkQueueTests, AJobRunsNoEarlierThanAskedAndTheLaterOnesWaitForIt)
{
    std::mutex mutex;
    std::vector<std::pair<int, Clock::time_point>> ran;
    const auto record = [&](int id) {
        return [&, id] {
            std::lock_guard lock(mutex);
            ran.emplace_back(id, Clock::now());
        };
    };
    WorkQueue queue("zivo.test.delay");
    const auto notBefore = Clock::now() + std::chrono::milliseconds(50);
    queue.async(record(1));
    queue.async(record(2), notBefore);
    queue.async(record(3));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return ran.size() == 3;
    }));
    EXPECT_EQ(ran[0].first, 1);
    EXPECT_EQ(ran[1].first, 2);
    EXPECT_EQ(ran[2].first, 3);
    EXPECT_GE(ran[1].second, notBefore);
}

TEST(WorkQueueTests, ItsEndStillRunsADelayedJobAndThoseAfterIt)
{
    int ran = 0;
    {
        WorkQueue queue("zivo.test.delay");
        queue.async([&] { ++ran; }, Clock::now() + std::chrono::milliseconds(20));
        queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 2);
}

// A job may queue more while the queue is ending, before or after its end began: the worker that runs
// it runs them too.
TEST(WorkQueueTests, JobsQueuedByAJobWhileTheQueueEndsStillRun)
{
    constexpr int followers = 2000;
    std::atomic<int> ran{0};
    std::promise<void> go;
    auto queue = std::make_unique<WorkQueue>("zivo.test.ending");
    queue->async([&ran, queue = queue.get(), go = go.get_future().share()] {
        go.wait();
        for (int i = 0; i < followers; ++i)
            queue->async([&ran] { ++ran; });
    });
    go.set_value();
    queue.reset();
    EXPECT_EQ(ran, followers);
}

// A queue shared by work nobody waits for runs jobs side by side, yet never on more threads than its
// width: a job beyond it waits for a running one to end, and counts as not yet done.
TEST(WorkQueueTests, AWideQueueRunsJobsSideBySideUpToItsWidth)
{
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int started = 0;
    bool released = false;
    const auto job = [&] {
        std::unique_lock lock(mutex);
        ++running;
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        --running;
    };
    const auto count = [&](const int& value) {
        std::lock_guard lock(mutex);
        return value;
    };
    WorkQueue queue("zivo.test.wide", 2);
    for (int i = 0; i < 3; ++i)
        queue.async(job);
    ASSERT_TRUE(waitUntil([&] { return count(running) == 2; }));
    EXPECT_FALSE(waitUntil([&] { return count(started) > 2; }, timeBound(100ms)));
    EXPECT_FALSE(queue.waitUntilIdle(0ms));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    EXPECT_TRUE(queue.waitUntilIdle(timeBound(10s)));
    EXPECT_EQ(count(started), 3);
}

// Rows on screen before rows scrolled past, the page shown before its neighbours: among the waiting jobs the
// higher priority goes first, and jobs of one priority go in the order they came.
TEST(WorkQueueTests, AJobOfAHigherPriorityGoesBeforeTheWaitingOnes)
{
    WorkQueue queue("zivo.test.priority");
    std::promise<void> started;
    std::promise<void> release;
    queue.async([&started, future = release.get_future().share()] {
        started.set_value();
        future.wait();
    });
    // Until the worker holds the blocking job, a job of a higher priority would rightly go before it.
    started.get_future().wait();
    std::vector<int> order;
    const int priorities[] = {0, 1, 0, 2, 1, 2};
    for (int id = 0; id < 6; ++id)
        queue.async([&order, id] { order.push_back(id); }, priorities[id]);
    release.set_value();
    queue.sync([] {});
    EXPECT_EQ(order, (std::vector<int>{3, 5, 1, 4, 0, 2}));
}

// An owner that goes before `main` returns, while one of its jobs is stuck inside a library call: it waits for
// nothing, what was only queued goes at once without running, and the end of the run still waits for the stuck job.
TEST(WorkQueueTests, AQueueThatLeavesItsRunningJobsWaitsForNoneAndTheEndOfTheRunWaitsForThem)
{
    auto queue = std::make_unique<WorkQueue>("zivo.test.leave", 1, WorkQueue::Ending::leaveRunning);
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> finished{false};
    queue->async([&started, &finished, future = release.get_future().share()] {
        started.set_value();
        future.wait();
        finished = true;
    });
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> heldByQueued = held;
    bool queuedRan = false;
    queue->async([&queuedRan, held = std::move(held)] { queuedRan = true; });
    started.get_future().wait();

    // Lets the job go if the queue waits for it, so that the case ends either way.
    bool unstuck = false;
    std::jthread watchdog([&release, &unstuck](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, stop, timeBound(5s), [&stop] { return stop.stop_requested(); })) {
            unstuck = true;
            release.set_value();
        }
    });
    queue.reset();
    watchdog.request_stop();
    watchdog.join();
    EXPECT_FALSE(unstuck) << "the queue waited for its running job";
    EXPECT_TRUE(heldByQueued.expired()) << "what a dropped job held is gone with it";
    EXPECT_FALSE(sharedWorkers::waitUntilIdle(Clock::now() + 20ms));

    if (!unstuck)
        release.set_value();
    EXPECT_TRUE(sharedWorkers::waitUntilIdle(Clock::now() + timeBound(10s)));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(queuedRan);
}

} // namespace
} // namespace zivo::base
