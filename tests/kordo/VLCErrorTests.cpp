/*
 * Checks the texts, equality, hashing and accessors of VLCError, a value made of a case and, for
 * most cases, a string payload. A table pairs errors with their descriptions, and the later tests
 * build errors through the same factory functions.
 */
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Base/VLCError.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>
#include <vector>

namespace kordo {
namespace {

struct DescriptionCase {
    VLCError error;
    const char* text;
};

// Payloads with spaces or nothing in them show that the text is neither trimmed nor left out. An
// operation's payload comes first, so an empty one leaves " failed" with its leading space.
const std::vector<DescriptionCase> descriptionCases = {
    {VLCError::instanceCreationFailed(), "Failed to create libVLC instance"},
    {VLCError::mediaCreationFailed("file:///a b.mkv"), "Failed to create media from: file:///a b.mkv"},
    {VLCError::playbackFailed("unknown"), "Playback failed: unknown"},
    {VLCError::parseFailed(" spaced "), "Media parsing failed:  spaced "},
    {VLCError::parseTimeout(), "Media parsing timed out"},
    {VLCError::trackNotFound("12"), "Track not found: 12"},
    {VLCError::invalidState("not seekable"), "Invalid state: not seekable"},
    {VLCError::invalidInput("band must be in 0..<10"), "Invalid input: band must be in 0..<10"},
    {VLCError::invalidInput(""), "Invalid input: "},
    {VLCError::operationFailed("Set A-B loop by time"), "Set A-B loop by time failed"},
    {VLCError::operationFailed(""), " failed"},
};

TEST(VLCErrorTests, DescriptionsAreTheCaseTextWithThePayloadUnchanged)
{
    for (const auto& [error, text] : descriptionCases) {
        EXPECT_EQ(error.description(), text);
        EXPECT_EQ(error.errorDescription(), error.description());
    }
}

TEST(VLCErrorTests, ErrorsAreEqualOnlyForTheSameCaseAndPayload)
{
    // The payloads are empty at first, so only the case can tell those errors apart. The two with
    // "x" add the other half: same case with another payload, and same payload in another case.
    const std::vector<VLCError> distinct = {
        VLCError::instanceCreationFailed(),
        VLCError::mediaCreationFailed(""),
        VLCError::playbackFailed(""),
        VLCError::parseFailed(""),
        VLCError::parseTimeout(),
        VLCError::trackNotFound(""),
        VLCError::invalidState(""),
        VLCError::invalidInput(""),
        VLCError::operationFailed(""),
        VLCError::parseFailed("x"),
        VLCError::playbackFailed("x"),
    };
    // Compares every pair in both orders and each error with itself, 121 comparisons for eleven
    // errors, so a lopsided equality would show too.
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " vs " << j;
    EXPECT_EQ(VLCError::parseFailed("x"), VLCError::parseFailed(std::string("x")));
}

TEST(VLCErrorTests, HashFeedsTheCaseNumberBeforeThePayload)
{
    const std::hash<VLCError> hash;
    EXPECT_NE(hash(VLCError::parseFailed("same")), hash(VLCError::playbackFailed("same")));
    EXPECT_NE(hash(VLCError::instanceCreationFailed()), hash(VLCError::parseTimeout()));
    EXPECT_EQ(hash(VLCError::invalidInput("a")), hash(VLCError::invalidInput("a")));

    // The repeated time-out is stored once, while the two errors with payload "a" stay apart by
    // their case, which leaves three of the four.
    std::unordered_set<VLCError> set = {VLCError::parseTimeout(), VLCError::parseTimeout(),
                                        VLCError::invalidState("a"), VLCError::invalidInput("a")};
    EXPECT_EQ(set.size(), 3u);
}

TEST(VLCErrorTests, AccessorsYieldThePayloadOfTheirOwnCaseOnly)
{
    const auto error = VLCError::trackNotFound("7");
    EXPECT_EQ(error.asTrackNotFound(), "7");
    EXPECT_FALSE(error.asInvalidState());
    EXPECT_FALSE(error.asParseTimeout());

    EXPECT_TRUE(VLCError::parseTimeout().asParseTimeout());
    EXPECT_TRUE(VLCError::instanceCreationFailed().asInstanceCreationFailed());
    EXPECT_FALSE(VLCError::instanceCreationFailed().asParseTimeout());
    // An empty payload must come back as a present, empty string, distinct from the absent value
    // that an accessor of another case gives.
    EXPECT_EQ(VLCError::operationFailed("").asOperationFailed(), "");
    EXPECT_EQ(VLCError::mediaCreationFailed("m").asMediaCreationFailed(), "m");
    EXPECT_EQ(VLCError::playbackFailed("p").asPlaybackFailed(), "p");
    EXPECT_EQ(VLCError::parseFailed("q").asParseFailed(), "q");
    EXPECT_EQ(VLCError::invalidInput("i").asInvalidInput(), "i");
    EXPECT_EQ(VLCError::invalidState("s").asInvalidState(), "s");
}

} // namespace
} // namespace kordo
