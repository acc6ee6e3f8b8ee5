/*
 * Completes a vector from whichever of its components, length and angle are given, then passes one
 * phasor with its labels and highlight classes to the diagram drawer. A given component wins over
 * one computed from length and angle, so inputs that disagree are drawn by x and y.
 */
#include "figures/vector_figure.h"

#include <cmath>
#include <numbers>

#include "core/quantity.h"
#include "figures/phasor_diagram.h"
#include "figures/primitives.h"

namespace fl {

std::string vec1Figure(const std::map<std::string, double>& values, const HighlightFn& highlight) {
    constexpr double degree = std::numbers::pi / 180;
    const double length = valueOrNaN(values, "v"), angle = valueOrNaN(values, "V");
    double x = valueOrNaN(values, "x"), y = valueOrNaN(values, "y");
    if (!std::isfinite(x))
        x = length * std::cos(angle * degree);
    if (!std::isfinite(y))
        y = length * std::sin(angle * degree);
    // Without both components there is no vector to draw.
    if (!std::isfinite(x) || !std::isfinite(y) || (x == 0 && y == 0))
        return "";
    // These two feed only the labels and the arc, as the vector itself is drawn from x and y. With
    // just x = 3 and y = 4, v becomes 5 and a about 53.13.
    const double v = std::isfinite(length) ? length : std::hypot(x, y);
    const double a = std::isfinite(angle) ? angle : std::atan2(y, x) / degree;

    PhasorOpts opts;
    opts.components = true;
    opts.grid = true;
    opts.xLabel = svgEqLabel("x", x, "");
    opts.xCls = highlight("x");
    opts.yLabel = svgEqLabel("y", y, "");
    opts.yCls = highlight("y");
    opts.resultLabel = svgEqLabel("v", v, "");
    opts.resultCls = highlight("v");
    opts.angleLabel = svgAngleLabel("V", a);
    opts.angleCls = highlight("V");
    // The arc shows the angle the label states, also one past 180° or below 0°.
    opts.angleSweep = a;
    return phasorDiagram({{x, y}}, opts);
}

} // namespace fl
