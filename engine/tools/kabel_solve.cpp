#include "tools/kabel_solve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "catalogue/quantity_ranges.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "tools/cable_tables.h"
#include "tools/cable_tool_shared.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

bool isAluminium(double rho) {
    return rho != 0.0175;
}

std::string materialName(double rho) {
    return isAluminium(rho) ? "aluminium" : "kobber";
}

// The standard sizes the cable tables list for this metal: aluminium begins at 16 mm², copper
// ends at 240 mm².
std::vector<double> madeSizes(double rho) {
    std::vector<double> made;
    for (double s : cableSizes())
        if (std::isfinite(cableR(isAluminium(rho), s)))
            made.push_back(s);
    return made;
}

// The sizes around the chosen one (index i): from two below, at most seven rows.
std::string comparisonTable(const std::vector<double>& sizes, std::size_t chosen, double rho,
                            double l, double current, double voltage, double dUpmax,
                            bool threePhase) {
    const std::size_t first = chosen >= 2 ? chosen - 2 : 0;
    const std::size_t end = std::min(sizes.size(), first + 7);
    const double k = threePhase ? std::sqrt(3.0) : 1.0;
    std::string rows;
    for (std::size_t i = first; i < end; ++i) {
        const double s = sizes[i];
        const double rl = rho * l / s;
        const double du = k * current * rl;
        const double dup = du * 100 / voltage;
        const std::string mark = dUpmax + 1e-9 >= dup
                                     ? "<span class=\"ok\">✓</span>"
                                     : "<span class=\"bad\">✗ for stort fald</span>";
        rows += std::string("<tr") + (i == chosen ? " class=\"calc\"" : "") + "><td>" +
                fmtNum(s, 5) + " mm²</td><td>" + fmtValUnit(rl, "Ω") + "</td><td>" +
                fmtValUnit(du, "V") + "</td><td>" + fmtAgainst(dup, dUpmax) + " %</td><td>" + mark +
                "</td></tr>";
    }
    // One-phase, l is out and back: the resistance is that of both conductors together.
    return "<div class=\"tbl\"><table><tr><th>Tværsnit</th><th>" + varSpan("RL") +
           (threePhase ? " pr. leder" : " for begge ledere (frem + tilbage)") +
           "</th><th>ΔU</th><th>ΔU%</th><th>Grænse " + fmtValUnit(dUpmax, "%") + "</th></tr>" +
           rows + "</table></div>";
}

// Beside the answer, where it is read: the size comes from the drop alone.
std::string capacityReminder(double current) {
    return "<div class=\"note\">Tværsnittet er kun valgt efter spændingsfaldet. Tjek også "
           "kablets <b>strømværdi (belastningsevne)</b> ved " +
           varSpan("I") + " = " + fmtValUnit(current, "A") +
           " og beskyttelsen i jeres tabeller for den aktuelle installationsmetode – det kan "
           "kræve et større kabel.</div>";
}

// What the working leaves out, so that a student who compares with the voltage-drop pages
// sees why the numbers differ.
std::string modelLine(double rho, bool threePhase) {
    return std::string("<p class=\"hint0\">Regnet som ΔU = ") + (threePhase ? "√3 · " : "") +
           "I · R<sub>L</sub> med R<sub>L</sub> = ρ · l / q og ρ = " + fmtNum(rho, 5) +
           " Ω·mm²/m; cos φ og kablets reaktans er ikke med. Siden „Spændingsfald " +
           (threePhase ? "3-faset" : "1-faset") +
           "“ regner med tabellens R og X og med cos φ og giver derfor et lidt andet tal.</p>";
}

// An inductive load given by its power is most often a motor, whose nameplate gives the
// shaft power; the cable carries the larger input current.
std::string shaftPowerHint(double current) {
    return "<p class=\"hint0\">Er " + varSpan("P") +
           " en motors mærkeeffekt, er det den afgivne effekt på akslen " + varSpan("P_2") +
           ". Kablet skal føre strømmen til den optagne effekt " + varSpan("P_1") + " = " +
           varSpan("P_2") + " / η – med fx η = " + fmtNum(0.9, 5) + " bliver strømmen " +
           fmtValUnit(current / 0.9, "A") + " og ikke " + fmtValUnit(current, "A") + ". Skriv da " +
           varSpan("P_1") + " i feltet P eller motorens mærkestrøm i feltet I.</p>";
}

