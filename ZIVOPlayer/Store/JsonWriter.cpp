/*
 * Appends JSON text to a buffer whose size is the room available, while m_used marks where the
 * text ends. Each value first lets beginValue() settle the comma, then asks extend() for its
 * worst-case room, writes through the raw pointer and commits the real end. Callers supply the
 * structure: a key before each value in an object, and an end for each begin before take().
 */
#include "ZIVOPlayer/Store/JsonWriter.h"

#include "platform/base/LargePages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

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

// The longest form of one byte: six characters, as for U+001F.
constexpr std::size_t maximumEscapedSize = 6;

// Needs room for six characters at `out` and returns the position after the last one written.
// Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole.
inline char* writeEscaped(char* out, char c)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\' && c != '/') {
        *out = c;
        return out + 1;
    }
    if (const std::string_view escape = shortEscape(c); !escape.empty())
        return std::copy(escape.begin(), escape.end(), out);
    out = std::copy_n("\\u00", 4, out);
    *out++ = hexDigits[(c >> 4) & 0xF];
    *out++ = hexDigits[c & 0xF];
    return out;
}

} // namespace

// Raises the size, not just the capacity, because extend() measures its room by size. The text
// written so far is unaffected.
void JsonWriter::reserve(qsizetype size)
{
    if (size > m_text.size()) {
        m_text.resize(size);
        base::adviseLargePages(m_text.data(), static_cast<std::size_t>(size));
    }
}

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

// The name goes out as a value, which gives it the comma it may need; the flag then keeps
// beginValue() from putting another between the colon and the value.
void JsonWriter::key(QStringView name)
{
    string(name);
    append(':');
    m_afterKey = true;
}

void JsonWriter::string(QStringView text)
{
    // A lone surrogate takes Qt's own conversion; every other text is converted while it is written.
    if (!text.isValidUtf16()) {
        // toUtf8() puts a replacement character for the lone surrogate, so the text is still
        // written, though not unchanged.
        string(QByteArrayView(text.toUtf8()));
        return;
    }
    beginValue();
    // Six characters at most per UTF-16 unit: an escaped control character; others take three bytes at most.
    char* out = extend(maximumEscapedSize * static_cast<std::size_t>(text.size()) + 2);
    *out++ = '"';
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (unit < 0x80) {
            out = writeEscaped(out, static_cast<char>(unit));
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | unit >> 6);
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit)) {
            // The check for valid UTF-16 above guarantees that a low surrogate follows, so the
            // step ahead stays within the text.
            const char32_t point = QChar::surrogateToUcs4(unit, text[++index].unicode());
            *out++ = static_cast<char>(0xF0 | point >> 18);
            *out++ = static_cast<char>(0x80 | (point >> 12 & 0x3F));
            *out++ = static_cast<char>(0x80 | (point >> 6 & 0x3F));
            *out++ = static_cast<char>(0x80 | (point & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | unit >> 12);
            *out++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    *out++ = '"';
    commit(out);
}

void JsonWriter::string(QByteArrayView utf8)
{
    // This may write a comma and so move the buffer; it has to come before extend() hands out a
    // pointer.
    beginValue();
    char* out = extend(maximumEscapedSize * static_cast<std::size_t>(utf8.size()) + 2);
    *out++ = '"';
    for (const char c : utf8)
        out = writeEscaped(out, c);
    *out++ = '"';
    commit(out);
}

void JsonWriter::base64(QByteArrayView bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Writes one Base64 character for six bits of the group, or two when it is a slash.
    const auto writeSextet = [](char* out, std::uint32_t group, int shift) {
        const char c = alphabet[(group >> shift) & 0x3F];
        if (c == '/')
            *out++ = '\\';
        *out = c;
        return out + 1;
    };
    beginValue();
    // Four characters per three bytes, each possibly an escaped "/".
    char* out = extend(8 * static_cast<std::size_t>(bytes.size() / 3 + 1) + 2);
    *out++ = '"';
    const auto byteAt = [&bytes](qsizetype index) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[index])); };
    qsizetype index = 0;
    // Three bytes make a 24-bit group, cut from the top: 4D 61 6E gives "TWFu".
    for (; index + 3 <= bytes.size(); index += 3) {
        const std::uint32_t group = byteAt(index) << 16 | byteAt(index + 1) << 8 | byteAt(index + 2);
        for (const int shift : {18, 12, 6, 0})
            out = writeSextet(out, group, shift);
    }
    // One byte left over gives two characters and "==", two give three and "=". A single 4D
    // becomes "TQ==".
    if (const qsizetype rest = bytes.size() - index; rest > 0) {
        const std::uint32_t group = byteAt(index) << 16 | (rest == 2 ? byteAt(index + 1) << 8 : 0);
        out = writeSextet(out, group, 18);
        out = writeSextet(out, group, 12);
        out = rest == 2 ? writeSextet(out, group, 6) : (*out = '=', out + 1);
        *out++ = '=';
    }
    *out++ = '"';
    commit(out);
}

