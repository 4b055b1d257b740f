// The small pictures of the library rows: a scaled photo, a video's frame at one second or an audio
// file's cover. Kept in memory for the run, keyed by item id, within bounds on entries and bytes;
// audio items found without a cover are remembered and not read again. Nothing is stored on disk.
//
// Decodes run on the cache's own bounded pool, never on the caller's thread, newest request first,
// and at most one at a time per item: a request for an item being decoded shares that decode.
#pragma once

#include "ZIVOPlayer/Imaging/BoundedCache.h"
#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Core/MediaItem.h"

#include <QFuture>
#include <QImage>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>

namespace zivo {

class ThumbnailCache {
public:
    struct Limits {
        qsizetype entries = 2000;
        qsizetype bytes = qsizetype(64) << 20;
        int threads = 4;
    };

    struct Statistics {
        qsizetype entries = 0;
        qsizetype bytes = 0;
        // Decodes started since the cache was made.
        qsizetype decodes = 0;
    };

    // What a decode makes of an item; `decodeFile` reads it from its file.
    using Decode = std::function<std::optional<QImage>(const MediaItem&)>;
    static std::optional<QImage> decodeFile(const MediaItem& item);

    static constexpr int photoPixelSize = 200;
    static constexpr int coverPixelSize = 200;
    static constexpr int videoFrameBox = 240;

    // The one cache of the program's screens, made on first use.
    static ThumbnailCache& shared();

    explicit ThumbnailCache(Limits limits, Decode decode = decodeFile);
    // Waits for the decodes in progress.
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // Ready at once for a cached picture or a remembered missing cover; otherwise resolved from the
    // pool. Every failure resolves to nothing.
    QFuture<std::optional<QImage>> thumbnail(const MediaItem& item);

    Statistics statistics() const;

private:
    std::optional<QImage> finish(const MediaItem& item, std::optional<QImage> image);

    mutable std::mutex m_mutex;
    BoundedCache<QUuid, QImage, ItemIDHash> m_images;
    BoundedCache<QUuid, bool, ItemIDHash> m_noArtwork;
    ItemIDMap<QFuture<std::optional<QImage>>> m_inFlight;
    qsizetype m_decodes = 0;
    const Decode m_decode;
    QThreadPool m_pool;
};

} // namespace zivo
