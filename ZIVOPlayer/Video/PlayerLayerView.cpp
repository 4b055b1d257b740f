#include "ZIVOPlayer/Video/PlayerLayerView.h"

#include "Kordo/Video/PixelBufferPool.h"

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
        const auto renderer = m_renderer.lock();
        if (!renderer || frame.width < 1 || frame.height < 1)
            return;
        if (!m_pool || m_pool->width() != frame.width || m_pool->height() != frame.height)
            m_pool = kordo::PixelBufferPool::make(frame.width, frame.height);
        const std::shared_ptr<kordo::PixelBuffer> buffer = m_pool ? m_pool->takeBuffer() : nullptr;
        if (!buffer)
            return;
        const std::size_t rowBytes = std::size_t(frame.width) * 4;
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
        auto copier = std::make_shared<FrameCopier>(drawable()->renderer());
        m_model->player().setVideoFrameHandler([copier](const media::VideoFrameView& frame) { (*copier)(frame); });
    }
    emit modelChanged();
}

void PlayerLayerView::leaveModel()
{
    if (m_model)
        m_model->player().setVideoFrameHandler({});
    m_model = nullptr;
}

} // namespace zivo
