// The face of a rotary knob: a lit disc with an outline and a glow in the knob's colour, a ring of tick
// marks, a detent mark and a pointer, drawn at the 64-point base size and scaled to `diameter`. It turns
// by dragging (right and up raise the value) and by the scroll wheel, steps with the arrow keys, and a
// double click sets the detent value. The value belongs to the caller: the face only asks for a new one
// through `moved`, and draws whatever `value` then holds.
#pragma once

#include "ZIVOPlayer/Controls/KnobMath.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariant>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

class SynthKnobFace : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double from READ from WRITE setFrom NOTIFY rangeChanged)
    Q_PROPERTY(double to READ to WRITE setTo NOTIFY rangeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // A number, or undefined for none: double click sets it, drags snap to it, a mark shows it.
    Q_PROPERTY(QVariant detentValue READ detentValue WRITE setDetentValue NOTIFY detentValueChanged)
    // A number, or undefined for none: the value springs back to it when a drag ends.
    Q_PROPERTY(QVariant resetValue READ resetValue WRITE setResetValue NOTIFY resetValueChanged)
    // Points; the item itself is larger, with room for the glow around the face.
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY diameterChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    // Room around the face, in base-size points, for its glow.
    static constexpr double glowMargin = 10;

    explicit SynthKnobFace(QQuickItem* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double from() const { return m_range.lower; }
    void setFrom(double from);
    double to() const { return m_range.upper; }
    void setTo(double to);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    QVariant detentValue() const;
    void setDetentValue(const QVariant& value);
    QVariant resetValue() const;
    void setResetValue(const QVariant& value);
    double diameter() const { return m_diameter; }
    void setDiameter(double diameter);
    bool dragging() const { return m_dragStartValue.has_value(); }

    // One step up or down, as the arrow keys and assistive technology take it.
    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();

    // Only the face's circle takes the pointer.
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter) override;

    // Draws the face of `value` into `painter`, centred at `centre`, at `diameter` points. The disc with its
    // glow comes from `discLayer`, which is made anew when its size or colour no longer fit.
    static void drawFace(QPainter& painter, QPointF centre, double diameter, double pixelRatio, double shownValue,
                         double value, knob::Range range, const QColor& color, std::optional<double> detent,
                         QImage& discLayer);

signals:
    void valueChanged();
    void rangeChanged();
    void colorChanged();
    void detentValueChanged();
    void resetValueChanged();
    void diameterChanged();
    void draggingChanged();
    // The caller's value should become `value`.
    void moved(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Spring { none, dragEnd, doubleTap };

    // Asks for `value`; with a spring the pointer swings to it instead of jumping.
    void request(double value, Spring spring = Spring::none);
    void endDrag();
    void endWheel();
    void setShownValue(double value);

    double m_value = 0;
    knob::Range m_range{0, 1};
    QColor m_color = Qt::white;
    std::optional<double> m_detent;
    std::optional<double> m_reset;
    double m_diameter = knob::baseSize;

    std::optional<QPointF> m_pressAt;
    std::optional<double> m_dragStartValue;
    // A wheel or touchpad scroll turns the knob like one drag until it rests.
    std::optional<double> m_wheelStartValue;
    QPointF m_wheelTravel;
    QTimer m_wheelRest;

    double m_shownValue = 0;
    Spring m_pendingSpring = Spring::none;
    QVariantAnimation m_spring;
    QImage m_discLayer;
};

} // namespace zivo
