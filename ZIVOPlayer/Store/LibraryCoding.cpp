#include "ZIVOPlayer/Store/LibraryCoding.h"

#include "ZIVOPlayer/Store/HexDigit.h"
#include "ZIVOPlayer/Store/JsonReader.h"
#include "ZIVOPlayer/Store/JsonWriter.h"

#include "platform/base/LargePages.h"

#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <unordered_set>

namespace zivo {

namespace {

// Only the canonical 8-4-4-4-12 grouping of hexadecimal digits (no braces, no other forms).
std::optional<QUuid> readUuid(JsonReader& reader)
{
    const auto text = reader.readUtf8String();
    if (!text || text->size() != 36)
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    std::size_t position = 0;
    for (uchar& byte : bytes) {
        if (position == 8 || position == 13 || position == 18 || position == 23) {
            if ((*text)[position++] != '-')
                return std::nullopt;
        }
        const int high = hexDigitValue((*text)[position++]);
        const int low = hexDigitValue((*text)[position++]);
        if (high < 0 || low < 0)
            return std::nullopt;
        byte = static_cast<uchar>(high << 4 | low);
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), bytes.size()));
}

std::optional<MediaKind> readKind(JsonReader& reader)
{
    const auto text = reader.readString();
    return text ? mediaKindFromRawValue(*text) : std::nullopt;
}

// Standard, padded Base64 without line breaks or other characters.
std::optional<QByteArray> readBytes(JsonReader& reader)
{
    const auto text = reader.readUtf8String();
    if (!text || text->size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text->data(), static_cast<qsizetype>(text->size())),
                                                  QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// A required field: present once, with a value that `read` accepts.
template <typename Read>
bool readRequired(JsonReader& reader, Read read, auto& field)
{
    field = std::invoke(read, reader);
    return field.has_value();
}

// An optional field: null reads as absent (as does a missing key); any other value must read.
template <typename Read>
bool readOptional(JsonReader& reader, Read read, auto& field)
{
    if (reader.skipNull()) {
        field.reset();
        return true;
    }
    return readRequired(reader, read, field);
}

// Keys come from stored files: seeded per process, so that crafted keys cannot all fall into one bucket.
struct KeyHash {
    std::size_t operator()(const std::string& key) const noexcept
    {
        return qHash(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), QHashSeed::globalSeed());
    }
};

// The keys of one object read so far. A record has a handful, short enough to sit in the strings themselves,
// so they are compared where they lie: a hash set per record cost a tenth of a large library's start. An
// object with many more keys, which only a crafted file has, moves to a seeded hash set, so that no file can
// make the check quadratic.
class SeenKeys {
public:
    // False when `key` was seen before.
    bool insert(std::string_view key)
    {
        if (m_many.empty()) {
            if (std::find(m_few.begin(), m_few.end(), key) != m_few.end())
                return false;
            if (m_few.size() < m_few.capacity()) {
                m_few.emplace_back(key);
                return true;
            }
            for (std::string& few : m_few)
                m_many.insert(std::move(few));
            m_few.clear();
        }
        return m_many.emplace(key).second;
    }

private:
    QVarLengthArray<std::string, 16> m_few;
    std::unordered_set<std::string, KeyHash> m_many;
};

// Reads an object, handing each key to `member`, which reads its value; false on any fault. A key that comes twice
// is a fault too: taking either value silently could give two records one id.
template <typename Member>
bool readObject(JsonReader& reader, Member member)
{
    if (!reader.enterObject())
        return false;
    SeenKeys seen;
    std::string_view key;
    while (reader.nextKey(key)) {
        if (!seen.insert(key))
            return false;
        if (!member(key))
            return false;
    }
    return !reader.failed();
}

std::optional<MediaItem> readItem(JsonReader& reader)
{
    std::optional<QUuid> id;
    std::optional<QString> displayName;
    std::optional<MediaKind> kind;
    std::optional<double> dateAdded;
    std::optional<QByteArray> bookmark;
    std::optional<QString> localName;
    const bool read = readObject(reader, [&](std::string_view key) {
        return key == "id"            ? readRequired(reader, readUuid, id)
             : key == "displayName" ? readRequired(reader, &JsonReader::readString, displayName)
             : key == "kind"        ? readRequired(reader, readKind, kind)
             : key == "dateAdded"   ? readRequired(reader, &JsonReader::readNumber, dateAdded)
             : key == "bookmark"    ? readOptional(reader, readBytes, bookmark)
             : key == "localName"   ? readOptional(reader, &JsonReader::readString, localName)
                                    : reader.skipValue();
    });
    if (!read || !id || !displayName || !kind || !dateAdded)
        return std::nullopt;
    return MediaItem{*id, std::move(*displayName), *kind, std::move(bookmark), std::move(localName), *dateAdded};
}

