// The geometry and the value arithmetic of the rotary knob and of the row that sizes its knobs.
// Angles are in degrees, 0 pointing up and growing clockwise on screen.
#pragma once

#include <array>
#include <optional>
#include <span>

namespace zivo::knob {

struct Range {
    double lower;
    double upper;

    double span() const { return upper - lower; }
};

// Pointer directions of the range's ends.
inline constexpr double minAngle = -135;
inline constexpr double maxAngle = 135;
// Intervals between the tick marks.
inline constexpr int tickCount = 10;
// Points of drag that sweep the whole range.
inline constexpr double travel = 260;
// Half the width of the window that snaps to the detent, as a share of the range.
inline constexpr double detentWidth = 0.04;
// Keyboard and assistive steps per range.
inline constexpr int stepsPerRange = 20;
// The face is drawn at this size (points) and scaled to the knob's diameter.
inline constexpr double baseSize = 64;

// The pointer's direction for `value`; outside the range it points beyond the ends.
double angle(double value, Range range);
// The direction of tick mark `index` (0 ... tickCount).
double tickAngle(int index);

// The value a drag gives: from `start`, moved by (dx, dy) points in screen coordinates since the drag
// began (right and up raise it), held to the range and snapped to the detent when one is near.
double dragValue(double start, double dx, double dy, Range range, std::optional<double> detent);

// One step up (`direction` > 0) or down from `value`, held to the range.
double stepped(double value, Range range, int direction);

// A spring's way from 0 to 1 at `seconds` after its start, for a spring of `response` seconds (its
// undamped period) and `dampingFraction` below 1: it overshoots and settles on 1.
double springProgress(double seconds, double response, double dampingFraction);
// When what is left of the swing is below a thousandth of it.
double springSettleTime(double response, double dampingFraction);

// The row's candidate sizes, largest first.
inline constexpr std::array<double, 7> rowFactors{1.0, 0.88, 0.76, 0.65, 0.55, 0.46, 0.38};

struct RowSize {
    double diameter;
    double spacing;
};

RowSize rowSize(double maxDiameter, double factor);
// The row at each candidate is as wide as its knobs (each the wider of its face and its texts, whose
// natural widths are given) and the spaces between them; the first that fits `offeredWidth` wins, and
// the smallest when none does.
RowSize fittingRowSize(double maxDiameter, double offeredWidth, std::span<const double> textWidths);

} // namespace zivo::knob
