/*
 * Writes a direct-current circuit out as an ordered list of formulas in text form. dcSteps
 * collects the groups and the parts once and then builds its steps from those two lists, so one
 * key can appear several times with different formulas. emptyGroupProblems looks at the same
 * working circuit separately, for groups whose missing resistance would stop the calculation.
 */
#include "explain/dc_steps.h"

#include "circuit/circuit_keys.h"
#include "core/text_util.h"
#include "explain/group_statements.h"
#include "explain/walk_adapters.h"

namespace fl {

namespace {

// Takes the direct children in circuit order, empty groups included. With the prefix "1/",
// children keyed a and b give "1/a" and "1/b", which the parallel case joins into 1/(1/a+1/b).
std::vector<std::string> childKeys(const CNodePtr& g, std::string (*key)(const CNodePtr&),
                                   const std::string& prefix = "") {
    std::vector<std::string> keys;
    for (const auto& c : g->children)
        keys.push_back(prefix + key(c));
    return keys;
}

bool isSeries(const CNodePtr& g) {
    return g->kind == "S";
}

} // namespace

std::vector<FormulaStep> dcSteps() {
    const CNodePtr& root = currentCircuit().root;
    std::vector<FormulaStep> steps;
    if (!root)
        return steps;
    auto add = [&](std::string key, std::string formula, std::string explanation,
                   std::string pages) {
        steps.push_back({std::move(key), std::move(formula), std::move(explanation),
                         std::move(pages), nullptr});
    };
    std::vector<CNodePtr> groups;
    // Post-order puts an inner group ahead of the group around it, so its resistance has a step
    // before the outer formula reads it.
    groupsPostOrder([&](const CNodePtr& g) { groups.push_back(g); })(root);
    std::vector<CNodePtr> parts;
    forEachNode(root, skipRootAndEmptyGroups([&](const CNodePtr& n) { parts.push_back(n); }));

    for (const auto& g : groups) {
        if (isSeries(g))
            add(resistanceKey(g), join(childKeys(g, resistanceKey), "+"),
                "Serieforbindelse (" + nodeDisplayName(g) + "): modstandene lægges sammen", "3");
        else
            add(resistanceKey(g), "1/(" + join(childKeys(g, resistanceKey, "1/"), "+") + ")",
                "Parallelforbindelse (" + nodeDisplayName(g) + "): 1/R = 1/R₁ + 1/R₂ + …", "4");
    }
    // The root is not among the parts, so the loop over them below does not give it Ohm's law.
    add("U", "I*R_tot", "Ohms lov for hele kredsen", "3");
    forEachNode(root, [&](const CNodePtr& n) { groupStatementSteps(steps, n); });
    for (const auto& n : parts)
        add(voltageKey(n), currentKey(n) + "*" + resistanceKey(n),
            "Ohms lov for " + nodeDisplayName(n), "3");
    for (const auto& g : groups) {
        if (isSeries(g))
            add(voltageKey(g), join(childKeys(g, voltageKey), "+"),
                "Kirchhoffs 2. lov (" + nodeDisplayName(g) + "): spændingerne lægges sammen", "3");
        else
            add(currentKey(g), join(childKeys(g, currentKey), "+"),
                "Kirchhoffs 1. lov (" + nodeDisplayName(g) + "): strømmene lægges sammen", "4");
    }
    // The root is put back in here, because the power formulas hold for the whole circuit as well
    // as for each part.
    std::vector<CNodePtr> powered{root};
    powered.insert(powered.end(), parts.begin(), parts.end());
    for (const auto& n : powered)
        add(powerKey(n), voltageKey(n) + "*" + currentKey(n),
            "Effektloven for " + nodeDisplayName(n), "3");
    // Further formulas for keys that already have U·I: at 10 V, 2 A and 5 Ω all three give 20 W.
    // Which one can find the power depends on which two quantities are known.
    for (const auto& n : powered) {
        const std::string name = nodeDisplayName(n);
        add(powerKey(n), currentKey(n) + "**2*" + resistanceKey(n),
            "Effekt ud fra strøm og modstand for " + name + " (P = I²·R)", "3");
        add(powerKey(n), voltageKey(n) + "**2/" + resistanceKey(n),
            "Effekt ud fra spænding og modstand for " + name + " (P = U²/R)", "3");
    }
    // Power adds up the same way in series and in parallel, so this sum needs no isSeries choice.
    for (const auto& g : groups)
        add(powerKey(g), join(childKeys(g, powerKey), "+"),
            "Effekterne lægges sammen (" + nodeDisplayName(g) + ")", "3");
    return steps;
}

std::vector<std::string> emptyGroupProblems() {
    std::vector<std::string> problems;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        // An empty root is not reported, only groups inside it. Such a group is left out of the
        // parts in dcSteps, yet its parent's formula still names its resistance.
        if (n->isGroup && n->children.empty() && n->id != "root")
            problems.push_back(nodeTitle(n) +
                               " er tom, så dens modstand kan ikke findes, og kredsen kan ikke "
                               "regnes igennem. Sæt komponenter ind i gruppen, eller slet den.");
    });
    return problems;
}

} // namespace fl
