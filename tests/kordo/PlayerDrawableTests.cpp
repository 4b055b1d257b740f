/*
 * Checks who holds a view, and for how long, while the Player swaps views, stops and replaces its
 * native player. The engine may still use a former view, so the Player's references must last
 * until the native player that had it is released. The tests watch this through each view's
 * record, which outlives the view and tells of frames, binds and destruction. Further tests cover
 * which settings and end marks pass to a new native player, and when stopAndWait calls back. Most
 * of them finish with dropPlayer, which has to succeed too.
 */
#include "Kordo/Base/Equalizer.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "tests/kordo/PlayerObservation.h"

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace kordo;
using kordo::test::dropPlayer;
using kordo::test::fixtureMedia;
using kordo::test::framesArrive;
using kordo::test::nullDeviceInstance;
using kordo::test::PlayerTest;
using kordo::test::TestDrawable;
using zivo::test::waitUntil;

namespace {

TEST_F(PlayerTest, SettingTheSameViewAgainKeepsNothingAndHandsItToTheEngineAgain)
{
    const auto view = std::make_shared<TestDrawable>();
    player->setDrawable(view);
    ASSERT_TRUE(player->play(fixtureMedia("clip.avi")));
    ASSERT_TRUE(framesArrive(*view->record()));
    ASSERT_TRUE(player->nativePlayerHasStartedPlayback());
    int announced = 0;
    // Connected after the first setDrawable, so only the second call is counted. The number of
    // binds is likewise noted just before it.
    QObject::connect(player.get(), &Player::drawableChanged, [&] { ++announced; });
    const int binds = view->record()->binds;

    player->setDrawable(view);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(view->record()->binds, binds + 1);
    EXPECT_EQ(player->drawable(), view);
    // The view given again is still the current one and must not also be kept as a former one.
    EXPECT_TRUE(player->retainedDrawablesUntilNativePlayerRelease().empty());
    EXPECT_TRUE(dropPlayer(player));
}

// The pictures follow the view given last at once, also those of the output already open. A former
// view is still kept until its native player is released, and then dropped on the GUI thread.
TEST_F(PlayerTest, SwitchingViewsKeepsEachFormerViewOnceUntilItsNativePlayerGoes)
{
    auto first = std::make_shared<TestDrawable>();
    auto second = std::make_shared<TestDrawable>();
    // The records are taken now because the test later gives up the views, yet still has to see
    // when they are destroyed.
    const auto firstRecord = first->record();
    const auto secondRecord = second->record();
    player->setDrawable(first);
    ASSERT_TRUE(player->play(fixtureMedia("clip.avi")));
    ASSERT_TRUE(framesArrive(*firstRecord));

    player->setDrawable(second);
    player->setDrawable(first);
    // The first view has now been replaced twice and the second once. Each must be kept exactly
    // once, also the second, although it is the current view again.
    player->setDrawable(second);
    const auto& retained = player->retainedDrawablesUntilNativePlayerRelease();
    EXPECT_EQ(retained.size(), 2u);
    EXPECT_EQ(std::ranges::count(retained, std::shared_ptr<Drawable>(first)), 1);
    EXPECT_EQ(std::ranges::count(retained, std::shared_ptr<Drawable>(second)), 1);
    const int firstFrames = firstRecord->frames;
    EXPECT_TRUE(framesArrive(*secondRecord, 3));
    // A picture the first view was being handed as the switch came may still count.
    EXPECT_LE(firstRecord->frames, firstFrames + 1);
    // Drops the test's own references. Otherwise they would keep the views alive and the checks on
    // destruction below would show nothing.
    first.reset();
    second.reset();

    player->stop();
    // Playing after the stop brings in a new native player. The first view must outlive this call,
    // as the old native player is released later; the second stays because it is the current view.
    ASSERT_TRUE(player->play());
    EXPECT_FALSE(firstRecord->destroyed) << "the view went before the engine let go of it";
    ASSERT_TRUE(waitUntil([&] { return firstRecord->destroyed.load(); }));
    EXPECT_TRUE(firstRecord->destroyedOnGuiThread);
    EXPECT_TRUE(framesArrive(*secondRecord));
    EXPECT_FALSE(secondRecord->destroyed);
    EXPECT_TRUE(dropPlayer(player));
}

// Names a view before it exists: the parameters are listed when the tests are registered, while
// the views are made anew for each test.
enum class Which { none, first, second };

// One row of the table: the owner and drawable at the start, the detach call with its argument,
// and the owner and drawable expected after it.
struct DetachCase {
    const char* name;
    Which owner;
    Which drawable;
    // A member pointer, so that one test body can run both detach methods.
    void (Player::*detach)(const Drawable*);
    Which argument;
    Which ownerAfter;
    Which drawableAfter;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// raw bytes.
void PrintTo(const DetachCase& detach, std::ostream* out)
{
    *out << detach.name;
}

class DetachingAView : public PlayerTest, public testing::WithParamInterface<DetachCase> {
protected:
    // Turns the label of a row into this test's view; none becomes a null pointer.
    std::shared_ptr<Drawable> view(Which which) const
    {
        switch (which) {
        case Which::first:
            return first;
        case Which::second:
            return second;
        case Which::none:
            break;
        }
        return nullptr;
    }

