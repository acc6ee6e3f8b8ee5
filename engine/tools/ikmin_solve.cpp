/*
 * Works out the smallest short-circuit current at the group board and at the appliance, and on
 * request whether the group breaker trips at the latter. Input is refused first, then
 * range-checked, and only then do the steps run, each adding its result to a shared map that later
 * formulas read by name, so their order matters. The net's resistance comes from the cabinet fuse,
 * and the cables add theirs along the way. The breaker check runs last because it needs the final
 * current. A refusal or an error returns a message and the fields to mark.
 */
#include "tools/ikmin_solve.h"

#include <cmath>
#include <utility>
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

// These are the required fields. I_Ngrp is left out since it may stay empty; it is therefore
// checked and added to the card separately.
const CableToolInput ikminInputs[] = {
    {"U_F", "V", "fasespænding"},
    {"I_Nks", "A", "sikringen i kabelskabet"},
    {"k_fr", "", "Ik min ved kabelskabet er k · I<sub>N</sub> (FR: 5)"},
    {"k_v", "", "varmeudviklingsfaktor ved kortslutning (50 % = 1,5)"},
    {"l_stik", "m", "stikledningens længde"},
    {"R_lstik", "Ω/km", "stikledningens modstand pr. km"},
    {"l_grp", "m", "gruppeledningens længde"},
    {"R_lgrp", "Ω/km", "gruppeledningens modstand pr. km"},
};

// The range checks, with the fields to mark; empty when the inputs may be worked with.
FieldFault rangeFault(const std::map<std::string, double>& given,
                      const std::vector<std::string>& keys) {
    // A negative length, resistance or factor raises Ik at the appliance and would let the
    // breaker check pass for a group that does not trip.
    std::vector<std::string> checked = keys;
    // The optional field is checked only when it has a value, as it is not among the required
    // keys.
    if (given.count("I_Ngrp"))
        checked.emplace_back("I_Ngrp");
    const auto negative = negativeKeys(given, checked);
    if (!negative.empty())
        return {negativeMessage(negative), negative};
    // With negative values already refused, a test for exactly 0 is enough here and below. at()
    // relies on the caller having run refuseInput on the same keys.
    if (given.at("U_F") == 0)
        return {msgBox(varSpan("U_F") + " skal være større end 0 V.", true), {"U_F"}};
    // Ik min at the cabinet is k times the fuse: with either 0 the net has no resistance to
    // work from.
    if (given.at("I_Nks") == 0)
        return {msgBox(varSpan("I_Nks") + " skal være større end 0 A – skriv sikringens "
                                          "mærkestrøm i kabelskabet, fx 35 A.",
                       true),
                {"I_Nks"}};
    if (given.at("k_fr") == 0)
        return {msgBox(varSpan("k_fr") + " skal være større end 0 – Ik min ved kabelskabet er k · "
                                         "I<sub>N</sub> (FR: 5).",
                       true),
                {"k_fr"}};
    // A factor of 0 would wipe out both cable resistances: with a 35 A fuse and k 5 the appliance
    // would show the cabinet's 175 A however long the cables are.
    if (given.at("k_v") == 0)
        return {msgBox(varSpan("k_v") + " skal være større end 0 – ledningerne bliver varmere, "
                                        "ikke koldere, ved kortslutning (typisk 1,5).",
                       true),
                {"k_v"}};
    if (given.count("I_Ngrp") && given.at("I_Ngrp") == 0)
        return {msgBox(varSpan("I_Ngrp") +
                           " skal være større end 0 A – eller lad feltet stå tomt, hvis du ikke "
                           "vil kontrollere gruppeafbryderen.",
                       true),
                {"I_Ngrp"}};
    return {};
}

} // namespace

