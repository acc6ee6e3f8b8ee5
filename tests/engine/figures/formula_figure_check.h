#pragma once

// Reading formula figures back in tests: the texts a figure shows with the class each was
// written with, the highlight functions a worked solution hands over, and expected pixel points.

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/quantity.h"
#include "figures/fig.h"
#include "figures/figure_inputs.h"
#include "figures/svg_style.h"

namespace figtest {

struct ShownText {
    std::string markup; // the content of the text element
    std::string cls;    // "hl", "mut" or "" as read back from its colours
};

// The visible text elements in document order (halos left out).
inline std::vector<ShownText> shownTexts(const std::string& svg) {
    const fl::Palette& p = fl::palette();
    std::vector<ShownText> out;
    for (auto pos = svg.find("<text "); pos != std::string::npos; pos = svg.find("<text ", pos)) {
        const auto tagEnd = svg.find('>', pos);
        const auto close = svg.find("</text>", tagEnd);
        if (tagEnd == std::string::npos || close == std::string::npos)
            break;
        const std::string tag = svg.substr(pos, tagEnd - pos);
        pos = close;
        if (tag.find(" stroke=") != std::string::npos)
            continue;
        std::string cls;
        if (tag.find("fill=\"" + p.accent + "\"") != std::string::npos &&
            tag.find("font-weight=\"bold\"") != std::string::npos)
            cls = "hl";
        else if (tag.find("fill=\"" + p.muted + "\"") != std::string::npos)
            cls = "mut";
        out.push_back({svg.substr(tagEnd + 1, close - tagEnd - 1), cls});
    }
    return out;
}

// The class of the first text showing exactly markup, or "absent".
inline std::string classOfText(const std::string& svg, const std::string& markup) {
    for (const ShownText& t : shownTexts(svg))
        if (t.markup == markup)
            return t.cls;
    return "absent";
}

inline bool showsText(const std::string& svg, const std::string& markup) {
    return classOfText(svg, markup) != "absent";
}

// The highlight function of a formula with these variables, solved for found.
inline fl::HighlightFn solvedFor(std::string found, std::vector<std::string> vars) {
    return [found, vars](const std::string& key) -> std::string {
        if (key == found)
            return "hl";
        for (const std::string& v : vars)
            if (v == key)
                return "";
        return "mut";
    };
}

// Every key counts as the quantity just found.
inline std::string allFound(const std::string&) {
    return "hl";
}

// "X,Y X,Y ..." of world points in a figure fitted to the frame, as polygons write them.
inline std::string pixelPoints(const std::vector<fl::Pt>& world, const fl::FigFrame& frame) {
    const fl::Fig fig = fl::Fig::fitPoints(world, frame);
    std::string out;
    for (const fl::Pt& w : world) {
        const fl::Pt p = fig.map(w);
        if (!out.empty())
            out += ' ';
        out += fl::svgNum(p.x) + "," + fl::svgNum(p.y);
    }
    return out;
}

// The points attribute of the first polygon element.
inline std::string firstPolygonPoints(const std::string& svg) {
    const auto pos = svg.find("<polygon ");
    if (pos == std::string::npos)
        return "";
    const auto start = svg.find("points=\"", pos);
    if (start == std::string::npos)
        return "";
    const auto end = svg.find('"', start + 8);
    return svg.substr(start + 8, end - start - 8);
}

// A value's label as a figure writes it: "key = value unit".
inline std::string eq(const char* key, double value, const char* unit = "") {
    return fl::svgEqLabel(key, value, unit);
}

// A figure's caption paragraph under it.
inline std::string caption(const std::string& text) {
    return "<p class=\"figcap\">" + text + "</p>";
}

} // namespace figtest
