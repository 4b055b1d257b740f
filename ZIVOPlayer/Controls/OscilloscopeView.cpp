#include "ZIVOPlayer/Controls/OscilloscopeView.h"

#include "ZIVOPlayer/Controls/EaseOut.h"

#include <QPainter>
#include <QPainterPath>

namespace zivo {

namespace {

// One trace: the first sample on the left edge, the last on the right, each `amplitude` points per unit
// above or below `baseline`.
QPainterPath trace(std::span<const float> samples, double width, double baseline, double amplitude)
{
    QPainterPath path;
    const double step = width / static_cast<double>(samples.size() - 1);
    path.moveTo(0, baseline - static_cast<double>(samples[0]) * amplitude);
    for (size_t k = 1; k < samples.size(); ++k)
        path.lineTo(static_cast<double>(k) * step, baseline - static_cast<double>(samples[k]) * amplitude);
    return path;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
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
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(QPointF(), size), cornerRadius, cornerRadius);
    painter.setClipPath(panel);
    painter.fillRect(QRectF(QPointF(), size), Qt::black);

    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.07f), 1));
    painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    const double amplitude = 0.18 * h;
    if (left.size() >= 2) {
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(trace(left, w, h / 2 - 0.2 * h, amplitude));
    }
    if (right.size() >= 2) {
        painter.setPen(QPen(withOpacity(color, 0.55), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(trace(right, w, h / 2 + 0.2 * h, amplitude));
    }
    // Stroked on the panel's edge and clipped by it, so its inner half shows.
    painter.setPen(QPen(withOpacity(color, borderOpacity), 1.5));
    painter.drawPath(panel);
}

} // namespace zivo
