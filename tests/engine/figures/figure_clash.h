/*
 * Parses SVG text with plain string searches and turns its geometry into flat lists to test label
 * boxes against. figureClashes is the entry point: it calls readInk, which walks the tags once in
 * painting order and fills a FigureInk, then compares arrows with arrows and labels with labels,
 * strokes and fills. The helpers in clash read attributes, flatten paths to polylines and do the
 * geometry. Which paint counts as unseen depends on fl::palette(), so the palette the figure was
 * drawn with must still be in force.
 */
#pragma once

// Reads a figure's SVG back as ink (text boxes, stroked segments and filled areas, in the
// figure's own coordinates, so the result holds at any display scale) and lists every label
// that overlaps another label, crosses a line, an arrow or a mark, or leaves the canvas.
// Free of any test framework, so widget tests can use it too.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette.h"
#include "figures/fig.h"
#include "figures/text_extent.h"

namespace figtest {

// A label's box, with y growing downwards, so top is the smaller value. The markup between the
// text tags, tspans included, names the label in messages.
struct InkText {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string markup;
};

struct InkSegment {
    fl::Pt a, b;
    double width = 1;
    std::string tag; // the element it belongs to, for messages
    int order = 0;   // painting order of its element
};

// A filled shape painted over what came before it (a meter's disc over its wire).
struct InkCover {
    std::vector<fl::Pt> outline;
    int order = 0;
};

// An arrow as svgArrow draws it: a shaft line followed by a head of the shaft's colour.
struct InkArrow {
    fl::Pt tail, tip;
    int order = 0;
};

struct FigureInk {
    // A width of 0 means that no view box was read, and the canvas check is then skipped.
    double left = 0, top = 0, width = 0, height = 0; // the view box
    std::vector<InkText> texts;
    std::vector<InkArrow> arrows;
    std::vector<InkSegment> strokes;
    std::vector<std::vector<fl::Pt>> fills; // closed outlines of filled areas
    std::vector<InkCover> covers;           // every filled shape, the panel colour included
};

namespace clash {

// The blank in front of the key keeps a search for x from matching inside cx or rx. A missing
// attribute and an empty one both give an empty string, which callers read as not set.
inline std::string attr(std::string_view tag, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const auto at = tag.find(key);
    if (at == std::string_view::npos)
        return "";
    const auto start = at + key.size();
    return std::string(tag.substr(start, tag.find('"', start) - start));
}

// from_chars leaves v alone when it finds no number, so the fallback survives. It also ignores the
// locale, so the decimal point is read the same everywhere.
inline double num(std::string_view text, double fallback = 0) {
    while (!text.empty() && (text.front() == ' ' || text.front() == ','))
        text.remove_prefix(1);
    double v = fallback;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Numbers of a points or path list, letters left out.
inline std::vector<double> numbers(std::string_view text, std::size_t& i) {
    std::vector<double> out;
    // The index is shared with the caller and stops at the first character that does not belong to
    // the list, such as a command letter. A sign can separate numbers without a blank: 10-5 is
    // read as 10 and then -5.
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == ',') {
            ++i;
            continue;
        }
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'))
            break;
        double v = 0;
        const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (r.ptr == text.data() + i)
            break;
        out.push_back(v);
        i = std::size_t(r.ptr - text.data());
    }
    return out;
}

// Points of an SVG arc from p to q (rotation 0), endpoints included.
inline std::vector<fl::Pt> arcPoints(fl::Pt p, double rx, double ry, bool large, bool sweep,
                                     fl::Pt q) {
    rx = std::abs(rx);
    ry = std::abs(ry);
    // By the SVG rules an arc with a zero radius is a straight line, and the divisions below need
    // radii above zero.
    if (rx < 1e-9 || ry < 1e-9)
        return {p, q};
    const double dx = (p.x - q.x) / 2, dy = (p.y - q.y) / 2;
    const double lambda = dx * dx / (rx * rx) + dy * dy / (ry * ry);
    // A lambda above 1 means the ellipse is too small to reach both ends, so it is enlarged until
    // the chord is a diameter. From (0,0) to (10,0) with radius 3, lambda is 25/9 and the radii
    // grow to 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num2 = rx * rx * ry * ry - rx * rx * dy * dy - ry * ry * dx * dx;
    const double den = rx * rx * dy * dy + ry * ry * dx * dx;
    // The quotient can fall slightly below zero through rounding when the chord is a diameter, so
    // it is clamped before the root. Two centres fit the same radii and ends; the flags pick one
    // through the sign of k.
    double k = den > 0 ? std::sqrt(std::max(0.0, num2 / den)) : 0;
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * dy / ry, cy1 = -k * ry * dx / rx;
    const double cx = cx1 + (p.x + q.x) / 2, cy = cy1 + (p.y + q.y) / 2;
    const double t1 = std::atan2((dy - cy1) / ry, (dx - cx1) / rx);
    // The difference of two angles may run the wrong way round, so a full turn is added or taken
    // off to make its sign agree with sweep: growing angles when it is set, falling ones when it
    // is not.
    double dt = std::atan2((-dy - cy1) / ry, (-dx - cx1) / rx) - t1;
    if (sweep && dt < 0)
        dt += 2 * std::numbers::pi;
    else if (!sweep && dt > 0)
        dt -= 2 * std::numbers::pi;
    std::vector<fl::Pt> out;
    // Steps of about 7.5 degrees turn a half circle into about 24 pieces; short arcs still get 4.
    const int n = std::max(4, int(std::abs(dt) / (std::numbers::pi / 24)));
    for (int i = 0; i <= n; ++i) {
        const double t = t1 + dt * i / n;
        out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return out;
}

// The polylines a path draws.
inline std::vector<std::vector<fl::Pt>> pathLines(std::string_view d) {
    std::vector<std::vector<fl::Pt>> lines;
    fl::Pt at{}, start{};
    std::size_t i = 0;
    char cmd = 'M';
    while (i < d.size()) {
        if (std::isalpha(static_cast<unsigned char>(d[i])))
            cmd = d[i++];
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const char c = char(std::toupper(static_cast<unsigned char>(cmd)));
        if (c == 'Z') {
            if (!lines.empty())
                lines.back().push_back(start);
            at = start;
            continue;
        }
        const std::vector<double> v = numbers(d, i);
        if (v.empty()) {
            ++i;
            continue;
        }
        const auto to = [&](double x, double y) {
            return rel ? fl::Pt{at.x + x, at.y + y} : fl::Pt{x, y};
        };
        std::size_t k = 0;
        // Tells whether n more arguments are there, so a list cut short ends in the last branch
        // instead of being read past its end.
        const auto take = [&](std::size_t n) { return k + n <= v.size(); };
        while (k < v.size()) {
            if (c == 'M' && take(2)) {
                at = to(v[k], v[k + 1]);
                start = at;
                lines.push_back({at});
                k += 2;
                cmd = rel ? 'l' : 'L';
            } else if ((c == 'L' || c == 'T') && take(2)) {
                at = to(v[k], v[k + 1]);
                k += 2;
            } else if (c == 'H') {
                at = {rel ? at.x + v[k] : v[k], at.y};
                k += 1;
            } else if (c == 'V') {
                at = {at.x, rel ? at.y + v[k] : v[k]};
                k += 1;
            } else if (c == 'A' && take(7)) {
                const fl::Pt q = to(v[k + 5], v[k + 6]);
                if (lines.empty())
                    lines.push_back({at});
                // The rotation at k + 2 is not passed on, as arcPoints assumes 0. The first
                // returned point repeats the current point, so it is left out.
                const auto pts = arcPoints(at, v[k], v[k + 1], v[k + 3] != 0, v[k + 4] != 0, q);
                lines.back().insert(lines.back().end(), pts.begin() + 1, pts.end());
                at = q;
                k += 7;
                continue;
            } else if (c == 'C' && take(6)) {
                // The control points are passed over: a curve is represented by the straight line
                // to its end point.
                at = to(v[k + 4], v[k + 5]);
                k += 6;
            } else if ((c == 'Q' || c == 'S') && take(4)) {
                at = to(v[k + 2], v[k + 3]);
                k += 4;
            } else {
                k = v.size();
                break;
            }
            if (lines.empty())
                lines.push_back({});
            lines.back().push_back(at);
        }
    }
    return lines;
}

// Pairs the numbers up as x and y; an odd one at the end is dropped. The view box is read this way
// too: 0 0 460 300 becomes the points (0,0) and (460,300).
inline std::vector<fl::Pt> pointList(std::string_view text) {
    std::size_t i = 0;
    const std::vector<double> v = numbers(text, i);
    std::vector<fl::Pt> out;
    for (std::size_t k = 0; k + 1 < v.size(); k += 2)
        out.push_back({v[k], v[k + 1]});
    return out;
}

// Paint in the panel colour counts as unseen. An empty string gives false as well, so callers must
// handle an absent fill, which SVG paints black, by themselves.
inline bool visible(const std::string& paint) {
    return !paint.empty() && paint != "none" && paint != fl::palette().panel;
}

// A point strictly inside the box.
inline bool inside(fl::Pt p, const InkText& b) {
    return p.x > b.left && p.x < b.right && p.y > b.top && p.y < b.bottom;
}

// The segment passes through the open box (Liang–Barsky clipping).
inline bool crosses(fl::Pt a, fl::Pt b, const InkText& box) {
    // t0 and t1 bound the part of the segment within the edges handled so far. For a box from 0 to
    // 10 and the segment (-5,5)-(5,5), the left edge raises t0 to 0.5 and the right one gives 1.5,
    // which leaves t1 at 1, so the second half lies inside.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this edge, so there is nothing to divide by; lying exactly
        // on the edge counts as outside.
        if (p[k] == 0) {
            if (q[k] <= 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1)
            return false;
    }
    return true;
}

// Even-odd rule: counts the edges that a ray to the right of p meets. The y comparison treats a
// vertex at the height of p as below or above but not both, so it is not counted twice, and
// horizontal edges drop out before the division.
inline bool pointInPolygon(fl::Pt p, const std::vector<fl::Pt>& poly) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const fl::Pt a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

inline InkText grown(const InkText& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by, b.markup};
}

inline std::string show(const InkText& t) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " [%.1f,%.1f – %.1f,%.1f]", t.left, t.top, t.right, t.bottom);
    return "\"" + t.markup + "\"" + buf;
}

