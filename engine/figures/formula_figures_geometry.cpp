/*
 * Turns lengths and angles from the values map into corner points in the formula's own units and
 * hands them to polygonFigure, which makes the drawing. A figure first completes the lengths it
 * can derive, returns "" if they give no proper shape, then fills a PolygonOpts with side labels,
 * angles, a right-angle mark and a centre text. Heights and diagonals are added by hooks that
 * polygonFigure calls with the Fig, so they capture what they need by value. Areas are read from
 * the values and only printed; they do not affect the shape.
 */
#include "figures/formula_figures_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/figure_inputs.h"
#include "figures/label_placement.h"
#include "figures/polygon_figure.h"
#include "figures/primitives.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

// A length that gives a proper shape; anything else would collapse the drawing.
PolySide polySide(Pt a, Pt b, const char* key, double value, const HighlightFn& highlight) {
    // The ends alone set the geometry and the value only the text, so callers must keep the two in
    // agreement.
    return {a, b, svgEqLabel(key, value), highlight(key)};
}

// Lines have their own highlight class, so the text class "hl" is translated to "hlL"; any other
// class gives a dashed line.
std::string lineClass(const HighlightFn& highlight, const char* key) {
    return highlight(key) == "hl" ? "hlL" : "dash";
}

void setRightAngle(PolygonOpts& opts, Pt vertex, Pt from, Pt to) {
    opts.rightAngle = true;
    opts.rightVertex = vertex;
    opts.rightFrom = from;
    opts.rightTo = to;
}

void setCentre(PolygonOpts& opts, const std::string& text, const std::string& cls) {
    opts.centreLabel = true;
    opts.centreText = text;
    opts.centreCls = cls;
}

// Calls setCentre first and then switches from the centroid to a fixed point, for shapes where
// something else is drawn in the middle.
void setCentreAt(PolygonOpts& opts, Pt at, const std::string& text, const std::string& cls) {
    setCentre(opts, text, cls);
    opts.centreAtCentroid = false;
    opts.centrePos = at;
}

// The dashed (or highlighted) height from top down to foot, with its label beside it.
std::function<void(Fig&, Pt)> heightHook(Pt top, Pt foot, Pt labelAt, double h, std::string lineCls,
                                         std::string labelCls, bool mark, Pt markArm) {
    // Captures copies, because the hook runs later, inside polygonFigure, when the arguments of
    // heightHook are gone.
    return [=](Fig& fig, Pt) {
        fig.line(top, foot, lineCls);
        if (mark)
            fig.rightAngleMark(foot, markArm, top);
        fig.textAt(labelAt, svgEqLabel("h", h), 8, 0, "start", labelCls);
    };
}

} // namespace

// The legs a and b fix the triangle, with the right angle at the origin. A given c is printed on
// the hypotenuse but not checked against them.
std::string rightTriangleFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"),
                 c = valueOrNaN(values, "c");
    if (!drawable(a) || !drawable(b))
        return "";
    const Pt o{0, 0}, pa{a, 0}, pb{0, b};
    PolygonOpts opts;
    opts.sides = {polySide(o, pa, "a", a, highlight), polySide(o, pb, "b", b, highlight),
                  polySide(pb, pa, "c", c, highlight)};
    setRightAngle(opts, o, pa, pb);
    return polygonFigure({pb, pa, o}, opts);
}

