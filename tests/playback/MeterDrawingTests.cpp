/*
 * Paints the oscilloscope and the level meter into off-screen images and reads single pixels back,
 * so no window is needed. For the oscilloscope, one helper renders two channels and another finds
 * the row where a trace crosses a column. For the meter, the lit count and the segment colours are
 * checked as plain functions before the painting itself.
 */
#include "ZIVOPlayer/Controls/LevelMeterView.h"
#include "ZIVOPlayer/Controls/OscilloscopeView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>
#include <vector>

namespace {

using zivo::LevelMeterView;
using zivo::OscilloscopeView;

const QColor amber = QColor::fromRgbF(1.0f, 0.72f, 0.25f);

// At 100 rows high, a percentage of the height is also a row number. The transparent fill lets a
// test tell untouched pixels from the black panel.
QImage scope(const std::vector<float>& left, const std::vector<float>& right, double borderOpacity = 0.55,
             QSize size = {400, 100})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    OscilloscopeView::draw(painter, size, left, right, amber, borderOpacity);
    return image;
}

// The brightest pixel of column x between two rows: where a trace crosses it.
int traceRow(const QImage& image, int x, int top, int bottom)
{
    // Brightness is judged by red, amber's strongest channel. The bottom row is excluded, a tie
    // keeps the upper row, and -1 means the column holds no red at all.
    int row = -1;
    int brightest = 0;
    for (int y = top; y < bottom; ++y) {
        const int value = qRed(image.pixel(x, y));
        if (value > brightest) {
            brightest = value;
            row = y;
        }
    }
    return row;
}

TEST(OscilloscopeDrawing, SilenceDrawsTwoFlatLinesAtThirtyAndSeventyPercent)
{
    const QImage image = scope(std::vector<float>(128, 0), std::vector<float>(128, 0));
    // Columns near both ends and in the middle show that the line is flat. The searched bands
    // leave out the border and the centre line at row 50, which could otherwise be taken for a
    // trace.
    for (const int x : {20, 200, 380}) {
        EXPECT_NEAR(traceRow(image, x, 5, 50), 30, 1) << x;
        EXPECT_NEAR(traceRow(image, x, 51, 95), 70, 1) << x;
    }
    // The upper trace is amber, the lower one amber at 0.55 over black.
    const QColor upper = image.pixelColor(200, traceRow(image, 200, 5, 50));
    const QColor lower = image.pixelColor(200, traceRow(image, 200, 51, 95));
    // Full amber has a red of 255 and 0.55 of it over black about 140; the limits leave room for
    // smoothed edges.
    EXPECT_GT(upper.red(), 200);
    EXPECT_LT(lower.red(), upper.red());
    EXPECT_GT(lower.red(), 90);
    // The black panel between them.
    EXPECT_EQ(image.pixelColor(200, 15), QColor(Qt::black));
}

// Positive samples go up, towards smaller rows: the left trace reaches 30 - 18 = 12 and 30 + 18 =
// 48, the right one 70 + 18 = 88 and 70 - 18 = 52. Even at full scale the two stay on their own
// sides of row 50.
TEST(OscilloscopeDrawing, FullScaleSamplesSwingEighteenPercentAroundTheirBaseline)
{
    // Left: +1 at the first two samples, -1 at the last two. Right: the other way round.
    std::vector<float> left(128, 0);
    // Two equal samples at each end keep the trace level there; 127 gaps over 400 columns are
    // about 3 columns each, so columns 1 and 398 fall on the level parts.
    left[0] = left[1] = 1;
    left[126] = left[127] = -1;
    std::vector<float> right(128, 0);
    right[0] = right[1] = -1;
    right[126] = right[127] = 1;
    const QImage image = scope(left, right);
    EXPECT_NEAR(traceRow(image, 1, 3, 50), 12, 2);
    EXPECT_NEAR(traceRow(image, 398, 3, 50), 48, 2);
    EXPECT_NEAR(traceRow(image, 1, 51, 97), 88, 2);
    EXPECT_NEAR(traceRow(image, 398, 51, 97), 52, 2);
}

