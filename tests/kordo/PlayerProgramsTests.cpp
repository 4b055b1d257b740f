/*
 * Plays real media to check how a Player lists and selects programs, matches tracks, moves between
 * renderers and passes on its deinterlace setting. Several tests compare nativeHandleLifetime()
 * before and after a call, since a different one means that the native player was replaced. Event
 * streams are opened before play() so that early events are not missed. A renderer switch reports
 * through a completion, which Switching stores for the test to wait on. Settings are also read
 * back from the native player, because the Player's own copy would not show that they arrived.
 */
#include "Kordo/Media/RendererItem.h"
#include "Kordo/Player/RendererSwitch.h"
#include "tests/kordo/EngineRendererItem.h"
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/NativePlayerVariables.h"
#include "tests/kordo/PlayerObservation.h"
#include "tests/kordo/RefusingEngine.h"
#include "tests/kordo/StreamReading.h"

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::EngineItem;
using kordo::test::fixtureMedia;
using kordo::test::nativePlayerInteger;
using kordo::test::nativePlayerText;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

using Result = std::expected<void, VLCError>;

// The result of a renderer switch, once it is over.
struct Switching {
    // Empty while the switch is running. A failed switch also fills it, so being over and having
    // succeeded are two separate questions.
    std::optional<Result> result;

    std::function<void(Result)> completion()
    {
        // The callback writes through this, so the Switching must stay in place and outlive any
        // call of the completion.
        return [this](Result outcome) { result = std::move(outcome); };
    }
    // True says only that the completion ran; the outcome is in result.
    bool finishes() { return waitUntil([&] { return result.has_value(); }, zivo::test::timeBound(20s)); }
};

// Keeps the order of the list, so a comparison checks the order of the programs as well.
std::vector<std::int64_t> ids(const std::vector<Program>& programs)
{
    std::vector<std::int64_t> result;
    for (const auto& program : programs)
        result.push_back(program.id);
    return result;
}

// Starts each test with both programs known by name and one of them selected, so tests may index
// the list and dereference the selection.
class TwoPrograms : public PlayerTest {
protected:
    void SetUp() override
    {
        // Opened before play(), so that the first program's events are in the stream too.
        events = player->events(EventBufferingPolicy::unbounded());
        ASSERT_TRUE(player->play(fixtureMedia("two-programs.ts")));
        // The names come with the stream's service table, after the programs.
        ASSERT_TRUE(waitUntil([&] {
            // One copy of the list serves the whole check, and its size is tested before the
            // elements are read.
            const auto programs = player->programs();
            return programs.size() == 2 && player->selectedProgram() && programs[0].name == "ProgOne" && programs[1].name == "ProgTwo";
        }));
    }

    // Optional because the stream can be had only once the Player exists. It is kept apart from
    // the Player and can still be read after the Player is dropped.
    std::optional<EventStream<PlayerEvent>> events;
};

TEST_F(TwoPrograms, AreListedWithTheirNamesAndTheFirstSelected)
{
    const auto programs = player->programs();
    EXPECT_EQ(ids(programs), (std::vector<std::int64_t>{101, 202}));
    EXPECT_TRUE(programs[0].isSelected);
    EXPECT_FALSE(programs[1].isSelected);
    EXPECT_FALSE(programs[0].isScrambled);
    // Compares the whole program with the list's entry, not just the id.
    EXPECT_EQ(player->selectedProgram(), programs[0]);
    EXPECT_FALSE(player->isProgramScrambled());
}

