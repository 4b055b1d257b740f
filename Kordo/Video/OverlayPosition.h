// Where the engine anchors the logo and the marquee: a set of side flags. The empty set is the centre.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>

namespace kordo {

// Wraps an int whose bits name the sides an overlay is anchored to, and gives it set operations:
// union, intersection, symmetric difference and difference. The value is immutable from outside
// except by assignment, and each operator returns a new one. Bits beyond the four named sides are
// kept, so a raw number read from the engine comes back unchanged through rawValue().
class OverlayPosition {
public:
    constexpr OverlayPosition() = default;
    // Any number is taken as it is.
    constexpr explicit OverlayPosition(int rawValue)
        : m_rawValue(rawValue)
    {
    }
    // The union of the members listed.
    constexpr OverlayPosition(std::initializer_list<OverlayPosition> members)
    {
        // An empty list leaves 0, the centre; left and top give 1 | 4 = 5, which equals topLeft.
        for (const OverlayPosition member : members)
            m_rawValue |= member.m_rawValue;
    }

    // Only declared here, as the class is still incomplete at this point; the constexpr
    // definitions follow it.
    static const OverlayPosition center;
    static const OverlayPosition left;
    static const OverlayPosition right;
    static const OverlayPosition top;
    static const OverlayPosition bottom;
    static const OverlayPosition topLeft;
    static const OverlayPosition topRight;
    static const OverlayPosition bottomLeft;
    static const OverlayPosition bottomRight;

    constexpr int rawValue() const { return m_rawValue; }
    // True when every bit of the other is set here: topLeft contains left (5 & 1 = 1), but not the
    // reverse (1 & 5 is not 5). Every value contains center.
    constexpr bool contains(OverlayPosition other) const { return (m_rawValue & other.m_rawValue) == other.m_rawValue; }

    friend constexpr OverlayPosition operator|(OverlayPosition a, OverlayPosition b) { return OverlayPosition(a.m_rawValue | b.m_rawValue); }
    friend constexpr OverlayPosition operator&(OverlayPosition a, OverlayPosition b) { return OverlayPosition(a.m_rawValue & b.m_rawValue); }
    friend constexpr OverlayPosition operator^(OverlayPosition a, OverlayPosition b) { return OverlayPosition(a.m_rawValue ^ b.m_rawValue); }
    // Taking away a side that is not set changes nothing; topLeft - left is 5 & ~1 = 4, top.
    friend constexpr OverlayPosition operator-(OverlayPosition a, OverlayPosition b) { return OverlayPosition(a.m_rawValue & ~b.m_rawValue); }
    friend constexpr bool operator==(OverlayPosition, OverlayPosition) = default;

private:
    int m_rawValue = 0;
};

// Each corner is the sum of its two sides, so a new constant must keep to that.
inline constexpr OverlayPosition OverlayPosition::center(0);
inline constexpr OverlayPosition OverlayPosition::left(1);
inline constexpr OverlayPosition OverlayPosition::right(2);
inline constexpr OverlayPosition OverlayPosition::top(4);
inline constexpr OverlayPosition OverlayPosition::bottom(8);
inline constexpr OverlayPosition OverlayPosition::topLeft(5);
inline constexpr OverlayPosition OverlayPosition::topRight(6);
inline constexpr OverlayPosition OverlayPosition::bottomLeft(9);
inline constexpr OverlayPosition OverlayPosition::bottomRight(10);

} // namespace kordo

template <>
struct std::hash<kordo::OverlayPosition> {
    std::size_t operator()(kordo::OverlayPosition position) const noexcept { return std::hash<int>()(position.rawValue()); }
};
