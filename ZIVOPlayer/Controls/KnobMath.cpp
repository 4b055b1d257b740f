#include "ZIVOPlayer/Controls/KnobMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::knob {

double angle(double value, Range range)
{
    return minAngle + (maxAngle - minAngle) * (value - range.lower) / range.span();
}

double tickAngle(int index)
{
    return minAngle + (maxAngle - minAngle) * index / tickCount;
}

double dragValue(double start, double dx, double dy, Range range, std::optional<double> detent)
{
    double raw = start + (dx - dy) / travel * range.span();
    // Written so that a value that is not a number ends at the lower bound.
    if (!(raw >= range.lower))
        raw = range.lower;
    if (!(raw < range.upper))
        raw = range.upper;
    if (detent && std::abs(raw - *detent) <= detentWidth * range.span())
        return *detent;
    return raw;
}

double stepped(double value, Range range, int direction)
{
    if (direction == 0)
        return value;
    const double step = range.span() / stepsPerRange;
    const double bound = direction > 0 ? range.upper : range.lower;
    const double next = direction > 0 ? std::min(value + step, bound) : std::max(bound, value - step);
    // Steps that add up to the whole range end on its bound, not a rounding error short of it.
    return std::abs(next - bound) < range.span() * 1e-9 ? bound : next;
}

double springProgress(double seconds, double response, double dampingFraction)
{
    const double natural = 2 * std::numbers::pi / response;
    const double decay = dampingFraction * natural;
    const double damped = natural * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1 - std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

double springSettleTime(double response, double dampingFraction)
{
    return std::log(1000.0) / (dampingFraction * 2 * std::numbers::pi / response);
}

RowSize rowSize(double maxDiameter, double factor)
{
    const double diameter = maxDiameter * factor;
    return {diameter, std::max(4.0, 0.4 * diameter)};
}

RowSize fittingRowSize(double maxDiameter, double offeredWidth, std::span<const double> textWidths)
{
    for (const double factor : rowFactors) {
        const RowSize size = rowSize(maxDiameter, factor);
        double width = textWidths.empty() ? 0 : size.spacing * static_cast<double>(textWidths.size() - 1);
        for (const double text : textWidths)
            width += std::max(size.diameter, text);
        // Widths that add up to the offered one fit, whatever the last bit of their sum.
        if (width <= offeredWidth + 1e-9)
            return size;
    }
    return rowSize(maxDiameter, rowFactors.back());
}

} // namespace zivo::knob
