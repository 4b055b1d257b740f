#include "Kordo/Video/VideoSurface.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QtQuick/qsgtexture_platform.h>

#include <algorithm>
#include <cmath>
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


VideoSurface::VideoSurface(QQuickItem* parent)
    : QQuickItem(parent)
    , m_layer(std::make_shared<Layer>(this))
    , m_drawable(std::make_shared<VideoDrawable>(m_layer))
{
    setFlag(ItemHasContents);
}

VideoSurface::~VideoSurface()
{
    detachFromPlayer();
}

void VideoSurface::attach(Player* player)
{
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
    if (m_attachedPlayer && m_attachedPlayer->drawableOwner() == m_drawable.get() && m_attachedPlayer->drawable() != m_drawable)
        m_attachedPlayer->setDrawable(m_drawable);
}

void VideoSurface::detachFromPlayer()
{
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

namespace {

// A surface's nodes: two bars, then the picture when there is one. On a desktop OpenGL scene graph
// the frames go into one texture of the node's own, updated in place: a texture made per frame costs
// the driver an allocation and a clearing of its memory each time. Render thread only.
class SurfaceNode final : public QSGNode {
public:
    ~SurfaceNode() override
    {
        if (m_name != 0 && QOpenGLContext::currentContext())
            QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_name);
    }

    // The node's own texture holding `frame`, or none when the scene graph does not draw with
    // desktop OpenGL. The texture is made anew when the frame's size changes.
    QSGTexture* textureHolding(QQuickWindow* window, const PixelBuffer& frame)
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL || !context || context->isOpenGLES())
            return nullptr;
        QOpenGLFunctions* gl = context->functions();
        const QSize size(frame.width(), frame.height());
        // The scene graph's own bindings and unpacking stay as they were.
        GLint bound = 0, alignment = 4, rowLength = 0;
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        gl->glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        gl->glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
        if (m_name == 0)
            gl->glGenTextures(1, &m_name);
        gl->glBindTexture(GL_TEXTURE_2D, m_name);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(frame.bytesPerRow() / 4));
        if (!m_texture || size != m_size) {
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Unsized: the driver may then store the frame's own byte order and copy it as it is.
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
            m_size = size;
            m_texture = QNativeInterface::QSGOpenGLTexture::fromNative(m_name, window, size, QQuickWindow::TextureIsOpaque);
        } else {
            gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
        }
        gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        gl->glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        return m_texture;
    }

    // The picture node that owned the texture is gone.
    void forgetTexture() { m_texture = nullptr; }

private:
    GLuint m_name = 0;
    QSize m_size;
    // Owned by the picture node.
    QSGTexture* m_texture = nullptr;
};

// The two black bars beside a picture placed in `bounds`, reaching under its edges so that no seam
// shows between them: only the bars are painted black, not the whole item under the picture.
std::pair<QRectF, QRectF> barsBeside(const QRectF& bounds, const QRectF& picture)
{
    if (picture.isEmpty())
        return {bounds, QRectF()};
    if (picture.width() < bounds.width())
        return {QRectF(QPointF(bounds.left(), bounds.top()), QPointF(std::ceil(picture.left()), bounds.bottom())),
                QRectF(QPointF(std::floor(picture.right()), bounds.top()), QPointF(bounds.right(), bounds.bottom()))};
    return {QRectF(QPointF(bounds.left(), bounds.top()), QPointF(bounds.right(), std::ceil(picture.top()))),
            QRectF(QPointF(bounds.left(), std::floor(picture.bottom())), QPointF(bounds.right(), bounds.bottom()))};
}

} // namespace

QSGNode* VideoSurface::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    auto* surface = static_cast<SurfaceNode*>(node);
    if (!surface) {
        surface = new SurfaceNode;
        surface->appendChildNode(new QSGSimpleRectNode(QRectF(), Qt::black));
        surface->appendChildNode(new QSGSimpleRectNode(QRectF(), Qt::black));
    }
    node = surface;
    auto* firstBar = static_cast<QSGSimpleRectNode*>(node->firstChild());
    auto* secondBar = static_cast<QSGSimpleRectNode*>(firstBar->nextSibling());
    auto* picture = static_cast<QSGImageNode*>(secondBar->nextSibling());
    const QRectF bounds = boundingRect();
    if (!m_frame || width() <= 0 || height() <= 0) {
        if (picture) {
            node->removeChildNode(picture);
            delete picture;
            surface->forgetTexture();
        }
        firstBar->setRect(bounds);
        secondBar->setRect(QRectF());
        return node;
    }
    const bool isNewNode = !picture;
    if (isNewNode) {
        picture = window()->createImageNode();
        picture->setOwnsTexture(true);
        picture->setFiltering(QSGTexture::Linear);
        m_frameIsNew = true;
    }
    if (m_frameIsNew) {
        if (QSGTexture* texture = surface->textureHolding(window(), *m_frame->buffer)) {
            if (picture->texture() != texture)
                picture->setTexture(texture);
            picture->markDirty(QSGNode::DirtyMaterial);
        } else {
            picture->setTexture(window()->createTextureFromImage(imageOf(*m_frame), QQuickWindow::TextureIsOpaque));
        }
        m_frameIsNew = false;
    }
    // Frames come in square pixels of their display aspect: fitted whole, or filling and cropped.
    const QSizeF frame(m_frame->width(), m_frame->height());
    const bool fill = m_fill || (m_attachedPlayer && m_attachedPlayer->aspectRatio().kind() == AspectRatio::Kind::fill);
    const double fitScale = std::min(bounds.width() / frame.width(), bounds.height() / frame.height());
    const double fillScale = std::max(bounds.width() / frame.width(), bounds.height() / frame.height());
    if (fill) {
        const QSizeF shown(bounds.width() / fillScale, bounds.height() / fillScale);
        picture->setSourceRect(QRectF(QPointF((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2), shown));
        picture->setRect(bounds);
    } else {
        const QSizeF shown = frame * fitScale;
        picture->setSourceRect(QRectF(QPointF(), frame));
        picture->setRect(QRectF(bounds.center() - QPointF(shown.width() / 2, shown.height() / 2), shown));
    }
    const auto [first, second] = barsBeside(bounds, picture->rect());
    firstBar->setRect(first);
    secondBar->setRect(second);
    // Added only once it has a texture: the software renderer reads it at once.
    if (isNewNode)
        node->appendChildNode(picture);
    return node;
}

void registerVideoQmlTypes()
{
    qmlRegisterAnonymousType<Player>("Kordo.Video", 1);
    qmlRegisterType<VideoSurface>("Kordo.Video", 1, 0, "VideoSurface");
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Kordo/Video/VideoView.qml")), "Kordo.Video", 1, 0, "VideoView");
}

} // namespace kordo
