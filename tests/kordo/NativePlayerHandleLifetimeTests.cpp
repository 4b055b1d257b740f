/*
 * Exercises the record that counts the owners of a native player handle: one initial owner plus
 * one for each lease. Ending the last ownership runs the registered actions in order on the thread
 * that ended it; after that the kept views are dropped and the waiters resumed on the GUI thread.
 * That later work may pass through the event loop, so tests that depend on it poll with waitUntil.
 * No engine player is created here, which leaves the counting and the ordering as the only things
 * tested.
 */
#include "Kordo/Base/GuiThread.h"
#include "Kordo/Player/NativePlayerHandleLease.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "tests/kordo/TestDrawable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <utility>
#include <string>
#include <thread>
#include <vector>

using namespace kordo;
using kordo::test::TestDrawable;

namespace {

// The record never looks at its handle; an address of the test's own stands in for one.
libvlc_media_player_t* handleStandIn()
{
    // Static storage keeps the address valid for the whole run. Every lifetime made here gets this
    // same address, so records can only be told apart by their own state.
    static int standIn;
    return reinterpret_cast<libvlc_media_player_t*>(&standIn);
}

std::shared_ptr<NativePlayerHandleLifetime> makeLifetime()
{
    return std::make_shared<NativePlayerHandleLifetime>(handleStandIn());
}

// Joins before returning, so the caller can read what the body wrote, and locals captured by
// reference outlive the thread.
void onOtherThread(const std::function<void()>& body)
{
    std::thread(body).join();
}

struct OwnershipCase {
    const char* name;
    int leases;
    // When false, the player's ownership is ended after all the lease endings.
    bool playerEndsFirst;
    // Every lease is ended this many times; only the first counts.
    int endsPerLease;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const OwnershipCase& ownership, std::ostream* out)
{
    *out << ownership.name;
}

class ReleaseAfterTheLastOwner : public testing::TestWithParam<OwnershipCase> { };

// Lists all the endings of a case up front, works out which one ends the last ownership, then runs
// them one by one and checks after each that the actions have run exactly when they should.
TEST_P(ReleaseAfterTheLastOwner, RunsTheActionsOnceInOrderOfRegistration)
{
    const OwnershipCase& ownership = GetParam();
    const auto lifetime = makeLifetime();
    std::vector<int> ran;
    ASSERT_TRUE(lifetime->addReleaseAction([&ran] { ran.push_back(1); }));
    std::vector<std::unique_ptr<NativePlayerHandleLease>> leases;
    for (int index = 0; index < ownership.leases; ++index)
        leases.push_back(std::make_unique<NativePlayerHandleLease>(lifetime));
    // The second action is registered after the leases were taken, which shows that leases in
    // between do not affect the order.
    ASSERT_TRUE(lifetime->addReleaseAction([&ran] { ran.push_back(2); }));

    // Each ending, and whether it ends an ownership (repeated ends of a lease do not).
    std::vector<std::pair<std::function<void()>, bool>> endings;
    // The endings hold references to elements of leases, so that vector must not grow from here
    // on.
    for (auto& lease : leases)
        for (int end = 0; end < ownership.endsPerLease; ++end)
            endings.emplace_back([&lease] { lease->end(); }, end == 0);
    endings.emplace(ownership.playerEndsFirst ? endings.begin() : endings.end(), [&lifetime] { lifetime->endInitialOwner(); }, true);
    // Searches backwards for the last ending that counts. base() points one past the match, hence
    // the minus one. For PlayerThenLeaseEndedThrice the flags are true, true, false, false, so the
    // actions are due at the second of four endings and the two repeats must add nothing.
    const auto lastOwner = std::find_if(endings.rbegin(), endings.rend(), [](const auto& ending) { return ending.second; }).base() - 1;

    for (auto ending = endings.begin(); ending != endings.end(); ++ending) {
        ending->first();
        const auto expected = ending < lastOwner ? std::vector<int> {} : std::vector<int> {1, 2};
        EXPECT_EQ(ran, expected) << "after ending " << ending - endings.begin() + 1 << " of " << endings.size();
    }
    // Once the handle is released, a new action is refused and is not run either, as the unchanged
    // list below shows.
    EXPECT_FALSE(lifetime->addReleaseAction([&ran] { ran.push_back(3); }));
    EXPECT_EQ(ran, (std::vector<int> {1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Owners, ReleaseAfterTheLastOwner,
    testing::Values(OwnershipCase {"PlayerAlone", 0, true, 1}, OwnershipCase {"PlayerBeforeTwoLeases", 2, true, 1},
        OwnershipCase {"PlayerAfterTwoLeases", 2, false, 1}, OwnershipCase {"LeaseEndedTwiceThenPlayer", 1, false, 2},
        OwnershipCase {"PlayerThenLeaseEndedThrice", 1, true, 3}),
    [](const testing::TestParamInfo<OwnershipCase>& info) { return std::string(info.param.name); });

TEST(NativePlayerHandleLifetimeTests, ActionsRunOnTheThreadThatEndsTheLastOwnership)
{
    const auto lifetime = makeLifetime();
    NativePlayerHandleLease lease(lifetime);
    std::thread::id actionThread;
    std::thread::id playerThread;
    lifetime->addReleaseAction([&actionThread] { actionThread = std::this_thread::get_id(); });
    onOtherThread([&] {
        playerThread = std::this_thread::get_id();
        lifetime->endInitialOwner();
    });
    // A default thread id stands for no thread, so this shows that the action has not run while
    // the lease still holds the handle.
    EXPECT_EQ(actionThread, std::thread::id());
    lease.end();
    EXPECT_EQ(actionThread, std::this_thread::get_id());
    EXPECT_NE(actionThread, playerThread);
}

// An action may end the ownership of another handle, as a slot or a list player does.
TEST(NativePlayerHandleLifetimeTests, AnActionMayEndAnotherHandlesOwnership)
{
    const auto first = makeLifetime();
    const auto second = makeLifetime();
    bool secondReleased = false;
    second->addReleaseAction([&secondReleased] { secondReleased = true; });
    // This action runs in the middle of the first record's release, so a non-recursive lock shared
    // by all records and held around the actions would hang here.
    first->addReleaseAction([&second] { second->endInitialOwner(); });
    first->endInitialOwner();
    EXPECT_TRUE(secondReleased);
}

TEST(NativePlayerHandleLifetimeTests, KeptViewsOutliveTheHandleAndGoOnTheGuiThread)
{
    const auto lifetime = makeLifetime();
    auto first = std::make_shared<TestDrawable>();
    auto second = std::make_shared<TestDrawable>();
    // The records are held separately from the drawables, so their flags can still be read after
    // the views are destroyed.
    const auto firstRecord = first->record();
    const auto secondRecord = second->record();
    bool viewsAliveDuringActions = false;
    lifetime->addReleaseAction([&] { viewsAliveDuringActions = !firstRecord->destroyed && !secondRecord->destroyed; });
    lifetime->retainUntilRelease({first, second});
    // An empty list is accepted and must not disturb the views already kept.
    lifetime->retainUntilRelease({});

    std::weak_ptr<TestDrawable> watch = first;
    first.reset();
    second.reset();
    // The test has given up its own references, so the lifetime is what keeps the view alive.
    EXPECT_FALSE(watch.expired());

    onOtherThread([&lifetime] { lifetime->endInitialOwner(); });
    EXPECT_TRUE(viewsAliveDuringActions);
    // Dropped through the GUI thread's event loop, which has not run yet.
    EXPECT_FALSE(firstRecord->destroyed);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return firstRecord->destroyed && secondRecord->destroyed; }));
    EXPECT_TRUE(firstRecord->destroyedOnGuiThread);
    EXPECT_TRUE(secondRecord->destroyedOnGuiThread);
}

TEST(NativePlayerHandleLifetimeTests, ViewsKeptAfterTheReleaseAreDroppedAtOnceOnTheGuiThread)
{
    const auto lifetime = makeLifetime();
    lifetime->endInitialOwner();

    auto onGuiThread = std::make_shared<TestDrawable>();
    const auto guiRecord = onGuiThread->record();
    // The exchange empties the local pointer, so the test keeps no reference of its own and the
    // view can be destroyed by the time the next line looks.
    lifetime->retainUntilRelease({std::exchange(onGuiThread, nullptr)});
    EXPECT_TRUE(guiRecord->destroyed);
    EXPECT_TRUE(guiRecord->destroyedOnGuiThread);

    auto fromWorker = std::make_shared<TestDrawable>();
    const auto workerRecord = fromWorker->record();
    onOtherThread([&] { lifetime->retainUntilRelease({std::exchange(fromWorker, nullptr)}); });
    // The worker must not destroy the view itself. The drop is handed to the GUI thread, so it has
    // to be waited for here, unlike in the case above.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return workerRecord->destroyed.load(); }));
    EXPECT_TRUE(workerRecord->destroyedOnGuiThread);
}

TEST(NativePlayerHandleLifetimeTests, WaitersResumeInOrderOnTheGuiThreadAfterTheActionsAndTheDroppedViews)
{
    const auto lifetime = makeLifetime();
    auto view = std::make_shared<TestDrawable>();
    const auto viewRecord = view->record();
    lifetime->retainUntilRelease({std::exchange(view, nullptr)});
    bool actionsRan = false;
    lifetime->addReleaseAction([&actionsRan] { actionsRan = true; });

    // The flags are copied at the moment a waiter resumes, since reading them after the test has
    // waited could not show what came first.
    struct Resumption {
        int waiter;
        bool actionsHadRun;
        bool viewWasGone;
        bool onGuiThread;
    };
    std::vector<Resumption> resumptions;
    for (int waiter = 1; waiter <= 2; ++waiter)
        lifetime->waitUntilReleased([&, waiter] { resumptions.push_back({waiter, actionsRan, viewRecord->destroyed, kordo::isOnGuiThread()}); });
    // Runs anything already queued, to show that no waiter is resumed while the initial owner
    // still holds the handle.
    QCoreApplication::processEvents();
    EXPECT_TRUE(resumptions.empty());

    onOtherThread([&lifetime] { lifetime->endInitialOwner(); });
    ASSERT_TRUE(zivo::test::waitUntil([&] { return resumptions.size() == 2; }));
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(resumptions[index].waiter, index + 1);
        EXPECT_TRUE(resumptions[index].actionsHadRun);
        EXPECT_TRUE(resumptions[index].viewWasGone);
        EXPECT_TRUE(resumptions[index].onGuiThread);
    }
}

