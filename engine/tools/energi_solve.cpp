/*
 * Turns a list of appliances and an electricity price into energy, cost and a finished sheet, with
 * an optional comparison of power before and after a replacement. Rows are handled one by one:
 * untouched ones are skipped, unreadable ones are left out with a reason, and impossible numbers
 * stop the whole calculation. The rows that count feed the totals, the table and the share bar,
 * and the first of them supplies the worked example. The comparison is separate, so when it is
 * incomplete the appliance totals are still shown. Messages, marked fields and HTML are all
 * collected in the one result object passed through.
 */
#include "tools/energi_solve.h"
#include "catalogue/formula_names.h"

#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/explain_blocks.h"
#include "figures/share_bar.h"
#include "tools/field_checks.h"

namespace fl {

namespace {

const char* const standardRef = standardFormulaPage;

// Filled by position in solveEnergi, so the order of the members matters: price, energy and power
// are all doubles, and swapping two would compile without complaint.
struct Appliance {
    double price = 0;
    double energy = 0;
    double power = 0;    // W as typed
    std::string display; // escaped name, or "–"
    std::string barLabel;
};

// The bar's label keeps letters, digits, blanks, hyphens and every byte of a UTF-8 sequence
// (æ, ø, å, "–"); filtered from the typed name, so "&" does not leave "amp" behind.
std::string barLabel(const std::string& name) {
    std::string label;
    for (char ch : name) {
        // Where char is signed, the bytes of "ø" are negative and would fail the 0x80 test; the
        // cast brings them into 128–255.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
            (c >= 'a' && c <= 'z') || c == ' ' || c == '-')
            label += ch;
    }
    // A name made of dropped signs, such as "&&", leaves nothing and gets the dash. Trimming
    // serves the test alone; the label keeps its outer blanks.
    return trim(label).empty() ? "–" : label;
}

// "„Køleskab“", or "apparat nr. 2" for a row without a name.
std::string rowName(const std::string& name, std::size_t position) {
    // The position is the one shown to people, counted from 1, so callers pass the index plus one.
    // The name is escaped here and can go straight into a message.
    return name.empty() ? "apparat nr. " + std::to_string(position) : "„" + htmlEscape(name) + "“";
}

std::string badRowText(const std::string& name, std::size_t position) {
    return "Effekt, timer pr. dag og dage kan ikke være negative. Ret tallene for " +
           rowName(name, position) + ".";
}

// Names one input cell by column and zero-based row: the power of the first row is "P:0", though
// messages call that row number 1.
std::string cellKey(const char* column, std::size_t row) {
    return std::string(column) + ":" + std::to_string(row);
}

// A row the student left as the add button made it: no name, power or hours.
bool unusedRow(const ApplianceRow& row) {
    // The days cell is deliberately not asked about: a row holding just 365 days still counts as
    // unused and is neither reported nor counted.
    return trim(row[0]).empty() && trim(row[1]).empty() && trim(row[2]).empty();
}

using Units = std::vector<std::string>;

// The units a column's heading asks for, as a student writes them after the number: "60 W",
// "5 h" or "5 timer" in "Timer pr. dag", "365 dage" in "Dage".
const Units kWatts = {"W"};
const Units kHours = {"h", "t", "time", "timer", "h/dag", "t/dag", "timer/dag", "timer pr. dag"};
const Units kDays = {"d", "dag", "dage", "døgn"};

// A cell's number, read with or without one of its column's units; NaN when unreadable.
double cellValue(const std::string& text, const Units& units, bool* blank = nullptr) {
    // The first unit that gives a finite number wins, and a bare number is the fallback. The blank
    // flag is passed on to that fallback alone, so a caller must set it beforehand, as cellProblem
    // does.
    for (const std::string& unit : units)
        if (const double x = parseNumberIn(text, unit); std::isfinite(x))
            return x;
    return parseNumber(text, blank);
}

// Why a cell of a row leaves the row out of the totals; "" when its number can be used.
std::string cellProblem(const std::string& text, const char* what, const Units& units) {
    // The order decides the wording: a usable number gives no text, then an empty cell is
    // "mangler", then a number too large is told apart from text that cannot be read. The typed
    // text is escaped because the result ends up in HTML.
    bool blank = false;
    if (std::isfinite(cellValue(text, units, &blank)))
        return "";
    if (blank)
        return std::string(what) + " mangler";
    if (numberTooLarge(text))
        return std::string(what) + " „" + htmlEscape(trim(text)) + "“ er for stort et tal";
    return std::string(what) + " „" + htmlEscape(trim(text)) + "“ kan ikke læses";
}

// "2 af 3 apparater", "1 apparat".
std::string applianceCount(std::size_t counted, std::size_t all) {
    // The noun follows the full count, not the counted part: 1 of 1 gives "1 apparat", but 1 of 2
    // gives "1 af 2 apparater".
    const std::string noun = all == 1 ? "apparat" : "apparater";
    if (counted == all)
        return std::to_string(all) + " " + noun;
    return std::to_string(counted) + " af " + std::to_string(all) + " " + noun;
}

// Everything after the price: appliances, totals, comparison and the sheet. Returns false
// with the message set when an input is out of range; evaluation errors pass on.
bool solveEnergi(ToolOut& out, double price, const std::vector<ApplianceRow>& rows,
                 const SavingFields& saving) {
    // A row that is not skipped ends up in done or in leftOut, or stops the function, so after the
    // loop used equals the two sizes added together.
    std::vector<Appliance> done;
    std::vector<SheetStep> steps;
    std::vector<std::string> leftOut; // each row not counted, named, with why
    std::size_t used = 0;
    double totalEnergy = 0;
    double totalPrice = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (unusedRow(rows[i]))
            continue;
        ++used;
        const std::string name = trim(rows[i][0]);
        const double watts = cellValue(rows[i][1], kWatts);
        const double hours = cellValue(rows[i][2], kHours);
        const double days = cellValue(rows[i][3], kDays);
        // One unusable cell takes the whole row out, but the loop goes on, so the marked cells and
        // reasons of several rows add up.
        if (!std::isfinite(watts) || !std::isfinite(hours) || !std::isfinite(days)) {
            std::vector<std::string> why;
            // In the same order as the row's cells after the name: entry c belongs to cell c + 1.
            const std::tuple<const char*, const char*, const Units*> cells[] = {
                {"P", "effekten", &kWatts},
                {"h", "timer pr. dag", &kHours},
                {"d", "antal dage", &kDays}};
            for (std::size_t c = 0; c < 3; ++c)
                if (std::string problem =
                        cellProblem(rows[i][c + 1], std::get<1>(cells[c]), *std::get<2>(cells[c]));
                    !problem.empty()) {
                    why.push_back(std::move(problem));
                    out.fields.push_back(cellKey(std::get<0>(cells[c]), i));
                }
            std::string named = rowName(name, i + 1);
            // Done for nameless rows alone, where the first byte is a plain "a". A named row
            // starts with "„", which takes several bytes in UTF-8, and overwriting the first would
            // break the character.
            if (name.empty())
                named[0] = 'A'; // "Apparat nr. 2" opens its line
            leftOut.push_back(named + ": " + join(why, ", ") + ".");
            continue;
        }
        // A negative number refuses the whole calculation instead of leaving the row out. Zero
        // watts or zero days pass and give a row costing 0 kr.
        if (watts < 0 || hours < 0 || days < 0) {
            out.message = msgBox(badRowText(name, i + 1), true);
            out.fields.clear(); // a refusal marks only what it is about
            for (const auto& [column, value] : {std::pair{"P", watts}, {"h", hours}, {"d", days}})
                if (value < 0)
                    out.fields.push_back(cellKey(column, i));
            return false;
        }
        // Replaces the marks gathered from rows left out earlier, so that the form points at this
        // one cell.
        if (!inRange(catalogueRange("enAar", "h"), hours)) {
            out.message = msgBox("Timer pr. dag skal være mere end 0 og højst 24, for et døgn har "
                                 "24 timer. Ret tallet for " +
                                     rowName(name, i + 1) + ".",
                                 true);
            out.fields = {cellKey("h", i)};
            return false;
        }
        // Power goes in as kW so that E comes out in kWh: 60 W for 5 h a day over 365 days is 0.06
        // · 5 · 365 = 109.5 kWh, and at 2 kr/kWh the price is 219 kr.
        std::map<std::string, double> values = {
            {"P", watts / 1000}, {"h", hours}, {"d", days}, {"k_el", price}};
        StepResult energy, cost;
        try {
            // The price expression reads E, which is not in the list above but comes from this
            // first evaluation, so the two calls cannot change places.
            energy = stepEvalText("E", "P*h*d", values, "kWh", nullptr);
            cost = stepEvalText("Pris", "E*k_el", values, "kr", nullptr);
        } catch (const std::exception&) {
            out.message = msgBox("Med tallene for " + rowName(name, i + 1) +
                                     " bliver energien og prisen for store til at regne med. "
                                     "Tjek effekten, timerne og dagene – er præfikserne og "
                                     "tierpotenserne rigtige?",
                                 true);
            out.fields = {cellKey("P", i), cellKey("h", i), cellKey("d", i)};
            return false;
        }
        // Tested before the row is added to done, so it holds for the first counted row alone.
        // That row supplies the worked example even when rows before it were left out; later rows
        // appear just in the table.
        if (done.empty()) {
            const std::string shown = name.empty() ? "apparat" : htmlEscape(name);
            steps.push_back(
                {"Eksempel – " + shown +
                     ": energi over perioden (E = P · timer pr. dag · dage), P i kW",
                 standardRef,
                 hintPara(fmtValUnit(watts, "W") + " = " + fmtValUnit(watts / 1000, "kW")) +
                     energy.html,
                 "", ""});
            steps.push_back({"Pris (Pris = E · elpris)", standardRef, cost.html, "", ""});
        }
        done.push_back({cost.value, energy.value, watts, name.empty() ? "–" : htmlEscape(name),
                        barLabel(name)});
        totalEnergy += energy.value;
        totalPrice += cost.value;
    }
    // Also needed when nothing could be counted, since the refusal below then lists why the rows
    // failed.
    const std::string rowsLeftOut = join(leftOut, "<br>");
    if (done.empty()) {
        out.message = msgBox("Udfyld mindst ét apparat med effekt, timer og dage." +
                                 (leftOut.empty() ? std::string() : "<br>" + rowsLeftOut),
                             true);
        return false;
    }
    // Each row is finite, but their sum may not be.
    if (!std::isfinite(totalEnergy) || !std::isfinite(totalPrice)) {
        out.message = msgBox("Energien og prisen i alt bliver for store til at regne med. Tjek "
                             "apparaterne med de største tal – er præfikserne og tierpotenserne "
                             "rigtige?",
                             true);
        return false;
    }

