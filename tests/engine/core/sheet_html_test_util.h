#pragma once

// Test helpers for formulas and their sheet HTML: "{x}" for a variable span, "[…]" for a
// formula image with the linear text of the tree it refers to, repeated formula text.

#include <string>
#include <vector>

#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/typeset.h"

namespace testutil {

// s written n times: deeply nested formula texts.
inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Expands every "{x}" into the variable span of x.
inline std::string spans(const std::string& want) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = want.find('{', pos);
        const std::size_t close = want.find('}', open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        out += want.substr(pos, open - pos) + fl::varSpan(want.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    return out + want.substr(pos);
}

// Replaces every formula image by "[" + the linear text of its registered tree + "]".
inline std::string images(const std::string& html) {
    static const std::string open = "<img class=\"math\" src=\"m:";
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = html.find(open, pos);
        if (at == std::string::npos)
            break;
        const std::size_t end = html.find("\">", at);
        const std::size_t index = std::stoul(html.substr(at + open.size(), end - at - open.size()));
        const auto& formulas = fl::sheetImages().formulas;
        out += html.substr(pos, at - pos) + "[" +
               (index < formulas.size() ? fl::nodeHtml(formulas[index], true) : "missing") + "]";
        pos = end + 2;
    }
    return out + html.substr(pos);
}

// The cells of an eqTable, row by row: left, middle, right, note.
inline std::vector<std::vector<std::string>> tableCells(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t tr = html.find("<tr>", pos);
        if (tr == std::string::npos)
            break;
        const std::size_t trEnd = html.find("</tr>", tr);
        std::vector<std::string> cells;
        std::size_t c = tr;
        for (;;) {
            const std::size_t td = html.find("<td class=\"", c);
            if (td == std::string::npos || td > trEnd)
                break;
            const std::size_t start = html.find('>', td) + 1;
            const std::size_t end = html.find("</td>", start);
            cells.push_back(images(html.substr(start, end - start)));
            c = end;
        }
        rows.push_back(cells);
        pos = trEnd;
    }
    return rows;
}

} // namespace testutil
