#include "platform/audio-graph/TimePitchUnit.h"

#include "tests/audio-graph/AllocationCounter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace zivo::audio {
namespace {

constexpr double sampleRate = 44100;
constexpr int channels = 2;
constexpr int block = 512;

// Input for the unit: a fixed signal handed out through the pull callback, optionally running dry for a
// while before the rest becomes available.
struct Source {
    std::vector<float> samples;
    std::int64_t position = 0;  // frames
    std::int64_t available = std::numeric_limits<std::int64_t>::max();

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }

    static int pull(void* context, float* destination, int frames) noexcept
    {
        auto& self = *static_cast<Source*>(context);
        const auto n = static_cast<int>(
            std::max<std::int64_t>(0, std::min({std::int64_t{frames}, self.frames() - self.position,
                                                self.available - self.position})));
        std::copy_n(self.samples.begin() + self.position * channels, n * channels, destination);
        self.position += n;
        return n;
    }
};

std::vector<float> noise(std::int64_t frames, int channelCount = channels)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> out(static_cast<std::size_t>(frames * channelCount));
    for (float& s : out)
        s = sample(rng);
    return out;
}

// A source of any channel count.
struct AnyChannels {
    std::vector<float> samples;
    int channels;
    std::size_t position = 0;  // samples

    static int pull(void* context, float* destination, int frames) noexcept
    {
        auto& self = *static_cast<AnyChannels*>(context);
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(frames * self.channels),
                                             self.samples.size() - self.position);
        std::copy_n(self.samples.begin() + static_cast<std::ptrdiff_t>(self.position), n, destination);
        self.position += n;
        return static_cast<int>(n) / self.channels;
    }
};

std::vector<float> sine(double frequency, std::int64_t frames)
{
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i * channels)] = out[static_cast<std::size_t>(i * channels + 1)] =
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * double(i) / sampleRate));
    return out;
}

// Renders until the source is used up and the unit drained, as the graph does at the end of a segment.
std::vector<float> renderAll(TimePitchUnit& unit, Source& source)
{
    std::vector<float> out;
    std::vector<float> buffer(block * channels);
    for (;;) {
        int n = unit.render(buffer.data(), block, Source::pull, &source);
        if (n < block)
            n += unit.drain(buffer.data() + n * channels, block - n);
        out.insert(out.end(), buffer.begin(), buffer.begin() + n * channels);
        if (n < block)
            return out;
    }
}

// Frequency of the left channel from the median distance of its upward zero crossings, which the seams
// between stretched pieces do not move.
double frequencyOf(const std::vector<float>& samples)
{
    std::vector<double> crossings;
    for (std::size_t i = channels; i < samples.size(); i += channels)
        if (samples[i - channels] < 0 && samples[i] >= 0)
            crossings.push_back(double(i / channels) - samples[i] / (samples[i] - samples[i - channels]));
    std::vector<double> periods(crossings.size() - 1);
    for (std::size_t i = 1; i < crossings.size(); ++i)
        periods[i - 1] = crossings[i] - crossings[i - 1];
    std::ranges::nth_element(periods, periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2));
    return sampleRate / periods[periods.size() / 2];
}

// Endless input of any channel count: one second of noise over and over.
struct Looped {
    int channels;
    std::vector<float> samples = noise(44100, channels);
    std::int64_t position = 0;  // frames

    float at(std::int64_t frame, int channel) const
    {
        return samples[static_cast<std::size_t>((frame % 44100) * channels + channel)];
    }

    static int pull(void* context, float* destination, int frames) noexcept
    {
        auto& self = *static_cast<Looped*>(context);
        for (int i = 0; i < frames; ++i, ++self.position)
            for (int c = 0; c < self.channels; ++c)
                *destination++ = self.at(self.position, c);
        return frames;
    }
};

// Renders blocks of `source` at the unit's rate, other than 1, until one comes out stretched rather than
// passed through: the warm-up that a rate leaving 1 after prepare() asks for is done. Every block passed
// through meanwhile is checked to be the input untouched. The warm-up of a large format takes a tenth of a
// second, but many seconds under a sanitizer on a busy machine.
bool renderUntilStretching(TimePitchUnit& unit, Looped& source, std::vector<float>& buffer)
{
    using namespace std::chrono_literals;
    bool untouched = true;
    const bool stretched = zivo::test::waitUntil([&] {
        const std::int64_t from = source.position;
        const int written =
            unit.render(buffer.data(), static_cast<int>(buffer.size()) / source.channels, Looped::pull, &source);
        if (source.position - from != written)
            return true;
        for (int i = 0; i < written * source.channels; ++i)
            untouched = untouched && buffer[i] == source.at(from + i / source.channels, i % source.channels);
        return false;
    }, zivo::test::timeBound(30s));
    EXPECT_TRUE(untouched) << "the input passed through unchanged until the warm-up was done";
    return stretched;
}

