// The ease-out curve of the screens' short fades: fast at first, slowing to a stop.
#pragma once

#include <QEasingCurve>

namespace zivo {

inline QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
    return curve;
}

} // namespace zivo
