/*
 * Turns drags, wheel movement, double clicks and keys into requested values and draws the knob. A
 * request only emits moved: the value changes when the receiver writes it back through setValue,
 * which either jumps or starts a spring. The value itself changes at once, while a separate shown
 * value follows the spring and places the pointer. Drags and wheel gestures both measure from the
 * value at their start.
 */
#include "ZIVOPlayer/Controls/SynthKnobFace.h"

#include "ZIVOPlayer/Style/SoftShadow.h"
#include "ZIVOPlayer/Controls/ColorOpacity.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace zivo {

namespace {

constexpr double springResponse = 0.35;

// Easing curves take a plain function: one per spring the knob uses.
template <int dampingPercent>
qreal springCurve(qreal progress)
{
    // The animation's progress, 0 to 1, is stretched over the settle time. The result passes 1 on
    // the way, so the pointer overshoots its target before it settles.
    constexpr double damping = dampingPercent / 100.0;
    return knob::springProgress(progress * knob::springSettleTime(springResponse, damping), springResponse, damping);
}

std::optional<double> number(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Undefined, null and text that is no number all mean "not set", while a plain 0 stays a real
    // value.
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return number;
}

QVariant variant(std::optional<double> value)
{
    return value ? QVariant(*value) : QVariant();
}

// A rectangle `size` (base points) standing radially with its centre `distance` from the face centre at
// `angle`: drawn upright above the centre, then turned about it.
void fillRadial(QPainter& painter, double angle, double distance, QSizeF size, const QColor& color)
{
    // Positive angles turn clockwise here as in the knob's geometry, and up is negative y.
    // Restoring afterwards keeps the turns of successive marks from adding up.
    painter.save();
    painter.rotate(angle);
    painter.fillRect(QRectF(-size.width() / 2, -distance - size.height() / 2, size.width(), size.height()), color);
    painter.restore();
}

// A transparent image for the face's whole item at this scale, with a painter in base-size points
// whose origin is the face's centre.
QImage faceImage(double side, double pixelRatio)
{
    // Rounded up so that a fractional size loses no edge pixels. A new QImage holds undefined
    // pixels, hence the fill.
    QImage image(qCeil(side * pixelRatio), qCeil(side * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void toFaceCoordinates(QPainter& painter, double side, double pixelRatio, double scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The order matters: the last call applies first, so base points are scaled to the knob's
    // size, then moved to the centre in item points, then turned into device pixels.
    painter.scale(pixelRatio, pixelRatio);
    painter.translate(side / 2, side / 2);
    painter.scale(scale, scale);
}

} // namespace

SynthKnobFace::SynthKnobFace(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    setDiameter(knob::baseSize);
    m_wheelRest.setSingleShot(true);
    m_wheelRest.setInterval(300);
    connect(&m_wheelRest, &QTimer::timeout, this, &SynthKnobFace::endWheel);
    connect(&m_spring, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& shown) { setShownValue(shown.toDouble()); });
}

void SynthKnobFace::setValue(double value)
{
    // An equal value returns before the spring is touched, so writing the same value again does
    // not cut a running one short.
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
    // A value that does not answer a spring request, such as one from a drag or from outside,
    // shows at once and ends a running spring.
    if (m_pendingSpring == Spring::none) {
        m_spring.stop();
        setShownValue(value);
    } else {
        const bool dragEnd = m_pendingSpring == Spring::dragEnd;
        m_spring.stop();
        // The spring leaves from where the pointer stands, which may be midway through an earlier
        // spring. With a response of 0.35 s it runs about 641 ms at damping 0.6 and 550 ms at 0.7.
        m_spring.setStartValue(m_shownValue);
        m_spring.setEndValue(value);
        QEasingCurve curve;
        curve.setCustomType(dragEnd ? &springCurve<60> : &springCurve<70>);
        m_spring.setEasingCurve(curve);
        m_spring.setDuration(qRound(1000 * knob::springSettleTime(springResponse, dragEnd ? 0.6 : 0.7)));
        m_spring.start();
    }
    // Needed even while the shown value has not moved: the detent mark takes its colour from the
    // value itself.
    update();
}

// The value is not held to the new range, so the ends and the value can be set in any order; drags
// and steps do the limiting.
void SynthKnobFace::setFrom(double from)
{
    if (m_range.lower == from)
        return;
    m_range.lower = from;
    emit rangeChanged();
    update();
}

void SynthKnobFace::setTo(double to)
{
    if (m_range.upper == to)
        return;
    m_range.upper = to;
    emit rangeChanged();
    update();
}

void SynthKnobFace::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

QVariant SynthKnobFace::detentValue() const
{
    return variant(m_detent);
}

void SynthKnobFace::setDetentValue(const QVariant& value)
{
    const auto detent = number(value);
    if (m_detent == detent)
        return;
    m_detent = detent;
    emit detentValueChanged();
    update();
}

QVariant SynthKnobFace::resetValue() const
{
    return variant(m_reset);
}

void SynthKnobFace::setResetValue(const QVariant& value)
{
    const auto reset = number(value);
    if (m_reset == reset)
        return;
    m_reset = reset;
    emit resetValueChanged();
}

void SynthKnobFace::setDiameter(double diameter)
{
    // The implicit width test lets the first call through even when the diameter already matches,
    // so the item gets its size.
    if (m_diameter == diameter && implicitWidth() > 0)
        return;
    m_diameter = diameter;
    // The glow margin is in base points and grows with the knob: at diameter 64 the side is 64
    // plus two margins.
    const double side = diameter * (knob::baseSize + 2 * glowMargin) / knob::baseSize;
    setImplicitSize(side, side);
    emit diameterChanged();
    update();
}

void SynthKnobFace::setShownValue(double value)
{
    if (m_shownValue == value)
        return;
    m_shownValue = value;
    update();
}

void SynthKnobFace::increase()
{
    request(knob::stepped(m_value, m_range, 1));
}

void SynthKnobFace::decrease()
{
    request(knob::stepped(m_value, m_range, -1));
}

void SynthKnobFace::request(double value, Spring spring)
{
    if (value == m_value)
        return;
    // The spring kind is set only while moved is being emitted, so the receiver must write the
    // value back during the signal; a later write jumps instead.
    m_pendingSpring = spring;
    emit moved(value);
    m_pendingSpring = Spring::none;
}

bool SynthKnobFace::contains(const QPointF& point) const
{
    const QPointF centre(width() / 2, height() / 2);
    // Only the round face takes the pointer; the glow margin and the corners do not.
    return QLineF(centre, point).length() <= m_diameter / 2;
}

void SynthKnobFace::mousePressEvent(QMouseEvent* event)
{
    if (!contains(event->position())) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    // The knob keeps the pointer from the start: a scroll view around it never takes the drag over.
    setKeepMouseGrab(true);
    m_pressAt = event->position();
    event->accept();
}

void SynthKnobFace::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return;
    const QPointF translation = event->position() - *m_pressAt;
    if (!m_dragStartValue) {
        // Movement under 2 points is still a click, so it neither changes the value nor triggers
        // the return to the reset value.
        if (QLineF(QPointF(), translation).length() < 2)
            return;
        m_dragStartValue = m_value;
        emit draggingChanged();
    }
    // Measured from the press, not from the last event, so a slow drag can leave the detent. In a
    // range of 0 to 1 from 0.5, 26 points up give 0.6, while up to 10.4 points stay on a detent at
    // 0.5.
    request(knob::dragValue(*m_dragStartValue, translation.x(), translation.y(), m_range, m_detent));
}

void SynthKnobFace::mouseReleaseEvent(QMouseEvent*)
{
    endDrag();
}

void SynthKnobFace::mouseUngrabEvent()
{
    // Losing the pointer ends the drag like a release. If both arrive, the second finds no drag
    // and asks for nothing.
    endDrag();
}

void SynthKnobFace::endDrag()
{
    m_pressAt.reset();
    setKeepMouseGrab(false);
    if (!m_dragStartValue)
        return;
    // Cleared before the reset request, so receivers of both signals see the drag as over when the
    // value springs back.
    m_dragStartValue.reset();
    emit draggingChanged();
    if (m_reset)
        request(*m_reset, Spring::dragEnd);
}

void SynthKnobFace::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!contains(event->position())) {
        event->ignore();
        return;
    }
    event->accept();
    // Forgets a press still held, so that moving before the release starts no drag from it.
    endDrag();
    if (m_detent)
        request(*m_detent, Spring::doubleTap);
}

