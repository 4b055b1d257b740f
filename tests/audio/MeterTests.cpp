// The oscilloscope traces and the level: the tap's reduction of a block, the level's decay, and the meters
// on a known sine.
#include "tests/audio/AudioPlayerTest.h"
#include "tests/support/GuiHandOvers.h"

#include "ZIVOPlayer/Audio/MeterMailbox.h"
#include "ZIVOPlayer/Audio/MeterReading.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zivo::test {
namespace {

// Sample i of channel c is 1000 c + i: each point tells which frame and channel it came from.
std::vector<float> numbered(int frames, int channels)
{
    // The samples are interleaved, frame after frame. With two channels, frame 3 lies at indexes 6
    // and 7 and holds 3 and 1003.
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(1000 * c + i);
    return samples;
}

TEST(MeterReading, PointsAreEvenlySpacedFramesOfTheFirstTwoChannels)
{
    // The stride is the frame count divided by 128, rounded down but at least 1: 1024 gives 8,
    // 4096 gives 32, 100 gives 1. With a single channel the second trace repeats the first, hence
    // secondChannel 0.
    const struct {
        int frames;
        int channels;
        int stride;
        int secondChannel;
    } cases[] = {
        {1024, 2, 8, 1}, {1024, 1, 8, 0}, {100, 2, 1, 1}, {4096, 6, 32, 1}, {128, 2, 1, 1}, {1, 2, 1, 1},
    };
    for (const auto& [frames, channels, stride, second] : cases) {
        SCOPED_TRACE(testing::Message() << frames << " frames of " << channels << " channels");
        const auto samples = numbered(frames, channels);
        const auto reading = MeterReading::measure(samples.data(), frames, channels);
        ASSERT_TRUE(reading);
        ASSERT_EQ(reading->left.size(), 128);
        ASSERT_EQ(reading->right.size(), 128);
        for (int i = 0; i < 128; ++i) {
            // A block of fewer than 128 frames repeats its last frame: with 100 frames, points 99
            // to 127 all show frame 99.
            const int frame = std::min(i * stride, frames - 1);
            EXPECT_EQ(reading->left[i], static_cast<float>(frame));
            EXPECT_EQ(reading->right[i], static_cast<float>(1000 * second + frame));
        }
        // The peak comes from all frames, not just the 128 points. For 4096 frames the last point
        // is frame 127 * 32 = 4064, yet the peak is 1000 + 4095 = 5095. Channels three to six hold
        // larger values, which must not count.
        EXPECT_EQ(reading->peak, static_cast<float>(1000 * second + frames - 1)) << "channels past the second are not looked at";
    }
    EXPECT_FALSE(MeterReading::measure(nullptr, 0, 2));
}

TEST(MeterReading, TheLevelJumpsToAHigherPeakAndOtherwiseDecays)
{
    float level = 1;
    // Each silent block multiplies the level by 0.86: 1, 0.86, 0.7396, 0.636056.
    for (const float expected : {0.86f, 0.7396f, 0.636056f}) {
        level = MeterReading::nextLevel(level, 0);
        EXPECT_FLOAT_EQ(level, expected);
    }
    EXPECT_EQ(MeterReading::nextLevel(0.5f, 0.9f), 0.9f);
    // The decayed level 0.5 * 0.86 = 0.43 is above the new peak of 0.42, so the decay wins.
    EXPECT_FLOAT_EQ(MeterReading::nextLevel(0.5f, 0.42f), 0.43f);
    const auto negative = std::vector<float>{-0.75f, 0.25f};
    // The peak is a magnitude: -0.75 outweighs 0.25 and is reported as 0.75.
    EXPECT_EQ(MeterReading::measure(negative.data(), 1, 2)->peak, 0.75f);
}

TEST(MeterMailbox, KeptBlocksLeaveTheLevelAndTracesThatEachReadingInTurnWould)
{
    const std::vector<std::vector<float>> runs = {
        {0.5f}, {0.2f, 0.9f, 0.1f}, {0, 0, 0}, {0.3f, 0.31f, 0.05f, 0.6f, 0, 0}, std::vector<float>(900, 0.0f),
    };
    // The results are compared exactly. A start of 1e-38 and the run of 900 silent blocks take the
    // decay to the bottom of the float range, where a single power of 0.86 could differ from many
    // rounded steps.
    for (const float start : {0.0f, 0.25f, 1.0f, 1e-38f}) {
        for (const auto& peaks : runs) {
            SCOPED_TRACE(testing::Message() << peaks.size() << " blocks from " << start);
            MeterMailbox mailbox;
            float expected = start;
            for (size_t i = 0; i < peaks.size(); ++i) {
                expected = MeterReading::nextLevel(expected, peaks[i]);
                const auto point = static_cast<float>(i);
                // Left holds the block's index and right its negative, so the traces taken below
                // show which block they came from: the last one.
                mailbox.keep({.left = QList<float>(128, point), .right = QList<float>(128, -point), .peak = peaks[i]});
            }
            const auto kept = mailbox.take();
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->levelAfter(start), expected);
            const auto last = static_cast<float>(peaks.size() - 1);
            EXPECT_EQ(kept->left, QList<float>(128, last));
            EXPECT_EQ(kept->right, QList<float>(128, -last));
            EXPECT_FALSE(mailbox.take()) << "taken once";
        }
    }
}

