// The zoom and pan of the photo shown: a zoom factor from 1 (the picture fitted to the view) to 5,
// and a pan that keeps a zoomed picture covering the view: its edges never come inside the view's
// edges, and a side that fits the view stays centred. Pinches, Ctrl + wheel, keys and drags change it;
// a reset returns to the fitted picture.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class PhotoZoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(QPointF offset READ offset NOTIFY changed)
    // The view, and the picture fitted into it at zoom 1.
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
    Q_PROPERTY(QSizeF pictureSize READ pictureSize WRITE setPictureSize NOTIFY pictureSizeChanged)

public:
    static constexpr double minimumScale = 1;
    static constexpr double maximumScale = 5;
    // A pinch starts to zoom once it has changed the scale by this much.
    static constexpr double pinchThreshold = 0.01;
    // One key press, or one notch of the wheel, zooms by this factor.
    static constexpr double stepFactor = 1.25;
    static constexpr double wheelNotch = 120;

    using QObject::QObject;

    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    QSizeF pictureSize() const { return m_pictureSize; }
    void setPictureSize(QSizeF size);

    // `magnification`: the pinch's scale since it began (1 at its start).
    Q_INVOKABLE void pinch(double magnification);
    Q_INVOKABLE void endPinch();
    // `translation`: the drag's movement since it began. Moves only a zoomed picture.
    Q_INVOKABLE void drag(QPointF translation);
    Q_INVOKABLE void endDrag();
    // `angleDelta`: the wheel's turn, in eighths of a degree (a notch is 120).
    Q_INVOKABLE void wheel(double angleDelta);
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void reset();

    // The largest pan on each axis at the present zoom.
    QPointF panLimit() const;

signals:
    void changed();
    void viewSizeChanged();
    void pictureSizeChanged();

private:
    void resize(QSizeF& held, QSizeF size, void (PhotoZoom::*announce)());
    // Sets the zoom outside a pinch: the next pinch starts from it.
    void zoomTo(double scale);
    void apply(double scale, QPointF offset);
    QPointF bounded(QPointF offset) const;

    double m_scale = 1;
    double m_baseScale = 1;
    QPointF m_offset;
    QPointF m_baseOffset;
    bool m_pinching = false;
    bool m_dragging = false;
    QSizeF m_viewSize;
    QSizeF m_pictureSize;
};

} // namespace zivo
