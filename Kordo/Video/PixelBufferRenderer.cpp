/*
 * Carries finished frames from the video thread to the layer on the GUI thread, and holds the
 * decode pool for an open output. display() has outputFrame() fit the picture and stamp it with
 * the current generation, then enqueue() puts it in a one-frame slot. drainEnqueuedFrames()
 * empties that slot on the GUI thread, and deliver() drops frames whose generation has passed. One
 * lock guards the settings, the other the slot and its counters.
 */
#include "Kordo/Video/PixelBufferRenderer.h"

#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/Signposts.h"

#include "engine-shim/shim_video_geometry.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace kordo {

namespace {

// Frames over this many bytes count as huge; a pool aims at about three times as much.
constexpr std::int64_t hugeFrameBytes = std::int64_t(32) << 20;
constexpr std::int64_t poolBytes = std::int64_t(96) << 20;

// The pool's share for frames of this size, or none for a huge frame.
std::optional<int> bufferShare(int width, int height)
{
    // Sides below 1 count as 1, so bytes is at least 4 and the division below cannot be by zero. A
    // 1920x1080 frame has 8294400 bytes and gets 12 buffers; 3840x2160 has 33177600, just under
    // the limit, and gets 3.
    std::int64_t pixels = 0;
    std::int64_t bytes = 0;
    if (__builtin_mul_overflow(std::int64_t(std::max(width, 1)), std::int64_t(std::max(height, 1)), &pixels)
        || __builtin_mul_overflow(pixels, std::int64_t(4), &bytes) || bytes > hugeFrameBytes)
        return std::nullopt;
    return int(std::clamp<std::int64_t>(poolBytes / bytes, 3, 12));
}

// The buffer's pixels as an image, without a copy: written through when the buffer may be.
QImage imageOver(PixelBuffer& buffer)
{
    // The stride is passed because rows may be padded. The image only borrows the memory, so the
    // buffer must outlive it.
    return QImage(buffer.data(), buffer.width(), buffer.height(), qsizetype(buffer.bytesPerRow()), QImage::Format_RGB32);
}

QImage imageOver(const PixelBuffer& buffer)
{
    return QImage(buffer.data(), buffer.width(), buffer.height(), qsizetype(buffer.bytesPerRow()), QImage::Format_RGB32);
}

} // namespace

// For ordinary frames this equals the threshold, so every returned buffer is kept; for a huge one,
// up to 3 may be out but only 1 is kept.
int PixelBufferRenderer::minimumBufferCount(int width, int height)
{
    return bufferShare(width, height).value_or(1);
}

int PixelBufferRenderer::allocationThreshold(int width, int height)
{
    return bufferShare(width, height).value_or(3);
}

std::optional<QSize> PixelBufferRenderer::exactAspectOutputSize(const PixelBufferSourceGeometry& geometry)
{
    const libvlc_video_source_geometry_t record = geometry.record();
    unsigned width = 0;
    unsigned height = 0;
    if (!shim_video_exact_aspect_size(&record, &width, &height))
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::shared_ptr<PixelBufferRenderer> PixelBufferRenderer::make()
{
    return std::shared_ptr<PixelBufferRenderer>(new PixelBufferRenderer);
}

void PixelBufferRenderer::setDecodePool(std::shared_ptr<PixelBufferPool> pool)
{
    m_state.withLock([&](State& state) { state.pool = std::move(pool); });
}

std::shared_ptr<PixelBufferPool> PixelBufferRenderer::decodePool() const
{
    return m_state.withLock([](const State& state) { return state.pool; });
}

void PixelBufferRenderer::resetDecodeOutput()
{
    // Holds the old pools until the lock is released, so that freeing their buffers does not
    // happen under it.
    std::array<std::shared_ptr<PixelBufferPool>, 2> released;
    m_state.withLock([&](State& state) {
        released = {std::exchange(state.pool, nullptr), std::exchange(state.renderPool, nullptr)};
        ++state.renderGeneration;
    });
}

void PixelBufferRenderer::setRenderSize(std::optional<QSize> size)
{
    std::shared_ptr<PixelBufferPool> released;
    m_state.withLock([&](State& state) {
        // Setting the same size again must not raise the generation, or frames on their way would
        // be dropped for nothing.
        if (state.renderSize == size)
            return;
        state.renderSize = size;
        released = std::exchange(state.renderPool, nullptr);
        ++state.renderGeneration;
    });
}

std::optional<QSize> PixelBufferRenderer::renderSize() const
{
    return m_state.withLock([](const State& state) { return state.renderSize; });
}

void PixelBufferRenderer::setDisplayLayer(std::weak_ptr<PixelBufferDisplayLayer> layer)
{
    m_state.withLock([&](State& state) { state.displayLayer = std::move(layer); });
}

std::uint64_t PixelBufferRenderer::renderGeneration() const
{
    return m_state.withLock([](const State& state) { return state.renderGeneration; });
}

PixelBufferRenderer::EnqueueCounts PixelBufferRenderer::enqueueCounts() const
{
    return m_enqueueState.withLock([](const EnqueueState& state) { return state.counts; });
}

void PixelBufferRenderer::display(const std::shared_ptr<PixelBuffer>& frame)
{
    // Skips the costly fitting when nobody would see it. The layer may still go away afterwards,
    // so deliver() locks it again.
    const bool hasLayer = m_state.withLock([](const State& state) { return !state.displayLayer.expired(); });
    if (!hasLayer)
        return;
    if (std::optional<VideoFrame> output = outputFrame(frame))
        enqueue(std::move(*output));
}

std::optional<VideoFrame> PixelBufferRenderer::outputFrame(const std::shared_ptr<PixelBuffer>& frame)
{
    SignpostInterval interval("PixelBufferRenderer.outputPixelBuffer");
    const auto now = std::chrono::steady_clock::now();
    // Size and generation are read under one lock. Read apart, a frame fitted to the old size
    // could carry the new generation and pass the check in deliver().
    const auto [renderSize, generation] = m_state.withLock([](const State& state) {
        return std::pair(state.renderSize, state.renderGeneration);
    });
    if (!renderSize || renderSize->width() < 1 || renderSize->height() < 1
        || (frame->width() == renderSize->width() && frame->height() == renderSize->height()))
        return VideoFrame{frame, generation, now};

    // The pool is made on first need. The size may have changed since it was read above, so the
    // pool's own sides are compared and a pool of another size is replaced.
    const std::shared_ptr<PixelBufferPool> pool = m_state.withLock([&](State& state) {
        if (!state.renderPool || state.renderPool->width() != renderSize->width()
            || state.renderPool->height() != renderSize->height())
            state.renderPool = PixelBufferPool::make(renderSize->width(), renderSize->height());
        return state.renderPool;
    });
    // With a size beyond the pool's bounds, or with all buffers out, this frame is dropped.
    std::shared_ptr<PixelBuffer> rendered = pool ? pool->takeBuffer() : nullptr;
    if (!rendered)
        return std::nullopt;

    // The frame whole and centred, on black bars.
    QImage target = imageOver(*rendered);
    // A reused buffer still holds an older picture and a new one is uninitialised, so the bars
    // have to be painted.
    target.fill(Qt::black);
    // The smaller ratio fits both sides: 1920x1080 into 1000x1000 scales by about 0.52 to
    // 1000x562.5, placed 218.75 from the top.
    const double scale = std::min(double(renderSize->height()) / frame->height(), double(renderSize->width()) / frame->width());
    const QSizeF fitted(frame->width() * scale, frame->height() * scale);
    const QRectF placement(QPointF((renderSize->width() - fitted.width()) * 0.5, (renderSize->height() - fitted.height()) * 0.5), fitted);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placement, imageOver(std::as_const(*frame)));
    painter.end();
    return VideoFrame{std::move(rendered), generation, now};
}

