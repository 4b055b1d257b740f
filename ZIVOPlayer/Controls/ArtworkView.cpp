/*
 * Each setter drops an unchanged value; otherwise it stores the value, signals and asks for a
 * repaint, which hands the drawing to paintRoundedCover.
 */
#include "ZIVOPlayer/Controls/ArtworkView.h"

#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/Controls/RoundedCover.h"

namespace zivo {

ArtworkView::ArtworkView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ArtworkView::setImage(const QImage& image)
{
    // Cache keys tell shared pixel data, not equal pixels: a separately loaded copy counts as new.
    if (m_image.cacheKey() == image.cacheKey())
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void ArtworkView::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void ArtworkView::paint(QPainter* painter)
{
    paintRoundedCover(*painter, boundingRect(), m_cornerRadius, Theme::white(0.12), m_image);
}

} // namespace zivo
