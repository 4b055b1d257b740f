// One BGRA picture in memory: rows of whole pixels, each row starting on a 64-byte boundary. A pool
// hands it out and takes it back when its last holder lets go.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordo {

class PixelBuffer {
public:
    PixelBuffer(int width, int height, std::size_t bytesPerRow);
    ~PixelBuffer();

    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t bytesPerRow() const { return m_bytesPerRow; }
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }

private:
    const int m_width;
    const int m_height;
    const std::size_t m_bytesPerRow;
    std::uint8_t* const m_data;
};

} // namespace kordo
