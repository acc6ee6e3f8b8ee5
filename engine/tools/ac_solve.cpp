/*
 * Solves a series circuit of resistor, coil and capacitor and renders the whole working as HTML.
 * acSolve is the gate: it reads the typed texts, refuses input the formulas cannot use, and only
 * then calls solveAc. There one map, vals, carries the calculation: each step evaluates a formula
 * over it and leaves the result under its own key, so the steps must run in order from reactances
 * through impedance, current and phase to voltages and power. A zero impedance leaves solveAc as
 * NoImpedance, which acSolve turns into a message, as it does a standard exception from the
 * working.
 */
#include "tools/ac_solve.h"

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/ac_figures.h"
#include "explain/explain_blocks.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"

namespace fl {

namespace {

// Keyed by form field. capacitorProblem reads it with at(), so the rows for C and f must stay;
// solveAc tolerates a key without a row and shows no unit.
const std::map<std::string, std::string>& unitTable() {
    static const std::map<std::string, std::string> units = {{"U", "V"},  {"f", "Hz"}, {"R", "Ω"},
                                                             {"L", "H"},  {"C", "F"},  {"XL", "Ω"},
                                                             {"XC", "Ω"}, {"RL", "Ω"}};
    return units;
}

// UR and U_R name the same voltage: the first is the key in the voltage steps and the grid, the
// second in the closing triangle check.
std::map<std::string, std::string> acDescriptions() {
    return {{"Z", "kredsens impedans"},
            {"I", "strømmen i kredsen"},
            {"U", "den samlede spænding"},
            {"UR", "spændingen over modstanden"},
            {"U_R", "spændingen over modstanden"},
            {"U_Rt", "den ohmske spænding over R og spolens egen modstand tilsammen"},
            {"UL", "spændingen over spolen"},
            {"UC", "spændingen over kondensatoren"},
            {"U_X", "den reaktive spænding"},
            {"XL", "spolens induktive reaktans"},
            {"XC", "kondensatorens kapacitive reaktans"},
            {"Z_L", "spolens impedans"},
            {"phi", "faseforskydningen mellem U og I"},
            {"cosphi", "effektfaktoren"},
            {"P", "aktiv effekt"},
            {"Q", "reaktiv effekt"},
            {"S", "tilsyneladende effekt"}};
}

// The circuit has no impedance: the current U / Z has no value.
struct NoImpedance {};

// The power-factor verdict, judged on cos φ as the grid shows it. A capacitive circuit is
// mended with a coil; more capacitors would lower cos φ further.
std::string powerFactorVerdict(double cosphi, double reactance) {
    if (shownNumber(cosphi) >= 0.9)
        return "<span class=\"ok\">cos φ ligger i det accepterede område 0,9–1</span>";
    // reactance is XL − XC with its sign, so below 0 means capacitive. The test comes second
    // because a capacitive circuit whose cos φ is already high enough needs no advice.
    if (reactance < 0)
        return "<span class=\"bad\">cos φ er under 0,9, og kredsen er kapacitiv – kondensatorer "
               "gør det værre, så den skal kompenseres med en spole</span>";
    return "<span class=\"bad\">cos φ er under 0,9 – den bør kompenseres</span>";
}

// A reactance taken from its component (L or C) or as typed; "" when the part is absent.
std::string reactanceBody(std::map<std::string, double>& vals,
                          const std::map<std::string, double>& known, const char* part,
                          const char* key, const char* formula) {
    // The component wins over a typed reactance when both are filled in. Its value goes into vals
    // first because the formula names it; f must already be there. With L = 0.1 H and f = 50 Hz
    // the coil step gives 2π · 50 · 0.1 ≈ 31.4 Ω.
    if (known.count(part)) {
        vals[part] = known.at(part);
        return stepEvalText(key, formula, vals, "Ω", nullptr).html;
    }
    const auto typed = known.find(key);
    // An absent part still gets a reactance of 0, so solveAc can compare XL with XC through at()
    // without asking which parts exist.
    vals[key] = typed == known.end() ? 0.0 : typed->second;
    if (typed == known.end())
        return "";
    return eqTable(
        {{varSpan(key), fmtValUnit(typed->second, "Ω") + " <span class=\"crumb\">(givet)</span>",
          "", false}});
}

// Expects U and f to be present, no value to be negative, and C and f to be above 0 when C is
// typed; acSolve checks this beforehand. It writes to out only at the very end, after the last
// step has succeeded.
void solveAc(ToolOut& out, const KnownValues& kv) {
    const auto& known = kv.values;
    using Sections = std::vector<std::pair<std::string, std::string>>;
    Sections sections;

    std::string knownHtml = "<div class=\"known\">";
    // The map iterates in key order, so the givens are listed that way and not in the order of the
    // form.
    for (const auto& [key, value] : known) {
        const auto unit = unitTable().find(key);
        knownHtml +=
            "<div>" +
            eqHtml(key, kv.texts.at(key), value, unit == unitTable().end() ? "" : unit->second) +
            "</div>";
    }
    sections.emplace_back("Det kender vi", knownHtml + "</div>");

    // R starts at 0 so that a blank field works as no resistor in the formulas; rGiven remembers
    // whether it was typed.
    std::map<std::string, double> vals{{"U", known.at("U")}, {"f", known.at("f")}, {"R", 0.0}};
    const bool rGiven = known.count("R") > 0;
    if (rGiven)
        vals["R"] = known.at("R");
    const bool coil = known.count("L") || known.count("XL");
    const bool cap = known.count("C") || known.count("XC");
    // A loss resistance counts only together with a coil and above 0; otherwise RL stays out of
    // every formula.
    const bool lossy = coil && known.count("RL") && known.at("RL") > 0;
    // The key of the whole ohmic part. The impedance, cos φ, the check and the figures all build
    // on k, so a lossy coil is included in each of them without separate formulas.
    const std::string k = lossy ? "Rt" : "R";
    const std::set<std::string> angle{"phi"};

    // Both calls write to vals, but to different keys, so the values do not depend on which
    // operand is evaluated first.
    std::string body = reactanceBody(vals, known, "L", "XL", "2*PI*f*L") +
                       reactanceBody(vals, known, "C", "XC", "1/(2*PI*f*C)");
    if (body.empty())
        body = hintPara("Ingen spole eller kondensator – kredsen er rent ohmsk, så Z = R.");
    sections.emplace_back("Reaktanser (s. 11 og 15)", body);

    // Rt must be in vals before the impedance step, whose formula names it through k, and Z_L
    // before the UL step. With RL = 3 Ω and XL = 4 Ω the coil's own impedance is 5 Ω.
    if (lossy) {
        vals["RL"] = known.at("RL");
        body = stepEvalText("Rt", "R+RL", vals, "Ω", nullptr).html;
        body += hintPara("Spolens egen impedans (bruges til spændingen over spolen):");
        body += stepEvalText("Z_L", "sqrt(RL**2+XL**2)", vals, "Ω", nullptr).html;
        sections.emplace_back(
            "Spolen har tab – dens egen modstand lægges til de ohmske modstande (s. 18)", body);
    }

    // One convention on the sheet: every quantity is a size, and the capacitive ones say so.
    const bool capacitive = vals.at("XC") > vals.at("XL");
    // Comes after the reactances because the note depends on which is larger. The object has to
    // live to the end of the function, since the steps for phi, Q and U_X are evaluated further
    // down.
    const StepNoteScope sizes(
        [plain = mapDescriber(acDescriptions()), capacitive](const std::string& key) {
            std::string note = plain(key);
            if (capacitive && (key == "phi" || key == "Q" || key == "U_X"))
                note += " (kapacitiv)";
            return note;
        });

    std::string zFormula = k;
    // The larger reactance is written first, so the difference on the sheet is not negative. With
    // R = 30, XL = 30 and XC = 70 the formula is sqrt(R**2+(XC-XL)**2) = sqrt(900 + 1600) = 50 Ω.
    // With no reactive part the formula is just k.
    if (coil && cap)
        zFormula = "sqrt(" + k + (capacitive ? "**2+(XC-XL)**2)" : "**2+(XL-XC)**2)");
    else if (coil)
        zFormula = "sqrt(" + k + "**2+XL**2)";
    else if (cap)
        zFormula = "sqrt(" + k + "**2+XC**2)";
    sections.emplace_back("Impedans – modstandstrekanten (s. 12, 17, 18, 20)",
                          stepEvalText("Z", zFormula, vals, "Ω", nullptr).html);
    // Must stand before the current step, which divides by Z. The sections gathered so far are
    // local and vanish with the throw.
    if (vals.at("Z") == 0)
        throw NoImpedance{};

    sections.emplace_back("Strøm – Ohms lov med impedans (s. 12)",
                          stepEvalText("I", "U/Z", vals, "A", nullptr).html);
    // cosphi has to be stored before phi, which takes its arc cosine, and before P. The arc cosine
    // gives the same angle for a coil and a capacitor, so the direction is told only by the note
    // and the verdict.
    body = stepEvalText("cosphi", k + "/Z", vals, "", nullptr).html;
    body += stepEvalText("phi", "acos(cosphi)", vals, "°", &angle).html;
    sections.emplace_back("Faseforskydning (s. 12)", body);

    body.clear();
    // A blank or zero R has no voltage worth a step. The same flag guards the UR cell in the grid,
    // because the key exists in vals only when this step has run.
    const bool showUR = rGiven && vals.at("R") != 0;
    if (showUR)
        body += stepEvalText("UR", "I*R", vals, "V", nullptr).html;
    if (coil && lossy)
        body += hintPara("Spændingen over spolen – brug spolens impedans, fordi den har tab:") +
                stepEvalText("UL", "I*Z_L", vals, "V", nullptr).html;
    else if (coil)
        body += stepEvalText("UL", "I*XL", vals, "V", nullptr).html;
    if (cap)
        body += stepEvalText("UC", "I*XC", vals, "V", nullptr).html;
    sections.emplace_back("Spændinger (s. 12, 16 og 18)", body);

    // With U = 100 V, I = 2 A and cos φ = 0.6 this gives P = 120 W, Q = 160 VAr and S = 200 VA,
    // which fit the triangle: 120² + 160² = 200².
    body = stepEvalText("P", "U*I*cosphi", vals, "W", nullptr).html;
    body += stepEvalText("Q", "U*I*sin(phi)", vals, "VAr", &angle).html;
    body += stepEvalText("S", "U*I", vals, "VA", nullptr).html;
    sections.emplace_back("Effekt – effekttrekanten (s. 13 og 20)", body);

    // Worked in a copy so that the typed U stays in vals. With a lossy coil the ohmic side is
    // the whole ohmic part, not the U_R of the resistor alone that the grid shows.
    auto check = vals;
    const std::string ohmic = lossy ? "U_Rt" : "U_R";
    // With I = 2 A, an ohmic part of 30 Ω and reactances 40 Ω apart, the sides are 60 V and 80 V,
    // and their vector sum is the 100 V supplied.
    body = stepEvalText(ohmic, "I*" + k, check, "V", nullptr).html;
    body += stepEvalText("U_X", capacitive ? "I*(XC-XL)" : "I*(XL-XC)", check, "V", nullptr).html;
    body += stepEvalText("U", "sqrt(" + ohmic + "**2+U_X**2)", check, "V", nullptr).html;
    const double u = vals.at("U");
    // The tolerance is one millionth of U, but at least 1e-6 V. Without that floor U = 0 would
    // fail, since a difference of 0 is not less than 0.
    body += std::fabs(check.at("U") - u) < std::max(u, 1.0) * 1e-6
                ? "<p class=\"ok\">✓ Giver forsyningsspændingen igen</p>"
                : "<p class=\"bad\">✗ Passer ikke</p>";
    sections.emplace_back("Kontrol – spændingstrekanten (s. 20): den ohmske og den reaktive "
                          "spænding lagt sammen som vektorer",
                          body);

    const double xl = vals.at("XL"), xc = vals.at("XC");
    // Signed here, unlike the sizes on the sheet: positive is inductive, negative capacitive. The
    // verdict, the power-factor advice and the figures depend on the sign.
    const double x = xl - xc;
    std::string verdict;
    if (std::fabs(x) < 1e-9)
        // Resonance needs a real coil and capacitor cancelling; a missing or zero part
        // leaves the circuit merely ohmic.
        verdict =
            coil && cap && xl >= 1e-9 ? "Resonans (X<sub>L</sub> = X<sub>C</sub>)" : "Rent ohmsk";
    else if (x > 0)
        verdict = "Induktiv: strømmen kommer efter spændingen";
    else
        verdict = "Kapacitiv: strømmen kommer før spændingen";
    const std::string pf = powerFactorVerdict(vals.at("cosphi"), x);

    std::vector<KvCell> cells{{"Z", vals.at("Z"), "Ω", true},
                              {"I", vals.at("I"), "A", true},
                              {"cosphi", vals.at("cosphi"), "", true},
                              {"phi", vals.at("phi"), "°", true}};
    // The optional cells repeat the conditions under which their steps ran. A cell without its
    // step would make at() throw, and the whole sheet would be replaced by an error message.
    if (showUR)
        cells.push_back({"UR", vals.at("UR"), "V", true});
    if (lossy) {
        cells.push_back({"Rt", vals.at("Rt"), "Ω", true});
        cells.push_back({"Z_L", vals.at("Z_L"), "Ω", true});
    }
    if (coil) {
        cells.push_back({"XL", xl, "Ω", true});
        cells.push_back({"UL", vals.at("UL"), "V", true});
    }
    if (cap) {
        cells.push_back({"XC", xc, "Ω", true});
        cells.push_back({"UC", vals.at("UC"), "V", true});
    }
    cells.push_back({"P", vals.at("P"), "W", true});
    cells.push_back({"Q", vals.at("Q"), "VAr", true});
    cells.push_back({"S", vals.at("S"), "VA", true});

    AcFiguresOpts figureOpts;
    // The label and the value passed below must both follow k, or the drawing would name one
    // resistance and show another.
    figureOpts.resistanceKey = k;
    const std::string figures =
        acFigures({vals.at(k), x, vals.at("Z"), vals.at("I"), u, vals.at("P"), vals.at("Q"),
                   vals.at("S"), vals.at("phi")},
                  figureOpts);

    out.html = "<div class=\"result\"><div class=\"spoiler\"><div class=\"note\">" + verdict +
               " · " + pf + "</div>" + kvGrid(cells) + figures + "</div>" + stepsHtml(sections) +
               "</div>";
    out.values = {{"A", vals.at("I"), "I"}, {"Ω", vals.at("Z"), "Z"}};
}

// X_C = 1 / (2·π·f·C) divides by f and by C: either at 0 leaves it without a value.
FieldFault capacitorProblem(const std::map<std::string, double>& known) {
    // Only a typed C leads to the division; a typed XC is used as it stands. The at("f") below
    // relies on acSolve having refused a missing f first.
    if (!known.count("C"))
        return {};
    std::vector<std::string> zero;
    std::vector<std::string> shown;
    // Both keys are tried, so when C and f are 0 together the message names both, gives both
    // pieces of advice and marks both fields.
    for (const char* key : {"C", "f"})
        if (known.at(key) == 0) {
            zero.emplace_back(key);
            shown.push_back(varSpan(key) + " = " + fmtValUnit(0, unitTable().at(key)));
        }
    if (zero.empty())
        return {};
    std::string text = "Med " + join(shown, " og ") + " kan " + varSpan("XC") +
                       " = 1 / (2 · π · f · C) ikke regnes ud – der skal divideres med 0.";
    if (known.at("f") == 0)
        text += " Skriv frekvensen, normalt 50 Hz.";
    if (known.at("C") == 0)
        text += " En kondensator har en kapacitet over 0 F – ret C, eller slet den, hvis der ingen "
                "kondensator er.";
    return {msgBox(text, true), zero};
}

// Called only after solveAc has found Z = 0, so the reason can be chosen from the typed parts
// alone. A coil and a capacitor together mean that their reactances cancel, a single part that its
// reactance is 0, and no part that nothing limits the current.
std::string noImpedanceBox(const std::map<std::string, double>& known) {
    const bool coil = known.count("L") || known.count("XL");
    const bool cap = known.count("C") || known.count("XC");
    const bool parts = coil || cap;
    std::string why = "der er hverken modstand, spole eller kondensator";
    if (coil && cap)
        why = "R er 0, og spolens og kondensatorens reaktanser ophæver hinanden "
              "(X<sub>L</sub> − X<sub>C</sub> = 0)";
    else if (parts)
        why = "R er 0, og " + varSpan(coil ? "XL" : "XC") + " er 0";
    return msgBox("Kredsen har ingen impedans: " + why + ", så " + varSpan("Z") + " = 0, og " +
                      varSpan("I") + " = " + varSpan("U") + " / " + varSpan("Z") +
                      " kan ikke regnes ud. " +
                      (parts ? "Giv R en værdi over 0." : "Udfyld R, L eller C."),
                  true);
}

} // namespace

void acSolve(ToolOut& out, const std::map<std::string, std::string>& fields) {
    // Clears whatever the caller's record held, so a refusal below leaves no result from an
    // earlier calculation.
    out = ToolOut();
    const StepNoteScope describer(mapDescriber(acDescriptions()));
    const KnownValues kv = knownValues(fields);
    // The refusals run from general to specific, and the first one that applies ends the call. A
    // typed but unreadable U is therefore reported as unreadable, not as missing.
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return;
    }
    if (!kv.values.count("U") || !kv.values.count("f")) {
        out.message = msgBox("U og f skal udfyldes.", true);
        return;
    }
    std::vector<std::string> negative;
    // Collects all negative fields before refusing, so one message covers them all. Zero passes,
    // as a part may have no resistance or reactance.
    for (const auto& [key, value] : kv.values)
        if (value < 0)
            negative.push_back(key);
    if (!negative.empty()) {
        out.message =
            msgBox("Negative værdier giver ingen mening her: " + keyListHtml(negative) +
                       ". Spænding, frekvens, modstand, induktans, kapacitans og reaktans "
                       "er altid 0 eller mere – ret værdien og regn igen.",
                   true);
        out.fields = negative;
        return;
    }
    if (const FieldFault fault = capacitorProblem(kv.values); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return;
    }
    try {
        solveAc(out, kv);
        // Set only once solveAc has returned; a throw skips it, and the handlers start again from
        // an empty record.
        out.ok = true;
    } catch (const NoImpedance&) {
        out = ToolOut();
        out.message = noImpedanceBox(kv.values);
        out.fields = {"R"};
    } catch (const std::exception& e) {
        out = ToolOut();
        const FieldFault fault = workingFault(e, kv.values);
        out.message = fault.message;
        out.fields = fault.keys;
    }
}

} // namespace fl