TEST(NativePlayerHandleLifetimeTests, AWaitAfterTheReleaseStillPassesThroughTheGuiThreadsEventLoop)
{
    const auto lifetime = makeLifetime();
    lifetime->endInitialOwner();
    bool resumed = false;
    lifetime->waitUntilReleased([&resumed] { resumed = true; });
    // The callback is not run from inside waitUntilReleased, even though the handle has already
    // gone, so a caller can finish its own work first.
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(zivo::test::waitUntil([&resumed] { return resumed; }));
}

using NativePlayerHandleLifetimeDeathTests = testing::Test;

TEST_F(NativePlayerHandleLifetimeDeathTests, BrokenOwnershipsStopTheProcess)
{
    // This style runs the test program again for each death test instead of only forking, which
    // matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lease keeps the count above zero, so the second call must be recognised as a repeat by
    // the initial owner and not merely as a count that ran out.
    EXPECT_DEATH(
        {
            const auto lifetime = makeLifetime();
            const NativePlayerHandleLease lease(lifetime);
            lifetime->endInitialOwner();
            lifetime->endInitialOwner();
        },
        "ended twice");
    // Here no owner is left at all, so one more ending would take the count below zero.
    EXPECT_DEATH(
        {
            const auto lifetime = makeLifetime();
            lifetime->endInitialOwner();
            lifetime->endOwner();
        },
        "was not held");
    // A released handle cannot be brought back by a new lease.
    EXPECT_DEATH(
        {
            const auto lifetime = makeLifetime();
            lifetime->endInitialOwner();
            const NativePlayerHandleLease lease(lifetime);
        },
        "released native player handle");
}

