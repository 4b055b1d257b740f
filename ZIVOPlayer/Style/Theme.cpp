/*
 * Builds the colours, fonts and glyph strings that the static getters give out. The two font
 * family names are the only state kept: loadBundledFonts fills them once, and until then both
 * family getters return empty strings. Constructing a Theme triggers that load, but code that
 * reads the names through the static getters alone has to call it first.
 */
#include "ZIVOPlayer/Style/Theme.h"

#include "ZIVOPlayer/Style/StyleLog.h"
#include "ZIVOPlayer/Style/SymbolTable.h"

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

struct TextStyle {
    const char* name;
    int pointSize;
    QFont::Weight weight;
};

constexpr auto styles = std::to_array<TextStyle>({
    {"body", 13, QFont::Normal},
    {"headline", 13, QFont::DemiBold},
    {"subheadline", 11, QFont::Normal},
    {"footnote", 10, QFont::Normal},
    {"caption", 10, QFont::Normal},
    {"caption2", 9, QFont::Normal},
    {"title3", 15, QFont::Normal},
});

struct BundledFonts {
    QString icons;
    QString signature;
};

BundledFonts& loadedFonts()
{
    static BundledFonts fonts;
    return fonts;
}

QString addFont(const QString& resource)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    // A failed load gives the id -1, for which the family list is empty, so the one test below
    // covers it.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCWarning(styleLog) << "The bundled font" << resource << "could not be loaded";
        return {};
    }
    return families.first();
}

} // namespace

Theme::Theme(QObject* parent) : QObject(parent)
{
    loadBundledFonts();
}

void Theme::loadBundledFonts()
{
    // Later calls, and later Theme objects, find the flag set and skip the load; a font that
    // failed is not tried again.
    static std::once_flag once;
    std::call_once(once, [] {
        loadedFonts() = {addFont(u":/fonts/MaterialIcons-Regular.ttf"_s), addFont(u":/fonts/DancingScript-Bold.otf"_s)};
    });
}

QPalette Theme::darkPalette()
{
    QPalette palette;
    const QColor base = white(0.09);
    palette.setColor(QPalette::Window, base);
    palette.setColor(QPalette::WindowText, primaryText());
    palette.setColor(QPalette::Base, white(0.13));
    palette.setColor(QPalette::AlternateBase, white(0.16));
    palette.setColor(QPalette::Text, primaryText());
    palette.setColor(QPalette::PlaceholderText, tertiaryText());
    palette.setColor(QPalette::Button, white(0.2));
    palette.setColor(QPalette::ButtonText, primaryText());
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, amber());
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, amber());
    palette.setColor(QPalette::ToolTipBase, white(0.2));
    palette.setColor(QPalette::ToolTipText, primaryText());
    palette.setColor(QPalette::Light, white(0.3));
    palette.setColor(QPalette::Midlight, white(0.24));
    palette.setColor(QPalette::Mid, white(0.16));
    palette.setColor(QPalette::Dark, white(0.05));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Set last: the calls above name no group and so write every group, which would overwrite
    // these disabled colours.
    palette.setColor(QPalette::Disabled, QPalette::Text, tertiaryText());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, tertiaryText());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, tertiaryText());
    return palette;
}

QColor Theme::white(double level, double opacity)
{
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level),
                            static_cast<float>(opacity));
}

QFont Theme::systemFont(double pointSize, int weight, bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    // The size goes in as pixels, so 13 stays 13 logical pixels whatever the screen's DPI. 10.5
    // rounds to 11, and anything below 1 is raised to 1 because Qt rejects a pixel size of zero or
    // less.
    font.setPixelSize(std::max(1, qRound(pointSize)));
    // 1 to 1000 is the range QFont accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return font;
}

QFont Theme::textStyle(const char* name)
{
    // string_view compares the characters; a bare const char* would compare addresses.
    const auto style = std::ranges::find(styles, std::string_view(name), [](const TextStyle& entry) {
        return std::string_view(entry.name);
    });
    // The name has to be one of the rows in styles, since the iterator is dereferenced next.
    Q_ASSERT(style != styles.end());
    return systemFont(style->pointSize, style->weight);
}

QString Theme::glyph(const QString& symbolName)
{
    // An empty name means no symbol and is not reported, unlike an unknown one.
    if (symbolName.isEmpty())
        return {};
    const auto glyph = symbolGlyph(symbolName);
    if (!glyph) {
        qCWarning(styleLog) << "Unknown symbol name" << symbolName;
        return {};
    }
    return QString(*glyph);
}

QString Theme::iconFontFamily()
{
    return loadedFonts().icons;
}

QString Theme::signatureFontFamily()
{
    return loadedFonts().signature;
}

} // namespace zivo
