// A number that always lies inside its type's inclusive range: every construction clamps, and a
// not-a-number input becomes the type's neutral value. So it reaches the engine without checks.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace kordo {

// `Range` gives `lower`, `upper` and `notANumber` as values of `Raw`.
template <typename Raw, typename Range>
class ClampedValue {
public:
    using RawValue = Raw;

    // Clamping in double precision before narrowing gives the narrowed-then-clamped result, since
    // the bounds are exact in `Raw`, and never narrows a value beyond `Raw`'s range.
    constexpr explicit ClampedValue(double value)
        : m_rawValue(clamped(value))
    {
    }

    constexpr Raw rawValue() const { return m_rawValue; }

    friend constexpr bool operator==(const ClampedValue&, const ClampedValue&) = default;
    friend constexpr auto operator<=>(const ClampedValue&, const ClampedValue&) = default;

    std::size_t hashValue() const
    {
        // Negative zero compares equal to zero, so it must hash alike.
        return std::hash<Raw>{}(m_rawValue == Raw(0) ? Raw(0) : m_rawValue);
    }

private:
    static constexpr Raw clamped(double value)
    {
        if (value != value)
            return Range::notANumber;
        if (value > double(Range::upper))
            return Range::upper;
        if (value < double(Range::lower))
            return Range::lower;
        return static_cast<Raw>(value);
    }

    Raw m_rawValue;
};

} // namespace kordo

namespace kordo {

template <typename Value>
struct ClampedValueHash {
    std::size_t operator()(const Value& value) const noexcept { return value.hashValue(); }
};

} // namespace kordo
