/*
 * Turns pinches, drags, wheel turns and key steps into one zoom and one pan, which only apply
 * writes, so that every change is bounded and announced in one place. Pinch and drag values are
 * totals since the gesture began, so they work on a base kept in m_baseScale and m_baseOffset.
 * Each gesture has to finish with endPinch or endDrag, which moves the base to where it ended.
 */
#include "ZIVOPlayer/Photos/PhotoZoom.h"

#include <algorithm>
#include <cmath>

namespace zivo {

namespace {

double clampedScale(double scale)
{
    return std::clamp(scale, PhotoZoom::minimumScale, PhotoZoom::maximumScale);
}

double clampedPan(double pan, double limit)
{
    // std::clamp would let a NaN through, so any pan that is not finite becomes 0, the centre.
    return std::isfinite(pan) ? std::clamp(pan, -limit, limit) : 0;
}

} // namespace

void PhotoZoom::setViewSize(QSizeF size)
{
    resize(m_viewSize, size, &PhotoZoom::viewSizeChanged);
}

void PhotoZoom::setPictureSize(QSizeF size)
{
    resize(m_pictureSize, size, &PhotoZoom::pictureSizeChanged);
}

void PhotoZoom::resize(QSizeF& held, QSizeF size, void (PhotoZoom::*announce)())
{
    if (size == held)
        return;
    held = size;
    emit(this->*announce)();
    // The pan stays within the new limits.
    apply(m_scale, m_offset);
}

void PhotoZoom::pinch(double magnification)
{
    if (!std::isfinite(magnification))
        return;
    if (!m_pinching) {
        // Once past the threshold, m_pinching stays set until endPinch, so fingers returning to 1
        // still zoom.
        if (std::abs(magnification - 1) < pinchThreshold)
            return;
        m_pinching = true;
    }
    apply(clampedScale(m_baseScale * magnification), m_offset);
}

void PhotoZoom::endPinch()
{
    m_pinching = false;
    m_baseScale = m_scale;
}

void PhotoZoom::drag(QPointF translation)
{
    // Set even at zoom 1: a zoom in mid-drag must not move the base that the translation counts
    // from.
    m_dragging = true;
    if (m_scale <= 1)
        return;
    apply(m_scale, m_baseOffset + translation);
}

void PhotoZoom::endDrag()
{
    m_dragging = false;
    m_baseOffset = m_offset;
}

void PhotoZoom::wheel(double angleDelta)
{
    // Two notches (240) multiply the zoom by 1.25² = 1.5625; a negative turn divides.
    if (std::isfinite(angleDelta))
        zoomTo(m_scale * std::pow(stepFactor, angleDelta / wheelNotch));
}

void PhotoZoom::zoomIn()
{
    zoomTo(m_scale * stepFactor);
}

void PhotoZoom::zoomOut()
{
    zoomTo(m_scale / stepFactor);
}

void PhotoZoom::reset()
{
    m_baseScale = 1;
    m_baseOffset = {};
    apply(1, {});
}

QPointF PhotoZoom::panLimit() const
{
    // A picture 800 wide at zoom 2 in a view of 1000 may pan (1600 - 1000) / 2 = 300 either way;
    // at zoom 1 the result is negative, so 0.
    return {std::max(0.0, (m_pictureSize.width() * m_scale - m_viewSize.width()) / 2),
            std::max(0.0, (m_pictureSize.height() * m_scale - m_viewSize.height()) / 2)};
}

void PhotoZoom::zoomTo(double scale)
{
    apply(clampedScale(scale), m_offset);
    if (!m_pinching)
        m_baseScale = m_scale;
}

void PhotoZoom::apply(double scale, QPointF offset)
{
    const double previousScale = m_scale;
    const QPointF previousOffset = m_offset;
    m_scale = scale;
    m_offset = bounded(offset);
    // A drag under way keeps the pan it started from; otherwise the next one starts where this leaves it.
    if (!m_dragging)
        m_baseOffset = m_offset;
    if (m_scale != previousScale || m_offset != previousOffset)
        emit changed();
}

QPointF PhotoZoom::bounded(QPointF offset) const
{
    const QPointF limit = panLimit();
    return {clampedPan(offset.x(), limit.x()), clampedPan(offset.y(), limit.y())};
}

} // namespace zivo
