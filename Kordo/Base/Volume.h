// A linear volume from 0 to 2: 1 is 100 %, 2 is 200 %.
#pragma once

#include "Kordo/Base/ClampedValue.h"

namespace kordo {

struct VolumeRange {
    static constexpr float lower = 0.0f;
    static constexpr float upper = 2.0f;
    // Normal volume, so a value that is not a number leads neither to silence nor to the maximum.
    static constexpr float notANumber = 1.0f;
};

class Volume : public ClampedValue<float, VolumeRange> {
public:
    using ClampedValue::ClampedValue;

    static const Volume muted;
    static const Volume normal;
    static const Volume maximum;
};

// Defined after the class, because Volume is still incomplete inside its own body and cannot be a
// constexpr member there.
inline constexpr Volume Volume::muted{0.0};
inline constexpr Volume Volume::normal{1.0};
inline constexpr Volume Volume::maximum{2.0};

} // namespace kordo

template <>
struct std::hash<kordo::Volume> : kordo::ClampedValueHash<kordo::Volume> {};
