/*
 * Turns spans and integers into the narrower counts the engine takes, giving back either the value
 * or an error made of the argument's name and the rule it breaks. The checks are layered: the
 * Int32 millisecond check calls the non-negative one, which calls the plain range check, and the
 * first rule broken decides the message. No state is kept between calls.
 */
#include "Kordo/Base/ArgumentChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kordo {

namespace {

// Joins the two texts with nothing between them, so every rule text has to begin with a space.
VLCError broken(std::string_view name, std::string_view rule)
{
    std::string text(name);
    text += rule;
    return VLCError::invalidInput(std::move(text));
}

constexpr std::string_view millisecondRange = " is outside the supported millisecond range";
constexpr std::string_view nonNegative = " must be non-negative";
constexpr std::string_view fitsInt32 = " must fit in Int32";

// The engine counts time in microseconds: a millisecond count beyond this would overflow there.
constexpr std::int64_t millisecondLimit = std::numeric_limits<std::int64_t>::max() / 1000;

bool fitsInInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::expected<std::int64_t, VLCError> validatedMilliseconds(Duration value, std::string_view name)
{
    const auto count = value.millisecondsReportingOverflow();
    // The bound is 9223372036854775 in both directions: times 1000 that still fits a signed 64-bit
    // value, while one millisecond more would not.
    if (count.overflowed || count.value > millisecondLimit || count.value < -millisecondLimit)
        return std::unexpected(broken(name, millisecondRange));
    return count.value;
}

std::expected<std::int64_t, VLCError> validatedNonNegativeMilliseconds(Duration value, std::string_view name)
{
    const auto milliseconds = validatedMilliseconds(value, name);
    // An error from the range check skips this test and is returned unchanged below.
    if (milliseconds && *milliseconds < 0)
        return std::unexpected(broken(name, nonNegative));
    return milliseconds;
}

std::expected<std::int32_t, VLCError> validatedInt32Milliseconds(Duration value, std::string_view name)
{
    const auto milliseconds = validatedNonNegativeMilliseconds(value, name);
    if (!milliseconds)
        return std::unexpected(milliseconds.error());
    if (*milliseconds > std::numeric_limits<std::int32_t>::max())
        return std::unexpected(broken(name, " must fit in 2147483647 milliseconds"));
    return static_cast<std::int32_t>(*milliseconds);
}

std::expected<std::int64_t, VLCError> validatedMicroseconds(Duration value, std::string_view name)
{
    const auto count = value.microsecondsReportingOverflow();
    if (count.overflowed)
        return std::unexpected(broken(name, " is outside the supported microsecond range"));
    return count.value;
}

std::int64_t millisecondsAtFraction(double fraction, std::int64_t duration)
{
    // Written as a negation so that NaN, for which every ordered comparison is false, also ends
    // here.
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return duration;
    // Half of 1001 ms is 500.5, which rounds to 501.
    const double point = std::round(fraction * double(duration));
    if (!std::isnormal(point) || point < 0)
        return 0;
    // A duration near the 64-bit maximum becomes 2^63 as a double, and converting that back would
    // be undefined.
    if (point >= 0x1p63)
        return duration;
    // Above 2^53 a double may round up past the true duration, so the result is capped.
    return std::min(duration, std::int64_t(point));
}

std::expected<std::uint32_t, VLCError> validatedUInt32(std::int64_t value, std::string_view name)
{
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(broken(name, " must be in 0...4294967295"));
    return static_cast<std::uint32_t>(value);
}

std::expected<std::int32_t, VLCError> validatedInt32(std::int64_t value, std::string_view name)
{
    if (!fitsInInt32(value))
        return std::unexpected(broken(name, fitsInt32));
    return static_cast<std::int32_t>(value);
}

std::expected<std::int32_t, VLCError> validatedNonNegativeInt32(std::int64_t value, std::string_view name)
{
    // Narrowing comes first, so -3000000000 is reported as not fitting Int32 and -1 as negative.
    const auto narrowed = validatedInt32(value, name);
    if (narrowed && *narrowed < 0)
        return std::unexpected(broken(name, nonNegative));
    return narrowed;
}

} // namespace kordo