TEST_F(TwoPrograms, SelectingOneSwitchesAndIsReportedWhileUnknownIdsAreIgnored)
{
    player->selectProgram(999);
    // 4294967296 does not fit in 32 bits and would become 0 if it were cut down, so it has to be
    // turned away before any narrowing.
    player->selectProgram(std::int64_t{1} << 32);
    EXPECT_EQ(player->selectedProgram()->id, 101);
    player->selectProgram(202);
    ASSERT_TRUE(waitUntil([&] { return player->selectedProgram() && player->selectedProgram()->id == 202; }));
    player->stop();
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    // The Player is dropped before the stream is read to its end, so no further events can follow.
    player.reset();

    std::vector<std::int64_t> added;
    std::vector<PlayerEvent::ProgramSelection> selections;
    for (const auto& event : kordo::test::readToEnd(*events)) {
        if (const auto id = event.addedProgramId())
            added.push_back(*id);
        if (const auto selection = event.programSelection())
            selections.push_back(*selection);
    }
    // The engine adds a program again when the service table names it.
    std::ranges::sort(added);
    // unique only brings equal neighbours together, hence the sort before it. It returns the
    // leftover tail, which the next line erases: 101, 101, 202 becomes 101, 202.
    const auto repeated = std::ranges::unique(added);
    added.erase(repeated.begin(), repeated.end());
    EXPECT_EQ(added, (std::vector<std::int64_t>{101, 202}));
    // Exactly one change, from 101 to 202: the two unknown ids caused no selection event.
    EXPECT_EQ(selections, (std::vector<PlayerEvent::ProgramSelection>{{101, 202}}));
}

TEST_F(PlayerTest, WithoutAnInputThereAreNoPrograms)
{
    EXPECT_TRUE(player->programs().empty());
    EXPECT_EQ(player->selectedProgram(), std::nullopt);
    // There is no result to compare; the call only has to return without an input to act on.
    player->selectProgram(101);
}

// The criteria are tried in order of strength, and a later one decides only when the earlier ones
// found nothing.
TEST(TrackMatchTests, SameIdThenLanguageWithoutCaseThenExactName)
{
    const auto track = [](const char* id, std::optional<QString> language, const char* name) {
        Track made;
        made.id = id;
        made.language = std::move(language);
        made.name = name;
        return made;
    };
    const std::vector<Track> offered{track("1", QString("fra"), "French"), track("2", QString("eng"), "English"),
                                     track("3", std::nullopt, "Commentary")};
    // The id decides alone: language and name both differ from those of the offered track.
    EXPECT_EQ(matchingTrack(track("2", QString("deu"), "x"), offered)->id, "2");
    // Id 9 is not offered, so the language decides, and ENG finds eng although the name differs.
    EXPECT_EQ(matchingTrack(track("9", QString("ENG"), "x"), offered)->id, "2");
    EXPECT_EQ(matchingTrack(track("9", QString(""), "Commentary"), offered)->id, "3");
    // Names are compared with case, unlike languages, so commentary does not find Commentary.
    EXPECT_EQ(matchingTrack(track("9", std::nullopt, "commentary"), offered), std::nullopt);
    EXPECT_EQ(matchingTrack(track("9", QString("spa"), "Spanish"), offered), std::nullopt);
    // With nothing offered, even a track that would match in every respect finds none.
    EXPECT_EQ(matchingTrack(track("1", QString("fra"), "French"), {}), std::nullopt);
}

// A renderer of the engine's stream output that takes everything and shows nothing: a clip played
// on it opens no video output and runs to its end at once.
std::shared_ptr<RendererItem> discardingRenderer(const EngineItem& engine)
{
    return RendererItem::holding(engine.pointer);
}

libvlc_renderer_item_t* makeDiscardingItem()
{
    return test::makeEngineItem("Den", nullptr, 3, "dummy", "dummy://127.0.0.1:1");
}

// True when the clip plays to its stop without a video output: it went to the renderer. Plays the
// current media again when there is one.
bool playsOnTheRenderer(Player& player)
{
    // Opened before play(), so a video output that appears early is still seen.
    auto events = player.events(EventBufferingPolicy::unbounded());
    if (!(player.currentMedia() ? player.play() : player.play(fixtureMedia("clip.avi"))))
        return false;
    bool video = false;
    // One deadline for the whole playback, not a fresh one for each event.
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    while (const auto event = events.nextBefore(deadline)) {
        // Once a video output was reported the clip did not go to the renderer, even if a later
        // count is back at 0.
        video = video || event->voutCount() > 0;
        // The verdict waits for the stop, because a video output could open at any time before it.
        if (event->state() == PlayerState::stopped)
            return !video;
    }
    // No stop arrived in time, which counts as not having played on the renderer.
    return false;
}

