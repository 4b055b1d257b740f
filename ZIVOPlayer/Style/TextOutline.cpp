/*
 * Turns a text and font into an SVG path string, rebuilding path, width and height together on
 * each real change before one signal announces them.
 */
#include "ZIVOPlayer/Style/TextOutline.h"

#include <QPainterPath>

namespace zivo {

namespace {

QString svgPathData(const QPainterPath& path)
{
    QString data;
    const auto point = [&](const QPainterPath::Element& element) {
        data += QString::number(element.x, 'f', 2) + u' ' + QString::number(element.y, 'f', 2) + u' ';
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            // A new subpath closes the one before it; the last is closed after the loop.
            if (i > 0)
                data += u"Z "_qs;
            data += u"M "_qs;
            point(element);
            break;
        case QPainterPath::LineToElement:
            data += u"L "_qs;
            point(element);
            break;
        case QPainterPath::CurveToElement:
            // This element holds the first control point; the two data elements that follow add
            // the second and the end point.
            data += u"C "_qs;
            point(element);
            break;
        case QPainterPath::CurveToDataElement:
            point(element);
            break;
        }
    }
    if (!data.isEmpty())
        data += u'Z';
    return data;
}

} // namespace

void TextOutline::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void TextOutline::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    rebuild();
}

void TextOutline::rebuild()
{
    QPainterPath outline;
    outline.addText(0, 0, m_font, m_text);
    const QRectF box = outline.boundingRect();
    // Text placed at the origin sits on its baseline, mostly at negative y; a box starting at (1,
    // -9) is moved by (-1, 9).
    outline.translate(-box.topLeft());
    m_path = svgPathData(outline);
    m_width = box.width();
    m_height = box.height();
    emit outlineChanged();
}

} // namespace zivo