class Meters : public AudioPlayerTest {};

TEST_F(Meters, BlocksWakeTheGuiThreadOnlyWhileSomethingWatchesTheMetersWhichReadCurrentAllTheSame)
{
    makeEngine(1);
    playAll({item("long-tone.mp3")});
    // Measures by the engine's position, not by the clock, and returns false if playback does not
    // get that far in time.
    const auto playFor = [&](double seconds) {
        const double start = engine().position();
        return waitUntil([&] { return engine().position() >= start + seconds; });
    };
    ASSERT_TRUE(playFor(0.1));
    // Counting starts once playback is under way, which leaves out hand-overs made while starting.
    GuiHandOvers handOvers;
    ASSERT_TRUE(playFor(0.5));
    EXPECT_EQ(handOvers.count(), 0) << "about 20 blocks were handed to the GUI thread for nobody";
    // No block was handed over, so reading the level has to bring in what was kept in the
    // meantime.
    EXPECT_GT(engine().level(), 0.05f) << "read, the meters are current";

    {
        // Connecting the spy is what makes it a watcher. The end of this scope disconnects it
        // again.
        QSignalSpy samples(&engine(), &AudioPlayerEngine::leftSamplesChanged);
        EXPECT_TRUE(waitUntil([&] { return samples.count() >= 5; })) << "a watcher gets the blocks as they come";
        EXPECT_GT(handOvers.count(), 0);
    }
    // Blocks on their way when the watcher left still arrive.
    ASSERT_TRUE(playFor(0.2));
    const int afterWatching = handOvers.count();
    ASSERT_TRUE(playFor(0.5));
    EXPECT_EQ(handOvers.count(), afterWatching) << "the hand-overs stop with the last watcher";
}

// long-tone.mp3: a 440 Hz sine of 1/8 of full scale, spread over two channels.
TEST_F(Meters, ASineShowsItsPeakInTheLevelAndTheMetersRestWhenPaused)
{
    // The amplitude is 0.125 / 1.414, about 0.088. The volume of 2 doubles it, so the level should
    // settle near 0.177, and the wait below lets go at about 0.168.
    const float amplitude = 0.125f / std::sqrt(2.0f);
    engine().setVolume(2);
    playAll({item("long-tone.mp3")});
    ASSERT_TRUE(waitUntil([&] { return engine().level() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return engine().level() > 1.9f * amplitude; }));
    EXPECT_NEAR(engine().level(), 2 * amplitude, 0.02);
    const auto [low, high] = std::minmax_element(engine().leftSamples().cbegin(), engine().leftSamples().cend());
    EXPECT_LE(*high, 2 * amplitude + 0.02);
    EXPECT_LT(*low, 0);
    EXPECT_EQ(engine().leftSamples(), engine().rightSamples()) << "both channels hold the same sine";

    engine().pause();
    EXPECT_EQ(engine().level(), 0.0f);
    EXPECT_EQ(engine().leftSamples(), QList<float>(128, 0.0f));
    EXPECT_EQ(engine().rightSamples(), QList<float>(128, 0.0f));
    // Blocks still on their way arrive paused and change nothing.
    QSignalSpy level(&engine(), &AudioPlayerEngine::levelChanged);
    // A pass means that this wait runs out after 200 ms without a level change.
    EXPECT_FALSE(waitUntil([&] { return level.count() > 0; }, std::chrono::milliseconds(200)));
}

} // namespace
} // namespace zivo::test
