#include "figures/phasor_diagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

constexpr double degree = std::numbers::pi / 180;
constexpr double canvasSize = 600;

double len(Pt p) {
    return std::hypot(p.x, p.y);
}

double angleOf(Pt p) {
    return std::atan2(p.y, p.x) / degree;
}

Pt add(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}

// Phasor i runs straight back along phasor i - 1.
bool runsBack(const std::vector<Pt>& ph, std::size_t i) {
    if (i == 0)
        return false;
    const Pt a = ph[i - 1], b = ph[i];
    const double la = len(a), lb = len(b);
    if (!(la > 1e-12) || !(lb > 1e-12))
        return false;
    return a.x * b.x + a.y * b.y < 0 && std::abs(a.x * b.y - a.y * b.x) < 1e-6 * la * lb;
}

std::string phasorLabel(const PhasorOpts& opts, std::size_t i) {
    if (i < opts.labels.size())
        return opts.labels[i];
    return svgSubSup("v<sub>" + std::to_string(i + 1) + "</sub>");
}

std::string series(const char* prefix, std::size_t i) {
    return prefix + std::to_string(i % 4 + 1);
}

struct Box {
    double left, bottom, right, top;
};

struct Layout {
    std::vector<Pt> phasors; // not finite replaced by zero
    std::vector<Pt> tips;    // n + 1 points from the origin
    Pt r;                    // resultant
    bool hasRef = false;
    Pt q; // tip of the reference arrow
    double refAngle = 0;
    double ext = 0;
    Box box{};
    bool smallAngle = false;
};

Layout layout(const std::vector<Pt>& phasors, const PhasorOpts& opts) {
    Layout l;
    l.refAngle = std::isfinite(opts.refAngle) ? opts.refAngle : 0;
    l.tips.push_back({0, 0});
    for (const Pt& p : phasors) {
        const bool usable = std::isfinite(p.x) && std::isfinite(p.y);
        l.phasors.push_back(usable ? p : Pt{});
        l.tips.push_back(add(l.tips.back(), l.phasors.back()));
    }
    l.r = l.tips.back();

    std::vector<Pt> points = l.tips;
    if (!opts.refLabel.empty()) {
        double far = 0;
        for (const Pt& t : l.tips)
            far = std::max(far, len(t));
        l.hasRef = true;
        l.q = polar(1.18 * far, l.refAngle);
        points.push_back(l.q);
    }
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const Pt& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    l.ext = std::max({maxX - minX, maxY - minY, 1e-9});
    const double pad = 0.12 * l.ext;
    l.box = {std::min(minX, 0.0) - pad, std::min(minY, 0.0) - pad, std::max(maxX, 0.0) + pad,
             std::max(maxY, 0.0) + pad};

    const double base = opts.relToRef ? l.refAngle : 0;
    const double dev = std::remainder(angleOf(l.r) - base, 360);
    l.smallAngle =
        len(l.r) > 1e-9 && std::abs(dev) < 8 && !opts.angleLabel.empty() && !opts.components;
    if (l.smallAngle) {
        // Room for the label written beside the resultant.
        if (std::abs(l.r.x) >= std::abs(l.r.y))
            (l.r.x > 0 ? l.box.right : l.box.left) += (l.r.x > 0 ? 0.45 : -0.45) * l.ext;
        else
            (l.r.y > 0 ? l.box.top : l.box.bottom) += (l.r.y > 0 ? 0.14 : -0.14) * l.ext;
    }
    return l;
}

double gridStep(const Box& b) {
    const double x = std::max(b.top - b.bottom, b.right - b.left) / 10;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    for (double f : {1.0, 2.0, 2.5, 5.0})
        if (f * p >= x)
            return f * p;
    return 10 * p;
}

std::string tickText(double v, double largest, const std::string& unit) {
    std::string t = fmtNum(v, 5);
    if (!unit.empty() && v == largest)
        t += " " + unit;
    return t;
}

