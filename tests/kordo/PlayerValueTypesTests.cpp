/*
 * Checks the values that the Player hands out, without a Player or an engine: the numbers of
 * libvlc turned into states and roles, the texts of states, roles and events, the payloads of
 * events, and the naming, equality and hash of programs. Most tests go through a table of inputs
 * and expected results, so a new case is a new row.
 */
#include "Kordo/Player/PlayerEvent.h"
#include "Kordo/Player/PlayerRole.h"
#include "Kordo/Player/PlayerState.h"
#include "Kordo/Player/Program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;

// Numbers outside the known range, here 8 and -1, read as idle and not as an error.
TEST(PlayerValueTypesTests, StatesFromEngineNumbers)
{
    const std::vector<std::pair<int, PlayerState>> cases{
        {0, PlayerState::idle},    {1, PlayerState::opening}, {2, PlayerState::buffering},
        {3, PlayerState::playing}, {4, PlayerState::paused},  {5, PlayerState::stopped},
        // The engine's "ended", also what it reads after an error.
        {6, PlayerState::stopped}, {7, PlayerState::error},   {8, PlayerState::idle},
        {-1, PlayerState::idle},
    };
    // The number is added to the message, because the states alone would not tell which row
    // failed.
    for (const auto& [value, state] : cases)
        EXPECT_EQ(playerStateFromLibVLCValue(value), state) << value;
}