    const std::shared_ptr<Drawable> first = std::make_shared<TestDrawable>();
    const std::shared_ptr<Drawable> second = std::make_shared<TestDrawable>();
};

TEST_P(DetachingAView, ClearsTheClaimAndTheVideoItNames)
{
    const DetachCase& detach = GetParam();
    // The owner is passed as a bare pointer. The fixture's own shared pointers keep both views
    // alive, so the comparisons below stay valid even after the player has let go of a view.
    player->setDrawableOwner(view(detach.owner).get());
    player->setDrawable(view(detach.drawable));

    (player.get()->*detach.detach)(view(detach.argument).get());
    EXPECT_EQ(player->drawableOwner(), view(detach.ownerAfter).get());
    EXPECT_EQ(player->drawable(), view(detach.drawableAfter));
    EXPECT_TRUE(dropPlayer(player));
}

// Detaching an owner clears the claim, and the drawable only if it is the same view. Detaching the
// drawable clears the claim too, even when another view holds it: with second as owner and first
// as drawable, detaching first leaves neither. An argument that matches nothing changes nothing.
// The names given by the lambda become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Views, DetachingAView,
    testing::Values(
        DetachCase{"OwnerThatIsNotTheDrawable", Which::first, Which::second, &Player::detachDrawableOwner, Which::first, Which::none, Which::second},
        DetachCase{"OwnerThatIsTheDrawable", Which::first, Which::first, &Player::detachDrawableOwner, Which::first, Which::none, Which::none},
        DetachCase{"ViewThatIsNotTheOwner", Which::first, Which::first, &Player::detachDrawableOwner, Which::second, Which::first, Which::first},
        DetachCase{"DrawableOwnedByAnother", Which::second, Which::first, &Player::detachDrawableView, Which::first, Which::none, Which::none},
        DetachCase{"ViewThatIsNotTheDrawable", Which::first, Which::first, &Player::detachDrawableView, Which::second, Which::first, Which::first}),
    [](const testing::TestParamInfo<DetachCase>& info) { return std::string(info.param.name); });

// A native player that hosted a view is not played again after a stop: a fresh one takes over
// with the view and every setting, and the view the old one may still hold goes with it.

TEST(PlayerReplacement, PlayAfterStopGivesAFreshNativePlayerTheViewAndTheSettings)
{
    auto player = Player::create(nullDeviceInstance());
    auto first = std::make_shared<TestDrawable>();
    auto second = std::make_shared<TestDrawable>();
    const auto firstRecord = first->record();
    const auto secondRecord = second->record();
    // The exchange hands over the test's only reference, so the view's destruction later depends
    // on the player's side alone.
    player->setDrawable(std::exchange(first, nullptr));
    ASSERT_TRUE(player->play(fixtureMedia("clip.avi")));
    ASSERT_TRUE(framesArrive(*firstRecord));
    ASSERT_TRUE(waitUntil([&] { return player->activeVideoOutputs() == 1; }));
    // Kept for comparison. It may be used for calls only until the replacement below, after which
    // the old player can be released at any time.
    libvlc_media_player_t* old = player->pointer();
    player->setMuted(true);
    ASSERT_TRUE(player->setRate(1.5f));
    player->setRole(PlayerRole::game);
    player->setSubtitleTextScale(SubtitleScale(1.5f));
    const std::shared_ptr<Equalizer> equalizer = Equalizer::fromPreset(2);
    player->setEqualizer(equalizer);
    // These three go straight to the old native player and not through the Player. They can reach
    // the new one only if the Player reads them from the old one during the replacement.
    libvlc_video_set_adjust_float(old, libvlc_adjust_Contrast, 1.5f);
    libvlc_video_set_marquee_int(old, libvlc_marquee_X, 12);
    libvlc_video_set_logo_int(old, libvlc_logo_y, 34);
    // The view changes before the stop, so the old native player has hosted the first view and the
    // new one must start with the second.
    player->setDrawable(std::exchange(second, nullptr));
    player->stop();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::stopped; }));
    // Remembered by the Player; the engine takes whole percents, cut toward zero.
    ASSERT_TRUE(player->setVolume(Volume(0.555f)));
    // Read before the replacement, so the checks below compare with what the Player itself
    // reported and not with the numbers passed in.
    const float rate = player->rate();
    const PlayerRole role = player->role();
    const Duration audioDelay = player->audioDelay();
    const Duration subtitleDelay = player->subtitleDelay();
    const float textScale = player->subtitleTextScale();

    ASSERT_TRUE(player->play());
    libvlc_media_player_t* fresh = player->pointer();
    EXPECT_NE(fresh, old);
    // The fresh player has opened no output yet, so the count of 1 from the old one must not carry
    // over.
    EXPECT_EQ(player->activeVideoOutputs(), 0);
    EXPECT_TRUE(player->nativePlayerHasHostedDrawable());
    EXPECT_TRUE(player->nativePlayerHasStartedPlayback());
    EXPECT_FALSE(player->nativePlayerNeedsReplacementBeforePlayback());
    EXPECT_FALSE(player->needsDrawableRebindForPlayback());
    // The Player's list is already empty, yet the first view is not destroyed, as checked further
    // down. It has passed to whatever releases the old native player.
    EXPECT_TRUE(player->retainedDrawablesUntilNativePlayerRelease().empty());
    // 0.555 is 55.5 percent, which is cut to 55. It was set while stopped, so this also shows that
    // a volume given between two inputs arrives.
    EXPECT_EQ(libvlc_audio_get_volume(fresh), 55);
    EXPECT_EQ(libvlc_audio_get_mute(fresh), 1);
    EXPECT_FLOAT_EQ(player->rate(), rate);
    EXPECT_EQ(player->role(), role);
    EXPECT_EQ(player->audioDelay(), audioDelay);
    EXPECT_EQ(player->subtitleDelay(), subtitleDelay);
    EXPECT_FLOAT_EQ(player->subtitleTextScale(), textScale);
    EXPECT_EQ(player->equalizer(), equalizer);
    EXPECT_FLOAT_EQ(libvlc_video_get_adjust_float(fresh, libvlc_adjust_Contrast), 1.5f);
    EXPECT_EQ(libvlc_video_get_marquee_int(fresh, libvlc_marquee_X), 12);
    EXPECT_EQ(libvlc_video_get_logo_int(fresh, libvlc_logo_y), 34);
    EXPECT_FALSE(firstRecord->destroyed) << "the view went before the engine let go of it";

    EXPECT_TRUE(framesArrive(*secondRecord));
    EXPECT_TRUE(waitUntil([&] { return player->activeVideoOutputs() == 1; }));
    // The release finishes some time after play has returned, so destruction is waited for and not
    // expected at once.
    ASSERT_TRUE(waitUntil([&] { return firstRecord->destroyed.load(); }));
    EXPECT_TRUE(firstRecord->destroyedOnGuiThread);
    EXPECT_FALSE(secondRecord->destroyed);
    EXPECT_TRUE(dropPlayer(player));
}

