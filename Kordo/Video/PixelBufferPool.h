// BGRA buffers of one size, made as they are needed and kept for reuse. The pool never has more
// than its allocation threshold out at once: past it there is no buffer and the caller drops the
// frame, so a slow consumer never makes the pool grow.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Video/PixelBuffer.h"

#include "engine-shim/shim_video_geometry.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kordo {

class PixelBufferPool : public std::enable_shared_from_this<PixelBufferPool> {
public:
    // The largest side and frame a pool takes: sizes from files and windows stay within them.
    static constexpr int maximumSide = shim_video_maximum_side;
    static constexpr std::size_t maximumFrameBytes = SHIM_VIDEO_MAXIMUM_FRAME_BYTES;

    // The bytes of a row of `width` BGRA pixels, rounded up to whole 64-byte blocks; none past the bounds.
    static std::size_t bytesPerRow(int width);
    // None when a side is below 1 or above `maximumSide`, or a frame would exceed `maximumFrameBytes`.
    static std::shared_ptr<PixelBufferPool> make(int width, int height);

    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t bytesPerRow() const { return m_bytesPerRow; }
    // Buffers kept for reuse when they come back.
    int minimumBufferCount() const { return m_minimumBufferCount; }
    int allocationThreshold() const { return m_allocationThreshold; }

    // A buffer no one else holds, or none while `allocationThreshold` buffers are out. Any thread.
    std::shared_ptr<PixelBuffer> takeBuffer();
    int outstandingBufferCount() const;

private:
    PixelBufferPool(int width, int height, std::size_t bytesPerRow);

    struct State {
        std::vector<std::unique_ptr<PixelBuffer>> free;
        int outstanding = 0;
    };

    void giveBack(PixelBuffer* buffer);

    const int m_width;
    const int m_height;
    const std::size_t m_bytesPerRow;
    const int m_minimumBufferCount;
    const int m_allocationThreshold;
    Mutex<State> m_state;
};

} // namespace kordo
