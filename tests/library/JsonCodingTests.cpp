/*
 * Checks the exact text that encodeItems writes and the grammar that JsonReader accepts. The
 * encoding tests look for the expected bytes and mostly decode them again. The reader tests take
 * each step by hand: enter the array, go to its element, read a value, ask for another element to
 * reach the end, then finish to make sure that no text is left over.
 */
#include "ZIVOPlayer/Store/JsonReader.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"

#include <gtest/gtest.h>

#include <string>

namespace zivo {
namespace {

// An empty array still makes a bookmark that is present but empty, which is different from having
// none.
MediaItem itemWithBookmark(QByteArray bookmark)
{
    return MediaItem{QUuid::createUuid(), QStringLiteral("a.mp3"), MediaKind::audio, std::move(bookmark), std::nullopt, 1};
}

TEST(JsonCodingTest, BookmarksOfEveryLengthAreStandardPaddedBase64)
{
    // The lengths cover every remainder of division by 3, and so every padding: one byte gives
    // “/w==”, two give “+/8=” and three give “+/+/”. The explicit 5 is needed because the data
    // starts with a zero byte.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xFF"), QByteArray("\xFB\xFF"), QByteArray("\xFB\xFF\xBF"),
                                    QByteArray("\x00\x10\x83\x10\x51", 5), QByteArray(1000, '\xFF')}) {
        const QByteArray text = encodeItems({itemWithBookmark(bytes)}).value();
        // The encoder writes each slash as “\/”, so the expected Base64 needs the same change.
        const QByteArray expected = "\"bookmark\":\"" + bytes.toBase64().replace("/", "\\/") + '"';
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        EXPECT_EQ(decodeItems(text).value().first().bookmark, bytes);
    }
}

TEST(JsonCodingTest, TextsSurviveEscapesAndCharactersBeyondTheBasicPlane)
{
    const QString names[] = {QStringLiteral("\"quoted\" \\ back/slash"), QStringLiteral("line\nbreak\ttab\r\b\f\u001F"),
                             QStringLiteral("emoji \U0001F3B5 and ü"), QString(QChar(0)) + QStringLiteral("nul")};
    for (const QString& name : names) {
        MediaItem item = itemWithBookmark({});
        item.displayName = name;
        item.localName = name;
        const QByteArray text = encodeItems({item}).value();
        EXPECT_EQ(decodeItems(text), QList<MediaItem>{item}) << text.toStdString();
    }
    EXPECT_TRUE(encodeItems({itemWithBookmark({})})->contains(R"("displayName":"a.mp3")"));
}

TEST(JsonCodingTest, TextsAreWrittenAsQtsOwnUtf8)
{
    // Halves of a surrogate pair without their partner have no UTF-8 form, so toUtf8 puts a
    // replacement for each. The original can't come back, so only the written bytes are compared.
    const QString loneSurrogates = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    // The second name holds the characters on either side of the steps from two to three and from
    // three to four UTF-8 bytes.
    for (const QString& name : {QStringLiteral("Café – 日本語 \U0001F3B5 ß"), QStringLiteral("\u07FF\u0800\uFFFF\U00010000"),
                                loneSurrogates}) {
        MediaItem item = itemWithBookmark({});
        item.displayName = name;
        EXPECT_TRUE(encodeItems({item})->contains("\"displayName\":\"" + name.toUtf8() + '"')) << name.toStdString();
    }
}

// Reads `value` as the one element of an array; nothing when the reader refuses it.
std::optional<std::string> readStringElement(const char* json)
{
    JsonReader reader{QByteArrayView(json, qstrlen(json))};
    if (!reader.enterArray() || !reader.nextElement())
        return std::nullopt;
    const auto text = reader.readUtf8String();
    if (!text)
        return std::nullopt;
    // Copied before the reader goes on, so the result doesn't depend on how long the reader keeps
    // its text.
    std::string value(*text);
    // There must be no second element, and finish must accept the end: in `["a"] x` the array
    // itself is complete, and only the rest of the text is wrong.
    if (reader.nextElement() || !reader.finish())
        return std::nullopt;
    return value;
}

