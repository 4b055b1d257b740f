// A subtitle text size factor from 0.1 to 5: 1 is normal size.
#pragma once

#include "Kordo/Base/ClampedValue.h"

namespace kordo {

struct SubtitleScaleRange {
    static constexpr float lower = 0.1f;
    static constexpr float upper = 5.0f;
    static constexpr float notANumber = 1.0f;
};

class SubtitleScale : public ClampedValue<float, SubtitleScaleRange> {
public:
    using ClampedValue::ClampedValue;

    static const SubtitleScale normal;
    static const SubtitleScale half;
    static const SubtitleScale doubled;

    // value / reference; 1 when the reference is not above 0 or the ratio is not a number.
    static constexpr SubtitleScale ratio(double value, double reference)
    {
        return reference > 0 ? SubtitleScale(value / reference) : SubtitleScale(1.0);
    }
};

inline constexpr SubtitleScale SubtitleScale::normal{1.0};
inline constexpr SubtitleScale SubtitleScale::half{0.5};
inline constexpr SubtitleScale SubtitleScale::doubled{2.0};

} // namespace kordo

template <>
struct std::hash<kordo::SubtitleScale> : kordo::ClampedValueHash<kordo::SubtitleScale> {};
