// A compact JSON writer for the library files. Qt's own writer neither escapes "/" nor keeps the
// shortest round-trip form of numbers, both of which the stored form requires.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace zivo {

class JsonWriter {
public:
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
    // Room for `maximum` more characters; the text ends at `end` once they are written.
    char* extend(std::size_t maximum);
    void truncate(const char* end);
    void open(char bracket);
    void close(char bracket);

    std::string m_text;
    // Per open container: whether a value has been written into it yet.
    std::vector<bool> m_hasValue;
    bool m_afterKey = false;
    bool m_failed = false;
};

} // namespace zivo
