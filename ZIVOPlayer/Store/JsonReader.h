// A strict pull reader of JSON text for the library files: values are read straight into the records, and any
// deviation from the JSON grammar or from valid UTF-8 fails the whole text, a lone surrogate too, escaped or not.
// Qt's reader is not used: it keeps the last of a repeated key's values and accepts escaped lone surrogates, both of
// which the store refuses (keys come one at a time, so the library coding can refuse a repeated one), and it takes
// several times as long (the library benchmark measures both).
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo {

class JsonReader {
public:
    explicit JsonReader(QByteArrayView text);

    // Arrays: enterArray(), then read one value per true answer of nextElement().
    bool enterArray();
    bool nextElement();
    // Objects: enterObject(), then read one value per key that nextKey() gives.
    bool enterObject();
    // The key stays valid until the next read.
    bool nextKey(std::string_view& key);

    // Consumes a null if one comes next.
    bool skipNull();
    // The UTF-8 text of a string, valid until the next read.
    std::optional<std::string_view> readUtf8String();
    std::optional<QString> readString();
    std::optional<double> readNumber();
    bool skipValue();

    // Whether the text was read to its end without a fault.
    bool finish();
    bool failed() const { return m_failed; }

private:
    bool fail();
    void skipWhiteSpace();
    bool consume(char expected);
    bool peekIs(char expected);
    bool enterContainer(char open, char close);
    // True at the close of the innermost container (consumed); otherwise consumes the comma due.
    bool closesContainer();
    bool expectLiteral(std::string_view literal);
    std::optional<char32_t> readHexQuad();
    bool appendEscape(std::string& out);

    // Holds a string read with escapes, decoded.
    std::string m_unescaped;

    struct OpenContainer {
        char close;
        // A comma must come before the next entry.
        bool hasEntry;
    };

    const char* m_cursor;
    const char* m_end;
    bool m_failed = false;
    std::vector<OpenContainer> m_open;
};

} // namespace zivo