    std::string table = "<div class=\"tbl\"><table><tr><th>Apparat</th><th>Effekt</th>"
                        "<th>Energi</th><th>Pris</th></tr>";
    for (const Appliance& a : done)
        table += "<tr><td>" + a.display + "</td><td>" + fmtValUnit(a.power, "W") + "</td><td>" +
                 fmtValUnit(a.energy, "kWh") + "</td><td>" + fmtValUnit(a.price, "kr") +
                 "</td></tr>";
    // Measured against the rows in use, so three filled rows with one unreadable read "2 af 3
    // apparater". The total row carries this just when something was left out, while the headline
    // shows it in either case.
    const std::string counted = applianceCount(done.size(), used);
    table += "<tr class=\"calc\"><td><b>I alt" +
             (leftOut.empty() ? std::string() : " (" + counted + ")") +
             "</b></td><td></td><td><b>" + fmtValUnit(totalEnergy, "kWh") + "</b></td><td><b>" +
             fmtValUnit(totalPrice, "kr") + "</b></td></tr></table></div>";

    // The bar divides the price, not the energy. With a single appliance there is nothing to
    // compare and the figure stays empty.
    std::vector<SharePart> shares;
    for (const Appliance& a : done)
        shares.push_back({a.barLabel, a.price});
    const std::string figure =
        done.size() >= 2 ? shareBar(shares, "kr", "Fordeling af prisen") : std::string();