void drawGrid(Fig& fig, const Box& b, const std::string& unit) {
    const double step = gridStep(b);
    std::vector<double> xs, ys;
    for (double v : gridValues(step, b.left, b.right))
        if (std::abs(v) >= 1e-12)
            xs.push_back(v);
    for (double v : gridValues(step, b.bottom, b.top))
        if (std::abs(v) >= 1e-12)
            ys.push_back(v);
    for (double x : xs)
        fig.line({x, b.bottom}, {x, b.top}, "grid");
    for (double y : ys)
        fig.line({b.left, y}, {b.right, y}, "grid");
    const double xMax = std::max(0.0, xs.empty() ? 0.0 : *std::max_element(xs.begin(), xs.end()));
    const double yMax = std::max(0.0, ys.empty() ? 0.0 : *std::max_element(ys.begin(), ys.end()));
    for (double x : xs)
        fig.textAt({x, 0}, tickText(x, xMax, unit), 0, 13, "middle", "tick tbig");
    for (double y : ys)
        fig.textAt({0, y}, tickText(y, yMax, unit), -6, 0, "end", "tick tbig");
}

void smallAngleLabel(Fig& fig, const Layout& l, const PhasorOpts& opts) {
    const std::string cls = "angt " + opts.angleCls;
    const Pt r = l.r;
    if (std::abs(r.x) >= std::abs(r.y)) {
        if (r.x > 0)
            fig.textAt(r, opts.angleLabel, 12, -4, "start", cls);
        else
            fig.textAt(r, opts.angleLabel, -12, -4, "end", cls);
    } else if (opts.relToRef) {
        const double rl = len(r);
        Pt w{-r.y / rl, r.x / rl};
        // Away from the reference.
        if (w.x * std::cos(l.refAngle * degree) + w.y * std::sin(l.refAngle * degree) > 0)
            w = {-w.x, -w.y};
        const char* anchor = w.x > 0.3 ? "start" : w.x < -0.3 ? "end" : "middle";
        fig.textAt({0.35 * r.x, 0.35 * r.y}, opts.angleLabel, 18 * w.x, -18 * w.y, anchor, cls);
    } else {
        fig.textAt(r, opts.angleLabel, 16, r.y > 0 ? 16 : -16, "start", cls);
    }
}

void drawComponents(Fig& fig, const Layout& l, const PhasorOpts& opts) {
    const Pt v = l.phasors.front();
    const Pt o{0, 0}, foot{v.x, 0};
    const bool hasX = std::abs(v.x) > 1e-9, hasY = std::abs(v.y) > 1e-9;
    if (hasX)
        fig.line(o, foot, opts.xCls == "hl" ? "hlL" : "dash");
    if (hasY)
        fig.line(foot, v, opts.yCls == "hl" ? "hlL" : "dash");
    if (hasX && hasY)
        fig.rightAngleMark(foot, o, v);
    // A component's inside point is the vector's tip; a vector along an axis lies on its only
    // component, so there the two labels go to opposite sides of the line, and a label beside
    // an axis keeps clear of its tick labels (below the x axis, left of the y axis).
    Pt xInside = v, yInside = o, vInside = foot;
    double vOffset = 0;
    if (!hasY) {
        xInside = {v.x / 2, std::abs(v.x)};
        vInside = {v.x / 2, -std::abs(v.x)};
    } else if (!hasX) {
        yInside = {-std::abs(v.y), v.y / 2};
        vInside = {std::abs(v.y), v.y / 2};
        vOffset = opts.grid ? 32 : 0;
    }
    if (hasX && !opts.xLabel.empty())
        fig.sideLabel(o, foot, opts.xLabel, xInside, opts.xCls, opts.grid ? 26 : 0);
    if (hasY && !opts.yLabel.empty())
        fig.sideLabel(foot, v, opts.yLabel, yInside, opts.yCls, 0);
    if (len(v) > 1e-9) {
        fig.arrow(o, v, "res");
        if (!opts.resultLabel.empty())
            fig.sideLabel(o, v, opts.resultLabel, vInside, opts.resultCls, vOffset);
    }
}