TEST_F(PlayerTest, ARendererIsSetOnlyBeforeTheNativePlayerFirstPlays)
{
    const EngineItem engine(makeDiscardingItem());
    const auto item = discardingRenderer(engine);
    ASSERT_EQ(player->setRenderer(item), Result());
    EXPECT_EQ(player->selectedRenderer(), item);
    EXPECT_TRUE(playsOnTheRenderer(*player));
    // The Player is stopped, a state that would allow the change, but its native player has
    // played, and that alone rules it out.
    EXPECT_EQ(player->setRenderer(nullptr), std::unexpected(VLCError::invalidState("setRenderer must be called before the first play() on this Player")));

    auto local = Player::create(test::headlessInstance());
    ASSERT_EQ(local->setRenderer(item), Result());
    // Before the first play the choice can still be taken back, and the clip below then plays
    // locally.
    ASSERT_EQ(local->setRenderer(nullptr), Result());
    EXPECT_EQ(local->selectedRenderer(), nullptr);
    ASSERT_TRUE(local->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitUntil([&] { return local->state() == PlayerState::playing && local->currentTime() > Duration(); }));
    ASSERT_TRUE(local->pause());
    ASSERT_TRUE(waitUntil([&] { return local->state() == PlayerState::paused; }));
    // This Player has played as well, yet the message names the state: the state is checked first.
    EXPECT_EQ(local->setRenderer(item),
              std::unexpected(VLCError::invalidState("setRenderer requires idle, stopped, or error state; current state is paused")));
    EXPECT_EQ(local->selectedRenderer(), nullptr);
}

// A fresh native player is given the chosen renderer; when it refuses it, the old native player
// and its media stay as they were.
TEST_F(PlayerTest, AFreshNativePlayerTakesTheRendererOrTheReplacementFails)
{
    const EngineItem engine(makeDiscardingItem());
    ASSERT_EQ(player->setRenderer(discardingRenderer(engine)), Result());
    // Uses up the first native player, so the next play() has to create a fresh one and hand it
    // the renderer.
    ASSERT_TRUE(playsOnTheRenderer(*player));
    const auto before = player->nativeHandleLifetime();
    const auto media = player->currentMedia();

    // Only the next attempt is refused; the playback further down succeeds with the same renderer.
    test::refuseNextRenderer();
    EXPECT_EQ(player->play(), std::unexpected(VLCError::operationFailed("Set renderer")));
    EXPECT_EQ(player->nativeHandleLifetime(), before);
    EXPECT_EQ(player->currentMedia(), media);

    // setRenderer() is not called again: the Player kept its choice through the failure and gives
    // it to the fresh native player.
    EXPECT_TRUE(playsOnTheRenderer(*player));
    EXPECT_NE(player->nativeHandleLifetime(), before);
}

TEST_F(PlayerTest, ARefusedRendererSwitchLeavesTheRendererAndTheReplacementAsTheyWere)
{
    ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    const EngineItem engine(makeDiscardingItem());
    const auto before = player->nativeHandleLifetime();
    test::refuseNextRenderer();
    Switching switching;
    // The refusal arrives through the completion, as a success would.
    player->switchRenderer(discardingRenderer(engine), switching.completion());
    ASSERT_TRUE(switching.finishes());
    EXPECT_EQ(*switching.result, std::unexpected(VLCError::operationFailed("Set renderer")));
    EXPECT_EQ(player->nativeHandleLifetime(), before);
    EXPECT_EQ(player->selectedRenderer(), nullptr);
    // The failed switch must not leave a replacement pending, or the next play() would discard a
    // native player that still serves.
    EXPECT_FALSE(player->nativePlayerNeedsReplacementBeforePlayback());
}