    // Each field read with the unit it names, as its field shows it.
    const double before = parseNumberIn(saving[0], "W");
    const double after = parseNumberIn(saving[1], "W");
    const double yearly = parseNumberIn(saving[2], "h");
    const double investment = parseNumberIn(saving[3], "kr");
    // A field without a readable number is NaN here, and NaN < 0 is false, so empty fields pass
    // and are dealt with further down.
    for (double v : {before, after, yearly, investment}) {
        if (v < 0) {
            out.message = msgBox("Effekt før og efter, brugstid pr. år og investering kan ikke "
                                 "være negative. Ret tallene i sammenligningen.",
                                 true);
            return false;
        }
    }
    // A comparison begun but not computable says why instead of vanishing.
    std::vector<std::string> cmpWhy;
    const std::tuple<const char*, const char*, const char*> cmpCells[] = {
        {"P1w", "effekten før", "W"}, {"P2w", "effekten efter", "W"}, {"tt", "brugstiden", "h"}};
    // An investment typed on its own does not begin a comparison, so it brings no complaint about
    // the other three fields.
    const bool cmpBegun =
        !trim(saving[0]).empty() || !trim(saving[1]).empty() || !trim(saving[2]).empty();
    for (std::size_t c = 0; c < 3 && cmpBegun; ++c) {
        const auto& [key, what, unit] = cmpCells[c];
        if (std::string problem = cellProblem(saving[c], what, {unit}); !problem.empty()) {
            cmpWhy.push_back(std::move(problem));
            out.fields.emplace_back(key);
        }
    }
    std::string cmpNote;
    if (!cmpWhy.empty()) {
        std::string why = join(cmpWhy, ", ");
        // Works on a single byte, which is enough because the reasons begin with "effekten" or
        // "brugstiden". The cast is there because toupper is undefined for negative char values.
        why[0] = char(std::toupper(static_cast<unsigned char>(why[0])));
        cmpNote = msgBox("Besparelsen er ikke regnet: " + why + ".", true);
    }
    std::string cells;
    if (std::isfinite(before) && std::isfinite(after) && std::isfinite(yearly)) {
        // The powers are turned into kW as in the rows: 60 W before, 10 W after, 1000 h a year and
        // 2 kr/kWh save (0.06 − 0.01) · 1000 · 2 = 100 kr. A higher power after gives a negative
        // saving, which is shown as it is.
        std::map<std::string, double> values = {
            {"P1", before / 1000}, {"P2", after / 1000}, {"t", yearly}, {"k_el", price}};
        StepResult b;
        try {
            b = stepEvalText("B", "(P1-P2)*t*k_el", values, "kr", nullptr);
        } catch (const std::exception&) {
            out.message = msgBox("Med tallene i sammenligningen bliver besparelsen for stor til "
                                 "at regne med. Tjek effekterne før og efter og brugstiden – er "
                                 "præfikserne og tierpotenserne rigtige?",
                                 true);
            return false;
        }
        steps.push_back(
            {"Besparelse pr. år ((P<sub>1</sub> − P<sub>2</sub>) · t · elpris)", standardRef,
             hintPara(fmtValUnit(before, "W") + " = " + fmtValUnit(before / 1000, "kW") + " og " +
                      fmtValUnit(after, "W") + " = " + fmtValUnit(after / 1000, "kW")) +
                 b.html,
             "", ""});
        std::vector<KvCell> kv = {{"<span>Besparelse pr. år</span>", b.value, "kr", true},
                                  {"<span>Sparet energi pr. år</span>",
                                   (before / 1000 - after / 1000) * yearly, "kWh", true}};
        // An empty investment is left without comment, as the payback time is optional. One that
        // is typed but unreadable gets a note and a mark, while the saving itself is still shown.
        if (const std::string problem = cellProblem(saving[3], "investeringen", {"kr"});
            !problem.empty() && !trim(saving[3]).empty()) {
            out.fields.emplace_back("Inv");
            cmpNote = msgBox("Tilbagebetalingstiden er ikke regnet: " + problem + ".", true);
        } else if (std::isfinite(investment) && !(b.value > 0)) {
            cmpNote = msgBox("Tilbagebetalingstiden er ikke regnet: det nye sparer ikke noget, "
                             "for effekten efter er ikke mindre end effekten før.",
                             true);
        }
        // A positive saving is required both to avoid dividing by zero and to keep a negative
        // payback time off the sheet. An investment of 300 kr against 100 kr a year gives 3 years.
        if (std::isfinite(investment) && b.value > 0) {
            values["Inv"] = investment;
            // B comes from the evaluation of the saving above. This call has no handler of its
            // own, so a throw here ends in energiSolve's catch and no sheet is returned.
            const StepResult tb = stepEvalText("T_tb", "Inv/B", values, "år", nullptr);
            steps.push_back({"Tilbagebetalingstid (investering / besparelse pr. år)", standardRef,
                             tb.html, "", ""});
            kv.push_back({"<span>Tilbagebetalingstid</span>", tb.value, "år", true});
        }
        // Built after the payback cell may have been added; without a computable comparison the
        // string stays empty and adds nothing to the results.
        cells = kvGrid(kv);
    }