std::optional<QList<QUuid>> readUuidList(JsonReader& reader)
{
    if (!reader.enterArray())
        return std::nullopt;
    QList<QUuid> ids;
    while (reader.nextElement()) {
        const auto id = readUuid(reader);
        if (!id)
            return std::nullopt;
        ids.append(*id);
    }
    if (reader.failed())
        return std::nullopt;
    return ids;
}

std::optional<Playlist> readPlaylist(JsonReader& reader)
{
    std::optional<QUuid> id;
    std::optional<QString> name;
    std::optional<QList<QUuid>> itemIDs;
    std::optional<double> dateCreated;
    const bool read = readObject(reader, [&](std::string_view key) {
        return key == "id"          ? readRequired(reader, readUuid, id)
             : key == "name"        ? readRequired(reader, &JsonReader::readString, name)
             : key == "itemIDs"     ? readRequired(reader, readUuidList, itemIDs)
             : key == "dateCreated" ? readRequired(reader, &JsonReader::readNumber, dateCreated)
                                    : reader.skipValue();
    });
    if (!read || !id || !name || !itemIDs || !dateCreated)
        return std::nullopt;
    return Playlist{*id, std::move(*name), std::move(*itemIDs), *dateCreated};
}

// Room for every record the text can hold, so that a large library's list is not copied at every doubling while it
// is read: one per "{" (more where names hold one), and never more than records of the shortest form would fill.
qsizetype recordCountBound(const QByteArray& text)
{
    // A record holds at least its braces and its id, "id":"<36 digits>".
    constexpr qsizetype shortestRecord = 45;
    return std::min<qsizetype>(std::count(text.cbegin(), text.cend(), '{'), text.size() / shortestRecord);
}

template <typename Record, typename Read>
std::optional<QList<Record>> decodeArray(const QByteArray& text, Read read)
{
    JsonReader reader(text);
    if (!reader.enterArray())
        return std::nullopt;
    QList<Record> records;
    records.reserve(recordCountBound(text));
    // Filled once, like the text: large pages spare a large library most of the faults its list would take.
    base::adviseLargePages(records.data(), static_cast<std::size_t>(records.capacity()) * sizeof(Record));
    while (reader.nextElement()) {
        auto record = read(reader);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    if (!reader.finish())
        return std::nullopt;
    return records;
}

// Upper bounds of a record's text, so that one buffer holds the whole text: punctuation, keys, a UUID, a kind and a
// number take under 256 characters; a text character at most 6 (an escaped control character), a Base64 group of
// three bytes at most 8 (with escaped slashes).
qsizetype textBound(const QString& text)
{
    return 6 * text.size() + 2;
}

qsizetype sizeBound(const MediaItem& item)
{
    return 256 + textBound(item.displayName) + (item.localName ? textBound(*item.localName) : 0)
         + (item.bookmark ? 8 * (item.bookmark->size() / 3 + 1) + 2 : 0);
}

qsizetype sizeBound(const Playlist& playlist)
{
    return 256 + textBound(playlist.name) + 39 * playlist.itemIDs.size();
}

template <typename Record, typename Write>
std::optional<QByteArray> encodeArray(const QList<Record>& records, Write write)
{
    qsizetype bound = 2;
    for (const Record& record : records)
        bound += sizeBound(record);
    JsonWriter writer;
    writer.reserve(bound);
    writer.beginArray();
    for (const Record& record : records) {
        writer.beginObject();
        write(writer, record);
        writer.endObject();
    }
    writer.endArray();
    return writer.take();
}

} // namespace

std::optional<QByteArray> encodeItems(const QList<MediaItem>& items)
{
    return encodeArray(items, [](JsonWriter& writer, const MediaItem& item) {
        writer.key(u"id");
        writer.uuid(item.id);
        writer.key(u"displayName");
        writer.string(item.displayName);
        writer.key(u"kind");
        writer.string(rawValue(item.kind));
        if (item.bookmark) {
            writer.key(u"bookmark");
            writer.base64(*item.bookmark);
        }
        if (item.localName) {
            writer.key(u"localName");
            writer.string(*item.localName);
        }
        writer.key(u"dateAdded");
        writer.number(item.dateAdded);
    });
}

std::optional<QList<MediaItem>> decodeItems(const QByteArray& text)
{
    return decodeArray<MediaItem>(text, readItem);
}

std::optional<QByteArray> encodePlaylists(const QList<Playlist>& playlists)
{
    return encodeArray(playlists, [](JsonWriter& writer, const Playlist& playlist) {
        writer.key(u"id");
        writer.uuid(playlist.id);
        writer.key(u"name");
        writer.string(playlist.name);
        writer.key(u"itemIDs");
        writer.beginArray();
        for (const QUuid& itemID : playlist.itemIDs)
            writer.uuid(itemID);
        writer.endArray();
        writer.key(u"dateCreated");
        writer.number(playlist.dateCreated);
    });
}

std::optional<QList<Playlist>> decodePlaylists(const QByteArray& text)
{
    return decodeArray<Playlist>(text, readPlaylist);
}

} // namespace zivo
