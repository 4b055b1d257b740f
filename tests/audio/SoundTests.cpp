// End to end through the sound device: the player on SDL2 into a private PulseAudio null sink, recorded
// from the sink's monitor.
#include "tests/audio/AudioPlayerTest.h"
#include "tests/support/PulseAudioNullSink.h"
#include "tests/support/ToneAnalysis.h"

#include <cmath>
#include <numbers>

namespace zivo::test {
namespace {

class Sound : public PulseAudioNullSink {};

// tone-1k-mono-48k.wav: one second of 1 kHz at 1/8 of full scale. At speed 1.5 it lasts two thirds of a
// second at the same pitch; the middle band's 6 dB at 1 kHz doubles it, the volume takes 0.85 of that.
TEST_F(Sound, TheToneComesOutAtItsPitchFasterAndLouderThroughTheMiddleBand)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    const int clientsBefore = clients();
    auto player = std::make_unique<AudioPlayerEngine>();
    AudioPlayerEngine& engine = *player;
    engine.setSpeed(1.5);
    engine.setMid(6);
    const MediaItem tone = fixtureItem("tone-1k-mono-48k.wav");
    engine.play({tone}, tone.id);
    ASSERT_TRUE(waitUntil([&] { return engine.isPlaying(); }));
    // The sink plays in real time, and a machine busy with other tests may starve it for a while.
    ASSERT_TRUE(waitUntil([&] { return !engine.isPlaying(); }, std::chrono::seconds(30))) << "the tone never ended";

    const float amplitude = 0.125f * 0.85f * std::pow(10.0f, 6.0f / 20);
    std::vector<std::vector<float>> blocks;
    ASSERT_TRUE(waitUntil([&] {
        const auto recorded = recorder.samples();
        blocks = loudBlocks(recorded, recordingRate, amplitude / 4);
        const auto tailSamples = std::min<std::size_t>(recorded.size(), 2 * recordingRate / 5);
        const std::vector<float> tail(recorded.end() - static_cast<std::ptrdiff_t>(tailSamples), recorded.end());
        return blocks.size() >= 64 && loudBlocks(tail, recordingRate, amplitude / 4).empty();
    })) << "the recording holds " << blocks.size() << " blocks of tone";

    const auto gaps = std::count_if(blocks.begin(), blocks.end(), [&](const auto& block) { return hasGap(block, amplitude); });
    EXPECT_LE(static_cast<double>(blocks.size()), 69 + static_cast<double>(gaps)) << "two thirds of a second";
    EXPECT_NEAR(frequency(blocks, recordingRate, amplitude), 1000, 10);
    EXPECT_NEAR(medianLevel(blocks), decibels(amplitude / std::numbers::sqrt2), 1);

    // The player lets go of the device on a thread of its own: the server stays until it has.
    player.reset();
    EXPECT_TRUE(waitUntil([&] { return clients() == clientsBefore; }));
}

// The same tone through the engine wrapper (AAC, which no reader of the graph opens) and through the graph
// (WAV) at the default volume, with the bands flat: one level at the sink.
TEST_F(Sound, OneVolumeGivesOneLevelThroughTheWrapperAndTheGraph)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    AudioPlayerEngine engine;
    ASSERT_EQ(engine.volume(), 0.85);
    // ffmpeg's stereo tone is at an eighth of full scale over the square root of 2.
    const float amplitude = 0.125f / std::numbers::sqrt2_v<float> * 0.85f;
    const auto levelOf = [&](const std::string& name, bool wrapper) {
        const std::size_t first = recorder.samples().size();
        const MediaItem tone = fixtureItem(name);
        engine.play({tone}, tone.id);
        EXPECT_TRUE(waitUntil([&] { return engine.isPlaying(); })) << name << " never started";
        EXPECT_EQ(engine.usingVLC(), wrapper) << name;
        EXPECT_TRUE(waitUntil([&] { return !engine.isPlaying(); }, std::chrono::seconds(30))) << name << " never ended";
        std::vector<std::vector<float>> blocks;
        EXPECT_TRUE(waitUntil([&] {
            blocks = loudBlocks(recorder.samples(first), recordingRate, amplitude / 16);
            return blocks.size() >= 150;
        })) << name << ": the recording holds " << blocks.size() << " blocks of tone";
        return blocks.empty() ? -100.0 : medianLevel(blocks);
    };
    const double wrapper = levelOf("tone-1k-44100.m4a", true);
    const double graph = levelOf("tone-1k-44100.wav", false);
    EXPECT_NEAR(graph, decibels(amplitude / std::numbers::sqrt2), 0.5);
    EXPECT_NEAR(wrapper, graph, 1) << "the wrapper at " << wrapper << " dB, the graph at " << graph << " dB";
}

} // namespace
} // namespace zivo::test
