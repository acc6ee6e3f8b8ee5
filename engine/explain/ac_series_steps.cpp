/*
 * Turns the direct components of the working circuit's root into an ordered list of formula steps.
 * acInventory sorts the components by kind and picks the key under which each total is found;
 * acSeriesSteps then writes its formulas around those keys. A total gets a step of its own when
 * two or more parts share it, otherwise the single part's key stands in for it. The steps must
 * keep their order, since their formulas read keys that come from the givens, the caller or
 * earlier steps.
 */
#include "explain/ac_series_steps.h"

#include "circuit/circuit_keys.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "explain/explain_keys.h"

namespace fl {

namespace {

// Must follow the same rule as the size tests in acSeriesSteps: two resistors give "R_tot", which
// a step there defines, while a lone R1 gives "R1", which needs no step. If the two differ,
// formulas name a key that no step works out.
std::string totalKey(const std::vector<std::string>& keys, const std::string& several) {
    return keys.empty() ? "" : keys.size() == 1 ? keys.front() : several;
}

std::vector<std::string> reactanceKeys(const std::vector<CNodePtr>& nodes) {
    std::vector<std::string> keys;
    for (const auto& n : nodes)
        keys.push_back("X_" + n->label);
    return keys;
}

// Step 7: the resistance triangle, with the difference of the coils' and the capacitors'
// reactances taken the larger first, as a size.
std::string impedanceFormula(const AcInventory& inv, bool capacitive) {
    const std::string& r = inv.rTotKey;
    // The swap changes how the difference is written, not Z, since it is squared. With R = 30, X_L
    // = 20 and X_C = 60 the capacitive form is sqrt(30**2+(60-20)**2) = 50, with 40 in the bracket
    // instead of −40.
    const std::string& xl = capacitive ? inv.xCKey : inv.xLKey;
    const std::string& xc = capacitive ? inv.xLKey : inv.xCKey;
    if (!r.empty() && !xl.empty() && !xc.empty())
        return "sqrt(" + r + "**2+(" + xl + "-" + xc + ")**2)";
    if (!r.empty() && !xl.empty())
        return "sqrt(" + r + "**2+" + xl + "**2)";
    if (!r.empty() && !xc.empty())
        return "sqrt(" + r + "**2+" + xc + "**2)";
    if (!xl.empty() && !xc.empty())
        return "sqrt((" + xl + "-" + xc + ")**2)";
    // At most one key is left here; with none at all the formula is empty.
    return !r.empty() ? r : !xl.empty() ? xl : xc;
}

} // namespace

AcInventory acInventory() {
    AcInventory inv;
    const CNodePtr& root = currentCircuit().root;
    if (!root)
        return inv;
    for (const auto& c : root->children) {
        if (c->isGroup)
            continue;
        if (c->kind == "R")
            inv.resistors.push_back(c);
        else if (c->kind == "L")
            inv.coils.push_back(c);
        else if (c->kind == "C")
            inv.capacitors.push_back(c);
    }
    for (const auto& r : inv.resistors)
        inv.resistanceKeys.push_back(r->label);
    // A coil's own resistance is in series with the resistors, so it joins the same sum: R1 and a
    // lossy L1 give the keys R1 and R_L1, and the total key "R_tot".
    for (const auto& l : inv.coils)
        if (hasOwnResistance(l))
            inv.resistanceKeys.push_back("R_" + l->label);
    inv.rTotKey = totalKey(inv.resistanceKeys, "R_tot");
    inv.xLKey = totalKey(reactanceKeys(inv.coils), "X_L");
    inv.xCKey = totalKey(reactanceKeys(inv.capacitors), "X_C");
    return inv;
}

std::vector<FormulaStep> acSeriesSteps(const ValuesMap* values) {
    const AcInventory inv = acInventory();
    std::vector<FormulaStep> steps;
    auto add = [&](std::string key, std::string formula, std::string explanation,
                   std::string pages) {
        steps.push_back({std::move(key), std::move(formula), std::move(explanation),
                         std::move(pages), nullptr});
    };
    for (const auto& l : inv.coils)
        add("X_" + l->label, "2*PI*f*" + l->label,
            "Spolens induktive reaktans (" + varSpan(l->label) + ")", "11");
    for (const auto& c : inv.capacitors)
        add("X_" + c->label, "1/(2*PI*f*" + c->label + ")",
            "Kondensatorens kapacitive reaktans (" + varSpan(c->label) + ")", "15");
    // Has to come after the X_ steps, whose results the formula reads.
    for (const auto& l : inv.coils)
        if (hasOwnResistance(l))
            add("Z_" + l->label, "sqrt(R_" + l->label + "**2+X_" + l->label + "**2)",
                "Spolens impedans – spolen har både ohmsk modstand og reaktans (" +
                    varSpan(l->label) + ")",
                "18");
    // More resistance keys than resistors means that a lossy coil has added one, and the
    // explanation then says so.
    if (inv.resistanceKeys.size() >= 2)
        add("R_tot", join(inv.resistanceKeys, "+"),
            std::string("Serie: de ohmske modstande lægges sammen") +
                (inv.resistanceKeys.size() > inv.resistors.size() ? " (også spolens egen modstand)"
                                                                  : ""),
            "3, 18");
    if (inv.coils.size() >= 2)
        add("X_L", join(reactanceKeys(inv.coils), "+"), "Serie: spolernes reaktanser lægges sammen",
            "11");
    if (inv.capacitors.size() >= 2)
        add("X_C", join(reactanceKeys(inv.capacitors), "+"),
            "Serie: kondensatorernes reaktanser lægges sammen", "15");
    // The sign is asked for just when both reactances exist, as there is otherwise no difference
    // to turn round. Without values the coils' reactance stands first.
    const bool capacitive = values && !inv.xLKey.empty() && !inv.xCKey.empty() &&
                            branchSign(currentCircuit().root, *values) < 0;
    add("Z", impedanceFormula(inv, capacitive), "Impedans – modstandstrekanten", "12, 17, 20");
    add("U", "I*Z", "Ohms lov med impedans", "12");
    if (!inv.rTotKey.empty())
        add("cosphi", inv.rTotKey + "/Z", "Effektfaktor: cos φ = R / Z", "12");
    add("phi", "acos(cosphi)", "Faseforskydningsvinkel", "12");
    for (const auto& r : inv.resistors)
        add("U_" + r->label, "I*" + r->label, "Spænding over " + varSpan(r->label) + " (Ohms lov)",
            "12");
    for (const auto& l : inv.coils) {
        if (hasOwnResistance(l))
            add("U_" + l->label, "I*Z_" + l->label,
                "Spænding over spolen " + varSpan(l->label) + " (U = I · Z, fordi spolen har tab)",
                "18");
        else
            add("U_" + l->label, "I*X_" + l->label,
                "Spænding over " + varSpan(l->label) + " (U = I · X)", "12");
    }
    for (const auto& c : inv.capacitors)
        add("U_" + c->label, "I*X_" + c->label,
            "Spænding over " + varSpan(c->label) + " (U = I · X)", "16");
    add("P", "U*I*cosphi", "Aktiv effekt", "13");
    add("Q", "U*I*sin(phi)", "Reaktiv effekt", "13");
    add("S", "U*I", "Tilsyneladende effekt", "13");
    // A second step for the key P, as a cross-check: with I = 2, R = 3 and Z = 5, U is 10 and
    // cosphi 0.6, and both U·I·cosphi and I²·R give 12.
    if (!inv.rTotKey.empty())
        add("P", "I**2*" + inv.rTotKey, "Aktiv effekt ud fra strøm og modstand (P = I²·R)", "13");
    return steps;
}

} // namespace fl