// Back to local output: a fresh native player plays on from where playback was, with the same
// audio and subtitle tracks.
TEST_F(PlayerTest, ARendererSwitchDuringPlaybackBringsBackTheTimeAndTracks)
{
    ASSERT_TRUE(player->play(fixtureMedia("two-languages.mkv")));
    ASSERT_TRUE(waitUntil([&] { return player->isSeekable() && player->audioTracks().size() == 2 && !player->subtitleTracks().empty(); }));
    // The second track is taken, so that a fresh native player which merely picked the first one
    // would fail the check at the end.
    player->setSelectedAudioTrack(player->audioTracks()[1]);
    player->setSelectedSubtitleTrack(player->subtitleTracks()[0]);
    ASSERT_TRUE(player->seek(Duration(1500ms)));
    // The engine must have reported both selections before the switch starts, since they are what
    // it has to bring back.
    ASSERT_TRUE(waitUntil([&] {
        return player->selectedAudioTrack() && player->selectedAudioTrack()->language == "fra" && player->selectedSubtitleTrack();
    }));
    const auto before = player->nativeHandleLifetime();

    Switching switching;
    player->switchRenderer(nullptr, switching.completion());
    ASSERT_TRUE(switching.finishes());
    ASSERT_EQ(*switching.result, Result());
    EXPECT_NE(player->nativeHandleLifetime(), before);
    // Asked of the new native player directly. The bound is 100 ms below the 1500 ms sought, which
    // leaves room for a position slightly before the target.
    EXPECT_GE(libvlc_media_player_get_time(player->pointer()), 1400);
    EXPECT_TRUE(player->isPlaybackRequestedActive());
    // The lists show the selection once the engine reports it.
    EXPECT_TRUE(waitUntil([&] {
        return player->selectedAudioTrack() && player->selectedAudioTrack()->language == "fra" && player->selectedSubtitleTrack();
    }));
}

TEST_F(PlayerTest, ARendererSwitchOfAStoppedPlayerThatHasPlayedEndsPaused)
{
    ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    player->stop();
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    const auto before = player->nativeHandleLifetime();

    Switching switching;
    // The output was local already, and the switch still replaces the native player, as the
    // changed lifetime shows.
    player->switchRenderer(nullptr, switching.completion());
    ASSERT_TRUE(switching.finishes());
    ASSERT_EQ(*switching.result, Result());
    EXPECT_NE(player->nativeHandleLifetime(), before);
    EXPECT_FALSE(player->isPlaybackRequestedActive());
    // Waited for, as the paused event may be applied only after the completion has run.
    EXPECT_TRUE(waitForState(PlayerState::paused));
}

TEST_F(PlayerTest, ASwitchEndsQuietlyWhenThePlayerGoesMeanwhile)
{
    ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitUntil([&] { return player->isSeekable() && player->currentTime() > Duration(); }));
    Switching switching;
    player->switchRenderer(nullptr, switching.completion());
    bool shutDown = false;
    // Called straight after the switch began, with no event loop in between, so the switch is
    // still under way.
    player->shutdown([&] { shutDown = true; });
    ASSERT_TRUE(switching.finishes());
    // A shutdown leaves the Player in existence, so the pending switch is told of its failure.
    EXPECT_EQ(*switching.result, std::unexpected(VLCError::invalidState("the Player is shut down")));
    ASSERT_TRUE(waitUntil([&] { return shutDown; }));

    auto other = Player::create(test::headlessInstance());
    ASSERT_TRUE(other->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitUntil([&] { return other->isSeekable() && other->currentTime() > Duration(); }));
    Switching dropped;
    other->switchRenderer(nullptr, dropped.completion());
    other.reset();
    // Here the Player itself is gone and the completion must never run. That can only be shown by
    // waiting a while, so the wait is kept to 500 ms.
    EXPECT_FALSE(waitUntil([&] { return dropped.result.has_value(); }, 500ms)) << "nobody is left to tell";
}

