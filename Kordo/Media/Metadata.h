// A snapshot of every tag the engine holds for a media, with typed fields for the common ones.
#pragma once

#include "Kordo/Base/Duration.h"
#include "Kordo/Media/MetadataKey.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

struct libvlc_media_t;

namespace kordo {

struct Metadata {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> albumArtist;
    std::optional<QString> genre;
    // The media's length as the engine knows it; not a tag.
    std::optional<Duration> duration;
    std::optional<QUrl> artworkURL;
    std::optional<QString> date;
    std::optional<std::int64_t> trackNumber;
    std::optional<std::int64_t> discNumber;
    std::optional<QString> description;
    std::optional<QString> showName;
    std::optional<std::int64_t> season;
    std::optional<std::int64_t> episode;
    std::optional<QString> copyright;
    std::optional<QString> publisher;
    std::optional<QString> language;
    // Every tag the engine had a text for, unchanged, the keys without a typed field included.
    std::map<MetadataKey, QString> values;

    // Reads every tag of the engine media as it stands now; never fails.
    static Metadata fromEngineMedia(libvlc_media_t* media);
    // The typed fields derived from `values` and the given duration.
    static Metadata fromValues(std::map<MetadataKey, QString> values, std::optional<Duration> duration);

    std::optional<QString> value(MetadataKey key) const;

    std::size_t hashValue() const;

    friend bool operator==(const Metadata&, const Metadata&) = default;
};

// A whole decimal integer with an optional sign and nothing else, within 64 bits; absent otherwise.
std::optional<std::int64_t> parseTagInteger(const QString& text);

} // namespace kordo

template <>
struct std::hash<kordo::Metadata> {
    std::size_t operator()(const kordo::Metadata& metadata) const noexcept { return metadata.hashValue(); }
};
