/*
 * Checks the recovery that selects a video track again once the engine has let go of it, so that a
 * new video output opens. Script runs the recovery's logic on prepared answers, with no engine and
 * no real waiting, and records what it looked at, waited for and selected. The PlayerTest cases
 * then run the same recovery on a real player with the native operations, once where it must act
 * and once where it must not.
 */
#include "Kordo/Player/MacVideoOutputRecovery.h"
#include "tests/kordo/PlayerObservation.h"

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace kordo;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using kordo::test::showVideo;
using zivo::test::waitUntil;

namespace {

// A recovery on scripted answers: what the engine says is selected at each look, and what happens
// around it.
struct Script {
    explicit Script(std::vector<std::optional<QString>> answers)
        : selections(std::move(answers))
    {
    }

    // Must hold at least one answer, since the last index is computed as size() - 1.
    std::vector<std::optional<QString>> selections;
    PlayerState state = PlayerState::playing;
    bool current = true;
    // After this many waits the playback is no longer current, or stops.
    std::optional<int> leaveAfterWaits;
    // Counted from 1, like waits after its increment. An empty optional compares unequal to every
    // int, so a script that sets neither field keeps its playback current and playing.
    std::optional<int> stopAfterWaits;

    int looks = 0;
    int waits = 0;
    std::vector<QString> reselected;
    bool done = false;

    void run()
    {
        // The callbacks capture this, so the script has to outlive the run. It does, because the
        // wait below continues at once and everything finishes inside run().
        const MacVideoOutputRecovery recovery{
            .expectedTrackID = "3",
            .playbackIsCurrent = [this] { return current; },
            .playbackState = [this] { return state; },
            .selectedTrackID =
                [this] {
                    // Once the answers run out the last one repeats: with the single answer "3",
                    // the look at index 40 still gives "3".
                    const auto answer = selections[std::min<std::size_t>(looks, selections.size() - 1)];
                    ++looks;
                    return answer;
                },
            .waitForDeselection =
                [this](std::function<void()> then) {
                    ++waits;
                    // The change is made before then() runs, so the recovery meets it as soon as
                    // it goes on after this wait.
                    if (leaveAfterWaits == waits)
                        current = false;
                    if (stopAfterWaits == waits)
                        state = PlayerState::stopped;
                    then();
                },
            .reselectTrack = [this](const QString& id) { reselected.push_back(id); },
        };
        recovery.run([this] { done = true; });
    }
};

TEST(VideoOutputRecoveryTests, ATrackLetGoAtOnceIsSelectedAgainWithoutWaiting)
{
    Script script({std::nullopt});
    script.run();
    EXPECT_EQ(script.waits, 0);
    EXPECT_EQ(script.reselected, std::vector<QString>{"3"});
    EXPECT_TRUE(script.done);
}

TEST(VideoOutputRecoveryTests, ATrackNeverLetGoIsSelectedAgainAfterFiftyWaits)
{
    // The selection stays "3" for good, so only the limit of 50 waits ends the waiting. The track
    // is then selected again although the engine never reported it gone.
    Script script({QString("3")});
    script.run();
    EXPECT_EQ(script.waits, 50);
    EXPECT_EQ(script.reselected, std::vector<QString>{"3"});
    EXPECT_TRUE(script.done);
}

TEST(VideoOutputRecoveryTests, AnotherChoiceAStopOrAnotherPlaybackLeavesTheTrackAlone)
{
    // The looks give "3", "3", "4" with a wait after each of the first two. The third finds a
    // track other than the expected one, which counts as a new choice to be respected.
    Script chosen({QString("3"), QString("3"), QString("4")});
    chosen.run();
    EXPECT_TRUE(chosen.reselected.empty());
    EXPECT_EQ(chosen.waits, 2);

    // The third answer, no selection, would lead to selecting the track again. The stop during the
    // first wait has to prevent that.
    Script stopped({QString("3"), QString("3"), std::nullopt});
    stopped.stopAfterWaits = 1;
    stopped.run();
    EXPECT_TRUE(stopped.reselected.empty());

    Script replaced({QString("3")});
    replaced.leaveAfterWaits = 1;
    replaced.run();
    EXPECT_TRUE(replaced.reselected.empty());
    EXPECT_EQ(replaced.looks, 1) << "the engine is not asked again for another playback";
    // The completion callback runs even when the track is left alone, so a caller can rely on it
    // in every outcome tried here.
    EXPECT_TRUE(stopped.done && replaced.done && chosen.done);
}

// The real engine: with its video track unselected the clip has no video output until the
// recovery selects the track again, which opens a new output on the view.
TEST_F(PlayerTest, ARecoveryOpensANewVideoOutputOnTheView)
{
    const auto record = showVideo(*player);
    ASSERT_TRUE(record);
    const auto operations = MacVideoOutputRecoveryNativeOperations::defaults();
    // Read while the track is still selected; after the next step the engine has no id left to
    // give.
    const auto expected = operations.selectedTrackID(player->pointer());
    ASSERT_TRUE(expected);
    operations.unselectVideoTrack(player->pointer());
    // The old output must be gone first, or the later wait for one output could be met by the old
    // one.
    ASSERT_TRUE(waitUntil([&] { return player->activeVideoOutputs() == 0; }));

    bool done = false;
    MacVideoOutputRecovery::recover(*player, player->currentMedia(), player->nativeHandleLifetime(), *expected, operations, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(operations.selectedTrackID(player->pointer()), expected);
    EXPECT_TRUE(waitUntil([&] { return player->activeVideoOutputs() == 1; }));
    EXPECT_TRUE(test::framesArrive(*record));
}

// A recovery made for a native player that has since been replaced touches nothing, even when the
// replacement sits at the same address.
TEST_F(PlayerTest, ARecoveryForAReplacedNativePlayerDoesNothing)
{
    ASSERT_TRUE(showVideo(*player));
    const auto operations = MacVideoOutputRecoveryNativeOperations::defaults();
    const auto expected = operations.selectedTrackID(player->pointer());
    ASSERT_TRUE(expected);
    // Both are taken before the second play(). The same media is played again, so the lifetime is
    // what tells the two native players apart.
    const auto oldLifetime = player->nativeHandleLifetime();
    const auto media = player->currentMedia();
    ASSERT_TRUE(player->play(media));
    ASSERT_NE(player->nativeHandleLifetime(), oldLifetime);
    ASSERT_TRUE(waitUntil([&] { return player->activeVideoOutputs() == 1; }));
    // With no track selected, a recovery that ignored the lifetime would select one at once, and
    // the last check would notice.
    operations.unselectVideoTrack(player->pointer());
    ASSERT_TRUE(waitUntil([&] { return !operations.selectedTrackID(player->pointer()); }));

    bool done = false;
    MacVideoOutputRecovery::recover(*player, media, oldLifetime, *expected, operations, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(operations.selectedTrackID(player->pointer()), std::nullopt);
}

} // namespace
