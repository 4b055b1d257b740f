/*
 * Owns one uninitialised block per picture; delete must name the same alignment as new. Later rows
 * stay aligned only if bytesPerRow divides by 64.
 */
#include "Kordo/Video/PixelBuffer.h"

#include <new>

namespace kordo {

namespace {

constexpr std::align_val_t rowAlignment{64};

} // namespace

PixelBuffer::PixelBuffer(int width, int height, std::size_t bytesPerRow)
    : m_width(width)
    , m_height(height)
    , m_bytesPerRow(bytesPerRow)
    , m_data(static_cast<std::uint8_t*>(::operator new(bytesPerRow * std::size_t(height), rowAlignment)))
{
}

PixelBuffer::~PixelBuffer()
{
    ::operator delete(m_data, rowAlignment);
}

} // namespace kordo
