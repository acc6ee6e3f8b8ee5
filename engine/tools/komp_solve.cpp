#include "tools/komp_solve.h"

#include <cmath>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/explain_blocks.h"
#include "figures/power_triangles_figure.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

std::map<std::string, std::string> kompDescriptions() {
    return {{"P", "aktiv effekt"},
            {"I1", "strømmen før kompensering"},
            {"I2", "strømmen efter kompensering"},
            {"I", "strømmen"},
            {"phi1", "vinklen før kompensering"},
            {"phi2", "vinklen efter kompensering"},
            {"Q1", "reaktiv effekt før kompensering"},
            {"Q2", "reaktiv effekt efter kompensering"},
            {"QC", "den reaktive effekt, kondensatorerne skal levere"},
            {"QC1", "den reaktive effekt pr. kondensator"},
            {"XC", "kondensatorens kapacitive reaktans"},
            {"C", "kondensatorens kapacitet"},
            {"U_F", "fasespændingen"},
            {"S1", "tilsyneladende effekt før kompensering"},
            {"S2", "tilsyneladende effekt efter kompensering"}};
}

std::string text(const KnownValues& kv, const char* key) {
    const auto it = kv.texts.find(key);
    return it == kv.texts.end() ? std::string() : it->second;
}

// Steps 7 onwards: everything the step evaluation may refuse.
void solveKomp(ToolOut& out, const KnownValues& kv, bool threePhase, bool delta,
               std::map<std::string, double>& vals) {
    const std::string uKey = threePhase ? "U_N" : "U";
    const double cos2 = kv.values.at("cosphi2");
    vals = {{"cosphi1", kv.values.at("cosphi1")},
            {"cosphi2", cos2},
            {"f", kv.values.at("f")},
            {uKey, kv.values.at("U")}};
    SheetCard card;
    card.known.push_back(
        knownRow(uKey, text(kv, "U"), vals.at(uKey), "V", threePhase ? "netspænding" : "spænding"));
    card.known.push_back(knownRow("f", text(kv, "f"), vals.at("f"), "Hz", "frekvens"));
    card.known.push_back(
        knownRow("cosphi1", text(kv, "cosphi1"), vals.at("cosphi1"), "", "før kompensering"));
    card.known.push_back(
        knownRow("cosphi2", text(kv, "cosphi2"), cos2, "", "ønsket efter kompensering"));
    const bool pGiven = finiteIn(kv.values, "P");
    if (pGiven) {
        vals["P"] = kv.values.at("P");
        card.known.push_back(knownRow("P", text(kv, "P"), vals.at("P"), "W", "aktiv effekt"));
    } else {
        vals["I1"] = kv.values.at("I");
        card.known.push_back(
            knownRow("I1", text(kv, "I"), vals.at("I1"), "A", "strøm før kompensering"));
    }

    const std::set<std::string> degrees{"phi1", "phi2"};
    const std::string sheetRef = threePhase ? "YΔ-arket" : "13";
    auto& steps = card.steps;
    if (!pGiven)
        addSheetStep(vals, degrees, steps, "Den aktive effekt ud fra strømmen", sheetRef,
                     {{"P", threePhase ? "U_N*I1*sqrt(3)*cosphi1" : "U*I1*cosphi1", "W"}}, "");
    addSheetStep(vals, degrees, steps, "Vinklerne før og efter (φ = cos⁻¹(cos φ))", "12",
                 {{"phi1", "acos(cosphi1)", "°"}, {"phi2", "acos(cosphi2)", "°"}}, "");
    addSheetStep(vals, degrees, steps,
                 "Reaktiv effekt før og efter – effekttrekanten (Q = P · tan φ)", "13",
                 {{"Q1", "P*tan(phi1)", "VAr"}, {"Q2", "P*tan(phi2)", "VAr"}},
                 hintPara("P er den samme før og efter – kondensatorerne ændrer kun den reaktive "
                          "effekt."));
    addSheetStep(vals, degrees, steps,
                 "Kondensatorerne skal levere forskellen: Q<sub>C</sub> = P · (tan φ₁ − tan φ₂)",
                 "", {{"QC", "Q1-Q2", "VAr"}}, "");
    const std::string capTitle = "Kondensatorens kapacitet (X<sub>C</sub> = 1 / (2 · π · f · C))";
    if (!threePhase) {
        addSheetStep(vals, degrees, steps, "Kondensatorens reaktans (Q = U² / X)", "13",
                     {{"XC", "U**2/QC", "Ω"}}, "");
        addSheetStep(vals, degrees, steps, capTitle, "15", {{"C", "1/(2*PI*f*XC)", "F"}}, "");
    } else {
        addSheetStep(vals, degrees, steps, "Der bruges 3 kondensatorer – hver leverer en tredjedel",
                     "", {{"QC1", "QC/3", "VAr"}}, "");
        if (delta)
            addSheetStep(vals, degrees, steps,
                         "I trekant ligger hver kondensator på netspændingen, så U<sub>C</sub> = "
                         "U<sub>N</sub> (Q = U² / X)",
                         "YΔ-arket og s. 13", {{"XC", "U_N**2/QC1", "Ω"}}, "");
        else
            addSheetStep(vals, degrees, steps,
                         "I stjerne ligger hver kondensator på fasespændingen U<sub>F</sub> = "
                         "U<sub>N</sub> / √3 (Q = U² / X)",
                         "YΔ-arket og s. 13",
                         {{"U_F", "U_N/sqrt(3)", "V"}, {"XC", "U_F**2/QC1", "Ω"}}, "");
        addSheetStep(vals, degrees, steps,
                     "Kapacitet pr. kondensator (X<sub>C</sub> = 1 / (2 · π · f · C))", "15",
                     {{"C", "1/(2*PI*f*XC)", "F"}}, "");
    }
    const std::string iDivisor = threePhase ? "/(U_N*sqrt(3))" : "/U";
    std::vector<FormulaTriple> apparent{{"S1", "P/cosphi1", "VA"}, {"S2", "P/cosphi2", "VA"}};
    if (!vals.count("I1"))
        apparent.push_back({"I1", "S1" + iDivisor, "A"});
    apparent.push_back({"I2", "S2" + iDivisor, "A"});
    addSheetStep(vals, degrees, steps, "Tilsyneladende effekt og strøm før og efter", sheetRef,
                 apparent,
                 hintPara("Samme aktive effekt med højere cos φ giver mindre S – og dermed mindre "
                          "strøm i kablerne."));

    // I1 is found only when the current was not typed; P wins when both are.
    const bool iTyped = finiteIn(kv.values, "I");
    card.results = kvGrid({{"QC", vals.at("QC"), "VAr", true},
                           {"C", vals.at("C"), "F", true},
                           {"XC", vals.at("XC"), "Ω", true},
                           {"I1", vals.at("I1"), "A", !iTyped},
                           {"I2", vals.at("I2"), "A", true},
                           {"S1", vals.at("S1"), "VA", true},
                           {"S2", vals.at("S2"), "VA", true},
                           {"Q2", vals.at("Q2"), "VAr", true}});

    auto copy = vals;
    const auto check = stepEvalText("cosphi2", "P/sqrt(P**2+(Q1-QC)**2)", copy, "", nullptr);
    card.check = hintPara("Med kondensatorerne bliver den reaktive effekt Q<sub>1</sub> − "
                          "Q<sub>C</sub>. Så skal cos φ = P / S blive den ønskede:") +
                 check.html +
                 (std::fabs(check.value - cos2) < 1e-6 ? "<p class=\"ok\">✓ Passer</p>"
                                                       : "<p class=\"bad\">✗ Passer ikke</p>");

    const std::string bank = delta ? "trekant" : "stjerne";
    card.facit =
        "<span class=\"big\">" + varSpan("C") + " = " + fmtValUnit(vals.at("C"), "F") + "</span>" +
        siCrumb(vals.at("C"), "F") +
        (threePhase ? " <span class=\"crumb\">pr. kondensator (3 stk. i " + bank + ")</span>"
                    : std::string()) +
        " <span class=\"big2\">" + varSpan("QC") + " = " + fmtValUnit(vals.at("QC"), "VAr") +
        "</span>";
    card.crumb = "Kompensering · " +
                 (threePhase ? "3-faset, kondensatorer i " + bank : std::string("1-faset"));
    card.title = "Kompensering til cos φ = " + fmtNum(cos2, 5);
    card.graphics = powerTrianglesFigure(vals);

    out.html = "<div class=\"result\">" + sheetCard("ksheet", card) + "</div>";
    out.values = {{"F", vals.at("C"), "C"}, {"VAr", vals.at("QC"), "QC"}};
}

} // namespace

