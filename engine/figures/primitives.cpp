/*
 * Turns points and angles into SVG elements. The drawing methods put their points through map,
 * work out offsets, radii and label places in the resulting pixels, and hand finished elements to
 * add or labels to text. Shapes with a coordinate that is not finite are left out whole, so no
 * half-drawn element reaches the figure. Pixel y grows downwards, which decides the sign of the
 * sines and the sweep flag of the arcs: angles given in degrees run counter-clockwise, while those
 * measured between mapped points run clockwise.
 */
#include "figures/primitives.h"

#include <cmath>
#include <numbers>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/label_placement.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

bool finite(Pt p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// std::hypot does not overflow in the squares, so large but finite differences keep a finite
// length where possible.
double length(double x, double y) {
    return std::hypot(x, y);
}

// A zero length counts as 1, so a degenerate direction never divides by zero.
Pt unit(Pt from, Pt to) {
    double l = length(to.x - from.x, to.y - from.y);
    if (l == 0)
        l = 1;
    return {(to.x - from.x) / l, (to.y - from.y) / l};
}

std::string pathElement(const std::string& classes, const std::string& data) {
    return "<path" + svgStyleAttrs(classes) + " d=\"" + data + "\"/>";
}

} // namespace

std::string svgPair(Pt p) {
    return svgNum(p.x) + " " + svgNum(p.y);
}

// Here y grows upwards, so this is for points that still go through map; circlePoint is for
// pixels. polar(2, 90) is about (0, 2).
Pt polar(double length, double degrees) {
    return {length * std::cos(degrees * degree), length * std::sin(degrees * degree)};
}

// The sine is subtracted because pixel y grows downwards: centre (100, 100), radius 10 and 90°
// give (100, 90), above the centre.
Pt circlePoint(Pt centre, double radius, double degrees) {
    return {centre.x + radius * std::cos(degrees * degree),
            centre.y - radius * std::sin(degrees * degree)};
}

std::string svgAngleLabel(const std::string& key, double degrees) {
    return svgSymbol(key) + " = " + fmtValUnit(degrees, "°");
}

std::vector<double> gridValues(double step, double low, double high) {
    std::vector<double> out;
    if (!allFinite({step, low, high}) || step <= 0)
        return out;
    // k is the number of the first multiple. The tolerance keeps a low end that rounding put just
    // above a multiple: a quotient of 3.0000000001 gives 3, not 4. Each value is computed as k *
    // step rather than by adding step, so errors do not build up. Step 2 from 1 to 6 gives 2, 4,
    // 6.
    double k = std::ceil(low / step - 1e-9);
    // Bounded by count: with a huge quotient k + 1 == k and the loop would never end.
    while (std::isfinite(k) && k * step <= high + 1e-9 && out.size() < maxGridValues) {
        out.push_back(k * step);
        k += 1;
    }
    return out;
}

// The ends are converted before subtracting, so the difference cannot overflow int. With x0 = 40
// and x1 = 400, 90° lands on 130. Angles outside 0 to 360 are not clamped and fall outside the
// axis.
double degToX(int x0, int x1, double degrees) {
    return double(x0) + (double(x1) - double(x0)) * degrees / 360;
}

