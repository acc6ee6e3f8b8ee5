/*
 * Works out the voltage drop of a cable run and builds its answer sheet, from typed texts to HTML.
 * The input passes a chain of refusals, each ending the call early; what survives is gathered in
 * one map of values. The calculation steps then run in order over that map, later expressions
 * using the names of earlier results. The one-phase and three-phase branches use different
 * formulas but both end in dUp, the percentage that the title, the limit table and the returned
 * values share.
 */
#include "tools/drop_solve.h"

#include <cmath>
#include <limits>
#include <vector>

#include "catalogue/drop_limits.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "tools/cable_tool_shared.h"
#include "tools/field_checks.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

// One installation type with its highest drop in percent for lighting and for other uses. The text
// goes into the table unescaped, so it must be valid HTML.
struct LimitRow {
    const char* text;
    double lighting;
    double other;
};

const LimitRow limitRows[] = {
    {"A – forsynet direkte fra offentligt forsyningssystem", dropLimitLighting, dropLimitOther},
    {"B – forsynet fra privat lavspændingsforsyning", 6, 8},
};

// Heading text shared by both branches. It is not evaluated, so a change to the drop expressions
// in dropSolve must be repeated here by hand.
const char* const rlcTerm = "(R<sub>l</sub> · cos φ + X<sub>l</sub> · sin φ)";

// A missing key gives 1, which leaves a product unchanged; a key that is present is returned as it
// stands, so range checks are left to the caller.
double valueOrOne(const std::map<std::string, double>& values, const std::string& key) {
    const auto it = values.find(key);
    return it != values.end() ? it->second : 1.0;
}

// A factor left empty is 1; one typed outside its range is refused, never quietly made 1.
std::vector<FieldRange> dropRanges(const std::string& uk, bool threePhase) {
    // The phase choice changes just the wording for the supply voltage. The bounds are 0 and 1 for
    // sf, and 1 with no upper end for uf.
    return {supplyVoltageRange(uk, uk, threePhase ? "netspændingen" : "fasespændingen"),
            cableLengthRange("l"),
            {"sf",
             "sf",
             "samtidighedsfaktoren",
             "",
             {0, 1, true, false, ", for den er den del af belastningen, der er i brug på én gang"},
             "",
             "Skriv 1, hvis den ikke bruges."},
            {"uf",
             "uf",
             "udvidelsesfaktoren",
             "",
             {1, std::numeric_limits<double>::infinity(), false, false,
              ", for den lægger plads til, at belastningen kan vokse"},
             "",
             "Skriv 1, hvis den ikke bruges."}};
}

} // namespace

// The 1e-9 slack absorbs binary rounding in a value that equals the limit; a shown 4.01 against a
// limit of 4 still gets ✗.
std::string dropLimitCell(double p, double limit) {
    // Judged on the drop as the sheet shows it, so "4 %" is never marked over a 4 % limit.
    const std::string mark = shownNumber(p) <= limit + 1e-9 ? "<span class=\"ok\">✓</span>"
                                                            : "<span class=\"bad\">✗</span>";
    return "<td>" + fmtValUnit(limit, "%") + " " + mark + "</td>";
}

std::string dropLimitTable(double p) {
    // The same drop is set against both limits of a row: 7 % in row B gives ✗ for lighting (6) and
    // ✓ for other use (8). The cable length is not passed in, so the marks use the plain limits
    // and the hint tells of the increase, which reaches its 0.5 % cap at 200 m.
    std::string html = "<div class=\"tbl\"><table><tr><th style=\"text-align:left\">"
                       "Installationstype (tabel G.52.1)</th><th>Belysning</th>"
                       "<th>Anden anvendelse</th></tr>";
    for (const LimitRow& row : limitRows)
        html += std::string("<tr><td style=\"text-align:left\">") + row.text + "</td>" +
                dropLimitCell(p, row.lighting) + dropLimitCell(p, row.other) + "</tr>";
    html += "</table></div><p class=\"hint0\">✓ betyder, at " + fmtValUnit(p, "%") +
            " er inden for grænsen. Når hovedledningssystemet er længere end 100 m, må "
            "grænserne øges med 0,005 % pr. meter over 100 m, dog højst med 0,5 %.</p>";
    return html;
}

