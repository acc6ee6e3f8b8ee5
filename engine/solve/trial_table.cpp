/*
 * Writes the Danish explanation of a numeric search for unknown component values, and the message
 * about which values are lacking. trialTable joins an introduction, a table of trials, the result
 * rows and a box for further solutions into one step. The table does not reuse results from the
 * search: trialRows computes the whole circuit again for each path point it shows. Unknowns and
 * their numbers are paired by index throughout, so both lists must be in the same order; an index
 * without a number is passed on as NAN.
 */
#include "solve/trial_table.h"

#include <cmath>
#include <exception>

#include "catalogue/units.h"
#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "core/text_util.h"

namespace fl {

namespace {

std::string spans(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys)
        out.push_back(varSpan(k));
    return join(out, ", ");
}

// Shared by the trial cells, the result rows and the further solutions, so an unknown has the same
// unit and number format in all three.
std::string unknownValue(const std::string& key, double v) {
    return fmtValUnit(v, unitOfKey(key));
}

std::string solutionText(const SearchSolution& s, const std::vector<std::string>& unknowns) {
    std::vector<std::string> parts;
    // A solution with fewer values than unknowns gives NAN for the rest instead of reading past
    // the end.
    for (std::size_t i = 0; i < unknowns.size(); ++i)
        parts.push_back(varSpan(unknowns[i]) + " = " +
                        unknownValue(unknowns[i], i < s.values.size() ? s.values[i] : NAN));
    return join(parts, ", ");
}

// Which path points become rows: all of a short path, else the first five and the last four.
std::vector<std::size_t> shownPoints(std::size_t count) {
    std::vector<std::size_t> rows;
    // Nine is the five first plus the four last. With 12 points the rows are 0-4 and 8-11. For
    // fewer than nine the two runs would overlap, and below four count - 4 would wrap around, so
    // short paths take this branch.
    if (count <= 9) {
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back(i);
        return rows;
    }
    for (std::size_t i = 0; i < 5; ++i)
        rows.push_back(i);
    for (std::size_t i = count - 4; i < count; ++i)
        rows.push_back(i);
    return rows;
}

std::string trialRows(const SearchSolution& solution, const std::vector<std::string>& unknowns,
                      const std::vector<SearchTarget>& targets, bool ac, const ValuesMap& values,
                      const SameValuePairs& sameAs) {
    std::string html = "<div class=\"tbl\"><table><tr><th>Forsøg</th>";
    for (const auto& k : unknowns)
        html += "<th>" + varSpan(k) + "</th>";
    for (const auto& t : targets)
        html += "<th>" + varSpan(t.key) + " udregnet</th>";
    html += "</tr>";
    const std::vector<std::size_t> rows = shownPoints(solution.path.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<double>& point = solution.path[rows[r]];
        ValuesMap computed;
        // Caught row by row, so a guess the circuit cannot be computed for costs its own target
        // cells and not the whole table; the guessed values are still shown.
        try {
            computed = computeWholeCircuit(buildTrialValues(values, unknowns, point, sameAs), ac);
        } catch (const std::exception&) {
            computed.clear(); // the row shows "?" for what it could not compute
        }
        // shownPoints ends with the last index of the path, so this row is the point where the
        // search stopped. The others show their place in the path: 12 points give 1-5, 9, 10, 11
        // and then "Resultat", with the gap visible in the numbering.
        const bool last = r + 1 == rows.size();
        const std::string c = last ? " class=\"calc\"" : "";
        html += "<tr" + c + "><td>" +
                (last ? std::string("Resultat") : std::to_string(rows[r] + 1)) + "</td>";
        for (std::size_t i = 0; i < unknowns.size(); ++i)
            html += "<td" + c + ">" + unknownValue(unknowns[i], i < point.size() ? point[i] : NAN) +
                    "</td>";
        for (const auto& t : targets)
            html += "<td" + c + ">" +
                    fmtValUnit(valueOrNaN(computed, t.key), unitForSymbol(t.key)) + "</td>";
        html += "</tr>";
    }
    return html + "</table></div>";
}

} // namespace

