// The drawable of a view on the memory video path: a display renderer that the native player's sink
// feeds, and that hands the newest frame to the view's layer.
#pragma once

#include "Kordo/Player/Drawable.h"
#include "Kordo/Video/PixelBufferRenderer.h"

#include <memory>

namespace kordo {

class VideoDrawable final : public Drawable {
public:
    explicit VideoDrawable(std::weak_ptr<PixelBufferDisplayLayer> layer);

    const std::shared_ptr<PixelBufferRenderer>& renderer() const { return m_renderer; }

    std::shared_ptr<NativeVideoOutput> makeVideoOutput(NativePlayerHandleLifetime& handle) override;

private:
    const std::shared_ptr<PixelBufferRenderer> m_renderer;
};

} // namespace kordo
