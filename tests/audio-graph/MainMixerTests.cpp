/*
 * Pulls an engine's output by hand and checks what the mixer makes of it: which blocks a tap
 * receives, when they arrive and when they cease, how the volume scales samples, and when the
 * engine agrees to start. Tap blocks may arrive after the pull that made them, so the tests pull
 * first, wait for the block count with waitUntil() and only then compare. What the callbacks
 * collect is shared with the test under a mutex.
 */
#include "tests/audio-graph/GraphTestSupport.h"

#include <mutex>

namespace zivo::audio::test {
namespace {

using zivo::test::mediaPath;
using zivo::test::waitUntil;

// What a tap received, block by block.
struct TapLog {
    // Guards the three vectors, which the callback fills while the test polls them. It is not
    // recursive, so a test that holds it must not call blocks(), which takes it too.
    std::mutex mutex;
    std::vector<int> blockFrames;
    std::vector<AudioFormat> formats;
    std::vector<float> samples;

    // The callback keeps a bare pointer to this log, so the log must outlive the last block
    // delivered.
    TapBlock block()
    {
        return [this](const float* interleaved, int frames, AudioFormat format) {
            std::lock_guard lock(mutex);
            blockFrames.push_back(frames);
            formats.push_back(format);
            samples.insert(samples.end(), interleaved, interleaved + frames * format.channels);
        };
    }

    std::size_t blocks()
    {
        std::lock_guard lock(mutex);
        return blockFrames.size();
    }
};

TEST(MainMixerTap, DeliversTheOutputInBlocksOfTheAskedSizeInTheMixersFormat)
{
    for (const char* name : {"tone.wav", "tone-1k-mono-48k.wav"}) {
        SCOPED_TRACE(name);
        auto file = openShared(mediaPath(name));
        const auto format = file->processingFormat();
        OfflineGraph graph;
        TapLog tap;
        // Installed before the graph has a format: the tap takes the format it is connected in.
        graph.engine().mainMixer().installTap(1024, tap.block());
        Completions completions;
        graph.play(file, completions);
        std::vector<float> out;
        // Fifteen pulls of 700 give 10500 frames: ten whole blocks of 1024 and 260 frames left
        // over. As 700 does not divide 1024, the tap has to join pieces of several renders.
        for (int pulled = 0; pulled < 10 * 1024; pulled += 700) {
            const auto block = graph.pull(700);
            out.insert(out.end(), block.begin(), block.end());
        }
        ASSERT_TRUE(waitUntil([&] { return tap.blocks() == out.size() / format.channels / 1024; }));
        graph.engine().stop();

        std::lock_guard lock(tap.mutex);
        EXPECT_TRUE(std::all_of(tap.blockFrames.begin(), tap.blockFrames.end(), [](int f) { return f == 1024; }));
        EXPECT_TRUE(std::all_of(tap.formats.begin(), tap.formats.end(), [&](AudioFormat f) { return f == format; }));
        // The left-over frames never filled a block, so the tapped samples are fewer than the
        // output's and are compared with its beginning.
        EXPECT_TRUE(std::equal(tap.samples.begin(), tap.samples.end(), out.begin()));
        EXPECT_EQ(graph.engine().mainMixer().droppedTapFrames(), 0);
    }
}

// The null output pulled by the test, with the latency of a device.
class LatentOutput final : public AudioOutput {
public:
    explicit LatentOutput(std::chrono::nanoseconds latency) : latency_(latency) {}

    std::expected<void, std::string> start(AudioFormat format, RenderSource source) override
    {
        return null_.start(format, source);
    }
    void stop() override { null_.stop(); }
    bool isRunning() const override { return null_.isRunning(); }
    bool isOffline() const override { return false; }
    std::chrono::nanoseconds latency() const override { return latency_; }
    void setConfigurationChangeHandler(std::function<void()>) override {}

