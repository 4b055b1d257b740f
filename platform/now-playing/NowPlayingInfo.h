// What the system shows of the track that is playing.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zivo::nowplaying {

enum class PlaybackStatus { stopped, paused, playing };

struct NowPlayingInfo {
    // Stays the same for one track and differs between tracks: letters, digits and '_' only.
    QString trackID;
    QString title;
    // Seconds.
    double duration = 0;
    double elapsed = 0;
    // The speed, 1 = normal; it shows while playing.
    double rate = 1;
    // Stopped: the track is current but nothing of it is loaded (it failed, say).
    PlaybackStatus status = PlaybackStatus::stopped;
    std::optional<QString> artist;
    // A picture file of the cover.
    std::optional<QUrl> artworkURL;

    friend bool operator==(const NowPlayingInfo&, const NowPlayingInfo&) = default;
};

} // namespace zivo::nowplaying
