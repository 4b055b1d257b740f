// A picture that covers a rounded rectangle: scaled to fill it, keeping its aspect ratio, centred, with
// the overflow cut off; the rectangle's own fill shows where there is no picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace zivo {

void paintRoundedCover(QPainter& painter, QRectF bounds, double cornerRadius, const QColor& fill, const QImage& picture);

} // namespace zivo
