#pragma once
// The arithmetic of scrolling, one axis at a time: the rubber band that a drag meets past the edges,
// free deceleration, and the springs that bring content back to an edge or onto a page. Shared by
// the scroll views and by the test harness that drives them.
#include <algorithm>
#include <cmath>

namespace ui::scrollphysics {

// Velocity kept per millisecond of free deceleration.
constexpr double kDecelerationRate = 0.998;
// How stiff the rubber band is: the share of a drag past the edge that moves the content, near the
// edge (it falls the further the content is pulled).
constexpr double kRubberBand = 0.55;

// Decay constant of free deceleration, per second.
inline double decelerationLambda() {
    return -std::log(kDecelerationRate) * 1000.0;
}

// How far content pulled `overshoot` points past an edge shows past it, in a view `dimension` long.
inline double rubberBand(double overshoot, double dimension) {
    if (overshoot <= 0 || dimension <= 0) return std::max(overshoot, 0.0);
    return (1.0 - 1.0 / (overshoot * kRubberBand / dimension + 1.0)) * dimension;
}

// The pull that shows content `distance` points past an edge (distance < dimension).
inline double inverseRubberBand(double distance, double dimension) {
    if (distance <= 0 || dimension <= 0) return std::max(distance, 0.0);
    distance = std::min(distance, dimension * 0.999);
    return (1.0 / (1.0 - distance / dimension) - 1.0) * dimension / kRubberBand;
}

// One axis of a scroll view: the offsets it rests between and its visible length.
struct AxisRange {
    double min = 0;
    double max = 0;
    double dimension = 0;
    bool bounces = true;
};

// The offset shown for a drag that would put the content at `unconstrained`.
inline double elastic(double unconstrained, const AxisRange& range) {
    if (unconstrained < range.min)
        return range.bounces ? range.min - rubberBand(range.min - unconstrained, range.dimension) : range.min;
    if (unconstrained > range.max)
        return range.bounces ? range.max + rubberBand(unconstrained - range.max, range.dimension) : range.max;
    return unconstrained;
}

// The unconstrained offset that elastic() shows at `offset`.
inline double inverseElastic(double offset, const AxisRange& range) {
    if (offset < range.min) return range.min - inverseRubberBand(range.min - offset, range.dimension);
    if (offset > range.max) return range.max + inverseRubberBand(offset - range.max, range.dimension);
    return offset;
}

}  // namespace ui::scrollphysics
