/*
 * Turns calculation results into triangle pictures: power triangles, the current triangle, the
 * compensation picture and the three-phase figures. The functions read values by key, derive what
 * is missing where they can, and pass finished labels and geometry on to the polygon, phasor or
 * other figure code. Two of them end in triangleFigure, which takes sides whose labels are already
 * written, so it may change the drawn shape without changing the numbers shown. An empty string
 * means there is no picture to show, for instance when a needed value is missing or a side has no
 * length.
 */
#include "figures/triangles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "figures/phasor_diagram.h"
#include "figures/polygon_figure.h"
#include "figures/power_triangles_figure.h"
#include "figures/text_extent.h"
#include "figures/trefase_figure.h"

namespace fl {

namespace {

// An empty highlight function is allowed and gives no class; calling it untested would throw if it
// is a std::function.
std::string classOf(const HighlightFn& highlight, const std::string& key) {
    return highlight ? highlight(key) : "";
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

std::string triangleFigure(const TriSide& adjacent, const TriSide& opposite,
                           const TriSide& hypotenuse, std::string caption, std::string angleCls) {
    double a = adjacent.value;
    const double o = opposite.value;
    // Written as !(a > 0) so that NaN fails too. The opposite side is compared with the adjacent
    // one, not with a fixed limit, so small units work as well as large. The hypotenuse's value is
    // not read; the other two sides fix the shape.
    if (!(a > 0) || !std::isfinite(a) || !std::isfinite(o) || !(std::abs(o) > 1e-9 * a))
        return "";
    double b = std::abs(o);
    const double phi = std::atan2(b, a) / degree;
    const double theta = std::clamp(phi, 30.0, 60.0);
    // Half a degree of slack keeps a true drawing just outside the range: 29.6° is drawn as it is.
    // With sides 100 and 10 the angle is about 5.7°, so the triangle is drawn at 30° with a = 1
    // and b ≈ 0.577, while the labels keep 100 and 10.
    if (std::abs(theta - phi) > 0.5) {
        // Too flat or too steep to read: draw a stand-in at the nearest readable angle.
        a = 1;
        b = std::tan(theta * degree);
        caption = replaceAll(caption, " (i målestok)", "") +
                  " · <b>ikke i målestok</b>: tegnet med " + std::to_string(std::lround(theta)) +
                  "° så den er til at læse – den rigtige vinkel er φ = " + fmtValUnit(phi, "°");
    }
    // A negative opposite side (capacitive) points the other way, so the two kinds differ at
    // a glance.
    const Pt o0{0, 0}, pa{0, a}, pb{o < 0 ? b : -b, a};
    PolygonOpts opts;
    opts.useSize = true;
    // A side label stands beside its side, outside the triangle: the margins take the widest.
    double widest = 0;
    // The opposite side is left out because it lies level, both its ends having the same second
    // coordinate, so its label does not stand to the left or right. A widest label of 120.3 px
    // gives a margin of 121 + 16 = 137 and a width of 160 + 274 = 434; the 160 between the margins
    // stays.
    for (const TriSide* side : {&adjacent, &hypotenuse})
        widest = std::max(widest, svgTextExtent(side->label, side->cls).width);
    opts.marginX = std::max(110.0, std::ceil(widest) + 16);
    opts.width = 160 + 2 * opts.marginX;
    opts.height = 290;
    opts.marginY = 46;
    opts.sides = {{o0, pa, adjacent.label, adjacent.cls},
                  {pa, pb, opposite.label, opposite.cls},
                  {o0, pb, hypotenuse.label, hypotenuse.cls}};
    opts.rightAngle = true;
    opts.rightVertex = pa;
    opts.rightFrom = o0;
    opts.rightTo = pb;
    // The angle gets no text of its own here; the after callback writes it below the corner.
    opts.angles = {{o0, pa, pb, "", angleCls}};
    opts.hasCaption = true;
    opts.caption = std::move(caption);
    // The label always states the true angle, also under a stand-in.
    opts.after = [phi, angleCls, o0](Fig& fig, Pt) {
        const Pt p = fig.map(o0);
        fig.text(p.x, p.y + 26, "φ = " + fmtValUnit(phi, "°"), "middle", "angt " + angleCls);
    };
    return polygonFigure({o0, pa, pb}, opts);
}

// The kind shows in the symbol, not in a sign, so size is meant to be the positive amount.
std::string reactivePowerLabel(double size, bool capacitive) {
    return svgEqLabel(capacitive ? "QC" : "Q", size, "VAr");
}

std::string keyedTriangleFigure(const std::map<std::string, double>& values,
                                const HighlightFn& highlight, const char* keyAdjacent,
                                const char* keyOpposite, const char* keyHypotenuse,
                                const char* unitAdjacent, const char* unitOpposite,
                                const char* unitHypotenuse, std::string caption, bool capacitive) {
    if (!keyAdjacent || !keyOpposite || !keyHypotenuse)
        return "";
    const auto side = [&](const char* key, const char* unit) {
        // The label is written from the stored value, and the sign is turned afterwards for a
        // capacitive side. A stored 50 thus reads 50 but is drawn as -50, to the other side. A
        // missing adjacent or opposite value is NaN here and makes triangleFigure return an empty
        // string.
        const double v = valueOrNaN(values, key);
        return TriSide{svgEqLabel(key, v, unit ? unit : ""), v, classOf(highlight, key)};
    };
    TriSide opposite = side(keyOpposite, unitOpposite);
    if (capacitive)
        opposite.value = -opposite.value;
    return triangleFigure(side(keyAdjacent, unitAdjacent), opposite,
                          side(keyHypotenuse, unitHypotenuse), std::move(caption), "mut");
}

std::string currentTriangleFigure(const std::map<std::string, double>& values,
                                  const HighlightFn& highlight) {
    const double ir = finiteOr(valueOrNaN(values, "I_R"), 0);
    const bool hasL = std::isfinite(valueOrNaN(values, "I_L"));
    const bool hasC = std::isfinite(valueOrNaN(values, "I_C"));
    double il = finiteOr(valueOrNaN(values, "I_L"), 0);
    const double ic = finiteOr(valueOrNaN(values, "I_C"), 0);
    const double total = valueOrNaN(values, "I");
    // With neither I_L nor I_C known, the reactive part comes from the total: I = 5 and I_R = 3
    // give 4. It is drawn in the inductive direction but labelled I_X, as its kind is not known.
    // The max keeps a total below I_R from giving the root of a negative number.
    if (!hasL && !hasC && std::isfinite(total))
        il = std::sqrt(std::max(0.0, total * total - ir * ir)); // the reactive current

    std::vector<Pt> phasors;
    PhasorOpts opts;
    // Currents of zero, and missing ones turned into zero above, are skipped. Phasors, colours and
    // labels are pushed together so that their indexes match.
    if (ir != 0) {
        phasors.push_back({0, ir});
        opts.colours.push_back(resistiveColour);
        opts.labels.push_back(svgEqLabel("I_R", ir, "A"));
    }
    if (il != 0) {
        phasors.push_back({il, 0});
        opts.colours.push_back(inductiveColour);
        opts.labels.push_back(hasL ? svgEqLabel("I_L", il, "A")
                                   : svgSubSup("I<sub>X</sub>") + " = " + fmtValUnit(il, "A"));
    }
    if (ic != 0) {
        phasors.push_back({-ic, 0});
        opts.colours.push_back(capacitiveColour);
        opts.labels.push_back(svgEqLabel("I_C", ic, "A"));
    }
    if (phasors.size() < 2)
        return "";

    // The total is worked out from the drawn parts, not read from the values, so it agrees with
    // the picture: I_R = 3, I_L = 6 and I_C = 2 give 5 A and φ ≈ 53.1°. The angle has no sign; the
    // direction shows which kind wins.
    const double i = std::hypot(ir, il - ic);
    const double phi = std::atan2(std::abs(il - ic), ir) / degree;
    opts.refAngle = 90;
    opts.refLabel = "U";
    opts.resultLabel = svgEqLabel("I", i, "A");
    const std::string found = classOf(highlight, "I");
    opts.resultCls = found.empty() ? "hl" : found;
    opts.angleLabel = "φ = " + fmtValUnit(phi, "°");
    opts.angleCls = classOf(highlight, "cosphi") == "hl" ? "hl" : "";
    opts.relToRef = true;
    opts.grid = true;
    opts.unit = "A";
    opts.caption = "Strømtrekant som i formelsamlingen: U lodret, I<sub>R</sub> i fase med U, "
                   "I<sub>L</sub> 90° efter (højre), I<sub>C</sub> 90° før (venstre)";
    return phasorDiagram(phasors, opts);
}

// Both triangles share the same P, and the rest follows from the two power factors. P = 1000 with
// cosphi1 = 0.6 gives φ ≈ 53.1°, Q1 ≈ 1333 and S1 ≈ 1667; cosphi2 = 0.8 gives Q2 = 750 and S2 =
// 1250. QC is passed on as stored, not taken as the difference. Angles are handed over in degrees
// and turned back to radians for tan.
std::string kompFigure(const std::map<std::string, double>& values, const HighlightFn&) {
    const double p = valueOrNaN(values, "P");
    if (!(p > 0))
        return "";
    const double cos1 = valueOrNaN(values, "cosphi1");
    const double cos2 = valueOrNaN(values, "cosphi2");
    const double phi1 = std::acos(cos1) / degree;
    const double phi2 = std::acos(cos2) / degree;
    return powerTrianglesFigure({{"P", p},
                                 {"Q1", p * std::tan(phi1 * degree)},
                                 {"Q2", p * std::tan(phi2 * degree)},
                                 {"phi1", phi1},
                                 {"phi2", phi2},
                                 {"S1", p / cos1},
                                 {"S2", p / cos2},
                                 {"QC", valueOrNaN(values, "QC")}});
}

// Five keys pick a connection picture, with an empty load key so that the values decide between R
// and Z_F. Any other key falls through to the power triangle below.
std::string trefasePowerFigure(const std::string& figureKey,
                               const std::map<std::string, double>& values,
                               const HighlightFn& highlight) {
    if (figureKey == "tfY")
        return trefaseFigure("Y", values, highlight, "");
    if (figureKey == "tfD")
        return trefaseFigure("D", values, highlight, "");
    if (figureKey == "tfYfejl")
        return trefaseFigure("Y", values, highlight, "", TrefaseFault::line);
    if (figureKey == "tfDfejl")
        return trefaseFigure("D", values, highlight, "", TrefaseFault::line);
    if (figureKey == "tfDkomp")
        return trefaseFigure("D", values, highlight, "", TrefaseFault::load);

    const auto v = [&](const char* key) { return valueOrNaN(values, key); };
    const auto finite = [](double x) { return std::isfinite(x); };
    double s = v("S");
    if (!finite(s)) {
        // A stored S comes first, then line values, then phase values. Both routes agree for a
        // balanced load: √3 · 400 · 10 and 3 · 230.94 · 10 are both about 6928 VA.
        if (finite(v("U_N")) && finite(v("I_N")))
            s = std::sqrt(3.0) * v("U_N") * v("I_N");
        else if (finite(v("U_F")) && finite(v("I_F")))
            s = 3 * v("U_F") * v("I_F");
    }
    double p = v("P");
    if (!finite(p)) {
        if (finite(v("cosphi")) && finite(s))
            p = v("cosphi") * s;
        else if (finite(v("phi")) && finite(s))
            p = std::cos(v("phi") * degree) * s;
    }
    if (!finite(s) || !finite(p))
        return "";
    // S = 5000 and P = 4000 give 3000. The root is not negative, so a derived Q is drawn as
    // inductive; a stored negative Q turns the triangle. If P reaches or exceeds S, the max gives
    // 0 and triangleFigure returns an empty string.
    const double q = finite(v("Q")) ? v("Q") : std::sqrt(std::max(0.0, s * s - p * p));
    return triangleFigure({svgEqLabel("P", p, "W"), p, classOf(highlight, "P")},
                          {svgEqLabel("Q", q, "VAr"), q, classOf(highlight, "Q")},
                          {svgEqLabel("S", s, "VA"), s, classOf(highlight, "S")},
                          "Effekttrekant for hele den trefasede belastning", "mut");
}

} // namespace fl
