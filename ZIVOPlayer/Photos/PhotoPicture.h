// A photo fitted into the item, its aspect kept and centred. It draws the preview while that has
// pixels enough for the size the photo takes on screen (the item's own scale included), else the
// full picture once there, so a fitted photo never costs the drawing of a large one.
#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace zivo {

class PhotoPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage preview READ preview WRITE setPreview NOTIFY imagesChanged)
    Q_PROPERTY(QImage picture READ picture WRITE setPicture NOTIFY imagesChanged)
    // The size of the fitted photo inside the item, before the item's scale.
    Q_PROPERTY(QSizeF paintedSize READ paintedSize NOTIFY paintedSizeChanged)
    // The photo takes more pixels on screen than the preview has: only the picture shows it sharp.
    Q_PROPERTY(bool needsPicture READ needsPicture NOTIFY needsPictureChanged)
    // The image (the preview or the picture) that the frame now on screen shows; null before one does.
    Q_PROPERTY(QImage shownOnScreen READ shownOnScreen NOTIFY shownOnScreenChanged)

public:
    explicit PhotoPicture(QQuickItem* parent = nullptr);
    ~PhotoPicture() override;

    const QImage& preview() const { return m_preview; }
    void setPreview(const QImage& image);
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& image);
    QSizeF paintedSize() const;
    bool needsPicture() const { return m_needsPicture; }
    QImage shownOnScreen() const;

    // The image drawn at the present size and scale.
    const QImage& drawn() const;

signals:
    void imagesChanged();
    void paintedSizeChanged();
    void needsPictureChanged();
    void shownOnScreenChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    // The keys of the image synchronised into the scene and of the one in the frame last swapped. Both are written on
    // the render thread, which may outlive this item by a frame.
    struct Frames {
        std::atomic<qint64> synced = 0;
        std::atomic<qint64> swapped = 0;
    };

    void replace(QImage& held, const QImage& image);
    QRectF paintedRect() const;
    bool previewSuffices() const;
    void updateNeedsPicture();
    void watchFrames(QQuickWindow* window);
    void frameSwapped();

    QImage m_preview;
    QImage m_picture;
    // The image whose texture the node holds.
    qint64 m_textureKey = 0;
    bool m_needsPicture = false;
    // The key of the image the frame on screen shows.
    qint64 m_shownKey = 0;
    std::shared_ptr<Frames> m_frames = std::make_shared<Frames>();
    QMetaObject::Connection m_swapWatch;
    QMetaObject::Connection m_swapNotice;
};

} // namespace zivo
