// A signed span of time kept as whole seconds and attoseconds, both carrying the span's sign, so
// spans far beyond what the engine's 64-bit milliseconds hold can still be narrowed with care.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ratio>
#include <string>
#include <type_traits>

namespace kordo {

class Duration {
public:
    static constexpr std::int64_t attosecondsPerSecond = 1'000'000'000'000'000'000;

    // A count and whether it saturated at the limits of a signed 64-bit value.
    struct Count {
        std::int64_t value;
        bool overflowed;
        friend bool operator==(const Count&, const Count&) = default;
    };

    constexpr Duration() = default;

    // From any integer span of at most one second per tick (nanoseconds up to seconds), exactly.
    template <typename Rep, typename Period>
        requires std::is_integral_v<Rep> && (Period::num == 1)
    constexpr Duration(std::chrono::duration<Rep, Period> span)
        : Duration(fromChrono(span))
    {
    }

    // `attoseconds` must carry the sign of `seconds` (either may be 0) and stay below one second.
    static constexpr Duration fromComponents(std::int64_t seconds, std::int64_t attoseconds)
    {
        Duration duration;
        duration.m_seconds = seconds;
        duration.m_attoseconds = attoseconds;
        return duration;
    }

    // Whole milliseconds nearest to `seconds`, held to what a 64-bit count of them takes; not a
    // number gives 0.
    static Duration fromSeconds(double seconds);

    constexpr std::int64_t seconds() const { return m_seconds; }
    constexpr std::int64_t attoseconds() const { return m_attoseconds; }
    // The span in seconds, to a double's precision.
    constexpr double inSeconds() const { return double(m_seconds) + double(m_attoseconds) * 1e-18; }

    // Whole units of 1/unitsPerSecond s, truncated toward zero; unitsPerSecond must be positive and
    // divide 10^18 (a second in attoseconds).
    Count countReportingOverflow(std::int64_t unitsPerSecond) const;
    Count millisecondsReportingOverflow() const { return countReportingOverflow(1000); }
    Count microsecondsReportingOverflow() const { return countReportingOverflow(1'000'000); }

    // "m:ss" under an hour, else "h:mm:ss", with "-" in front of a negative span.
    std::string clockString() const;

    friend constexpr auto operator<=>(const Duration&, const Duration&) = default;

private:
    template <typename Rep, typename Period>
    static constexpr Duration fromChrono(std::chrono::duration<Rep, Period> span)
    {
        const auto whole = std::chrono::duration_cast<std::chrono::duration<std::int64_t>>(span);
        const auto rest = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::atto>>(span - whole);
        return fromComponents(whole.count(), rest.count());
    }

    std::int64_t m_seconds = 0;
    std::int64_t m_attoseconds = 0;
};

} // namespace kordo