TEST_F(PlayerTest, DeinterlaceStatesAreChecked)
{
    // The mode is a valid one, so the refusal is due to the state 2 alone.
    EXPECT_EQ(player->setDeinterlace(2, QString("yadif")), std::unexpected(VLCError::invalidInput("state must be -1 (auto), 0 (off), or 1 (on)")));
    // The state is in range this time; the unknown mode makes the operation fail.
    EXPECT_EQ(player->setDeinterlace(1, QString("bogus")), std::unexpected(VLCError::operationFailed("Set deinterlace")));
    // Neither refused call may leave its state behind in the Player.
    EXPECT_EQ(player->deinterlaceState(), std::nullopt);

    ASSERT_EQ(player->setDeinterlace(-1), Result());
    EXPECT_EQ(nativePlayerInteger(player->pointer(), "deinterlace"), -1);
    ASSERT_EQ(player->setDeinterlace(1, QString("yadif")), Result());
    EXPECT_EQ(nativePlayerInteger(player->pointer(), "deinterlace"), 1);
    EXPECT_EQ(nativePlayerText(player->pointer(), "deinterlace-mode"), "yadif");
    ASSERT_EQ(player->setDeinterlace(0), Result());
    EXPECT_EQ(nativePlayerInteger(player->pointer(), "deinterlace"), 0);
    ASSERT_EQ(player->setDeinterlace(1), Result());
    EXPECT_EQ(nativePlayerInteger(player->pointer(), "deinterlace"), 1);
    EXPECT_EQ(player->deinterlaceState(), 1);
    // No mode was given with the last call, so the yadif of the earlier call is no longer the
    // Player's setting.
    EXPECT_EQ(player->deinterlaceMode(), std::nullopt);
}

// Hardware decoding may not deinterlace on the fly: during playback only a software-decoding
// instance, or one without video, takes a change.
TEST(DeinterlaceTests, DuringPlaybackOnlyASoftwareDecodingInstanceTakesAChange)
{
    // Naming avcodec is not enough: it is accepted at the head of the list, but refused behind
    // videotoolbox.
    const struct {
        QStringList extra;
        bool allowed;
    } cases[] = {
        {{}, false},
        {{"--codec=avcodec,any"}, true},
        {{"--codec=videotoolbox,avcodec"}, false},
        {{"--no-video"}, true},
    };
    for (const auto& [extra, allowed] : cases) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        auto instance = VLCInstance::create(QStringList{"--aout=adummy", "--vout=vdummy", "--quiet"} + extra);
        ASSERT_TRUE(instance);
        auto player = Player::create(*instance);
        ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
        ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
        // A valid state without a mode, so only the rule about active playback can refuse it.
        const auto result = player->setDeinterlace(-1);
        if (allowed)
            EXPECT_EQ(result, Result());
        else
            EXPECT_EQ(result, std::unexpected(VLCError::invalidState(
                                  "Changing deinterlace during active macOS playback requires a software-decoding VLCInstance.")));
        // Waits for the native player's release while this pass's instance still exists, before
        // the next pass creates another.
        EXPECT_TRUE(test::dropPlayer(player));
    }
}

TEST_F(PlayerTest, TheDeinterlaceSettingGoesToAFreshNativePlayer)
{
    ASSERT_EQ(player->setDeinterlace(1, QString("bob")), Result());
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }));
    const auto before = player->nativeHandleLifetime();
    // Playing again during playback takes a fresh native player, which starts without the setting
    // until the Player passes it on.
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    // Has to hold for the test to mean anything: the old native player would show the setting in
    // any case.
    ASSERT_NE(player->nativeHandleLifetime(), before);
    EXPECT_EQ(nativePlayerInteger(player->pointer(), "deinterlace"), 1);
    EXPECT_EQ(nativePlayerText(player->pointer(), "deinterlace-mode"), "bob");
}

} // namespace
