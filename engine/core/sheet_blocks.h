#pragma once

#include <string>
#include <utility>
#include <vector>

// Building blocks of result sheets. Every block returns an HTML fragment; only eqHtml
// escapes (the typed text), every other text argument is inserted as given and may carry
// inline HTML. Numbers go through fmtNum/fmtValUnit, so they follow the settings.

namespace fl {

// One tile of a value grid.
struct KvCell {
    std::string key; // quantity symbol, or ready HTML when it contains "<"
    double value = 0;
    std::string unit;
    bool highlight = false;
    // With the SI prefix the tables beside it use (fmtPrefixed: 2,4093 kΩ), not as worked out.
    bool prefixed = false;
};

// One titled step of a sheet.
struct SheetStep {
    std::string title; // HTML
    std::string ref;   // formula-book page ("22") or another source text; empty for none
    std::string body;  // HTML of the working
    // Carried for the code that fills the steps; the blocks never read them.
    std::string solvedKey;
    std::string quantities;
};

// Input of a complete sheet card; every text may be empty and may carry HTML.
struct SheetCard {
    std::string crumb;
    std::string title;
    std::string facit;
    std::string spoiler;
    std::string spoilerAlt;
    std::string intro;
    std::string results;
    std::string check;
    std::string graphics;
    std::string tail;
    std::vector<std::string> known; // ready "Givet" rows, normally from knownRow
    std::vector<SheetStep> steps;
};

// "U = 230 V"; a typed prefixed number or expression is shown before the value.
std::string eqHtml(const std::string& symbol, const std::string& typed, double value,
                   const std::string& unit);
// eqHtml in a div, with " – source" as a crumb when the source is not empty.
std::string knownRow(const std::string& symbol, const std::string& typed, double value,
                     const std::string& unit, const std::string& source);
// Table of value tiles, four to a row.
std::string kvGrid(const std::vector<KvCell>& cells);
std::string msgBox(const std::string& text, bool bad);

// |a − b| / max(|a|, |b|, 1e-12).
double relDiff(double a, double b);
// Pass/fail paragraph for a given value a against a computed value b.
std::string verdictPara(double a, double b);
// Short pass/fail mark placed after a value.
std::string verdictMark(double a, double b);

// "Udregning trin for trin" with the (title, body) steps numbered from 1.
std::string stepsHtml(const std::vector<std::pair<std::string, std::string>>& steps);
// The same with each step's reference as a crumb when showRefs is set.
std::string stepsHtmlWithRefs(const std::vector<SheetStep>& steps, bool showRefs);

// The complete sheet card; id is program text and is written into the id attribute.
std::string sheetCard(const std::string& id, const SheetCard& card);

} // namespace fl
