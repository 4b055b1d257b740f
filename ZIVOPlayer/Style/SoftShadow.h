// Soft shadows and glows: a shape's coverage blurred and filled with one colour, as a drop shadow with
// no offset. `SoftShadow` draws one behind a rounded rectangle or a circle; the knob face uses the
// function for its disc and pointer.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zivo {

// The shadow of `shape` (any format with alpha): its alpha blurred by a Gaussian of standard deviation
// blurRadius / 2 (pixels), times `color`. The image keeps its size: leave the shape room for the blur.
QImage shadowImage(const QImage& shape, const QColor& color, double blurRadius);

class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)
    // Points.
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY shadowChanged)
    // Of the shape; half its smaller side or more makes a circle or a capsule.
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shadowChanged)
    // How far the shadow reaches past the shape: the item is the shape grown by this on every side.
    Q_PROPERTY(double margin READ margin NOTIFY shadowChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    double blur() const { return m_blur; }
    void setBlur(double blur);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double margin() const;

    void paint(QPainter* painter) override;

signals:
    void shadowChanged();

private:
    QColor m_color = Qt::black;
    double m_blur = 0;
    double m_cornerRadius = 0;
    QImage m_cache;
};

} // namespace zivo