TEST(PlayerValueTypesTests, StateDescriptionsAreTheCaseNames)
{
    const std::vector<std::pair<PlayerState, const char*>> cases{
        {PlayerState::idle, "idle"},       {PlayerState::opening, "opening"}, {PlayerState::buffering, "buffering"},
        {PlayerState::playing, "playing"}, {PlayerState::paused, "paused"},   {PlayerState::stopped, "stopped"},
        {PlayerState::stopping, "stopping"}, {PlayerState::error, "error"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(description(state), QString::fromLatin1(text));
}

TEST(PlayerValueTypesTests, RolesFromAndToEngineNumbers)
{
    // The known roles run from 0 to 9; 10 and -1 lie just outside on either side and fall back to
    // none.
    const std::vector<std::pair<int, PlayerRole>> cases{
        {0, PlayerRole::none}, {1, PlayerRole::music}, {8, PlayerRole::accessibility}, {9, PlayerRole::test},
        {10, PlayerRole::none}, {-1, PlayerRole::none},
    };
    for (const auto& [value, role] : cases)
        EXPECT_EQ(playerRoleFromLibVLCValue(value), role) << value;
    // Each known number must survive the way there and back. One missing from the conversion would
    // become none and come back as 0, so it would fail here.
    for (int value = 0; value <= 9; ++value)
        EXPECT_EQ(libVLCValue(playerRoleFromLibVLCValue(value)), value);
    EXPECT_EQ(description(PlayerRole::communication), QStringLiteral("communication"));
    EXPECT_EQ(description(PlayerRole::none), QStringLiteral("none"));
}

TEST(PlayerValueTypesTests, EventDescriptions)
{
    using Recording = PlayerEvent::Recording;
    // Named: a temporary empty text in the list below trips a false uninitialised-use warning of g++ 12.
    const std::optional<QString> none;
    // Times drop the fraction and show hours only when there are some: 83500 ms is 1:23, and 3725
    // s is 1:02:05. The sign stands before the minutes, and a whole number keeps its decimal, as
    // in 1.0. The file name with %1 shows that a payload is not taken for a placeholder.
    const std::vector<std::pair<PlayerEvent, const char*>> cases{
        {PlayerEvent::timeChanged(83500ms), "timeChanged(1:23)"},
        {PlayerEvent::lengthChanged(3725s), "lengthChanged(1:02:05)"},
        {PlayerEvent::timeChanged(-5s), "timeChanged(-0:05)"},
        {PlayerEvent::audioDeviceChanged(none), "audioDeviceChanged(nil)"},
        {PlayerEvent::audioDeviceChanged(QStringLiteral("hdmi")), "audioDeviceChanged(hdmi)"},
        {PlayerEvent::seekableChanged(true), "seekableChanged(true)"},
        {PlayerEvent::pausableChanged(false), "pausableChanged(false)"},
        {PlayerEvent::stateChanged(PlayerState::paused), "stateChanged(paused)"},
        {PlayerEvent::muted(), "muted"},
        {PlayerEvent::endReached(), "endReached"},
        {PlayerEvent::positionChanged(0.5), "positionChanged(0.5)"},
        {PlayerEvent::positionChanged(0.1), "positionChanged(0.1)"},
        {PlayerEvent::volumeChanged(1.0F), "volumeChanged(1.0)"},
        {PlayerEvent::bufferingProgress(0.455F), "bufferingProgress(0.455)"},
        {PlayerEvent::voutChanged(2), "voutChanged(2)"},
        {PlayerEvent::chapterChanged(-1), "chapterChanged(-1)"},
        {PlayerEvent::recordingChanged(Recording{true, QStringLiteral("/tmp/a b.ts")}),
         "recordingChanged(isRecording: true, filePath: /tmp/a b.ts)"},
        {PlayerEvent::recordingChanged(Recording{false, none}), "recordingChanged(isRecording: false, filePath: nil)"},
        {PlayerEvent::snapshotTaken(QStringLiteral("%1 shot.png")), "snapshotTaken(%1 shot.png)"},
        {PlayerEvent::programSelected({5, 7}), "programSelected(unselectedId: 5, selectedId: 7)"},
        {PlayerEvent::titleSelectionChanged(3), "titleSelectionChanged(3)"},
    };
    for (const auto& [event, text] : cases)
        EXPECT_EQ(description(event), QString::fromUtf8(text));
}

TEST(PlayerValueTypesTests, EachAccessorGivesItsOwnCasePayloadOnly)
{
    const auto selected = PlayerEvent::programSelected({5, 7});
    // An ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(selected.programSelection());
    EXPECT_EQ(selected.programSelection()->unselectedId, 5);
    EXPECT_EQ(selected.programSelection()->selectedId, 7);
    EXPECT_FALSE(selected.addedProgramId());

    // Cases that share a payload type are still told apart.
    const auto added = PlayerEvent::programAdded(12);
    // Three kinds carry just a program id; only the accessor of the event's own kind may give it.
    EXPECT_EQ(added.addedProgramId(), 12);
    EXPECT_FALSE(added.deletedProgramId());
    EXPECT_FALSE(added.updatedProgramId());
    // Volume and buffer fill are both fractions, so the number alone could not tell them apart.
    const auto volume = PlayerEvent::volumeChanged(0.5F);
    EXPECT_EQ(volume.volume(), 0.5F);
    EXPECT_FALSE(volume.bufferFill());

    const auto device = PlayerEvent::audioDeviceChanged(std::nullopt);
    // Two optionals in one: the outer says that the event is of this kind, the inner that it names
    // no device.
    ASSERT_TRUE(device.audioDevice());
    EXPECT_FALSE(*device.audioDevice());
    EXPECT_TRUE(PlayerEvent::corked().is(PlayerEvent::Kind::corked));
    EXPECT_FALSE(PlayerEvent::corked().is(PlayerEvent::Kind::uncorked));
}

TEST(PlayerValueTypesTests, ProgramsAreNamedByTheirIdWithoutAnEngineNameAndCompareEveryField)
{
    // Without a name from the engine the id makes one: 12 becomes "Program 12".
    const auto unnamed = Program::fromEngine(12, std::nullopt, true, false);
    EXPECT_EQ(unnamed.name, QStringLiteral("Program 12"));
    EXPECT_TRUE(unnamed.isSelected);
    EXPECT_EQ(Program::fromEngine(3, QStringLiteral("News"), false, false).name, QStringLiteral("News"));

    const auto scrambled = Program::fromEngine(12, std::nullopt, true, true);
    // The two differ in the last flag alone, which is enough to make them unequal.
    EXPECT_NE(unnamed, scrambled);
    // Equality sees the final name, not where it came from: a name made from the id equals the
    // same text given by the engine.
    EXPECT_EQ(unnamed, Program::fromEngine(12, QStringLiteral("Program 12"), true, false));
    // Equal programs must hash alike, or unordered containers would not find them.
    EXPECT_EQ(std::hash<Program>{}(unnamed), std::hash<Program>{}(Program::fromEngine(12, std::nullopt, true, false)));
}
