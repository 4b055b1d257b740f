// The source picture a memory video output opens with: coded size, visible area, sample aspect and
// orientation, laid out as the engine extension's record so the setup reads it in place.
#pragma once

#include "engine-extension/engine_extension.h"

#include <cstdint>
#include <type_traits>

namespace kordo {

struct PixelBufferSourceGeometry {
    std::uint32_t codedWidth = 0;
    std::uint32_t codedHeight = 0;
    std::uint32_t visibleWidth = 0;
    std::uint32_t visibleHeight = 0;
    std::uint32_t xOffset = 0;
    std::uint32_t yOffset = 0;
    std::uint32_t sarNumerator = 0;
    std::uint32_t sarDenominator = 0;
    // 0-7 in the engine's numbering, 0 upright.
    std::uint32_t sourceOrientationRawValue = 0;

    // Non-zero sizes and aspect terms, the visible area inside the coded one, a known orientation.
    bool isValid() const;

    static PixelBufferSourceGeometry from(const libvlc_video_source_geometry_t& record);
    libvlc_video_source_geometry_t record() const;

    friend bool operator==(const PixelBufferSourceGeometry&, const PixelBufferSourceGeometry&) = default;
};

static_assert(sizeof(PixelBufferSourceGeometry) == sizeof(libvlc_video_source_geometry_t));
static_assert(std::is_standard_layout_v<PixelBufferSourceGeometry>);

} // namespace kordo
