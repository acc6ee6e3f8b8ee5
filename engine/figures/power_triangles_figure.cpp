#include "figures/power_triangles_figure.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/fig.h"
#include "figures/figure_inputs.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// Pixel spots beside the side p1-p2, away from inside, as Fig::sideLabel puts its text: the
// middle first, then further along, then the same on the inside; each further out by the
// extra offsets given.
std::vector<LabelCandidate> sideSpots(const Fig& fig, Pt p1, Pt p2, Pt inside,
                                      std::initializer_list<double> extra = {0}) {
    const Pt a = fig.map(p1), b = fig.map(p2), in = fig.map(inside);
    const double l = std::max(std::hypot(b.x - a.x, b.y - a.y), 1.0);
    Pt n{(a.y - b.y) / l, (b.x - a.x) / l};
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if ((in.x - mid.x) * n.x + (in.y - mid.y) * n.y > 0)
        n = {-n.x, -n.y};
    std::vector<LabelCandidate> spots;
    for (const double more : extra)
        for (const double side : {1.0, -1.0}) {
            const Pt m{side * n.x, side * n.y};
            const bool flat = std::abs(m.x) < 0.4;
            const double offset = (flat ? 15 : 10) + more;
            const char* anchor = flat ? "middle" : m.x > 0 ? "start" : "end";
            for (const double t : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8}) {
                const Pt at{a.x + (b.x - a.x) * t + offset * m.x,
                            a.y + (b.y - a.y) * t + offset * m.y};
                spots.push_back({at.x, at.y, anchor});
                // A wide label under or over a sloping side may fit when it reaches away from
                // where the side comes nearer.
                if (flat) {
                    spots.push_back({at.x - 12, at.y, "start"});
                    spots.push_back({at.x + 12, at.y, "end"});
                }
            }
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
    const bool second = h > 0;
    const std::string phi1Text = "φ₁ = " + fmtValUnit(phi1, "°");
    const std::string phi2Text = "φ₂ = " + fmtValUnit(phi2, "°");
    const std::string q2Text = svgEqLabel("Q2", q2, "VAr"), qcText = svgEqLabel("QC", qc, "VAr");
    // Room beside the triangle for the labels right of the reactive side and the angle labels
    // left of O, so that none has to leave its side or the canvas.
    const auto room = [](const std::string& text, const std::string& classes) {
        return labelBox({0, 0, "start"}, text, classes).right;
    };
    const double right = 10 + std::max(second ? room(q2Text, "") : 0.0, room(qcText, "hl")) + 8;
    const double left =
        8 + std::max(room(phi1Text, "angt mut"), second ? room(phi2Text, "angt hl") : 0.0) + 8;
    constexpr double height = 300, marginY = 34;
    const double width = std::max(460.0, left + right + 200);
    const double scale = std::min((width - left - right) / p, (height - 2 * marginY) / q1);
    // Fitting the room as points keeps the triangle clear of it (the fit centres what is left).
    Fig fig = Fig::fitPoints({{-left / scale, 0}, {p + right / scale, q1}},
                             {int(std::ceil(width)), int(height), 0, marginY});
    fig.polygon({o, a, b}, "shape");
    fig.line(o, b2, "hlL");
    if (q1 > h)
        fig.line(b2, b, "hlL");
    fig.rightAngleMark(a, o, b);
    fig.angleArc(o, 0, drawn1, "", "angt mut", 52);
    if (second) {
        fig.angleArc(o, 0, drawn2, "", "angt hl", 30);
        fig.textAt(o, phi2Text, -8, 4, "end", "angt hl");
    }
    fig.textAt(o, phi1Text, -8, second ? 22 : 4, "end", "angt mut");

    // Labels go where they clear the lines, the arcs and each other.
    const Pt po = fig.map(o), pa = fig.map(a);
    std::vector<Pt> taken;
    lineSamples(taken, po, pa);
    lineSamples(taken, pa, fig.map(b));
    lineSamples(taken, po, fig.map(b));
    lineSamples(taken, po, fig.map(b2));
    arcSamples(taken, po, 52, 0, drawn1);
    if (second) {
        arcSamples(taken, po, 30, 0, drawn2);
        textSamples(taken, po.x - 8, po.y + 4, phi2Text, "end", "angt hl");
    }
    textSamples(taken, po.x - 8, po.y + (second ? 22 : 4), phi1Text, "end", "angt mut");
    const Pt canvas{double(fig.width), double(fig.height)};
    const auto place = [&](const std::string& text, const std::string& classes,
                           const std::vector<LabelCandidate>& spots) {
        placeLabel(fig, taken, text, classes, spots, 5, canvas);
    };
    // A side's label beside it where there is room, else as near as there is, led to the side's
    // middle by a thin line.
    const auto besideSide = [&](const std::string& text, const std::string& classes, Pt from, Pt to,
                                Pt inside, std::initializer_list<double> extra) {
        const std::vector<LabelCandidate> spots = sideSpots(fig, from, to, inside, extra);
        bool clear = false;
        const int at = chooseLabelSpot(taken, text, classes, spots, 5, canvas, &clear);
        if (clear) {
            place(text, classes, {spots[std::size_t(at)]});
            return;
        }
        const Pt a1 = fig.map(from), a2 = fig.map(to);
        placeWithLeader(fig, taken, text, classes, {(a1.x + a2.x) / 2, (a1.y + a2.y) / 2}, canvas);
    };
    besideSide(svgEqLabel("P", p, "W"), "", o, a, b, {0});
    const double top = 4 + 9, bottom = fig.height - 4 - 9;
    // Each part of the reactive side is named beside it: Q₂ at the lower part, Q_C above it.
    if (second)
        place(q2Text, "", rightSpots(pa.x, fig.map(Pt{p, h / 2}).y, top, bottom));
    place(qcText, "hl", rightSpots(pa.x, fig.map(Pt{p, (q1 + h) / 2}).y, top, bottom));
    besideSide(svgEqLabel("S1", s1, "VA"), "mut", o, b, a, {0, 7, 14});
    // S₂ beside its own line, never beside the reactive side where it would read as a Q. Fully
    // compensated, S₂ lies on P: its label goes above the side so the two stay apart. In a
    // narrow triangle it may have to stand further off: a thin line then leads to its side.
    besideSide(svgEqLabel("S2", s2, "VA"), "hl", o, b2, second ? b : Pt{p, -q1},
               {0, 7, 14, 21, 28});
    return fig.svg("Effekttrekanten før (grå) og efter kompensering (blå): kondensatorerne "
                   "fjerner " +
                       varSpan("QC") + " af den reaktive effekt, så S og strømmen bliver mindre",
                   540);
}

} // namespace fl
