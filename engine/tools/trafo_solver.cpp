/*
 * Solves an ideal transformer from at least three typed values and builds the result sheet. Input
 * passes reading, a count and a range check before solveSteps works on a copy of the typed values;
 * a failure at one of these returns early with a message. The solved values then feed the table,
 * the figures, the ratio and power checks and the results list. The set of given keys tells typed
 * values from found ones in those later parts.
 */
#include "tools/trafo_solver.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "catalogue/units.h"
#include "core/form_reading.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/trafo_figure.h"
#include "tools/dimension_tables.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

// R_B is left out, so it is neither reported as missing nor offered to the results list; the value
// table adds it by itself.
const std::vector<std::string>& trafoResultKeys() {
    static const std::vector<std::string> keys = {"U_P", "I_P", "N_P", "n",  "S",
                                                  "NV",  "U_S", "I_S", "N_S"};
    return keys;
}

std::map<std::string, std::string> fieldLabels() {
    std::map<std::string, std::string> table;
    for (const FieldGroup& group : trafoFields())
        for (const FieldDef& field : group.fields)
            table[field.key] = field.label;
    return table;
}

// The field labels and the two sides of the power check.
std::map<std::string, std::string> trafoLabels() {
    // S1 and S2 are not form fields. checkPart creates them for its power balance, so their
    // descriptions have to be added here.
    std::map<std::string, std::string> table = fieldLabels();
    table["S1"] = "effekten ind (primær)";
    table["S2"] = "effekten ud (sekundær)";
    return table;
}

// Every quantity of the transformer is a rating, a count of turns or a load resistance, so
// each is above 0: n = U_P / U_S needs both voltages, and a current of 0 leaves n = I_S / I_P
// without meaning.
std::span<const ToolRange> trafoTypedRanges() {
    static const ToolRange ranges[] = {
        {"U_P", "V", positiveRange()},
        {"I_P", "A", positiveRange()},
        {"N_P", "", catalogueRange("trU", "N1")},
        {"n", "", catalogueRange("trR", "u")},
        {"S", "VA", positiveRange()},
        {"NV", "vind./V", positiveRange()},
        {"U_S", "V", positiveRange()},
        {"I_S", "A", positiveRange()},
        {"N_S", "", catalogueRange("trU", "N2")},
        {"R_B", "Ω", catalogueRange("ohm", "R")},
    };
    return ranges;
}

// Ratio from each side that is complete, then the power balance; an evaluation error ends the
// part with what was built before it.
std::string checkPart(const std::map<std::string, double>& values) {
    std::string html;
    try {
        // S1 and S2 are stored in this copy, so the caller's values stay as solved.
        auto work = values;
        static const char* const ratios[] = {"U_P/U_S", "N_P/N_S", "I_S/I_P"};
        for (const char* formula : ratios) {
            bool complete = true;
            // A ratio with an unknown side is skipped: with U_P = 230, U_S = 23, I_P = 2 and I_S =
            // 20 but no turns, U_P/U_S and I_S/I_P both give 10 and N_P/N_S is left out.
            for (const std::string& var : variablesOf(parse(formula)))
                complete = complete && finiteIn(values, var);
            if (!complete)
                continue;
            // Each formula writes n, so each gets a fresh copy and none sees the ratio worked out
            // before it.
            auto copy = work;
            const std::string ratio = stepEvalText("n", formula, copy, "", nullptr).html;
            // The heading comes with its first worked ratio, never alone.
            if (html.empty())
                html += "<p class=\"hint0\">Omsætningsforholdet skal være det samme, uanset om "
                        "det regnes med spændinger, vindinger eller strømme:</p>";
            html += ratio;
        }
        if (finiteIn(values, "U_P") && finiteIn(values, "I_P") && finiteIn(values, "U_S") &&
            finiteIn(values, "I_S")) {
            // Collected apart from html, so an error in either product leaves out the whole
            // balance, heading included.
            std::string balance =
                "<p class=\"hint0\">Ideel transformer: effekten ind er lig effekten ud:</p>";
            balance += stepEvalText("S1", "U_P*I_P", work, "VA", nullptr).html;
            balance += stepEvalText("S2", "U_S*I_S", work, "VA", nullptr).html;
            // The allowed gap is a millionth of S1 but at least 1e-6 VA: 230 V · 2 A = 460 VA
            // accepts an S2 within 0.00046 VA. The floor of 1.0 keeps the limit from shrinking to
            // nothing when S1 is tiny.
            const double s1 = work.at("S1");
            const double s2 = work.at("S2");
            // The scale is S1 itself, as the formula book's check reads.
            balance += std::abs(s1 - s2) <= 1e-6 * std::max(s1, 1.0)
                           ? "<p class=\"ok\">✓ Passer</p>"
                           : "<p class=\"bad\">✗ Passer ikke</p>";
            html += balance;
        }
    } catch (const std::exception&) {
    }
    return html;
}

} // namespace

