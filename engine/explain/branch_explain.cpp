/*
 * Holds the pieces that AC branch explanations are put together from. branchImpedanceRows follows
 * the chain from resistance and reactance to impedance, cos φ and φ, where a row reads values that
 * earlier rows have left in the context; for a group, groupRows first forms the resistance and
 * reactance from the children. The remaining functions name, classify or count, working from the
 * nodes, values and capacitive marks that the caller passes in.
 */
#include "explain/branch_explain.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "explain/explain_keys.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

const std::map<std::string, std::string>& branchDescriptions() {
    static const std::map<std::string, std::string> table = {{"R", " (modstand)"},
                                                             {"L", " (ideel spole)"},
                                                             {"Lr", " (spole med egen modstand)"},
                                                             {"C", " (kondensator)"}};
    return table;
}

int capacitiveFactor(const CapacitiveBranches& capacitive, const std::string& label) {
    const auto it = capacitive.find(label);
    return it != capacitive.end() ? it->second : 1;
}

// R_ and X_ of a group from its children.
std::string groupRows(const CapacitiveBranches& capacitive, ExplainContext& ctx,
                      const CNodePtr& group) {
    // Multiplying by h turns every sign in a capacitive group, so that the reactance comes out as
    // a size: X_L1 = 20 and X_C1 = 50 are written X_C1 − X_L1 = 30 instead of X_L1 − X_C1 = −30.
    const int h = capacitiveFactor(capacitive, group->label);
    std::vector<std::string> resistances;
    std::vector<SignedKey> reactances;
    for (const auto& c : group->children) {
        const std::string r = acResistanceKey(c);
        if (!r.empty())
            resistances.push_back(r);
        // Filled in by reactanceKey, whose false result means that the child has no reactance and
        // adds no term.
        int sign = 0;
        std::string key;
        if (reactanceKey(c, sign, key))
            reactances.push_back({sign * h, key});
    }
    // Positive terms go first, so the formula opens with a minus only when there is no positive
    // term. The stable sort keeps the children's order within each sign.
    std::stable_sort(reactances.begin(), reactances.end(),
                     [](const SignedKey& a, const SignedKey& b) { return a.sign > b.sign; });
    // "0" gives a group without such parts a value all the same, since the impedance formula reads
    // both R_ and X_.
    const std::string rFormula = resistances.empty() ? "0" : join(resistances, "+");
    const std::string xFormula = reactances.empty() ? "0" : signedKeyJoin(reactances);
    return explainUnlessKnown(ctx, acResistanceKey(group), rFormula, "Ω") +
           explainUnlessKnown(ctx, reactanceKeyText(group), xFormula, "Ω");
}

} // namespace

std::string branchImpedanceRows(const CapacitiveBranches& capacitive, ExplainContext& ctx,
                                const CNodePtr& branch) {
    const std::string r = acResistanceKey(branch);
    const std::string x = reactanceKeyText(branch);
    const std::string z = impedanceKey(branch);
    const std::string cosKey = "cosphi_" + branch->label;
    std::vector<std::string> parts;
    // Must run before the impedance row, which reads the R_ and X_ formed here. A lossy coil gets
    // no such rows, so its two values have to be in the context already.
    if (branch->isGroup)
        parts.push_back(groupRows(capacitive, ctx, branch));
    // With R = 3 and X = 4 the rows give Z = 5, then cos φ = 3/5 = 0.6 and φ ≈ 53.1°.
    parts.push_back(explainUnlessKnown(ctx, z, "sqrt(" + r + "**2+" + x + "**2)", "Ω"));
    // cos φ = R / Z has no value for a branch without impedance (a short, or L and C at
    // resonance): say so instead of failing on the division.
    if (!hasFinite(ctx.values, cosKey) && hasFinite(ctx.values, z) &&
        std::abs(ctx.values.at(z)) < 1e-12) {
        parts.push_back(msgBox(zeroImpedanceMessage(branch), true));
        return joinParts(parts);
    }
    parts.push_back(explainUnlessKnown(ctx, cosKey, r + "/" + z, ""));
    parts.push_back(explainUnlessKnown(ctx, "phi_" + branch->label, "acos(" + cosKey + ")", "°"));
    return joinParts(parts);
}

std::string branchDescription(const CapacitiveBranches& capacitive, const CNodePtr& branch) {
    if (!branch->isGroup)
        return varSpan(branch->label) + branchDescriptions().at(branchType(branch));
    std::vector<std::string> spans;
    for (const auto& c : branch->children)
        spans.push_back(varSpan(c->label));
    return "seriegren " + branch->label + " (" + join(spans, " + ") +
           (capacitiveFactor(capacitive, branch->label) < 0 ? ", kapacitiv" : "") + ")";
}

bool isCapacitiveBranch(const CapacitiveBranches& capacitive, const CNodePtr& branch) {
    return branchType(branch) == "C" || capacitiveFactor(capacitive, branch->label) < 0;
}

BranchBehaviour impedanceBehaviour(const ValuesMap& values, const CNodePtr& branch) {
    const double r = valueOrNaN(values, acResistanceKey(branch));
    const double x = std::abs(valueOrNaN(values, reactanceKeyText(branch)));
    // Needed because comparisons with NaN are false: a missing value would otherwise slip through
    // both tests below and be reported as mixed.
    if (!std::isfinite(r) || !std::isfinite(x))
        return BranchBehaviour::unknown;
    // Relative to the impedance: reactances that cancel leave the last digits of a difference.
    const double z = std::hypot(r, x);
    // With r = 10 and a leftover x of 1e-9 the limit is 1e-8, so the branch counts as resistive.
    // This test comes first, so a branch where both are 0 is resistive too.
    if (x <= 1e-9 * z)
        return BranchBehaviour::resistive;
    if (std::abs(r) <= 1e-9 * z)
        return BranchBehaviour::reactive;
    return BranchBehaviour::mixed;
}

int resistanceCount(const CNodePtr& branch) {
    int count = 0;
    // Groups are not counted themselves, just the leaves in them: R1 and a lossy L1 give 2, while
    // an ideal coil adds nothing.
    forEachNode(branch, [&](const CNodePtr& n) {
        if (!n->isGroup && (n->kind == "R" || (n->kind == "L" && hasOwnResistance(n))))
            ++count;
    });
    return count;
}

bool holdsReactance(const CNodePtr& branch) {
    bool found = false;
    forEachNode(branch, [&](const CNodePtr& n) {
        if (!n->isGroup && (n->kind == "L" || n->kind == "C"))
            found = true;
    });
    return found;
}

std::string sumKindCurrents(const std::vector<CNodePtr>& leaves, std::vector<FormulaStep>& steps,
                            const std::string& kind, const std::string& sumKey,
                            const std::string& explanation) {
    std::vector<std::string> keys;
    for (const auto& n : leaves)
        if (n->kind == kind)
            keys.push_back(currentKey(n));
    if (keys.empty())
        return "";
    if (keys.size() == 1)
        return keys.front();
    // Appended before returning, so that formulas the caller adds afterwards can name sumKey and
    // find it already worked.
    steps.push_back({sumKey, join(keys, "+"), explanation, "4", nullptr});
    return sumKey;
}

std::string parallelPageRef(const std::string& page) {
    return "Parallel s. " + page;
}

std::string reactanceKeyText(const CNodePtr& node) {
    int sign = 0;
    std::string key;
    // The sign is dropped here; callers that need the direction must get it elsewhere.
    return reactanceKey(node, sign, key) ? key : "";
}

int signOf(double x) {
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

} // namespace fl
