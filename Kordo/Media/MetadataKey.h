// The engine's tag slots; each key's raw value is the engine's tag number.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kordo {

enum class MetadataKey {
    title,
    artist,
    genre,
    copyright,
    album,
    trackNumber,
    description,
    rating,
    date,
    setting,
    url,
    language,
    nowPlaying,
    publisher,
    encodedBy,
    artworkURL,
    trackID,
    trackTotal,
    director,
    season,
    episode,
    showName,
    actors,
    albumArtist,
    discNumber,
    discTotal,
};

inline constexpr std::size_t metadataKeyCount = 26;

std::int64_t rawValue(MetadataKey key);
std::optional<MetadataKey> metadataKeyFromRawValue(std::int64_t rawValue);
// Every key, in raw-value order.
const std::array<MetadataKey, metadataKeyCount>& allMetadataKeys();

} // namespace kordo
