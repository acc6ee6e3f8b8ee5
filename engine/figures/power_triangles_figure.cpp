#include "figures/power_triangles_figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/fig.h"
#include "figures/figure_inputs.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"

namespace fl {

namespace {

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// Pixel spots beside the side p1-p2, away from inside, as Fig::sideLabel puts its text: the
// middle first, then further along, then the same on the inside.
std::vector<LabelCandidate> sideSpots(const Fig& fig, Pt p1, Pt p2, Pt inside) {
    const Pt a = fig.map(p1), b = fig.map(p2), in = fig.map(inside);
    const double l = std::max(std::hypot(b.x - a.x, b.y - a.y), 1.0);
    Pt n{(a.y - b.y) / l, (b.x - a.x) / l};
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if ((in.x - mid.x) * n.x + (in.y - mid.y) * n.y > 0)
        n = {-n.x, -n.y};
    std::vector<LabelCandidate> spots;
    for (const double side : {1.0, -1.0}) {
        const Pt m{side * n.x, side * n.y};
        const bool flat = std::abs(m.x) < 0.4;
        const double offset = flat ? 15 : 10;
        const char* anchor = flat ? "middle" : m.x > 0 ? "start" : "end";
        for (const double t : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8})
            spots.push_back({a.x + (b.x - a.x) * t + offset * m.x,
                             a.y + (b.y - a.y) * t + offset * m.y, anchor});
    }
    return spots;
}

// Spots right of the vertical side at x, from the wanted height outwards in 20 px steps.
std::vector<LabelCandidate> rightSpots(double x, double y, double top, double bottom) {
    std::vector<LabelCandidate> spots{{x + 10, y, "start"}};
    for (double d = 20; d < bottom - top; d += 20)
        for (const double s : {y + d, y - d})
            if (s > top && s < bottom)
                spots.push_back({x + 10, s, "start"});
    return spots;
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

    // Labels go where they clear the lines, the arcs and each other.
    const Pt po = fig.map(o), pa = fig.map(a);
    std::vector<Pt> taken;
    segmentSamples(fig, taken, o, a);
    segmentSamples(fig, taken, a, b);
    segmentSamples(fig, taken, o, b);
    segmentSamples(fig, taken, o, b2);
    arcSamples(taken, po, 52, 0, drawn1);
    if (second)
        arcSamples(taken, po, 30, 0, drawn2);
    // The angle labels left of O: "φ₁ = 36,87°" is at most about 12 characters.
    boxSamples(taken, po.x - 8 - 7.4 * 12, po.y - 5, po.x - 8, po.y + (second ? 31 : 13));
    const auto place = [&](const std::string& text, const std::string& classes,
                           const std::vector<LabelCandidate>& spots) {
        placeLabel(fig, taken, text, classes, spots, 3, {double(fig.width), double(fig.height)});
    };
    place(svgEqLabel("P", p, "W"), "", sideSpots(fig, o, a, b));
    const double top = 4 + 9, bottom = fig.height - 4 - 9;
    if (second)
        place(svgEqLabel("Q2", q2, "VAr"), "",
              rightSpots(pa.x, fig.map(Pt{p, h / 2}).y, top, bottom));
    place(svgEqLabel("QC", qc, "VAr"), "hl",
          rightSpots(pa.x, fig.map(Pt{p, (q1 + h) / 2}).y, top, bottom));
    place(svgEqLabel("S1", s1, "VA"), "mut", sideSpots(fig, o, b, a));
    // Fully compensated, S2 lies on P: its label goes above the side so the two stay apart.
    std::vector<LabelCandidate> s2Spots = sideSpots(fig, o, b2, second ? b : Pt{p, -q1});
    // A narrow triangle leaves no room inside: then right of the reactive side.
    for (const LabelCandidate& c : rightSpots(pa.x, pa.y - 12, top, bottom))
        s2Spots.push_back(c);
    place(svgEqLabel("S2", s2, "VA"), "hl", s2Spots);
    return fig.svg("Effekttrekanten før (grå) og efter kompensering (blå): kondensatorerne "
                   "fjerner " +
                       varSpan("QC") + " af den reaktive effekt, så S og strømmen bliver mindre",
                   540);
}

} // namespace fl
