/*
 * Feeds generated sines and noise through the equalizer and compares the output with the input,
 * with responses computed from the biquad coefficients, or with a single-channel run. A test sets
 * the bands, calls prepare() with rate, channels and block size, then processes interleaved
 * samples in place, block by block. Filter state carries over between blocks, so tests that need a
 * clean start call reset() or use a new unit. The last tests cover extreme settings, index checks,
 * heap allocations, and settings changed from a second thread during processing.
 */
#include "platform/audio-graph/EQUnit.h"

#include "tests/audio-graph/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zivo::audio {
namespace {

constexpr double testRate = 44100;
constexpr int testChannels = 2;

// The three bands as the audio engine sets them up.
void configureAsTheEngineDoes(EQUnit& eq, float low, float mid, float high)
{
    eq.setBand(0, {EQFilterType::lowShelf, 110, 0.5f, low, false});
    eq.setBand(1, {EQFilterType::parametric, 1000, 1.2f, mid, false});
    eq.setBand(2, {EQFilterType::highShelf, 8000, 0.5f, high, false});
}

// The fixed seed gives the same noise on each run, so a failure can be repeated.
std::vector<float> loudNoise(int frames, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> sample(-0.9f, 0.9f);
    std::vector<float> out(static_cast<std::size_t>(frames * testChannels));
    for (float& s : out)
        s = sample(rng);
    return out;
}

// With the default of -1 the sine goes to both channels. With a channel number the other channel
// stays at zero.
std::vector<float> quietSine(double frequency, int frames, int channel = -1)
{
    std::vector<float> out(static_cast<std::size_t>(frames * testChannels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < testChannels; ++c)
            if (channel < 0 || channel == c)
                out[static_cast<std::size_t>(i * testChannels + c)] =
                    static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * frequency * i / testRate));
    return out;
}

// Runs `samples` through the unit in blocks of the given size, as the render thread would.
void processInBlocks(EQUnit& eq, std::vector<float>& samples, int block = 512)
{
    const int frames = static_cast<int>(samples.size()) / testChannels;
    // The last block is cut to what is left: 10000 frames make 19 blocks of 512 and one of 272.
    for (int done = 0; done < frames; done += block)
        eq.process(samples.data() + done * testChannels, std::min(block, frames - done));
}

// Measures one channel of the interleaved samples by stepping over the other. Starting at
// fromFrame leaves out the filter's onset. At least one frame must lie there, since the sum is
// divided by the count.
double rms(const std::vector<float>& samples, int fromFrame, int channel)
{
    double sum = 0;
    int count = 0;
    for (std::size_t i = static_cast<std::size_t>(fromFrame * testChannels + channel); i < samples.size(); i += testChannels) {
        sum += double(samples[i]) * samples[i];
        ++count;
    }
    return std::sqrt(sum / count);
}

double magnitude(const BiquadCoefficients& c, double frequency)
{
    // z stands for a delay of one sample, e^{-jw}, so b1 and a1 take z and b2 and a2 take its
    // square.
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * frequency / testRate);
    return std::abs((double(c.b0) + double(c.b1) * z + double(c.b2) * z * z) / (1.0 + double(c.a1) * z + double(c.a2) * z * z));
}

