/*
 * A new level moves the picture only when it changes the number of lit segments: the opacities
 * then go from where they stand to their new targets, with a repaint at each step of the fade. A
 * new segment count rebuilds the opacities at once. Painting passes them to a static drawing
 * function that keeps no state.
 */
#include "ZIVOPlayer/Controls/LevelMeterView.h"

#include "ZIVOPlayer/Controls/EaseOut.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zivo {

LevelMeterView::LevelMeterView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(segmentHeight);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(80);
    m_fade.setEasingCurve(easeOut());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        const double done = progress.toDouble();
        for (int i = 0; i < m_opacities.size(); ++i) {
            const double target = isLit(m_level, i, m_segments) ? litOpacity : dimOpacity;
            m_opacities[i] = m_fadeFrom[i] + (target - m_fadeFrom[i]) * done;
        }
        update();
    });
}

void LevelMeterView::setLevel(float level)
{
    if (m_level == level)
        return;
    // Counted before the new level is stored, or the comparison below would find no change.
    const int litBefore = litSegments();
    m_level = level;
    emit levelChanged();
    if (litSegments() != litBefore)
        fadeToLevel();
}

void LevelMeterView::setSegments(int segments)
{
    segments = std::max(0, segments);
    if (m_segments == segments)
        return;
    m_segments = segments;
    m_opacities.clear();
    for (int i = 0; i < segments; ++i)
        m_opacities.append(isLit(m_level, i, segments) ? litOpacity : dimOpacity);
    emit segmentsChanged();
    // The lit count depends on the number of segments too, and litSegments notifies through
    // levelChanged.
    emit levelChanged();
    update();
}

void LevelMeterView::fadeToLevel()
{
    // Starting from the opacities now shown keeps a fade that interrupts another from jumping. The
    // stop is needed because start does nothing on a running animation.
    m_fadeFrom = m_opacities;
    m_fade.stop();
    m_fade.start();
}

bool LevelMeterView::isLit(float level, int index, int segments)
{
    // Strictly above the segment's lower edge: at 0.5 with 20 segments, index 9 (0.45) is lit and
    // index 10 (0.5) is not.
    return level > static_cast<float>(index) / static_cast<float>(segments);
}

int LevelMeterView::litCount(float level, int segments)
{
    int lit = 0;
    for (int i = 0; i < segments; ++i)
        lit += isLit(level, i, segments) ? 1 : 0;
    return lit;
}

QColor LevelMeterView::segmentColor(int index)
{
    if (index <= 12)
        return QColor::fromRgbF(0.35f, 0.85f, 0.5f);
    if (index <= 16)
        return QColor::fromRgbF(1.0f, 0.72f, 0.25f);
    return QColor::fromRgbF(1.0f, 0.28f, 0.25f);
}

void LevelMeterView::paint(QPainter* painter)
{
    draw(*painter, size(), m_opacities);
}

void LevelMeterView::draw(QPainter& painter, QSizeF size, std::span<const double> opacities)
{
    const auto count = static_cast<double>(opacities.size());
    if (opacities.empty())
        return;
    // The gaps come off first: 20 segments in 297 points share 240, so each is 12 wide. A row
    // narrower than its gaps gets width 0, not a negative one.
    const double segmentWidth = std::max(0.0, (size.width() - segmentGap * (count - 1)) / count);
    const double top = (size.height() - segmentHeight) / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < opacities.size(); ++i) {
        QColor color = segmentColor(static_cast<int>(i));
        color.setAlphaF(static_cast<float>(opacities[i]));
        QPainterPath segment;
        segment.addRoundedRect(QRectF(static_cast<double>(i) * (segmentWidth + segmentGap), top, segmentWidth, segmentHeight),
                               2, 2);
        painter.fillPath(segment, color);
    }
}

} // namespace zivo
