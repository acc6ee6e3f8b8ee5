#pragma once

// Reading back what a figure drew: its text elements and numbers of its attributes, so that
// tests can pin structure and key coordinates rather than whole documents.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "figures/fig.h"

namespace figtest {

inline double number(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The value of an attribute inside one element's text, "" when absent.
inline std::string attrOf(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto at = element.find(key);
    if (at == std::string::npos)
        return "";
    const auto start = at + key.size();
    return element.substr(start, element.find('"', start) - start);
}

// A text element as drawn (the halo copy underneath left out); y is the requested point,
// before the baseline shift of 0.35 font sizes.
struct SvgTextElement {
    double x = 0;
    double y = 0;
    std::string anchor;
    std::string fill;
    std::string content;
};

inline std::vector<SvgTextElement> textsOf(const std::string& svg) {
    std::vector<SvgTextElement> out;
    for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const auto open = svg.find('>', at);
        const auto close = svg.find("</text>", open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        const std::string attrs = svg.substr(at + 5, open - at - 5);
        if (!attrOf(attrs, "stroke").empty())
            continue;
        out.push_back({number(attrOf(attrs, "x")),
                       number(attrOf(attrs, "y")) - 0.35 * number(attrOf(attrs, "font-size")),
                       attrOf(attrs, "text-anchor"), attrOf(attrs, "fill"),
                       svg.substr(open + 1, close - open - 1)});
    }
    return out;
}

// The first drawn text with exactly this content, or a default element when there is none.
inline SvgTextElement textWith(const std::string& svg, const std::string& content) {
    for (const auto& t : textsOf(svg))
        if (t.content == content)
            return t;
    ADD_FAILURE() << "no text " << content;
    return {};
}

inline bool hasText(const std::string& svg, const std::string& content) {
    for (const auto& t : textsOf(svg))
        if (t.content == content)
            return true;
    return false;
}

// A circular arc as the angle arcs are written: "M SX SY A R R 0 LARGE SWEEP EX EY".
struct SvgArc {
    double sx = 0, sy = 0, ex = 0, ey = 0;
    double degrees = 0; // the angle it sweeps, from its chord and its large-arc flag
};

// Every arc of this pixel radius.
inline std::vector<SvgArc> arcsOf(const std::string& svg, double radius) {
    std::vector<SvgArc> out;
    const std::string r = std::to_string(int(radius));
    const std::string key = " A" + r + " " + r + " 0 ";
    for (auto at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const auto m = svg.rfind("d=\"M", at);
        if (m == std::string::npos)
            continue;
        SvgArc a;
        const std::string head = svg.substr(m + 4, at - m - 4);
        const auto blank = head.find(' ');
        a.sx = number(head.substr(0, blank));
        a.sy = number(head.substr(blank + 1));
        const std::string tail = svg.substr(at + key.size(), svg.find('"', at) - at - key.size());
        const bool large = tail[0] == '1';
        const auto b1 = tail.find(' ', 4);
        a.ex = number(tail.substr(4, b1 - 4));
        a.ey = number(tail.substr(b1 + 1));
        const double chord = std::hypot(a.ex - a.sx, a.ey - a.sy);
        const double half = std::asin(std::min(1.0, chord / (2 * radius)));
        a.degrees = 2 * half * 180 / 3.141592653589793;
        if (large)
            a.degrees = 360 - a.degrees;
        out.push_back(a);
    }
    return out;
}

// The corners of the first polygon (a triangle figure's filled triangle: O, A with the right
// angle, B), in pixels.
inline std::vector<fl::Pt> polygonCorners(const std::string& svg) {
    std::vector<fl::Pt> out;
    const auto at = svg.find("<polygon");
    if (at == std::string::npos)
        return out;
    const std::string list = attrOf(svg.substr(at, svg.find("/>", at) - at), "points");
    for (std::size_t pos = 0; pos < list.size();) {
        const auto comma = list.find(',', pos);
        auto blank = list.find(' ', comma);
        if (blank == std::string::npos)
            blank = list.size();
        out.push_back({number(list.substr(pos, comma - pos)),
                       number(list.substr(comma + 1, blank - comma - 1))});
        pos = blank + 1;
    }
    return out;
}

// The start tags of the named elements, in document order.
inline std::vector<std::string> elements(const std::string& svg, const std::string& name) {
    std::vector<std::string> out;
    const std::string open = "<" + name + " ";
    for (auto at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1))
        out.push_back(svg.substr(at, svg.find('>', at) - at + 1));
    return out;
}

} // namespace figtest