ToolOut ikminSolve(const std::map<std::string, std::string>& fields, double tripFactor) {
    const StepNoteScope describer(cableToolDescriber());
    ToolOut out;
    out.title = "Ik min";

    const KnownValues kv = knownValues(fields);
    const std::vector<std::string> keys = inputKeys(ikminInputs);
    if (refuseInput(out, kv, keys))
        return out;
    // Must follow refuseInput, since rangeFault reads the required keys with at() outside the try.
    if (FieldFault fault = rangeFault(kv.values, keys); !fault.empty()) {
        out.message = std::move(fault.message);
        out.fields = std::move(fault.keys);
        return out;
    }

    std::map<std::string, double> values;
    SheetCard card;
    addGivenInputs(ikminInputs, kv, values, card);
    const auto grpIt = kv.values.find("I_Ngrp");
    // The check needs both a breaker rating and a trip factor above 0. Without either, the
    // currents are still worked out and the card simply has no verdict.
    const bool breakerCheck = grpIt != kv.values.end() && tripFactor > 0;
    if (breakerCheck) {
        // The trip current formula looks up both names in values, so they have to be there before
        // it is evaluated.
        values["I_Ngrp"] = grpIt->second;
        values["k_a"] = tripFactor;
        card.known.push_back(knownRow("I_Ngrp", kv.texts.at("I_Ngrp"), grpIt->second, "A",
                                      "gruppeafbryderens mærkestrøm"));
    }

    try {
        auto& steps = card.steps;
        // Traced through: k 5 and a 35 A fuse give 175 A, so at 230 V the net has 1.314 Ω.
        addSheetStep(values, steps,
                     "Ik min ved kabelskabet (I<sub>k,min</sub> = k · I<sub>N</sub>)", "",
                     {{"Ik_net", "k_fr*I_Nks", "A"}}, "");
        addSheetStep(values, steps,
                     "Nettets modstand (R<sub>net</sub> = U<sub>F</sub> / I<sub>k,min</sub>)", "",
                     {{"R_netmin", "U_F/Ik_net", "Ω"}},
                     "<p class=\"hint0\">Ved den mindste kortslutningsstrøm regnes kun med "
                     "modstanden – fase og nul i serie.</p>");
        // The factor 2 counts phase and neutral, as the length is one way. 25 m at 1.83 Ω/km with
        // k_v 1.5 gives 0.025 · 1.83 · 2 · 1.5 = 0.137 Ω, and so 1.452 Ω and about 158 A at the
        // board.
        addSheetStep(values, steps,
                     "Stikledningens modstand – frem og tilbage (· 2) og varm efter "
                     "kortslutningen (· " +
                         fmtNum(values.at("k_v"), 5) + ")",
                     "", {{"R_stik", "l_stik/1000*R_lstik*2*k_v", "Ω"}}, "");
        addSheetStep(values, steps,
                     "Den samlede modstand frem til gruppetavlen (R<sub>tavle</sub> = "
                     "R<sub>net</sub> + R<sub>stik</sub>)",
                     "", {{"R_tavle", "R_netmin+R_stik", "Ω"}}, "");
        addSheetStep(
            values, steps,
            "Ik min i gruppetavlen (I<sub>k,min</sub> = U<sub>F</sub> / R<sub>tavle</sub>)", "",
            {{"Ik_gt", "U_F/R_tavle", "A"}}, "");
        addSheetStep(values, steps, "Gruppeledningens modstand – frem og tilbage og varm", "",
                     {{"R_grp", "l_grp/1000*R_lgrp*2*k_v", "Ω"}}, "");
        // A group of 20 m at 12.1 Ω/km adds 0.726 Ω, which brings the total to 2.178 Ω and the
        // current down to about 106 A.
        addSheetStep(values, steps,
                     "Ik min ved brugsgenstanden (I<sub>k,min</sub> = U<sub>F</sub> / "
                     "(R<sub>tavle</sub> + R<sub>grp</sub>))",
                     "", {{"Ik_bg", "U_F/(R_tavle+R_grp)", "A"}}, "");
        const double ikBg = values.at("Ik_bg");
        const double ikGt = values.at("Ik_gt");
        if (breakerCheck) {
            // The evaluation gets a copy of the map, so anything it changes there stays out of
            // values; I_a is then stored explicitly.
            auto copy = values;
            const StepResult ia = stepEvalText("I_a", "k_a*I_Ngrp", copy, "A", nullptr);
            values["I_a"] = ia.value;
            // Enough digits that the comparison can be seen in the numbers written.
            const std::string ik = fmtAgainst(ikBg, ia.value) + " A";
            const std::string trip = fmtValUnit(ia.value, "A");
            // Equality counts as tripping, and the 1e-9 A margin keeps a rounding error from
            // turning it into a failure; a current short by less than that is worded as equally
            // large. With 106 A, a 10 A breaker at factor 10 needs 100 A and passes, while 13 A
            // needs 130 A and fails.
            const std::string verdict =
                ikBg >= ia.value - 1e-9
                    ? "<p class=\"ok\">✓ " + ik +
                          (ikBg > ia.value ? " er større end " : " er lige så stor som ") + trip +
                          " – afbryderen slår fra</p>"
                    : "<p class=\"bad\">✗ " + ik + " er mindre end " + trip +
                          " – afbryderen slår ikke sikkert fra. Brug et større tværsnit, en "
                          "kortere gruppe eller en anden karakteristik.</p>";
            card.check = "<p class=\"hint0\">Gruppeafbryderen skal slå fra med det samme "
                         "(magnetisk), når der er kortslutning ved brugsgenstanden. "
                         "Udløsestrømmen er k · I<sub>N</sub> (B: 5, C: 10, D: 20):</p>" +
                         ia.html + verdict;
        }
        card.crumb = "Dimensionering · Ik min";
        card.title = "Ik min ved brugsgenstanden: " + fmtValUnit(ikBg, "A");
        card.facit = "<span class=\"big\">" + varSpan("Ik_bg") + " = " + fmtValUnit(ikBg, "A") +
                     "</span> <span class=\"crumb\">" + varSpan("Ik_gt") + " = " +
                     fmtValUnit(ikGt, "A") + " i gruppetavlen</span>";
        out.html = "<div class=\"result\">" + sheetCard("ikminsheet", card) + "</div>";
        // The appliance's current comes first and the board's second, so code that reads the
        // values by position depends on this order.
        out.values = {{"A", ikBg, "Ik_bg"}, {"A", ikGt, "Ik_gt"}};
    } catch (const std::exception& e) {
        // An error in any step, the breaker check included, drops the whole result, so no currents
        // are handed over without their card. The typed values, not the computed ones, go to
        // workingFault, since only those have fields to mark.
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
