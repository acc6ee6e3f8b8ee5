/*
 * Turns the shape of a circuit group into working for the worksheet: what its members share
 * becomes equality steps for solveSteps, or blocks that also compute each member's other quantity
 * from its impedance. Formulas name values by key, so a group's own current and voltage must be in
 * the context before its members are worked out. The power terms are plain formula text, which
 * activePowerCheck adds up.
 */
#include "explain/group_statements.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"

namespace fl {

// Each formula is a single key, so solveSteps can read the equality both ways: a group current of
// 2 A gives the member 2 A, and a known member current gives the group's. A kind other than "S"
// counts as parallel.
void groupStatementSteps(std::vector<FormulaStep>& steps, const CNodePtr& group) {
    if (!group->isGroup)
        return;
    const std::string groupName = nodeDisplayName(group);
    for (const auto& c : group->children) {
        if (group->kind == "S")
            steps.push_back({currentKey(c), currentKey(group),
                             "Serie: strømmen er den samme gennem " + nodeDisplayName(c) +
                                 " som gennem " + groupName,
                             "3", nullptr});
        else
            steps.push_back({voltageKey(c), voltageKey(group),
                             "Parallel: spændingen over " + nodeDisplayName(c) +
                                 " er den samme som over " + groupName,
                             "4", nullptr});
    }
}

void distributeExplained(BlockContext& ctx, const CNodePtr& group) {
    if (!group->isGroup || group->children.empty())
        return;
    // The assignments replace anything already held under the inner group's keys. A root whose
    // only child is a component takes the ordinary block below instead.
    if (group->id == "root" && group->children.size() == 1 && group->children[0]->isGroup) {
        const CNodePtr& only = group->children[0];
        ctx.values[currentKey(only)] = valueOf(ctx.values, "I");
        ctx.values[voltageKey(only)] = valueOf(ctx.values, "U");
        distributeExplained(ctx, only);
        return;
    }
    ExplainItems items;
    for (const auto& c : group->children) {
        // The second formula of each pair names the key the first one finds. In series, 2 A
        // through 3 Ω gives 6 V; in parallel, 12 V over 3 Ω gives 4 A.
        if (group->kind == "S") {
            items.push_back({currentKey(c), currentKey(group)});
            items.push_back({voltageKey(c), currentKey(c) + "*" + impedanceKey(c)});
        } else {
            items.push_back({voltageKey(c), voltageKey(group)});
            items.push_back({currentKey(c), voltageKey(c) + "/" + impedanceKey(c)});
        }
    }
    const std::string name = nodeDisplayName(group);
    if (group->kind == "S")
        addExplainedBlock(
            ctx, "Serie (" + name + "): samme strøm gennem alle dele, og U = I · Z for hver del",
            "12", items);
    else
        addExplainedBlock(ctx,
                          "Parallel (" + name +
                              "): samme spænding over alle grene, og I = U / Z i hver gren",
                          "12", items);
    // Recursion comes after this group's block, since a nested group's formulas start from the
    // current and voltage found here.
    for (const auto& c : group->children)
        distributeExplained(ctx, c);
}

// Groups give no term because the walk in activePowerCheck reaches their members too, and the same
// heat would count twice.
void collectPowerLossTerm(std::vector<std::string>& terms, const CNodePtr& node) {
    if (node->isGroup)
        return;
    if (node->kind == "R" || (node->kind == "L" && hasOwnResistance(node)))
        terms.push_back(currentKey(node) + "**2*" + acResistanceKey(node));
}

} // namespace fl
