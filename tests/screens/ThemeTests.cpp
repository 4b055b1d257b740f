/*
 * Checks the look that the controls share: bundled fonts and licences, the table from symbol names
 * to glyphs, the Icon control and the text styles. Font data and table entries are compared
 * directly, while drawing is judged from a grabbed image. Mistakes in symbol names are expected to
 * appear in the warnings that the screen fixture collects.
 */
#include "ZIVOPlayer/Style/SymbolTable.h"
#include "ZIVOPlayer/Style/Theme.h"

#include "tests/screens/ScreenTest.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>

using namespace Qt::StringLiterals;

namespace {

using zivo::Theme;

// A file that can't be opened gives an empty array, so a missing resource fails the caller's check
// on its contents.
QByteArray resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ThemeLook : public zivo::test::ScreenTest {};

TEST_F(ThemeLook, BothFontsAreBundledWithTheirLicences)
{
    EXPECT_EQ(Theme::iconFontFamily(), u"Material Icons"_s);
    EXPECT_EQ(Theme::signatureFontFamily(), u"Dancing Script"_s);
    // The family name alone proves little, as Qt silently substitutes another font for one it
    // can't find; an exact match rules that out.
    EXPECT_TRUE(QFontInfo(QFont(Theme::signatureFontFamily())).exactMatch());
    const struct {
        QString path;
        QByteArray mustHold;
    } licences[] = {
        {u":/licenses/Apache-2.0.txt"_s, "Apache License"},
        {u":/licenses/MaterialIcons-copyright.txt"_s, "Apache"},
        {u":/licenses/DancingScript-copyright.txt"_s, "SIL OPEN FONT LICENSE"},
    };
    for (const auto& [path, mustHold] : licences)
        EXPECT_TRUE(resource(path).contains(mustHold)) << path.toStdString();
}

TEST_F(ThemeLook, EverySymbolIsAGlyphOfTheIconFont)
{
    // Loaded straight from the resource, so an icon font installed on the system can't hide a gap
    // in the bundled one.
    const QRawFont font(resource(u":/fonts/MaterialIcons-Regular.ttf"_s), 24);
    ASSERT_TRUE(font.isValid());
    for (const zivo::Symbol& symbol : zivo::symbolTable()) {
        EXPECT_TRUE(font.supportsCharacter(QChar(symbol.glyph))) << symbol.name;
        EXPECT_EQ(Theme::glyph(QString::fromLatin1(symbol.name)), QString(QChar(symbol.glyph))) << symbol.name;
        const auto glyphs = font.glyphIndexesForString(QString(QChar(symbol.glyph)));
        ASSERT_EQ(glyphs.size(), 1);
        // A font can map a character to a blank glyph. An empty bounding box reveals that, where
        // supportsCharacter() would still say yes.
        EXPECT_FALSE(font.boundingRect(glyphs.first()).isEmpty()) << symbol.name << " draws nothing";
    }
}

TEST_F(ThemeLook, AnIconDrawsItsSymbolInItsColour)
{
    QQuickItem* icon = show(uR"(
        import QtQuick
        import ZIVOPlayer
        Icon { name: "play.fill"; size: 40; color: Theme.amber; width: 40; height: 40 }
    )"_s);
    ASSERT_NE(icon, nullptr);
    const QImage image = grab();
    int amber = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            amber += near(colourAt(image, icon, {x + 0.5, y + 0.5}), Theme::amber()) ? 1 : 0;
    // The icon covers 40 by 40, or 1600 pixels, so fewer than a tenth need to match. That leaves
    // out blended edge pixels yet still demands a filled shape.
    EXPECT_GT(amber, 150) << "the play triangle is filled in amber";
}

TEST_F(ThemeLook, AnUnknownSymbolNameIsReportedAndDrawsNothing)
{
    QQuickItem* icon = show(uR"(
        import QtQuick
        import ZIVOPlayer
        Icon { name: "no.such.symbol" }
    )"_s);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("text").toString(), QString());
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first().contains(u"no.such.symbol"_s));
    // Emptied so that the last check sees only warnings caused by the empty name.
    warnings().clear();
    // No name at all is a deliberate blank (an unchecked menu entry), not a mistake.
    EXPECT_EQ(Theme::glyph({}), QString());
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(ThemeLook, MonospacedDesignKeepsDigitsOfOneWidth)
{
    const QFontMetrics metrics(Theme::systemFont(12, QFont::Medium, true));
    // In a proportional font 1 is usually narrower than 8, so equal widths for these two strings
    // mean that a running time display won't shift as its digits change.
    EXPECT_EQ(metrics.horizontalAdvance(u"11:11"_s), metrics.horizontalAdvance(u"88:88"_s));
    EXPECT_TRUE(QFontInfo(Theme::systemFont(12, QFont::Medium, true)).fixedPitch());
    // Text styles are sized in the layout's points, one per logical pixel.
    EXPECT_EQ(Theme::headline().pixelSize(), 13);
    EXPECT_EQ(Theme::headline().weight(), QFont::DemiBold);
    EXPECT_EQ(Theme::title3().pixelSize(), 15);
}

} // namespace