ToolOut& kompSolve(ToolOut& out, const std::map<std::string, std::string>& fields,
                   const std::string& net, std::map<std::string, double>* worked) {
    const StepNoteScope describer(mapDescriber(kompDescriptions()));
    out = ToolOut();
    out.title = "Kompensering";
    const KnownValues kv = knownValues(fields);
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return out;
    }
    const bool threePhase = net != "1";
    const bool delta = threePhase && net == "D";

    std::vector<std::string> missing;
    for (const char* key : {"cosphi1", "cosphi2", "U", "f"})
        if (!finiteIn(kv.values, key))
            missing.push_back(key);
    if (!missing.empty() || (!finiteIn(kv.values, "P") && !finiteIn(kv.values, "I"))) {
        out.message =
            msgBox("Udfyld " + (missing.empty() ? std::string() : keyListHtml(missing) + " og ") +
                       "P eller I.",
                   true);
        return out;
    }
    const double cos1 = kv.values.at("cosphi1"), cos2 = kv.values.at("cosphi2");
    std::vector<std::string> outside;
    for (const char* key : {"cosphi1", "cosphi2"})
        if (!(kv.values.at(key) > 0 && kv.values.at(key) <= 1))
            outside.emplace_back(key);
    if (!outside.empty()) {
        out.message = msgBox(keyListHtml(outside) + " skal ligge mellem 0 og 1.", true);
        out.fields = outside;
        return out;
    }
    if (!(cos2 > cos1)) {
        out.message = msgBox("Den ønskede cos φ skal være større end den nuværende – ellers er "
                             "der intet at kompensere.",
                             true);
        out.fields = {"cosphi2"};
        return out;
    }
    // A negative power or frequency would otherwise give a negative capacitance that the
    // check even passes; zeros keep their "intet reelt svar" below.
    std::vector<std::string> negative;
    for (const char* key : {"U", "f", "P", "I"})
        if (finiteIn(kv.values, key) && kv.values.at(key) < 0)
            negative.push_back(key);
    if (!negative.empty()) {
        out.message = msgBox("Negative værdier giver ingen mening her: " + keyListHtml(negative) +
                                 ". Spænding, frekvens, effekt og strøm er altid positive – ret "
                                 "værdien og regn igen.",
                             true);
        out.fields = negative;
        return out;
    }
    // Only the fields in use: P wins over I when both are typed.
    std::map<std::string, double> used;
    for (const char* key : {"U", "f", finiteIn(kv.values, "P") ? "P" : "I"})
        used[key] = kv.values.at(key);
    static const ToolRange positive[] = {{"U", "V", positiveRange()},
                                         {"f", "Hz", positiveRange()},
                                         {"P", "W", positiveRange()},
                                         {"I", "A", positiveRange()}};
    if (const FieldFault fault = typedOutOfRange(used, positive); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    std::map<std::string, double> vals;
    try {
        solveKomp(out, kv, threePhase, delta, vals);
    } catch (const std::exception& e) {
        out = ToolOut();
        out.title = "Kompensering";
        const FieldFault fault = workingFault(e, used);
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    if (worked)
        *worked = std::move(vals);
    out.ok = true;
    return out;
}

} // namespace fl
