/*
 * Turns a player's frames into a Qt Quick picture. The drawable's layer passes each frame to
 * present(), which keeps only the newest and asks for a repaint; updatePaintNode() later makes the
 * texture and places the picture and its bars. The claim on the player runs beside this: attach()
 * registers the drawable as owner, and bindDrawableIfOwner() is tried again after changes of the
 * player's drawable, the item's size or its window.
 */
#include "Kordo/Video/VideoSurface.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGSimpleRectNode>

#include <algorithm>
#include <array>
#include <utility>

namespace kordo {

// The surface as its drawable's layer: held weakly by the renderer, so frames stop with the surface.
class VideoSurface::Layer final : public PixelBufferDisplayLayer {
public:
    explicit Layer(VideoSurface* surface)
        : m_surface(surface)
    {
    }

    void enqueue(const VideoFrame& frame) override
    {
        if (m_surface)
            m_surface->present(frame);
    }

    void outputRefused() override
    {
        if (m_surface)
            emit m_surface->outputRefused();
    }

private:
    QPointer<VideoSurface> m_surface;
};

namespace {

// The picture and the black bars beside it. Nothing is drawn under the picture: on a software
// rasteriser every layer costs its pixels again at each frame.
class SurfaceNode final : public QSGNode {
public:
    SurfaceNode()
    {
        for (QSGSimpleRectNode*& bar : m_bars) {
            bar = new QSGSimpleRectNode(QRectF(), Qt::black);
            appendChildNode(bar);
        }
    }

    // An empty rectangle hides a bar; with no picture, the first bar alone covers the whole item.
    void setBars(const QRectF& first, const QRectF& second)
    {
        m_bars[0]->setRect(first);
        m_bars[1]->setRect(second);
    }

    QSGImageNode* picture = nullptr;

private:
    std::array<QSGSimpleRectNode*, 2> m_bars{};
};

} // namespace

VideoSurface::VideoSurface(QQuickItem* parent)
    : QQuickItem(parent)
    , m_layer(std::make_shared<Layer>(this))
    , m_drawable(std::make_shared<VideoDrawable>(m_layer))
{
    // Without this flag Qt Quick never calls updatePaintNode().
    setFlag(ItemHasContents);
}

VideoSurface::~VideoSurface()
{
    detachFromPlayer();
}

void VideoSurface::attach(Player* player)
{
    // Attaching the same player again skips the connections but renews the claim below, so a
    // surface can win back a player that another view took over.
    if (m_attachedPlayer != player) {
        detachFromPlayer();
        m_attachedPlayer = player;
        if (player) {
            // Queued: the player may drop and give back its drawable within one call.
            m_drawableConnection = connect(player, &Player::drawableChanged, this, &VideoSurface::bindDrawableIfOwner, Qt::QueuedConnection);
            m_aspectConnection = connect(player, &Player::aspectRatioChanged, this, &QQuickItem::update);
        }
        emit playerChanged();
        update();
    }
    if (!player)
        return;
    player->setDrawableOwner(m_drawable.get());
    bindDrawableIfOwner();
}

void VideoSurface::bindDrawableIfOwner()
{
    // A queued call may arrive after the surface changed player or lost its claim, so each
    // condition is read anew. A drawable already in place is not set again.
    if (m_attachedPlayer && m_attachedPlayer->drawableOwner() == m_drawable.get() && m_attachedPlayer->drawable() != m_drawable)
        m_attachedPlayer->setDrawable(m_drawable);
}

void VideoSurface::detachFromPlayer()
{
    // Before the first attach both connections are empty, and disconnecting those does nothing.
    // m_frame stays, so the last picture remains until another frame comes.
    disconnect(m_drawableConnection);
    disconnect(m_aspectConnection);
    if (m_attachedPlayer)
        m_attachedPlayer->detachDrawableOwner(m_drawable.get());
    m_attachedPlayer = nullptr;
}

QSize VideoSurface::frameSize() const
{
    return m_frame ? QSize(m_frame->width(), m_frame->height()) : QSize();
}

void VideoSurface::setFill(bool fill)
{
    if (std::exchange(m_fill, fill) == fill)
        return;
    emit fillChanged();
    update();
}

void VideoSurface::present(const VideoFrame& frame)
{
    // Read before m_frame is replaced. The first frame also counts as a size change, since an
    // absent frame gives the invalid QSize().
    const QSize previous = frameSize();
    m_frame = frame;
    m_frameIsNew = true;
    if (frameSize() != previous)
        emit frameSizeChanged();
    update();
    emit framePresented();
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() > 0 && newGeometry.height() > 0)
        bindDrawableIfOwner();
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window) {
        bindDrawableIfOwner();
        update();
    }
}

