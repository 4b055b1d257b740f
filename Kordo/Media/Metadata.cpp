/*
 * Builds a metadata snapshot from an engine media and hashes it. The raw tag texts are first
 * collected in a map, which fromValues then reads to fill the typed fields before moving it whole
 * into the result. Number fields go through parseTagInteger, so a text that is not a plain integer
 * leaves its field absent while the raw text stays in the map.
 */
#include "Kordo/Media/Metadata.h"

#include "Kordo/Base/HashCombine.h"

#include <vlc/vlc.h>

#include <QHashFunctions>

#include <charconv>

namespace kordo {

namespace {

std::optional<QString> entry(const std::map<MetadataKey, QString>& values, MetadataKey key)
{
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

// Absent both for a missing key and for a text that does not parse; the map tells the two apart.
std::optional<std::int64_t> integerEntry(const std::map<MetadataKey, QString>& values, MetadataKey key)
{
    const std::optional<QString> text = entry(values, key);
    return text ? parseTagInteger(*text) : std::nullopt;
}

// A missing value gives 0 and a present one is combined with 1, to keep a field holding an empty
// text or a zero apart from an absent field.
template <typename T>
std::size_t hashOptional(const std::optional<T>& value, auto hashOf)
{
    return value ? hashCombine(1, hashOf(*value)) : 0;
}

std::size_t hashText(const QString& text)
{
    return qHash(text);
}

} // namespace

// The whole text must be consumed: "+7" gives 7, while "3/12" gives nothing because parsing stops
// at the slash, and a leading space fails at once.
std::optional<std::int64_t> parseTagInteger(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    const char* const end = begin + bytes.size();
    // from_chars takes a minus sign but no plus sign; a plus must still be followed by a digit.
    if (begin != end && *begin == '+') {
        ++begin;
        // Without the minus test "+-5" would read as -5, since from_chars would accept the sign
        // after the skipped plus.
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // An empty text and a number beyond 64 bits come back as an error; a stop before the end means
    // trailing characters.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

Metadata Metadata::fromEngineMedia(libvlc_media_t* media)
{
    std::map<MetadataKey, QString> values;
    for (const MetadataKey key : allMetadataKeys()) {
        // The engine returns an allocated string that must go back through libvlc_free, here after
        // its conversion. A null result adds no map entry, so the typed field stays absent too.
        char* text = libvlc_media_get_meta(media, static_cast<libvlc_meta_t>(rawValue(key)));
        if (!text)
            continue;
        // Invalid byte sequences become replacement characters.
        values.emplace(key, QString::fromUtf8(text));
        libvlc_free(text);
    }
    const libvlc_time_t milliseconds = libvlc_media_get_duration(media);
    std::optional<Duration> duration;
    // A negative length leaves the duration absent; 0 counts as a duration.
    if (milliseconds >= 0)
        duration = Duration(std::chrono::milliseconds(milliseconds));
    return fromValues(std::move(values), duration);
}

Metadata Metadata::fromValues(std::map<MetadataKey, QString> values, std::optional<Duration> duration)
{
    Metadata metadata;
    metadata.title = entry(values, MetadataKey::title);
    metadata.artist = entry(values, MetadataKey::artist);
    metadata.album = entry(values, MetadataKey::album);
    metadata.albumArtist = entry(values, MetadataKey::albumArtist);
    metadata.genre = entry(values, MetadataKey::genre);
    metadata.duration = duration;
    if (const std::optional<QString> artwork = entry(values, MetadataKey::artworkURL)) {
        const QUrl url(*artwork, QUrl::TolerantMode);
        // An empty or invalid address leaves artworkURL absent, though its text can still be read
        // from the map.
        if (!artwork->isEmpty() && url.isValid())
            metadata.artworkURL = url;
    }
    metadata.date = entry(values, MetadataKey::date);
    metadata.trackNumber = integerEntry(values, MetadataKey::trackNumber);
    metadata.discNumber = integerEntry(values, MetadataKey::discNumber);
    metadata.description = entry(values, MetadataKey::description);
    metadata.showName = entry(values, MetadataKey::showName);
    metadata.season = integerEntry(values, MetadataKey::season);
    metadata.episode = integerEntry(values, MetadataKey::episode);
    metadata.copyright = entry(values, MetadataKey::copyright);
    metadata.publisher = entry(values, MetadataKey::publisher);
    metadata.language = entry(values, MetadataKey::language);
    // Moved last, because the lookups above still read the map.
    metadata.values = std::move(values);
    return metadata;
}

// Looks in the raw map, so it also reaches tags without a typed field and number texts that failed
// to parse.
std::optional<QString> Metadata::value(MetadataKey key) const
{
    return entry(values, key);
}

// Covers the typed fields as well as the map, as the defaulted equality does, because the fields
// are public and can be changed apart from the map.
std::size_t Metadata::hashValue() const
{
    const auto hashInteger = [](std::int64_t value) { return std::hash<std::int64_t>{}(value); };
    const auto hashDuration = [](const Duration& value) {
        return hashCombine(std::hash<std::int64_t>{}(value.seconds()), std::hash<std::int64_t>{}(value.attoseconds()));
    };
    const auto hashURL = [](const QUrl& value) { return static_cast<std::size_t>(qHash(value)); };

    std::size_t hash = 0;
    for (const std::optional<QString>* text : {&title, &artist, &album, &albumArtist, &genre})
        hash = hashCombine(hash, hashOptional(*text, hashText));
    hash = hashCombine(hash, hashOptional(duration, hashDuration));
    hash = hashCombine(hash, hashOptional(artworkURL, hashURL));
    hash = hashCombine(hash, hashOptional(date, hashText));
    hash = hashCombine(hash, hashOptional(trackNumber, hashInteger));
    hash = hashCombine(hash, hashOptional(discNumber, hashInteger));
    hash = hashCombine(hash, hashOptional(description, hashText));
    hash = hashCombine(hash, hashOptional(showName, hashText));
    hash = hashCombine(hash, hashOptional(season, hashInteger));
    hash = hashCombine(hash, hashOptional(episode, hashInteger));
    for (const std::optional<QString>* text : {&copyright, &publisher, &language})
        hash = hashCombine(hash, hashOptional(*text, hashText));
    // The map iterates in key order, so its hash does not depend on the order entries were made in.
    for (const auto& [key, text] : values)
        hash = hashCombine(hash, hashCombine(static_cast<std::size_t>(key), hashText(text)));
    return hash;
}

} // namespace kordo
