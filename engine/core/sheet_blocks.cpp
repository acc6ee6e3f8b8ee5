/*
 * Builds result sheets as HTML strings, from single quantities up to the whole card. A given row
 * wraps the equation eqHtml writes, and sheetCard joins such rows, the numbered steps and the
 * caller's ready fragments in a fixed order. Both verdict functions judge by the same relative
 * difference but draw the line for an exact match at different places. A div opened in one string
 * may be closed in a later one, so openings and closings must be changed together.
 */
#include "core/sheet_blocks.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/text_util.h"

namespace fl {

namespace {

// The degree sign stands tight against the number, other units after a space.
std::string unitSuffix(const std::string& unit) {
    if (unit.empty())
        return "";
    if (unit == "°")
        return unit;
    return " " + unit;
}

// The crumb brings its own leading space, so an empty one leaves no gap after the title.
std::string stepHtml(std::size_t number, const std::string& title, const std::string& crumb,
                     const std::string& body) {
    return "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" + std::to_string(number) +
           "</span> " + title + crumb + "</p>" + body + "</div>";
}

// Leaves the "steps" div open; both step functions close it after their loop.
const char* const kStepsOpen = "<h3 class=\"sh\">Udregning trin for trin</h3><div class=\"steps\">";

} // namespace

std::string eqHtml(const std::string& symbol, const std::string& typedText, double value,
                   const std::string& unit) {
    std::string head = varSpan(symbol) + " = ";
    std::string tail = fmtValUnit(value, unit);
    // Typed with its unit ("4,7 kΩ"): shown as the number and prefix with the unit once.
    const std::string typed = withoutUnit(typedText, unit);
    if (typed.empty())
        return head + tail;
    double typedValue = 0;
    std::string prefix;
    // "4,7 kΩ" gives "4,7 kΩ = " and then the value. A number without a prefix falls through and
    // is shown once, since repeating it would tell nothing new.
    if (scanNumber(typed, typedValue, prefix) && !prefix.empty()) {
        if (prefix == "u")
            prefix = "µ";
        return head + fmtNum(typedValue, 5) + " " + prefix + unit + " = " + tail;
    }
    // An expression such as "2*115" in volts stands before its result. It is escaped because typed
    // text may hold "<" or "&".
    if (!isPlainNumber(typed))
        return head + htmlEscape(typed) + unitSuffix(unit) + " = " + tail;
    return head + tail;
}

std::string knownRow(const std::string& symbol, const std::string& typed, double value,
                     const std::string& unit, const std::string& source) {
    std::string crumb;
    if (!source.empty())
        crumb = " <span class=\"crumb\">– " + source + "</span>";
    return "<div>" + eqHtml(symbol, typed, value, unit) + crumb + "</div>";
}

std::string kvGrid(const std::vector<KvCell>& cells) {
    std::string html = "<table class=\"kvgrid\">";
    for (std::size_t row = 0; row < cells.size(); row += 4) {
        html += "<tr>";
        for (std::size_t i = row; i < row + 4; ++i) {
            // The last row is filled up to four columns: five cells give two rows, the second with
            // three empty tiles.
            if (i >= cells.size()) {
                html += "<td class=\"kvempty\"></td>";
                continue;
            }
            const KvCell& cell = cells[i];
            std::string label =
                cell.key.find('<') != std::string::npos ? cell.key : varSpan(cell.key);
            // The leading space lets the same text extend both class lists, "kv hl" and "val hl".
            std::string h = cell.highlight ? " hl" : "";
            html += "<td class=\"kv" + h + "\"><span class=\"k\">" + label +
                    "</span><br><span class=\"val" + h + "\">" +
                    (cell.prefixed ? fmtPrefixed(cell.value, cell.unit)
                                   : fmtValUnit(cell.value, cell.unit)) +
                    "</span></td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

std::string msgBox(const std::string& text, bool bad) {
    return std::string(bad ? "<div class=\"msg bad\">" : "<div class=\"msg\">") + text + "</div>";
}

// The floor of 1e-12 keeps two zeros from dividing zero by zero; they give 0. For 230 and 229 the
// result is 1/230, about 0.0043.
double relDiff(double a, double b) {
    return std::abs(a - b) / std::max({std::abs(a), std::abs(b), 1e-12});
}

// A NaN difference fails both comparisons and so lands on the failing verdict.
std::string verdictPara(double a, double b) {
    double d = relDiff(a, b);
    if (d <= 1e-6)
        return "<p class=\"ok\">✓ Passer</p>";
    // Up to one percent counts as rounding: 229 against 230 passes with the note, 227 against 230
    // (0.013) fails.
    if (d <= 0.01)
        return "<p class=\"ok\">✓ Passer – den lille forskel skyldes afrunding af de opgivne "
               "tal</p>";
    return "<p class=\"bad\">✗ Passer ikke</p>";
}

// The plain tick reaches further than in verdictPara: 230 against 230.01 differs by about 0.00004,
// so it gets the plain tick here but the rounding note there. NaN ends at the cross here too.
std::string verdictMark(double a, double b) {
    double d = relDiff(a, b);
    if (d <= 1e-4)
        return " <span class=\"ok\">✓</span>";
    if (d <= 0.01)
        return " <span class=\"ok\">≈ ✓ (afrunding)</span>";
    return " <span class=\"bad\">✗</span>";
}

std::string stepsHtml(const std::vector<std::pair<std::string, std::string>>& steps) {
    std::string html = kStepsOpen;
    for (std::size_t i = 0; i < steps.size(); ++i)
        html += stepHtml(i + 1, steps[i].first, "", steps[i].second);
    return html + "</div>";
}

// The number shown is the position in the list, so reordering the steps renumbers them. An empty
// list still gives the heading.
std::string stepsHtmlWithRefs(const std::vector<SheetStep>& steps, bool showRefs) {
    std::string html = kStepsOpen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SheetStep& step = steps[i];
        std::string crumb;
        if (showRefs && !step.ref.empty())
            crumb = " <span class=\"crumb\">(" + pageRef(step.ref, "formelsamlingen") + ")</span>";
        html += stepHtml(i + 1, step.title, crumb, step.body);
    }
    return html + "</div>";
}

std::string sheetCard(const std::string& id, const SheetCard& card) {
    std::string html = "<div class=\"card sheet\" id=\"" + id +
                       "\"><div class=\"sheet-head\"><div class=\"crumb\">" + card.crumb + " · " +
                       todayText() + "</div><h2>" + card.title + "</h2></div>";
    // Optional sections are left out together with their wrapper or heading when their text is
    // empty.
    if (!card.facit.empty())
        html += "<div class=\"spoiler\"><div class=\"facit\"><span class=\"k\">FACIT</span> "
                "&nbsp; " +
                card.facit + "</div></div>";
    if (!card.spoiler.empty())
        html += "<div class=\"spoiler\">" + card.spoiler + "</div>";
    if (!card.spoilerAlt.empty())
        html += "<div class=\"spoiler-alt\">" + card.spoilerAlt + "</div>";
    html += card.intro;
    if (!card.known.empty())
        html +=
            "<h3 class=\"sh\">Givet</h3><div class=\"known\">" + joinParts(card.known) + "</div>";
    html += stepsHtmlWithRefs(card.steps, true);
    // This spoiler stays open around results, check, graphics and tail, and is written even when
    // all of them are empty.
    html += "<div class=\"spoiler\">";
    if (!card.results.empty())
        html += "<h3 class=\"sh\">Resultater</h3>" + card.results;
    if (!card.check.empty())
        html += "<h3 class=\"sh\">Kontrol</h3>" + card.check;
    if (!card.graphics.empty())
        html += "<h3 class=\"sh\">Grafik</h3>" + card.graphics;
    // The first closing div ends the spoiler, the second the card.
    return html + card.tail + "</div></div>";
}

} // namespace fl
