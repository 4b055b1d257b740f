/*
 * Copies the frames that the model's player delivers into pooled buffers and gives them to the
 * renderer of this surface. setModel installs the copying handler on the player, and leaveModel
 * takes it off before the model is swapped or the view goes. Changes of geometry, window, fill or
 * frame size only recompute the bounds sent to the player.
 */
#include "ZIVOPlayer/Video/PlayerLayerView.h"

#include "Kordo/Video/PixelBufferPool.h"

#include <QQuickWindow>
#include <QtMath>

#include <cstring>
#include <memory>

namespace zivo {

namespace {

// On the streaming thread, one frame after the other.
class FrameCopier {
public:
    explicit FrameCopier(std::weak_ptr<kordo::PixelBufferRenderer> renderer)
        : m_renderer(std::move(renderer))
    {
    }

    void operator()(const media::VideoFrameView& frame)
    {
        // The weak pointer lets the renderer go away between frames; the lock keeps it alive until
        // display returns.
        const auto renderer = m_renderer.lock();
        if (!renderer || frame.width < 1 || frame.height < 1)
            return;
        // First frame or a new size: a pool's buffers have one fixed size.
        if (!m_pool || m_pool->width() != frame.width || m_pool->height() != frame.height)
            m_pool = kordo::PixelBufferPool::make(frame.width, frame.height);
        const std::shared_ptr<kordo::PixelBuffer> buffer = m_pool ? m_pool->takeBuffer() : nullptr;
        if (!buffer)
            return;
        const std::size_t rowBytes = std::size_t(frame.width) * 4;
        // Row by row, because the two strides may differ: a frame 1920 wide copies 7680 bytes per
        // row and leaves any padding out.
        for (int row = 0; row < frame.height; ++row)
            std::memcpy(buffer->data() + std::size_t(row) * buffer->bytesPerRow(), frame.data + std::size_t(row) * frame.bytesPerRow,
                        rowBytes);
        renderer->display(buffer);
    }

private:
    const std::weak_ptr<kordo::PixelBufferRenderer> m_renderer;
    std::shared_ptr<kordo::PixelBufferPool> m_pool;
};

} // namespace

PlayerLayerView::PlayerLayerView(QQuickItem* parent)
    : VideoSurface(parent)
{
    connect(this, &VideoSurface::fillChanged, this, &PlayerLayerView::updateFrameBounds);
    connect(this, &VideoSurface::frameSizeChanged, this, &PlayerLayerView::updateFrameBounds);
    connect(this, &QQuickItem::windowChanged, this, &PlayerLayerView::updateFrameBounds);
}

PlayerLayerView::~PlayerLayerView()
{
    leaveModel();
}

void PlayerLayerView::setModel(AVVideoModel* model)
{
    if (m_model == model)
        return;
    leaveModel();
    m_model = model;
    if (m_model) {
        // Shared, so that copies of the handler use one copier and its pool.
        auto copier = std::make_shared<FrameCopier>(drawable()->renderer());
        m_model->player().setVideoFrameHandler([copier](const media::VideoFrameView& frame) { (*copier)(frame); });
        // Size changes that came while there was no model were skipped, so the bounds are sent
        // now.
        updateFrameBounds();
    }
    emit modelChanged();
}

void PlayerLayerView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    VideoSurface::geometryChange(newGeometry, oldGeometry);
    updateFrameBounds();
}

// Fitted, the picture's bounds are the item's pixels; filling, the box of the picture's shape that
// covers them. Without a size (no window, no layout yet) the pictures keep their own.
void PlayerLayerView::updateFrameBounds()
{
    if (!m_model)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF pixels = size() * ratio;
    QSize bounds = pixels.toSize();
    const QSize frame = frameSize();
    if (fill() && !frame.isEmpty() && !bounds.isEmpty()) {
        const double aspect = double(frame.width()) / frame.height();
        // A 1920x1080 frame on 800x600 pixels is wider (1.78 against 1.33), so the height stays
        // 600 and the width becomes 1067. Rounding up keeps the box from falling a pixel short.
        bounds = aspect > pixels.width() / pixels.height() ? QSize(qCeil(pixels.height() * aspect), bounds.height())
                                                            : QSize(bounds.width(), qCeil(pixels.width() / aspect));
    }
    m_model->player().setVideoFrameBounds(bounds);
}

void PlayerLayerView::leaveModel()
{
    if (m_model)
        m_model->player().setVideoFrameHandler({});
    m_model = nullptr;
}

} // namespace zivo
