// A machine-word number as the engine's 32-bit options take it: clamped, never refused.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kordo {

constexpr int clampedToInt32(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace kordo