void drawChain(Fig& fig, const Layout& l, const PhasorOpts& opts) {
    const auto& ph = l.phasors;
    const auto& t = l.tips;
    for (std::size_t i = 0; i < ph.size(); ++i) {
        if (!(len(ph[i]) >= 1e-12))
            continue;
        fig.arrow(t[i], t[i + 1], series("c", i));
        if (opts.relToRef)
            continue;
        Pt inside{l.r.x / 2, l.r.y / 2};
        if (runsBack(ph, i)) {
            // Mirror the inside point at the line of this phasor, so the label changes side.
            const double pl = len(ph[i]);
            const Pt u{ph[i].x / pl, ph[i].y / pl};
            const Pt d{inside.x - t[i].x, inside.y - t[i].y};
            const double along = d.x * u.x + d.y * u.y;
            inside = {t[i].x + 2 * along * u.x - d.x, t[i].y + 2 * along * u.y - d.y};
        }
        double offset = 0;
        if (opts.grid && std::abs(t[i].x) < 1e-9 && std::abs(t[i + 1].x) < 1e-9)
            offset = 32;
        else if (opts.grid && std::abs(t[i].y) < 1e-9 && std::abs(t[i + 1].y) < 1e-9)
            offset = 26;
        fig.sideLabel(t[i], t[i + 1], phasorLabel(opts, i), inside, series("vl", i), offset);
    }
    const Pt o{0, 0};
    if (!(len(l.r) > 1e-9))
        return;
    fig.arrow(o, l.r, "res");
    if (!opts.relToRef && !opts.resultLabel.empty())
        fig.sideLabel(o, l.r, opts.resultLabel, t.size() > 1 ? t[1] : o, opts.resultCls, 0);
}

void plainAngle(Fig& fig, const Layout& l, const PhasorOpts& opts) {
    if (l.smallAngle || !(len(l.r) > 1e-9))
        return;
    const double a = std::fmod(angleOf(l.r) + 360, 360);
    if (a > 0.5)
        fig.angleArc({0, 0}, 0, a, opts.angleLabel, "angt " + opts.angleCls, 36);
}

std::vector<Pt> drawnSamples(const Fig& fig, const Layout& l, const PhasorOpts& opts) {
    std::vector<Pt> s;
    const Pt o{0, 0};
    for (std::size_t i = 0; i + 1 < l.tips.size(); ++i)
        segmentSamples(fig, s, l.tips[i], l.tips[i + 1]);
    segmentSamples(fig, s, o, l.r);
    if (l.hasRef)
        segmentSamples(fig, s, o, l.q);
    const Box& b = l.box;
    segmentSamples(fig, s, {b.left, 0}, {b.right, 0});
    segmentSamples(fig, s, {0, b.bottom}, {0, b.top});
    if (opts.grid) {
        const Pt lb = fig.map({b.left, b.bottom}), rt = fig.map({b.right, b.top});
        const Pt po = fig.map(o);
        for (int j = 0; j <= 40; ++j) {
            const double y = lb.y + j / 40.0 * (rt.y - lb.y);
            s.push_back({po.x - 12, y});
            s.push_back({po.x - 24, y});
        }
        for (int j = 0; j <= 40; ++j)
            s.push_back({lb.x + j / 40.0 * (rt.x - lb.x), po.y + 13});
    }
    return s;
}

void placePhasorLabels(Fig& fig, std::vector<Pt>& samples, const Layout& l,
                       const PhasorOpts& opts) {
    const Pt o = fig.map({0, 0}), pr = fig.map(l.r);
    const Pt mr{(o.x + pr.x) / 2, (o.y + pr.y) / 2};
    for (std::size_t i = 0; i < l.phasors.size(); ++i) {
        if (!(len(l.phasors[i]) > 1e-12))
            continue;
        const Pt s = fig.map(l.tips[i]), e = fig.map(l.tips[i + 1]);
        const Pt d{e.x - s.x, e.y - s.y};
        const double dl = len(d);
        if (!(dl >= 1) || !std::isfinite(dl))
            continue;
        Pt n{-d.y / dl, d.x / dl};
        if ((mr.x - (s.x + e.x) / 2) * n.x + (mr.y - (s.y + e.y) / 2) * n.y > 0)
            n = {-n.x, -n.y};
        if (runsBack(l.phasors, i))
            n = {-n.x, -n.y};
        const bool flat = std::abs(d.x) >= std::abs(d.y);
        std::vector<LabelCandidate> cands;
        for (double side : {1.0, -1.0})
            for (double dist : {16.0, 30.0})
                for (double at : {0.5, 0.35, 0.65, 0.22, 0.78}) {
                    LabelCandidate c{s.x + at * d.x + side * dist * n.x,
                                     s.y + at * d.y + side * dist * n.y, ""};
                    if (flat) {
                        c.anchor = "middle";
                        c.y += side * n.y > 0 ? 4 : -4;
                    } else {
                        c.anchor = side * n.x > 0 ? "start" : "end";
                    }
                    cands.push_back(c);
                }
        placeLabel(fig, samples, phasorLabel(opts, i), series("vl", i), cands, 6);
    }
}

