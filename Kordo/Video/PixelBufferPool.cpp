/*
 * Lends out picture buffers and takes them back through the deleter of the shared pointer it
 * returns. make() checks the size, the renderer's sizing rules set how many buffers may be out and
 * how many are kept, and one lock guards the free list and the count of those out.
 */
#include "Kordo/Video/PixelBufferPool.h"

#include "Kordo/Video/PixelBufferRenderer.h"

#include <utility>

namespace kordo {

std::size_t PixelBufferPool::bytesPerRow(int width)
{
    if (width < 1 || width > maximumSide)
        return 0;
    // A width of 100 needs 400 bytes: 463 / 64 = 7 blocks, so 448.
    return (std::size_t(width) * 4 + 63) / 64 * 64;
}

std::shared_ptr<PixelBufferPool> PixelBufferPool::make(int width, int height)
{
    const std::size_t rowBytes = bytesPerRow(width);
    std::size_t frameBytes = 0;
    if (rowBytes == 0 || height < 1 || height > maximumSide || __builtin_mul_overflow(rowBytes, std::size_t(height), &frameBytes)
        || frameBytes > maximumFrameBytes)
        return nullptr;
    return std::shared_ptr<PixelBufferPool>(new PixelBufferPool(width, height, rowBytes));
}

PixelBufferPool::PixelBufferPool(int width, int height, std::size_t bytesPerRow)
    : m_width(width)
    , m_height(height)
    , m_bytesPerRow(bytesPerRow)
    , m_minimumBufferCount(PixelBufferRenderer::minimumBufferCount(width, height))
    , m_allocationThreshold(PixelBufferRenderer::allocationThreshold(width, height))
{
}

std::shared_ptr<PixelBuffer> PixelBufferPool::takeBuffer()
{
    std::unique_ptr<PixelBuffer> reused;
    const bool available = m_state.withLock([&](State& state) {
        if (state.outstanding >= m_allocationThreshold)
            return false;
        // The place is claimed under the lock and a new buffer is made after it, so the threshold
        // holds across threads without allocating inside the lock.
        ++state.outstanding;
        if (!state.free.empty()) {
            reused = std::move(state.free.back());
            state.free.pop_back();
        }
        return true;
    });
    if (!available)
        return nullptr;
    PixelBuffer* buffer = reused ? reused.release() : new PixelBuffer(m_width, m_height, m_bytesPerRow);
    // A buffer outliving its pool is freed by its last holder.
    return std::shared_ptr<PixelBuffer>(buffer, [pool = weak_from_this()](PixelBuffer* given) {
        if (const auto alive = pool.lock())
            alive->giveBack(given);
        else
            delete given;
    });
}

int PixelBufferPool::outstandingBufferCount() const
{
    return m_state.withLock([](const State& state) { return state.outstanding; });
}

void PixelBufferPool::giveBack(PixelBuffer* buffer)
{
    // Declared outside the lock, so a surplus buffer is freed after the lock is released. With a
    // minimum of 1, three returned buffers leave one kept and two freed.
    std::unique_ptr<PixelBuffer> returned(buffer);
    m_state.withLock([&](State& state) {
        --state.outstanding;
        if (int(state.free.size()) < m_minimumBufferCount)
            state.free.push_back(std::move(returned));
    });
}

} // namespace kordo
