// End to end through the sound device, by either way to it: the sound server's own protocol and SDL2 (the
// fall-back) play into a private PulseAudio null sink whose monitor is recorded, as a listener would hear it.
#include "platform/audio-graph/PulseOutput.h"
#include "platform/audio-graph/SdlOutput.h"
#include "tests/audio-graph/GraphTestSupport.h"
#include "tests/support/PulseAudioNullSink.h"
#include "tests/support/ToneAnalysis.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <thread>

namespace zivo::audio::test {
namespace {

using zivo::test::PulseAudioNullSink;
using zivo::test::SinkRecorder;
using zivo::test::waitUntil;

constexpr int sampleRate = zivo::test::recordingRate;
constexpr double toneFrequency = 1000;

// A way to the device, and how long after a render its sound is heard there at a rate.
struct DeviceKind {
    const char* name;
    std::unique_ptr<AudioOutput> (*make)();
    std::chrono::nanoseconds (*leastLatency)(int rate);
    std::chrono::nanoseconds (*mostLatency)(int rate);
};

std::chrono::nanoseconds sdlCallbackTime(int rate)
{
    return std::chrono::nanoseconds(std::chrono::seconds(SdlOutput::callbackFrames(rate))) / rate;
}

// Just started, the server's buffer is full: its queue and the device's share, or a request less.
const DeviceKind deviceKinds[] = {
    {"SoundServer", []() -> std::unique_ptr<AudioOutput> { return std::make_unique<PulseOutput>(); },
     [](int) -> std::chrono::nanoseconds { return PulseOutput::targetLatency - 2 * PulseOutput::minimumRequest; },
     [](int) -> std::chrono::nanoseconds { return PulseOutput::targetLatency + PulseOutput::minimumRequest; }},
    {"Sdl", []() -> std::unique_ptr<AudioOutput> { return std::make_unique<SdlOutput>(); }, &sdlCallbackTime,
     &sdlCallbackTime},
};

class SoundDevice : public PulseAudioNullSink, public testing::WithParamInterface<DeviceKind> {
protected:
    std::unique_ptr<AudioOutput> makeOutput() const { return GetParam().make(); }
};

INSTANTIATE_TEST_SUITE_P(Outputs, SoundDevice, testing::ValuesIn(deviceKinds),
                         [](const testing::TestParamInfo<DeviceKind>& kind) { return std::string(kind.param.name); });

// One second of a 1 kHz sine at half of full scale, in both channels.
std::filesystem::path writeTone(const QTemporaryDir& dir)
{
    const auto path = std::filesystem::path(dir.path().toStdString()) / "tone-1k.wav";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> samples(2 * sampleRate);
    for (int i = 0; i < sampleRate; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * toneFrequency * i / sampleRate));
    sf_writef_float(file, samples.data(), sampleRate);
    sf_close(file);
    return path;
}

// Channel 0 of an interleaved stereo recording in blocks of 10 ms, every block.
std::vector<std::vector<float>> leftBlocks(const std::vector<float>& stereo)
{
    constexpr auto blockFrames = static_cast<std::size_t>(sampleRate / 100);
    std::vector<std::vector<float>> blocks;
    for (std::size_t frame = 0; (frame + blockFrames) * 2 <= stereo.size(); frame += blockFrames) {
        auto& block = blocks.emplace_back(blockFrames);
        for (std::size_t i = 0; i < blockFrames; ++i)
            block[i] = stereo[(frame + i) * 2];
    }
    return blocks;
}

TEST_P(SoundDevice, AToneComesOutAtItsFrequencyAndLevel)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    AudioEngine engine(makeOutput());
    auto file = openShared(writeTone(runtime_));
    engine.connect(file->processingFormat());
    ASSERT_TRUE(engine.start().has_value());
    std::atomic<int> playedBack = 0;
    engine.playerNode().scheduleSegment(file, 0, file->lengthFrames(), [&](CompletionKind kind) {
        playedBack += kind == CompletionKind::playedBack;
    });
    engine.playerNode().play();
    // The sink plays in real time, and a machine busy with other tests may starve it for a while.
    ASSERT_TRUE(waitUntil([&] { return playedBack.load() == 1; }, zivo::test::timeBound(std::chrono::seconds(30)))) << "the tone never finished playing";