// Any two sides are enough. A missing hyp is found from the other two, and a missing leg by
// Pythagoras: hyp = 5 and hos = 4 give mod = √(25 - 16) = 3. With one side only, or a leg longer
// than hyp, a NaN remains and no figure is made. V is just a label and cannot stand in for a side.
std::string trigTriangleFigure(const Values& values, const HighlightFn& highlight) {
    const double angle = valueOrNaN(values, "V");
    double mod = valueOrNaN(values, "mod"), hos = valueOrNaN(values, "hos"),
           hyp = valueOrNaN(values, "hyp");
    if (!std::isfinite(hyp))
        hyp = std::hypot(mod, hos);
    if (!std::isfinite(mod))
        mod = std::sqrt(hyp * hyp - hos * hos);
    if (!std::isfinite(hos))
        hos = std::sqrt(hyp * hyp - mod * mod);
    if (!drawable(mod) || !drawable(hos))
        return "";
    const Pt o{0, 0}, foot{hos, 0}, top{hos, mod};
    PolygonOpts opts;
    opts.sides = {polySide(o, foot, "hos", hos, highlight),
                  polySide(foot, top, "mod", mod, highlight),
                  polySide(o, top, "hyp", hyp, highlight)};
    setRightAngle(opts, foot, o, top);
    // In an angle entry the first point is the corner itself and the next two lie along its arms.
    opts.angles = {{o, foot, top, svgAngleLabel("V", angle), highlight("V")}};
    return polygonFigure({o, foot, top}, opts);
}

// Here x is the leg and y the hypotenuse, and either gives the other: y = 10 makes x = 10 / √2 ≈
// 7.07. Both legs carry the key x, so they are labelled and highlighted together.
std::string triangle45Figure(const Values& values, const HighlightFn& highlight) {
    double x = valueOrNaN(values, "x"), y = valueOrNaN(values, "y");
    if (!std::isfinite(x))
        x = y / std::numbers::sqrt2;
    if (!std::isfinite(y))
        y = x * std::numbers::sqrt2;
    if (!drawable(x))
        return "";
    const Pt o{0, 0}, px{x, 0}, py{0, x};
    PolygonOpts opts;
    opts.sides = {polySide(o, px, "x", x, highlight), polySide(o, py, "x", x, highlight),
                  polySide(py, px, "y", y, highlight)};
    setRightAngle(opts, o, px, py);
    opts.angles = {{py, o, px, "45°", "mut"}, {px, py, o, "45°", "mut"}};
    return polygonFigure({py, px, o}, opts);
}

// Here a is the short leg, opposite 30°, so c = 2a and b = a√3. One side is enough: c = 10 gives a
// = 5 and b ≈ 8.66.
std::string triangle30Figure(const Values& values, const HighlightFn& highlight) {
    double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"), c = valueOrNaN(values, "c");
    // a comes first because the other two are derived from it; c is preferred to b when both are
    // given.
    if (!std::isfinite(a))
        a = std::isfinite(c) ? c / 2 : b / std::numbers::sqrt3;
    if (!std::isfinite(b))
        b = a * std::numbers::sqrt3;
    if (!std::isfinite(c))
        c = 2 * a;
    if (!drawable(a) || !drawable(b))
        return "";
    const Pt o{0, 0}, pb{b, 0}, pa{0, a};
    PolygonOpts opts;
    opts.sides = {polySide(o, pa, "a", a, highlight), polySide(o, pb, "b", b, highlight),
                  polySide(pa, pb, "c", c, highlight)};
    setRightAngle(opts, o, pb, pa);
    opts.angles = {{pb, pa, o, "30°", "mut"}, {pa, o, pb, "60°", "mut"}};
    return polygonFigure({pa, pb, o}, opts);
}