TEST(OscilloscopeDrawing, ATraceNeedsTwoSamplesAndTheBorderShowsTheState)
{
    const QImage image = scope({0.5f}, std::vector<float>(128, 0), 0.15);
    EXPECT_LT(qRed(image.pixel(200, 30)), 20) << "no upper trace";
    EXPECT_NEAR(traceRow(image, 200, 51, 95), 70, 1) << "the lower trace is still drawn";
    EXPECT_GT(qAlpha(image.pixel(200, 50)), 0) << "and the centre line";
    // The border's inner half along the top edge: dim while idle, brighter while active.
    const int idle = qRed(image.pixel(200, 0));
    // Two empty channels still get their border, so it can be compared without any trace.
    const int active = qRed(scope({}, {}, 0.55).pixel(200, 0));
    EXPECT_GT(active, idle + 40);
    // Outside the rounded corner nothing is drawn.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(LevelMeter, LightsTheSegmentsBelowTheLevel)
{
    const struct {
        float level;
        int segments;
        int lit;
    } cases[] = {
        {0, 20, 0},     {0.05f, 20, 1},  {0.5f, 20, 10},  {0.51f, 20, 11}, {0.95f, 20, 19},
        {0.96f, 20, 20}, {1, 20, 20},    {1.5f, 20, 20},  {-1, 20, 0},     {0.5f, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 20, 0}, {0.55f, 10, 6},
    };
    for (const auto& [level, segments, lit] : cases)
        EXPECT_EQ(LevelMeterView::litCount(level, segments), lit) << level << " of " << segments;
}

// The colour depends on the index alone: 0 to 12 green, 13 to 16 amber, the rest red. A meter of
// ten segments is therefore green throughout.
TEST(LevelMeter, ColoursGoByPlaceWhateverTheCount)
{
    for (int i = 0; i < 20; ++i) {
        const QColor expected = i <= 12 ? QColor::fromRgbF(0.35f, 0.85f, 0.5f)
                                : i <= 16 ? amber
                                          : QColor::fromRgbF(1.0f, 0.28f, 0.25f);
        EXPECT_EQ(LevelMeterView::segmentColor(i), expected) << i;
    }
}

TEST(LevelMeter, DrawsEachSegmentLitOrDimInItsShareOfTheWidth)
{
    // Twenty segments in 20 x 17 + 19 x 3 = 397 points: each 17 wide, 3 apart.
    std::vector<double> opacities(20, LevelMeterView::dimOpacity);
    for (int i = 0; i < 10; ++i)
        opacities[i] = LevelMeterView::litOpacity;
    QImage image(397, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        LevelMeterView::draw(painter, image.size(), opacities);
    }
    // A segment and its gap take 20 columns, and column 8 is the middle of a segment 17 wide. Ten
    // columns further, column 18 lies in the gap of 17 to 19.
    const auto centre = [](int i) { return i * 20 + 8; };
    EXPECT_EQ(image.pixelColor(centre(0), 10).green(), qRound(0.85 * 255));
    // Only segments 0 to 9 are lit, so 12 and 14 show their colours at 0.13 over black: 0.13 x
    // 0.85 x 255 is about 28 of green.
    EXPECT_NEAR(image.pixelColor(centre(12), 10).green(), qRound(0.13 * 0.85 * 255), 2) << "dim green";
    EXPECT_NEAR(image.pixelColor(centre(14), 10).red(), qRound(0.13 * 255), 2) << "dim amber";
    EXPECT_EQ(image.pixelColor(centre(0) + 10, 10), QColor(Qt::black)) << "the gap between segments";
    EXPECT_EQ(image.pixelColor(centre(0), 2), QColor(Qt::black)) << "segments are 10 points high, centred";

    QImage none(100, 20, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::black);
    QPainter painter(&none);
    LevelMeterView::draw(painter, none.size(), {});
    painter.end();
    EXPECT_EQ(none.pixelColor(50, 10), QColor(Qt::black)) << "no segments draw nothing";
}

} // namespace
