/*
 * Checks the coordinator that admits one holder at a time and queues the rest. acquire() blocks
 * its thread until it is admitted or its stop token is triggered, so waiters run on threads of
 * their own and the tests watch waiterCount() to learn when one is queued. release() hands the
 * hold to the next waiter that is not cancelled, or frees the coordinator when there is none. The
 * gate, which settles a single wait as opened or cancelled, is also tested by itself.
 */
#include "Kordo/Media/ThumbnailCoordinator.h"

#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Media/ThumbnailFailure.h"
#include "Kordo/Media/ThumbnailGate.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <expected>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

// Starts a waiter on its own thread and returns once its gate is queued behind the holder.
std::future<std::expected<void, VLCError>> queueWaiter(ThumbnailCoordinator& coordinator, std::stop_token stop = {})
{
    // The coordinator must already be held and no other waiter may leave meanwhile; otherwise the
    // count does not rise above this value and the wait below runs out.
    const auto before = coordinator.waiterCount();
    // The future of std::async blocks in its destructor until the thread ends, so each waiter has
    // to be admitted or cancelled before its future goes away.
    auto admitted = std::async(std::launch::async, [&coordinator, stop] { return coordinator.acquire(stop); });
    EXPECT_TRUE(zivo::test::waitUntil([&] { return coordinator.waiterCount() > before; }));
    return admitted;
}

TEST(ThumbnailCoordinatorTests, FreeCoordinatorAdmitsAtOnceAndReleaseFreesIt)
{
    ThumbnailCoordinator coordinator;
    EXPECT_FALSE(coordinator.isBusy());
    ASSERT_TRUE(coordinator.acquire().has_value());
    EXPECT_TRUE(coordinator.isBusy());
    coordinator.release();
    EXPECT_FALSE(coordinator.isBusy());
    EXPECT_EQ(coordinator.waiterCount(), 0u);
}

TEST(ThumbnailCoordinatorTests, WaitersAreAdmittedInArrivalOrderWithoutFreeingInBetween)
{
    ThumbnailCoordinator coordinator;
    ASSERT_TRUE(coordinator.acquire().has_value());
    std::mutex orderMutex;
    std::vector<int> order;
    std::vector<std::future<void>> waiters;
    for (int index = 0; index < 3; ++index) {
        const auto before = coordinator.waiterCount();
        waiters.push_back(std::async(std::launch::async, [&, index] {
            // A failed ASSERT leaves only this lambda, not the test.
            ASSERT_TRUE(coordinator.acquire().has_value());
            EXPECT_TRUE(coordinator.isBusy());
            {
                std::lock_guard lock(orderMutex);
                order.push_back(index);
            }
            coordinator.release();
        }));
        // The next waiter starts only once this one is counted, which fixes the arrival order as
        // 0, 1, 2.
        ASSERT_TRUE(zivo::test::waitUntil([&] { return coordinator.waiterCount() > before; }));
    }
    // One release sets off the chain: waiter 0 is admitted and releases to 1, 1 releases to 2, and
    // 2 finds nobody left and frees the coordinator.
    coordinator.release();
    for (auto& waiter : waiters)
        waiter.get();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(coordinator.isBusy());
    EXPECT_EQ(coordinator.waiterCount(), 0u);
}

TEST(ThumbnailCoordinatorTests, CancelledWaiterFailsAtOnceAndIsSkippedByTheNextRelease)
{
    ThumbnailCoordinator coordinator;
    ASSERT_TRUE(coordinator.acquire().has_value());
    std::stop_source first;
    auto cancelled = queueWaiter(coordinator, first.get_token());
    auto admitted = queueWaiter(coordinator);
    first.request_stop();
    EXPECT_EQ(cancelled.get(), std::unexpected(thumbnailFailure::cancelled()));
    EXPECT_TRUE(coordinator.isBusy());
    // A cancelled waiter returns at once, but its place stays in the queue until a release passes
    // it: one cancelled and one live make 2.
    EXPECT_EQ(coordinator.waiterCount(), 2u);
    coordinator.release();
    EXPECT_TRUE(admitted.get().has_value());
    // The hold went straight from this thread to the second waiter, so a second release is due on
    // that waiter's behalf.
    EXPECT_TRUE(coordinator.isBusy());
    EXPECT_EQ(coordinator.waiterCount(), 0u);
    coordinator.release();
    EXPECT_FALSE(coordinator.isBusy());
}

