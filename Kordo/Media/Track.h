// One elementary stream of a media (audio, video or subtitle) as the engine describes it, copied
// out of the engine's record. Tracks are told apart by `id` alone.
#pragma once

#include "Kordo/Media/TrackType.h"

#include <QHashFunctions>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct shim_media_track_t;
struct shim_media_tracklist_t;

namespace kordo {

struct Track {
    Track() = default;
    // `libVLCTrack` only needs to stay valid during the call.
    explicit Track(const shim_media_track_t* libVLCTrack);

    // Converts every record of `list` in order, then deletes the list; no list gives no tracks.
    static std::vector<Track> takeAll(shim_media_tracklist_t* list);

    // The codec's four-character code as text: its bytes from the lowest, printable ASCII up to
    // the first zero byte with only zero bytes after it; nothing otherwise.
    std::optional<QString> codecFourCC() const;
    // A video track's picture in square pixels, as it shows: wide samples widen it, tall ones heighten
    // it (held within the int range). None while its size is unknown.
    std::optional<QSize> displaySize() const;

    // The engine's text identifier, or the decimal stream number when it has none.
    QString id;
    TrackType type = TrackType::unknown;
    // The engine's name, else its description, else "Track " and the stream number.
    QString name;
    std::int64_t codec = 0;
    std::optional<QString> language;
    std::optional<QString> trackDescription;
    bool isSelected = false;
    std::int64_t bitrate = 0;
    // Audio tracks.
    std::optional<std::int64_t> channels;
    std::optional<std::int64_t> sampleRate;
    // Video tracks.
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<double> frameRate;
    // One sample's width to its height; none while the engine does not know it.
    std::optional<QSize> sampleAspect;
    // Subtitle tracks.
    std::optional<QString> encoding;

    friend bool operator==(const Track& left, const Track& right) { return left.id == right.id; }
};

} // namespace kordo

template <>
struct std::hash<kordo::Track> {
    std::size_t operator()(const kordo::Track& track) const noexcept { return qHash(track.id); }
};
