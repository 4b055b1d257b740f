/*
 * Turns lists of items and playlists into JSON text and back. Both encoders pass through
 * encodeArray(), which opens and closes an object for each record and leaves the fields to a
 * lambda; both decoders pass through decodeArray(), which gives each element to readItem() or
 * readPlaylist(). Decoding is all or nothing: one unreadable field fails its record, and one
 * failed record fails the whole list. A key that changes on the writing side must change on the
 * reading side too.
 */
#include "LibraryCoding.h"

#include "JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zivo {

namespace {

// Ids are written in upper case; readUuid() takes either case, so the text reads back to the same
// id. The view points into a temporary that lives until the end of the statement.
void writeUuid(JsonWriter& writer, const QUuid& id)
{
    writer.string(QByteArrayView(id.toByteArray(QUuid::WithoutBraces).toUpper()));
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Only the canonical 8-4-4-4-12 grouping of hexadecimal digits (no braces, no other forms).
std::optional<QUuid> readUuid(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // The shape is checked first because QUuid::fromString() answers malformed text with a null id
    // rather than an error, and that id would then pass as a real one. The 36 characters are 32
    // digits and 4 dashes.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each group ends one dash further on: 8, then 8+1+4 = 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QString> readString(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> readDate(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Standard, padded Base64 without line breaks or other characters.
std::optional<QByteArray> readBytes(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QByteArray text = value.toString().toLatin1();
    // Refuses text whose padding was left off, such as "QQ" with its 2 characters. An empty string
    // passes and gives an empty array, which is not the same as an absent one.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// An optional field: a missing key and null both read as absent; any other value must read as `read` says.
template <typename Read>
bool readOptional(const QJsonObject& object, QLatin1StringView key, Read read, auto& field)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    // A value of the wrong type leaves the field empty, just as an absent one does; only the
    // returned false tells the two apart and makes the record fail.
    field = read(value);
    return field.has_value();
}

std::optional<MediaItem> readItem(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject object = element.toObject();
    const auto id = readUuid(object.value(QLatin1StringView("id")));
    const auto displayName = readString(object.value(QLatin1StringView("displayName")));
    const auto kindText = readString(object.value(QLatin1StringView("kind")));
    // A kind text that gives no MediaKind fails the item in the check below, just as a missing
    // kind does.
    const auto kind = kindText ? mediaKindFromRawValue(*kindText) : std::nullopt;
    const auto dateAdded = readDate(object.value(QLatin1StringView("dateAdded")));
    if (!id || !displayName || !kind || !dateAdded)
        return std::nullopt;
    // The initializer goes by the order of the members. The bookmark and local name start absent
    // and are filled in below.
    MediaItem item{*id, *displayName, *kind, std::nullopt, std::nullopt, *dateAdded};
    if (!readOptional(object, QLatin1StringView("bookmark"), readBytes, item.bookmark)
        || !readOptional(object, QLatin1StringView("localName"), readString, item.localName))
        return std::nullopt;
    return item;
}

std::optional<Playlist> readPlaylist(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject object = element.toObject();
    const auto id = readUuid(object.value(QLatin1StringView("id")));
    const auto name = readString(object.value(QLatin1StringView("name")));
    const QJsonValue entries = object.value(QLatin1StringView("itemIDs"));
    const auto dateCreated = readDate(object.value(QLatin1StringView("dateCreated")));
    // A missing "itemIDs" is undefined, not an array, so it fails here; an empty array is a valid,
    // empty playlist.
    if (!id || !name || !entries.isArray() || !dateCreated)
        return std::nullopt;
    Playlist playlist{*id, *name, {}, *dateCreated};
    const QJsonArray entryArray = entries.toArray();
    playlist.itemIDs.reserve(entryArray.size());
    for (const QJsonValue& entry : entryArray) {
        // Order and repeated ids are kept as stored. Whether an id belongs to a known item is not
        // checked here.
        const auto itemID = readUuid(entry);
        if (!itemID)
            return std::nullopt;
        playlist.itemIDs.append(*itemID);
    }
    return playlist;
}

template <typename Record, typename Read>
std::optional<QList<Record>> decodeArray(const QByteArray& text, Read read)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Empty text is a parse error and gives nullopt, while "[]" gives an empty list, so a caller
    // can tell an unreadable file from an empty library.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array) {
        auto record = read(element);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// `write` adds only the keys and values of one record, and must close whatever it opens itself,
// since the object around it is closed here.
template <typename Record, typename Write>
std::optional<QByteArray> encodeArray(const QList<Record>& records, Write write)
{
    JsonWriter writer;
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
        writeUuid(writer, item.id);
        writer.key(u"displayName");
        writer.string(item.displayName);
        writer.key(u"kind");
        writer.string(rawValue(item.kind));
        // An absent field is left out rather than written as null; readOptional() accepts both.
        if (item.bookmark) {
            writer.key(u"bookmark");
            writer.string(QByteArrayView(item.bookmark->toBase64()));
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
        writeUuid(writer, playlist.id);
        writer.key(u"name");
        writer.string(playlist.name);
        writer.key(u"itemIDs");
        // Written even when there are no ids, because readPlaylist() requires the array.
        writer.beginArray();
        for (const QUuid& itemID : playlist.itemIDs)
            writeUuid(writer, itemID);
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
