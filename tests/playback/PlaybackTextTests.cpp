/*
 * Pins the exact text the player shows for times, volume, speed and gain. Tables pair inputs with
 * the expected string, and one loop per table prints the failing input. NaN, infinities and 1e300
 * stand beside everyday values, so the formatters must settle on a fixed text there too.
 */
#include "ZIVOPlayer/Core/PlaybackText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zivo::playbackText;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(TimeText, WholeSecondsAsMinutesUnderAnHourAndHoursFromIt)
{
    // The last row shows the bound, 10^12 seconds: 277777777 hours take 999999997200 of them, and
    // the 2800 left read 46:40.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},       {0.99, "0:00"},      {65.9, "1:05"},        {599, "9:59"},
        {3599.99, "59:59"}, {3600, "1:00:00"},  {3725, "1:02:05"},     {36000 + 61, "10:01:01"},
        {nan, "0:00"},     {infinity, "0:00"},  {-infinity, "0:00"},   {-5, "0:00"},
        // Held to a bound before it becomes an integer: no overflow, no garbage.
        {1e300, "277777777:46:40"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(timeText(seconds).toStdString(), text) << seconds;
}

TEST(TimeText, RemainingIsNeverBelowZero)
{
    // 180 less 60.5 leaves 119.5, cut to 119 seconds, hence 1:59. The minus sign stays even at
    // zero.
    const struct {
        double duration;
        double shown;
        const char* text;
    } cases[] = {
        {180, 60.5, "-1:59"}, {180, 180, "-0:00"}, {180, 200, "-0:00"}, {0, 0, "-0:00"},
        {nan, 10, "-0:00"},   {180, nan, "-0:00"}, {infinity, 0, "-0:00"},
    };
    for (const auto& [duration, shown, text] : cases)
        EXPECT_EQ(remainingText(duration, shown).toStdString(), text) << duration << " " << shown;
}

TEST(SettingTexts, VolumeCutsTowardZeroSpeedHasTwoDecimals)
{
    EXPECT_EQ(volumeText(0.85).toStdString(), "85%");
    EXPECT_EQ(volumeText(0.857).toStdString(), "85%");
    EXPECT_EQ(volumeText(1).toStdString(), "100%");
    EXPECT_EQ(volumeText(0).toStdString(), "0%");
    EXPECT_EQ(volumeText(nan).toStdString(), "0%");
    EXPECT_EQ(volumeText(1e300).toStdString(), "1000000000000%");
    EXPECT_EQ(speedText(1).toStdString(), "1.00x");
    EXPECT_EQ(speedText(0.5).toStdString(), "0.50x");
    // The double nearest 1.255 lies just below it, so two decimals give 1.25.
    EXPECT_EQ(speedText(1.255).toStdString(), "1.25x");
}

TEST(SettingTexts, GainRoundsHalvesAwayFromZeroAndNeverReadsMinusZero)
{
    // Rounding -0.4 gives a negative zero, which must lose its sign. Infinity is held to the
    // bound, while NaN reads as zero.
    const struct {
        double gain;
        const char* text;
    } cases[] = {
        {2.5, "+3 dB"},  {0.5, "+1 dB"},   {0.4, "0 dB"},    {-0.4, "0 dB"},  {-0.0, "0 dB"},
        {-0.5, "-1 dB"}, {-12, "-12 dB"},  {12, "+12 dB"},   {nan, "0 dB"},   {1e300, "+1000000000000 dB"},
        {-infinity, "-1000000000000 dB"},
    };
    for (const auto& [gain, text] : cases)
        EXPECT_EQ(gainText(gain).toStdString(), text) << gain;
}

} // namespace