// A named way to mark the running input through the coordinator, without really stopping it or
// causing an error.
struct MarkCase {
    const char* name;
    // Marks the running input as the event bridge and the Player's stop do.
    std::function<void(PlaybackEndCoordinator&)> mark;
};

void PrintTo(const MarkCase& mark, std::ostream* out)
{
    *out << mark.name;
}

class ReplacingTheNativePlayer : public PlayerTest, public testing::WithParamInterface<MarkCase> { };

bool playToneUntilItPlays(Player& player)
{
    return player.play(fixtureMedia("tone.wav")) && waitUntil([&] { return player.state() == PlayerState::playing; });
}

// What was marked against the old native player's input (a stop asked for, an error seen) and was
// not yet settled by its stop is not held against the new one: its media's natural end is the end.
TEST_P(ReplacingTheNativePlayer, LeavesTheOldStopAndErrorMarksBehind)
{
    ASSERT_TRUE(playToneUntilItPlays(*player));
    // The mark is set while the tone plays, and the next play follows at once, so no stop can
    // settle it before the native player is replaced.
    GetParam().mark(player->endCoordinator());
    libvlc_media_player_t* old = player->pointer();
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    EXPECT_NE(player->pointer(), old);
    // The second tone plays out undisturbed, so its end must be reported as reached.
    EXPECT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
    EXPECT_TRUE(dropPlayer(player));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ReplacingTheNativePlayer,
    testing::Values(MarkCase{"WithAStopAskedFor", [](PlaybackEndCoordinator& marks) { marks.setLibraryStopPending(); }},
                    MarkCase{"WithAnErrorSeen", [](PlaybackEndCoordinator& marks) { marks.errorSeen(); }}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// A starting situation for stopAndWait, with what must hold when its callback runs.
struct StopAndWaitCase {
    const char* name;
    // Brings the player into the situation; false means that it was not reached, and the test
    // stops there.
    std::function<bool(Player&)> before;
    // Whether the engine had an input to stop, so that the wait outlasts the call.
    bool waits;
    PlayerState after;
};

void PrintTo(const StopAndWaitCase& stopAndWait, std::ostream* out)
{
    *out << stopAndWait.name;
}

class StoppingAndWaiting : public PlayerTest, public testing::WithParamInterface<StopAndWaitCase> { };

TEST_P(StoppingAndWaiting, FinishesOnceTheEngineHasStopped)
{
    ASSERT_TRUE(GetParam().before(*player));
    // Both stay empty until the callback has run, which makes them a sign of when it ran as well
    // as of what it saw. The callback writes to them by reference and may run after the call has
    // returned, so the test waits for it while they are still in scope.
    std::optional<PlayerState> stateAtDone;
    std::optional<PlayerState> nativeStateAtDone;
    player->stopAndWait([&] {
        stateAtDone = player->state();
        nativeStateAtDone = player->nativeState();
    });
    // Checked before any wait: with nothing to stop the callback has already run inside the call,
    // otherwise it must not have run yet.
    EXPECT_EQ(stateAtDone.has_value(), !GetParam().waits);
    ASSERT_TRUE(waitUntil([&] { return stateAtDone.has_value(); }));
    EXPECT_EQ(*stateAtDone, GetParam().after);
    // Only a real stop fixes the native state. Without an input to stop, just the Player's own
    // state is checked.
    if (GetParam().waits) {
        EXPECT_EQ(*nativeStateAtDone, GetParam().after);
    }
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    EXPECT_TRUE(dropPlayer(player));
}

bool playTone(Player& player)
{
    // Waits for the time to move as well, so the stop meets an input that is under way and not one
    // that has only reported playing.
    return playToneUntilItPlays(player) && waitUntil([&] { return player.currentTime() > Duration(); });
}

// Idle and played to the end both call back at once, but the first stays idle and the second reads
// stopped. A paused input still has to be stopped, so it waits just like a playing one.
INSTANTIATE_TEST_SUITE_P(
    Engine, StoppingAndWaiting,
    testing::Values(StopAndWaitCase{"Idle", [](Player&) { return true; }, false, PlayerState::idle},
                    StopAndWaitCase{"PlayedToTheEnd",
                                    [](Player& player) {
                                        return player.play(fixtureMedia("tone.wav")) && waitUntil([&] { return player.didReachEnd(); });
                                    },
                                    false, PlayerState::stopped},
                    StopAndWaitCase{"Playing", playTone, true, PlayerState::stopped},
                    StopAndWaitCase{"Paused",
                                    [](Player& player) {
                                        return playTone(player) && player.pause()
                                            && waitUntil([&] { return player.state() == PlayerState::paused; });
                                    },
                                    true, PlayerState::stopped}),
    [](const testing::TestParamInfo<StopAndWaitCase>& info) { return std::string(info.param.name); });

} // namespace
