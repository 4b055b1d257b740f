// A compact JSON writer for the library files, writing each value straight into one buffer. Qt's writer gives the
// same stored form once "/" is escaped, but building a document of every record and writing it takes several times
// as long (the library benchmark measures both).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <vector>

namespace zivo {

class JsonWriter {
public:
    // Room for `size` bytes, which are neither zeroed nor copied again: sized from a bound, the text is written
    // into one buffer that take() hands out as it is.
    void reserve(qsizetype size);
    void beginArray();
    void endArray();
    void beginObject();
    void endObject();
    void key(QStringView name);
    void string(QStringView text);
    void string(QByteArrayView utf8);
    // Standard, padded Base64.
    void base64(QByteArrayView bytes);
    // Canonical text of a UUID: 8-4-4-4-12 upper-case hexadecimal digits.
    void uuid(const QUuid& id);
    // A number that JSON cannot hold (infinite, NaN) fails the whole text.
    void number(double value);

    // The text written, or nothing if a value could not be written.
    std::optional<QByteArray> take();

private:
    void beginValue();
    // Room for `maximum` more characters at the returned position; commit(end) ends the text where they stop.
    char* extend(std::size_t maximum);
    void commit(char* end) { m_used = end - m_text.data(); }
    void append(char c);
    void open(char bracket);
    void close(char bracket);

    QByteArray m_text;
    qsizetype m_used = 0;
    // Per open container: whether a value has been written into it yet.
    std::vector<bool> m_hasValue;
    bool m_afterKey = false;
    bool m_failed = false;
};

} // namespace zivo
