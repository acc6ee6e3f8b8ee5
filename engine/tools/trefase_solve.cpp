/*
 * Solves a three-phase load of equal impedances in star or delta and builds the result sheet.
 * trefaseSolve moves the typed fields to solver keys, checks them and runs the formulas of
 * stepList; foundProblem then rejects results outside their range before extraSections adds the
 * other connection and the fault cases. Form fields and typed ranges call the impedance R, while
 * the solver, figures and results use impKey, which is R or Z_F. Code that reads kv or marks
 * fields therefore needs the field key, and code that reads values needs impKey.
 */
#include "tools/trefase_solve.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "catalogue/units.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/trefase_figure.h"
#include "figures/triangles.h"
#include "tools/dimension_tables.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

const char* const kSheet = "YΔ-arket";

std::map<std::string, std::string> trefaseLabels() {
    std::map<std::string, std::string> table;
    for (const FieldDef& field : trefaseFields())
        table[field.key] = field.label;
    table["Z_F"] = "impedansen pr. fase";
    // R is also a form field, so the label set for it in the loop is replaced here.
    table["R"] = "modstanden pr. fase";
    table["phi"] = "faseforskydningsvinklen";
    table["P_Delta"] = "effekten i trekant";
    table["P_Y"] = "effekten i stjerne";
    table["I_ND"] = "netstrømmen i trekant";
    table["I_NY"] = "netstrømmen i stjerne";
    table["P_fejl"] = "effekten med fejlen";
    table["P_fejlF"] = "effekten med en fase afbrudt";
    table["P_fejlK"] = "effekten med én komponent afbrudt";
    return table;
}

// Only the first two formulas depend on the connection. In star with U_N = 400 V, I_N = 11.547 A
// and cosphi = 1, U_F is 230.94 V, I_F is 11.547 A, the impedance is 20 Ω and P is 8000 W.
std::vector<FormulaStep> stepList(bool star, const std::string& impKey) {
    const std::string common = std::string(kSheet) + ", fælles";
    std::vector<FormulaStep> steps;
    if (star) {
        const std::string ref = std::string(kSheet) + ", stjerne";
        steps.push_back({"U_F", "U_N/sqrt(3)",
                         "Stjerne: fasespændingen er netspændingen delt med √3", ref, nullptr});
        steps.push_back({"I_F", "I_N", "Stjerne: fasestrømmen er lig netstrømmen", ref, nullptr});
    } else {
        const std::string ref = std::string(kSheet) + ", trekant";
        steps.push_back({"U_F", "U_N",
                         "Trekant: hver belastning ligger mellem to faser, så U<sub>F</sub> = "
                         "U<sub>N</sub>",
                         ref, nullptr});
        steps.push_back({"I_F", "I_N/sqrt(3)", "Trekant: fasestrømmen er netstrømmen delt med √3",
                         ref, nullptr});
    }
    steps.push_back({impKey, "U_F/I_F",
                     "Ohms lov for én fase (" + std::string(impKey == "R" ? "R" : "Z") +
                         " = U<sub>F</sub> / I<sub>F</sub>)",
                     kSheet, nullptr});
    steps.push_back({"phi", "acos(cosphi)", "Faseforskydningsvinkel", "12", nullptr});
    steps.push_back({"P", "U_N*I_N*sqrt(3)*cosphi",
                     "Aktiv effekt (P = U<sub>N</sub> · I<sub>N</sub> · √3 · cos φ)", common,
                     nullptr});
    steps.push_back({"S", "U_N*I_N*sqrt(3)",
                     "Tilsyneladende effekt (S = U<sub>N</sub> · I<sub>N</sub> · √3)", common,
                     nullptr});
    // Uses phi, so it depends on the angle step above. acos gives no negative angle, so a Q worked
    // out here from positive voltage and current is not negative either.
    steps.push_back({"Q", "U_N*I_N*sqrt(3)*sin(phi)",
                     "Reaktiv effekt (Q = U<sub>N</sub> · I<sub>N</sub> · √3 · sin φ)", common,
                     nullptr});
    // P and S are listed a second time, from the phase values, which gives another route when the
    // line values are not known: 3 · 230.94 · 11.547 is the same 8000 as 400 · 11.547 · √3.
    steps.push_back({"P", "3*U_F*I_F*cosphi",
                     "Aktiv effekt ud fra fasestørrelserne (P = 3 · U<sub>F</sub> · "
                     "I<sub>F</sub> · cos φ)",
                     kSheet, nullptr});
    steps.push_back({"S", "3*U_F*I_F",
                     "Tilsyneladende effekt ud fra fasestørrelserne (S = 3 · U<sub>F</sub> · "
                     "I<sub>F</sub>)",
                     kSheet, nullptr});
    // Gives a power factor that was not typed. With S = 0 the quotient has no value, a case
    // foundProblem reports when P is above 0.
    steps.push_back({"cosphi", "P/S", "Effektfaktor (cos φ = P / S)", "13", nullptr});
    return steps;
}