// With a threaded scene graph this runs on the render thread while the GUI thread is blocked, so
// the members are used here without a lock.
QSGNode* VideoSurface::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    auto* surface = static_cast<SurfaceNode*>(node);
    if (!surface)
        surface = new SurfaceNode;
    const QRectF bounds = boundingRect();
    QSGImageNode*& picture = surface->picture;
    // An item without any area must stop here: fillScale would be 0, and it is a divisor below.
    if (!m_frame || width() <= 0 || height() <= 0) {
        if (picture) {
            surface->removeChildNode(picture);
            delete picture;
            picture = nullptr;
        }
        surface->setBars(bounds, QRectF());
        return surface;
    }
    const bool isNewNode = !picture;
    if (isNewNode) {
        picture = window()->createImageNode();
        // As owner, the node deletes the texture before when a new frame's texture replaces it.
        picture->setOwnsTexture(true);
        picture->setFiltering(QSGTexture::Linear);
        // A new node has no texture, so the kept frame is uploaded again even if an earlier node
        // showed it, as when the item shrank to nothing and grew back.
        m_frameIsNew = true;
    }
    if (m_frameIsNew) {
        picture->setTexture(window()->createTextureFromImage(imageOf(*m_frame), QQuickWindow::TextureIsOpaque));
        m_frameIsNew = false;
    }
    // Frames come in square pixels of their display aspect: fitted whole between black bars, or
    // filling and cropped.
    const QSizeF frame(m_frame->width(), m_frame->height());
    const bool fill = m_fill || (m_attachedPlayer && m_attachedPlayer->aspectRatio().kind() == AspectRatio::Kind::fill);
    // A 1600x900 frame in an 800x600 item gives the ratios 0.5 and 0.667: fitScale is 0.5,
    // fillScale 0.667.
    const double fitScale = std::min(bounds.width() / frame.width(), bounds.height() / frame.height());
    const double fillScale = std::max(bounds.width() / frame.width(), bounds.height() / frame.height());
    if (fill) {
        // The part of the frame that covers the item, in frame pixels: in that example 1200x900,
        // starting at x = 200, so 200 columns are cropped on each side.
        const QSizeF shown(bounds.width() / fillScale, bounds.height() / fillScale);
        picture->setSourceRect(QRectF(QPointF((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2), shown));
        picture->setRect(bounds);
        surface->setBars(QRectF(), QRectF());
    } else {
        // The same frame fitted is 800x450, placed at y = 75. It is as wide as the item, so the
        // bars go above and below, 75 high each.
        const QSizeF shown = frame * fitScale;
        const QRectF placed(bounds.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        picture->setSourceRect(QRectF(QPointF(), frame));
        picture->setRect(placed);
        // Side bars when the picture is narrower than the item, else bars above and below.
        if (placed.width() < bounds.width())
            surface->setBars(QRectF(bounds.topLeft(), QPointF(placed.left(), bounds.bottom())),
                             QRectF(QPointF(placed.right(), bounds.top()), bounds.bottomRight()));
        else
            surface->setBars(QRectF(bounds.topLeft(), QPointF(bounds.right(), placed.top())),
                             QRectF(QPointF(bounds.left(), placed.bottom()), bounds.bottomRight()));
    }
    // Added only once it has a texture: the software renderer reads it at once.
    if (isNewNode)
        surface->appendChildNode(picture);
    return surface;
}

// Call this before loading QML that imports the module. Player is anonymous: QML can use one
// through a property but cannot create it.
void registerVideoQmlTypes()
{
    qmlRegisterAnonymousType<Player>("Kordo.Video", 1);
    qmlRegisterType<VideoSurface>("Kordo.Video", 1, 0, "VideoSurface");
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Kordo/Video/VideoView.qml")), "Kordo.Video", 1, 0, "VideoView");
}

} // namespace kordo
