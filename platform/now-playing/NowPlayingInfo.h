// What the system shows of the track that is playing.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zivo::nowplaying {

struct NowPlayingInfo {
    // Stays the same for one track and differs between tracks: letters, digits and '_' only.
    QString trackID;
    QString title;
    // Seconds.
    double duration = 0;
    double elapsed = 0;
    // The speed, 1 = normal; it shows while playing.
    double rate = 1;
    bool isPlaying = false;
    std::optional<QString> artist;
    // A picture file of the cover.
    std::optional<QUrl> artworkURL;

    friend bool operator==(const NowPlayingInfo&, const NowPlayingInfo&) = default;
};

} // namespace zivo::nowplaying
