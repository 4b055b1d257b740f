#include "ZIVOPlayer/Controls/SynthKnobFace.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

using zivo::SynthKnobFace;
namespace knob = zivo::knob;

const QColor blue = QColor::fromRgbF(0.55f, 0.68f, 0.95f);

// A 128-point knob (scale 2) drawn in the middle of a black picture.
class KnobFace : public testing::Test {
protected:
    QImage draw(double value, knob::Range range, std::optional<double> detent)
    {
        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        SynthKnobFace::drawFace(painter, centre, 128, 1, value, value, range, blue, detent, layer);
        return image;
    }

    // The pixel at `distance` base points from the centre in the direction `angle`.
    static QColor at(const QImage& image, double angle, double distance)
    {
        const double radians = angle * std::numbers::pi / 180;
        return image.pixelColor(qRound(centre.x() + 2 * distance * std::sin(radians)),
                                qRound(centre.y() - 2 * distance * std::cos(radians)));
    }

    static bool isBlue(QColor colour) { return colour.blue() > 200 && colour.red() < 170 && colour.red() > 100; }

    static constexpr QPointF centre{120, 120};
    QImage layer;
};

TEST_F(KnobFace, ThePointerShowsTheValueInItsColour)
{
    const struct {
        double value;
        double angle;
    } cases[] = {{0, -135}, {0.5, 0}, {1, 135}, {0.25, -67.5}};
    for (const auto& [value, angle] : cases) {
        const QImage image = draw(value, {0, 1}, std::nullopt);
        EXPECT_TRUE(isBlue(at(image, angle, 14))) << value;
        // Elsewhere on the disc, where no pointer is, it stays dark.
        EXPECT_LT(at(image, angle + 90, 14).blue(), 120) << value;
    }
}

TEST_F(KnobFace, TheDetentMarkIsLitOnlyAtTheDetentValue)
{
    // Gains -12 ... 12 with the detent at 0: the mark stands straight up, outside the pointer's reach.
    const QImage atDetent = draw(0, {-12, 12}, 0.0);
    EXPECT_TRUE(isBlue(at(atDetent, 0, 33))) << "lit in the knob's colour";
    const QImage beside = draw(0.97, {-12, 12}, 0.0);
    const QColor mark = at(beside, 0, 33);
    EXPECT_GT(mark.red(), 120) << "white at 0.6";
    EXPECT_NEAR(mark.red(), mark.blue(), 12);
    const QImage none = draw(0.97, {-12, 12}, std::nullopt);
    EXPECT_LT(at(none, 0, 33).red(), 80) << "no detent, no mark";
}

TEST_F(KnobFace, ElevenTicksRingTheFaceAndTheDiscGlowsInTheColour)
{
    const QImage image = draw(0.5, {0, 1}, std::nullopt);
    for (int tick = 0; tick <= 10; ++tick)
        EXPECT_GT(at(image, knob::tickAngle(tick), 30).red(), 40) << tick;
    EXPECT_LT(at(image, knob::tickAngle(0) + 13.5, 30).red(), 40) << "between two ticks";
    // Outside the disc the glow is the knob's colour, fading outward.
    const QColor nearGlow = at(image, 90, 34);
    const QColor farGlow = at(image, 90, 37);
    EXPECT_GT(nearGlow.blue(), nearGlow.red());
    EXPECT_GT(nearGlow.blue(), farGlow.blue());
    EXPECT_GT(farGlow.blue(), 0);
}

} // namespace
