// A renderer that receives a Player's pictures besides its drawable, from whichever native player is
// current: another window showing the same video joins the native player's one set of callbacks
// this way, and leaving gives nothing back but the frames it took. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>

#include "Kordo/Player/Player.h"
#include "Kordo/Video/PixelBufferRenderer.h"
#include "Kordo/Video/VideoFrameSink.h"

#include <memory>

namespace kordo {

class VideoFrameSubscription final : public QObject {
    Q_OBJECT

public:
    VideoFrameSubscription(Player& player, std::shared_ptr<PixelBufferRenderer> renderer);
    ~VideoFrameSubscription() override;

    const std::shared_ptr<PixelBufferRenderer>& renderer() const { return m_renderer; }

private:
    void follow();
    void leave();

    QPointer<Player> m_player;
    const std::shared_ptr<PixelBufferRenderer> m_renderer;
    std::weak_ptr<VideoFrameSink> m_sink;
};

} // namespace kordo
