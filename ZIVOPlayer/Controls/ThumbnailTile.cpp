/*
 * Keeps one picture in step with the current cache and item and paints it. A change of cache or id
 * clears the picture and starts a request through `load`. Its result arrives in the watcher's
 * handler, which goes through `setImage` to signal and repaint.
 */
#include "ZIVOPlayer/Controls/ThumbnailTile.h"

#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/Controls/RoundedCover.h"

using namespace Qt::StringLiterals;

namespace zivo {

ThumbnailTile::ThumbnailTile(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&m_request, &QFutureWatcherBase::finished, this, [this] {
        const auto request = m_request.future();
        // A finished request may hold no result, as the default-made future from `load` does;
        // `result()` needs one.
        if (request.resultCount() > 0)
            setImage(request.result().value_or(QImage()));
    });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void ThumbnailTile::setCache(ThumbnailCache* cache)
{
    if (cache == m_cache)
        return;
    m_cache = cache;
    emit cacheChanged();
    setImage({});
    // While QML still sets the initial properties, loading waits for `componentComplete`.
    if (isComponentComplete())
        load();
}

void ThumbnailTile::setItem(const MediaItem& item)
{
    if (item == m_item)
        return;
    const bool sameKey = item.id == m_item.id;
    m_item = item;
    emit itemChanged();
    // Same id, same picture: a renamed item keeps its thumbnail without a new request.
    if (sameKey)
        return;
    setImage({});
    if (isComponentComplete())
        load();
}

QString ThumbnailTile::placeholderSymbol() const
{
    switch (m_item.kind) {
    case MediaKind::audio:
        return u"music.note"_s;
    case MediaKind::video:
        return u"film"_s;
    case MediaKind::image:
        return u"photo"_s;
    }
    return {};
}

void ThumbnailTile::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void ThumbnailTile::load()
{
    // Setting even the resultless future matters: it detaches the watcher from the previous
    // request.
    m_request.setFuture(m_item.id.isNull() || !m_cache ? QFuture<std::optional<QImage>>() : m_cache->thumbnail(m_item));
}

void ThumbnailTile::setImage(QImage image)
{
    if (image.isNull() && m_image.isNull())
        return;
    m_image = std::move(image);
    emit imageChanged();
    update();
}

void ThumbnailTile::paint(QPainter* painter)
{
    paintRoundedCover(*painter, boundingRect(), cornerRadius, Theme::white(0.13), m_image);
}

} // namespace zivo