std::string svgArrow(double x1, double y1, double x2, double y2, const std::string& classes,
                     double headLength, double headHalfWidth) {
    if (!allFinite({x1, y1, x2, y2, headLength, headHalfWidth}))
        return "";
    const double l = length(x2 - x1, y2 - y1);
    // Finite ends can still be so far apart that the length overflows to infinity, hence the
    // second test. The first protects the divisions below.
    if (!(l >= 1e-9) || !std::isfinite(l))
        return "";
    const double ux = (x2 - x1) / l, uy = (y2 - y1) / l;
    const double e = headLength, f = headHalfWidth;
    // The shaft ends 0.7 of a head length before the tip, so its blunt end is hidden by the head.
    // From (0, 0) to (100, 0) with a head of 10 and half width 4, the shaft stops at x = 93 and
    // the head's corners are (90, 4) and (90, -4).
    const Pt shaftEnd{x2 - 0.7 * e * ux, y2 - 0.7 * e * uy};
    const Pt left{x2 - e * ux - f * uy, y2 - e * uy + f * ux};
    const Pt right{x2 - e * ux + f * uy, y2 - e * uy - f * ux};
    const auto pt = [](Pt p) { return svgNum(p.x) + "," + svgNum(p.y); };
    // The same classes go to both elements; the added "ar" or "ah" makes svgStyleAttrs use their
    // colour as the shaft's stroke or as the head's fill.
    return svgLine("ar " + classes, x1, y1, shaftEnd.x, shaftEnd.y) + "<polygon" +
           svgStyleAttrs("ah " + classes) + " points=\"" + pt({x2, y2}) + " " + pt(left) + " " +
           pt(right) + "\"/>";
}

void Fig::line(Pt a, Pt b, const std::string& classes) {
    const Pt pa = map(a), pb = map(b);
    if (finite(pa) && finite(pb))
        add(svgLine(classes, pa.x, pa.y, pb.x, pb.y));
}

// One point that does not map to finite pixels drops the whole polygon, since leaving out just
// that corner would draw a different shape.
void Fig::polygon(const std::vector<Pt>& points, const std::string& classes) {
    std::string list;
    for (const Pt& p : points) {
        const Pt q = map(p);
        if (!finite(q))
            return;
        if (!list.empty())
            list += ' ';
        list += svgNum(q.x) + "," + svgNum(q.y);
    }
    add("<polygon" + svgStyleAttrs(classes) + " points=\"" + list + "\"/>");
}

// The radius is in figure units and grows with scale, unlike the fixed 3 px of dot.
void Fig::circle(Pt centre, double radius, const std::string& classes) {
    const Pt c = map(centre);
    const double r = scale * radius;
    if (allFinite({c.x, c.y, r}))
        add("<circle" + svgStyleAttrs(classes) + " cx=\"" + svgNum(c.x) + "\" cy=\"" + svgNum(c.y) +
            "\" r=\"" + svgNum(r) + "\"/>");
}

void Fig::dot(Pt p) {
    const Pt c = map(p);
    if (finite(c))
        add("<circle" + svgStyleAttrs("node") + " cx=\"" + svgNum(c.x) + "\" cy=\"" + svgNum(c.y) +
            "\" r=\"3\"/>");
}

void Fig::arrow(Pt from, Pt to, const std::string& classes) {
    const Pt a = map(from), b = map(to);
    const double l = length(b.x - a.x, b.y - a.y);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(l >= 2) || !std::isfinite(l))
        return;
    // The head shrinks with short arrows so that some shaft stays visible: 20 px gives a head of 8
    // and a half width of 3.6. From 32.5 px on it stays at 13.
    const double head = std::min(0.4 * l, 13.0);
    add(svgArrow(a.x, a.y, b.x, b.y, classes, head, 0.45 * head));
}

// The radius is in pixels and is not scaled, so the mark keeps its size whatever the figure's
// scale. The angles are degrees, counter-clockwise on screen.
void Fig::angleArc(Pt centre, double from, double to, const std::string& label,
                   const std::string& labelClasses, double radius) {
    const Pt c = map(centre);
    if (!allFinite({c.x, c.y, from, to, radius}))
        return;
    // Brings the sweep into 0 to 360 whatever the sign of the difference; fmod alone keeps a
    // negative sign. From 350 to 20 is -330, which becomes 30 and takes the small arc; from 20 to
    // 350 is 330 and takes the large one.
    const double sweep = std::fmod(std::fmod(to - from, 360) + 360, 360);
    const char* large = sweep > 180 ? "1" : "0";
    const Pt s = circlePoint(c, radius, from);
    const Pt e = circlePoint(c, radius, to);
    const std::string r = svgNum(radius);
    add(pathElement("ang",
                    "M" + svgPair(s) + " A" + r + " " + r + " 0 " + large + " 0 " + svgPair(e)));
    if (label.empty())
        return;
    const double m = (from + to) / 2 * degree;
    const double cm = std::cos(m);
    // The anchor makes the text grow away from the arc: it starts at its point on the right, ends
    // there on the left and is centred near the vertical. The 4 px below pull side labels back
    // towards the arc.
    const char* anchor = cm > 0.3 ? "start" : cm < -0.3 ? "end" : "middle";
    double x = c.x + (radius + 16) * cm;
    if (cm > 0.3)
        x -= 4;
    else if (cm < -0.3)
        x += 4;
    text(x, c.y - (radius + 16) * std::sin(m), label, anchor, labelClasses);
}

