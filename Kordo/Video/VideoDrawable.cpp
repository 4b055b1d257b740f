/*
 * Gives a view its own renderer bound to the view's layer, and feeds it from the one sink shared
 * by everything on the same native player.
 */
#include "Kordo/Video/VideoDrawable.h"

#include "Kordo/Video/VideoFrameSink.h"

#include <utility>

namespace kordo {

VideoDrawable::VideoDrawable(std::weak_ptr<PixelBufferDisplayLayer> layer)
    : m_renderer(PixelBufferRenderer::make())
{
    m_renderer->setDisplayLayer(std::move(layer));
}

std::shared_ptr<NativeVideoOutput> VideoDrawable::makeVideoOutput(NativePlayerHandleLifetime& handle)
{
    return VideoFrameSink::forHandle(handle);
}

} // namespace kordo