// Every point of the segment within the box lies under a filled shape painted after it.
inline bool hiddenIn(const InkSegment& s, const InkText& box, const FigureInk& ink) {
    // Samples the segment about once per pixel; different covers may hide different stretches. The
    // strict comparison of orders keeps a shape's own fill from hiding its outline, which has the
    // same order.
    const double l = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    const int n = std::max(2, int(l));
    for (int k = 0; k <= n; ++k) {
        const fl::Pt p{s.a.x + (s.b.x - s.a.x) * k / n, s.a.y + (s.b.y - s.a.y) * k / n};
        if (p.x < box.left || p.x > box.right || p.y < box.top || p.y > box.bottom)
            continue;
        bool covered = false;
        for (const InkCover& c : ink.covers)
            covered = covered || (c.order > s.order && pointInPolygon(p, c.outline));
        if (!covered)
            return false;
    }
    return true;
}

} // namespace clash

// What a figure's SVG document draws. Halo copies of texts and lines in the grid colour (grid
// lines and frames) are left out; a stroked shape counts by its outline, an unstroked one
// (arrowheads, bars, dots) by its area.
inline FigureInk readInk(const std::string& svg) {
    using namespace clash;
    FigureInk ink;
    const fl::Palette& pal = fl::palette();
    int order = 0;
    // The order also rises for closing and skipped tags, which is harmless because it is compared
    // and never used as an index.
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        ++order;
        const std::size_t end = svg.find('>', at);
        if (end == std::string::npos)
            break;
        const std::string_view tag(svg.data() + at, end - at + 1);
        // The character after the name is checked too, or line would also match linearGradient.
        const auto is = [&](std::string_view name) {
            return tag.size() > name.size() + 1 && tag.substr(1, name.size()) == name &&
                   (tag[name.size() + 1] == ' ' || tag[name.size() + 1] == '>' ||
                    tag[name.size() + 1] == '/');
        };
        if (is("svg")) {
            const std::vector<fl::Pt> box = pointList(attr(tag, "viewBox"));
            if (box.size() == 2) {
                ink.left = box[0].x;
                ink.top = box[0].y;
                ink.width = box[1].x;
                ink.height = box[1].y;
            }
            continue;
        }
        if (is("text")) {
            const std::size_t close = svg.find("</text>", end);
            if (close == std::string::npos)
                break;
            const std::string markup = svg.substr(end + 1, close - end - 1);
            // Scanning goes on after the content, so tspans within a label are not visited as
            // elements of their own.
            at = close;
            if (!attr(tag, "stroke").empty())
                continue; // the halo underneath
            const std::string weight = attr(tag, "font-weight");
            const fl::TextExtent e =
                fl::svgTextExtent(markup, num(attr(tag, "font-size"), 15),
                                  attr(tag, "font-family").find("Segoe") != std::string::npos,
                                  weight == "bold" || weight == "600");
            const double x = num(attr(tag, "x")), y = num(attr(tag, "y"));
            const std::string anchor = attr(tag, "text-anchor");
            // The anchor decides where x lies in the box: with x = 100 and a width of 40, left is
            // 60 for end, 80 for middle and 100 otherwise.
            const double left = anchor == "end"      ? x - e.width
                                : anchor == "middle" ? x - e.width / 2
                                                     : x;
            if (e.width > 0)
                ink.texts.push_back({left, y - e.ascent, left + e.width, y + e.descent, markup});
            continue;
        }
        const std::string stroke = attr(tag, "stroke"), fill = attr(tag, "fill");
        // Looks ahead without consuming anything: the shaft is still recorded as a stroke below,
        // and the head comes up as the next tag. A head must have three points and the shaft's
        // colour as fill; its first point is taken as the tip.
        if (is("line") && tag.ends_with("/>") && svg.compare(end + 1, 8, "<polygon") == 0) {
            const std::size_t headEnd = svg.find('>', end + 1);
            const std::string_view head(svg.data() + end + 1, headEnd - end);
            const std::vector<fl::Pt> pts = pointList(attr(head, "points"));
            if (!stroke.empty() && attr(head, "fill") == stroke && pts.size() == 3)
                ink.arrows.push_back(
                    {{num(attr(tag, "x1")), num(attr(tag, "y1"))}, pts.front(), order});
        }
        // A shape stroked in the grid colour ends up neither stroked nor filled, even if it has a
        // fill. One with another stroke and a fill counts by its outline, so a label may sit
        // inside it.
        const bool stroked = !stroke.empty() && stroke != "none" && stroke != pal.line;
        const bool filled = (fill.empty() && stroke.empty()) ||
                            (visible(fill) && (stroke.empty() || stroke == "none"));
        const double width = num(attr(tag, "stroke-width"), 1);
        std::vector<std::vector<fl::Pt>> lines;
        bool closed = false;
        if (is("line")) {
            lines.push_back({{num(attr(tag, "x1")), num(attr(tag, "y1"))},
                             {num(attr(tag, "x2")), num(attr(tag, "y2"))}});
        } else if (is("polyline") || is("polygon")) {
            lines.push_back(pointList(attr(tag, "points")));
            closed = is("polygon");
        } else if (is("path")) {
            lines = pathLines(attr(tag, "d"));
        } else if (is("rect")) {
            const double x = num(attr(tag, "x")), y = num(attr(tag, "y"));
            const double w = num(attr(tag, "width")), h = num(attr(tag, "height"));
            lines.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
            closed = true;
        } else if (is("circle")) {
            const double cx = num(attr(tag, "cx")), cy = num(attr(tag, "cy"));
            const double r = num(attr(tag, "r"));
            std::vector<fl::Pt> ring;
            for (int k = 0; k < 36; ++k)
                ring.push_back({cx + r * std::cos(k * std::numbers::pi / 18),
                                cy + r * std::sin(k * std::numbers::pi / 18)});
            lines.push_back(ring);
            closed = true;
        } else {
            continue;
        }
        // This is wider than filled: panel-coloured and stroked shapes hide what lies beneath them
        // as well. Covers come only from polygons, rects and circles, the shapes marked closed
        // above.
        const bool opaque =
            (fill.empty() && !is("line") && !is("polyline")) || (!fill.empty() && fill != "none");
        for (std::vector<fl::Pt>& line : lines) {
            if (line.empty())
                continue;
            if (opaque && closed && line.size() >= 3)
                ink.covers.push_back({line, order});
            // The first point is repeated so that the closing side becomes a segment too.
            if (stroked) {
                if (closed)
                    line.push_back(line.front());
                for (std::size_t k = 0; k + 1 < line.size(); ++k)
                    ink.strokes.push_back({line[k], line[k + 1], width, std::string(tag), order});
            } else if (filled && line.size() >= 3) {
                ink.fills.push_back(line);
            }
        }
    }
    return ink;
}