// No load, no cable and no allowed drop leave nothing to size a cable by; a drop limit beyond 100 %
// is no limit.
std::vector<FieldRange> kabelRanges(bool threePhase, bool fromPower) {
    QuantityRange load = *findQuantityRange("power", fromPower ? "P" : "I");
    load.lowOpen = true;
    QuantityRange limit = *findQuantityRange("vd3", "dUp");
    limit.lowOpen = true;
    return {supplyVoltageRange("U", threePhase ? "U_N" : "U",
                               threePhase ? "netspændingen" : "spændingen"),
            fromPower ? FieldRange{"P", "P", "effekten", "W", load, "", ""}
                      : FieldRange{"I", "I", "belastningsstrømmen", "A", load, "", ""},
            cableLengthRange("Lk"),
            {"dUpmax", "dUpmax", "det største tilladte spændingsfald", "%", limit, "", ""}};
}

// Everything after the checks; returns false with the message set when no standard size is
// large enough. Evaluation errors pass on.
bool solveKabel(ToolOut& out, const KnownValues& kv, bool threePhase, double rho) {
    const std::string uk = threePhase ? "U_N" : "U";
    const double voltage = kv.values.at("U");
    const double dUpmax = kv.values.at("dUpmax");
    std::map<std::string, double> values = {
        {"Lk", kv.values.at("Lk")},
        {"dUpmax", dUpmax},
        {"rho", rho},
        {"cosphi", finiteIn(kv.values, "cosphi") ? kv.values.at("cosphi") : 1.0},
        {uk, voltage}};

    SheetCard card;
    card.known = {
        knownRow(uk, kv.texts.at("U"), voltage, "V", threePhase ? "netspænding" : "spænding"),
        knownRow("Lk", kv.texts.at("Lk"), values["Lk"], "m", "kabellængde (enkelt vej)"),
        knownRow("dUpmax", kv.texts.at("dUpmax"), dUpmax, "%", "største tilladte spændingsfald"),
        "<div>" + varSpan("rho") + " = " + fmtNum(rho, 5) + " Ω·mm²/m <span class=\"crumb\">– " +
            materialName(rho) + "</span></div>"};
    auto& steps = card.steps;

    if (finiteIn(kv.values, "I")) {
        values["I"] = kv.values.at("I");
        card.known.insert(card.known.begin() + 1,
                          knownRow("I", kv.texts.at("I"), values["I"], "A", "belastningsstrøm"));
    } else {
        values["P"] = kv.values.at("P");
        card.known.insert(card.known.begin() + 1,
                          {knownRow("P", kv.texts.at("P"), values["P"], "W", "effekt"),
                           knownRow("cosphi", textOrDefault(kv.texts, "cosphi", "1"),
                                    values["cosphi"], "", "effektfaktor")});
        addSheetStep(values, steps, "Strømmen ud fra effekten", threePhase ? "YΔ-arket" : "13",
                     {{"I", threePhase ? "P/(U_N*sqrt(3)*cosphi)" : "P/(U*cosphi)", "A"}}, "");
        if (values.at("cosphi") < 1)
            steps.back().body += shaftPowerHint(values.at("I"));
    }
    addSheetStep(values, steps, "Største tilladte spændingsfald i volt", "6",
                 {{"dUmax", uk + "*dUpmax/100", "V"}}, "");
    if (threePhase) {
        addSheetStep(values, steps, "Lederlængden – ved symmetrisk belastning regnes med én leder",
                     "", {{"l", "Lk", "m"}},
                     "<p class=\"hint0\">I et symmetrisk 3-faset system løber der ingen strøm i "
                     "nul, og spændingsfaldet mellem to faser er ΔU = √3 · I · R<sub>L</sub>, "
                     "hvor R<sub>L</sub> er modstanden i én leder.</p>");
        addSheetStep(values, steps,
                     "Største tilladte modstand pr. leder (ΔU = √3 · I · R<sub>L</sub>)", "",
                     {{"RLmax", "dUmax/(sqrt(3)*I)", "Ω"}}, "");
    } else {
        addSheetStep(values, steps,
                     "Lederlængden – strømmen løber frem og tilbage, så l = 2 × kabellængden", "6",
                     {{"l", "2*Lk", "m"}}, "");
        addSheetStep(values, steps, "Største tilladte ledningsmodstand (ΔU = I · R<sub>L</sub>)",
                     "6", {{"RLmax", "dUmax/I", "Ω"}}, "");
    }
    addSheetStep(values, steps,
                 "Mindste tværsnit (R<sub>L</sub> = ρ · l / q, isoleret: q = ρ · l / "
                 "R<sub>L</sub>)",
                 "6", {{"qmin", "rho*l/RLmax", "mm²"}}, "");

    const double qmin = values.at("qmin");
    const std::vector<double> sizes = madeSizes(rho);
    std::size_t chosen = sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] >= qmin - 1e-9) {
            chosen = i;
            break;
        }
    if (chosen == sizes.size()) {
        out.message = msgBox("Der skal bruges mindst " + fmtValUnit(qmin, "mm²") +
                                 " – det er større end standardkablerne i " + materialName(rho) +
                                 " her (" + fmtValUnit(sizes.back(), "mm²") +
                                 "). Overvej parallelle kabler eller en kortere/højere spænding.",
                             true);
        return false;
    }
    const double q = sizes[chosen];
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        listed.push_back(i == chosen ? "<b class=\"ok\">" + fmtNum(sizes[i], 5) + "</b>"
                                     : fmtNum(sizes[i], 5));
    steps.push_back({"Vælg det nærmeste standardtværsnit, der er mindst " + varSpan("qmin"), "",
                     "<p class=\"hint0\">Standardtværsnit i " + materialName(rho) + ": " +
                         join(listed, " · ") + " mm²</p>" +
                         eqTable({{varSpan("q"), "<b>" + fmtValUnit(q, "mm²") + "</b>",
                                   "det første, der er ≥ " + fmtValUnit(qmin, "mm²"), false}}),
                     "", ""});
    values["q"] = q;

    addSheetStep(values, steps, "Kontrol – spændingsfaldet med det valgte kabel", "6",
                 {{"RL", "rho*l/q", "Ω"},
                  {"dU", threePhase ? "sqrt(3)*I*RL" : "I*RL", "V"},
                  {"dUp", "dU*100/" + uk, "%"}},
                 "");
    const double dUp = values.at("dUp");
    steps.back().body +=
        dUpmax + 1e-9 >= dUp
            ? "<p class=\"ok\">✓ " + fmtAgainst(dUp, dUpmax) + " %" +
                  (dUp < dUpmax ? " er under grænsen på " : " er lig grænsen på ") +
                  fmtValUnit(dUpmax, "%") + "</p>"
            : "<p class=\"bad\">✗ Over grænsen</p>";

    card.crumb = std::string("Kabeldimensionering · ") + (threePhase ? "3-faset" : "1-faset");
    card.title =
        "Kabel: " + fmtNum(q, 5) + " mm² " + materialName(rho) + " – efter spændingsfaldet";
    card.facit = "<span class=\"big\">" + varSpan("q") + " = " + fmtValUnit(q, "mm²") +
                 "</span> <span class=\"crumb\">spændingsfald " + fmtValUnit(dUp, "%") +
                 " (grænse " + fmtValUnit(dUpmax, "%") + ")</span>";
    card.spoiler = capacityReminder(values.at("I"));
    card.intro = modelLine(rho, threePhase);
    card.results = comparisonTable(sizes, chosen, rho, values.at("l"), values.at("I"), voltage,
                                   dUpmax, threePhase);
    out.html = "<div class=\"result\">" + sheetCard("kbsheet", card) + "</div>";
    out.values = {{"mm²", q, "q"}};
    return true;
}

} // namespace