// The formula leaves the triangle's slant open, since the area depends only on g and h. The height
// and its mark are drawn in the first hook, and the labels h and A are placed in the second, when
// the rest of the figure is known.
std::string triangleAreaFigure(const Values& values, const HighlightFn& highlight) {
    const double g = valueOrNaN(values, "g"), h = valueOrNaN(values, "h"),
                 area = valueOrNaN(values, "A");
    if (!drawable(g) || !drawable(h))
        return "";
    // The top stands at 30 % of the base, which keeps the height's foot on the base and leaves the
    // wider part on the right for the area.
    const Pt left{0, 0}, right{g, 0}, top{0.3 * g, h}, foot{0.3 * g, 0};
    PolygonOpts opts;
    opts.sides = {polySide(left, right, "g", g, highlight)};
    const std::string hCls = highlight("h");
    opts.before = [top, foot, right, lineCls = lineClass(highlight, "h")](Fig& fig, Pt) {
        fig.line(top, foot, lineCls);
        fig.rightAngleMark(foot, right, top);
    };
    // The labels keep their usual places beside the height and in the wide part of the
    // triangle; a tall, narrow triangle leaves no room there for the slanted side, so they
    // move to where nothing is drawn: further up or down, else outside the triangle.
    opts.after = [=, aCls = highlight("A"), hText = svgEqLabel("h", h),
                  aText = svgEqLabel("A", area)](Fig& fig, Pt) {
        // Collects sample points, in canvas coordinates, along everything a label must keep clear
        // of: the sides, the height, the right-angle mark and the text for g.
        std::vector<Pt> drawn;
        for (auto [a, b] : {std::pair{left, right}, std::pair{right, top}, std::pair{top, left},
                            std::pair{top, foot}})
            lineSamples(drawn, fig.map(a), fig.map(b));
        const Pt f = fig.map(foot);
        // Covers the right-angle mark, which lies up and to the right of the foot; y grows
        // downwards on the canvas.
        boxSamples(drawn, f.x, f.y - 11, f.x + 11, f.y);
        // The g label comes from opts.sides and not from this hook, so its spot is worked out here
        // just to keep the other labels off it.
        const LabelCandidate gAt = sideLabelSpot(fig, left, right, top, 0);
        textSamples(drawn, gAt.x, gAt.y, svgEqLabel("g", g), gAt.anchor, highlight("g"));
        const Pt canvas{double(fig.width), double(fig.height)};
        // A point at height share t on the side from a corner at the base to the top.
        const auto onSide = [&](Pt base, double t) -> Pt {
            // From the right corner, t = 0.5 gives x = g + (0.3g - g) · 0.5 = 0.65g at half the
            // height.
            return {base.x + (top.x - base.x) * t, h * t};
        };
        // Beside the side from base to the top, outside the triangle, around height share t.
        const auto outside = [&](std::vector<LabelCandidate>& spots, Pt base, double t) {
            // A short piece of the side, 0.05 to either way of t, gives the direction, and the
            // point (0.5g, h / 3), which is inside the triangle, tells which side is inward. The
            // three offsets move the label step by step further out.
            for (double offset : {0.0, 16.0, 26.0})
                spots.push_back(sideLabelSpot(fig, onSide(base, t - 0.05), onSide(base, t + 0.05),
                                              {0.5 * g, h / 3}, offset));
        };
        // Starts at the middle and moves alternately down and up, so that the label strays as
        // little as possible from its usual place.
        const double shares[] = {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8};
        // Candidates for h, with the preferred ones first: right of the height, left of it,
        // outside the left side, and last above or beside the top.
        std::vector<LabelCandidate> hSpots;
        for (double t : shares) {
            const Pt p = fig.map({0.3 * g, t * h});
            hSpots.push_back({p.x + 8, p.y, "start"});
        }
        for (double t : shares) {
            const Pt p = fig.map({0.3 * g, t * h});
            hSpots.push_back({p.x - 8, p.y, "end"});
        }
        for (double t : shares)
            outside(hSpots, left, t);
        const Pt apex = fig.map(top);
        hSpots.push_back({apex.x, apex.y - 12, "middle"});
        hSpots.push_back({apex.x + 10, apex.y - 6, "start"});
        placeLabel(fig, drawn, hText, hCls, hSpots, 4, canvas);
        // The usual place for A is 62 % along the base, a third of the way up.
        std::vector<LabelCandidate> aSpots;
        for (double t : {1.0 / 3, 0.25, 0.4, 0.2, 0.5}) {
            const Pt p = fig.map({0.62 * g, t * h});
            aSpots.push_back({p.x, p.y, "middle"});
        }
        // Across the wide part, between the height and the slanted side.
        for (double t : {1.0 / 3, 0.25, 0.4, 0.2, 0.15, 0.5})
            for (double across : {0.5, 0.4, 0.6, 0.3, 0.7}) {
                // At height share t the free strip runs from the height at 0.3g to the slanted
                // side. For t = 0.25 that side is at 0.825g, so halfway across is about 0.56g.
                const double from = 0.3 * g, to = onSide(right, t).x;
                const Pt p = fig.map({from + (to - from) * across, t * h});
                aSpots.push_back({p.x, p.y, "middle"});
            }
        for (double t : {1.0 / 3, 0.5, 0.2, 0.65, 0.8})
            outside(aSpots, right, t);
        placeLabel(fig, drawn, aText, aCls, aSpots, 4, canvas);
    };
    return polygonFigure({left, right, top}, opts);
}