    // Wait until the recording holds the whole tone and some silence after it.
    std::vector<std::vector<float>> tone;
    ASSERT_TRUE(waitUntil([&] {
        const auto recorded = recorder.samples();
        tone = zivo::test::loudBlocks(recorded, sampleRate);
        const auto tailSamples = std::min<std::size_t>(recorded.size(), 2 * sampleRate / 5);
        const std::vector<float> tail(recorded.end() - static_cast<std::ptrdiff_t>(tailSamples), recorded.end());
        return tone.size() >= 98 && zivo::test::loudBlocks(tail, sampleRate).empty();
    })) << "the recording holds " << tone.size() << " blocks of tone";
    engine.stop();

    // One second of tone is a hundred blocks of 10 ms, give or take the two at its edges and those a gap
    // stretched over one more block.
    const auto gaps = std::count_if(tone.begin(), tone.end(), [](const auto& block) { return zivo::test::hasGap(block, 0.5f); });
    EXPECT_GE(tone.size(), 98u);
    EXPECT_LE(static_cast<double>(tone.size()), 102 + static_cast<double>(gaps));
    EXPECT_NEAR(zivo::test::medianLevel(tone), zivo::test::decibels(0.5 / std::numbers::sqrt2), 0.5);
    EXPECT_NEAR(zivo::test::frequency(tone, sampleRate, 0.5f), toneFrequency, toneFrequency * 0.01);
}

