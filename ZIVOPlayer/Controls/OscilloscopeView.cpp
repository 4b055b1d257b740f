#include "ZIVOPlayer/Controls/OscilloscopeView.h"

#include "ZIVOPlayer/Controls/EaseOut.h"
#include "ZIVOPlayer/Controls/ColorOpacity.h"

#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

namespace zivo {

namespace {

// One trace: the first sample on the left edge, the last on the right, each `amplitude` points per unit
// above or below `baseline`. Drawn as separate segments with square ends, which meet as a joined line
// does: the rasterizer draws such segments directly, some six times faster than it strokes a polyline.
void drawTrace(QPainter& painter, std::span<const float> samples, double width, double baseline, double amplitude)
{
    const double step = width / static_cast<double>(samples.size() - 1);
    const auto point = [&](size_t k) { return QPointF(static_cast<double>(k) * step, baseline - static_cast<double>(samples[k]) * amplitude); };
    QVarLengthArray<QLineF, 256> segments;
    for (size_t k = 1; k < samples.size(); ++k)
        segments.append(QLineF(point(k - 1), point(k)));
    painter.drawLines(segments.constData(), static_cast<int>(segments.size()));
}

// `color` at `opacity` over the black panel, as one opaque colour: the trace's segments overlap where
// they meet, which a translucent colour would show.
QColor overBlack(const QColor& color, double opacity)
{
    const float share = static_cast<float>(color.alphaF() * opacity);
    return QColor::fromRgbF(color.redF() * share, color.greenF() * share, color.blueF() * share);
}

} // namespace

OscilloscopeView::OscilloscopeView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(panelHeight);
    m_fade.setDuration(150);
    m_fade.setEasingCurve(easeOut());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& opacity) {
        m_borderOpacity = opacity.toDouble();
        emit borderOpacityChanged();
        update();
    });
}

void OscilloscopeView::setLeftSamples(const QList<float>& samples)
{
    m_left = samples;
    emit leftSamplesChanged();
    update();
}

void OscilloscopeView::setRightSamples(const QList<float>& samples)
{
    m_right = samples;
    emit rightSamplesChanged();
    update();
}

void OscilloscopeView::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void OscilloscopeView::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    emit isActiveChanged();
    m_fade.stop();
    m_fade.setStartValue(m_borderOpacity);
    m_fade.setEndValue(active ? activeBorderOpacity : idleBorderOpacity);
    m_fade.start();
}

void OscilloscopeView::paint(QPainter* painter)
{
    draw(*painter, size(), m_left, m_right, m_color, m_borderOpacity);
}

void OscilloscopeView::draw(QPainter& painter, QSizeF size, std::span<const float> left, std::span<const float> right,
                            const QColor& color, double borderOpacity)
{
    const double w = size.width();
    const double h = size.height();
    const QRectF bounds(QPointF(), size);
    painter.setRenderHint(QPainter::Antialiasing);
    // The raster engine hands any operation on more than about 96 rows to a pool of threads, whose
    // hand-over costs more than this small panel's drawing: the black and the border go in two halves.
    const QRectF halves[] = {{0, 0, w, h / 2}, {0, h / 2, w, h - h / 2}};
    for (const QRectF& half : halves)
        painter.fillRect(half, Qt::black);

    painter.fillRect(QRectF(0, h / 2 - 0.5, w, 1), QColor::fromRgbF(1, 1, 1, 0.07f));
    const double amplitude = 0.18 * h;
    if (left.size() >= 2) {
        painter.setPen(QPen(overBlack(color, 1), 2, Qt::SolidLine, Qt::SquareCap));
        drawTrace(painter, left, w, h / 2 - 0.2 * h, amplitude);
    }
    if (right.size() >= 2) {
        painter.setPen(QPen(overBlack(color, 0.55), 2, Qt::SolidLine, Qt::SquareCap));
        drawTrace(painter, right, w, h / 2 + 0.2 * h, amplitude);
    }
    // The rounded corners cut off the black and what reaches into them: clearing four small corners
    // costs far less than drawing everything through a rounded clip.
    const double r = cornerRadius;
    QPainterPath corners;
    const struct {
        QPointF corner;
        QPointF edge;
        QRectF arc;
        double startAngle;
    } cuts[] = {{{0, 0}, {r, 0}, {0, 0, 2 * r, 2 * r}, 90},
                {{w, 0}, {w, r}, {w - 2 * r, 0, 2 * r, 2 * r}, 0},
                {{0, h}, {0, h - r}, {0, h - 2 * r, 2 * r, 2 * r}, 180},
                {{w, h}, {w - r, h}, {w - 2 * r, h - 2 * r, 2 * r, 2 * r}, 270}};
    for (const auto& cut : cuts) {
        corners.moveTo(cut.corner);
        corners.lineTo(cut.edge);
        corners.arcTo(cut.arc, cut.startAngle, 90);
        corners.closeSubpath();
    }
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(corners, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The inner half of a 1.5-point line on the panel's edge.
    painter.setPen(QPen(withOpacity(color, borderOpacity), 0.75));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = bounds.adjusted(0.375, 0.375, -0.375, -0.375);
    for (const QRectF& half : halves) {
        painter.setClipRect(half);
        painter.drawRoundedRect(inner, cornerRadius - 0.375, cornerRadius - 0.375);
    }
    painter.setClipping(false);
}

} // namespace zivo