// Marks the angle of at most 180° between the two arms, measured on the mapped points. The radius
// is in pixels and is only an upper wish, as short arms reduce it.
void Fig::angleMark(Pt vertex, Pt a, Pt b, const std::string& label, const std::string& classes,
                    double radius) {
    const Pt v = map(vertex), pa = map(a), pb = map(b);
    if (!allFinite({v.x, v.y, pa.x, pa.y, pb.x, pb.y, radius}))
        return;
    const double a1 = std::atan2(pa.y - v.y, pa.x - v.x);
    const double a2 = std::atan2(pb.y - v.y, pb.x - v.x);
    double d = a2 - a1;
    // Wraps the turn from a to b into the range above -180° up to 180°. Arms at 170° and -170°
    // differ by -340°, which becomes 20°. This is why the large-arc flag below can be a fixed 0.
    while (d > std::numbers::pi)
        d -= 2 * std::numbers::pi;
    while (d <= -std::numbers::pi)
        d += 2 * std::numbers::pi;
    const double la = length(pa.x - v.x, pa.y - v.y);
    const double lb = length(pb.x - v.x, pb.y - v.y);
    const double side = std::min(la, lb);
    // At most 42% of the shorter arm, but never under 12 px: with a radius of 30, an arm of 50 px
    // gives 21, and one of 20 px gives 8.4, raised to 12.
    const double r = std::max(std::min(radius, 0.42 * side), 12.0);
    const Pt s{v.x + r * std::cos(a1), v.y + r * std::sin(a1)};
    const Pt e{v.x + r * std::cos(a1 + d), v.y + r * std::sin(a1 + d)};
    const std::string rs = svgNum(r);
    add(pathElement("ang", "M" + svgPair(s) + " A" + rs + " " + rs + " 0 0 " + (d > 0 ? "1" : "0") +
                               " " + svgPair(e)));
    if (label.empty())
        return;
    const double m = a1 + d / 2;
    // The narrower the angle, the farther out the label must go to fit between the arms; the lower
    // bounds on the sine keep the divisions finite. For 90°, r = 21 and a one-character label,
    // base is about 43 and need about 15, so dist is 43. With arms of 50 px that exceeds the limit
    // of 40, and the label goes 35 px behind the vertex.
    const double sn = std::sin(std::abs(d) / 2);
    const double base = std::min(10 / std::max(sn, 0.15), 34.0) + r + 8;
    const double need = (codePointCount(label) * 3.3 + 7) / std::max(sn, 0.05);
    const double dist = std::max(need, base);
    // A label that does not fit inside a short-armed angle goes to the opposite side.
    const double at = dist > 0.8 * side ? -(r + 14) : dist;
    text(v.x + at * std::cos(m), v.y + at * std::sin(m), label, "middle", classes);
}

// Draws the two outer sides of an 11 px square lying on the arms. Nothing checks that the angle is
// right: other angles give a slanted mark.
void Fig::rightAngleMark(Pt vertex, Pt a, Pt b) {
    const Pt v = map(vertex), pa = map(a), pb = map(b);
    if (!allFinite({v.x, v.y, pa.x, pa.y, pb.x, pb.y}))
        return;
    const Pt ua = unit(v, pa), ub = unit(v, pb);
    const Pt p1{v.x + 11 * ua.x, v.y + 11 * ua.y};
    const Pt p2{p1.x + 11 * ub.x, p1.y + 11 * ub.y};
    const Pt p3{v.x + 11 * ub.x, v.y + 11 * ub.y};
    add(pathElement("thin", "M" + svgPair(p1) + " L" + svgPair(p2) + " L" + svgPair(p3)));
}