TEST(EQUnit, MeasuredResponseMatchesTheBiquadsOfEveryBand)
{
    const float low = 9, mid = -7, high = 6;
    EQUnit eq;
    configureAsTheEngineDoes(eq, low, mid, high);
    eq.prepare({testRate, testChannels}, 512);
    // The shelf builders take no bandwidth, so the 0.5 in the shelf bands plays no part in the
    // expected response.
    const BiquadCoefficients sections[] = {
        BiquadCoefficients::lowShelf(110, low, testRate),
        BiquadCoefficients::peaking(1000, 1.2, mid, testRate),
        BiquadCoefficients::highShelf(8000, high, testRate),
    };
    for (double frequency : {55.0, 110.0, 1000.0, 8000.0, 16000.0}) {
        SCOPED_TRACE(frequency);
        // Without this, ringing from the previous frequency would run into the next measurement.
        eq.reset();
        std::vector<float> samples = quietSine(frequency, 22050);
        processInBlocks(eq, samples);
        // The bands work one after another, so their magnitudes multiply, which is the same as
        // adding their gains in dB.
        double expected = 1;
        for (const auto& section : sections)
            expected *= magnitude(section, frequency);
        // Half a second is processed and its second half measured, once the filters have settled.
        // A sine of amplitude 0.25 has an RMS of 0.25 / 1.414, about 0.177, so dividing by that
        // leaves the gain.
        const double measured = rms(samples, 11025, 0) / (0.25 / std::numbers::sqrt2);
        EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(expected), 0.05);
        EXPECT_EQ(rms(samples, 11025, 1), rms(samples, 11025, 0)) << "both channels alike";
    }
    // The peaking band reaches its full gain at its centre and half of it (in dB) at the band's edges;
    // the shelves half of theirs at their corners.
    EXPECT_NEAR(20 * std::log10(magnitude(sections[1], 1000)), mid, 0.01);
    // A band 1.2 octaves wide reaches 0.6 octaves to either side, here about 660 Hz and 1516 Hz,
    // where -7 dB has shrunk to -3.5 dB.
    for (double edge : {1000 * std::pow(2, -0.6), 1000 * std::pow(2, 0.6)})
        EXPECT_NEAR(20 * std::log10(magnitude(sections[1], edge)), mid / 2, 0.1) << edge;
    EXPECT_NEAR(20 * std::log10(magnitude(sections[0], 110)), low / 2, 0.1);
    EXPECT_NEAR(20 * std::log10(magnitude(sections[2], 8000)), high / 2, 0.1);
}

TEST(EQUnit, FlatOrBypassedBandsPassTheSignalBitExact)
{
    const struct {
        const char* name;
        float gain;
        bool bypass;
    } cases[] = {{"flat", 0, false}, {"bypassed with gain", 12, true}, {"below a hundredth of a dB", 0.005f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EQUnit eq;
        configureAsTheEngineDoes(eq, 0, 0, 0);
        for (int band = 0; band < 3; ++band) {
            // The band is read, altered and written back, so its type, frequency and bandwidth
            // stay as configured.
            EQBand b = eq.band(band);
            b.gain = c.gain;
            b.bypass = c.bypass;
            eq.setBand(band, b);
        }
        eq.prepare({testRate, testChannels}, 512);
        const std::vector<float> input = loudNoise(10000);
        std::vector<float> samples = input;
        processInBlocks(eq, samples);
        // Compared without a tolerance: even a filter with unity gain could change the last bits
        // by rounding, so such bands have to be skipped or leave the samples exactly as they were.
        EXPECT_EQ(samples, input);
    }
}

TEST(EQUnit, EveryChannelIsFilteredAloneAndAlike)
{
    // 4096 frames are exactly 8 blocks of 512, so the loop below needs no shorter last block.
    const int frames = 4096;
    std::vector<float> mono(frames);
    for (int i = 0; i < frames; ++i)
        mono[static_cast<std::size_t>(i)] = static_cast<float>(0.3 * std::sin(0.05 * i) + 0.2 * std::sin(0.7 * i));
    std::vector<float> reference;
    for (const int count : {1, 2, 3, 6}) {
        SCOPED_TRACE(count);
        EQUnit eq;
        configureAsTheEngineDoes(eq, 5, -4, 3);
        eq.prepare({testRate, count}, 512);
        // Channel c carries the signal scaled by c + 1, so a channel that picks up another's state shows.
        std::vector<float> samples(static_cast<std::size_t>(frames * count));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < count; ++c)
                samples[static_cast<std::size_t>(i * count + c)] = mono[static_cast<std::size_t>(i)] * float(c + 1);
        for (int done = 0; done < frames; done += 512)
            eq.process(samples.data() + done * count, 512);
        // The first pass has one channel, so its output is the filtered signal itself and serves
        // as the reference for the passes with 2, 3 and 6 channels.
        if (reference.empty())
            reference.assign(samples.begin(), samples.end());
        // The filter is linear, so an input scaled by c + 1 must give the reference scaled by c +
        // 1. The tolerance grows by the same factor.
        for (int c = 0; c < count; ++c)
            for (int i = 0; i < frames; ++i)
                ASSERT_NEAR(samples[static_cast<std::size_t>(i * count + c)],
                            reference[static_cast<std::size_t>(i)] * float(c + 1), 1e-5f * float(c + 1))
                    << "channel " << c << " frame " << i;
    }
}

