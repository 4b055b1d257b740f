/*
 * Checks that stereo and mix modes convert to and from the engine's integers, with unknown
 * integers falling back to unset, and that each mode has a fixed description. It also separates
 * equality from identity for audio outputs and devices, then asks a real engine instance for its
 * output modules.
 */
#include "Kordo/Base/AudioDevice.h"
#include "Kordo/Base/AudioOutput.h"
#include "Kordo/Base/MixMode.h"
#include "Kordo/Base/StereoMode.h"
#include "Kordo/Base/VLCInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kordo {
namespace {

TEST(AudioOutputTypesTests, StereoModeFromEngineValue)
{
    // 6 is a gap between Dolby Surround and mono, so a plain range check would not be enough to
    // reject unknown values.
    const std::vector<std::pair<int, StereoMode>> cases = {
        {-1, StereoMode::unset},        {0, StereoMode::unset},  {1, StereoMode::stereo},
        {2, StereoMode::reverseStereo}, {3, StereoMode::left},   {4, StereoMode::right},
        {5, StereoMode::dolbySurround}, {6, StereoMode::unset},  {7, StereoMode::mono},
        {8, StereoMode::unset},         {1000, StereoMode::unset},
    };
    for (const auto& [value, mode] : cases)
        EXPECT_EQ(stereoModeFromLibVLCValue(value), mode) << value;
}

TEST(AudioOutputTypesTests, StereoModeEngineValuesAndDescriptions)
{
    const std::vector<std::tuple<StereoMode, int, const char*>> cases = {
        {StereoMode::unset, 0, "unset"},
        {StereoMode::stereo, 1, "stereo"},
        {StereoMode::reverseStereo, 2, "reverse stereo"},
        {StereoMode::left, 3, "left"},
        {StereoMode::right, 4, "right"},
        {StereoMode::dolbySurround, 5, "Dolby Surround"},
        {StereoMode::mono, 7, "mono"},
    };
    for (const auto& [mode, value, text] : cases) {
        EXPECT_EQ(libVLCValue(mode), value);
        EXPECT_EQ(description(mode), QString::fromUtf8(text));
        // The round trip holds for known modes only; an unknown 6 becomes unset, which converts
        // back to 0.
        EXPECT_EQ(stereoModeFromLibVLCValue(value), mode);
    }
}

TEST(AudioOutputTypesTests, MixModeFromEngineValueAndDescriptions)
{
    const std::vector<std::tuple<int, MixMode, const char*>> cases = {
        {0, MixMode::unset, "unset"},          {1, MixMode::stereo, "stereo"},
        {2, MixMode::binaural, "binaural"},    {3, MixMode::fourPointZero, "4.0"},
        {4, MixMode::fivePointOne, "5.1"},     {5, MixMode::sevenPointOne, "7.1"},
    };
    for (const auto& [value, mode, text] : cases) {
        EXPECT_EQ(mixModeFromLibVLCValue(value), mode);
        EXPECT_EQ(libVLCValue(mode), value);
        EXPECT_EQ(description(mode), QString::fromUtf8(text));
    }
    // Mix modes have no gap, so the values just beyond 0 and 5 cover both edges.
    for (int outside : {-1, 6, 7, 100})
        EXPECT_EQ(mixModeFromLibVLCValue(outside), MixMode::unset) << outside;
}

// id() ignores the description, so a relabelled entry is still found as the same output or device
// while == reports the change.
TEST(AudioOutputTypesTests, OutputsAndDevicesCompareBothFieldsButAreIdentifiedByTheirName)
{
    const AudioOutput pulse{"pulse", "PulseAudio audio output"};
    const AudioOutput renamed{"pulse", "Pulse"};
    EXPECT_NE(pulse, renamed);
    EXPECT_EQ(pulse.id(), renamed.id());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(pulse, (AudioOutput{"pulse", "PulseAudio audio output"}));
    // Equal values must hash alike for unordered containers to find them; nothing is required of
    // the hashes of unequal ones.
    EXPECT_EQ(std::hash<AudioOutput>{}(pulse), std::hash<AudioOutput>{}(AudioOutput{pulse}));

    const AudioDevice speakers{"hw:0", "Speakers"};
    const AudioDevice relabelled{"hw:0", "Built-in"};
    EXPECT_NE(speakers, relabelled);
    EXPECT_EQ(speakers.id(), relabelled.id());
    EXPECT_EQ(std::hash<AudioDevice>{}(speakers), std::hash<AudioDevice>{}(AudioDevice{speakers}));
}

TEST(AudioOutputTypesTests, TheEngineListsItsOutputModulesWithDescriptions)
{
    // The dummy modules let the engine start without a sound card or display.
    const auto instance = VLCInstance::create({"--aout=adummy", "--vout=vdummy"});
    // Fatal, since the next line dereferences the instance.
    ASSERT_TRUE(instance.has_value());
    const std::vector<AudioOutput> outputs = (*instance)->audioOutputs();
    ASSERT_FALSE(outputs.empty());
    // The module requested above must appear in the list, which ties the result to a known name
    // without depending on what else is installed.
    EXPECT_TRUE(std::ranges::any_of(outputs, [](const AudioOutput& output) { return output.name == "adummy"; }));
    for (const AudioOutput& output : outputs) {
        EXPECT_FALSE(output.name.isEmpty());
        EXPECT_FALSE(output.outputDescription.isEmpty()) << output.name.toStdString();
    }
}

} // namespace
} // namespace kordo