// The typed fields, under their field keys; only the reactive power may take a sign.
std::span<const ToolRange> trefaseTypedRanges() {
    // cosphi has no entry because trefaseSolve tests it by itself before these ranges are used.
    static const ToolRange ranges[] = {
        {"U_N", "V", catalogueRange("tfUY", "U_N")}, {"U_F", "V", catalogueRange("tfUY", "U_F")},
        {"I_N", "A", catalogueRange("tfID", "I_N")}, {"I_F", "A", catalogueRange("tfID", "I_F")},
        {"R", "Ω", catalogueRange("tfR", "R")},      {"P", "W", catalogueRange("tfP", "P")},
        {"S", "VA", catalogueRange("tfS", "S")},     {"Q", "VAr", catalogueRange("tfQ", "Q")},
    };
    return ranges;
}

// What the solve may find, in the order of the results; the impedance shares the range of R.
std::vector<ToolRange> trefaseFoundRanges(const std::string& impKey) {
    // A found value is held to the range of its own field. Q is dropped, so a found reactive power
    // gets no range check, and cosphi is added because the typed list lacks it.
    std::vector<ToolRange> ranges;
    for (const ToolRange& range : trefaseTypedRanges())
        if (std::string(range.key) != "Q")
            ranges.push_back(range);
    // The limits stay and only the key changes, so that the entry matches the solver's values when
    // the impedance is kept as Z_F.
    for (ToolRange& range : ranges)
        if (std::string(range.key) == "R")
            range.key = impKey == "R" ? "R" : "Z_F";
    ranges.push_back({"cosphi", "", catalogueRange("tfP", "cosphi")});
    return ranges;
}