// Side a lies along the x axis and b leaves the same corner at the angle C, given in degrees. The
// third side is measured between the end points: a = 4, b = 3 and C = 90° put the apex at (0, 3)
// and give c = 5. It is always calculated, hence muted.
std::string triangleSasFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"),
                 angle = valueOrNaN(values, "C"), area = valueOrNaN(values, "A");
    const Pt apex = polar(b, angle);
    // An angle of 0° or 180° lays the triangle flat.
    if (!drawable(a) || !drawable(b) || !std::isfinite(angle) ||
        !(std::abs(std::sin(angle * degree)) > 1e-9))
        return "";
    const double c = std::hypot(apex.x - a, apex.y);
    const Pt o{0, 0}, pa{a, 0};
    PolygonOpts opts;
    opts.sides = {polySide(o, pa, "a", a, highlight),
                  polySide(o, apex, "b", b, highlight),
                  {apex, pa, svgEqLabel("c", c), "mut"}};
    opts.angles = {{o, pa, apex, svgAngleLabel("C", angle), highlight("C")}};
    setCentre(opts, svgEqLabel("A", area), highlight("A"));
    return polygonFigure({o, pa, apex}, opts);
}

// Places side a on the x axis and finds the apex from the law of cosines: x is how far b reaches
// along a, and y is the height. Sides 14, 13 and 15 give x = 140 / 28 = 5 and y = √(169 - 25) =
// 12.
std::string heronFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"),
                 c = valueOrNaN(values, "c"), area = valueOrNaN(values, "A");
    if (!drawable(a) || !drawable(b) || !drawable(c))
        return "";
    const double x = (a * a + b * b - c * c) / (2 * a);
    // Sides that cannot meet make the root negative and y NaN: 5, 2 and 2 give x = 2.5 and √(4 -
    // 6.25). Sides 1, 2 and 3 just meet and give y = 0. Both cases are caught below.
    const double y = std::sqrt(b * b - x * x);
    // Sides that break the triangle inequality, or only just meet it, make no triangle.
    if (!(y > 0) || !std::isfinite(y))
        return "";
    // Rounding can push the cosine of a very flat triangle slightly past ±1, where acos would
    // return NaN.
    const auto angleFromCos = [](double cosine) {
        return std::acos(std::clamp(cosine, -1.0, 1.0)) / degree;
    };
    const double alpha = angleFromCos((b * b + c * c - a * a) / (2 * b * c));
    const double beta = angleFromCos((a * a + c * c - b * b) / (2 * a * c));
    // Taken as the remainder, so the three angles add up to 180° before they are rounded for
    // display.
    const double gamma = 180 - alpha - beta;
    const Pt o{0, 0}, pa{a, 0}, apex{x, y};
    PolygonOpts opts;
    opts.sides = {polySide(o, pa, "a", a, highlight), polySide(o, apex, "b", b, highlight),
                  polySide(apex, pa, "c", c, highlight)};
    opts.angles = {{apex, o, pa, fmtValUnit(alpha, "°"), "mut"},
                   {pa, apex, o, fmtValUnit(beta, "°"), "mut"},
                   {o, pa, apex, fmtValUnit(gamma, "°"), "mut"}};
    setCentre(opts, "Areal = " + fmtNum(area, 5), highlight("A"));
    return polygonFigure({o, pa, apex}, opts);
}

