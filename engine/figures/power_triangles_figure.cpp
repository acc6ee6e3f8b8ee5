#include "figures/power_triangles_figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/fig.h"
#include "figures/figure_inputs.h"

namespace fl {

namespace {

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

} // namespace

std::string powerTrianglesFigure(const std::map<std::string, double>& values) {
    const double p = valueOrNaN(values, "P");
    const double q1 = valueOrNaN(values, "Q1");
    const double q2 = valueOrNaN(values, "Q2");
    const double s1 = valueOrNaN(values, "S1");
    const double s2 = valueOrNaN(values, "S2");
    const double qc = valueOrNaN(values, "QC");
    if (!(p > 0) || !(q1 > 0) || !std::isfinite(p) || !std::isfinite(q1))
        return "";
    // A missing Q2 counts as fully compensated.
    const double h = std::isfinite(q2) ? std::max(0.0, q2) : 0.0;
    // The angle labels state the drawn angles when the values do not hold them.
    double phi1 = valueOrNaN(values, "phi1");
    double phi2 = valueOrNaN(values, "phi2");
    const double drawn1 = degrees(std::atan2(q1, p)), drawn2 = degrees(std::atan2(h, p));
    if (!std::isfinite(phi1))
        phi1 = drawn1;
    if (!std::isfinite(phi2))
        phi2 = drawn2;

    const Pt o{0, 0}, a{p, 0}, b{p, q1}, b2{p, h};
    Fig fig = Fig::fitPoints({o, a, b}, {460, 300, 125, 34});
    fig.polygon({o, a, b}, "shape");
    fig.line(o, b2, "hlL");
    if (q1 > h)
        fig.line(b2, b, "hlL");
    fig.rightAngleMark(a, o, b);
    fig.angleArc(o, 0, drawn1, "", "angt mut", 52);
    const bool second = h > 0;
    if (second) {
        fig.angleArc(o, 0, drawn2, "", "angt hl", 30);
        fig.textAt(o, "φ₂ = " + fmtValUnit(phi2, "°"), -8, 4, "end", "angt hl");
    }
    fig.textAt(o, "φ₁ = " + fmtValUnit(phi1, "°"), -8, second ? 22 : 4, "end", "angt mut");
    fig.sideLabel(o, a, svgEqLabel("P", p, "W"), b, "", 0);
    fig.sideLabel(o, b, svgEqLabel("S1", s1, "VA"), a, "mut", 0);
    // Fully compensated, S2 lies on P: its label goes above the side so the two stay apart.
    fig.sideLabel(o, b2, svgEqLabel("S2", s2, "VA"), second ? b : Pt{p, -q1}, "hl", 0);
    fig.textAt({p, (q1 + h) / 2}, svgEqLabel("QC", qc, "VAr"), 10, 0, "start", "hl");
    if (second)
        fig.textAt({p, h / 2}, svgEqLabel("Q2", q2, "VAr"), 10, 0, "start", "");
    return fig.svg("Effekttrekanten før (grå) og efter kompensering (blå): kondensatorerne "
                   "fjerner " +
                       varSpan("QC") + " af den reaktive effekt, så S og strømmen bliver mindre",
                   540);
}

} // namespace fl
