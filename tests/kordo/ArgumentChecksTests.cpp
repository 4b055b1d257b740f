/*
 * Pins which inputs the argument validators accept, what they return and the exact text of a
 * refusal. The two tables wrap a validator in a lambda that fixes the argument name and passes the
 * result through outcome(), so numbers of different widths and error texts share one column. One
 * loop per table then compares and labels a failure with the check and its input. Two shorter
 * tests cover scaling by a fraction and the error value itself.
 */
#include "Kordo/Base/ArgumentChecks.h"
#include "tests/kordo/KordoPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

// The narrowed value as a 64-bit number, or the error's text.
using Outcome = std::variant<std::int64_t, std::string>;

// Variants compare equal only when they hold the same alternative, so an error can never match a
// number. This is why the tables spell their numbers as std::int64_t.
template <typename T>
Outcome outcome(const std::expected<T, VLCError>& result)
{
    // Both 32-bit result types, signed and unsigned, fit in 64 bits, so this widening cannot hide
    // a wrapped value.
    if (result)
        return static_cast<std::int64_t>(*result);
    return result.error().description();
}

// std::function lets lambdas of different closure types share a column; check only labels
// failures.
struct DurationCase {
    const char* check;
    std::function<Outcome(Duration)> validate;
    Duration input;
    Outcome expected;
};