ToolOut dropSolve(const std::map<std::string, std::string>& fields, bool threePhase) {
    // Must be a named local: it has to live through the step evaluations below, and a temporary
    // would end with this statement.
    const StepNoteScope describer(cableToolDescriber());
    ToolOut out;
    const std::string phases = threePhase ? "3-faset" : "1-faset";
    out.title = threePhase ? "Spaendingsfald 3-faset" : "Spaendingsfald 1-faset";
    const std::string uk = threePhase ? "U_N" : "U_F";

    const KnownValues kv = knownValues(fields);
    if (refuseInput(out, kv, {uk, "I_B", "l", "R_l", "X_l"}))
        return out;
    const double cosphi = valueOrOne(kv.values, "cosphi");
    const double sf = valueOrOne(kv.values, "sf");
    const double uf = valueOrOne(kv.values, "uf");
    // Written as a negated range so that NaN is refused along with 0 and values above 1. It also
    // keeps 1 − cos² φ from going negative under the square root in the sin φ step.
    if (!(cosphi > 0 && cosphi <= 1)) {
        out.message = msgBox("cos φ skal ligge mellem 0 og 1.", true);
        out.fields = {"cosphi"};
        return out;
    }
    // A negative length, current or cable value would give a negative drop that passes
    // every limit.
    if (refuseNegative(out, kv, {uk, "I_B", "l", "R_l", "X_l"}))
        return out;
    if (refuseOutOfRange(out, kv, dropRanges(uk, threePhase)))
        return out;

    // at() throws on a missing key and these reads stand before the try, so a key read here must
    // also be in the list given to refuseInput.
    std::map<std::string, double> values;
    for (const char* key : {"I_B", "l", "R_l", "X_l"})
        values[key] = kv.values.at(key);
    values[uk] = kv.values.at(uk);
    values["sf"] = sf;
    values["uf"] = uf;
    values["cosphi"] = cosphi;

    // The rows show the texts as typed. The three optional fields fall back to "1", matching the 1
    // that valueOrOne calculates with; change both together.
    const auto& texts = kv.texts;
    SheetCard card;
    card.known = {
        knownRow(uk, texts.at(uk), values[uk], "V", threePhase ? "netspænding" : "fasespænding"),
        knownRow("I_B", texts.at("I_B"), values["I_B"], "A",
                 "belastningsstrøm (brug sikringens størrelse, hvis I dimensionerer efter den)"),
        knownRow("sf", textOrDefault(texts, "sf", "1"), sf, "", "samtidighedsfaktor"),
        knownRow("uf", textOrDefault(texts, "uf", "1"), uf, "", "udvidelsesfaktor"),
        knownRow("l", texts.at("l"), values["l"], "m", "kabellængde (enkelt vej)"),
        knownRow("cosphi", textOrDefault(texts, "cosphi", "1"), cosphi, "", "effektfaktor"),
        knownRow("R_l", texts.at("R_l"), values["R_l"], "Ω/km",
                 "kablets modstand pr. km (tabel 13)"),
        knownRow("X_l", texts.at("X_l"), values["X_l"], "Ω/km",
                 "kablets reaktans pr. km (tabel 16/17)"),
    };

    try {
        // Order matters: I_Bdim, L and sinphi must be in the map before the drop expressions read
        // them. With I_B 16 A, both factors 1, l 50 m, cos φ 0.8, R_l 1 and X_l 0.1, L is 0.05,
        // sin φ 0.6 and the drop in one conductor 16 · 0.05 · (0.8 + 0.06) = 0.688 V.
        auto& steps = card.steps;
        addSheetStep(values, steps,
                     "Dimensioneringsstrømmen (I<sub>B,dim</sub> = I<sub>B</sub> · sf · uf)", "",
                     {{"I_Bdim", "I_B*sf*uf", "A"}},
                     "<p class=\"hint0\">Samtidigheds- og udvidelsesfaktoren er 1, hvis de ikke "
                     "bruges.</p>");
        addSheetStep(values, steps, "Længden i km – tabellerne er i Ω pr. km", "",
                     {{"L", "l/1000", "km"}}, "");
        addSheetStep(values, steps, "sin φ ud fra cos φ (sin φ = √(1 − cos² φ))", "12",
                     {{"sinphi", "sqrt(1-cosphi**2)", ""}}, "");
        // Holds the key of the branch's total drop, so the code after the branches can read, label
        // and return it without asking about the phases again.
        std::string dk;
        if (threePhase) {
            dk = "dU_n";
            addSheetStep(values, steps,
                         std::string("Spændingsfaldet mellem to faser (ΔU<sub>net</sub> = √3 · "
                                     "I<sub>B,dim</sub> · L · ") +
                             rlcTerm + ")",
                         "", {{"dU_n", "sqrt(3)*I_Bdim*L*(R_l*cosphi+X_l*sinphi)", "V"}},
                         "<p class=\"hint0\">Ved symmetrisk 3-faset belastning løber der ingen "
                         "strøm i nul. Spændingsfaldet mellem to faser er √3 gange faldet i én "
                         "leder.</p>");
            addSheetStep(values, steps,
                         "Spændingsfaldet i procent af netspændingen (ΔU% = ΔU<sub>net</sub> · "
                         "100 / U<sub>N</sub>)",
                         "6", {{"dUp", "dU_n*100/U_N", "%"}}, "");
        } else {
            // The total over both conductors is reported, not dU_f: 0.688 V one way becomes 1.376
            // V, about 0.6 % of 230 V. Three-phase uses √3 instead of 2, giving about 1.19 V, or
            // 0.3 % of 400 V.
            dk = "dU_ft";
            addSheetStep(
                values, steps,
                std::string(
                    "Spændingsfaldet i fasen (ΔU<sub>fase</sub> = I<sub>B,dim</sub> · L · ") +
                    rlcTerm + ")",
                "", {{"dU_f", "I_Bdim*L*(R_l*cosphi+X_l*sinphi)", "V"}}, "");
            addSheetStep(values, steps,
                         "Det totale spændingsfald – strømmen løber frem i fasen og tilbage i nul "
                         "(ΔU<sub>fase,tot</sub> = ΔU<sub>fase</sub> · 2)",
                         "", {{"dU_ft", "dU_f*2", "V"}}, "");
            addSheetStep(values, steps,
                         "Spændingsfaldet i procent af fasespændingen (ΔU% = "
                         "ΔU<sub>fase,tot</sub> · 100 / U<sub>F</sub>)",
                         "6", {{"dUp", "dU_ft*100/U_F", "%"}}, "");
        }
        const double dU = values.at(dk);
        const double dUp = values.at("dUp");
        card.crumb = "Dimensionering · spændingsfald " + phases;
        card.title = "Spændingsfald " + phases + ": " + fmtValUnit(dUp, "%");
        card.facit = "<span class=\"big\">ΔU% = " + fmtValUnit(dUp, "%") +
                     "</span> <span class=\"crumb\">" + varSpan(dk) + " = " + fmtValUnit(dU, "V") +
                     "</span>";
        card.results = "<h4>Højst tilladte spændingsfald</h4>" + dropLimitTable(dUp) +
                       "<div class=\"note\">Husk også at tjekke kablets <b>strømværdi</b> og "
                       "beskyttelsen for den aktuelle installationsmetode. Denne beregning ser "
                       "kun på spændingsfaldet.</div>";
        out.html = "<div class=\"result\">" +
                   sheetCard(threePhase ? "sf3sheet" : "sf1sheet", card) + "</div>";
        out.values = {{"%", dUp, "dUp"}, {"V", dU, dk}};
    } catch (const std::exception& e) {
        // A throw can come after some output is set, so both are emptied and a failed call carries
        // just its message and the fields to mark.
        out.html.clear();
        out.values.clear();
        // Gets the values read from the form, not the map that the steps have extended with
        // derived names.
        const FieldFault fault = workingFault(e, kv.values);
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace fl
