/*
 * Walks the series groups of the working circuit and turns each resistor, and each coil with a
 * resistance of its own, into one worked step for its active power. acPowerRows picks the
 * components and the current to use; addPower builds the formula, has it evaluated into the shared
 * values map and appends the step. Parts that sit directly in a parallel group get no row here.
 */
#include "explain/component_powers.h"

#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "core/step_eval.h"

#include <exception>

namespace fl {

namespace {

void addPower(std::vector<SheetStep>& out, ValuesMap& values,
              const std::set<std::string>& degreeNames, const CNodePtr& c,
              const std::string& current) {
    const std::string p = "P_" + c->label;
    const std::string name = nodeDisplayName(c);
    if (c->kind == "R") {
        const std::string u = voltageKey(c);
        if (!hasFinite(values, u))
            return;
        const StepResult r = stepEvalText(p, u + "*" + current, values, "W", &degreeNames);
        // Written after the evaluation, so a resistor whose power cannot be worked out gets none
        // of these four values either.
        values["Q_" + c->label] = 0;
        values["S_" + c->label] = r.value;
        values["cosphi_" + c->label] = 1;
        values["phi_" + c->label] = 0;
        out.push_back({"Effekt i " + name + " (P = U · I – i en modstand er cos φ = 1)", "13",
                       "<p class=\"hint0\">En modstand: strømmen er i fase med spændingen, så "
                       "cos φ = 1, og hele effekten er aktiv (varme).</p>" +
                           r.html,
                       p, u + "," + current});
        return;
    }
    if (c->kind != "L" || !hasOwnResistance(c))
        return;
    const std::string r = "R_" + c->label;
    if (!hasFinite(values, r))
        return;
    // The loss is taken from the current, since the coil's voltage also covers its reactance: 2 A
    // through 3 Ω gives 2² · 3 = 12 W.
    const StepResult e = stepEvalText(p, current + "**2*" + r, values, "W", &degreeNames);
    out.push_back({"Effekt (tab) i spolen " + name + " (P = I² · R i spolens egen modstand)",
                   "13, 18",
                   "<p class=\"hint0\">Spolens aktive effekt er tabet i dens egen ohmske "
                   "modstand – reaktansen bruger ingen aktiv effekt.</p>" +
                       e.html,
                   p, current + "," + r});
}

} // namespace

std::vector<SheetStep> acPowerRows(ValuesMap& values, const std::set<std::string>& degreeNames) {
    std::vector<SheetStep> out;
    forEachNode(currentCircuit().root, [&](const CNodePtr& g) {
        if (!g->isGroup || g->kind != "S")
            return;
        for (const auto& c : g->children) {
            if (c->isGroup || isMeter(c))
                continue;
            std::string current = currentKey(c);
            // One current runs through all parts of a series group, so the group's value stands in
            // when the component has none.
            if (!hasFinite(values, current))
                current = currentKey(g);
            // A power already held is kept, so a second call adds no row for it.
            if (!hasFinite(values, current) || hasFinite(values, "P_" + c->label))
                continue;
            try {
                addPower(out, values, degreeNames, c, current);
            } catch (const std::exception&) {
                // No real answer for this component: it is left out, the others still count.
            }
        }
    });
    return out;
}

} // namespace fl
