/*
 * Converts between floating seconds, 64-bit unit counts and clock text. Values too large for a
 * count saturate at the 64-bit limits instead of wrapping, and the clock text is built from the
 * saturating millisecond count.
 */
#include "Kordo/Base/Duration.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kordo {

Duration Duration::fromSeconds(double seconds)
{
    if (std::isnan(seconds))
        return {};
    // 2^63 milliseconds, the first count past the largest.
    constexpr double limit = 9.223372036854775808e18;
    const double milliseconds = std::round(seconds * 1000);
    // The upper test includes the limit because 2^63 itself does not fit, while -2^63 does and
    // passes the strict test below.
    if (milliseconds >= limit)
        return std::chrono::milliseconds(std::numeric_limits<std::int64_t>::max());
    if (milliseconds < -limit)
        return std::chrono::milliseconds(std::numeric_limits<std::int64_t>::min());
    return std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

Duration::Count Duration::countReportingOverflow(std::int64_t unitsPerSecond) const
{
    constexpr auto minimum = std::numeric_limits<std::int64_t>::min();
    constexpr auto maximum = std::numeric_limits<std::int64_t>::max();
    // For milliseconds the divisor is 10^15, so 1.5 s gives 500 here and 1000 from the whole
    // seconds, 1500 in all. For -1.5 s both parts are negative and give -1500.
    const std::int64_t fraction = m_attoseconds / (attosecondsPerSecond / unitsPerSecond);
    std::int64_t whole = 0;
    if (__builtin_mul_overflow(unitsPerSecond, m_seconds, &whole))
        return {m_seconds < 0 ? minimum : maximum, true};
    std::int64_t sum = 0;
    // A sum can overflow only when both parts share a sign, so the fraction's sign tells which
    // limit was passed.
    if (__builtin_add_overflow(whole, fraction, &sum))
        return {fraction < 0 ? minimum : maximum, true};
    return {sum, false};
}

std::string Duration::clockString() const
{
    const std::int64_t milliseconds = millisecondsReportingOverflow().value;
    // The magnitude as unsigned: the most negative count has no signed counterpart.
    const std::uint64_t magnitude = milliseconds < 0 ? 0 - static_cast<std::uint64_t>(milliseconds)
                                                     : static_cast<std::uint64_t>(milliseconds);
    // Parts of a second are dropped, not rounded: 3725900 ms gives 3725 s, shown as 1:02:05.
    const std::uint64_t total = magnitude / 1000;
    const char* sign = milliseconds < 0 ? "-" : "";
    char text[48];
    if (total < 3600)
        std::snprintf(text, sizeof text, "%s%llu:%02llu", sign, static_cast<unsigned long long>(total / 60),
                      static_cast<unsigned long long>(total % 60));
    else
        std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", sign, static_cast<unsigned long long>(total / 3600),
                      static_cast<unsigned long long>(total % 3600 / 60), static_cast<unsigned long long>(total % 60));
    return text;
}

} // namespace kordo
