// A photo fitted into the item, its aspect kept and centred. It draws the preview while that has
// pixels enough for the size the photo takes on screen (the item's own scale included), else the
// full picture once there, so a fitted photo never costs the drawing of a large one.
#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class PhotoPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage preview READ preview WRITE setPreview NOTIFY imagesChanged)
    Q_PROPERTY(QImage picture READ picture WRITE setPicture NOTIFY imagesChanged)
    // The size of the fitted photo inside the item, before the item's scale.
    Q_PROPERTY(QSizeF paintedSize READ paintedSize NOTIFY paintedSizeChanged)

public:
    explicit PhotoPicture(QQuickItem* parent = nullptr);

    const QImage& preview() const { return m_preview; }
    void setPreview(const QImage& image);
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& image);
    QSizeF paintedSize() const;

    // The image drawn at the present size and scale.
    const QImage& drawn() const;

signals:
    void imagesChanged();
    void paintedSizeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void replace(QImage& held, const QImage& image);
    QRectF paintedRect() const;

    QImage m_preview;
    QImage m_picture;
    // The image whose texture the node holds.
    qint64 m_textureKey = 0;
};

} // namespace zivo