TEST(TimePitchUnit, RateIsClampedAndNaNIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float set;
        float expected;
    } cases[] = {{0.5f, 0.5f}, {2, 2}, {1, 1},      {0, 1.0f / 32}, {-3, 1.0f / 32}, {100, 32},
                 {inf, 32},    {-inf, 1.0f / 32},   {1.0f / 64, 1.0f / 32},           {nan, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        TimePitchUnit unit;
        unit.setRate(1.5f);
        unit.setRate(c.set);
        EXPECT_EQ(unit.rate(), c.expected);
        unit.prepare({sampleRate, channels}, block);
        EXPECT_EQ(unit.rate(), c.expected) << "preparing keeps the rate";
    }
}

TEST(TimePitchUnit, RateOneCopiesTheInputBitExact)
{
    TimePitchUnit unit;
    unit.prepare({sampleRate, channels}, block);
    Source source{noise(20000)};
    const std::vector<float> out = renderAll(unit, source);
    EXPECT_EQ(out, source.samples);
    EXPECT_EQ(unit.inputFramesConsumed(), source.frames());
}

TEST(TimePitchUnit, FormatsTheStretcherCannotTakePassThroughAtEveryRate)
{
    const AudioFormat formats[] = {{sampleRate, TimePitchUnit::maximumChannels + 4}, {0, channels}};
    for (const AudioFormat& format : formats) {
        SCOPED_TRACE(testing::Message() << format.channels << " channels at " << format.sampleRate << " Hz");
        TimePitchUnit unit;
        unit.setRate(2);
        EXPECT_FALSE(unit.prepare(format, block));
        const int frames = 64;
        AnyChannels source{noise(frames, format.channels), format.channels};
        std::vector<float> out(static_cast<std::size_t>(frames * format.channels));
        EXPECT_EQ(unit.render(out.data(), frames, AnyChannels::pull, &source), frames);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), source.samples.begin()));
    }
    TimePitchUnit unit;
    EXPECT_TRUE(unit.prepare({sampleRate, TimePitchUnit::maximumChannels}, block));
}

TEST(TimePitchUnit, OutputLastsInputOverRateAndKeepsThePitch)
{
    for (const float rate : {0.5f, 0.75f, 1.5f, 2.0f}) {
        SCOPED_TRACE(rate);
        TimePitchUnit unit;
        unit.setRate(rate);
        unit.prepare({sampleRate, channels}, block);
        Source source{sine(440, 44100)};
        const std::vector<float> out = renderAll(unit, source);
        const double frames = double(out.size()) / channels;
        EXPECT_NEAR(frames, source.frames() / rate, 1);
        EXPECT_EQ(unit.inputFramesConsumed(), source.frames());
        EXPECT_NEAR(frequencyOf(out), 440, 4);
    }
}

// The stretcher itself refuses rates above 192 kHz; the unit still stretches them without changing pitch.
TEST(TimePitchUnit, HiResRatesAreStretchedToo)
{
    for (const double hiRes : {192001.0, 352800.0, 384000.0, 2147483647.0}) {
        SCOPED_TRACE(hiRes);
        TimePitchUnit unit;
        unit.setRate(1.5f);
        EXPECT_TRUE(unit.prepare({hiRes, channels}, block));
        Source source{sine(440, 44100)};
        const std::vector<float> out = renderAll(unit, source);
        EXPECT_NEAR(double(out.size()) / channels, source.frames() / 1.5, 1);
        // The same number of samples per period as the input.
        EXPECT_NEAR(frequencyOf(out), 440, 4);
    }
}

TEST(TimePitchUnit, ARunDryReturnsShortAndResumesWhenInputComes)
{
    TimePitchUnit unit;
    unit.setRate(2);
    unit.prepare({sampleRate, channels}, block);
    Source source{sine(440, 44100)};
    source.available = 10000;
    std::vector<float> buffer(block * channels);
    std::int64_t produced = 0;
    for (int n; (n = unit.render(buffer.data(), block, Source::pull, &source)) == block;)
        produced += n;
    EXPECT_EQ(source.position, 10000);
    EXPECT_LT(produced, 10000 / 2);
    source.available = source.frames();
    EXPECT_EQ(unit.render(buffer.data(), block, Source::pull, &source), block);
}