// A found value outside its range, or a power factor P / S that is no number because S is 0.
// The fields marked are those the value was worked out from.
FieldFault foundProblem(const std::map<std::string, double>& values,
                        const std::set<std::string>& given, const std::string& impKey,
                        const std::vector<SheetStep>& solved) {
    // The impedance is typed in the field "R".
    const auto fieldsOf = [&](std::vector<std::string> keys) {
        // The marks must name form fields, and sorting gives them a fixed order whatever the order
        // of the solved steps.
        for (std::string& key : keys)
            if (key == impKey)
                key = "R";
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const auto describe = mapDescriber(trefaseLabels());
    for (const ToolRange& range : trefaseFoundRanges(impKey)) {
        // Typed values were checked before the solve, and a value that was not found has nothing
        // to check.
        if (given.count(range.key) || !finiteIn(values, range.key))
            continue;
        FieldFault fault =
            foundOutOfRange(range.key, values.at(range.key), range, describe(range.key),
                            fieldsOf(sourcesOf(range.key, solved, given)));
        // The first fault ends the search, so the user gets one message, for the earliest key in
        // result order.
        if (!fault.empty())
            return fault;
    }
    // S = 0 with P above 0 is a contradiction, as P cannot exceed S. If P is 0 too, no fault is
    // returned and cosphi is simply listed as missing.
    if (!given.count("cosphi") && !finiteIn(values, "cosphi") && finiteIn(values, "P") &&
        finiteIn(values, "S") && values.at("S") == 0 && values.at("P") > 0) {
        std::vector<std::string> marked = sourcesOf("P", solved, given);
        // Both powers can rest on the same field, so a key already taken from P is not added
        // again.
        for (const std::string& key : sourcesOf("S", solved, given))
            if (std::find(marked.begin(), marked.end(), key) == marked.end())
                marked.push_back(key);
        return {msgBox("Med de givne tal bliver " + varSpan("S") + " = 0 VA, men " + varSpan("P") +
                           " = " + fmtValUnit(values.at("P"), "W") +
                           ". Den aktive effekt kan aldrig være større end den tilsyneladende, så "
                           "cos φ = P / S kan ikke findes. De givne værdier passer altså ikke "
                           "sammen – tjek dem igen.",
                       true),
                fieldsOf(marked)};
    }
    return {};
}

// The label as a source text: without its closing parenthesised remark.
std::string sourceOf(const std::string& label) {
    // Cuts at the first " (", but only when the label ends in ")". "Startstrøm (direkte start)"
    // gives "Startstrøm"; unlike plainDescription it keeps the capital letter.
    const auto cut = label.find(" (");
    if (cut == std::string::npos || label.empty() || label.back() != ')')
        return label;
    return label.substr(0, cut);
}

// p is the full power and sets the scale: at 8000 W the value must lie less than 0.008 W from the
// expected one. With p = 0 the limit is 0 and no mark appears.
std::string okMark(double x, double expected, double p) {
    return std::abs(x - expected) < p * 1e-6 ? " <span class=\"ok\">✓</span>" : "";
}

// The other connection and, for a purely resistive load, the broken line or component. An
// evaluation error drops the section being built and those after it.
void extraSections(std::vector<SheetStep>& steps, const std::map<std::string, double>& values,
                   bool star, const std::string& impKey) {
    try {
        if (finiteIn(values, "P") && finiteIn(values, "I_N")) {
            // The formulas need keys for both connections, so they work on a copy and values stays
            // as solved.
            auto copy = values;
            StepResult power;
            StepResult current;
            // From star to delta each load gets √3 times the voltage and so √3 times the current,
            // and the line current is again √3 times the phase current. With 20 Ω on 400 V, 8000 W
            // and 11.55 A become 24000 W and 34.64 A; the way back divides both by 3.
            if (star) {
                copy["P_Y"] = values.at("P");
                copy["I_NY"] = values.at("I_N");
                power = stepEvalText("P_Delta", "3*P_Y", copy, "W", nullptr);
                current = stepEvalText("I_ND", "3*I_NY", copy, "A", nullptr);
            } else {
                copy["P_Delta"] = values.at("P");
                copy["I_ND"] = values.at("I_N");
                power = stepEvalText("P_Y", "P_Delta/3", copy, "W", nullptr);
                current = stepEvalText("I_NY", "I_ND/3", copy, "A", nullptr);
            }
            const std::string sentence =
                star ? "I trekant får hver belastning hele netspændingen (√3 gange mere), så "
                       "effekten og netstrømmen bliver 3 gange større:"
                     : "I stjerne får hver belastning kun U<sub>N</sub>/√3, så effekten og "
                       "netstrømmen bliver 3 gange mindre:";
            // Pushed only after both evaluations have succeeded, so a throw leaves no half-built
            // section.
            steps.push_back(
                {"Hvis de samme belastninger kobles i " + std::string(star ? "trekant" : "stjerne"),
                 kSheet,
                 "<p class=\"hint0\">" + sentence + "</p>" + joinParts({power.html, current.html}),
                 "", ""});
        }
        // Only a load known to be resistive: with a reactive part U_N²/(R+R) would be the
        // apparent, not the active, power.
        const bool resistive =
            finiteIn(values, "cosphi") && std::abs(values.at("cosphi") - 1) <= 1e-6;
        // impKey is also R when cosphi was not typed, so the key alone does not prove a resistive
        // load. A found cosphi has to be 1 as well, and an unknown one skips the section.
        if (impKey == "R" && resistive && finiteIn(values, "R") && finiteIn(values, "U_N") &&
            finiteIn(values, "P")) {
            auto copy = values;
            const double p = values.at("P");
            const std::string ref = std::string(kSheet) + ", fejl";
            if (star) {
                // With 20 Ω per phase on 400 V this is 400² / 40 = 4000 W, half of the 8000 W that
                // the whole star takes.
                const StepResult f = stepEvalText("P_fejl", "U_N**2/(R+R)", copy, "W", nullptr);
                steps.push_back(
                    {"Fejl: en fase eller en komponent afbrudt (stjerne uden nul)", ref,
                     "<p class=\"hint0\">De to resterende modstande sidder i serie mellem to "
                     "faser:</p>" +
                         f.html + "<p class=\"hint0\">Det er halv effekt: P / 2 = " +
                         fmtValUnit(p * 0.5, "W") + okMark(f.value, p * 0.5, p) + "</p>",
                     "", ""});
            } else {
                // With 20 Ω on 400 V the whole delta takes 3 · 8000 = 24000 W. A broken component
                // leaves 8000 + 8000 = 16000 W, two thirds; a broken phase leaves 8000 + 4000 =
                // 12000 W, half. Both are evaluated before the push, so the section appears whole
                // or not at all.
                const StepResult k =
                    stepEvalText("P_fejlK", "U_N**2/R+U_N**2/R", copy, "W", nullptr);
                const StepResult f =
                    stepEvalText("P_fejlF", "U_N**2/R+U_N**2/(R+R)", copy, "W", nullptr);
                steps.push_back(
                    {"Fejl i trekant", ref,
                     "<p class=\"hint0\"><b>En fase afbrudt:</b> én modstand ligger stadig på "
                     "U<sub>N</sub>, og de to andre ligger i serie på U<sub>N</sub>:</p>" +
                         f.html + "<p class=\"hint0\">= halv effekt: P / 2 = " +
                         fmtValUnit(p * 0.5, "W") + okMark(f.value, p * 0.5, p) + "</p>" +
                         "<p class=\"hint0\"><b>Én komponent afbrudt:</b> de to hele modstande "
                         "ligger stadig på U<sub>N</sub>:</p>" +
                         k.html + "<p class=\"hint0\">= 2/3 af effekten: 2/3 · P = " +
                         fmtValUnit(p * 2 / 3, "W") + okMark(k.value, p * 2 / 3, p) + "</p>",
                     "", ""});
            }
        }
    } catch (const std::exception&) {
    }
}

} // namespace

