/*
 * Draws a blurred, tinted shadow of a rounded rectangle as a Quick item. paint() fills the
 * rectangle into an image inset by margin(), and shadowImage() takes only the alpha of that image,
 * blurs it and colours the result. The outcome is kept in m_cache, sized in device pixels, so that
 * a repaint needs no new blur. A setter that changes a value emits shadowChanged, which empties
 * the cache and asks for a repaint; a change of the item's size empties it too.
 */
#include "ZIVOPlayer/Style/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zivo {

namespace {

// One box blur of `width` pixels along a line of `count` values `stride` apart, reading `from`, writing `to`.
void boxBlur(const float* from, float* to, int count, int stride, int width)
{
    // A running sum keeps the cost per value the same whatever the width. Values beyond either end
    // count as zero. `from` and `to` must not overlap, since a value is read again when it leaves
    // the window, after its place in `to` was written.
    const int half = width / 2;
    float sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += (i >= 0 && i < count) ? from[i * stride] : 0;
    for (int i = 0; i < count; ++i) {
        to[i * stride] = sum / static_cast<float>(2 * half + 1);
        const int leaving = i - half;
        const int entering = i + half + 1;
        if (leaving >= 0)
            sum -= from[leaving * stride];
        if (entering < count)
            sum += from[entering * stride];
    }
}

} // namespace

QImage shadowImage(const QImage& shape, const QColor& color, double blurRadius)
{
    const QImage source = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = source.width();
    const int h = source.height();
    std::vector<float> alpha(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y) * w + x] = static_cast<float>(qAlpha(line[x])) / 255.0f;
    }
    // Three box blurs of one width make a close Gaussian of the same variance.
    const double sigma = blurRadius / 2;
    // A box of width w has the variance (w * w - 1) / 12 and three of them add up, hence w =
    // sqrt(4 * sigma * sigma + 1), made odd so that the box has a centre. For a blur radius of 8,
    // sigma is 4 and sqrt(65) rounds to 8, which becomes 9.
    const int width = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))) | 1);
    std::vector<float> scratch(alpha.size());
    if (width > 1) {
        for (int pass = 0; pass < 3; ++pass) {
            // Rows go into scratch and columns come back, so each pass ends with its result in
            // alpha.
            for (int y = 0; y < h; ++y)
                boxBlur(&alpha[static_cast<size_t>(y) * w], &scratch[static_cast<size_t>(y) * w], w, 1, width);
            for (int x = 0; x < w; ++x)
                boxBlur(&scratch[x], &alpha[x], h, w, width);
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(shape.devicePixelRatio());
    const float r = static_cast<float>(color.redF());
    const float g = static_cast<float>(color.greenF());
    const float b = static_cast<float>(color.blueF());
    const float a = static_cast<float>(color.alphaF());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Rounding in the running sums can stray slightly outside 0 to 1.
            const float coverage = std::clamp(alpha[static_cast<size_t>(y) * w + x], 0.0f, 1.0f) * a;
            line[x] = qRgba(qRound(r * coverage * 255), qRound(g * coverage * 255), qRound(b * coverage * 255),
                            qRound(coverage * 255));
        }
    }
    return shadow;
}

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &SoftShadow::shadowChanged, this, [this] {
        m_cache = {};
        update();
    });
    // The size check in paint() sees whole pixels only: at ratio 1, widths of 100.2 and 100.6 both
    // give 101, and the old shape would stay.
    connect(this, &QQuickItem::widthChanged, this, [this] { m_cache = {}; });
    connect(this, &QQuickItem::heightChanged, this, [this] { m_cache = {}; });
}

void SoftShadow::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit shadowChanged();
}

void SoftShadow::setBlur(double blur)
{
    if (m_blur == blur)
        return;
    m_blur = blur;
    emit shadowChanged();
}

void SoftShadow::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    emit shadowChanged();
}

double SoftShadow::margin() const
{
    // For a blur of 8 this is 12, just as far as three boxes of width 9 spread the shape, 4 pixels
    // each.
    return std::ceil(m_blur * 1.5);
}

void SoftShadow::paint(QPainter* painter)
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    if (pixels.isEmpty())
        return;
    if (m_cache.size() != pixels) {
        QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter shapePainter(&shape);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            shapePainter.scale(ratio, ratio);
            const QRectF bounds = QRectF(0, 0, width(), height()).adjusted(margin(), margin(), -margin(), -margin());
            const double radius = std::min(m_cornerRadius, std::min(bounds.width(), bounds.height()) / 2);
            QPainterPath path;
            path.addRoundedRect(bounds, radius, radius);
            shapePainter.fillPath(path, Qt::black);
        }
        m_cache = shadowImage(shape, m_color, m_blur * ratio);
        m_cache.setDevicePixelRatio(ratio);
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}

} // namespace zivo
