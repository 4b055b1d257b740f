/*
 * Keeps one renderer subscribed to the frame sink of the player's current native handle: each
 * handle change leaves the old sink and joins the new one.
 */
#include "Kordo/Video/VideoFrameSubscription.h"

#include "Kordo/Player/NativePlayerHandleLifetime.h"

#include <utility>

namespace kordo {

VideoFrameSubscription::VideoFrameSubscription(Player& player, std::shared_ptr<PixelBufferRenderer> renderer)
    : m_player(&player)
    , m_renderer(std::move(renderer))
{
    connect(&player, &Player::nativeHandleLifetimeChanged, this, &VideoFrameSubscription::follow);
    follow();
}

VideoFrameSubscription::~VideoFrameSubscription()
{
    leave();
}

void VideoFrameSubscription::follow()
{
    leave();
    if (!m_player)
        return;
    const auto sink = VideoFrameSink::forHandle(*m_player->nativeHandleLifetime());
    sink->subscribe(m_renderer);
    m_sink = sink;
}

void VideoFrameSubscription::leave()
{
    // m_sink does not keep the sink alive; one that is already gone needs no unsubscribing.
    if (const auto sink = m_sink.lock())
        sink->unsubscribe(m_renderer.get());
    m_sink.reset();
}

} // namespace kordo
