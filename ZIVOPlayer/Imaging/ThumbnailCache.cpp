#include "ZIVOPlayer/Imaging/ThumbnailCache.h"

#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Core/MediaAccess.h"
#include "ZIVOPlayer/Imaging/BoundedCache.h"
#include "ZIVOPlayer/Imaging/DownsampledImage.h"

#include "platform/media/VideoFrameGrabber.h"
#include "platform/tags/TagReader.h"

#include <QFile>
#include <QPromise>

#include <algorithm>
#include <limits>
#include <mutex>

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

struct ThumbnailCache::State {
    State(const Limits& limits, Decode decode)
        : images(limits.entries, limits.bytes), noArtwork(limits.entries, limits.entries), decode(std::move(decode))
    {
    }

    std::optional<QImage> finish(const MediaItem& item, std::optional<QImage> image)
    {
        const std::lock_guard lock(mutex);
        if (image)
            images.insert(item.id, *image, image->sizeInBytes());
        else if (item.kind == MediaKind::audio)
            noArtwork.insert(item.id, true, 1);
        inFlight.erase(item.id);
        return image;
    }

    std::mutex mutex;
    BoundedCache<QUuid, QImage, ItemIDHash> images;
    BoundedCache<QUuid, bool, ItemIDHash> noArtwork;
    ItemIDMap<QFuture<std::optional<QImage>>> inFlight;
    qsizetype decodes = 0;
    const Decode decode;
};

ThumbnailCache::ThumbnailCache(Limits limits, Decode decode, QObject* parent)
    : QObject(parent)
    , m_state(std::make_shared<State>(limits, std::move(decode)))
    , m_decoder("zivo.thumbnails", static_cast<std::size_t>(std::max(1, limits.threads)), base::WorkQueue::Ending::leaveRunning)
{
}

ThumbnailCache::~ThumbnailCache() = default;

QFuture<std::optional<QImage>> ThumbnailCache::thumbnail(const MediaItem& item)
{
    const std::lock_guard lock(m_state->mutex);
    if (auto image = m_state->images.lookup(item.id))
        return QtFuture::makeReadyFuture(std::optional<QImage>(std::move(*image)));
    if (item.kind == MediaKind::audio && m_state->noArtwork.contains(item.id))
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    if (const auto running = m_state->inFlight.find(item.id); running != m_state->inFlight.cend())
        return running->second;
    ++m_state->decodes;
    // The newest request goes first: after a fast scroll the rows on screen are decoded before the
    // rows passed on the way, whose decodes still run and fill the cache.
    const int priority = static_cast<int>(std::min<qsizetype>(m_state->decodes, std::numeric_limits<int>::max()));
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    auto future = promise->future();
    promise->start();
    m_state->inFlight.emplace(item.id, future);
    // The decode's own last step takes the lock, so it cannot leave the in-flight table before it
    // is entered there. A dropped decode's promise, going unfulfilled, cancels the request.
    m_decoder.async([state = m_state, item, promise] {
        promise->addResult(state->finish(item, state->decode(item)));
        promise->finish();
    }, priority);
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

ThumbnailCache::Statistics ThumbnailCache::statistics() const
{
    const std::lock_guard lock(m_state->mutex);
    return {.entries = m_state->images.size(), .bytes = m_state->images.cost(), .decodes = m_state->decodes};
}

} // namespace zivo