TEST(JsonReaderTest, StringsFollowTheGrammar)
{
    // An escaped surrogate pair becomes one four-byte character; either half alone is refused,
    // even when written as raw bytes. A raw tab is refused because JSON wants control characters
    // escaped.
    const struct {
        const char* json;
        std::optional<std::string> value;
    } cases[] = {
        {R"(["plain"])", "plain"},
        {R"( [ "a\"b\\c\/d\b\f\n\r\t" ] )", "a\"b\\c/d\b\f\n\r\t"},
        {R"(["\u00e9\u00E9"])", "\xC3\xA9\xC3\xA9"},
        {R"(["\ud83c\udfb5"])", "\xF0\x9F\x8E\xB5"},
        {R"(["\u0000"])", std::string(1, '\0')},
        {R"(["\ud83c"])", std::nullopt},
        {R"(["\udfb5"])", std::nullopt},
        {R"(["\ud83cx"])", std::nullopt},
        {R"(["\ud83c\u0041"])", std::nullopt},
        {"[\"\xED\xA0\xBC\"]", std::nullopt},
        {R"(["\u12"])", std::nullopt},
        {R"(["\x41"])", std::nullopt},
        {"[\"tab\there\"]", std::nullopt},
        {"[\"\xC3\"]", std::nullopt},
        {R"(["open)", std::nullopt},
        {R"(["a",])", std::nullopt},
        {R"(["a"] x)", std::nullopt},
        {R"('a')", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(readStringElement(test.json), test.value) << test.json;
}

TEST(JsonReaderTest, NumbersFollowTheGrammar)
{
    // 1e999 is well formed but too large for a double, and is refused rather than read as
    // infinity.
    const struct {
        const char* json;
        std::optional<double> value;
    } cases[] = {
        {"0", 0.0},      {"-0.5", -0.5}, {"12.25e2", 1225.0}, {"1E-2", 0.01},   {"1e+2", 100.0},
        {"01", std::nullopt}, {"1.", std::nullopt},  {".5", std::nullopt}, {"+1", std::nullopt}, {"-", std::nullopt},
        {"1e", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt}, {"NaN", std::nullopt}, {"true", std::nullopt},
    };
    for (const auto& test : cases) {
        const std::string json = std::string("[") + test.json + "]";
        JsonReader reader{QByteArrayView(json.data(), static_cast<qsizetype>(json.size()))};
        ASSERT_TRUE(reader.enterArray() && reader.nextElement());
        const auto value = reader.readNumber();
        // A failed read, a leftover such as the 1 in “01”, and a bad end all count as no value.
        EXPECT_EQ(value && !reader.nextElement() && reader.finish() ? value : std::nullopt, test.value) << test.json;
    }
}

TEST(JsonReaderTest, UnknownValuesAreSkippedButHostileNestingIsRefused)
{
    const QByteArray item = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","displayName":"a","kind":"audio","dateAdded":1)";
    const QByteArray skipped = R"({"x":{"y":[true,false,null,-1.5e3,"s",{}],"z":[]},)" + item + "}";
    EXPECT_EQ(decodeItems('[' + skipped + ']').value().size(), 1);
    // The brackets balance, so depth is the only reason to refuse this.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    EXPECT_FALSE(decodeItems("[{\"x\":" + deep + ',' + item + "}]"));
    // A value that is skipped must still be valid JSON: a trailing comma, a cut-off word or a
    // missing comma fails the whole text.
    EXPECT_FALSE(decodeItems("[{\"x\":[1,]," + item + "}]"));
    EXPECT_FALSE(decodeItems("[{\"x\":tru," + item + "}]"));
    EXPECT_FALSE(decodeItems("[{\"x\":1 " + item + "}]"));
}

} // namespace
} // namespace zivo