// Every clash in the figure, described for a failure message; empty when there is none.
// Boxes may touch: 0.5 px of ink (antialiasing) is allowed.
inline std::vector<std::string> figureClashes(const std::string& svg) {
    using namespace clash;
    const FigureInk ink = readInk(svg);
    std::vector<std::string> out;
    constexpr double slack = 0.5;
    // An arrow painted over an earlier one on the same line that leaves less than 8 px of it
    // to be seen hides it.
    for (const InkArrow& e : ink.arrows)
        for (const InkArrow& l : ink.arrows) {
            if (l.order <= e.order)
                continue;
            // With the later arrow from (0,0) to (100,0), along gives 0 at its tail and 100 at its
            // tip, and off gives the distance from its line. An earlier arrow from (0,0) to
            // (105,0) sticks out by 5 pixels and is reported; one to (120,0) shows 20 and is not.
            // Arrows under 1 pixel are skipped, as their direction means little.
            const double ll = std::hypot(l.tip.x - l.tail.x, l.tip.y - l.tail.y);
            const double el = std::hypot(e.tip.x - e.tail.x, e.tip.y - e.tail.y);
            if (ll < 1 || el < 1)
                continue;
            const fl::Pt u{(l.tip.x - l.tail.x) / ll, (l.tip.y - l.tail.y) / ll};
            const auto off = [&](fl::Pt p) {
                return std::abs((p.x - l.tail.x) * u.y - (p.y - l.tail.y) * u.x);
            };
            const auto along = [&](fl::Pt p) {
                return (p.x - l.tail.x) * u.x + (p.y - l.tail.y) * u.y;
            };
            if (off(e.tail) > 3 || off(e.tip) > 3)
                continue;
            const double lo = std::min(along(e.tail), along(e.tip));
            const double hi = std::max(along(e.tail), along(e.tip));
            const double seen = std::max(0.0, -lo) + std::max(0.0, hi - ll);
            if (seen < 8) {
                char buf[160];
                std::snprintf(
                    buf, sizeof buf,
                    "arrow (%.1f,%.1f)-(%.1f,%.1f) hidden under arrow (%.1f,%.1f)-(%.1f,%.1f)",
                    e.tail.x, e.tail.y, e.tip.x, e.tip.y, l.tail.x, l.tail.y, l.tip.x, l.tip.y);
                out.push_back(buf);
            }
        }
    for (std::size_t i = 0; i < ink.texts.size(); ++i) {
        const InkText& t = ink.texts[i];
        const InkText in = grown(t, -slack);
        if (ink.width > 0 &&
            (t.left < ink.left - slack || t.top < ink.top - slack ||
             t.right > ink.left + ink.width + slack || t.bottom > ink.top + ink.height + slack))
            out.push_back(show(t) + " leaves the canvas");
        // Both boxes give up 0.5 pixels per side, so they must overlap by more than 1 pixel in
        // both directions. With a right edge at 50, a neighbour starting at 49.2 passes and one at
        // 48 does not. Starting at i + 1 reports a pair once.
        for (std::size_t j = i + 1; j < ink.texts.size(); ++j) {
            const InkText& u = ink.texts[j];
            if (in.left < u.right - slack && u.left + slack < in.right &&
                in.top < u.bottom - slack && u.top + slack < in.bottom)
                out.push_back(show(t) + " overlaps " + show(u));
        }
        for (const InkSegment& s : ink.strokes)
            if (crosses(s.a, s.b, grown(in, s.width / 2)) &&
                !hiddenIn(s, grown(in, s.width / 2), ink)) {
                char buf[80];
                std::snprintf(buf, sizeof buf, " (%.1f,%.1f)-(%.1f,%.1f)", s.a.x, s.a.y, s.b.x,
                              s.b.y);
                out.push_back(show(t) + " crosses" + buf + " of " + s.tag.substr(0, 60));
            }
        for (const std::vector<fl::Pt>& f : ink.fills) {
            // Three cases need different tests: a label wholly inside the area is found by its
            // centre, a small mark wholly under the label by one of its corners, and a partial
            // overlap by a crossing side. The modulo closes the outline.
            bool hit = pointInPolygon({(in.left + in.right) / 2, (in.top + in.bottom) / 2}, f);
            for (std::size_t k = 0; !hit && k < f.size(); ++k)
                hit = inside(f[k], in) || crosses(f[k], f[(k + 1) % f.size()], in);
            if (hit)
                out.push_back(show(t) + " covers a filled shape at (" +
                              std::to_string(int(f[0].x)) + "," + std::to_string(int(f[0].y)) +
                              ")");
        }
    }
    return out;
}

} // namespace figtest
