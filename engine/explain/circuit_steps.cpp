/*
 * Chooses a way to work a circuit out from its shape and returns the steps together with the
 * values they lead to. A parallel circuit first tries the branch working, which puts the values
 * back if it gives up; the general list of formulas then takes over. A mixed circuit goes to the
 * complex-number working or is handed back for a search. For the list, solveSteps fills in the
 * values and checkSteps compares the formulas with them, before signs and group totals are added.
 * acClosingRows uses the returned info to pick the last rows.
 */
#include "explain/circuit_steps.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_walks.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/ac_branch_working.h"
#include "explain/ac_complex_steps.h"
#include "explain/ac_parallel_steps.h"
#include "explain/ac_series_steps.h"
#include "explain/branch_angle_rows.h"
#include "explain/component_powers.h"
#include "explain/dc_steps.h"
#include "explain/explain_blocks.h"
#include "explain/explain_keys.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fl {

namespace {

// Makes each pair (a, b) a formula step that sets a to b. The parsed form is left null here;
// tryAuxiliaryVoltage parses such steps itself before it checks them.
std::vector<FormulaStep> equalitySteps(const SameValuePairs& pairs) {
    std::vector<FormulaStep> steps;
    for (const auto& [a, b] : pairs)
        steps.push_back({a, b,
                         varSpan(a) + " har samme værdi som " + varSpan(b) + " (opgivet i opgaven)",
                         "", nullptr});
    return steps;
}

std::vector<std::string> keysNotFound(const std::vector<std::string>& keys,
                                      const ValuesMap& values) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& k : keys)
        if (seen.insert(k).second && !hasFinite(values, k))
            out.push_back(k);
    return out;
}

// "Z", "I", "U", then every component's label and a lossy coil's own resistance.
std::vector<std::string> acNeededKeys() {
    std::vector<std::string> keys{"Z", "I", "U"};
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (n->isGroup)
            return;
        keys.push_back(n->label);
        if (hasOwnResistance(n))
            keys.push_back("R_" + n->label);
    });
    return keys;
}

std::vector<std::string> dcNeededKeys() {
    std::vector<std::string> keys;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (n->isGroup && n->children.empty())
            return;
        keys.push_back(resistanceKey(n));
        keys.push_back(voltageKey(n));
        keys.push_back(currentKey(n));
    });
    return keys;
}

SheetStep equalComponentsStep(const SameValuePairs& pairs, const ValuesMap& values) {
    std::vector<StepRow> rows;
    for (const auto& [a, b] : pairs) {
        std::string unit = unitOfKey(b);
        // Without a unit for the key, the first letter of the label gives the kind, so R2 looks up
        // R. An unknown letter makes at() throw, which tryAuxiliaryVoltage catches.
        if (unit.empty())
            unit = kindUnits().at(a.substr(0, 1));
        rows.push_back({varSpan(a),
                        varSpan(b) + " = <b>" + fmtValUnit(valueOf(values, b), unit) + "</b>", "",
                        false});
    }
    return {"Ens komponenter (opgivet i opgaven)", "", eqTable(rows), "", ""};
}

// The reactive current of the top parallel group, minus when it is capacitive: "Ib", or for
// plain branches the coils' currents less the capacitors'.
double reactiveCurrent(const ValuesMap& values, const CNodePtr& top) {
    double ib = valueOrNaN(values, "Ib");
    if (!std::isfinite(ib)) {
        // With 3 A in the coils and 5 A in the capacitors this gives -2. One missing current makes
        // the sum NaN, which fails the callers' test for below 0, so the circuit then counts as
        // inductive.
        ib = 0;
        for (const auto& c : top->children)
            if (!c->isGroup && (c->kind == "L" || c->kind == "C"))
                ib += (c->kind == "L" ? 1 : -1) * valueOrNaN(values, currentKey(c));
    }
    return ib;
}

// The top parallel group is the whole circuit: its own voltage, current and impedance are the
// circuit's, with the reactance signed as the whole-circuit computation gives it.
void fillTopGroup(ValuesMap& values, const CNodePtr& top) {
    if (!top)
        return;
    const std::string& l = top->label;
    const double z = valueOrNaN(values, "Z"), cosphi = valueOrNaN(values, "cosphi");
    const double sign = reactiveCurrent(values, top) < 0 ? -1 : 1;
    // Z 10 and cos φ 0.6 give R 6 and X 8, or X -8 with a negative reactive current. The max keeps
    // a cos φ rounded just above 1 from giving the root of a negative number.
    const std::pair<std::string, double> fills[] = {
        {voltageKey(top), valueOrNaN(values, "U")},
        {currentKey(top), valueOrNaN(values, "I")},
        {"Z_" + l, z},
        {"R_" + l, z * cosphi},
        {"X_" + l, sign * z * std::sqrt(std::max(0.0, 1 - cosphi * cosphi))}};
    for (const auto& [key, x] : fills)
        if (!hasFinite(values, key) && std::isfinite(x))
            values[key] = x;
}

