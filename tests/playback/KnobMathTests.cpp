/*
 * Checks the arithmetic of a rotary knob with plain numbers and no window: a value becomes an
 * angle, a drag or step becomes a new value, a width becomes the size of a row of knobs, and
 * elapsed time becomes spring progress. Everything a function needs comes in as an argument, so
 * the tests share no state and can run in any order.
 */
#include "ZIVOPlayer/Controls/KnobMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace zivo::knob;

namespace {

// The range spans 270 degrees with 0 straight up: 1 in 0.5 ... 2 is a third of the way, -135 + 90
// = -45. Nothing is clamped here, so -0.5 in 0 ... 1 gives -270. Ticks stand 27 degrees apart.
TEST(KnobAngle, EndsPointDownLeftAndDownRightAndValuesOutsideGoBeyond)
{
    const Range unit{0, 1};
    EXPECT_DOUBLE_EQ(angle(0, unit), -135);
    EXPECT_DOUBLE_EQ(angle(0.5, unit), 0);
    EXPECT_DOUBLE_EQ(angle(1, unit), 135);
    EXPECT_DOUBLE_EQ(angle(-0.5, unit), -270);
    EXPECT_DOUBLE_EQ(angle(1, {0.5, 2}), -45);
    EXPECT_DOUBLE_EQ(tickAngle(0), -135);
    EXPECT_DOUBLE_EQ(tickAngle(1), -108);
    EXPECT_DOUBLE_EQ(tickAngle(10), 135);
}

// Screen y grows downward, so the value is start + (dx - dy) / 260 x span. The bounds apply to
// that sum, not to the start: -0.5 + 0.1 = -0.4 ends at 0, where a start clamped first would give
// 0.1.
TEST(KnobDrag, RightAndUpRaiseTheValueFromWhereTheDragStarted)
{
    const Range unit{0, 1};
    const struct {
        double start;
        double dx;
        double dy;
        double value;
    } cases[] = {
        {0, 0, -130, 0.5},   // 130 points up
        {0, 130, 0, 0.5},    // 130 points right
        {0, 100, 100, 0},    // right and down cancel out
        {0, 300, 0, 1},      // held to the upper bound
        {0, -50, 0, 0},      // held to the lower bound
        {0.5, 0, 0, 0.5},    // back where the drag began
        {-0.5, 26, 0, 0},    // a value below the range clamps into it
        {0.2, 26, -26, 0.4}, // both directions add up
    };
    for (const auto& [start, dx, dy, value] : cases)
        EXPECT_NEAR(dragValue(start, dx, dy, unit, std::nullopt), value, 1e-12) << start << " " << dx << " " << dy;
}

// The window is 4% of the span on either side: 24 x 0.04 = 0.96 and 1.5 x 0.04 = 0.06.
TEST(KnobDrag, SnapsToTheDetentInsideItsWindowOnly)
{
    // -12 ... 12: the window is 0.96 either side of 0. 0.5 ... 2: 0.06 either side of 1.
    const struct {
        Range range;
        double detent;
        double raw;
        double value;
    } cases[] = {
        {{-12, 12}, 0, 0.9, 0},      {{-12, 12}, 0, -0.95, 0},   {{-12, 12}, 0, 0.97, 0.97},
        {{0.5, 2}, 1, 0.941, 1},     {{0.5, 2}, 1, 1.059, 1},    {{0.5, 2}, 1, 1.07, 1.07},
        {{0.5, 2}, 1, 0.93, 0.93},
    };
    for (const auto& [range, detent, raw, value] : cases) {
        // A drag to the right of (raw - lower) / span x travel points from the lower bound gives raw.
        const double dx = (raw - range.lower) / range.span() * travel;
        // For a raw value of 1.07 in 0.5 ... 2 the offset is 0.57 / 1.5 x 260 = 98.8 points.
        const double dragged = dragValue(range.lower, dx, 0, range, detent);
        if (value == detent)
            EXPECT_EQ(dragged, detent) << raw << ": exactly the detent";
        else
            EXPECT_NEAR(dragged, value, 1e-9) << raw;
    }
}

// Comparisons with NaN are false, so an ordinary clamp would hand it back unchanged.
TEST(KnobDrag, ANumberThatIsNoNumberEndsAtTheLowerBound)
{
    EXPECT_EQ(dragValue(std::numeric_limits<double>::quiet_NaN(), 10, 0, {0, 1}, std::nullopt), 0);
}

// A step is a twentieth of the span, 0.05 for 0 ... 1. The bounds are compared exactly because
// twenty rounded additions must not leave the value a hair short of them.
TEST(KnobSteps, TwentyStepsCrossTheRangeExactlyAndStopAtItsBounds)
{
    for (const Range range : {Range{0, 1}, Range{-12, 12}, Range{0.5, 2}}) {
        double value = range.lower;
        for (int step = 0; step < 20; ++step)
            value = stepped(value, range, 1);
        EXPECT_EQ(value, range.upper) << range.lower;
        EXPECT_EQ(stepped(range.upper, range, 1), range.upper);
        for (int step = 0; step < 20; ++step)
            value = stepped(value, range, -1);
        EXPECT_EQ(value, range.lower) << range.lower;
        EXPECT_EQ(stepped(range.lower, range, -1), range.lower);
    }
    EXPECT_DOUBLE_EQ(stepped(0.5, {0, 1}, 1), 0.55);
    EXPECT_EQ(stepped(0.5, {0, 1}, 0), 0.5);
}

// Spacing is 0.4 of the diameter with a floor: 20 x 0.38 = 7.6 would give 3.04, which is raised to
// 4.
TEST(KnobRow, TheLadderOfSizesForEightyEightPoints)
{
    const struct {
        double factor;
        double diameter;
        double spacing;
    } ladder[] = {{1.0, 88, 35.2},      {0.88, 77.44, 30.976}, {0.76, 66.88, 26.752}, {0.65, 57.2, 22.88},
                  {0.55, 48.4, 19.36},  {0.46, 40.48, 16.192}, {0.38, 33.44, 13.376}};
    for (const auto& [factor, diameter, spacing] : ladder) {
        const RowSize size = rowSize(88, factor);
        EXPECT_NEAR(size.diameter, diameter, 1e-9);
        EXPECT_NEAR(size.spacing, spacing, 1e-9);
    }
    EXPECT_EQ(rowSize(20, 0.38).spacing, 4) << "never closer than 4 points";
}

// An exact fit counts: 6.6 x 88 = 580.8 keeps the full size, and one point less drops to the next
// factor, 0.88.
TEST(KnobRow, TakesTheLargestSizeThatFitsAndTheSmallestWhenNoneDoes)
{
    // Five knobs whose texts are narrower than their faces: 5 d + 4 x 0.4 d = 6.6 d.
    const std::vector<double> narrow(5, 30);
    const struct {
        double width;
        double diameter;
    } cases[] = {
        {6.6 * 88, 88},          {6.6 * 88 - 1, 77.44}, {6.6 * 57.2, 57.2},
        {6.6 * 33.44, 33.44},    {10, 33.44},
    };
    for (const auto& [width, diameter] : cases)
        EXPECT_NEAR(fittingRowSize(88, width, narrow).diameter, diameter, 1e-9) << width;

    // A text wider than the face widens its knob: 4 x 88 + 120 + 4 x 35.2 = 612.8 at full size.
    const std::vector<double> oneWide{30, 120, 30, 30, 30};
    EXPECT_EQ(fittingRowSize(88, 612.8, oneWide).diameter, 88);
    EXPECT_NEAR(fittingRowSize(88, 612.7, oneWide).diameter, 77.44, 1e-9);
}

TEST(KnobSpring, StartsAtZeroOvershootsAndSettlesOnOne)
{
    const double settle = springSettleTime(0.35, 0.6);
    EXPECT_NEAR(settle, 0.6415, 1e-3);
    EXPECT_DOUBLE_EQ(springProgress(0, 0.35, 0.6), 0);
    EXPECT_NEAR(springProgress(settle, 0.35, 0.6), 1, 1e-3);
    // The step response of a spring damped at 0.6 peaks about 9% above its target, so sampling
    // every 0.01 clears 1.05 with room to spare.
    double highest = 0;
    for (double t = 0; t < settle; t += 0.01)
        highest = std::max(highest, springProgress(t, 0.35, 0.6));
    EXPECT_GT(highest, 1.05) << "a damping of 0.6 swings past its target";
}

} // namespace