TEST(EQUnit, EachBandIsBypassedOnItsOwn)
{
    EQUnit eq;
    configureAsTheEngineDoes(eq, 0, 12, 0);
    eq.prepare({testRate, testChannels}, 512);
    EQBand mid = eq.band(1);

    std::vector<float> samples = quietSine(1000, 11025);
    processInBlocks(eq, samples);
    // 12 dB is a factor of about 3.98, which raises the RMS from 0.177 to about 0.704.
    EXPECT_NEAR(rms(samples, 5000, 0), 0.25 / std::numbers::sqrt2 * std::pow(10.0, 12.0 / 20), 0.01);

    mid.bypass = true;
    eq.setBand(1, mid);
    const std::vector<float> input = quietSine(1000, 11025);
    samples = input;
    // There is no reset after the boosted run, so exact equality also shows that nothing left in
    // the band's state leaks into the bypassed output.
    processInBlocks(eq, samples);
    EXPECT_EQ(samples, input);
    EXPECT_TRUE(eq.band(1).bypass);
    // Bypassing keeps the gain, so the band can be switched back on unchanged.
    EXPECT_EQ(eq.band(1).gain, 12);
}

TEST(EQUnit, GainChangesReachTheRenderSide)
{
    EQUnit eq;
    configureAsTheEngineDoes(eq, 0, 0, 0);
    eq.prepare({testRate, testChannels}, 512);
    // Ending at 0 dB shows that a band which has been filtering can go back to flat.
    for (float gain : {6.0f, -12.0f, 0.0f}) {
        SCOPED_TRACE(gain);
        eq.setGain(1, gain);
        EXPECT_EQ(eq.band(1).gain, gain);
        eq.reset();
        std::vector<float> samples = quietSine(1000, 11025);
        processInBlocks(eq, samples);
        EXPECT_NEAR(20 * std::log10(rms(samples, 5000, 0) / (0.25 / std::numbers::sqrt2)), gain, 0.05);
    }
}

TEST(EQUnit, ResetClearsTheFilterState)
{
    EQUnit eq;
    configureAsTheEngineDoes(eq, 12, 12, 12);
    eq.prepare({testRate, testChannels}, 512);
    const std::vector<float> silence(4096 * testChannels, 0.0f);
    // The run without a reset shows that leftover ringing really is audible in silence, so the run
    // with a reset proves something. The comparison must come out equal to the flag.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        std::vector<float> loud = loudNoise(4096);
        processInBlocks(eq, loud);
        if (reset)
            eq.reset();
        std::vector<float> after = silence;
        processInBlocks(eq, after);
        EXPECT_EQ(after == silence, reset) << "without a reset the filters ring on";
    }
}