TEST(TimePitchUnit, ResetDropsBufferedAudio)
{
    TimePitchUnit unit;
    unit.setRate(0.5f);
    unit.prepare({sampleRate, channels}, block);
    Source source{sine(440, 44100)};
    std::vector<float> buffer(block * channels);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(unit.render(buffer.data(), block, Source::pull, &source), block);
    EXPECT_GT(unit.inputFramesConsumed(), 0);
    unit.reset();
    EXPECT_EQ(unit.inputFramesConsumed(), 0);
    EXPECT_EQ(unit.drain(buffer.data(), block), 0);
    Source silence{std::vector<float>(8192 * channels, 0.0f)};
    const std::vector<float> out = renderAll(unit, silence);
    EXPECT_EQ(out.size(), 8192u * 2 * channels);
    EXPECT_TRUE(std::ranges::all_of(out, [](float s) { return s == 0; })) << "nothing of the tone is left";
}

TEST(TimePitchUnit, SwitchingBackToRateOneFinishesTheStretchedAudioThenPassesInputThrough)
{
    TimePitchUnit unit;
    unit.setRate(1.5f);
    unit.prepare({sampleRate, channels}, block);
    Source source{noise(44100)};
    std::vector<float> buffer(block * channels);
    std::int64_t stretchedOutput = 0;
    for (int i = 0; i < 20; ++i)
        stretchedOutput += unit.render(buffer.data(), block, Source::pull, &source);
    ASSERT_EQ(stretchedOutput, 20 * block);
    const std::int64_t stretchedInput = source.position;
    unit.setRate(1);
    std::int64_t from = -1;
    for (int i = 0; i < 20; ++i) {
        const std::int64_t before = source.position;
        ASSERT_EQ(unit.render(buffer.data(), block, Source::pull, &source), block);
        // Input is pulled only to pass it through; the rest of the block is the stretched remainder.
        stretchedOutput += block - (source.position - before);
        if (source.position - before == block) {
            from = before;
            break;
        }
    }
    ASSERT_GE(from, 0) << "the stretched remainder ends within a few blocks";
    EXPECT_NEAR(static_cast<double>(stretchedOutput), static_cast<double>(stretchedInput) / 1.5, 1)
        << "every frame taken in at rate 1.5 came out, none was skipped";
    const std::vector<float> expected(source.samples.begin() + from * channels,
                                      source.samples.begin() + (from + block) * channels);
    EXPECT_EQ(buffer, expected);
}

// Once the stretcher is warmed for a format its buffers are big enough for any rate, block size up to the
// prepared one and drain: rendering allocates nothing, even when the rate jumps between the extremes.
TEST(TimePitchUnit, RenderingAllocatesNothing)
{
    TimePitchUnit unit;
    // The same unit prepared anew for each format at rate 1, as the graph does for each file. The last two
    // were prepared before, and the ones between had fewer channels or a higher rate: what was grown for a
    // format must still serve it.
    for (const AudioFormat format : {AudioFormat{sampleRate, 2}, AudioFormat{96000, 6}, AudioFormat{192000, 1},
                                     AudioFormat{96000, 6}, AudioFormat{sampleRate, 2}}) {
        SCOPED_TRACE(testing::Message() << format.channels << " channels at " << format.sampleRate << " Hz");
        unit.setRate(1);
        ASSERT_TRUE(unit.prepare(format, block));
        AnyChannels source{noise(60 * 44100, format.channels), format.channels};
        std::vector<float> buffer(static_cast<std::size_t>(block * format.channels));
        unit.setRate(1.5f);
        Looped warmingUp{format.channels};
        ASSERT_TRUE(renderUntilStretching(unit, warmingUp, buffer));
        const std::int64_t before = test::allocationsOnThisThread();
        for (const float rate : {1.0f, 1.5f, TimePitchUnit::maximumRate, 0.5f, TimePitchUnit::minimumRate, 2.0f,
                                 1.0f, 0.75f, TimePitchUnit::maximumRate, TimePitchUnit::minimumRate}) {
            unit.setRate(rate);
            for (int i = 0; i < 40; ++i)
                unit.render(buffer.data(), i % 2 ? block : block / 3, AnyChannels::pull, &source);
            if (rate == 0.75f) {
                while (unit.drain(buffer.data(), block) > 0) {
                }
                unit.reset();
            }
        }
        while (unit.drain(buffer.data(), block) > 0) {
        }
        EXPECT_EQ(test::allocationsOnThisThread() - before, 0);
        EXPECT_LT(source.position, source.samples.size()) << "the source lasted";
    }
}

