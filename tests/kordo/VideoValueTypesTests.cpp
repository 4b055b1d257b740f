/*
 * Checks two value types handed to the video engine: aspect ratios, with their engine value, text,
 * equality and hash, and viewpoints, with float equality and a matching hash. The tests use plain
 * values and need no player.
 */
#include "Kordo/Base/AspectRatio.h"
#include "Kordo/Base/Viewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace kordo;

TEST(VideoValueTypesTests, AspectRatiosAsTheEngineTakesThemAndAsText)
{
    struct Case {
        AspectRatio ratio;
        std::optional<QString> engineValue;
        QString text;
    };
    // Default and fill have no engine value, so a caller must handle the empty optional. Numbers
    // pass through unchecked, as 0:-1 shows.
    const std::vector<Case> cases{
        {AspectRatio::ratio(16, 9), QStringLiteral("16:9"), QStringLiteral("16:9")},
        {AspectRatio::ratio(0, -1), QStringLiteral("0:-1"), QStringLiteral("0:-1")},
        {AspectRatio::defaultRatio(), std::nullopt, QStringLiteral("default")},
        {AspectRatio::fill(), std::nullopt, QStringLiteral("fill")},
    };
    for (const auto& [ratio, engineValue, text] : cases) {
        EXPECT_EQ(ratio.libVLCValue(), engineValue) << text.toStdString();
        EXPECT_EQ(description(ratio), text);
    }
}

TEST(VideoValueTypesTests, AspectRatiosCompareTheirCaseAndBothNumbers)
{
    EXPECT_NE(AspectRatio::ratio(4, 3), AspectRatio::ratio(3, 4));
    // Unequal values may share a hash in general. This asks for more: the numbers' order has to
    // count, so a plain sum or XOR of them would fail.
    EXPECT_NE(std::hash<AspectRatio>{}(AspectRatio::ratio(4, 3)), std::hash<AspectRatio>{}(AspectRatio::ratio(3, 4)));
    EXPECT_EQ(AspectRatio::ratio(16, 9), AspectRatio::ratio(16, 9));
    EXPECT_NE(AspectRatio::defaultRatio(), AspectRatio::fill());
    EXPECT_NE(std::hash<AspectRatio>{}(AspectRatio::defaultRatio()), std::hash<AspectRatio>{}(AspectRatio::fill()));
}

TEST(VideoValueTypesTests, ViewpointsCompareAsNumbers)
{
    const Viewpoint zero{0.0F, 0.0F, 0.0F, 80.0F};
    // -0.0F equals 0.0F but has other bits, so a hash over the raw bytes would break the rule that
    // equal values hash alike.
    const Viewpoint negativeZero{-0.0F, 0.0F, -0.0F, 80.0F};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(std::hash<Viewpoint>{}(zero), std::hash<Viewpoint>{}(negativeZero));

    const Viewpoint notANumber{std::numeric_limits<float>::quiet_NaN(), 0.0F, 0.0F, 80.0F};
    // NaN differs from itself, so a viewpoint holding one is not even equal to itself and cannot
    // be found again by equality.
    EXPECT_NE(notANumber, notANumber);
    EXPECT_NE((Viewpoint{0.0F, 0.0F, 0.0F, 90.0F}), zero);
    // The field order counts in the hash.
    EXPECT_NE(std::hash<Viewpoint>{}(Viewpoint{1.0F, 2.0F, 0.0F, 0.0F}), std::hash<Viewpoint>{}(Viewpoint{2.0F, 1.0F, 0.0F, 0.0F}));
}