void placeResultLabel(Fig& fig, std::vector<Pt>& samples, const Layout& l, const PhasorOpts& opts) {
    const double rl = len(l.r);
    if (!(rl > 1e-12) || opts.resultLabel.empty())
        return;
    const Pt o = fig.map({0, 0});
    const double pl = rl * fig.scale;
    const Pt u{l.r.x / rl, -l.r.y / rl};
    Pt n{-l.r.y / rl, -l.r.x / rl};
    if (n.x * std::cos(l.refAngle * degree) - n.y * std::sin(l.refAngle * degree) > 0)
        n = {-n.x, -n.y};
    std::vector<LabelCandidate> cands;
    for (double side : {1.0, -1.0})
        for (double dist : {18.0, 36.0})
            for (double at : {0.62, 0.5, 0.75, 0.4, 0.86}) {
                const double sx = side * n.x;
                cands.push_back({o.x + at * pl * u.x + side * dist * n.x,
                                 o.y + at * pl * u.y + side * dist * n.y,
                                 sx > 0.3    ? "start"
                                 : sx < -0.3 ? "end"
                                             : "middle"});
            }
    placeLabel(fig, samples, opts.resultLabel, opts.resultCls, cands, 6);
}

// Smallest distance from p to the box, 0 inside.
double boxDistance(Pt p, double left, double top, double right, double bottom) {
    return std::hypot(std::max({left - p.x, 0.0, p.x - right}),
                      std::max({top - p.y, 0.0, p.y - bottom}));
}

void drawAngleMark(Fig& fig, std::vector<Pt>& samples, const Layout& l,
                   const PhasorAngleMark& mark) {
    if (mark.index < 0 || std::size_t(mark.index) >= l.phasors.size())
        return;
    const Pt p = l.phasors[std::size_t(mark.index)];
    const double ref = l.refAngle;
    if (!(len(p) > 1e-12) || std::abs(std::remainder(angleOf(p) - ref, 360)) < 1)
        return;
    const Pt t = l.tips[std::size_t(mark.index)];
    const Pt tp = fig.map(t);
    const double pl = len(p) * fig.scale;
    if (!std::isfinite(tp.x) || !std::isfinite(tp.y) || !std::isfinite(pl))
        return;

    const Pt refEnd = add(t, polar(std::clamp(0.5 * pl, 50.0, 110.0) / fig.scale, ref));
    fig.line(t, refEnd, "dash");
    segmentSamples(fig, samples, t, refEnd);

    double lo = std::min(angleOf(p), ref), hi = std::max(angleOf(p), ref);
    if (hi - lo > 180)
        std::tie(lo, hi) = std::pair{hi, lo + 360};
    const double r = std::min(0.35 * pl, 40.0);
    fig.angleArc(t, lo, hi, "", "angt", r);
    arcSamples(samples, tp, r, lo, hi);
    const Pt a = circlePoint(tp, r, (lo + hi) / 2);

    std::vector<std::string> lines;
    if (const auto nl = mark.label.find('\n'); nl != std::string::npos)
        lines = {mark.label.substr(0, nl), mark.label.substr(nl + 1)};
    else
        lines = {mark.label};
    double w = 0;
    for (const std::string& line : lines)
        w = std::max(w, 7.4 * visibleLength(line) + 4);
    const double h = 9.0 * double(lines.size());

    // The good position nearest to the arc, else the clearest one.
    bool good = false;
    Pt best{}, fallback = a;
    double bestA = 1e300, bestC = -1e9;
    for (double y = 14; y <= canvasSize - 14; y += 8)
        for (double x = w / 2 + 8; x <= canvasSize - 8 - w / 2; x += 8) {
            const double left = x - w / 2, right = x + w / 2, top = y - h, bottom = y + h;
            double c = 1e9;
            for (const Pt& s : samples) {
                c = std::min(c, boxDistance(s, left, top, right, bottom));
                if (c < 1)
                    break;
            }
            const double ad = boxDistance(a, left, top, right, bottom);
            if (c >= 10 && ad < bestA) {
                good = true;
                bestA = ad;
                best = {x, y};
            }
            if (c > bestC) {
                bestC = c;
                fallback = {x, y};
            }
        }
    const Pt at = good ? best : fallback;
    const double left = at.x - w / 2, right = at.x + w / 2, top = at.y - h, bottom = at.y + h;
    if (!good || bestA > 18)
        fig.add(
            svgLine("thin", a.x, a.y, std::clamp(a.x, left, right), std::clamp(a.y, top, bottom)));
    for (std::size_t k = 0; k < lines.size(); ++k)
        fig.text(at.x, at.y - h + 9 + 18 * double(k), lines[k], "middle", "angt");
    boxSamples(samples, left, top, right, bottom);
}