// Only two adjacent sides are labelled, and one right-angle mark at the origin stands for all four
// corners.
std::string rectangleFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"),
                 area = valueOrNaN(values, "A");
    if (!drawable(a) || !drawable(b))
        return "";
    PolygonOpts opts;
    opts.sides = {polySide({0, 0}, {a, 0}, "a", a, highlight),
                  polySide({a, 0}, {a, b}, "b", b, highlight)};
    setRightAngle(opts, {0, 0}, {a, 0}, {0, b});
    setCentre(opts, svgEqLabel("A", area), highlight("A"));
    return polygonFigure({{0, 0}, {a, 0}, {a, b}, {0, b}}, opts);
}

// The single length a is used both ways, and both labelled sides share its key and highlight.
std::string squareFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), area = valueOrNaN(values, "A");
    if (!drawable(a))
        return "";
    PolygonOpts opts;
    opts.sides = {polySide({0, 0}, {a, 0}, "a", a, highlight),
                  polySide({a, 0}, {a, a}, "a", a, highlight)};
    setRightAngle(opts, {0, 0}, {a, 0}, {0, a});
    setCentre(opts, svgEqLabel("A", area), highlight("A"));
    return polygonFigure({{0, 0}, {a, 0}, {a, a}, {0, a}}, opts);
}

// The area g · h does not depend on the slant, so the top is simply shifted by 0.3g: with g = 10
// it runs from 3 to 13, and the height from its left end meets the base at 3.
std::string parallelogramFigure(const Values& values, const HighlightFn& highlight) {
    const double g = valueOrNaN(values, "g"), h = valueOrNaN(values, "h"),
                 area = valueOrNaN(values, "A");
    if (!drawable(g) || !drawable(h))
        return "";
    const double s = 0.3 * g;
    PolygonOpts opts;
    opts.sides = {polySide({0, 0}, {g, 0}, "g", g, highlight)};
    opts.before = heightHook({s, h}, {s, 0}, {s, 0.5 * h}, h, lineClass(highlight, "h"),
                             highlight("h"), true, {g, 0});
    // Kept to the right of the height and its label, which take up the left part of the shape.
    setCentreAt(opts, {0.75 * g, 0.4 * h}, svgEqLabel("A", area), highlight("A"));
    return polygonFigure({{0, 0}, {g, 0}, {g + s, h}, {s, h}}, opts);
}

// The parallel sides are centred over each other: b = 10 and a = 6 give d = 2, so the top runs
// from 2 to 8. With a = 12 the offset is -1 and the top runs from -1 to 11.
std::string trapezoidFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"),
                 h = valueOrNaN(values, "h"), area = valueOrNaN(values, "A");
    if (!drawable(a) || !drawable(b) || !drawable(h))
        return "";
    // Negative when the top side is the longer one: it then overhangs both ends.
    const double d = (b - a) / 2;
    PolygonOpts opts;
    opts.sides = {polySide({0, 0}, {b, 0}, "b", b, highlight),
                  polySide({d + a, h}, {d, h}, "a", a, highlight)};
    // This height gets no right-angle mark, so the last argument is an unused placeholder.
    opts.before = heightHook({b / 2, h}, {b / 2, 0}, {b / 2, 0.62 * h}, h,
                             lineClass(highlight, "h"), highlight("h"), false, {});
    // The height runs through the middle, so the area stands left of it (its label is right).
    opts.after = [at = Pt{0.5 * b, 0.28 * h}, text = svgEqLabel("A", area),
                  cls = highlight("A")](Fig& fig, Pt) { fig.textAt(at, text, -8, 0, "end", cls); };
    return polygonFigure({{0, 0}, {b, 0}, {d + a, h}, {d, h}}, opts);
}

