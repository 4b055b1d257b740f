// The skip and time-range arithmetic of Picture in Picture, at the edges and beyond 64 bits.
#include "Kordo/PiP/PiPController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using kordo::PiPController;
using kordo::PiPTimeRange;

namespace {

constexpr std::int64_t maxMs = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minMs = std::numeric_limits<std::int64_t>::min();

TEST(PiPSkipArithmetic, IntervalsAreTruncatedMillisecondsThatSaturate)
{
    struct Case {
        double seconds;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {10, 10'000},
        {-10, -10'000},
        {0.0019, 1},
        {-0.0019, -1},
        {1e300, maxMs},
        {-1e300, minMs},
        {9.3e15, maxMs},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(PiPController::intervalMilliseconds(each.seconds), each.expected) << each.seconds;
}

// The current time is brought into the media before the interval is added: -3'000 counts as 0 and
// gives 1'000, and 20'000 counts as 12'000 and gives 11'000. A duration of 0 is a known one and
// holds the target at 0.
TEST(PiPSkipArithmetic, TargetsStayWithinTheStartAndAKnownDuration)
{
    struct Case {
        std::int64_t current;
        std::int64_t interval;
        std::optional<std::int64_t> duration;
        std::int64_t expected;
    };
    const Case cases[] = {
        {5'000, 10'000, 12'000, 12'000},
        {5'000, -10'000, 12'000, 0},
        {5'000, 10'000, std::nullopt, 15'000},
        {5'000, -10'000, std::nullopt, 0},
        {-3'000, 1'000, 12'000, 1'000},
        {20'000, -1'000, 12'000, 11'000},
        {5'000, 1'000, 0, 0},
        {5'000, maxMs, 12'000, 12'000},
        {5'000, maxMs, std::nullopt, maxMs},
        {maxMs, maxMs, std::nullopt, maxMs},
        {maxMs, minMs, std::nullopt, 0},
        {5'000, minMs, 12'000, 0},
    };
    for (const Case& each : cases)
        EXPECT_EQ(PiPController::skipTarget(each.current, each.interval, each.duration), each.expected)
            << each.current << " + " << each.interval;
}

// The second value is a length counted from the start. A time at or past the end stretches the
// range to one millisecond beyond it, 10'000 to 10'001; a time of -500 moves the start and keeps
// the end at 10'000. A length of 0 counts as unknown.
TEST(PiPTimeRange, TheRangeAlwaysHoldsTheTimebasesTime)
{
    struct Case {
        std::int64_t time;
        std::optional<std::int64_t> length;
        PiPTimeRange expected;
    };
    const Case cases[] = {
        {4'000, 10'000, {0, 10'000}},
        {12'000, 10'000, {0, 12'001}},
        {-500, 10'000, {-500, 10'500}},
        {10'000, 10'000, {0, 10'001}},
        {0, 10'000, {0, 10'000}},
        {4'000, std::nullopt, {0, std::nullopt}},
        {4'000, 0, {0, std::nullopt}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(PiPController::timeRange(each.time, each.length), each.expected) << each.time;
}

} // namespace
