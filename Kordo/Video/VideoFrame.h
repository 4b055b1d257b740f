// One picture on its way to the screen: the buffer the engine drew into (or a rescaled copy), the
// render generation it was made under, and when it was shown.
#pragma once

#include "Kordo/Video/PixelBuffer.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace kordo {

struct VideoFrame {
    std::shared_ptr<const PixelBuffer> buffer;
    std::uint64_t generation = 0;
    std::chrono::steady_clock::time_point time;

    int width() const { return buffer ? buffer->width() : 0; }
    int height() const { return buffer ? buffer->height() : 0; }
};

} // namespace kordo
