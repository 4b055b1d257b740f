// Where a native player's pictures go: its one set of memory video callbacks, installed when the sink
// is made and kept for the native player's whole life (the handle's lifetime owns the sink). The
// pictures reach the drawable's renderer and every subscriber's, all from the same callbacks; a
// change of either takes effect with the next picture, also on an output already open.
#pragma once

#include "Kordo/Player/Drawable.h"
#include "Kordo/Video/PixelBufferRenderer.h"
#include "Kordo/Video/PixelBufferRendererCallbackContext.h"

#include <memory>

namespace kordo {

class NativePlayerHandleLifetime;

class VideoFrameSink final : public NativeVideoOutput {
public:
    // The sink of the native player of `handle`, made and installed when it has none. GUI thread.
    static std::shared_ptr<VideoFrameSink> forHandle(NativePlayerHandleLifetime& handle);

    void setDrawable(std::shared_ptr<Drawable> drawable) override;
    void subscribe(std::shared_ptr<PixelBufferRenderer> renderer);
    void unsubscribe(const PixelBufferRenderer* renderer);

    const std::shared_ptr<PixelBufferRendererCallbackContext>& context() const { return m_context; }

private:
    explicit VideoFrameSink(NativePlayerHandleLifetime& handle);

    const std::shared_ptr<PixelBufferRendererCallbackContext> m_context;
};

} // namespace kordo
