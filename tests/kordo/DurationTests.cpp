/*
 * Checks how Duration splits a span into seconds and attoseconds, counts it in smaller units,
 * converts it from and to floating-point seconds, and prints it as a clock. The tables concentrate
 * on signs, truncation and the limits of 64-bit counts, where a result is held at the nearest
 * limit. The tests are independent of each other.
 */
#include "Kordo/Base/Duration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

TEST(DurationTests, ChronoSpansSplitIntoSignedComponents)
{
    // Both components carry the sign: -1500 ms is -1 s and -0.5 s, not -2 s and +0.5 s.
    EXPECT_EQ(Duration(-1500ms), Duration::fromComponents(-1, -500'000'000'000'000'000));
    EXPECT_EQ(Duration(2500ms), Duration::fromComponents(2, 500'000'000'000'000'000));
    EXPECT_EQ(Duration(-7ns), Duration::fromComponents(0, -7'000'000'000));
    EXPECT_EQ(Duration(90s), Duration::fromComponents(90, 0));
}

TEST(DurationTests, CountsTruncateTowardZeroAndSaturate)
{
    // The overflow flag is checked beside the value because int64Max and int64Min can be exact
    // results as well as saturated ones.
    struct Case {
        Duration duration;
        std::int64_t unitsPerSecond;
        Duration::Count expected;
    };
    // In milliseconds, 9'223'372'036'854'775 s plus 0.807 s is exactly int64Max, and 0.808 s is
    // one too many. The negative side reaches one further, so -0.808 s still fits and -0.809 s
    // does not. Truncation goes toward zero: -1999 us is -1.999 ms and counts as -1.
    const std::vector<Case> cases = {
        {Duration(1999us), 1000, {1, false}},
        {Duration(-1999us), 1000, {-1, false}},
        {Duration::fromComponents(0, -1), 1000, {0, false}},
        {Duration::fromComponents(-1, -500'000'000'000'000'000), 1000, {-1500, false}},
        {Duration::fromComponents(10'000'000'000'000'000, 0), 1000, {int64Max, true}},
        {Duration::fromComponents(-10'000'000'000'000'000, 0), 1000, {int64Min, true}},
        {Duration::fromComponents(9'223'372'036'854'775, 807'000'000'000'000'000), 1000, {int64Max, false}},
        {Duration::fromComponents(9'223'372'036'854'775, 808'000'000'000'000'000), 1000, {int64Max, true}},
        {Duration::fromComponents(-9'223'372'036'854'775, -808'000'000'000'000'000), 1000, {int64Min, false}},
        {Duration::fromComponents(-9'223'372'036'854'775, -809'000'000'000'000'000), 1000, {int64Min, true}},
        {Duration::fromComponents(9'223'372'036'855, 0), 1'000'000, {int64Max, true}},
        {Duration(-3s), 1'000'000, {-3'000'000, false}},
        {Duration(1ns), 1'000'000'000, {1, false}},
    };
    for (const auto& [duration, units, expected] : cases) {
        const auto count = duration.countReportingOverflow(units);
        EXPECT_EQ(count.value, expected.value) << duration.seconds() << " s " << duration.attoseconds() << " as / " << units;
        EXPECT_EQ(count.overflowed, expected.overflowed) << duration.seconds() << " s / " << units;
    }
    EXPECT_EQ(Duration(1500ms).millisecondsReportingOverflow(), (Duration::Count{1500, false}));
    EXPECT_EQ(Duration(1500ms).microsecondsReportingOverflow(), (Duration::Count{1'500'000, false}));
}

TEST(DurationTests, SecondsToTheNearestMillisecondHeldToTheCount)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // 0.0004 s is 0.4 ms and rounds to zero, while the half in 0.0005 s rounds up to 1 ms. NaN
    // becomes zero, and 1e300 and the infinities stop at the millisecond limits.
    const struct {
        double seconds;
        Duration expected;
    } cases[] = {
        {1.5, Duration(1500ms)},       {-2.25, Duration(-2250ms)},          {0.0004, Duration()},
        {0.0005, Duration(1ms)},       {std::nan(""), Duration()},          {1e300, Duration(std::chrono::milliseconds(int64Max))},
        {infinity, Duration(std::chrono::milliseconds(int64Max))},         {-infinity, Duration(std::chrono::milliseconds(int64Min))},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(Duration::fromSeconds(seconds), expected) << seconds;
    EXPECT_DOUBLE_EQ(Duration(-1500ms).inSeconds(), -1.5);
    EXPECT_DOUBLE_EQ(Duration(5400s).inSeconds(), 5400);
}

TEST(DurationTests, ClockString)
{
    struct Case {
        Duration duration;
        const char* text;
    };
    // Fractions of a second are dropped, so 59999 ms prints as 0:59. The sign follows the
    // millisecond count: -1 ms keeps its minus although the digits are zero, but -1 attosecond
    // counts as 0 ms and has none. The saturated count of 9'223'372'036'854'775 whole seconds is
    // 2562047788015 hours and 775 seconds, hence 12:55.
    const std::vector<Case> cases = {
        {Duration(0s), "0:00"},
        {Duration(59999ms), "0:59"},
        {Duration(61s), "1:01"},
        {Duration(3599s), "59:59"},
        {Duration(3600s), "1:00:00"},
        {Duration(3725s), "1:02:05"},
        {Duration(-90s), "-1:30"},
        {Duration(-1ms), "-0:00"},
        {Duration(-999ms), "-0:00"},
        {Duration::fromComponents(0, -1), "0:00"},
        {Duration(360000s), "100:00:00"},
        // Saturated counts: the most negative one has no positive counterpart in 64 bits.
        {Duration::fromComponents(10'000'000'000'000'000, 0), "2562047788015:12:55"},
        {Duration::fromComponents(-10'000'000'000'000'000, 0), "-2562047788015:12:55"},
    };
    for (const auto& [duration, text] : cases)
        EXPECT_EQ(duration.clockString(), text) << duration.seconds() << " s " << duration.attoseconds() << " as";
}

} // namespace
} // namespace kordo
