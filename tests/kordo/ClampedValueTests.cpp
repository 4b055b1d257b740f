/*
 * Feeds raw numbers to the bounded value types and checks the number each one keeps. Most tests
 * pass a table of input and expected pairs to expectClamps, which builds the value and compares
 * its raw value. The remaining tests cover the ratio factory, the named constants, and the
 * agreement of equality, hashing and ordering after clamping. The tests share no mutable state, so
 * their order does not matter.
 */
#include "Kordo/Base/EqualizerGain.h"
#include "Kordo/Base/PlaybackPosition.h"
#include "Kordo/Base/PlaybackRate.h"
#include "Kordo/Base/SubtitleScale.h"
#include "Kordo/Base/Volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace kordo {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct ClampCase {
    double input;
    double expected;
};

// The expected number is written as a double and narrowed to the type's own raw type before
// comparing, so one table serves types of either precision and the comparison can be exact.
template <typename Value>
void expectClamps(const std::vector<ClampCase>& cases)
{
    for (const auto& [input, expected] : cases) {
        const Value value(input);
        EXPECT_EQ(value.rawValue(), static_cast<typename Value::RawValue>(expected)) << "input " << input;
        // For the single-precision types, the same number given in single precision clamps alike.
        if (std::is_same_v<typename Value::RawValue, float> && std::abs(input) <= std::numeric_limits<float>::max()) {
            // The magnitude test above keeps NaN, the infinities and numbers such as 1e300 out of
            // this narrowing cast. A finite double beyond the float range has no defined float
            // conversion.
            EXPECT_EQ(Value(static_cast<float>(input)), value) << "single-precision input " << input;
        }
    }
}

TEST(ClampedValueTests, PlaybackPositionClampsToZeroOne)
{
    expectClamps<PlaybackPosition>({{nan, 0}, {-0.5, 0}, {0.25, 0.25}, {1.5, 1}, {infinity, 1}, {-infinity, 0},
                                    {0.1, 0.1}});
}

TEST(ClampedValueTests, VolumeClampsToZeroTwoAndTakesOneForNotANumber)
{
    // The inputs of magnitude 1e300 are finite yet too large for single precision; they must land
    // on the bounds just as the infinities do.
    expectClamps<Volume>({{nan, 1}, {-1, 0}, {0.5, 0.5}, {3, 2}, {infinity, 2}, {-infinity, 0}, {1e300, 2},
                          {-1e300, 0}});
}

TEST(ClampedValueTests, PlaybackRateClampsToQuarterAndFour)
{
    expectClamps<PlaybackRate>({{nan, 1}, {0, 0.25}, {0.1, 0.25}, {1.5, 1.5}, {4.5, 4}, {infinity, 4},
                                {-infinity, 0.25}});
}

TEST(ClampedValueTests, SubtitleScaleLowerBoundIsTheSinglePrecisionTenth)
{
    // 0.1f is about 0.1000000015, slightly above the double 0.1. The double 0.1 is therefore below
    // the lower bound and is raised to it, as 0.09999999 is.
    expectClamps<SubtitleScale>({{nan, 1}, {0, 0.1f}, {0.1, 0.1f}, {0.09999999, 0.1f}, {5.5, 5}, {2.5, 2.5}});
    EXPECT_EQ(SubtitleScale(0.0).rawValue(), 0.1f);
    EXPECT_GT(double(SubtitleScale(0.0).rawValue()), 0.1);
}

TEST(ClampedValueTests, EqualizerGainClampsToTwentyDecibels)
{
    expectClamps<EqualizerGain>({{nan, 0}, {25.5, 20}, {-21, -20}, {-3.5, -3.5}, {infinity, 20}, {-infinity, -20}});
}

TEST(ClampedValueTests, SubtitleScaleRatio)
{
    struct RatioCase {
        double value;
        double reference;
        float expected;
    };
    // A zero, negative or NaN reference gives 1, as does a NaN value. Otherwise the quotient is
    // clamped: 100 / 10 = 10 drops to 5, and 0 / 10 rises to 0.1f. 1e300 / 1e-300 overflows to
    // infinity and ends at 5, while infinity / infinity is NaN and gives 1.
    const std::vector<RatioCase> cases = {
        {3, 0, 1}, {3, -2, 1}, {3, nan, 1}, {nan, 10, 1}, {100, 10, 5}, {0, 10, 0.1f}, {15, 10, 1.5f},
        {1e300, 1e-300, 5}, {infinity, infinity, 1},
    };
    for (const auto& [value, reference, expected] : cases)
        EXPECT_EQ(SubtitleScale::ratio(value, reference).rawValue(), expected) << value << " / " << reference;
}

TEST(ClampedValueTests, NamedConstants)
{
    EXPECT_EQ(PlaybackPosition::start.rawValue(), 0);
    EXPECT_EQ(PlaybackPosition::end.rawValue(), 1);
    EXPECT_EQ(Volume::muted.rawValue(), 0);
    EXPECT_EQ(Volume::normal.rawValue(), 1);
    EXPECT_EQ(Volume::maximum.rawValue(), 2);
    EXPECT_EQ(PlaybackRate::normal.rawValue(), 1);
    EXPECT_EQ(PlaybackRate::half.rawValue(), 0.5f);
    EXPECT_EQ(PlaybackRate::doubled.rawValue(), 2);
    EXPECT_EQ(PlaybackRate::minimum.rawValue(), 0.25f);
    EXPECT_EQ(PlaybackRate::maximum.rawValue(), 4);
    EXPECT_EQ(SubtitleScale::normal.rawValue(), 1);
    EXPECT_EQ(SubtitleScale::half.rawValue(), 0.5f);
    EXPECT_EQ(SubtitleScale::doubled.rawValue(), 2);
    EXPECT_EQ(EqualizerGain::flat.rawValue(), 0);
    EXPECT_EQ(EqualizerGain::minimum.rawValue(), -20);
    EXPECT_EQ(EqualizerGain::maximum.rawValue(), 20);
}

TEST(ClampedValueTests, EqualValuesHashAlikeAndOrderByRawValue)
{
    EXPECT_EQ(Volume(3.0), Volume(2.0));
    EXPECT_EQ(std::hash<Volume>{}(Volume(3.0)), std::hash<Volume>{}(Volume(2.0)));
    // Negative and positive zero compare equal but differ in their bits, so a hash over the raw
    // bytes would break the rule that equal keys hash alike.
    EXPECT_EQ(EqualizerGain(-0.0), EqualizerGain(0.0));
    EXPECT_EQ(std::hash<EqualizerGain>{}(EqualizerGain(-0.0)), std::hash<EqualizerGain>{}(EqualizerGain(0.0)));
    EXPECT_EQ(std::hash<PlaybackPosition>{}(PlaybackPosition(-0.0)), std::hash<PlaybackPosition>{}(PlaybackPosition(0.0)));

    EXPECT_LT(PlaybackRate(0.5), PlaybackRate(1.0));
    // 9.0 is clamped to 4 before the comparison, so it equals the maximum instead of exceeding it.
    EXPECT_GE(PlaybackRate(9.0), PlaybackRate::maximum);
    EXPECT_GT(SubtitleScale(2.0), SubtitleScale::normal);
    EXPECT_LE(EqualizerGain(-30.0), EqualizerGain::minimum);

    // 3.0, 2.0 and the maximum all hold 2 and collapse into one element; muted is the other.
    const std::unordered_set<Volume> volumes = {Volume(3.0), Volume(2.0), Volume::maximum, Volume::muted};
    EXPECT_EQ(volumes.size(), 2u);
}

} // namespace
} // namespace kordo