// Leases taken and ended on many threads while the Player lets go: every handle is released exactly
// once, after its last owner, whatever the interleaving.
TEST(NativePlayerHandleLifetimeTests, ManyLeasesAcrossThreadsReleaseEachHandleOnce)
{
    constexpr int handles = 64;
    constexpr int threads = 8;
    constexpr int leasesPerThread = 16;
    std::vector<std::shared_ptr<NativePlayerHandleLifetime>> lifetimes;
    // Sized once at construction, because atomics can be neither copied nor moved and the vector
    // could not grow later.
    std::vector<std::atomic<int>> releases(handles);
    for (int index = 0; index < handles; ++index) {
        lifetimes.push_back(makeLifetime());
        lifetimes.back()->addReleaseAction([&releases, index] { ++releases[index]; });
    }
    // One lease per handle is held by the test until every worker is done, so no worker leases a
    // released handle.
    std::vector<std::unique_ptr<NativePlayerHandleLease>> anchors;
    for (const auto& lifetime : lifetimes)
        anchors.push_back(std::make_unique<NativePlayerHandleLease>(lifetime));

    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread)
        workers.emplace_back([&, thread] {
            // Each worker starts at a different handle: thread 3 begins at handle 3 and wraps from
            // 63 to 0. That mixes the order in which the leases are taken and ended.
            std::vector<std::unique_ptr<NativePlayerHandleLease>> held;
            for (int round = 0; round < leasesPerThread; ++round)
                for (int index = 0; index < handles; ++index)
                    held.push_back(std::make_unique<NativePlayerHandleLease>(lifetimes[(index + thread) % handles]));
            // Only one worker ends the initial ownerships, since ending one twice stops the
            // process.
            if (thread == 0)
                for (const auto& lifetime : lifetimes)
                    lifetime->endInitialOwner();
            for (auto& lease : held) {
                lease->end();
                lease->end();
            }
        });
    for (auto& worker : workers)
        worker.join();
    // The workers' leases and the initial ownerships are all gone by now, so the anchors alone
    // must be holding back every release.
    EXPECT_TRUE(std::all_of(releases.begin(), releases.end(), [](const std::atomic<int>& count) { return count == 0; }));

    std::vector<std::thread> enders;
    // One thread takes the even handles and the other the odd ones, so each anchor is ended by
    // exactly one of them and the releases run on both.
    for (int half = 0; half < 2; ++half)
        enders.emplace_back([&, half] {
            for (int index = half; index < handles; index += 2)
                anchors[index]->end();
        });
    for (auto& ender : enders)
        ender.join();
    for (int index = 0; index < handles; ++index)
        EXPECT_EQ(releases[index], 1) << "handle " << index;
}

} // namespace
