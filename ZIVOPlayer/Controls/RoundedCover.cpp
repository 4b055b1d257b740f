/*
 * Fills the rounded shape with the plain colour, then fills the same shape again with the scaled
 * picture as a brush, so the shape's smooth edge cuts the picture without a clip.
 */
#include "ZIVOPlayer/Controls/RoundedCover.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zivo {

void paintRoundedCover(QPainter& painter, QRectF bounds, double cornerRadius, const QColor& fill, const QImage& picture)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(shape, fill);
    if (picture.isNull() || bounds.isEmpty())
        return;
    // The larger ratio covers both sides: a 200 by 100 picture in a 50 by 50 square is scaled by
    // 0.5 to 100 by 50, and loses 25 at the left and right.
    const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
    const QSizeF covered(picture.width() * scale, picture.height() * scale);
    const QImage scaled = picture.scaled(std::lround(covered.width()), std::lround(covered.height()),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QBrush brush(scaled);
    brush.setTransform(QTransform::fromTranslate(bounds.center().x() - scaled.width() / 2.0,
                                                 bounds.center().y() - scaled.height() / 2.0));
    painter.fillPath(shape, brush);
}

} // namespace zivo