void SynthKnobFace::wheelEvent(QWheelEvent* event)
{
    // A drag in progress wins; accepting the event also keeps a view around the knob from
    // scrolling.
    if (m_dragStartValue) {
        event->accept();
        return;
    }
    // A touchpad gives points; a wheel's notch turns the knob as far as a keyboard step's worth of drag.
    const double points = !event->pixelDelta().isNull()
        ? event->pixelDelta().y()
        : event->angleDelta().y() / 120.0 * (knob::travel / knob::stepsPerRange);
    // The travel adds up over the whole gesture. Were each event measured from the current value,
    // small touchpad movements would keep snapping back to the detent.
    if (!m_wheelStartValue) {
        m_wheelStartValue = m_value;
        m_wheelTravel = {};
    }
    // Scrolling up raises the value, as dragging up does.
    m_wheelTravel.ry() -= points;
    request(knob::dragValue(*m_wheelStartValue, 0, m_wheelTravel.y(), m_range, m_detent));
    // Without an end phase, as with a plain wheel, the gesture ends after 300 ms of rest, and the
    // next event starts from the value at that time.
    if (event->phase() == Qt::ScrollEnd)
        endWheel();
    else
        m_wheelRest.start();
    event->accept();
}

void SynthKnobFace::endWheel()
{
    m_wheelRest.stop();
    m_wheelStartValue.reset();
}

