/*
 * Works out the largest three-phase short-circuit current at the group board and lays the working
 * out as a sheet card. The fields are read and refused first, then each step adds its result to a
 * shared map of values that later formulas read by name, so the steps must keep their order. The
 * supply's current is turned into an impedance, split into resistance and reactance, and the
 * cable's share is added to each. A refusal or an error returns a message and the fields to mark
 * instead of a card.
 */
#include "tools/ikmax_solve.h"

#include <vector>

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

// The keys are the form's field names and also the names the step formulas use, so renaming one
// means changing the formulas and the checks below too.
const CableToolInput ikmaxInputs[] = {
    {"U_N", "V", "netspænding"},
    {"Ik_fr", "A", "Ik max ved kabelskabet (3-faset, oplyst i FR)"},
    {"cosphi_k", "", "cos φ ved kortslutning (oplyst i FR)"},
    {"l", "m", "stikledningens længde"},
    {"R_l", "Ω/km", "stikledningens modstand pr. km (tabel 13)"},
    {"X_l", "Ω/km", "stikledningens reaktans pr. km (tabel 16/17)"},
};

} // namespace

ToolOut ikmaxSolve(const std::map<std::string, std::string>& fields) {
    // A named local, so it lasts until the function returns; a temporary would be gone before the
    // first step is written.
    const StepNoteScope describer(cableToolDescriber());
    ToolOut out;
    out.title = "Ik max";

    const KnownValues kv = knownValues(fields);
    const std::vector<std::string> keys = inputKeys(ikmaxInputs);
    // This has to come first: the at() calls in the checks below stand outside the try, so a
    // missing key would throw out of the function.
    if (refuseInput(out, kv, keys))
        return out;
    const double cosphi = kv.values.at("cosphi_k");
    // Written as a negated test so that NaN is refused as well. 1 is allowed, and the upper limit
    // keeps the root in the sin φ step from going negative.
    if (!(cosphi > 0 && cosphi <= 1)) {
        out.message = msgBox("cos φ skal ligge mellem 0 og 1.", true);
        out.fields = {"cosphi_k"};
        return out;
    }
    // A negative cable could lift Ik max above the supply's own figure, and no voltage means
    // no current to break: neither may pass as a result.
    if (refuseNegative(out, kv, {"U_N", "Ik_fr", "l", "R_l", "X_l"}))
        return out;
    if (kv.values.at("U_N") == 0) {
        out.message = msgBox(varSpan("U_N") + " skal være større end 0 V.", true);
        out.fields = {"U_N"};
        return out;
    }
    // Without a short-circuit current at the cabinet the supply has no impedance to work from.
    if (kv.values.at("Ik_fr") == 0) {
        out.message = msgBox(varSpan("Ik_fr") +
                                 " skal være større end 0 A – skriv Ik max ved kabelskabet, som "
                                 "den er oplyst i FR, fx 16k for 16 kA.",
                             true);
        out.fields = {"Ik_fr"};
        return out;
    }

    std::map<std::string, double> values;
    SheetCard card;
    addGivenInputs(ikmaxInputs, kv, values, card);

    try {
        auto& steps = card.steps;
        addSheetStep(values, steps,
                     "Nettets impedans ved kabelskabet (Z = U<sub>N</sub> / (√3 · "
                     "I<sub>k</sub>))",
                     "", {{"Z_net", "U_N/(sqrt(3)*Ik_fr)", "Ω"}}, "");
        addSheetStep(values, steps, "sin φ ud fra cos φ (sin φ = √(1 − cos² φ))", "12",
                     {{"sinphi_k", "sqrt(1-cosphi_k**2)", ""}}, "");
        addSheetStep(values, steps, "Nettets modstand og reaktans (R = Z · cos φ, X = Z · sin φ)",
                     "", {{"R_net", "Z_net*cosphi_k", "Ω"}, {"X_net", "Z_net*sinphi_k", "Ω"}}, "");
        // With 400 V, 16 kA and cos φ 0.3 the net has Z = 0.01443 Ω, so R = 0.00433 and X =
        // 0.01377. A 25 m cable at 1.83 and 0.08 Ω/km adds 0.04575 and 0.002, and the sums 0.05008
        // and 0.01577 give about 4400 A. A length of 0 gives the supply's own current back.
        addSheetStep(values, steps,
                     "Stikledningens modstand og reaktans – længden i km gange tabelværdien", "",
                     {{"L", "l/1000", "km"}, {"R_kab", "L*R_l", "Ω"}, {"X_kab", "L*X_l", "Ω"}},
                     "<p class=\"hint0\">Ved en 3-faset kortslutning regnes kun med én leder "
                     "(der løber ingen strøm tilbage i nul).</p>");
        addSheetStep(values, steps, "Læg modstandene sammen og reaktanserne sammen hver for sig",
                     "", {{"R_sum", "R_net+R_kab", "Ω"}, {"X_sum", "X_net+X_kab", "Ω"}}, "");
        addSheetStep(values, steps,
                     "Ik max i gruppetavlen (I<sub>k,max</sub> = U<sub>N</sub> / (√3 · "
                     "√((ΣR)² + (ΣX)²)))",
                     "", {{"Ik_max", "U_N/(sqrt(3)*sqrt(R_sum**2+X_sum**2))", "A"}}, "");
        const double ik = values.at("Ik_max");
        card.crumb = "Dimensionering · Ik max";
        card.title = "Ik max i gruppetavlen: " + fmtValUnit(ik / 1000, "kA");
        card.facit = "<span class=\"big\">" + varSpan("Ik_max") + " = " + fmtValUnit(ik, "A") +
                     "</span> <span class=\"crumb\">= " + fmtValUnit(ik / 1000, "kA") + "</span>";
        card.results = "<div class=\"note\">Sikringer og automatsikringer i gruppetavlen skal "
                       "kunne bryde mindst " +
                       fmtValUnit(ik / 1000, "kA") +
                       " – sammenlign med deres <b>brydeevne</b> (fx 6 kA eller 10 kA).</div>";
        out.html = "<div class=\"result\">" + sheetCard("ikmaxsheet", card) + "</div>";
        out.values = {{"A", ik, "Ik_max"}};
    } catch (const std::exception& e) {
        // The error may come after the card or values were set, so both are emptied: a failed run
        // hands over no half-finished result. ok is set only after the try.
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