ToolOut& trefaseSolve(ToolOut& out, const std::map<std::string, std::string>& fields,
                      const std::string& connection) {
    // Lives until the function returns, so the evaluations in extraSections are covered as well as
    // the solve.
    StepNoteScope describe(mapDescriber(trefaseLabels()));
    out = ToolOut();
    out.title = "Trefaset";

    const KnownValues kv = knownValues(fields);
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return out;
    }
    // Any text other than "Y" is solved as delta.
    const bool star = connection == "Y";
    const auto typedCos = kv.values.find("cosphi");
    // A typed power factor other than 1 makes the value of field R an impedance, kept under Z_F.
    // If cosphi is 1 or was not typed, the value stays under R. This has to be settled before
    // values is filled, because it decides the key used there.
    const std::string impKey =
        typedCos == kv.values.end() || std::abs(typedCos->second - 1) < 1e-12 ? "R" : "Z_F";

    std::map<std::string, double> values;
    std::set<std::string> given;
    std::vector<std::string> known;
    // Walking the form's own list puts the known rows in form order. The typed text is looked up
    // by field key, while values and given get the solver key.
    for (const FieldDef& field : trefaseFields()) {
        const auto it = kv.values.find(field.key);
        if (it == kv.values.end() || !std::isfinite(it->second))
            continue;
        const std::string key = field.key == "R" ? impKey : field.key;
        values[key] = it->second;
        given.insert(key);
        known.push_back(
            knownRow(key, kv.texts.at(field.key), it->second, field.unit, sourceOf(field.label)));
    }
    // 0 is refused and 1 is allowed. Above 1 the acos(cosphi) of the step list would have no real
    // result.
    if (finiteIn(values, "cosphi") && (values.at("cosphi") <= 0 || values.at("cosphi") > 1)) {
        out.message = msgBox("cos φ skal ligge mellem 0 og 1.", true);
        out.fields = {"cosphi"};
        return out;
    }
    // Takes kv.values rather than values, because these ranges know the impedance as R.
    if (const FieldFault fault = typedOutOfRange(kv.values, trefaseTypedRanges()); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }

    // The solve adds what it finds to values, so from here on given is what tells typed keys from
    // found ones.
    const StepSolution solution = solveSteps(stepList(star, impKey), values, {"phi"});
    std::vector<std::string> missing;
    // phi is not listed: it only serves the formula for Q, and the results do not show it either.
    for (const std::string& key :
         {std::string("U_N"), std::string("U_F"), std::string("I_N"), std::string("I_F"), impKey,
          std::string("P"), std::string("S"), std::string("Q"), std::string("cosphi")})
        if (!finiteIn(values, key))
            missing.push_back(key);
    const std::vector<StepMismatch> findings = checkSteps(solution.steps, values);

    // With no new value there is no sheet to show. The message names the clash if there is one and
    // otherwise asks for more input.
    if (solution.solved.empty()) {
        out.message =
            findings.empty()
                ? msgBox("Med de værdier kan programmet ikke finde mere. Udfyld fx netspændingen "
                         "og enten modstanden pr. fase, strømmen eller effekten.",
                         true)
                : msgBox("De givne værdier passer ikke sammen:<br>" + checkLines(findings), true);
        return out;
    }

    // A found value outside its range ends the run as a failure, whereas a clash between typed
    // values, handled further down, is only a warning on a finished sheet.
    if (const FieldFault fault = foundProblem(values, given, impKey, solution.solved);
        !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }

    std::vector<SheetStep> steps = solution.solved;
    extraSections(steps, values, star, impKey);

    std::string intro;
    if (!missing.empty())
        intro +=
            msgBox("Disse kunne ikke findes ud fra de givne værdier: " + keyListHtml(missing) + ".",
                   false);
    if (!findings.empty())
        intro += msgBox("Nogle af de givne værdier passer ikke sammen:<br>" + checkLines(findings),
                        true);

    const std::vector<std::string> resultKeys = {"U_N", "U_F", "I_N", "I_F",   impKey,
                                                 "P",   "S",   "Q",   "cosphi"};
    std::vector<KvCell> cells;
    for (const std::string& key : resultKeys)
        if (finiteIn(values, key))
            cells.push_back({key, values.at(key), unitForSymbol(key), !given.count(key)});

    const auto foundClass = [&given](const std::string& key) { return notGivenClass(given, key); };
    const auto noClass = [](const std::string&) { return std::string(); };
    // The typed-only figure is drawn with impKey, so a value typed in field R must be there under
    // Z_F too: R = 20 with cosphi = 0.8 gives an entry of 20 under both keys.
    std::map<std::string, double> givenMap = kv.values;
    if (impKey == "Z_F" && finiteIn(kv.values, "R"))
        givenMap["Z_F"] = kv.values.at("R");

    SheetCard sheet;
    sheet.crumb = std::string("Trefaset · ") + (star ? "stjerne (Y)" : "trekant (Δ)");
    sheet.title = std::string("Trefaset belastning i ") + (star ? "stjerne" : "trekant");
    // Shows typed and found values with the found ones marked; the alternative gets only the typed
    // ones and no marks.
    sheet.spoiler = trefaseFigure(connection, values, foundClass, impKey);
    sheet.spoilerAlt = trefaseFigure(connection, givenMap, noClass, impKey);
    sheet.intro = intro;
    sheet.known = known;
    sheet.steps = steps;
    sheet.results = kvGrid(cells);
    sheet.graphics = trefasePowerFigure("tfPow", values, foundClass);
    out.html = "<div class=\"result\">" + sheetCard("tfsheet", sheet) + "</div>";
    // The values found go to the results list, as every calculator's do.
    for (const std::string& key : resultKeys)
        if (!given.count(key) && finiteIn(values, key))
            out.values.push_back({unitForSymbol(key), values.at(key), key});
    // Set at the very end, so an exception on the way here leaves ok false.
    out.ok = true;
    return out;
}

} // namespace fl
