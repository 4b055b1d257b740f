// A playback speed factor from 0.25 to 4: 1 is normal speed.
#pragma once

#include "Kordo/Base/ClampedValue.h"

namespace kordo {

struct PlaybackRateRange {
    static constexpr float lower = 0.25f;
    static constexpr float upper = 4.0f;
    // Normal speed, since 0 would lie outside the range.
    static constexpr float notANumber = 1.0f;
};

class PlaybackRate : public ClampedValue<float, PlaybackRateRange> {
public:
    using ClampedValue::ClampedValue;

    static const PlaybackRate normal;
    static const PlaybackRate half;
    static const PlaybackRate doubled;
    static const PlaybackRate minimum;
    static const PlaybackRate maximum;
};

// These constants are powers of two, so float holds them exactly and no rounding separates
// `minimum` or `maximum` from the range bounds. The bounds are written out again here and must
// change together with PlaybackRateRange.
inline constexpr PlaybackRate PlaybackRate::normal{1.0};
inline constexpr PlaybackRate PlaybackRate::half{0.5};
inline constexpr PlaybackRate PlaybackRate::doubled{2.0};
inline constexpr PlaybackRate PlaybackRate::minimum{0.25};
inline constexpr PlaybackRate PlaybackRate::maximum{4.0};

} // namespace kordo

// Lets a rate be a key in std::unordered_map or std::unordered_set.
template <>
struct std::hash<kordo::PlaybackRate> : kordo::ClampedValueHash<kordo::PlaybackRate> {};
