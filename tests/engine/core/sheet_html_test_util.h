#pragma once

// Test helpers for formulas and their sheet HTML: "{x}" for a variable span, "[…]" for a
// formula image with the linear text of the tree it refers to, repeated formula text.

#include <algorithm>
#include <string>
#include <string_view>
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

// The linear text of a tree, as a formula image's alternative text reads.
inline std::string lin(const fl::NodePtr& n) {
    return fl::nodeHtml(n, true);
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

// Every exponent in the HTML (images as `images` writes them) that a reader would put on the
// wrong thing, with what stands before it: on the φ of "cos φ" (read as cos(φ²)), on the R of
// "ΣR" or the U of "ΔU", on the last word of "mod.kat", on the exponent of "1,5·10³", on the
// degree sign of "30°" or on the prefix letter of a typed "2k".
inline std::vector<std::string> powerMisreadings(const std::string& html) {
    static const std::string sup = "<sup>";
    static const std::string varOpen = "<span class=\"v\">";
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::vector<std::string> found;
    for (std::size_t at = html.find(sup); at != std::string::npos; at = html.find(sup, at + 1)) {
        const std::string_view before(html.data(), at);
        bool wrong = before.ends_with("</sup>") || before.ends_with("°");
        // A letter glued to a digit: the prefix of a typed number such as "2k".
        const std::size_t letter = before.ends_with("µ")              ? at - 2
                                   : at > 0 && isLetter(html[at - 1]) ? at - 1
                                                                      : 0;
        wrong = wrong || (letter > 0 && isDigit(html[letter - 1]));
        const std::size_t open = before.rfind(varOpen);
        if (before.ends_with("</span>") && open != std::string::npos) {
            std::string symbol(before.substr(open + varOpen.size()));
            symbol.resize(symbol.size() - 7);
            // The index belongs to the symbol; what is left must be one letter or word.
            for (std::size_t s = symbol.find("<sub>"); s != std::string::npos;
                 s = symbol.find("<sub>")) {
                const std::size_t close = symbol.find("</sub>", s);
                symbol.erase(s, close == std::string::npos ? std::string::npos : close + 6 - s);
            }
            for (const char* part : {"<span", " ", ".", "/", "%", "Σ", "Δ"})
                wrong = wrong || symbol.find(part) != std::string::npos;
        }
        if (wrong)
            found.push_back(std::string(before.substr(at - std::min<std::size_t>(at, 60))) + sup);
    }
    return found;
}

} // namespace testutil
