#include "figures/formula_figures_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/figure_inputs.h"
#include "figures/polygon_figure.h"
#include "figures/primitives.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

// A length that gives a proper shape; anything else would collapse the drawing.
PolySide polySide(Pt a, Pt b, const char* key, double value, const HighlightFn& highlight) {
    return {a, b, svgEqLabel(key, value), highlight(key)};
}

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

void setCentreAt(PolygonOpts& opts, Pt at, const std::string& text, const std::string& cls) {
    setCentre(opts, text, cls);
    opts.centreAtCentroid = false;
    opts.centrePos = at;
}

// The dashed (or highlighted) height from top down to foot, with its label beside it.
std::function<void(Fig&, Pt)> heightHook(Pt top, Pt foot, Pt labelAt, double h, std::string lineCls,
                                         std::string labelCls, bool mark, Pt markArm) {
    return [=](Fig& fig, Pt) {
        fig.line(top, foot, lineCls);
        if (mark)
            fig.rightAngleMark(foot, markArm, top);
        fig.textAt(labelAt, svgEqLabel("h", h), 8, 0, "start", labelCls);
    };
}

} // namespace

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
    opts.angles = {{o, foot, top, svgAngleLabel("V", angle), highlight("V")}};
    return polygonFigure({o, foot, top}, opts);
}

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

std::string triangle30Figure(const Values& values, const HighlightFn& highlight) {
    double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"), c = valueOrNaN(values, "c");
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

std::string triangleAreaFigure(const Values& values, const HighlightFn& highlight) {
    const double g = valueOrNaN(values, "g"), h = valueOrNaN(values, "h"),
                 area = valueOrNaN(values, "A");
    if (!drawable(g) || !drawable(h))
        return "";
    const Pt top{0.3 * g, h}, foot{0.3 * g, 0};
    PolygonOpts opts;
    opts.sides = {polySide({0, 0}, {g, 0}, "g", g, highlight)};
    opts.before = heightHook(top, foot, {0.3 * g, 0.5 * h}, h, lineClass(highlight, "h"),
                             highlight("h"), true, {g, 0});
    setCentreAt(opts, {0.62 * g, h / 3}, svgEqLabel("A", area), highlight("A"));
    return polygonFigure({{0, 0}, {g, 0}, top}, opts);
}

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

std::string heronFigure(const Values& values, const HighlightFn& highlight) {
    const double a = valueOrNaN(values, "a"), b = valueOrNaN(values, "b"),
                 c = valueOrNaN(values, "c"), area = valueOrNaN(values, "A");
    if (!drawable(a) || !drawable(b) || !drawable(c))
        return "";
    const double x = (a * a + b * b - c * c) / (2 * a);
    const double y = std::sqrt(b * b - x * x);
    // Sides that break the triangle inequality, or only just meet it, make no triangle.
    if (!(y > 0) || !std::isfinite(y))
        return "";
    const auto angleFromCos = [](double cosine) {
        return std::acos(std::clamp(cosine, -1.0, 1.0)) / degree;
    };
    const double alpha = angleFromCos((b * b + c * c - a * a) / (2 * b * c));
    const double beta = angleFromCos((a * a + c * c - b * b) / (2 * a * c));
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
    setCentreAt(opts, {0.75 * g, 0.4 * h}, svgEqLabel("A", area), highlight("A"));
    return polygonFigure({{0, 0}, {g, 0}, {g + s, h}, {s, h}}, opts);
}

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
    opts.before = heightHook({b / 2, h}, {b / 2, 0}, {b / 2, 0.62 * h}, h,
                             lineClass(highlight, "h"), highlight("h"), false, {});
    // The height runs through the middle, so the area stands left of it (its label is right).
    opts.after = [at = Pt{0.5 * b, 0.28 * h}, text = svgEqLabel("A", area),
                  cls = highlight("A")](Fig& fig, Pt) { fig.textAt(at, text, -8, 0, "end", cls); };
    return polygonFigure({{0, 0}, {b, 0}, {d + a, h}, {d, h}}, opts);
}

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
        fig.textAt({d1 / 4, 0}, svgEqLabel("d1", d1), 0, -12, "middle", cls1);
        fig.textAt({0, -d2 / 4}, svgEqLabel("d2", d2), 8, 0, "start", cls2);
    };
    opts.hasCaption = true;
    opts.caption = scaleCaption + " · " + varSpan("A") + " = " + fmtNum(area, 5);
    return polygonFigure(v, opts);
}

std::string regularPolygonFigure(const Values& values, const HighlightFn& highlight) {
    const double n = valueOrNaN(values, "n");
    const double k = std::round(n);
    if (!(std::abs(n - k) < 1e-6) || k < 3 || k > 60)
        return "";
    const int corners = int(k);
    const double x = valueOrNaN(values, "x");
    const bool hasSide = std::isfinite(x);
    const double s = hasSide ? x : 1.0;
    if (!drawable(s))
        return "";
    const double radius = s / (2 * std::sin(std::numbers::pi / k));
    std::vector<Pt> v;
    for (int i = 0; i < corners; ++i)
        v.push_back(polar(radius, 360.0 * i / k - 90 - 180 / k));
    const double interior = (k - 2) * 180 / k;

    PolygonOpts opts;
    if (hasSide)
        opts.sides = {polySide(v[0], v[1], "x", x, highlight)};
    const bool givenAngle = std::isfinite(valueOrNaN(values, "V"));
    opts.angles = {
        {v[1], v[2], v[0], svgAngleLabel("V", interior), givenAngle ? highlight("V") : "mut"}};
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