void PixelBufferRenderer::enqueue(VideoFrame frame)
{
    // The replaced frame is let go after the lock is released, since dropping its last holder runs
    // the pool's deleter, which takes the pool's lock.
    std::optional<VideoFrame> replaced;
    const bool scheduleDrain = m_enqueueState.withLock([&](EnqueueState& state) {
        if (state.pending)
            ++state.counts.replacedFrames;
        replaced = std::exchange(state.pending, std::move(frame));
        // One scheduled drain serves all frames until the slot is found empty. Three frames before
        // the GUI thread gets to run count as 1 scheduled drain, 2 replaced and then 1 drained.
        if (state.isDrainScheduled)
            return false;
        state.isDrainScheduled = true;
        ++state.counts.scheduledDrains;
        return true;
    });
    // The weak reference keeps a queued call from prolonging the renderer's life.
    if (scheduleDrain)
        dispatchToGuiThread([renderer = weak_from_this()] {
            if (const auto alive = renderer.lock())
                alive->drainEnqueuedFrames();
        });
}

void PixelBufferRenderer::reportOutputRefused()
{
    dispatchToGuiThread([renderer = weak_from_this()] {
        const auto alive = renderer.lock();
        // The layer is looked up when the call runs, not when it was queued, and is called after
        // the lock is released.
        const std::shared_ptr<PixelBufferDisplayLayer> layer =
            alive ? alive->m_state.withLock([](const State& state) { return state.displayLayer.lock(); }) : nullptr;
        if (layer)
            layer->outputRefused();
    });
}

void PixelBufferRenderer::drainEnqueuedFrames()
{
    for (;;) {
        // The flag is cleared in the same locked step that finds the slot empty. Were these two
        // steps, a frame arriving between them would see a drain still scheduled and be left
        // waiting.
        std::optional<VideoFrame> frame = m_enqueueState.withLock([](EnqueueState& state) {
            std::optional<VideoFrame> taken = std::exchange(state.pending, std::nullopt);
            if (taken)
                ++state.counts.drainedFrames;
            else
                state.isDrainScheduled = false;
            return taken;
        });
        if (!frame)
            return;
        // Runs without the enqueue lock, so the video thread can fill the slot meanwhile; the next
        // pass picks that frame up.
        deliver(*frame);
    }
}

// A stale frame ends here, though drainedFrames has already counted it.
void PixelBufferRenderer::deliver(const VideoFrame& frame)
{
    // The layer is called without the lock, as it may change the render size itself; a change made
    // by another thread meanwhile lets at most this one frame of the older generation through.
    const std::shared_ptr<PixelBufferDisplayLayer> layer = m_state.withLock([&](const State& state) {
        return frame.generation == state.renderGeneration ? state.displayLayer.lock() : nullptr;
    });
    if (layer)
        layer->enqueue(frame);
}

} // namespace kordo
