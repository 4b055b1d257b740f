#include "ZIVOPlayer/Photos/PhotoPicture.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>

namespace zivo {

namespace {

// The photo's shape: the preview's, else the picture's (both have the same aspect).
QSizeF shape(const QImage& preview, const QImage& picture)
{
    return QSizeF(preview.isNull() ? picture.size() : preview.size());
}

} // namespace

PhotoPicture::PhotoPicture(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::scaleChanged, this, &QQuickItem::update);
}

void PhotoPicture::setPreview(const QImage& image)
{
    replace(m_preview, image);
}

void PhotoPicture::setPicture(const QImage& image)
{
    replace(m_picture, image);
}

void PhotoPicture::replace(QImage& held, const QImage& image)
{
    if (image.cacheKey() == held.cacheKey())
        return;
    const QSizeF before = paintedSize();
    held = image;
    emit imagesChanged();
    if (paintedSize() != before)
        emit paintedSizeChanged();
    update();
}

QSizeF PhotoPicture::paintedSize() const
{
    return paintedRect().size();
}

QRectF PhotoPicture::paintedRect() const
{
    const QSizeF photo = shape(m_preview, m_picture);
    if (photo.isEmpty() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF fitted = photo.scaled(size(), Qt::KeepAspectRatio);
    return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

const QImage& PhotoPicture::drawn() const
{
    if (m_picture.isNull())
        return m_preview;
    if (m_preview.isNull())
        return m_picture;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF painted = paintedSize();
    const double needed = std::max(painted.width(), painted.height()) * scale() * ratio;
    const int available = std::max(m_preview.width(), m_preview.height());
    return needed <= available + 0.5 ? m_preview : m_picture;
}

void PhotoPicture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        emit paintedSizeChanged();
        update();
    }
}

QSGNode* PhotoPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QImage& image = drawn();
    const QRectF target = paintedRect();
    if (image.isNull() || target.isEmpty()) {
        delete old;
        m_textureKey = 0;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_textureKey = 0;
    }
    if (image.cacheKey() != m_textureKey) {
        // A fitted photo is drawn smaller than its pixels: mipmaps keep it from shimmering.
        node->setMipmapFiltering(QSGTexture::Linear);
        node->setTexture(window()->createTextureFromImage(image, QQuickWindow::TextureHasMipmaps));
        m_textureKey = image.cacheKey();
    }
    node->setRect(target);
    node->setSourceRect(QRectF(QPointF(), image.size()));
    return node;
}

} // namespace zivo
