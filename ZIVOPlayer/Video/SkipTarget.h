// Where a skip of the video controls lands: `seconds` from the position, never before the start and,
// when the length is known (above 0), never past it. While the length is unknown a skip forward moves
// forward, it never jumps back to the start. Not a number lands on the start.
#pragma once

#include <algorithm>
#include <cmath>

namespace zivo {

inline double skipTarget(double position, double seconds, double length)
{
    double target = position + seconds;
    if (length > 0)
        target = std::min(target, length);
    return std::isnan(target) ? 0 : std::max(target, 0.0);
}

} // namespace zivo