// The diagonals cross at right angles in the origin, and each corner lies half a diagonal from it.
// The sides have no quantity in this formula and stay unlabelled.
std::string rhombusFigure(const Values& values, const HighlightFn& highlight) {
    const double d1 = valueOrNaN(values, "d1"), d2 = valueOrNaN(values, "d2"),
                 area = valueOrNaN(values, "A");
    if (!drawable(d1) || !drawable(d2))
        return "";
    const std::vector<Pt> v{{-d1 / 2, 0}, {0, -d2 / 2}, {d1 / 2, 0}, {0, d2 / 2}};
    PolygonOpts opts;
    opts.before = [v, d1, d2, cls1 = highlight("d1"), cls2 = highlight("d2")](Fig& fig, Pt) {
        fig.line(v[0], v[2], cls1 == "hl" ? "hlL" : "dash");
        fig.line(v[1], v[3], cls2 == "hl" ? "hlL" : "dash");
        // Each label stands halfway between the crossing and a corner, clear of the other
        // diagonal; with d1 = 8 it is at x = 2.
        fig.textAt({d1 / 4, 0}, svgEqLabel("d1", d1), 0, -12, "middle", cls1);
        fig.textAt({0, -d2 / 4}, svgEqLabel("d2", d2), 8, 0, "start", cls2);
    };
    // The diagonals cross where a centre label would stand, so the area goes into the caption.
    opts.hasCaption = true;
    opts.caption = scaleCaption + " · " + varSpan("A") + " = " + fmtNum(area, 5);
    return polygonFigure(v, opts);
}

// The corners lie on a circle around the origin. A side length is optional: without x the polygon
// is drawn with side 1, gets no side label, and the caption does not claim to be to scale.
std::string regularPolygonFigure(const Values& values, const HighlightFn& highlight) {
    const double n = valueOrNaN(values, "n");
    const double k = std::round(n);
    // Accepts whole numbers from 3 to 60, allowing for a small rounding error. The negated
    // comparison also rejects a missing n, and it must stand before the conversion to int, which
    // is undefined for NaN.
    if (!(std::abs(n - k) < 1e-6) || k < 3 || k > 60)
        return "";
    const int corners = int(k);
    const double x = valueOrNaN(values, "x");
    const bool hasSide = std::isfinite(x);
    const double s = hasSide ? x : 1.0;
    if (!drawable(s))
        return "";
    // A side spans the angle 360° / k at the centre, so s = 2 · radius · sin(π / k). For a hexagon
    // with s = 1 the sine is 0.5 and the radius 1.
    const double radius = s / (2 * std::sin(std::numbers::pi / k));
    std::vector<Pt> v;
    // The start angle puts corners 0 and 1 evenly about straight down, so the side between them is
    // horizontal at the bottom: for a square they are at -135° and -45°.
    for (int i = 0; i < corners; ++i)
        v.push_back(polar(radius, 360.0 * i / k - 90 - 180 / k));
    const double interior = (k - 2) * 180 / k;

    PolygonOpts opts;
    if (hasSide)
        opts.sides = {polySide(v[0], v[1], "x", x, highlight)};
    // The angle shown is always the one calculated from k, 120° for a hexagon. A V among the
    // values only decides whether it can be highlighted.
    const bool givenAngle = std::isfinite(valueOrNaN(values, "V"));
    opts.angles = {
        {v[1], v[2], v[0], svgAngleLabel("V", interior), givenAngle ? highlight("V") : "mut"}};
    // The centre has room for one text, so the area takes precedence and the angle sum appears
    // only when there is no area.
    const double area = valueOrNaN(values, "A"), sum = valueOrNaN(values, "Vs");
    if (std::isfinite(area))
        setCentreAt(opts, {0, 0}, svgEqLabel("A", area), highlight("A"));
    else if (std::isfinite(sum))
        setCentreAt(opts, {0, 0}, svgEqLabel("Vs", sum, "°"), highlight("Vs"));
    opts.hasCaption = true;
    opts.caption = "Regulær " + std::to_string(corners) + "-kant";
    if (hasSide)
        opts.caption += " · tegnet i målestok";
    return polygonFigure(v, opts);
}

} // namespace fl
