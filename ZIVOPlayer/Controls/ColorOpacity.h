// A colour made more transparent, for the drawn controls.
#pragma once

#include <QColor>

namespace zivo {

// `color` with its own alpha scaled by `opacity`.
inline QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace zivo
