/*
 * Builds JSON text by appending to one string, with a stack that holds one flag per open
 * container. Keys and values pass through beginValue, which decides whether a comma is due, so
 * callers never write separators. Containers must be closed in the reverse order of opening before
 * take() hands the text over.
 */
#include "JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace zivo {

namespace {

// The two-character escapes; "/" is escaped too, as the stored form has always had it.
constexpr std::string_view shortEscape(char c)
{
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '/': return "\\/";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return {};
    }
}

} // namespace

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::key(QStringView name)
{
    // The key takes the comma as if it were a value; m_afterKey then spares the value that follows
    // a second one, giving {"a":1,"b":2}.
    string(name);
    m_text.append(':');
    m_afterKey = true;
}

void JsonWriter::string(QStringView text)
{
    string(QByteArrayView(text.toUtf8()));
}

void JsonWriter::string(QByteArrayView utf8)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    beginValue();
    m_text.append('"');
    for (const char c : utf8) {
        if (const std::string_view escape = shortEscape(c); !escape.empty()) {
            // A non-ASCII byte of UTF-8 is negative where char is signed; without the cast below
            // it would be escaped as a control character.
            m_text.append(escape.data(), escape.size());
        } else if (static_cast<unsigned char>(c) < 0x20) {
            m_text.append("\\u00");
            m_text.append(hexDigits[(c >> 4) & 0xF]);
            m_text.append(hexDigits[c & 0xF]);
        } else {
            m_text.append(c);
        }
    }
    m_text.append('"');
}

void JsonWriter::number(double value)
{
    if (!std::isfinite(value)) {
        // The flag stays set, so take() gives nothing whatever is written afterwards.
        m_failed = true;
        return;
    }
    beginValue();
    // The shortest round-trip form of a double needs at most 24 characters, so the buffer
    // suffices.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    m_text.append(buffer.data(), result.ptr - buffer.data());
}

std::optional<QByteArray> JsonWriter::take()
{
    // A container still open also gives nothing.
    if (m_failed || !m_hasValue.empty())
        return std::nullopt;
    return std::exchange(m_text, {});
}

void JsonWriter::beginValue()
{
    if (std::exchange(m_afterKey, false))
        return;
    if (m_hasValue.empty())
        return;
    if (m_hasValue.back())
        m_text.append(',');
    m_hasValue.back() = true;
}

void JsonWriter::open(char bracket)
{
    beginValue();
    m_text.append(bracket);
    m_hasValue.push_back(false);
}

void JsonWriter::close(char bracket)
{
    m_text.append(bracket);
    m_hasValue.pop_back();
}

} // namespace zivo