// A callback lasts what 1024 frames do at 44.1 kHz, at every rate; SDL counts its frames in 16 bits.
TEST(SdlOutputBuffer, ACallbackLastsTheSameTimeAtEveryRate)
{
    const struct {
        int rate;
        int frames;
    } cases[] = {{8000, 186},    {44100, 1024},  {48000, 1115},  {96000, 2230},      {192000, 4459},
                 {192001, 4459}, {352800, 8192}, {384000, 8917}, {2'822'400, 65535}, {2'147'483'647, 65535}};
    for (const auto& [rate, frames] : cases) {
        EXPECT_EQ(SdlOutput::callbackFrames(rate), frames) << rate << " Hz";
        if (frames < 65535) {
            EXPECT_GE(static_cast<double>(frames) / rate, 1024.0 / 44100) << rate << " Hz";
            EXPECT_LT(static_cast<double>(frames - 1) / rate, 1024.0 / 44100) << rate << " Hz";
        }
    }
}

// The share of the 10 ms blocks of a two-second tone made by ffmpeg (an eighth of full scale over the square
// root of 2) that are silent or hold a gap, in a recording that starts before the tone and goes on past it:
// the blocks between the first loud one and the last, which may hold the tone's edges; a tone cut short is
// silent throughout. Empty while the recording does not hold the whole tone.
std::optional<double> silentShare(const std::vector<float>& recording)
{
    constexpr float amplitude = 0.125f / std::numbers::sqrt2_v<float>;
    const auto blocks = leftBlocks(recording);
    std::vector<std::size_t> loud;
    for (std::size_t block = 0; block < blocks.size(); ++block)
        if (zivo::test::rms(blocks[block]) > amplitude / 4)
            loud.push_back(block);
    if (loud.empty() || blocks.size() < loud.back() + 40)
        return std::nullopt;
    const std::vector inner(blocks.begin() + static_cast<std::ptrdiff_t>(loud.front() + 1),
                            blocks.begin() + static_cast<std::ptrdiff_t>(loud.back()));
    const auto silent = std::count_if(inner.begin(), inner.end(), [&](const auto& block) {
        return zivo::test::rms(block) < amplitude / 4 || zivo::test::hasGap(block, amplitude);
    });
    return inner.size() < 195 ? 1.0 : static_cast<double>(silent) / static_cast<double>(inner.size());
}

// Two-second tones at rates up to the highest, with every core kept busy: the output opens a buffer that
// lasts as long at every rate, and the tone reaches the sink whole. A machine busy with more than this test
// starves any device for a moment now and then, at 44.1 kHz as much as at 384 kHz, so a tone has three plays
// to come out with less than 5 % of it silent; with 1024 frames at 384 kHz (2.7 ms) over half of every play
// was.
TEST_P(SoundDevice, ToneAtEveryRateComesOutWholeOnABusyMachine)
{
    if (!zivo::test::onPath("stress-ng"))
        GTEST_SKIP() << "stress-ng is not installed (scripts/setup installs it)";
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";
    const zivo::test::ChildProcess load({"nice", "-n", "19", "stress-ng", "--cpu", "0", "--timeout", "300s"}, false);
    ASSERT_TRUE(load.started());

    for (const int rate : {44100, 96000, 192000, 384000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        auto file = openShared(zivo::test::mediaPath("tone-1k-" + std::to_string(rate) + ".wav"));
        ASSERT_TRUE(file);
        std::vector<double> shares;
        constexpr double tolerated = 0.05;
        while (shares.size() < 3 && (shares.empty() || shares.back() >= tolerated)) {
            const std::size_t first = recorder.samples().size();
            AudioEngine engine(makeOutput());
            engine.connect(file->processingFormat());
            ASSERT_TRUE(engine.start().has_value());
            EXPECT_GE(engine.output().latency(), GetParam().leastLatency(rate));
            EXPECT_LE(engine.output().latency(), GetParam().mostLatency(rate));
            std::atomic<int> playedBack = 0;
            engine.playerNode().scheduleSegment(file, 0, file->lengthFrames(), [&](CompletionKind kind) {
                playedBack += kind == CompletionKind::playedBack;
            });
            engine.playerNode().play();
            ASSERT_TRUE(waitUntil([&] { return playedBack.load() == 1; }, zivo::test::timeBound(std::chrono::seconds(30))));
            std::optional<double> share;
            ASSERT_TRUE(waitUntil([&] { return (share = silentShare(recorder.samples(first))).has_value(); }))
                << "the tone never ended at the sink";
            shares.push_back(*share);
        }
        EXPECT_LT(shares.back(), tolerated) << "silent share of each play: " << testing::PrintToString(shares);
    }
}

TEST_P(SoundDevice, ANewOutputDeviceOrALostServerStopsTheEngineAndSignalsAChange)
{
    AudioEngine engine(makeOutput());
    std::atomic<int> changes = 0;
    engine.setConfigurationChangeHandler([&] { ++changes; });
    engine.connect({sampleRate, 2});
    ASSERT_TRUE(engine.start().has_value());
    ASSERT_TRUE(engine.isRunning());

    // SDL watches for devices on a thread of its own that may subscribe only after the first new sink
    // came: another one follows until the change shows.
    bool changed = false;
    for (int sink = 0; sink < 10 && !changed; ++sink) {
        const std::string name = "othersink" + std::to_string(sink);
        ASSERT_TRUE(pactl({"load-module", "module-null-sink", "sink_name=" + name, "norewinds=1"}));
        ASSERT_TRUE(pactl({"set-default-sink", name}));
        changed = waitUntil([&] { return changes.load() > 0; }, std::chrono::seconds(1));
    }
    ASSERT_TRUE(changed);
    EXPECT_EQ(changes.load(), 1);
    EXPECT_FALSE(engine.isRunning());

    ASSERT_TRUE(engine.start().has_value());
    pulse_->end();
    ASSERT_TRUE(waitUntil([&] { return changes.load() == 2; }));
    EXPECT_FALSE(engine.isRunning());
}

// An output closing on one thread while another opens on the next: each device that opens is pulled by its
// callback, and none runs on state the other's close took away.
TEST_P(SoundDevice, OutputsOpeningAndClosingOnTwoThreadsAtOnceEachPlay)
{
    const auto cycle = [this](std::atomic<int>& failures) {
        for (int i = 0; i < 15; ++i) {
            Pulls pulls;
            const auto output = makeOutput();
            if (!output->start({sampleRate, 2}, pulls.source()).has_value()
                || !waitUntil([&] { return pulls.count.load() > 0; }))
                ++failures;
            output->stop();
        }
    };
    std::atomic<int> failures = 0;
    {
        std::jthread first(cycle, std::ref(failures));
        std::jthread second(cycle, std::ref(failures));
    }
    EXPECT_EQ(failures.load(), 0);
}

// Stopped until a restart in another rate, the device renders nothing more of its source and stays open
// only until the new one plays: one stream at the server once it does, none after a stop.
TEST_P(SoundDevice, AStopUntilARestartHoldsTheOldDeviceOnlyUntilTheNewOnePlays)
{
    const auto output = makeOutput();
    Pulls first;
    ASSERT_TRUE(output->start({44100, 2}, first.source()).has_value());
    ASSERT_TRUE(waitUntil([&] { return first.count.load() > 0 && listed("sink-inputs") == 1; }));
    output->stopUntilRestart();
    EXPECT_FALSE(output->isRunning());
    const int pulledBefore = first.count.load();
    Pulls second;
    ASSERT_TRUE(output->start({48000, 2}, second.source()).has_value());
    ASSERT_TRUE(waitUntil([&] { return second.count.load() > 0; }));
    EXPECT_EQ(first.count.load(), pulledBefore);
    EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1; }));
    output->stop();
    EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 0; }));
}

} // namespace
} // namespace zivo::audio::test