// The branch working of a parallel circuit whose components are all known; false (values
// untouched) when it does not apply or fails.
bool tryAuxiliaryVoltage(CircuitSteps& out, const CNodePtr& group, ValuesMap& values,
                         const std::set<std::string>& degreeNames, const SameValuePairs& pairs) {
    if (!hasFinite(values, "U") && !hasFinite(values, "I"))
        return false;
    // The later ways out without a result restore this copy, because the pairs below and the
    // working may already have changed the map.
    const ValuesMap saved = values;
    // Equal components must be filled in first, or the next test would count them as unknown.
    for (const auto& [a, b] : pairs)
        if (!hasFinite(values, a) && hasFinite(values, b))
            values[a] = values.at(b);
    if (!collectCircuitNodes(values).empty()) {
        values = saved;
        return false;
    }
    try {
        AcBranchResult r = acBranchWorking(values, group, degreeNames);
        std::vector<SheetStep> solved;
        if (!pairs.empty())
            solved.push_back(equalComponentsStep(pairs, values));
        solved.insert(solved.end(), r.blocks.begin(), r.blocks.end());
        std::vector<StepMismatch> mismatches;
        // A shorted branch ends the working with its message; there is nothing to check.
        if (!hasShortedNode(values)) {
            // The sheet shows the branch working, but the numbers are checked against the formulas
            // of the general list, which are built only for this.
            std::vector<FormulaStep> checks = equalitySteps(pairs);
            for (auto& s : acParallelSteps(group, acKeys(), values, nullptr))
                checks.push_back(std::move(s));
            for (auto& s : checks)
                s.parsed = parse(s.formula);
            mismatches = checkSteps(checks, values);
        }
        fillTopGroup(values, group);
        out.values = values;
        out.solved = std::move(solved);
        out.notFound = keysNotFound(acNeededKeys(), values);
        // At parallel resonance the sheet says why Z, φ and cos φ have no value.
        if (r.parallelResonance)
            std::erase_if(out.notFound, [](const std::string& key) {
                return key == "Z" || key == "phi" || key == "cosphi";
            });
        out.mismatches = std::move(mismatches);
        out.stopped = false;
        out.info.altMethod = out.info.topParallel = out.info.auxVoltage = true;
        out.info.group = group;
        out.info.capacitiveBranches = r.capacitiveBranches;
        return true;
    } catch (const std::exception&) {
        // A failure in the working, the parsing or the check ends here, and buildCircuitSteps
        // carries on from the restored values.
        values = saved;
        return false;
    }
}

// Tells whether cos φ can be set to 0 beforehand: a series circuit with no resistance key, or a
// parallel group of plain branches without an R. L1 beside C1 gives true, and an R1 next to them
// false.
bool zeroPowerFactor(const std::string& shape, const CNodePtr& group) {
    if (shape == "series")
        return acInventory().rTotKey.empty();
    if (shape != "par" || !group || !hasOnlyPlainChildren(group))
        return false;
    for (const auto& c : group->children)
        if (c->kind == "R")
            return false;
    return true;
}

void appendCapacitiveNote(std::vector<SheetStep>& solved, const ValuesMap& values) {
    const double ib = valueOrNaN(values, "Ib");
    // Also leaves when Ib is missing, as NaN is not below 0. After a turned solution Ib normally
    // stands as a size here, so no note is added.
    if (!(ib < 0))
        return;
    for (auto& s : solved) {
        if (s.solvedKey != "Ib")
            continue;
        s.body += hintPara(varSpan("Ib") +
                           " er minus, fordi den kapacitive strøm er større end den induktive – "
                           "kredsen er kapacitiv (strømmen er før U). I strømtrekanten bruges "
                           "talværdien.");
        // The number apart, so the guide, which shows none, keeps the words.
        s.body += "<p class=\"hint0 worked\">Talværdien: " + fmtValUnit(-ib, "A") + ".</p>";
        return;
    }
}

} // namespace

