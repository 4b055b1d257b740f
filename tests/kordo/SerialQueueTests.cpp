/*
 * Checks what a serial queue promises: jobs run one after another on a single named thread, sync()
 * returns after everything queued before it, and destruction first runs what is queued. The last
 * owner may even let go from inside a job. Some tests also use sync() as a barrier, after which
 * plain variables written by jobs are read without a lock.
 */
#include "Kordo/Base/SerialQueue.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

TEST(SerialQueueTests, RunsJobsInOrderOneAtATimeOnOneNamedThread)
{
    SerialQueue queue("kordo.test.queue");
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
                    // fetch_add() returns the former count, so anything but 0 means another job
                    // had not yet reached its fetch_sub().
                    overlapped = overlapped || running.fetch_add(1) != 0;
                    order.push_back(value);
                    threads.push_back(std::this_thread::get_id());
                    running.fetch_sub(1);
                });
            }
        });
    }
    // Destroying the jthreads joins them, so all 200 jobs are queued before the sync() below.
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
    // Linux keeps 15 characters of a thread name, so the 16-character label loses its last letter
    // here, while label() keeps it.
    EXPECT_EQ(name, "kordo.test.queu");
    // Each caller's jobs ran in the order that caller queued them.
    std::vector<int> lastOfCaller(4, -1);
    for (const int value : order) {
        // Dividing by 50 gives the caller back: 137 is job 37 of caller 2.
        EXPECT_GT(value, lastOfCaller[value / 50]);
        lastOfCaller[value / 50] = value;
    }
}

TEST(SerialQueueTests, SyncWaitsForEveryEarlierJob)
{
    SerialQueue queue("kordo.test.sync");
    std::atomic<int> done{0};
    std::promise<void> release;
    // Blocks the queue until the release, so that the ten increments pile up behind it.
    queue.async([future = release.get_future().share()] { future.wait(); });
    for (int i = 0; i < 10; ++i)
        queue.async([&] { ++done; });
    // Released from another thread, because this one is about to block in sync().
    std::jthread releaser([&] { release.set_value(); });
    queue.sync([] {});
    EXPECT_EQ(done, 10);
}

TEST(SerialQueueTests, DestructionRunsQueuedJobsFirst)
{
    std::atomic<int> done{0};
    {
        SerialQueue queue("kordo.test.drain");
        for (int i = 0; i < 20; ++i)
            queue.async([&] { ++done; });
    }
    EXPECT_EQ(done, 20);
}

TEST(SerialQueueTests, LastOwnerLettingGoInsideAJobDoesNotWaitForItself)
{
    auto queue = std::make_shared<SerialQueue>("kordo.test.self");
    std::promise<void> othersGone;
    std::promise<void> released;
    auto future = released.get_future();
    queue->async([owner = queue, othersGone = othersGone.get_future().share(), &released]() mutable {
        // Waits until the test has dropped its own pointer, which makes the job's owner the last
        // one. If reset() then waited for the queue's own thread, released would never be set and
        // the wait below would time out.
        othersGone.wait();
        owner.reset();
        released.set_value();
    });
    queue.reset();
    othersGone.set_value();
    EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
}

} // namespace
} // namespace kordo
