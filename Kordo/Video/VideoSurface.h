// The Qt Quick item that shows a Player's video. It gives the player its drawable (a renderer of its
// own, fed by the native player's frame sink) and shows the newest frame as a scene-graph texture
// filled straight from the frame's buffer: one texture written over on an OpenGL scene graph, else
// one made per new frame. The picture is fitted whole into the item between black bars, or fills
// it, cropped, while the player's aspect ratio is `fill` or `fill` is set.
//
// A player has one drawable at a time and remembers which view may be it: the surface claims that
// when it is given a player, and takes the drawable only while its claim stands, so a view that took
// the player over since keeps it. The item may go at any time: the player keeps only the drawable,
// and frames for a gone item are dropped.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QSize>

#include "Kordo/Player/Player.h"
#include "Kordo/Video/PixelBufferDisplayLayer.h"
#include "Kordo/Video/VideoDrawable.h"
#include "Kordo/Video/VideoFrame.h"

#include <memory>
#include <optional>

namespace kordo {

class VideoSurface : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(kordo::Player* player READ player WRITE attach NOTIFY playerChanged)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)

public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    ~VideoSurface() override;

    Player* player() const { return m_attachedPlayer; }
    // Claims `player`'s drawable for this surface and takes it; the player attached before, if
    // another, loses this surface as owner and drawable.
    void attach(Player* player);
    // Gives the player this surface's drawable when the surface is still its owner and not yet its
    // drawable.
    void bindDrawableIfOwner();

    const std::shared_ptr<VideoDrawable>& drawable() const { return m_drawable; }
    // The size of the newest frame, in square pixels; empty before the first.
    QSize frameSize() const;
    // Crops the picture to fill the item, whatever the player's aspect ratio.
    bool fill() const { return m_fill; }
    void setFill(bool fill);

signals:
    void playerChanged();
    void frameSizeChanged();
    void fillChanged();
    // A new frame is on its way to the screen.
    void framePresented();
    // The engine refused to open an output for the player's video (a shape no picture can take):
    // nothing will show. Once for every time it asks.
    void outputRefused();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    class Layer;

    void present(const VideoFrame& frame);
    void detachFromPlayer();

    const std::shared_ptr<Layer> m_layer;
    const std::shared_ptr<VideoDrawable> m_drawable;
    QPointer<Player> m_attachedPlayer;
    QMetaObject::Connection m_drawableConnection;
    QMetaObject::Connection m_aspectConnection;
    std::optional<VideoFrame> m_frame;
    bool m_frameIsNew = false;
    bool m_fill = false;
};

// Makes `VideoSurface` and `VideoView` available to QML as the module "Kordo.Video" 1.0.
void registerVideoQmlTypes();

} // namespace kordo