    SheetCard card;
    card.crumb = "Energi og pris";
    card.title = "Energiforbrug og pris";
    card.facit = "<span class=\"big\">" + fmtValUnit(totalPrice, "kr") +
                 "</span> <span class=\"crumb\">i alt for " + fmtValUnit(totalEnergy, "kWh") +
                 " – " + counted + "</span>";
    // The rows left out are said before the table, so the total is never taken for all.
    card.results =
        (leftOut.empty() ? std::string() : msgBox("Ikke talt med i alt:<br>" + rowsLeftOut, true)) +
        table + cells + cmpNote;
    card.graphics = figure;
    // The steps are moved out, so the local list must not be used after this.
    card.steps = std::move(steps);
    out.html = "<div class=\"result\">" + sheetCard("ensheet", card) + "</div>";
    return true;
}

} // namespace

ToolOut& energiSolve(ToolOut& out, const std::string& priceText,
                     const std::vector<ApplianceRow>& rows, const SavingFields& saving) {
    // Resets the caller's object first, so no message, mark or sheet from an earlier call
    // survives. The returned reference is to that same object.
    out = ToolOut();
    out.title = "Energi og pris";
    // Has to outlive solveEnergi, where the steps are evaluated, so it is a named local here. Its
    // keys match the result names used there: E, Pris, B and T_tb.
    const StepNoteScope describer(mapDescriber({{"E", "energiforbruget"},
                                                {"Pris", "prisen for energien"},
                                                {"B", "besparelsen pr. år"},
                                                {"T_tb", "tilbagebetalingstiden"}}));
    const double price = parseNumberIn(priceText, "kr/kWh");
    // The negated test also refuses NaN, so an unreadable price gets the same message as zero or a
    // negative one.
    if (!(price > 0)) {
        out.message = msgBox("Skriv elprisen i kr/kWh.", true);
        return out;
    }
    try {
        if (!solveEnergi(out, price, rows, saving))
            return out;
    } catch (const std::exception& e) {
        // Takes what solveEnergi does not handle itself. The exception text is escaped because it
        // becomes part of the HTML message.
        out.html.clear();
        out.message = msgBox("Noget passer ikke – tjek værdierne. <span class=\"crumb\">" +
                                 htmlEscape(e.what()) + "</span>",
                             true);
        return out;
    }
    // Success does not mean that every row was counted: the marked fields of rows left out stay in
    // the result beside the finished sheet.
    out.ok = true;
    return out;
}

} // namespace fl