// The radius is in figure units here, unlike in angleArc. The difference of the angles is not
// wrapped either, so an arc over half a turn needs to above from: 30 to 300 is 270 and takes the
// large arc.
void Fig::circleArc(Pt centre, double radius, double from, double to, const std::string& mode,
                    const std::string& classes) {
    const Pt c = map(centre);
    const double r = scale * radius;
    if (!allFinite({c.x, c.y, r, from, to}))
        return;
    const Pt s = circlePoint(c, r, from);
    const Pt e = circlePoint(c, r, to);
    const std::string rs = svgNum(r);
    const std::string arc = svgPair(s) + " A" + rs + " " + rs + " 0 " +
                            (to - from > 180 ? "1" : "0") + " 0 " + svgPair(e);
    std::string data;
    // A sector is closed through the centre and a segment by its chord; with any other mode the
    // arc stays open.
    if (mode == "sector")
        data = "M" + svgPair(c) + " L" + arc + " Z";
    else if (mode == "segment")
        data = "M" + arc + " Z";
    else
        data = "M" + arc;
    add(pathElement(classes, data));
}

void Fig::sideLabel(Pt p1, Pt p2, const std::string& text, Pt inside, const std::string& classes,
                    double offset) {
    LabelCandidate at = sideLabelSpot(*this, p1, p2, inside, offset);
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    // Beside a slanting side the corner of the label's box nearest to it comes closer than the
    // offset: the label is moved out until that corner keeps clear of the side's line too.
    const Pt a = map(p1), b = map(p2);
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double out = std::hypot(at.x - mid.x, at.y - mid.y);
    // Only the default spot is corrected; a caller's own offset is kept as given. A label exactly
    // on the middle has no direction to move in, and out = 0 would divide by zero.
    if (offset == 0 && out > 0) {
        constexpr double clearance = 5;
        const Pt n{(at.x - mid.x) / out, (at.y - mid.y) / out};
        const LabelBox box = labelBox(at, text, classes);
        // Each corner is measured from the side's middle along n, the direction towards the label,
        // and the smallest distance counts. A nearest of 1 moves the label out by 4 px; -2, a
        // corner across the side, moves it by 7.
        double nearest = 1e300;
        for (const double x : {box.left, box.right})
            for (const double y : {box.top + 4, box.bottom - 4}) // the box's blank above and below
                nearest = std::min(nearest, (x - mid.x) * n.x + (y - mid.y) * n.y);
        if (nearest < clearance) {
            at.x += (clearance - nearest) * n.x;
            at.y += (clearance - nearest) * n.y;
        }
    }
    // The parameter text hides the method of the same name, hence this->.
    this->text(at.x, at.y, text, at.anchor, classes);
}

// dx and dy are added after mapping, so they are pixels and a positive dy moves the text down.
void Fig::textAt(Pt p, const std::string& text, double dx, double dy, const std::string& anchor,
                 const std::string& classes) {
    const Pt q = map(p);
    this->text(q.x + dx, q.y + dy, text, anchor, classes);
}

// Puts the label 16 px beyond the vertex, on the line from the centre. When both map to the same
// pixel, unit gives a zero direction and the label sits on the vertex itself.
void Fig::vertexLabel(Pt vertex, Pt centre, const std::string& text, const std::string& classes) {
    const Pt v = map(vertex), c = map(centre);
    if (!finite(v) || !finite(c))
        return;
    const Pt u = unit(c, v);
    this->text(v.x + 16 * u.x, v.y + 16 * u.y, text, "middle", classes);
}

} // namespace fl
