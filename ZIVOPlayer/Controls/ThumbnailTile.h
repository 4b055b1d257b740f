// The picture part of a row thumbnail: a dark rounded square that shows the item's thumbnail,
// scaled to fill it, once the cache it is given has it; without a cache it stays empty. It loads by
// itself, keyed by the item's id; a load for an item the tile no longer shows is dropped (the cache
// keeps what it found).
#pragma once

// Qt first: moc reads this header.
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Imaging/ThumbnailCache.h"

namespace zivo {

class ThumbnailTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zivo::ThumbnailCache* cache READ cache WRITE setCache NOTIFY cacheChanged)
    Q_PROPERTY(zivo::MediaItem item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // The symbol of the item's kind, drawn until a thumbnail is there.
    Q_PROPERTY(QString placeholderSymbol READ placeholderSymbol NOTIFY itemChanged)
    // A video's thumbnail carries a play badge.
    Q_PROPERTY(bool showsPlayBadge READ showsPlayBadge NOTIFY imageChanged)

public:
    static constexpr double cornerRadius = 10;

    explicit ThumbnailTile(QQuickItem* parent = nullptr);

    ThumbnailCache* cache() const { return m_cache; }
    void setCache(ThumbnailCache* cache);
    const MediaItem& item() const { return m_item; }
    void setItem(const MediaItem& item);
    bool hasImage() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    QString placeholderSymbol() const;
    bool showsPlayBadge() const { return hasImage() && m_item.kind == MediaKind::video; }

    void paint(QPainter* painter) override;

signals:
    void cacheChanged();
    void itemChanged();
    void imageChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void setImage(QImage image);

    QPointer<ThumbnailCache> m_cache;
    MediaItem m_item;
    QImage m_image;
    // Follows the request for the item shown; a later request replaces it.
    QFutureWatcher<std::optional<QImage>> m_request;
};

} // namespace zivo
