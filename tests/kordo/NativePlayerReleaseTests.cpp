#include "Kordo/Base/GuiThread.h"
#include "Kordo/Player/NativePlayerHandleLease.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/NativePlayerRelease.h"
#include "tests/kordo/NativeTestPlayer.h"
#include "tests/kordo/TestDrawable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace kordo;
using kordo::test::nativePlayerFor;
using kordo::test::TestDrawable;
using kordo::test::waitForNativeState;

namespace {

enum class Before { neverPlayed, playing, paused, pauseInFlight, ended };

struct ReleaseCase {
    const char* name;
    Before before;
};

void PrintTo(const ReleaseCase& release, std::ostream* out)
{
    *out << release.name;
}

// Brings a native player on the tone into the state the case names; true when it got there.
bool bringTo(libvlc_media_player_t* player, Before before)
{
    if (before == Before::neverPlayed)
        return true;
    if (libvlc_media_player_play(player) != 0 || !waitForNativeState(player, libvlc_Playing))
        return false;
    switch (before) {
    case Before::playing:
        return true;
    case Before::paused:
        libvlc_media_player_set_pause(player, 1);
        return waitForNativeState(player, libvlc_Paused);
    case Before::pauseInFlight:
        libvlc_media_player_set_pause(player, 1);
        return true;
    case Before::ended:
        libvlc_media_player_set_position(player, 0.95f);
        return waitForNativeState(player, libvlc_Ended);
    case Before::neverPlayed:
        break;
    }
    return true;
}

class ReleaseSequence : public testing::TestWithParam<ReleaseCase> { };

// Whatever the engine was doing, the handle is given back off the GUI thread, its release actions
// run there once, its views go on the GUI thread afterwards, and a waiter resumes after both. The
// view is drawn into until the engine lets go of it, so dropping it early would be caught.
TEST_P(ReleaseSequence, ReleasesTheHandleOffTheGuiThreadThenDropsItsViews)
{
    libvlc_media_player_t* player = nativePlayerFor("two-languages.mkv");
    ASSERT_NE(player, nullptr);
    const auto lifetime = std::make_shared<NativePlayerHandleLifetime>(player);
    auto view = std::make_shared<TestDrawable>();
    const auto viewRecord = view->record();
    setNativeDrawable(*lifetime, view);
    ASSERT_TRUE(bringTo(player, GetParam().before));

    lifetime->retainUntilRelease({std::exchange(view, nullptr)});
    std::atomic<int> actionRuns {0};
    std::atomic<bool> actionOnGuiThread {true};
    lifetime->addReleaseAction([&] {
        actionOnGuiThread = kordo::isOnGuiThread();
        ++actionRuns;
    });
    bool resumed = false;
    bool viewGoneWhenResumed = false;
    lifetime->waitUntilReleased([&] {
        resumed = true;
        viewGoneWhenResumed = viewRecord->destroyed;
    });

    releaseNativePlayer(player, GetParam().before == Before::pauseInFlight, lifetime);
    ASSERT_TRUE(zivo::test::waitUntil([&resumed] { return resumed; }));
    EXPECT_EQ(actionRuns, 1);
    EXPECT_FALSE(actionOnGuiThread);
    EXPECT_TRUE(viewGoneWhenResumed);
    EXPECT_TRUE(viewRecord->destroyedOnGuiThread);
}

INSTANTIATE_TEST_SUITE_P(Engine, ReleaseSequence,
    testing::Values(ReleaseCase {"NeverPlayed", Before::neverPlayed}, ReleaseCase {"Playing", Before::playing},
        ReleaseCase {"Paused", Before::paused}, ReleaseCase {"PauseInFlight", Before::pauseInFlight},
        ReleaseCase {"Ended", Before::ended}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// A list player still driving the handle keeps it: its release actions wait for the lease, and run
// where the lease ends.
TEST(NativePlayerReleaseTests, ALeasedHandleIsReleasedWhenItsLeaseEnds)
{
    libvlc_media_player_t* player = nativePlayerFor("tone.wav");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(bringTo(player, Before::playing));
    const auto lifetime = std::make_shared<NativePlayerHandleLifetime>(player);
    NativePlayerHandleLease lease(lifetime);
    int actionRuns = 0;
    bool actionOnGuiThread = false;
    lifetime->addReleaseAction([&] {
        actionOnGuiThread = kordo::isOnGuiThread();
        ++actionRuns;
    });

    std::thread([&] { stopAndReleaseNativePlayer(player, false, *lifetime); }).join();
    EXPECT_EQ(actionRuns, 0);
    lease.end();
    EXPECT_EQ(actionRuns, 1);
    EXPECT_TRUE(actionOnGuiThread);
}

// Native players given back on the utility queue while list players on other threads still lease
// them: each handle's actions run once, its view goes on the GUI thread, and nothing is left over.
TEST(NativePlayerReleaseTests, ManyLeasedPlayersReleasedAcrossThreadsEndCleanly)
{
    constexpr int players = 12;
    constexpr int leasesPerPlayer = 4;
    std::vector<std::shared_ptr<NativePlayerHandleLifetime>> lifetimes;
    std::vector<std::shared_ptr<TestDrawable::Record>> views;
    std::vector<std::unique_ptr<std::atomic<int>>> actionRuns;
    std::vector<std::unique_ptr<NativePlayerHandleLease>> leases;
    for (int index = 0; index < players; ++index) {
        libvlc_media_player_t* player = nativePlayerFor("tone.wav");
        ASSERT_NE(player, nullptr);
        auto view = std::make_shared<TestDrawable>();
        views.push_back(view->record());
        lifetimes.push_back(std::make_shared<NativePlayerHandleLifetime>(player));
        setNativeDrawable(*lifetimes.back(), view);
        lifetimes.back()->retainUntilRelease({std::move(view)});
        actionRuns.push_back(std::make_unique<std::atomic<int>>(0));
        lifetimes.back()->addReleaseAction([runs = actionRuns.back().get()] { ++*runs; });
        for (int lease = 0; lease < leasesPerPlayer; ++lease)
            leases.push_back(std::make_unique<NativePlayerHandleLease>(lifetimes.back()));
    }

    for (const auto& lifetime : lifetimes)
        releaseNativePlayer(lifetime->pointer(), false, lifetime);
    std::vector<std::thread> listPlayers;
    for (int thread = 0; thread < leasesPerPlayer; ++thread)
        listPlayers.emplace_back([&, thread] {
            for (int index = thread; index < int(leases.size()); index += leasesPerPlayer) {
                leases[index]->end();
                leases[index]->end();
            }
        });
    for (auto& listPlayer : listPlayers)
        listPlayer.join();

    // The views go on the GUI thread, which may drop them before the utility queue has run the
    // actions registered after them.
    ASSERT_TRUE(zivo::test::waitUntil([&] {
        return std::all_of(views.begin(), views.end(), [](const auto& view) { return view->destroyed.load(); })
            && std::all_of(actionRuns.begin(), actionRuns.end(), [](const auto& runs) { return runs->load() > 0; });
    }));
    for (int index = 0; index < players; ++index) {
        EXPECT_EQ(*actionRuns[index], 1) << "player " << index;
        EXPECT_TRUE(views[index]->destroyedOnGuiThread) << "player " << index;
    }
}

TEST(NativePlayerReleaseTests, ReleasingThroughAnotherHandlesLifetimeStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            libvlc_media_player_t* player = nativePlayerFor("tone.wav");
            NativePlayerHandleLifetime other(nullptr);
            stopAndReleaseNativePlayer(player, false, other);
        },
        "another handle's lifetime");
}

} // namespace