    void pull(int frames) { null_.pull(frames); }

private:
    const std::chrono::nanoseconds latency_;
    NullOutput null_{NullOutput::Pacing::realtime};
};

// A block reaches the tap once the output has played its first frame, and the render does not wait for it.
TEST(MainMixerTap, ABlockArrivesOnceItsFirstFrameIsHeard)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto latency = std::chrono::milliseconds(250);
    constexpr int blockFrames = 1024;
    auto file = openShared(mediaPath("tone.wav"));
    const auto format = file->processingFormat();
    auto output = std::make_unique<LatentOutput>(latency);
    // Taken before the move, as the engine owns the output from then on.
    LatentOutput& device = *output;
    AudioEngine engine(std::move(output));
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    engine.mainMixer().installTap(blockFrames, [&](const float*, int, AudioFormat) {
        std::lock_guard lock(mutex);
        arrivals.push_back(Clock::now());
    });
    engine.connect(format);
    ASSERT_TRUE(engine.start().has_value());
    engine.playerNode().scheduleSegment(file, 0, file->lengthFrames(), {});
    engine.playerNode().play();

    constexpr int blocks = 4;
    // Read before the pull, so the times computed from it are the earliest at which a block may
    // count as heard.
    const auto pulledAt = Clock::now();
    // One pull makes all four blocks, yet they fall due apart: at 44100 Hz block 3 begins 3072
    // frames, about 70 ms, after block 0, hence about 320 ms after the pull with the 250 ms
    // latency.
    device.pull(blocks * blockFrames);
    const auto returnedAt = Clock::now();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return arrivals.size() == blocks;
    }));
    engine.stop();

    std::lock_guard lock(mutex);
    EXPECT_LT(returnedAt, arrivals.front()) << "the render waited for the tap";
    for (int block = 0; block < blocks; ++block) {
        const auto heard = pulledAt + latency
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(block * blockFrames / format.sampleRate));
        EXPECT_GE(arrivals[static_cast<std::size_t>(block)], heard) << "block " << block;
    }
}

TEST(MainMixerTap, NoBlockArrivesOnceTheTapIsRemoved)
{
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph;
    TapLog tap;
    Completions completions;
    graph.play(file, completions);
    graph.engine().mainMixer().installTap(1024, tap.block());
    graph.pull(2048);
    ASSERT_TRUE(waitUntil([&] { return tap.blocks() == 2; }));
    graph.engine().mainMixer().removeTap();
    // Would make four more blocks if the tap still listened; the earlier 2048 frames left no part
    // of a block behind.
    graph.pull(4096);
    EXPECT_EQ(tap.blocks(), 2u);
}

TEST(MainMixer, OutputVolumeScalesEverySample)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    struct Case {
        float set;
        float applied;
    };
    // A gain above 1 is kept, a negative one becomes 0 and NaN becomes 1. The checks use the
    // applied value, since NaN never equals itself.
    for (const auto& c : {Case{0.5f, 0.5f}, Case{1.5f, 1.5f}, Case{-1.0f, 0.0f}, Case{NAN, 1.0f}}) {
        SCOPED_TRACE(c.set);
        auto file = openShared(mediaPath("tone.wav"));
        OfflineGraph graph;
        graph.engine().mainMixer().setOutputVolume(c.set);
        EXPECT_EQ(graph.engine().mainMixer().outputVolume(), c.applied);
        Completions completions;
        graph.play(file, completions);
        const auto out = graph.pull(4096);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], reference[i] * c.applied) << "sample " << i;
    }
}

TEST(AudioEngine, StartsOnlyWhenConnectedAndStopsWhenReconnected)
{
    OfflineGraph graph;
    EXPECT_FALSE(graph.engine().start().has_value());
    EXPECT_FALSE(graph.engine().isRunning());

    graph.engine().connect({44100, 2});
    ASSERT_TRUE(graph.engine().start().has_value());
    EXPECT_TRUE(graph.engine().isRunning());
    EXPECT_EQ(graph.output().format(), (AudioFormat{44100, 2}));

    // A new connection stops the running engine, which must be started again before the output is
    // asked for the new format.
    graph.engine().connect({48000, 1});
    EXPECT_FALSE(graph.engine().isRunning());
    ASSERT_TRUE(graph.engine().start().has_value());
    EXPECT_EQ(graph.output().format(), (AudioFormat{48000, 1}));

    graph.engine().disconnect();
    EXPECT_FALSE(graph.engine().isRunning());
    EXPECT_FALSE(graph.engine().connectedFormat().has_value());
    // Without a connection a pull yields no frames at all, not silence.
    EXPECT_TRUE(graph.pull(256).empty());
}

} // namespace
} // namespace zivo::audio::test
