// The small pictures of the library rows: a scaled photo, a video's frame at one second or an audio
// file's cover. Kept in memory for the run, keyed by item id, within bounds on entries and bytes;
// audio items found without a cover are remembered and not read again. Nothing is stored on disk.
//
// Decodes run on the cache's own workers, never on the caller's thread, newest request first,
// and at most one at a time per item: a request for an item being decoded shares that decode.
// The application makes one for the run and hands it to the windows, whose tiles load from it.
#pragma once

// Qt first: moc reads this header.
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Core/MediaItem.h"
#include "platform/base/WorkQueue.h"

#include <functional>
#include <memory>
#include <optional>

namespace zivo {

class ThumbnailCache : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one ThumbnailCache")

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

    explicit ThumbnailCache(Limits limits, Decode decode = decodeFile, QObject* parent = nullptr);
    // The decodes not started are dropped, their requests cancelled. Those in progress are not waited for (one may
    // be stuck on a file): they end on their own, and the end of the run waits for them by its deadline.
    ~ThumbnailCache() override;

    // Ready at once for a cached picture or a remembered missing cover; otherwise resolved by a
    // worker. Every failure resolves to nothing.
    QFuture<std::optional<QImage>> thumbnail(const MediaItem& item);

    Statistics statistics() const;

private:
    // What the decodes read and fill, kept by those still running when the cache goes.
    struct State;

    const std::shared_ptr<State> m_state;
    base::WorkQueue m_decoder;
};

} // namespace zivo
