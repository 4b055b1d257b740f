/*
 * Checks the filter coefficient builders by their numbers alone, without running audio through
 * them. Two shelves are compared with known figures, and small or invalid gains must give
 * coefficients that report themselves as the identity. The remaining tests work out a section's
 * gain at 0 Hz and at half the sample rate and compare it with the gain asked for.
 */
#include "platform/audio-graph/BiquadCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zivo::audio {
namespace {

using Builder = BiquadCoefficients (*)(double, double, double) noexcept;

// One row of the shelf table. The builder is a plain function pointer, so both shelves go through
// the same checks.
struct Reference {
    const char* name;
    Builder build;
    double frequency, gainDB, sampleRate;
    BiquadCoefficients expected;
};

// Reference figures, to seven digits.
TEST(BiquadCoefficients, ShelvesMatchTheReferenceFigures)
{
    const Reference cases[] = {
        {"low shelf 250 Hz +6 dB at 48 kHz", BiquadCoefficients::lowShelf, 250, 6, 48000,
         {1.008063f, -1.960694f, 0.9541148f, -1.961064f, 0.9618077f}},
        {"high shelf 5 kHz -6 dB at 44.1 kHz", BiquadCoefficients::highShelf, 5000, -6, 44100,
         {0.5923259f, -0.523377f, 0.1854764f, -1.170884f, 0.4253098f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BiquadCoefficients got = c.build(c.frequency, c.gainDB, c.sampleRate);
        EXPECT_NEAR(got.b0, c.expected.b0, 5e-7);
        EXPECT_NEAR(got.b1, c.expected.b1, 5e-7);
        EXPECT_NEAR(got.b2, c.expected.b2, 5e-7);
        EXPECT_NEAR(got.a1, c.expected.a1, 5e-7);
        EXPECT_NEAR(got.a2, c.expected.a2, 5e-7);
    }
}

TEST(BiquadCoefficients, NegligibleOrInvalidGainGivesTheIdentity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limit of 0.01 dB itself still counts as no change, in either direction, while 0.011 dB
    // gives a real filter. NaN is treated like no gain.
    const struct {
        double gainDB;
        bool identity;
    } cases[] = {{0, true}, {0.01, true}, {-0.01, true}, {nan, true}, {0.011, false}, {-0.011, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gainDB);
        EXPECT_EQ(BiquadCoefficients::lowShelf(250, c.gainDB, 48000).isIdentity(), c.identity);
        EXPECT_EQ(BiquadCoefficients::highShelf(5000, c.gainDB, 48000).isIdentity(), c.identity);
        EXPECT_EQ(BiquadCoefficients::peaking(1000, 1.2, c.gainDB, 48000).isIdentity(), c.identity);
    }
}

// Gain of the section at the frequency given by z = e^{jw}: only the two ends need no complex arithmetic.
double gainAtZero(const BiquadCoefficients& c)
{
    // At 0 Hz z is 1, so the coefficients simply add up. The low shelf figures above give 0.001484
    // / 0.000744, about 1.995, which is +6 dB. The sums nearly cancel, so they are formed in
    // double.
    return (double(c.b0) + c.b1 + c.b2) / (1.0 + c.a1 + c.a2);
}

double gainAtNyquist(const BiquadCoefficients& c)
{
    // At half the sample rate z is -1, so the terms with b1 and a1 change sign.
    return (double(c.b0) - c.b1 + c.b2) / (1.0 - c.a1 + c.a2);
}

TEST(BiquadCoefficients, ShelvesReachTheirGainAtOneEndAndUnityAtTheOther)
{
    for (double gainDB : {-12.0, -6.0, -0.5, 0.5, 6.0, 12.0}) {
        SCOPED_TRACE(gainDB);
        // Decibels to a linear factor: 6 dB gives about 1.995 and -12 dB about 0.251.
        const double linear = std::pow(10.0, gainDB / 20);
        const BiquadCoefficients low = BiquadCoefficients::lowShelf(110, gainDB, 44100);
        const BiquadCoefficients high = BiquadCoefficients::highShelf(8000, gainDB, 44100);
        // The tolerance is wider here because the low shelf's sums nearly cancel at 0 Hz, which
        // magnifies the rounding of its float coefficients.
        EXPECT_NEAR(gainAtZero(low), linear, 2e-3 * linear);
        EXPECT_NEAR(gainAtNyquist(low), 1.0, 1e-4);
        EXPECT_NEAR(gainAtNyquist(high), linear, 1e-4 * linear);
        EXPECT_NEAR(gainAtZero(high), 1.0, 1e-4);
    }
}

TEST(BiquadCoefficients, PeakingLeavesBothEndsAlone)
{
    const BiquadCoefficients peak = BiquadCoefficients::peaking(1000, 1.2, 9, 44100);
    EXPECT_NEAR(gainAtZero(peak), 1.0, 1e-4);
    EXPECT_NEAR(gainAtNyquist(peak), 1.0, 1e-4);
}

} // namespace
} // namespace zivo::audio
