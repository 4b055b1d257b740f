// An equaliser gain in decibels, from -20 to 20: 0 is flat.
#pragma once

#include "Kordo/Base/ClampedValue.h"

namespace kordo {

// Read by ClampedValue as its Range argument; the value for not-a-number, 0, lies inside the
// bounds and equals `flat`.
struct EqualizerGainRange {
    static constexpr float lower = -20.0f;
    static constexpr float upper = 20.0f;
    static constexpr float notANumber = 0.0f;
};

class EqualizerGain : public ClampedValue<float, EqualizerGainRange> {
public:
    using ClampedValue::ClampedValue;

    static const EqualizerGain flat;
    static const EqualizerGain minimum;
    static const EqualizerGain maximum;
};

// Defined after the class because EqualizerGain is still incomplete inside its own body. A change
// to the range bounds must be repeated in `minimum` and `maximum`.
inline constexpr EqualizerGain EqualizerGain::flat{0.0};
inline constexpr EqualizerGain EqualizerGain::minimum{-20.0};
inline constexpr EqualizerGain EqualizerGain::maximum{20.0};

} // namespace kordo

template <>
struct std::hash<kordo::EqualizerGain> : kordo::ClampedValueHash<kordo::EqualizerGain> {};