CircuitSteps buildCircuitSteps(const std::string& shape, const CNodePtr& group, ValuesMap values,
                               const std::set<std::string>& degreeNames,
                               const SameValuePairs& equalPairs) {
    CircuitSteps out;
    if (shape == "par" && group && tryAuxiliaryVoltage(out, group, values, degreeNames, equalPairs))
        return out;

    if (shape == "mixed") {
        std::vector<std::string> unknown = collectCircuitNodes(values);
        if (!unknown.empty() || (!hasFinite(values, "U") && !hasFinite(values, "I"))) {
            out.needsSearch = true;
            out.searchUnknowns = std::move(unknown);
            return out;
        }
        AcComplexResult r = acComplexSteps(values, degreeNames);
        out.solved = std::move(r.blocks);
        if (r.parallelWithU)
            fillTopGroup(values, r.topParallel);
        out.notFound = keysNotFound({"Z", "I", "U"}, values);
        out.values = std::move(values);
        out.info.altMethod = true;
        out.info.splitBranchCurrents = r.parallelWithU;
        out.info.group = r.topParallel;
        return out;
    }

    std::vector<FormulaStep> list = equalitySteps(equalPairs);
    std::vector<FormulaStep> shaped;
    if (shape == "dc") {
        shaped = dcSteps();
    } else if (shape == "series") {
        shaped = acSeriesSteps(&values);
    } else {
        if (!group)
            throw std::runtime_error("Kredsen har ingen parallelgruppe øverst.");
        shaped = acParallelSteps(group, acKeys(), values, &out.info.capacitiveBranches);
        out.info.altMethod = out.info.topParallel = true;
        out.info.group = group;
    }
    list.insert(list.end(), shaped.begin(), shaped.end());
    const bool noResistance = zeroPowerFactor(shape, group) && !hasFinite(values, "cosphi");
    // Set before the copy below, so that a second run starts with it too.
    if (noResistance)
        values["cosphi"] = 0;

    // The second run needs the same start as the first: these values, and the number of formula
    // images registered so far. With 4 before and 6 added, the list is cut back to 4.
    const ValuesMap given = values;
    const std::size_t formulas = sheetImages().formulas.size();
    StepSolution sol = solveSteps(list, values, degreeNames);
    // A capacitive circuit: worked again with its reactive current the other way round
    // (I_C − I_L), so that the sheet shows it as a size; the values keep its sign.
    bool turned = false;
    if (shape == "par" && !sol.stopped && reactiveCurrent(values, group) < 0) {
        values = given;
        sheetImages().formulas.resize(formulas);
        list = equalitySteps(equalPairs);
        for (auto& s : acParallelSteps(group, acKeys(), values, &out.info.capacitiveBranches, true))
            list.push_back(std::move(s));
        // Must stand before the second solve so that its texts for φ, Q and Ib say the circuit is
        // capacitive; a key without a description stays without one.
        const StepNoteScope note([](const std::string& key) {
            std::string text = describeQuantity(key);
            if ((key == "phi" || key == "Q" || key == "Ib") && !text.empty())
                text += " (kapacitiv)";
            return text;
        });
        sol = solveSteps(list, values, degreeNames);
        turned = true;
    }
    if (shape == "par")
        appendCapacitiveNote(sol.solved, values);
    // A step stopped by an impedance of 0 is a short circuit, and says so.
    if (sol.stopped && shape != "dc" && !sol.solved.empty() && hasShortedNode(values)) {
        sol.solved.back().body = msgBox(zeroImpedanceMessage(currentCircuit().root), true);
        // Z = 0 leaves cos φ = R / Z without a value, also in a circuit without resistance.
        if (noResistance)
            values.erase("cosphi");
    }
    out.mismatches = sol.stopped ? std::vector<StepMismatch>{} : checkSteps(sol.steps, values);
    // The turned formulas give Ib as a size, so the minus must wait until they have been checked
    // and come before fillTopGroup, which takes the sign of X from it. With 2 A inductive and 5 A
    // capacitive the check sees 3 and the returned values get -3.
    if (turned && hasFinite(values, "Ib"))
        values["Ib"] = -std::abs(values.at("Ib"));
    if (shape == "par")
        fillTopGroup(values, group);
    out.notFound = keysNotFound(shape == "dc" ? dcNeededKeys() : acNeededKeys(), values);
    out.solved = std::move(sol.solved);
    out.stopped = sol.stopped;
    out.values = std::move(values);
    return out;
}

std::vector<SheetStep> acClosingRows(ValuesMap& values, const std::set<std::string>& degreeNames,
                                     const ExplainInfo& info) {
    std::vector<SheetStep> rows;
    // tryAuxiliaryVoltage sets this flag; the other ways through buildCircuitSteps leave it false
    // and still need the angle rows.
    if (!info.auxVoltage)
        rows = acBranchAngleRows(values, degreeNames, info.capacitiveBranches);
    for (auto& r : acPowerRows(values, degreeNames))
        rows.push_back(std::move(r));
    return rows;
}

} // namespace fl