void placeResultAngle(Fig& fig, std::vector<Pt>& samples, const Layout& l, const PhasorOpts& opts) {
    const double rl = len(l.r);
    const double ar = angleOf(l.r), ref = l.refAngle;
    if (l.smallAngle || !(rl > 1e-9) || !(std::abs(ar - ref) > 0.5))
        return;
    const Pt o = fig.map({0, 0});
    fig.angleArc({0, 0}, std::min(ar, ref), std::max(ar, ref), "", "angt", 54);
    arcSamples(samples, o, 54, std::min(ar, ref), std::max(ar, ref));
    if (opts.angleLabel.empty())
        return;
    std::vector<LabelCandidate> cands;
    const double m = (ar + ref) / 2 * degree;
    for (double dist : {84.0, 110.0, 140.0})
        cands.push_back({o.x + dist * std::cos(m), o.y - dist * std::sin(m), "middle"});
    const double pl = rl * fig.scale;
    const Pt u{l.r.x / rl, -l.r.y / rl};
    const Pt n{l.r.y / rl, l.r.x / rl};
    for (double dist : {18.0, 44.0, 72.0})
        for (double at : {0.3, 0.45, 0.6, 0.8})
            for (double side : {1.0, -1.0}) {
                const double sx = side * n.x;
                cands.push_back({o.x + at * pl * u.x + side * dist * n.x,
                                 o.y + at * pl * u.y + side * dist * n.y,
                                 sx > 0.3    ? "start"
                                 : sx < -0.3 ? "end"
                                             : "middle"});
            }
    placeLabel(fig, samples, opts.angleLabel, "angt " + opts.angleCls, cands, 12);
}

} // namespace

std::string phasorDiagram(const std::vector<Pt>& phasors, const PhasorOpts& opts) {
    // Callers pass one phasor; without any there is nothing to decompose.
    if (opts.components && phasors.empty())
        return "";
    const Layout l = layout(phasors, opts);
    const Box& b = l.box;
    Fig fig = Fig::fitPoints({{b.left, b.bottom}, {b.right, b.top}},
                             {int(canvasSize), int(canvasSize), 60, 48});
    if (opts.grid)
        drawGrid(fig, b, opts.unit);
    fig.line({b.left, 0}, {b.right, 0}, "axis");
    fig.line({0, b.bottom}, {0, b.top}, "axis");
    if (l.hasRef) {
        fig.arrow({0, 0}, l.q, "ref");
        fig.textAt(l.q, opts.refLabel, 10, 0, "start", "vname");
    } else {
        fig.textAt({b.right, 0}, "x", 8, 0, "start", "mut");
        fig.textAt({0, b.top}, "y", 0, -10, "middle", "mut");
    }
    if (l.smallAngle)
        smallAngleLabel(fig, l, opts);

    if (opts.components)
        drawComponents(fig, l, opts);
    else
        drawChain(fig, l, opts);

    if (!opts.relToRef) {
        plainAngle(fig, l, opts);
    } else if (!opts.components) {
        std::vector<Pt> samples = drawnSamples(fig, l, opts);
        placePhasorLabels(fig, samples, l, opts);
        placeResultLabel(fig, samples, l, opts);
        for (const PhasorAngleMark& mark : opts.angleMarks)
            drawAngleMark(fig, samples, l, mark);
        placeResultAngle(fig, samples, l, opts);
    }
    return fig.svg(opts.caption.empty() ? scaleCaption : opts.caption, int(canvasSize));
}

} // namespace fl
