#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "ZIVOPlayer/Audio/LocalPath.h"
#include "ZIVOPlayer/Audio/NowPlayingArtworkFiles.h"

#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/Metadata.h"
#include "platform/tags/TagReader.h"

#include <QBuffer>
#include <QImageReader>

#include <chrono>

namespace zivo {

namespace {

// Covers are shown at most this large; a larger picture is decoded scaled down.
constexpr int largestArtworkSide = 1200;

QImage decodeArtwork(const QByteArray& encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.width() > largestArtworkSide || size.height() > largestArtworkSide)
        reader.setScaledSize(size.scaled(largestArtworkSide, largestArtworkSide, Qt::KeepAspectRatio));
    return reader.read();
}

// A tag that is absent reads as a null text.
QString text(const std::optional<QString>& tag)
{
    return tag.value_or(QString());
}

} // namespace

// Reads on a worker; applies only while the item read for is still the current one.
void AudioPlayerEngine::loadFileMetadata(const QUrl& url, const QUuid& itemID)
{
    kordo::UtilityQueue::async([receiver = QPointer(this), url, itemID] {
        const auto tags = tags::TagReader::read(localPath(url));
        if (!tags)
            return;
        QImage artwork;
        std::optional<QUrl> artworkURL;
        if (tags->cover) {
            artwork = decodeArtwork(tags->cover->data);
            if (!artwork.isNull())
                artworkURL = NowPlayingArtworkFiles::store(tags->cover->data);
        }
        onGuiThread(receiver, [itemID, title = text(tags->title), artist = text(tags->artist), artwork,
                               artworkURL](AudioPlayerEngine& self) {
            const auto item = self.currentItem();
            if (!item || item->id != itemID)
                return;
            self.setTags(title, artist);
            self.setArtwork(artwork, artworkURL);
            self.updateNowPlaying();
        });
    });
}

// The wrapper's engine parses the file: title and artist, no cover.
void AudioPlayerEngine::loadVLCMetadata(const QUrl& url, const QUuid& itemID)
{
    kordo::UtilityQueue::async([receiver = QPointer(this), url, itemID] {
        const auto& instance = kordo::VLCInstance::shared();
        const auto media = kordo::Media::fromURL(url);
        if (!instance || !media)
            return;
        const auto metadata = (*media)->parse(kordo::Duration(std::chrono::seconds(10)), **instance);
        if (!metadata)
            return;
        // Without a title tag the engine answers the file's name, which the title rule shortens instead.
        QString title = text(metadata->title);
        if (title == url.fileName())
            title = QString();
        onGuiThread(receiver, [itemID, title, artist = text(metadata->artist)](AudioPlayerEngine& self) {
            const auto item = self.currentItem();
            if (!item || item->id != itemID || !self.m_usingVLC)
                return;
            self.setTags(title, artist);
            self.updateNowPlaying();
        });
    });
}

} // namespace zivo
