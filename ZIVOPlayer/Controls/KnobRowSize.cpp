/*
 * Each setter refits the row before it signals, so a handler of inputChanged already reads the
 * matching diameter and spacing.
 */
#include "ZIVOPlayer/Controls/KnobRowSize.h"

#include "ZIVOPlayer/Controls/KnobMath.h"

namespace zivo {

void KnobRowSize::setMaxDiameter(double diameter)
{
    if (m_maxDiameter == diameter)
        return;
    m_maxDiameter = diameter;
    fit();
    emit inputChanged();
}

void KnobRowSize::setOfferedWidth(double width)
{
    if (m_offeredWidth == width)
        return;
    m_offeredWidth = width;
    fit();
    emit inputChanged();
}

void KnobRowSize::setTextWidths(const QList<double>& widths)
{
    if (m_textWidths == widths)
        return;
    m_textWidths = widths;
    fit();
    emit inputChanged();
}

void KnobRowSize::fit()
{
    const knob::RowSize size = knob::fittingRowSize(m_maxDiameter, m_offeredWidth, m_textWidths);
    // Many widths give the same step of the ladder, so sizeChanged waits for a different result.
    // The starting 0 and 4 are what a maximum diameter of 0 gives.
    if (size.diameter == m_diameter && size.spacing == m_spacing)
        return;
    m_diameter = size.diameter;
    m_spacing = size.spacing;
    emit sizeChanged();
}

} // namespace zivo