TEST(EQUnit, OutOfRangeSettingsNeverProduceNonNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Gains far too large, infinite or NaN, frequencies at, far above and below the usable range,
    // and bandwidths that are zero, negative or NaN. At this rate 22050 Hz is exactly half the
    // sample rate.
    const EQBand bands[] = {
        {EQFilterType::parametric, 1000, 1, 1000, false},
        {EQFilterType::parametric, 1000, 1, -inf, false},
        {EQFilterType::lowShelf, 1e9f, 1, 12, false},
        {EQFilterType::highShelf, 22050, 1, 12, false},
        {EQFilterType::parametric, 0, 0, 12, false},
        {EQFilterType::parametric, -50, -3, 12, false},
        {EQFilterType::parametric, nan, 1, 12, false},
        {EQFilterType::parametric, 1000, nan, 12, false},
        {EQFilterType::lowShelf, 110, 1, nan, false},
    };
    for (const EQBand& band : bands) {
        SCOPED_TRACE(testing::Message() << band.frequency << " Hz " << band.bandwidth << " oct " << band.gain << " dB");
        EQUnit eq(1);
        eq.setBand(0, band);
        eq.prepare({testRate, testChannels}, 512);
        // 8192 frames make 16 blocks, which gives an unstable filter time to grow until its output
        // is no longer finite.
        std::vector<float> samples = loudNoise(8192);
        processInBlocks(eq, samples);
        EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return std::isfinite(s); }));
    }
}

TEST(EQUnit, BandsAreReadAndWrittenByIndex)
{
    EQUnit eq(5);
    EXPECT_EQ(eq.bandCount(), 5);
    EXPECT_EQ(eq.band(4), EQBand{});
    EXPECT_TRUE(eq.band(0).bypass) << "a new band leaves the signal alone";
    const EQBand band{EQFilterType::highShelf, 8000, 0.7f, -3, false};
    eq.setBand(4, band);
    EXPECT_EQ(eq.band(4), band);
    // Five bands have the indices 0 to 4. Reading, setting a gain and replacing a band must each
    // refuse an index outside them with an exception.
    EXPECT_THROW(eq.band(5), std::out_of_range);
    EXPECT_THROW(eq.setGain(-1, 0), std::out_of_range);
    EXPECT_THROW(eq.setBand(5, band), std::out_of_range);
}

TEST(EQUnit, ProcessingAllocatesNothing)
{
    EQUnit eq;
    configureAsTheEngineDoes(eq, 3, -3, 6);
    eq.prepare({testRate, testChannels}, 512);
    std::vector<float> samples = loudNoise(512);
    // Read after the sample buffer is made, so that buffer's own allocation does not count.
    const std::int64_t before = test::allocationsOnThisThread();
    for (int i = 0; i < 10; ++i) {
        eq.process(samples.data(), 512);
        // A reset halfway through includes it, and the processing that follows it, in the count.
        if (i == 5)
            eq.reset();
    }
    EXPECT_EQ(test::allocationsOnThisThread() - before, 0);
}

TEST(EQUnit, SettingsChangeWhileTheRenderThreadProcesses)
{
    EQUnit eq;
    configureAsTheEngineDoes(eq, 0, 0, 0);
    eq.prepare({testRate, testChannels}, 512);
    std::atomic<bool> done{false};
    std::thread knobs([&] {
        for (int i = 0; !done.load(); ++i) {
            // Goes round the three bands while the gain climbs from -12 to 12 dB in steps of one,
            // starting over after 25 values.
            eq.setGain(i % 3, static_cast<float>(i % 25 - 12));
            if (i % 7 == 0)
                eq.reset();
        }
    });
    std::vector<float> samples = loudNoise(512);
    for (int block = 0; block < 2000; ++block) {
        eq.process(samples.data(), 512);
        // The same buffer is filtered again and again, so repeated boosts would make it grow
        // without limit. Clamping holds it in range but lets a NaN through unchanged, so the check
        // at the end still sees one.
        for (float& s : samples)
            s = std::clamp(s, -1.0f, 1.0f);
    }
    // The flag ends the other thread's loop, and the join makes sure that thread is done with the
    // unit before it is destroyed.
    done = true;
    knobs.join();
    EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return std::isfinite(s); }));
}

} // namespace
} // namespace zivo::audio