void JsonWriter::uuid(const QUuid& id)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // Takes the fields apart with the highest byte first, the order of the text, whatever the byte
    // order of the machine.
    const std::array<std::uint8_t, 16> bytes{
        static_cast<std::uint8_t>(id.data1 >> 24), static_cast<std::uint8_t>(id.data1 >> 16),
        static_cast<std::uint8_t>(id.data1 >> 8),  static_cast<std::uint8_t>(id.data1),
        static_cast<std::uint8_t>(id.data2 >> 8),  static_cast<std::uint8_t>(id.data2),
        static_cast<std::uint8_t>(id.data3 >> 8),  static_cast<std::uint8_t>(id.data3),
        id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]};
    beginValue();
    // 32 digits, four hyphens and two quotes.
    char* out = extend(38);
    *out++ = '"';
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10)
            *out++ = '-';
        *out++ = hexDigits[bytes[index] >> 4];
        *out++ = hexDigits[bytes[index] & 0xF];
    }
    *out++ = '"';
    commit(out);
}

// A refused value writes nothing, and the flag stays set, so take() gives nothing however much is
// written afterwards.
void JsonWriter::number(double value)
{
    if (!std::isfinite(value)) {
        m_failed = true;
        return;
    }
    beginValue();
    // The shortest round-trip form of a double takes at most 24 characters.
    char* out = extend(32);
    commit(std::to_chars(out, out + 32, value).ptr);
}

// A container still open also yields nothing, so half a text is never handed out.
std::optional<QByteArray> JsonWriter::take()
{
    if (m_failed || !m_hasValue.empty())
        return std::nullopt;
    // Shrinking keeps the allocation: nothing is copied.
    m_text.resize(m_used);
    m_used = 0;
    return std::move(m_text);
}

// Leaves m_used alone; the returned pointer holds only until the next call, which may move the
// buffer.
char* JsonWriter::extend(std::size_t maximum)
{
    // Taking the larger of the two also serves an empty buffer, whose doubled size is still zero.
    const auto needed = m_used + static_cast<qsizetype>(maximum);
    // Growth beyond the reservation doubles, so a poor bound still costs few copies; new bytes are not zeroed.
    if (needed > m_text.size())
        m_text.resize(std::max(needed, 2 * m_text.size()));
    return m_text.data() + m_used;
}

void JsonWriter::append(char c)
{
    *extend(1) = c;
    ++m_used;
}

// No comma is due after a key, outside all containers, or before the first entry of one. In [1,2]
// the first call only marks the array as holding a value, and the second writes the comma.
void JsonWriter::beginValue()
{
    if (std::exchange(m_afterKey, false))
        return;
    if (m_hasValue.empty())
        return;
    if (m_hasValue.back())
        append(',');
    m_hasValue.back() = true;
}

// The container counts as a value of the one around it, so the comma is settled before its own
// entry is pushed.
void JsonWriter::open(char bracket)
{
    beginValue();
    append(bracket);
    m_hasValue.push_back(false);
}

// Needs a matching open(): the stack must not be empty here.
void JsonWriter::close(char bracket)
{
    append(bracket);
    m_hasValue.pop_back();
}

} // namespace zivo