void SynthKnobFace::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        increase();
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        decrease();
        break;
    default:
        // Other keys stay unaccepted so that the items around the knob can handle them.
        event->ignore();
        return;
    }
    event->accept();
}

void SynthKnobFace::paint(QPainter* painter)
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    drawFace(*painter, boundingRect().center(), m_diameter, ratio, m_shownValue, m_value, m_range, m_color, m_detent,
             m_discLayer);
}

void SynthKnobFace::drawFace(QPainter& painter, QPointF centre, double diameter, double pixelRatio, double shownValue,
                             double value, knob::Range range, const QColor& color, std::optional<double> detent,
                             QImage& discLayer)
{
    const double scale = diameter / knob::baseSize;
    const double side = (knob::baseSize + 2 * glowMargin) * scale;
    const QPointF corner = centre - QPointF(side / 2, side / 2);
    if (side <= 0)
        return;

    // The disc with its outline and glow depends on nothing but the size and the colour.
    const QString key = QStringLiteral("%1 %2 %3").arg(color.name(QColor::HexArgb)).arg(side).arg(pixelRatio);
    // A layer not drawn yet has no key text and so never matches. Anything new that the disc's
    // look depends on must go into the key, or an outdated layer stays in use.
    if (discLayer.text(QStringLiteral("key")) != key) {
        QImage disc = faceImage(side, pixelRatio);
        {
            QPainter discPainter(&disc);
            toFaceCoordinates(discPainter, side, pixelRatio, scale);
            // The light falls from the upper left: the gradient's centre lies at 35 % across and 30 % down.
            QRadialGradient light(QPointF(0.35 * knob::baseSize - 32, 0.30 * knob::baseSize - 32), 44,
                                  QPointF(0.35 * knob::baseSize - 32, 0.30 * knob::baseSize - 32), 2);
            // Measured from the face's centre, the light's centre is (-9.6, -12.8), as 0.35 * 64 -
            // 32 is -9.6. Stop 0 is the highlight, stop 1 the dark end 44 points away.
            light.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.1f));
            light.setColorAt(1, QColor::fromRgbF(0.05f, 0.05f, 0.05f, 1));
            discPainter.setPen(Qt::NoPen);
            discPainter.setBrush(light);
            discPainter.drawEllipse(QPointF(), 32, 32);
            QPen outline(withOpacity(color, 0.45), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            discPainter.setPen(outline);
            discPainter.setBrush(Qt::NoBrush);
            discPainter.drawEllipse(QPointF(), 32, 32);
        }
        // The blur is given in device pixels: 6 base points at scale 1 and pixel ratio 2 make 12.
        // The disc then goes on top of its glow.
        discLayer = shadowImage(disc, withOpacity(color, 0.35), 6 * scale * pixelRatio);
        QPainter layerPainter(&discLayer);
        layerPainter.drawImage(0, 0, disc);
        layerPainter.end();
        // Set only after the disc is drawn in: with the ratio in place, a painter would count in
        // points, not pixels.
        discLayer.setDevicePixelRatio(pixelRatio);
        discLayer.setText(QStringLiteral("key"), key);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(corner, discLayer);

    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    // Both ends count, so 10 intervals give 11 marks, 27 degrees apart from -135 to 135.
    for (int tick = 0; tick <= knob::tickCount; ++tick)
        fillRadial(painter, knob::tickAngle(tick), 30, {1.5, 5}, QColor::fromRgbF(1, 1, 1, 0.2f));
    // Drawn after the ticks to lie over them, from 27 to 35 points out. The exact comparison works
    // because a snapped drag returns the detent itself.
    if (detent)
        fillRadial(painter, knob::angle(*detent, range), 31, {2.5, 8},
                   value == *detent ? color : QColor::fromRgbF(1, 1, 1, 0.6f));
    painter.restore();

    // The pointer glows in its colour.
    QImage pointer = faceImage(side, pixelRatio);
    {
        QPainter pointerPainter(&pointer);
        toFaceCoordinates(pointerPainter, side, pixelRatio, scale);
        // The pointer spans 5 to 23 points from the centre. It follows the shown value, which
        // changes at each spring step, so it is drawn anew at each paint rather than kept like the
        // disc.
        fillRadial(pointerPainter, knob::angle(shownValue, range), 14, {2.5, 18}, color);
    }
    QImage glow = shadowImage(pointer, color, 3 * scale * pixelRatio);
    glow.setDevicePixelRatio(pixelRatio);
    pointer.setDevicePixelRatio(pixelRatio);
    painter.drawImage(corner, glow);
    painter.drawImage(corner, pointer);
}

} // namespace zivo
