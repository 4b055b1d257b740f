// Hands the audio player's artwork to QML, which asks for it by the player's artworkSource address, on
// whichever thread loads images.
#pragma once

#include <QImage>
#include <QQuickImageProvider>

#include <mutex>

namespace zivo {

class AudioPlayerEngine;

class ArtworkImageProvider final : public QQuickImageProvider {
public:
    // Follows the engine's artwork for as long as both exist.
    explicit ArtworkImageProvider(const AudioPlayerEngine& engine);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    std::mutex m_mutex;
    QImage m_artwork;
};

} // namespace zivo
