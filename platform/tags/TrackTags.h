// What a track's own tags say about it: plain values, free to move between threads.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo::tags {

struct CoverPicture {
    // The picture as the file stores it (PNG, JPEG, ...): decode it with QImage or QImageReader.
    QByteArray data;
    // As the tag declares it, which may be empty or wrong: decoders look at the data itself.
    QString mimeType;

    friend bool operator==(const CoverPicture&, const CoverPicture&) = default;
};

struct TrackTags {
    // Absent, not empty, when the file has no such tag or an empty one.
    std::optional<QString> title;
    std::optional<QString> artist;
    // The front cover when the file marks one, else its first picture.
    std::optional<CoverPicture> cover;

    friend bool operator==(const TrackTags&, const TrackTags&) = default;
};

} // namespace zivo::tags
