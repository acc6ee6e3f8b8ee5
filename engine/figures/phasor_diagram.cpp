#include "figures/phasor_diagram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <utility>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

namespace {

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

// The colour series of phasor i: the caller's choice, else by index.
std::string seriesClass(const char* prefix, const PhasorOpts& opts, std::size_t i) {
    const int chosen = i < opts.colours.size() ? opts.colours[i] : 0;
    const int n = chosen >= 1 && chosen <= 4 ? chosen : int(i % 4) + 1;
    return prefix + std::to_string(n);
}

struct PlotBox {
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
    PlotBox box{};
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

double gridStep(const PlotBox& b) {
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

// Everything one diagram draws and what its labels must keep clear of (pixels).
struct Scene {
    Fig fig;
    const Layout& l;
    const PhasorOpts& opts;
    std::vector<Pt> samples;
    std::vector<std::pair<Pt, Pt>> arrows; // arrows others must not lie on, tail to tip
    std::vector<std::pair<Pt, Pt>> drawn;  // every arrow as drawn
    std::vector<TextBox> avoid;            // tick labels an arrow moved aside keeps clear of
    std::vector<std::vector<Pt>> marks;    // arcs and dashed lines, as pixel polylines
    Pt o;                                  // the origin
};

// A tick label: its value, where it is written and its text.
struct Tick {
    double value;
    Pt at; // pixels, as handed to svgText
    const char* anchor;
    bool onX;
    bool shown = true;
};

// Grid lines now; the tick labels are worked out here and written after the arrows, so that
// those an arrow runs through can be left out.
std::vector<Tick> drawGrid(Scene& sc) {
    Fig& fig = sc.fig;
    const PlotBox& b = sc.l.box;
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
    std::vector<Tick> ticks;
    for (double x : xs) {
        const Pt p = fig.map({x, 0});
        ticks.push_back({x, {p.x, p.y + 13}, "middle", true});
    }
    for (double y : ys) {
        const Pt p = fig.map({0, y});
        ticks.push_back({y, {p.x - 6, p.y}, "end", false});
    }
    return ticks;
}

// The unit goes after the largest tick label shown on its axis (taken as at least 0).
std::string tickLabel(const std::vector<Tick>& ticks, const Tick& t, const std::string& unit) {
    double largest = 0;
    for (const Tick& u : ticks)
        if (u.shown && u.onX == t.onX)
            largest = std::max(largest, u.value);
    return tickText(t.value, largest, unit);
}

TextBox tickBox(const std::vector<Tick>& ticks, const Tick& t, const std::string& unit) {
    return svgTextBox(t.at.x, t.at.y, tickLabel(ticks, t, unit), t.anchor, "tick tbig");
}

// The segment a-b passes within grow px of the box.
bool crossesBox(Pt a, Pt b, const TextBox& box, double grow) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - (box.left - grow), (box.right + grow) - a.x, a.y - (box.top - grow),
                         (box.bottom + grow) - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// An arrow's shaft and head over the box.
bool arrowOver(Pt a, Pt b, const TextBox& box) {
    const double l = len({b.x - a.x, b.y - a.y});
    if (!(l > 0))
        return false;
    const double head = std::min(0.4 * l, 13.0);
    const Pt h{b.x - (b.x - a.x) * head / l, b.y - (b.y - a.y) * head / l};
    return crossesBox(a, b, box, 2) || crossesBox(h, b, box, 0.45 * head + 1);
}

// Writes the tick labels that no arrow or mark runs through, so they stay readable; a left-out
// label gives the unit to the next one in.
void writeTicks(Scene& sc, std::vector<Tick>& ticks) {
    const std::string& unit = sc.opts.unit;
    for (bool changed = true; changed;) {
        changed = false;
        for (Tick& t : ticks) {
            if (!t.shown)
                continue;
            const TextBox box = tickBox(ticks, t, unit);
            bool under = false;
            for (const auto& [a, b] : sc.drawn)
                under = under || arrowOver(a, b, box);
            for (const auto& mark : sc.marks)
                for (std::size_t k = 0; !under && k + 1 < mark.size(); ++k)
                    under = crossesBox(mark[k], mark[k + 1], box, 1.5);
            if (under) {
                t.shown = false;
                changed = true;
            }
        }
    }
    for (const Tick& t : ticks) {
        if (!t.shown)
            continue;
        const std::string text = tickLabel(ticks, t, unit);
        sc.fig.text(t.at.x, t.at.y, text, t.anchor, "tick tbig");
        textSamples(sc.samples, t.at.x, t.at.y, text, t.anchor, "tick tbig");
    }
}

// Part of a-b lies on c-d (pixels): parallel, less than 4 px apart and overlapping by 6 px.
bool liesOn(Pt a, Pt b, Pt c, Pt d) {
    const double l1 = len({b.x - a.x, b.y - a.y}), l2 = len({d.x - c.x, d.y - c.y});
    if (!(l1 >= 1) || !(l2 >= 1))
        return false;
    const Pt u{(b.x - a.x) / l1, (b.y - a.y) / l1};
    const auto off = [&](Pt p) { return std::abs((p.x - a.x) * u.y - (p.y - a.y) * u.x); };
    const auto along = [&](Pt p) { return (p.x - a.x) * u.x + (p.y - a.y) * u.y; };
    if (off(c) > 4 || off(d) > 4)
        return false;
    const double lo = std::max(0.0, std::min(along(c), along(d)));
    const double hi = std::min(l1, std::max(along(c), along(d)));
    return hi - lo > 6;
}

// Draws an arrow from a to b (world), moved 7 px aside as often as it would lie on an arrow
// drawn before it: to the side where it crosses fewer tick labels, else away from the middle of
// the drawing. The reference arrow stays under the phasors along it, longer than they are.
void drawArrow(Scene& sc, Pt from, Pt to, const std::string& classes, Pt middle,
               bool blocks = true) {
    Pt a = sc.fig.map(from), b = sc.fig.map(to);
    const double l = len({b.x - a.x, b.y - a.y});
    if (!(l >= 2) || !std::isfinite(l))
        return;
    Pt n{-(b.y - a.y) / l, (b.x - a.x) / l};
    if (n.x * ((a.x + b.x) / 2 - middle.x) + n.y * ((a.y + b.y) / 2 - middle.y) < 0)
        n = {-n.x, -n.y};
    const auto coversOne = [&](Pt p, Pt q) {
        for (const auto& [c, d] : sc.arrows)
            if (liesOn(p, q, c, d))
                return true;
        return false;
    };
    const auto ticksUnder = [&](Pt p, Pt q) {
        int k = 0;
        for (const TextBox& box : sc.avoid)
            k += arrowOver(p, q, box) ? 1 : 0;
        return k;
    };
    bool sideChosen = false;
    for (int k = 0; k < 4 && coversOne(a, b); ++k) {
        if (!sideChosen) {
            const Pt pa{a.x - 7 * n.x, a.y - 7 * n.y}, pb{b.x - 7 * n.x, b.y - 7 * n.y};
            const Pt qa{a.x + 7 * n.x, a.y + 7 * n.y}, qb{b.x + 7 * n.x, b.y + 7 * n.y};
            if (ticksUnder(pa, pb) < ticksUnder(qa, qb))
                n = {-n.x, -n.y};
            sideChosen = true;
        }
        a = {a.x + 7 * n.x, a.y + 7 * n.y};
        b = {b.x + 7 * n.x, b.y + 7 * n.y};
    }
    const double head = std::min(0.4 * l, 13.0);
    sc.fig.add(svgArrow(a.x, a.y, b.x, b.y, classes, head, 0.45 * head));
    if (blocks)
        sc.arrows.emplace_back(a, b);
    sc.drawn.emplace_back(a, b);
    lineSamples(sc.samples, a, b);
}

// The pixel middle of the tips, from which arrows move aside.
Pt middleOf(const Scene& sc) {
    Pt m{};
    for (const Pt& t : sc.l.tips) {
        const Pt p = sc.fig.map(t);
        m = {m.x + p.x, m.y + p.y};
    }
    const double n = double(sc.l.tips.size());
    return {m.x / n, m.y / n};
}

// The first clear candidate; where none is clear, the clear spot nearest to what the label
// names (target, pixels), led to it by a thin line, rather than a place on something drawn.
void place(Scene& sc, const std::string& text, const std::string& classes,
           const std::vector<LabelCandidate>& cands, double clearance, Pt target) {
    if (text.empty())
        return;
    const Pt canvas{canvasSize, canvasSize};
    bool clear = false;
    const int at = chooseLabelSpot(sc.samples, text, classes, cands, clearance, canvas, &clear);
    if (clear || at < 0 || !std::isfinite(target.x) || !std::isfinite(target.y))
        placeLabel(sc.fig, sc.samples, text, classes, cands, clearance, canvas);
    else
        placeWithLeader(sc.fig, sc.samples, text, classes, target, canvas);
}

Pt middle(const Fig& fig, Pt a, Pt b) {
    const Pt p = fig.map(a), q = fig.map(b);
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

// Places beside a phasor from pixel s to e, the side given by the normal n first.
void besidePhasor(std::vector<LabelCandidate>& cands, Pt s, Pt e, Pt n) {
    const Pt d{e.x - s.x, e.y - s.y};
    const bool flat = std::abs(d.x) >= std::abs(d.y);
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
}

void drawComponents(Scene& sc) {
    Fig& fig = sc.fig;
    const PhasorOpts& opts = sc.opts;
    const Pt v = sc.l.phasors.front();
    const Pt o{0, 0}, foot{v.x, 0};
    const bool hasX = std::abs(v.x) > 1e-9, hasY = std::abs(v.y) > 1e-9;
    if (hasX) {
        fig.line(o, foot, opts.xCls == "hl" ? "hlL" : "dash");
        lineSamples(sc.samples, fig.map(o), fig.map(foot));
    }
    if (hasY) {
        fig.line(foot, v, opts.yCls == "hl" ? "hlL" : "dash");
        lineSamples(sc.samples, fig.map(foot), fig.map(v));
    }
    if (hasX && hasY)
        fig.rightAngleMark(foot, o, v);
    if (len(v) > 1e-9)
        drawArrow(sc, o, v, "res", middleOf(sc));
}

void placeComponentLabels(Scene& sc) {
    Fig& fig = sc.fig;
    const PhasorOpts& opts = sc.opts;
    const Pt v = sc.l.phasors.front();
    const Pt o{0, 0}, foot{v.x, 0};
    const bool hasX = std::abs(v.x) > 1e-9, hasY = std::abs(v.y) > 1e-9;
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
    // The fixed place first, then further out on the same side (past tick labels), then the
    // places beside the line on either side.
    const auto spots = [&](Pt a, Pt b, Pt inside, double offset) {
        const LabelCandidate first = sideLabelSpot(fig, a, b, inside, offset);
        const Pt pa = fig.map(a), pb = fig.map(b), mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
        const double d = std::max(len({first.x - mid.x, first.y - mid.y}), 1.0);
        const Pt n{(first.x - mid.x) / d, (first.y - mid.y) / d};
        std::vector<LabelCandidate> c{first};
        for (double more : {8.0, 16.0, 24.0})
            c.push_back({first.x + more * n.x, first.y + more * n.y, first.anchor});
        besidePhasor(c, pa, pb, n);
        return c;
    };
    if (hasX)
        place(sc, opts.xLabel, opts.xCls, spots(o, foot, xInside, opts.grid ? 26 : 0), 6,
              middle(fig, o, foot));
    if (hasY)
        place(sc, opts.yLabel, opts.yCls, spots(foot, v, yInside, 0), 6, middle(fig, foot, v));
    if (len(v) > 1e-9)
        place(sc, opts.resultLabel, opts.resultCls, spots(o, v, vInside, vOffset), 6,
              middle(fig, o, v));
}

void drawChain(Scene& sc) {
    const auto& ph = sc.l.phasors;
    const auto& t = sc.l.tips;
    const Pt middle = middleOf(sc);
    for (std::size_t i = 0; i < ph.size(); ++i)
        if (len(ph[i]) >= 1e-12)
            drawArrow(sc, t[i], t[i + 1], seriesClass("c", sc.opts, i), middle);
    if (len(sc.l.r) > 1e-9)
        drawArrow(sc, {0, 0}, sc.l.r, "res", middle);
}

// The normal of phasor i in pixels, pointing away from the resultant's middle (turned for a
// phasor running back along the one before it).
Pt phasorNormal(const Scene& sc, std::size_t i) {
    const Pt s = sc.fig.map(sc.l.tips[i]), e = sc.fig.map(sc.l.tips[i + 1]);
    const Pt pr = sc.fig.map(sc.l.r);
    const Pt mr{(sc.o.x + pr.x) / 2, (sc.o.y + pr.y) / 2};
    const Pt d{e.x - s.x, e.y - s.y};
    const double dl = len(d);
    Pt n{-d.y / dl, d.x / dl};
    if ((mr.x - (s.x + e.x) / 2) * n.x + (mr.y - (s.y + e.y) / 2) * n.y > 0)
        n = {-n.x, -n.y};
    if (runsBack(sc.l.phasors, i))
        n = {-n.x, -n.y};
    return n;
}

// The inside point a plain label is written away from: the resultant's middle, mirrored at
// the phasor's line for a phasor running back along the one before it.
Pt plainInside(const Scene& sc, std::size_t i) {
    const auto& ph = sc.l.phasors;
    const auto& t = sc.l.tips;
    Pt inside{sc.l.r.x / 2, sc.l.r.y / 2};
    if (runsBack(ph, i)) {
        const double pl = len(ph[i]);
        const Pt u{ph[i].x / pl, ph[i].y / pl};
        const Pt d{inside.x - t[i].x, inside.y - t[i].y};
        const double along = d.x * u.x + d.y * u.y;
        inside = {t[i].x + 2 * along * u.x - d.x, t[i].y + 2 * along * u.y - d.y};
    }
    return inside;
}

void placePhasorLabels(Scene& sc) {
    const Layout& l = sc.l;
    const PhasorOpts& opts = sc.opts;
    for (std::size_t i = 0; i < l.phasors.size(); ++i) {
        if (!(len(l.phasors[i]) > 1e-12))
            continue;
        const Pt s = sc.fig.map(l.tips[i]), e = sc.fig.map(l.tips[i + 1]);
        const double dl = len({e.x - s.x, e.y - s.y});
        if (!(dl >= 1) || !std::isfinite(dl))
            continue;
        std::vector<LabelCandidate> cands;
        if (!opts.relToRef) {
            double offset = 0;
            const Pt a = l.tips[i], b = l.tips[i + 1];
            if (opts.grid && std::abs(a.x) < 1e-9 && std::abs(b.x) < 1e-9)
                offset = 32;
            else if (opts.grid && std::abs(a.y) < 1e-9 && std::abs(b.y) < 1e-9)
                offset = 26;
            cands.push_back(sideLabelSpot(sc.fig, a, b, plainInside(sc, i), offset));
        }
        besidePhasor(cands, s, e, phasorNormal(sc, i));
        place(sc, phasorLabel(opts, i), seriesClass("vl", opts, i), cands, 6,
              {(s.x + e.x) / 2, (s.y + e.y) / 2});
    }
}

void placeResultLabel(Scene& sc) {
    const Layout& l = sc.l;
    const PhasorOpts& opts = sc.opts;
    const double rl = len(l.r);
    if (!(rl > 1e-9) || opts.resultLabel.empty())
        return;
    std::vector<LabelCandidate> cands;
    if (!opts.relToRef)
        cands.push_back(
            sideLabelSpot(sc.fig, {0, 0}, l.r, l.tips.size() > 1 ? l.tips[1] : Pt{}, 0));
    const Pt o = sc.o;
    const double pl = rl * sc.fig.scale;
    const Pt u{l.r.x / rl, -l.r.y / rl};
    Pt n{-l.r.y / rl, -l.r.x / rl};
    if (n.x * std::cos(l.refAngle * degree) - n.y * std::sin(l.refAngle * degree) > 0)
        n = {-n.x, -n.y};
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
    place(sc, opts.resultLabel, opts.resultCls, cands, 6, middle(sc.fig, {0, 0}, l.r));
}

// An arc drawn now, its points kept as samples and as a mark tick labels keep clear of.
void drawArc(Scene& sc, Pt centre, double from, double to, double radius) {
    sc.fig.angleArc(centre, from, to, "", "angt", radius);
    const Pt c = sc.fig.map(centre);
    std::vector<Pt> points;
    arcSamples(points, c, radius, from, to);
    sc.samples.insert(sc.samples.end(), points.begin(), points.end());
    sc.marks.push_back(std::move(points));
}

// Labels go on once every line and arc is drawn, so that none is drawn across a label.
using PlaceLater = std::function<void()>;

void placeMarkLabel(Scene& sc, Pt a, const std::string& label);

PlaceLater drawAngleMark(Scene& sc, const PhasorAngleMark& mark) {
    Fig& fig = sc.fig;
    const Layout& l = sc.l;
    if (mark.index < 0 || std::size_t(mark.index) >= l.phasors.size())
        return {};
    const Pt p = l.phasors[std::size_t(mark.index)];
    const double ref = l.refAngle;
    if (!(len(p) > 1e-12) || std::abs(std::remainder(angleOf(p) - ref, 360)) < 1)
        return {};
    const Pt t = l.tips[std::size_t(mark.index)];
    const Pt tp = fig.map(t);
    const double pl = len(p) * fig.scale;
    if (!std::isfinite(tp.x) || !std::isfinite(tp.y) || !std::isfinite(pl))
        return {};

    const Pt refEnd = add(t, polar(std::clamp(0.5 * pl, 50.0, 110.0) / fig.scale, ref));
    fig.line(t, refEnd, "dash");
    lineSamples(sc.samples, tp, fig.map(refEnd));
    sc.marks.push_back({tp, fig.map(refEnd)});

    double lo = std::min(angleOf(p), ref), hi = std::max(angleOf(p), ref);
    if (hi - lo > 180)
        std::tie(lo, hi) = std::pair{hi, lo + 360};
    const double r = std::min(0.35 * pl, 40.0);
    drawArc(sc, t, lo, hi, r);
    const Pt a = circlePoint(tp, r, (lo + hi) / 2);
    return [&sc, a, label = mark.label] { placeMarkLabel(sc, a, label); };
}

void placeMarkLabel(Scene& sc, Pt a, const std::string& label) {
    Fig& fig = sc.fig;
    std::vector<Pt>& samples = sc.samples;
    std::vector<std::string> lines;
    if (const auto nl = label.find('\n'); nl != std::string::npos)
        lines = {label.substr(0, nl), label.substr(nl + 1)};
    else
        lines = {label};
    double w = 0;
    for (const std::string& line : lines)
        w = std::max({w, 7.4 * visibleLength(line) + 4, svgTextExtent(line, "angt").width});
    const double h = 9.0 * double(lines.size());

    // The good position nearest to the arc, else the clearest one.
    const ClearSpot spot = clearSpotNear(samples, a, w, h, {canvasSize, canvasSize});
    const Pt at = spot.at;
    const bool good = spot.good;
    const double bestA = spot.distance;
    const double left = at.x - w / 2, right = at.x + w / 2, top = at.y - h, bottom = at.y + h;
    if (!good || bestA > 18) {
        const Pt end{std::clamp(a.x, left, right), std::clamp(a.y, top, bottom)};
        fig.add(svgLine("thin", a.x, a.y, end.x, end.y));
        lineSamples(samples, a, end);
    }
    for (std::size_t k = 0; k < lines.size(); ++k)
        fig.text(at.x, at.y - h + 9 + 18 * double(k), lines[k], "middle", "angt");
    boxSamples(samples, left, top, right, bottom);
}

// The resultant's angle: its sweep from the base direction the short way round (or as the
// caller states it), the arc and its label.
PlaceLater drawResultAngle(Scene& sc) {
    const Layout& l = sc.l;
    const PhasorOpts& opts = sc.opts;
    const double rl = len(l.r);
    if (!(rl > 1e-9))
        return {};
    const Pt o = sc.o;
    const double ar = angleOf(l.r);
    const double base = opts.relToRef ? l.refAngle : 0;
    const double sweep = std::isfinite(opts.angleSweep) ? std::fmod(opts.angleSweep, 360)
                                                        : std::remainder(ar - base, 360);
    std::vector<LabelCandidate> cands;
    std::vector<LabelCandidate> byArc; // tried first, at the clearance of the other labels
    const std::string cls = "angt " + opts.angleCls;
    const double pl = rl * sc.fig.scale;
    const Pt u{l.r.x / rl, -l.r.y / rl};
    Pt target = sc.fig.map(l.r); // what the label names: the tip, or the arc's middle
    if (l.smallAngle) {
        // Written beside the resultant's tip, first where the fixed rule puts it.
        const Pt tip = target;
        const Pt r = l.r;
        if (std::abs(r.x) >= std::abs(r.y)) {
            const char* anchor = r.x > 0 ? "start" : "end";
            for (double dx : {12.0, 26.0, 40.0})
                for (double dy : {-4.0, -16.0, 12.0, -28.0, 24.0})
                    cands.push_back({tip.x + (r.x > 0 ? dx : -dx), tip.y + dy, anchor});
        } else if (opts.relToRef) {
            Pt w{-r.y / rl, r.x / rl};
            if (w.x * std::cos(l.refAngle * degree) + w.y * std::sin(l.refAngle * degree) > 0)
                w = {-w.x, -w.y};
            const char* anchor = w.x > 0.3 ? "start" : w.x < -0.3 ? "end" : "middle";
            for (double at : {0.35, 0.5, 0.2, 0.65})
                for (double dist : {18.0, 34.0})
                    cands.push_back({o.x + at * pl * u.x + dist * w.x,
                                     o.y + at * pl * u.y - dist * w.y, anchor});
        } else {
            for (double dy : {16.0, 28.0, 4.0})
                cands.push_back({tip.x + 16, tip.y + (r.y > 0 ? dy : -dy), "start"});
        }
    } else {
        if (!(std::abs(sweep) > 0.5))
            return {};
        const double from = base + std::min(0.0, sweep), to = base + std::max(0.0, sweep);
        const double radius = opts.relToRef ? 54 : 36;
        drawArc(sc, {0, 0}, from, to, radius);
        target = circlePoint(o, radius, (from + to) / 2);
        const double m = (from + to) / 2 * degree;
        // Where an arc's own label stands, just outside it on the bisector, then further out
        // on the bisector: centred, or reaching away from the origin.
        const double cm = std::cos(m);
        const char* anchor = cm > 0.3 ? "start" : cm < -0.3 ? "end" : "middle";
        const double nudge = cm > 0.3 ? -4 : cm < -0.3 ? 4 : 0;
        if (!opts.relToRef)
            cands.push_back(
                {o.x + (radius + 16) * cm + nudge, o.y - (radius + 16) * std::sin(m), anchor});
        else
            // Just outside the arc within the angle, reaching away from it: a label a long way
            // out reads as belonging to a phasor.
            for (double dist : {10.0, 18.0, 26.0, 36.0})
                for (double t : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8}) {
                    const double a = (from + t * (to - from)) * degree;
                    const double c = std::cos(a), s = std::sin(a);
                    byArc.push_back({o.x + (radius + dist) * c, o.y - (radius + dist) * s - 9 * s,
                                     c > 0.3    ? "start"
                                     : c < -0.3 ? "end"
                                                : "middle"});
                }
        for (double dist : {84.0, 110.0, 140.0})
            cands.push_back({o.x + dist * std::cos(m), o.y - dist * std::sin(m), "middle"});
        for (double dist = radius + 30; dist <= 220; dist += 15)
            cands.push_back({o.x + dist * cm + nudge, o.y - dist * std::sin(m), anchor});
    }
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
    // Beside the tip the label stands where the fixed rule put it, 12 px from the arrow.
    const double clearance = l.smallAngle ? 6 : 12;
    return [&sc, cls, byArc, cands, clearance, target] {
        if (sc.opts.angleLabel.empty())
            return;
        const Pt canvas{canvasSize, canvasSize};
        bool clear = false;
        chooseLabelSpot(sc.samples, sc.opts.angleLabel, cls, byArc, 6, canvas, &clear);
        if (clear)
            placeLabel(sc.fig, sc.samples, sc.opts.angleLabel, cls, byArc, 6, canvas);
        else
            place(sc, sc.opts.angleLabel, cls, cands, clearance, target);
    };
}

} // namespace

std::string phasorDiagram(const std::vector<Pt>& phasors, const PhasorOpts& opts) {
    // Callers pass one phasor; without any there is nothing to decompose.
    if (opts.components && phasors.empty())
        return "";
    const Layout l = layout(phasors, opts);
    const PlotBox& b = l.box;
    Scene sc{Fig::fitPoints({{b.left, b.bottom}, {b.right, b.top}},
                            {int(canvasSize), int(canvasSize), 60, 48}),
             l,
             opts,
             {},
             {},
             {},
             {},
             {},
             {}};
    Fig& fig = sc.fig;
    sc.o = fig.map({0, 0});
    std::vector<Tick> ticks;
    if (opts.grid)
        ticks = drawGrid(sc);
    for (const Tick& t : ticks)
        sc.avoid.push_back(tickBox(ticks, t, opts.unit));
    fig.line({b.left, 0}, {b.right, 0}, "axis");
    fig.line({0, b.bottom}, {0, b.top}, "axis");
    lineSamples(sc.samples, fig.map({b.left, 0}), fig.map({b.right, 0}));
    lineSamples(sc.samples, fig.map({0, b.bottom}), fig.map({0, b.top}));
    const auto fixedText = [&](Pt at, const std::string& text, double dx, double dy,
                               const char* anchor, const char* classes) {
        const Pt p = fig.map(at);
        fig.text(p.x + dx, p.y + dy, text, anchor, classes);
        textSamples(sc.samples, p.x + dx, p.y + dy, text, anchor, classes);
    };
    if (l.hasRef) {
        drawArrow(sc, {0, 0}, l.q, "ref", sc.o, false);
        fixedText(l.q, opts.refLabel, 10, 0, "start", "vname");
    } else {
        fixedText({b.right, 0}, "x", 8, 0, "start", "mut");
        fixedText({0, b.top}, "y", 0, -10, "middle", "mut");
    }

    std::vector<PlaceLater> later;
    if (opts.components)
        drawComponents(sc);
    else
        drawChain(sc);
    if (opts.relToRef && !opts.components)
        for (const PhasorAngleMark& mark : opts.angleMarks)
            later.push_back(drawAngleMark(sc, mark));
    later.push_back(drawResultAngle(sc));
    writeTicks(sc, ticks);
    if (opts.components) {
        placeComponentLabels(sc);
    } else {
        placePhasorLabels(sc);
        placeResultLabel(sc);
    }
    for (const PlaceLater& place : later)
        if (place)
            place();
    return fig.svg(opts.caption.empty() ? scaleCaption : opts.caption, int(canvasSize));
}

} // namespace fl
