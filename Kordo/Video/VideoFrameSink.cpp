/*
 * Connects one native player to the picture callbacks and passes its choice of renderers on to the
 * handle context. The sink is kept on the player's lifetime object, so views of the same player
 * share it.
 */
#include "Kordo/Video/VideoFrameSink.h"

#include "Kordo/Base/Precondition.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Video/PixelBufferVideoCallbacks.h"
#include "Kordo/Video/VideoDrawable.h"

#include <utility>

namespace kordo {

std::shared_ptr<VideoFrameSink> VideoFrameSink::forHandle(NativePlayerHandleLifetime& handle)
{
    // No output yet, or one of another type, casts to null and leads to a new sink.
    if (auto existing = std::dynamic_pointer_cast<VideoFrameSink>(handle.videoOutput()))
        return existing;
    std::shared_ptr<VideoFrameSink> sink(new VideoFrameSink(handle));
    handle.setVideoOutput(sink);
    return sink;
}

VideoFrameSink::VideoFrameSink(NativePlayerHandleLifetime& handle)
    : m_context(PixelBufferRendererCallbackContext::make())
{
    // The action holds the context itself, not the sink, so it works even after the sink is gone.
    // It is registered before the engine gets the user data, so the context's self-reference
    // already has a way to end.
    const bool registered = handle.addReleaseAction([context = m_context] { context->nativePlayerHandleDidRelease(); });
    precondition(registered, "a video sink for a released native player");
    installPixelBufferVideoCallbacks(handle.pointer(), m_context->opaque());
}

void VideoFrameSink::setDrawable(std::shared_ptr<Drawable> drawable)
{
    // A drawable of another kind has no renderer here: its pictures are dropped.
    const auto video = std::dynamic_pointer_cast<VideoDrawable>(drawable);
    m_context->setDrawableRenderer(video ? video->renderer() : nullptr);
}

void VideoFrameSink::subscribe(std::shared_ptr<PixelBufferRenderer> renderer)
{
    m_context->addSubscriber(std::move(renderer));
}

void VideoFrameSink::unsubscribe(const PixelBufferRenderer* renderer)
{
    m_context->removeSubscriber(renderer);
}

} // namespace kordo