// A format warmed once is ready whenever it is prepared again: the first block at another rate is
// stretched, with no warm-up to wait for.
TEST(TimePitchUnit, AFormatPreparedBeforeStretchesAtOnce)
{
    TimePitchUnit unit;
    for (const AudioFormat format : {AudioFormat{sampleRate, channels}, AudioFormat{48000, 1}}) {
        unit.setRate(2);
        ASSERT_TRUE(unit.prepare(format, block));
    }
    unit.setRate(1);
    ASSERT_TRUE(unit.prepare({sampleRate, channels}, block));
    unit.setRate(1.5f);
    Source source{noise(44100)};
    std::vector<float> buffer(block * channels);
    EXPECT_EQ(unit.render(buffer.data(), block, Source::pull, &source), block);
    EXPECT_GT(source.position, block);
}

// A rate that leaves 1 while the render thread runs is taken up once the stretcher is warmed on the unit's
// own thread. Until then the input passes through untouched; the render thread allocates nothing and loses
// count of no frame it took.
TEST(TimePitchUnit, ARateLeavingOneIsTakenUpOnceWarmedOffTheRenderThread)
{
    TimePitchUnit unit;
    ASSERT_TRUE(unit.prepare({sampleRate, channels}, block));
    Looped source{channels};
    std::vector<float> buffer(block * channels);
    std::jthread knob([&unit] { unit.setRate(1.5f); });
    const std::int64_t before = test::allocationsOnThisThread();
    ASSERT_TRUE(renderUntilStretching(unit, source, buffer));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(unit.render(buffer.data(), block, Looped::pull, &source), block);
    EXPECT_EQ(test::allocationsOnThisThread() - before, 0);
    EXPECT_EQ(unit.inputFramesConsumed(), source.position);
}

// At the fastest rate the stretcher holds back up to a second of input, which a fall to the slowest rate
// would turn into half a minute of output at once: the unit drops that input instead of growing buffers.
// The input runs dry while the stretcher gathers, so that it holds the most when the rate falls.
TEST(TimePitchUnit, ASharpFallOfTheRateAllocatesNothingAndPlaysOn)
{
    TimePitchUnit unit;
    ASSERT_TRUE(unit.prepare({sampleRate, channels}, block));
    Source source{noise(120 * 44100)};
    std::vector<float> buffer(block * channels);
    int shortBlocks = 0;
    const std::int64_t before = test::allocationsOnThisThread();
    for (const std::int64_t gathered : {20000, 30000, 40000}) {
        unit.setRate(TimePitchUnit::maximumRate);
        source.available = source.position + gathered;
        while (unit.render(buffer.data(), block, Source::pull, &source) == block) {
        }
        source.available = source.frames();
        unit.setRate(TimePitchUnit::minimumRate);
        for (int i = 0; i < 3; ++i)
            shortBlocks += unit.render(buffer.data(), block, Source::pull, &source) < block;
    }
    EXPECT_EQ(test::allocationsOnThisThread() - before, 0);
    EXPECT_EQ(shortBlocks, 0);
}

TEST(TimePitchUnit, RateChangesWhileTheRenderThreadRuns)
{
    TimePitchUnit unit;
    unit.prepare({sampleRate, channels}, block);
    Source source{sine(440, 5 * 44100)};
    std::atomic<bool> done{false};
    std::thread knob([&] {
        for (int i = 0; !done.load(); ++i)
            unit.setRate(0.5f + float(i % 8) * 0.25f);
    });
    std::vector<float> buffer(block * channels);
    std::int64_t produced = 0;
    for (int n; (n = unit.render(buffer.data(), block, Source::pull, &source)) > 0 && produced < 44100 * 4;)
        produced += n;
    done = true;
    knob.join();
    EXPECT_TRUE(std::ranges::all_of(buffer, [](float s) { return std::isfinite(s); }));
    EXPECT_GT(produced, 0);
}

} // namespace
} // namespace zivo::audio
