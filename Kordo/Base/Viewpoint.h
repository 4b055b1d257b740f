// The viewing direction of a 360-degree video, in the engine's degrees.
#pragma once

#include <functional>

namespace kordo {

struct Viewpoint {
    float yaw = 0;
    float pitch = 0;
    float roll = 0;
    float fieldOfView = 0;

    // Compared as numbers: -0 equals 0, and NaN equals nothing.
    friend bool operator==(const Viewpoint&, const Viewpoint&) = default;
};

} // namespace kordo

// -0 and 0 hash alike, as they compare equal.
template <>
struct std::hash<kordo::Viewpoint> {
    std::size_t operator()(const kordo::Viewpoint& viewpoint) const noexcept;
};
