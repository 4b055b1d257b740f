// The look every screen shares: the dark scheme's colours, the screen background, the text styles
// and the two bundled fonts (the icon font and the signature font). Lengths and text sizes are the
// layout's points, one point per logical pixel.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor backgroundTop READ backgroundTop CONSTANT)
    Q_PROPERTY(QColor backgroundBottom READ backgroundBottom CONSTANT)
    Q_PROPERTY(QColor rowFill READ rowFill CONSTANT)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText CONSTANT)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)
    Q_PROPERTY(QColor ultraThinMaterial READ ultraThinMaterial CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    Q_PROPERTY(QFont subheadline READ subheadline CONSTANT)
    Q_PROPERTY(QFont footnote READ footnote CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont caption2 READ caption2 CONSTANT)
    Q_PROPERTY(QFont title3 READ title3 CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QString signatureFontFamily READ signatureFontFamily CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);

    // Registers the bundled fonts with the application once; needs the QGuiApplication.
    static void loadBundledFonts();
    // The dark scheme for the controls' palette.
    static QPalette darkPalette();

    static QColor amber() { return QColor::fromRgbF(1.0f, 0.72f, 0.25f); }
    // The second accent of the video controls.
    static QColor blue() { return QColor::fromRgbF(0.55f, 0.68f, 0.95f); }
    // The screen background runs from top to bottom between these two.
    static QColor backgroundTop() { return white(0.09); }
    static QColor backgroundBottom() { return Qt::black; }
    static QColor rowFill() { return white(1, 0.04); }
    static QColor primaryText() { return Qt::white; }
    static QColor secondaryText() { return white(1, 0.7); }
    static QColor tertiaryText() { return white(1, 0.5); }
    // Buttons and menu entries that remove or delete.
    static QColor destructive() { return QColor::fromRgbF(1.0f, 0.27f, 0.23f); }
    // The translucent fill of bars that float over the content.
    static QColor ultraThinMaterial() { return white(0.16, 0.82); }

    // Grey of `level` (0 black to 1 white) at `opacity`.
    Q_INVOKABLE static QColor white(double level, double opacity = 1);

    static QFont body() { return textStyle("body"); }
    static QFont headline() { return textStyle("headline"); }
    static QFont subheadline() { return textStyle("subheadline"); }
    static QFont footnote() { return textStyle("footnote"); }
    static QFont caption() { return textStyle("caption"); }
    static QFont caption2() { return textStyle("caption2"); }
    static QFont title3() { return textStyle("title3"); }

    // The system font at `pointSize` and `weight` (QFont::Weight, as Font.Bold in QML); the monospaced
    // design for time and counter texts.
    Q_INVOKABLE static QFont systemFont(double pointSize, int weight = QFont::Normal, bool monospaced = false);
    // The glyph of a named symbol in the icon font. An unknown name is a programming error: it is
    // reported as a warning and draws nothing.
    Q_INVOKABLE static QString glyph(const QString& symbolName);

    static QString iconFontFamily();
    static QString signatureFontFamily();

private:
    static QFont textStyle(const char* name);
};

} // namespace zivo
