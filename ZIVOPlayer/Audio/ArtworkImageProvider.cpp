#include "ZIVOPlayer/Audio/ArtworkImageProvider.h"

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

namespace zivo {

ArtworkImageProvider::ArtworkImageProvider(const AudioPlayerEngine& engine)
    : QQuickImageProvider(QQuickImageProvider::Image), m_artwork(engine.artwork())
{
    connect(&engine, &AudioPlayerEngine::artworkChanged, this, [this, &engine] {
        const std::lock_guard lock(m_mutex);
        m_artwork = engine.artwork();
    });
}

// Every address shows the artwork of this moment: the serial in it only makes QML ask again.
QImage ArtworkImageProvider::requestImage(const QString&, QSize* size, const QSize& requestedSize)
{
    QImage artwork;
    {
        const std::lock_guard lock(m_mutex);
        artwork = m_artwork;
    }
    if (size)
        *size = artwork.size();
    if (requestedSize.isValid() && !artwork.isNull())
        return artwork.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return artwork;
}

} // namespace zivo
