#include "ZIVOPlayer/Imaging/ThumbnailCache.h"

#include "ZIVOPlayer/Imaging/PoolDeadline.h"
#include "platform/base/SharedWorkers.h"

#include "ZIVOPlayer/Core/MediaAccess.h"
#include "ZIVOPlayer/Imaging/DownsampledImage.h"

#include "platform/media/VideoFrameGrabber.h"
#include "platform/tags/TagReader.h"

#include <QtConcurrent/qtconcurrenttask.h>
#include <QFile>
#include <QFuture>

#include <algorithm>
#include <limits>

namespace zivo {

namespace {

std::optional<QImage> videoFrame(const MediaItem& item)
{
    MediaAccess access;
    const auto location = access.open(item);
    if (!location)
        return std::nullopt;
    const int box = ThumbnailCache::videoFrameBox;
    return media::grabVideoFrame(location->toLocalFile(), {.maximumSize = QSize(box, box)});
}

// The cover the tags name (the front cover, else the first picture); one that does not decode ends
// the search.
std::optional<QImage> artwork(const MediaItem& item)
{
    MediaAccess access;
    const auto location = access.open(item);
    if (!location)
        return std::nullopt;
    const auto tags = tags::TagReader::read(QFile::encodeName(location->toLocalFile()).toStdString());
    if (!tags || !tags->cover || tags->cover->data.isEmpty())
        return std::nullopt;
    return downsampledImage(tags->cover->data, ThumbnailCache::coverPixelSize);
}

} // namespace

ThumbnailCache& ThumbnailCache::shared()
{
    // Never destroyed, so that nothing joins a decode after `main`: the program's end waits for them by a deadline.
    static ThumbnailCache* const cache = [] {
        auto* made = new ThumbnailCache(Limits{});
        base::sharedWorkers::add([made](base::sharedWorkers::Clock::time_point deadline) { return waitForDone(made->m_pool, deadline); });
        return made;
    }();
    return *cache;
}

ThumbnailCache::ThumbnailCache(Limits limits, Decode decode)
    : m_images(limits.entries, limits.bytes), m_noArtwork(limits.entries, limits.entries), m_decode(std::move(decode))
{
    m_pool.setMaxThreadCount(std::max(1, limits.threads));
}

ThumbnailCache::~ThumbnailCache()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QFuture<std::optional<QImage>> ThumbnailCache::thumbnail(const MediaItem& item)
{
    const std::lock_guard lock(m_mutex);
    if (auto image = m_images.lookup(item.id))
        return QtFuture::makeReadyFuture(std::optional<QImage>(std::move(*image)));
    if (item.kind == MediaKind::audio && m_noArtwork.contains(item.id))
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    if (const auto running = m_inFlight.find(item.id); running != m_inFlight.cend())
        return running->second;
    ++m_decodes;
    // The newest request goes first: after a fast scroll the rows on screen are decoded before the
    // rows passed on the way, whose decodes still run and fill the cache.
    const int priority = static_cast<int>(std::min<qsizetype>(m_decodes, std::numeric_limits<int>::max()));
    // The decode's own last step takes the lock, so it cannot leave the in-flight table before it
    // is entered there.
    auto future = QtConcurrent::task([this, item] { return finish(item, m_decode(item)); })
                      .onThreadPool(m_pool)
                      .withPriority(priority)
                      .spawn();
    m_inFlight.emplace(item.id, future);
    return future;
}

std::optional<QImage> ThumbnailCache::decodeFile(const MediaItem& item)
{
    switch (item.kind) {
    case MediaKind::image:
        return downsampledImage(item, photoPixelSize);
    case MediaKind::video:
        return videoFrame(item);
    case MediaKind::audio:
        return artwork(item);
    }
    return std::nullopt;
}

std::optional<QImage> ThumbnailCache::finish(const MediaItem& item, std::optional<QImage> image)
{
    const std::lock_guard lock(m_mutex);
    if (image)
        m_images.insert(item.id, *image, image->sizeInBytes());
    else if (item.kind == MediaKind::audio)
        m_noArtwork.insert(item.id, true, 1);
    m_inFlight.erase(item.id);
    return image;
}

ThumbnailCache::Statistics ThumbnailCache::statistics() const
{
    const std::lock_guard lock(m_mutex);
    return {.entries = m_images.size(), .bytes = m_images.cost(), .decodes = m_decodes};
}

} // namespace zivo
