// A playback position as a fraction of the media's length, from 0 to 1.
#pragma once

#include "Kordo/Base/ClampedValue.h"

namespace kordo {

struct PlaybackPositionRange {
    static constexpr double lower = 0.0;
    static constexpr double upper = 1.0;
    static constexpr double notANumber = 0.0;
};

class PlaybackPosition : public ClampedValue<double, PlaybackPositionRange> {
public:
    using ClampedValue::ClampedValue;

    static const PlaybackPosition start;
    static const PlaybackPosition end;
};

inline constexpr PlaybackPosition PlaybackPosition::start{0.0};
inline constexpr PlaybackPosition PlaybackPosition::end{1.0};

} // namespace kordo

template <>
struct std::hash<kordo::PlaybackPosition> : kordo::ClampedValueHash<kordo::PlaybackPosition> {};