ToolOut kabelSolve(const std::map<std::string, std::string>& fields, bool threePhase, double rho) {
    const StepNoteScope describer(mapDescriber({{"I", "belastningsstrømmen"},
                                                {"dUmax", "største tilladte spændingsfald"},
                                                {"l", "lederlængden"},
                                                {"RLmax", "største tilladte ledningsmodstand"},
                                                {"qmin", "mindste tværsnit"},
                                                {"RL", "ledningsmodstanden i det valgte kabel"},
                                                {"dU", "spændingsfaldet i det valgte kabel"},
                                                {"dUp", "spændingsfaldet i procent"}}));
    ToolOut out;
    out.title = "Kabeldimensionering";
    const KnownValues kv = knownValues(fields);
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return out;
    }
    const auto& v = kv.values;
    if (!finiteIn(v, "U") || !finiteIn(v, "Lk") || !finiteIn(v, "dUpmax") ||
        (!finiteIn(v, "I") && !finiteIn(v, "P"))) {
        out.message = msgBox(
            "Udfyld spændingen, kabellængden, det største spændingsfald og enten I eller P.", true);
        return out;
    }
    const bool fromPower = !finiteIn(v, "I");
    // Only the power path divides by cos φ: above 1 it would shrink the current and the cable.
    if (fromPower && finiteIn(v, "cosphi") && !(v.at("cosphi") > 0 && v.at("cosphi") <= 1)) {
        out.message = msgBox("cos φ skal ligge mellem 0 og 1.", true);
        out.fields = {"cosphi"};
        return out;
    }
    // A negative current, length or limit would pick a cable from a negative cross-section.
    if (refuseNegative(out, kv, {"U", fromPower ? "P" : "I", "Lk", "dUpmax"}))
        return out;
    if (refuseOutOfRange(out, kv, kabelRanges(threePhase, fromPower)))
        return out;
    try {
        if (!solveKabel(out, kv, threePhase, rho))
            return out;
    } catch (const std::exception& e) {
        out.html.clear();
        out.values.clear();
        const FieldFault fault = workingFault(e, kv.values);
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace fl