ToolOut& trafoSolve(ToolOut& out, const std::map<std::string, std::string>& fields) {
    // Lives until the function returns, so it spans both the solve and the evaluations in
    // checkPart.
    StepNoteScope describe(mapDescriber(trafoLabels()));
    // Cleared first, so a reused record carries nothing over and the early returns leave ok false.
    out = ToolOut();
    out.title = "Transformer";

    const KnownValues kv = knownValues(fields);
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return out;
    }
    std::set<std::string> given;
    for (const auto& [key, value] : kv.values)
        given.insert(key);
    // R_B counts towards the three like the other fields.
    if (given.size() < 3) {
        out.message =
            msgBox("Udfyld mindst tre af værdierne (fx U<sub>P</sub>, U<sub>S</sub> og S).", true);
        return out;
    }
    if (const FieldFault fault = typedOutOfRange(kv.values, trafoTypedRanges()); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }

    // kv.values has to stay as typed, since the known rows and the second figure read it after the
    // solve.
    std::map<std::string, double> values = kv.values;
    const StepSolution solution = solveSteps(trafoRelations(), values, {});
    std::vector<std::string> missing;
    for (const std::string& key : trafoResultKeys())
        if (!finiteIn(values, key))
            missing.push_back(key);
    const std::vector<StepMismatch> findings = checkSteps(solution.steps, values);

    // Nothing new was found: the findings decide whether the user is asked for more values or told
    // that the typed ones clash.
    if (solution.solved.empty()) {
        out.message =
            findings.empty()
                ? msgBox("Med de værdier kan programmet ikke finde mere. Udfyld flere – fx både "
                         "U<sub>P</sub> og U<sub>S</sub> (så kendes n), og S eller en af "
                         "strømmene.",
                         true)
                : msgBox("De givne værdier passer ikke sammen:<br>" + checkLines(findings), true);
        return out;
    }

    const std::map<std::string, std::string> labelOf = fieldLabels();
    std::vector<std::string> known;
    for (const std::string& key : given) {
        const auto label = labelOf.find(key);
        known.push_back(knownRow(key, kv.texts.at(key), kv.values.at(key), unitForSymbol(key),
                                 label == labelOf.end() ? "" : label->second));
    }

    std::string intro;
    if (!missing.empty())
        intro += msgBox("Disse kunne ikke findes ud fra de givne værdier: " + keyListHtml(missing) +
                            ". Udfyld flere værdier, hvis du skal bruge dem.",
                        false);
    // A clash is only a warning here: something was found, so the sheet is still shown and ok
    // becomes true.
    if (!findings.empty())
        intro += msgBox("Nogle af de givne værdier passer ikke sammen:<br>" + checkLines(findings),
                        true);

    std::vector<KvCell> cells;
    std::vector<std::string> tableKeys = trafoResultKeys();
    tableKeys.push_back("R_B");
    for (const std::string& key : tableKeys)
        if (finiteIn(values, key))
            cells.push_back({key, values.at(key), unitForSymbol(key), !given.count(key)});

    const auto foundClass = [&given](const std::string& key) { return notGivenClass(given, key); };
    const auto noClass = [](const std::string&) { return std::string(); };
    SheetCard sheet;
    sheet.crumb = "Transformer";
    sheet.title = "Udregning af transformeren";
    // This figure shows typed and found values with the found ones marked; the alternative shows
    // only what was typed.
    sheet.spoiler = figImg(trafoFigure(values, foundClass), 720) +
                    "<p class=\"crumb center\">Blå værdier er fundet ved udregning</p>";
    sheet.spoilerAlt = figImg(trafoFigure(kv.values, noClass), 720);
    sheet.intro = intro;
    sheet.known = known;
    sheet.steps = solution.solved;
    sheet.results = kvGrid(cells);
    sheet.check = checkPart(values);
    out.html = "<div class=\"result\">" + sheetCard("tsheet", sheet) + "</div>";

    // Only values the solve added go to the list; typed ones are filtered out.
    for (const std::string& key : trafoResultKeys())
        if (!given.count(key) && finiteIn(values, key))
            out.values.push_back({unitForSymbol(key), values.at(key), key});
    out.ok = true;
    return out;
}

} // namespace fl