// When an input breaks two rules, the millisecond range is reported first: hugeNegative is refused
// for its range, not its sign.
TEST(ArgumentChecksTests, DurationChecksNarrowOrNameTheArgumentAndFirstBrokenRule)
{
    const auto milliseconds = [](Duration d) { return outcome(validatedMilliseconds(d, "offset")); };
    const auto nonNegative = [](Duration d) { return outcome(validatedNonNegativeMilliseconds(d, "timeout")); };
    const auto int32Milliseconds = [](Duration d) { return outcome(validatedInt32Milliseconds(d, "timeout")); };
    const auto microseconds = [](Duration d) { return outcome(validatedMicroseconds(d, "audioDelay")); };
    // 10^16 seconds is 10^19 ms, above the INT64_MAX of about 9.22 * 10^18, so this overflows
    // before any scaling to microseconds.
    const Duration huge = Duration::fromComponents(10'000'000'000'000'000, 0);
    const Duration hugeNegative = Duration::fromComponents(-10'000'000'000'000'000, 0);

    // Values sit on both sides of each limit. INT64_MAX / 1000 is 9223372036854775 ms; one more,
    // times 1000, is 9223372036854776000 and passes INT64_MAX. A duration of minus one attosecond
    // is accepted as 0, while a whole -1 ms is refused.
    const std::vector<DurationCase> cases = {
        {"ms", milliseconds, Duration(-1500ms), std::int64_t{-1500}},
        {"ms", milliseconds, huge, "Invalid input: offset is outside the supported millisecond range"},
        // The engine takes milliseconds as microseconds.
        {"ms", milliseconds, Duration(std::chrono::milliseconds(INT64_MAX / 1000)), std::int64_t{INT64_MAX / 1000}},
        {"ms", milliseconds, Duration(std::chrono::milliseconds(INT64_MAX / 1000 + 1)),
         "Invalid input: offset is outside the supported millisecond range"},
        {"ms", milliseconds, Duration(std::chrono::milliseconds(-(INT64_MAX / 1000) - 1)),
         "Invalid input: offset is outside the supported millisecond range"},
        {"ms", milliseconds, hugeNegative, "Invalid input: offset is outside the supported millisecond range"},
        {"non-negative ms", nonNegative, Duration::fromComponents(0, -1), std::int64_t{0}},
        {"non-negative ms", nonNegative, Duration(-1ms), "Invalid input: timeout must be non-negative"},
        {"non-negative ms", nonNegative, hugeNegative, "Invalid input: timeout is outside the supported millisecond range"},
        {"int32 ms", int32Milliseconds, Duration(2147483647ms), std::int64_t{2147483647}},
        {"int32 ms", int32Milliseconds, Duration(2147483648ms), "Invalid input: timeout must fit in 2147483647 milliseconds"},
        {"int32 ms", int32Milliseconds, Duration(-2s), "Invalid input: timeout must be non-negative"},
        {"int32 ms", int32Milliseconds, huge, "Invalid input: timeout is outside the supported millisecond range"},
        {"us", microseconds, Duration(-2500us), std::int64_t{-2500}},
        {"us", microseconds, Duration::fromComponents(9'223'372'036'855, 0),
         "Invalid input: audioDelay is outside the supported microsecond range"},
    };
    for (const auto& [check, validate, input, expected] : cases)
        EXPECT_EQ(validate(input), expected) << check << " of " << input.seconds() << " s " << input.attoseconds() << " as";
}

// With 10001 ms, 0.5 gives 5000.5 and must become 5001, where rounding half to even would give
// 5000. Fractions outside 0 to 1, infinities included, clamp to the nearer end, and NAN gives 0.
TEST(ArgumentChecksTests, FractionsOfADurationRoundHalfAwayFromZeroAndStayInside)
{
    const std::vector<std::pair<double, std::int64_t>> cases{
        {0.5, 5001}, {-1, 0}, {0, 0}, {NAN, 0}, {1, 10001}, {7, 10001}, {INFINITY, 10001}, {-INFINITY, 0}, {1e-300, 0}, {0.25, 2500}};
    for (const auto& [fraction, expected] : cases)
        EXPECT_EQ(millisecondsAtFraction(fraction, 10001), expected) << fraction;
    // Half of INT64_MAX is 2^62 - 0.5, which rounds away from zero to 2^62. It checks that the
    // largest total does not overflow.
    EXPECT_EQ(millisecondsAtFraction(0.5, INT64_MAX), std::int64_t{1} << 62);
}

// The input is 64-bit so that a row can hold values just outside the 32-bit ranges.
struct IntegerCase {
    const char* check;
    std::function<Outcome(std::int64_t)> validate;
    std::int64_t input;
    Outcome expected;
};

TEST(ArgumentChecksTests, IntegerChecksNeverWrap)
{
    const auto uint32 = [](std::int64_t v) { return outcome(validatedUInt32(v, "band")); };
    const auto int32 = [](std::int64_t v) { return outcome(validatedInt32(v, "arguments.count")); };
    const auto nonNegative = [](std::int64_t v) { return outcome(validatedNonNegativeInt32(v, "index")); };

    // Out-of-range rows would look plausible if truncated: 4294967296 would wrap to 0 and
    // 5000000000 to 705032704. For the non-negative check, -5000000000 breaks both rules and must
    // report the Int32 one.
    const std::vector<IntegerCase> cases = {
        {"uint32", uint32, 0, std::int64_t{0}},
        {"uint32", uint32, 4294967295, std::int64_t{4294967295}},
        {"uint32", uint32, -1, "Invalid input: band must be in 0...4294967295"},
        {"uint32", uint32, 4294967296, "Invalid input: band must be in 0...4294967295"},
        {"int32", int32, -2147483648, std::int64_t{-2147483648}},
        {"int32", int32, 2147483647, std::int64_t{2147483647}},
        {"int32", int32, 2147483648, "Invalid input: arguments.count must fit in Int32"},
        {"int32", int32, -2147483649, "Invalid input: arguments.count must fit in Int32"},
        {"non-negative int32", nonNegative, 0, std::int64_t{0}},
        {"non-negative int32", nonNegative, -1, "Invalid input: index must be non-negative"},
        {"non-negative int32", nonNegative, -5000000000, "Invalid input: index must fit in Int32"},
        {"non-negative int32", nonNegative, 5000000000, "Invalid input: index must fit in Int32"},
    };
    for (const auto& [check, validate, input, expected] : cases)
        EXPECT_EQ(validate(input), expected) << check << " of " << input;
}

TEST(ArgumentChecksTests, FailuresAreInvalidInputCarryingNameAndRule)
{
    const auto result = validatedNonNegativeMilliseconds(Duration(-1s), "timeout");
    // Fatal, because reading error() from a result that holds a value is undefined.
    ASSERT_FALSE(result);
    // Compares the error value, not its text: the rule is stored without the "Invalid input: "
    // prefix that description() adds.
    EXPECT_EQ(result.error(), VLCError::invalidInput("timeout must be non-negative"));
}

} // namespace
} // namespace kordo