std::vector<SheetStep> trialTable(const SearchSolution& solution,
                                  const std::vector<std::string>& unknowns,
                                  const std::vector<SearchTarget>& targets, bool ac,
                                  const std::vector<SearchSolution>& others,
                                  const ValuesMap& values, const SameValuePairs& sameAs) {
    std::vector<std::string> given;
    for (const auto& t : targets)
        given.push_back(varSpan(t.key) + " = " + fmtValUnit(t.value, unitForSymbol(t.key)));
    std::string html =
        "<p class=\"hint0\">De ukendte (" + spans(unknowns) +
        ") kan ikke isoleres i én formel ad gangen her, fordi de hænger sammen gennem hele "
        "kredsen. Så programmet prøver sig frem: det gætter på de ukendte, regner hele kredsen "
        "igennem (med de samme formler som nedenfor – for vekselstrøm med komplekse tal, "
        "Parallel s. 10–11) og retter gættet, indtil de udregnede værdier passer med de "
        "opgivne: " +
        join(given, ", ") + ".</p>";
    // Each unknown adds a column, so from four unknowns on the table is left out, and with it the
    // repeated computing; the introduction and the result rows remain.
    if (unknowns.size() <= 3)
        html += trialRows(solution, unknowns, targets, ac, values, sameAs);
    // These numbers come from solution.values, while the last trial row shows the last point of
    // solution.path. A change to how the search fills one of them has to keep the other in step.
    std::vector<StepRow> result;
    for (std::size_t i = 0; i < unknowns.size(); ++i)
        result.push_back(
            {varSpan(unknowns[i]),
             "<b>" +
                 unknownValue(unknowns[i], i < solution.values.size() ? solution.values[i] : NAN) +
                 "</b>",
             "passer med alle opgivne værdier", false, true});
    html += eqTable(result);
    // The further solutions are listed with their values alone; no trials are computed for them.
    if (!others.empty()) {
        std::vector<std::string> texts;
        for (const auto& o : others)
            texts.push_back(solutionText(o, unknowns));
        html +=
            msgBox("Bemærk: der findes også en anden løsning, som passer lige så godt: " +
                       join(texts, " – eller ") + ". Tjek opgaven for, hvilken der er den rigtige.",
                   false);
    }
    SheetStep step;
    step.title = "De ukendte findes ved at prøve sig frem";
    step.body = std::move(html);
    return {std::move(step)};
}

// The sentences are independent and keep a fixed order. With one unknown and a finite U, the first
// and the last are written; with no unknowns and a finite U or I, none is.
std::string missingValuesMessage(const std::vector<std::string>& unknowns, const ValuesMap& values,
                                 bool ac) {
    std::vector<std::string> sentences;
    if (!unknowns.empty())
        sentences.push_back("Disse værdier kendes ikke: <b>" + spans(unknowns) +
                            "</b>. Skriv dem, hvis opgaven giver dem.");
    // One finite value of the two is enough to leave this sentence out; a key absent from the map
    // counts like a value that is not finite.
    if (!std::isfinite(valueOrNaN(values, "U")) && !std::isfinite(valueOrNaN(values, "I")))
        sentences.push_back("Der mangler en spænding eller strøm: skriv kildespændingen " +
                            varSpan("U") + " eller den samlede strøm " + varSpan("I") + ".");
    if (!unknowns.empty()) {
        // The suggestions differ because impedance and power factor are offered for alternating
        // current alone.
        const std::string alternatives = ac ? varSpan("I") + ", " + varSpan("Z") + ", " +
                                                  varSpan("P") + " eller " + varSpan("cosphi")
                                            : varSpan("I") + " eller " + varSpan("P_tot");
        sentences.push_back("Er en værdi ukendt med vilje, skal opgaven give en anden størrelse i "
                            "stedet – fx " +
                            alternatives +
                            ", eller en kendt spænding eller strøm ved en komponent (kolonnerne "
                            "\"Kendt U\" og \"Kendt I\"). Der skal være lige så mange kendte "
                            "værdier som ukendte.");
    }
    return join(sentences, " ");
}

} // namespace fl
