/*
 * Moves one cursor over the caller's text and hands out values on request, building no tree of
 * them. Callers enter a container and then alternate nextElement() or nextKey() with exactly one
 * read, and a stack of open containers settles which closing bracket or comma is due. A fault sets
 * a flag that is never cleared, and the loops then end just as they do at a closing bracket, so
 * callers must ask failed() or finish() before they trust what they read.
 */
#include "ZIVOPlayer/Store/JsonReader.h"

#include "ZIVOPlayer/Store/HexDigit.h"

#include <charconv>
#include <utility>

namespace zivo {

namespace {

// Deeper nesting than this is no library file; refusing it keeps hostile input off the stack.
constexpr std::size_t maximumDepth = 256;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Expects a code point up to 0x10FFFF that is no surrogate, which appendEscape() has made sure of.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

// The text is not copied, so it must outlive the reader and every view handed out. Checking the
// UTF-8 once here lets the string readers pass bytes on without looking at them again.
JsonReader::JsonReader(QByteArrayView text)
    : m_cursor(text.begin())
    , m_end(text.end())
    , m_failed(!text.isValidUtf8())
{
}

bool JsonReader::enterArray()
{
    return enterContainer('[', ']');
}

// False means either the end of the array or a fault.
bool JsonReader::nextElement()
{
    return !closesContainer() && !m_failed;
}

bool JsonReader::enterObject()
{
    return enterContainer('{', '}');
}

bool JsonReader::nextKey(std::string_view& key)
{
    if (closesContainer() || m_failed)
        return false;
    const auto text = readUtf8String();
    // The key may lie in m_unescaped, which the next string with an escape overwrites.
    if (!text || !consume(':'))
        return fail();
    key = *text;
    return true;
}

// Any other value is left unread for the caller, without a fault; but a word that starts with "n"
// and is not null fails the text.
bool JsonReader::skipNull()
{
    skipWhiteSpace();
    return peekIs('n') && expectLiteral("null");
}

std::optional<std::string_view> JsonReader::readUtf8String()
{
    if (!consume('"')) {
        fail();
        return std::nullopt;
    }
    // Most strings hold no escape: they are handed out in place.
    const char* start = m_cursor;
    bool escaped = false;
    const char* plainRun = m_cursor;
    while (m_cursor != m_end) {
        const char c = *m_cursor;
        if (c == '"') {
            const char* stop = m_cursor++;
            if (!escaped)
                return std::string_view(start, stop);
            m_unescaped.append(plainRun, stop);
            return std::string_view(m_unescaped);
        }
        // JSON allows control characters only as escapes. The cast matters where char is signed:
        // bytes from 0x80 up would be negative there and be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            break;
        if (c != '\\') {
            ++m_cursor;
            continue;
        }
        // Only the first escape of a string clears the buffer; later ones add to what is already
        // decoded.
        if (!std::exchange(escaped, true))
            m_unescaped.clear();
        // Copies the plain characters before the backslash and steps over it, so appendEscape()
        // starts at the character that names the escape.
        m_unescaped.append(plainRun, m_cursor++);
        if (!appendEscape(m_unescaped))
            break;
        plainRun = m_cursor;
    }
    fail();
    return std::nullopt;
}

std::optional<QString> JsonReader::readString()
{
    const auto utf8 = readUtf8String();
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

// The grammar is checked by hand before the conversion because std::from_chars also takes forms
// JSON forbids, such as "inf", "nan" and "01".
std::optional<double> JsonReader::readNumber()
{
    skipWhiteSpace();
    const char* start = m_cursor;
    const auto digits = [this] {
        const char* first = m_cursor;
        while (m_cursor != m_end && isDigit(*m_cursor))
            ++m_cursor;
        return m_cursor != first;
    };
    if (m_cursor != m_end && *m_cursor == '-')
        ++m_cursor;
    const char* integerStart = m_cursor;
    // A zero may only stand alone before the point: "0", "-0" and "0.5" pass, "01" does not.
    bool valid = digits() && !(*integerStart == '0' && m_cursor - integerStart > 1);
    if (valid && m_cursor != m_end && *m_cursor == '.') {
        ++m_cursor;
        valid = digits();
    }
    if (valid && m_cursor != m_end && (*m_cursor == 'e' || *m_cursor == 'E')) {
        ++m_cursor;
        if (m_cursor != m_end && (*m_cursor == '+' || *m_cursor == '-'))
            ++m_cursor;
        valid = digits();
    }
    double value = 0;
    if (valid) {
        const auto result = std::from_chars(start, m_cursor, value);
        // A number beyond the range of a double, such as 1e999, fails the text too.
        valid = result.ec == std::errc() && result.ptr == m_cursor;
    }
    if (!valid) {
        fail();
        return std::nullopt;
    }
    return value;
}

// Skipped values are held to the same grammar as read ones. The recursion goes no deeper than the
// containers enterContainer() lets in.
bool JsonReader::skipValue()
{
    skipWhiteSpace();
    if (m_cursor == m_end)
        return fail();
    switch (*m_cursor) {
    case '{': {
        std::string_view key;
        if (!enterObject())
            return false;
        while (nextKey(key)) {
            if (!skipValue())
                return false;
        }
        return !m_failed;
    }
    case '[':
        if (!enterArray())
            return false;
        while (nextElement()) {
            if (!skipValue())
                return false;
        }
        return !m_failed;
    case '"':
        return readUtf8String().has_value();
    case 't':
        return expectLiteral("true");
    case 'f':
        return expectLiteral("false");
    case 'n':
        return expectLiteral("null");
    default:
        return readNumber().has_value();
    }
}

// White space may follow the outermost value; anything else there is a fault.
bool JsonReader::finish()
{
    skipWhiteSpace();
    return !m_failed && m_open.empty() && m_cursor == m_end;
}

bool JsonReader::fail()
{
    m_failed = true;
    return false;
}

void JsonReader::skipWhiteSpace()
{
    while (m_cursor != m_end && (*m_cursor == ' ' || *m_cursor == '\n' || *m_cursor == '\r' || *m_cursor == '\t'))
        ++m_cursor;
}

bool JsonReader::consume(char expected)
{
    skipWhiteSpace();
    if (!peekIs(expected))
        return false;
    ++m_cursor;
    return true;
}

bool JsonReader::peekIs(char expected)
{
    return m_cursor != m_end && *m_cursor == expected;
}

// With 256 containers open, the next one is refused before its bracket is consumed.
bool JsonReader::enterContainer(char open, char close)
{
    if (m_failed || m_open.size() == maximumDepth || !consume(open))
        return fail();
    m_open.push_back({close, false});
    return true;
}

// A fault answers true as well, since fail() returns false, and so ends the caller's loop. In
// "[1,]" the comma is consumed and false returned, so the value read that follows meets the
// bracket and fails.
bool JsonReader::closesContainer()
{
    if (m_failed || m_open.empty())
        return !fail();
    OpenContainer& container = m_open.back();
    if (consume(container.close)) {
        m_open.pop_back();
        return true;
    }
    if (container.hasEntry && !consume(','))
        return !fail();
    container.hasEntry = true;
    return false;
}

// What follows the word is not looked at: in "[nullx]" the null matches, and the missing comma is
// found at the next element.
bool JsonReader::expectLiteral(std::string_view literal)
{
    if (static_cast<std::size_t>(m_end - m_cursor) < literal.size()
        || std::string_view(m_cursor, literal.size()) != literal)
        return fail();
    m_cursor += literal.size();
    return true;
}

std::optional<char32_t> JsonReader::readHexQuad()
{
    if (m_end - m_cursor < 4)
        return std::nullopt;
    char32_t value = 0;
    for (int index = 0; index < 4; ++index) {
        const int digit = hexDigitValue(*m_cursor++);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<char32_t>(digit);
    }
    return value;
}

// False leaves it to readUtf8String() to fail the text.
bool JsonReader::appendEscape(std::string& out)
{
    if (m_cursor == m_end)
        return false;
    switch (*m_cursor++) {
    case '"': out += '"'; return true;
    case '\\': out += '\\'; return true;
    case '/': out += '/'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'u': break;
    default: return false;
    }
    auto code = readHexQuad();
    // A low surrogate may only come second, so one met here stands alone.
    if (!code || (*code >= 0xDC00 && *code <= 0xDFFF))
        return false;
    if (*code >= 0xD800 && *code <= 0xDBFF) {
        // A high surrogate is only valid as the first half of a pair.
        if (m_end - m_cursor < 2 || m_cursor[0] != '\\' || m_cursor[1] != 'u')
            return false;
        m_cursor += 2;
        const auto low = readHexQuad();
        if (!low || *low < 0xDC00 || *low > 0xDFFF)
            return false;
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
    }
    appendUtf8(out, *code);
    return true;
}

} // namespace zivo
