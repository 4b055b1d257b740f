/*
 * Picks the preview or the picture for the present size and gives it to the scene graph as one
 * textured node. A change of image, size, scale or pixel ratio is weighed again by
 * updateNeedsPicture(). What is on screen is tracked by image keys: updatePaintNode() stores the
 * key it synchronised, the buffer swap copies it to `swapped`, and frameSwapped() takes it over as
 * m_shownKey, from which shownOnScreen() finds the image.
 */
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
    // Scaling leaves the item's geometry alone, so geometryChange() does not notice it.
    connect(this, &QQuickItem::scaleChanged, this, [this] {
        updateNeedsPicture();
        update();
    });
}

PhotoPicture::~PhotoPicture()
{
    // This connection has the window as its context, so it would outlast the item; m_swapNotice
    // has the item as its context and ends with it.
    disconnect(m_swapWatch);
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
    // Copies that share their pixels have the same key, so setting the same image again costs no
    // upload and emits nothing.
    if (image.cacheKey() == held.cacheKey())
        return;
    // Taken before the assignment, because `held` is one of the two images that paintedSize()
    // depends on.
    const QSizeF before = paintedSize();
    held = image;
    emit imagesChanged();
    if (paintedSize() != before)
        emit paintedSizeChanged();
    updateNeedsPicture();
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
    // A photo of 4000 by 3000 in an item of 800 by 800 becomes 800 by 600, placed at (0, 100).
    const QSizeF fitted = photo.scaled(size(), Qt::KeepAspectRatio);
    return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

bool PhotoPicture::previewSuffices() const
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF painted = paintedSize();
    // A painted side of 800 at scale 2 and a pixel ratio of 1.5 needs 2400 pixels, more than a
    // preview of 2048 has. The half pixel allowed below absorbs rounding.
    const double needed = std::max(painted.width(), painted.height()) * scale() * ratio;
    const int available = std::max(m_preview.width(), m_preview.height());
    return needed <= available + 0.5;
}

const QImage& PhotoPicture::drawn() const
{
    if (m_picture.isNull())
        return m_preview;
    if (m_preview.isNull())
        return m_picture;
    return previewSuffices() ? m_preview : m_picture;
}

void PhotoPicture::updateNeedsPicture()
{
    // Without a preview nothing is asked for, even if the picture is there already.
    const bool needs = !m_preview.isNull() && !previewSuffices();
    if (needs == m_needsPicture)
        return;
    m_needsPicture = needs;
    emit needsPictureChanged();
}

void PhotoPicture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        emit paintedSizeChanged();
        updateNeedsPicture();
        update();
    }
}

void PhotoPicture::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watchFrames(data.window);
    else if (change == ItemDevicePixelRatioHasChanged)
        updateNeedsPicture();
    else if (change == ItemVisibleHasChanged)
        update();
}

void PhotoPicture::watchFrames(QQuickWindow* window)
{
    // Frames of the window left behind must no longer change the keys.
    disconnect(m_swapWatch);
    disconnect(m_swapNotice);
    if (!window)
        return;
    // Connected first, so that the notice below, queued from a render thread of its own, finds the frame's image. The
    // context is the window, and the slot holds only the frames' keys: it may run as this item goes.
    m_swapWatch = connect(window, &QQuickWindow::frameSwapped, window, [frames = m_frames] { frames->swapped = frames->synced.load(); },
                          Qt::DirectConnection);
    m_swapNotice = connect(window, &QQuickWindow::frameSwapped, this, &PhotoPicture::frameSwapped);
    // The new window may have another pixel ratio.
    updateNeedsPicture();
}

void PhotoPicture::frameSwapped()
{
    const qint64 key = m_frames->swapped;
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    emit shownOnScreenChanged();
}

QImage PhotoPicture::shownOnScreen() const
{
    if (m_shownKey == 0)
        return {};
    // If the image was replaced after that frame, neither key matches and the result is null until
    // a frame shows the new one.
    return m_shownKey == m_preview.cacheKey() ? m_preview : m_shownKey == m_picture.cacheKey() ? m_picture : QImage();
}

QSGNode* PhotoPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QImage& image = drawn();
    const QRectF target = paintedRect();
    if (image.isNull() || target.isEmpty()) {
        // The node takes its texture with it, so the key is cleared as well.
        delete old;
        m_textureKey = 0;
        m_frames->synced = 0;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when it gets another one or is deleted itself.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, while the key may still name the one of an earlier node;
        // clearing it forces the upload below.
        m_textureKey = 0;
    }
    // Zooming and resizing alone reuse the texture and change only the rectangle.
    if (image.cacheKey() != m_textureKey) {
        // A fitted photo is drawn smaller than its pixels: mipmaps keep it from shimmering.
        node->setMipmapFiltering(QSGTexture::Linear);
        node->setTexture(window()->createTextureFromImage(image, QQuickWindow::TextureHasMipmaps));
        m_textureKey = image.cacheKey();
    }
    // A hidden item's node is synchronised too, but shows nothing.
    m_frames->synced = isVisible() ? m_textureKey : 0;
    node->setRect(target);
    node->setSourceRect(QRectF(QPointF(), image.size()));
    return node;
}

} // namespace zivo