TEST(ThumbnailCoordinatorTests, ReleasePastOnlyCancelledWaitersFreesTheCoordinator)
{
    ThumbnailCoordinator coordinator;
    ASSERT_TRUE(coordinator.acquire().has_value());
    std::stop_source stop;
    auto cancelled = queueWaiter(coordinator, stop.get_token());
    stop.request_stop();
    // get() returns only when the waiter has given up, so the release below meets a cancellation
    // that is already settled.
    EXPECT_FALSE(cancelled.get().has_value());
    // With only a cancelled place in the queue, the release must clear it and still free the
    // coordinator; handing the hold to it would leave the coordinator busy with no holder.
    coordinator.release();
    EXPECT_FALSE(coordinator.isBusy());
    EXPECT_EQ(coordinator.waiterCount(), 0u);
    EXPECT_TRUE(coordinator.acquire().has_value());
}

TEST(ThumbnailCoordinatorTests, StopRequestedBeforeAcquiringLeavesTheCoordinatorUntouched)
{
    ThumbnailCoordinator coordinator;
    std::stop_source stop;
    stop.request_stop();
    // The coordinator is free, so only the stopped token can be the reason for this refusal.
    EXPECT_EQ(coordinator.acquire(stop.get_token()), std::unexpected(thumbnailFailure::cancelled()));
    EXPECT_FALSE(coordinator.isBusy());
    EXPECT_EQ(coordinator.waiterCount(), 0u);
}

TEST(ThumbnailCoordinatorTests, GateSettlesOnceWhicheverOfOpenAndCancelComesFirst)
{
    ThumbnailGate opened;
    // open() answers whether it settled the gate. The false answer further down tells the caller
    // that the cancellation won and nobody was let through.
    EXPECT_TRUE(opened.open());
    opened.cancel();
    EXPECT_TRUE(opened.wait());

    ThumbnailGate cancelled;
    cancelled.cancel();
    EXPECT_FALSE(cancelled.open());
    EXPECT_FALSE(cancelled.wait());
}

// Admission racing with cancellation: one holder at a time, and the coordinator ends free.
TEST(ThumbnailCoordinatorTests, AdmissionRacingCancellationKeepsOneHolderAndEndsFree)
{
    ThumbnailCoordinator coordinator;
    std::atomic<int> holders{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> admissions{0};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::stop_source> stops(4);
        std::vector<std::jthread> callers;
        for (auto& stop : stops) {
            callers.emplace_back([&, token = stop.get_token()] {
                if (!coordinator.acquire(token))
                    return;
                overlapped = overlapped || holders.fetch_add(1) != 0;
                ++admissions;
                // Counted down before release(): the other way round, the next holder could enter
                // while the count was still 1 and report an overlap that never happened.
                holders.fetch_sub(1);
                coordinator.release();
            });
        }
        // Two neighbouring callers are stopped in each round, wrapping at the end: round 3 stops 3
        // and 0. The jthreads are joined as the round ends, so rounds do not mix.
        stops[round % 4].request_stop();
        stops[(round + 1) % 4].request_stop();
    }
    EXPECT_FALSE(overlapped);
    // The two callers left alone in each round must be admitted, which gives at least 2 * 200 =
    // 400. Stops that come too late can raise the number up to 800.
    EXPECT_GE(admissions.load(), 400);
    EXPECT_FALSE(coordinator.isBusy());
    EXPECT_EQ(coordinator.waiterCount(), 0u);
}

} // namespace
} // namespace kordo
