/*
 * Pins down the value types behind media tags and statistics without starting an engine: how tag
 * numbers map to keys, how text becomes an integer, and how the results compare and hash.
 * Metadata::fromValues is the centre of it. It derives typed fields from a map of tag texts and
 * keeps the map too, so a text that does not convert leaves its field empty but can still be read
 * through value().
 */
#include "Kordo/Media/MediaStatistics.h"
#include "Kordo/Media/Metadata.h"
#include "Kordo/Media/MetadataKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kordo;

TEST(MetadataTests, KeysAreTheEngineTagNumbersInOrder)
{
    const auto& keys = allMetadataKeys();
    ASSERT_EQ(keys.size(), 26u);
    // Each key's position must equal its raw value, which rules out gaps and duplicates. A key
    // inserted in the middle would shift all those after it and fail here.
    for (std::size_t index = 0; index < keys.size(); ++index)
        EXPECT_EQ(rawValue(keys[index]), static_cast<std::int64_t>(index));
    EXPECT_EQ(keys.front(), MetadataKey::title);
    EXPECT_EQ(keys.back(), MetadataKey::discTotal);
    EXPECT_EQ(metadataKeyFromRawValue(15), MetadataKey::artworkURL);
    EXPECT_EQ(metadataKeyFromRawValue(23), MetadataKey::albumArtist);
    // The 26 keys use the numbers 0 to 25, so 26 is the first one past the end.
    EXPECT_EQ(metadataKeyFromRawValue(26), std::nullopt);
    EXPECT_EQ(metadataKeyFromRawValue(-1), std::nullopt);
}

TEST(MetadataTests, TagIntegersAreWholeDecimalTextsWithinSixtyFourBits)
{
    // The whole text has to be a number: "3/12" is refused, not read as 3, and surrounding spaces
    // are not trimmed. At the limits, 9223372036854775807 is accepted and one more gives nullopt
    // instead of wrapping round.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"3", 3},
        {"+3", 3},
        {"03", 3},
        {"007", 7},
        {"-1", -1},
        {"-0", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {"3/12", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3 4", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"++3", std::nullopt},
        {"0x1A", std::nullopt},
        {"1,000", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit three
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(parseTagInteger(QString::fromUtf8(testCase.text)), testCase.value) << testCase.text;
}

TEST(MetadataTests, TypedFieldsComeFromTheirTagsAndEveryTagStaysInValues)
{
    const Metadata metadata = Metadata::fromValues(
        {
            {MetadataKey::title, QStringLiteral("Song")},
            {MetadataKey::artist, QStringLiteral("Band")},
            {MetadataKey::trackNumber, QStringLiteral("3/12")},
            {MetadataKey::discNumber, QStringLiteral("+2")},
            {MetadataKey::season, QStringLiteral("04")},
            {MetadataKey::episode, QStringLiteral("x")},
            {MetadataKey::encodedBy, QStringLiteral("encoder")},
            {MetadataKey::artworkURL, QStringLiteral("file:///tmp/cover%20art.png")},
        },
        Duration(std::chrono::milliseconds(0)));

    EXPECT_EQ(metadata.title, QStringLiteral("Song"));
    EXPECT_EQ(metadata.artist, QStringLiteral("Band"));
    EXPECT_EQ(metadata.album, std::nullopt);
    // "3/12" is not a whole number, so the typed field stays empty while the next line still finds
    // the original text. By contrast "+2" and "04" convert to 2 and 4.
    EXPECT_EQ(metadata.trackNumber, std::nullopt);
    EXPECT_EQ(metadata.value(MetadataKey::trackNumber), QStringLiteral("3/12"));
    EXPECT_EQ(metadata.discNumber, 2);
    EXPECT_EQ(metadata.season, 4);
    EXPECT_EQ(metadata.episode, std::nullopt);
    EXPECT_EQ(metadata.value(MetadataKey::encodedBy), QStringLiteral("encoder"));
    EXPECT_EQ(metadata.value(MetadataKey::rating), std::nullopt);
    ASSERT_TRUE(metadata.artworkURL);
    EXPECT_EQ(metadata.artworkURL->toLocalFile(), QStringLiteral("/tmp/cover art.png"));
    // A duration of zero stays a present value, distinct from the nullopt that stands for an
    // unknown one.
    EXPECT_EQ(metadata.duration, Duration(std::chrono::milliseconds(0)));
    // Eight tags went in and eight remain, including the two whose numbers could not be parsed.
    EXPECT_EQ(metadata.values.size(), 8u);
}

TEST(MetadataTests, ArtworkTextsTheURLParserRejectsGiveNoArtwork)
{
    // One text is empty and the other opens an IPv6 bracket that it never closes.
    for (const QString& text : {QString(), QStringLiteral("http://[::1")}) {
        const Metadata metadata = Metadata::fromValues({{MetadataKey::artworkURL, text}}, std::nullopt);
        EXPECT_EQ(metadata.artworkURL, std::nullopt) << text.toStdString();
        EXPECT_EQ(metadata.value(MetadataKey::artworkURL), text);
    }
    // A bare space is tolerated: the URL is accepted and the space is encoded as %20.
    const Metadata spaced =
        Metadata::fromValues({{MetadataKey::artworkURL, QStringLiteral("http://host/a b.png")}}, std::nullopt);
    ASSERT_TRUE(spaced.artworkURL);
    EXPECT_EQ(spaced.artworkURL->toString(QUrl::FullyEncoded), QStringLiteral("http://host/a%20b.png"));
}

TEST(MetadataTests, EveryFieldTakesPartInEqualityAndTheMapHashesIndependentlyOfOrder)
{
    std::map<MetadataKey, QString> values{{MetadataKey::title, QStringLiteral("A")},
                                          {MetadataKey::encodedBy, QStringLiteral("one")}};
    const Metadata base = Metadata::fromValues(values, std::nullopt);

    std::map<MetadataKey, QString> reordered;
    reordered.emplace(MetadataKey::encodedBy, QStringLiteral("one"));
    reordered.emplace(MetadataKey::title, QStringLiteral("A"));
    const Metadata same = Metadata::fromValues(reordered, std::nullopt);
    EXPECT_EQ(base, same);
    EXPECT_EQ(std::hash<Metadata>{}(base), std::hash<Metadata>{}(same));

    values[MetadataKey::encodedBy] = QStringLiteral("two");
    EXPECT_NE(base, Metadata::fromValues(values, std::nullopt));
    // The tags equal those of the base, so only the duration, one second against none, can make
    // the two differ.
    EXPECT_NE(base, Metadata::fromValues(reordered, Duration(std::chrono::seconds(1))));
}

TEST(MediaStatisticsTests, FloatsCompareNumericallyAndHashAlike)
{
    MediaStatistics zero;
    MediaStatistics minusZero;
    // Minus zero equals zero but has a different bit pattern, so a hash taken over the raw bits
    // would give equal statistics different hashes.
    minusZero.inputBitrate = -0.0f;
    EXPECT_EQ(zero, minusZero);
    EXPECT_EQ(std::hash<MediaStatistics>{}(zero), std::hash<MediaStatistics>{}(minusZero));

    MediaStatistics notANumber;
    notANumber.demuxBitrate = std::nanf("");
    // NaN is not equal to itself, so statistics holding one do not equal even themselves. The
    // operator is written out because equality itself is under test.
    EXPECT_FALSE(notANumber == notANumber);

    MediaStatistics late;
    late.latePictures = 1;
    EXPECT_NE(zero, late);
    EXPECT_NE(std::hash<MediaStatistics>{}(zero), std::hash<MediaStatistics>{}(late));
}
