/*
 * Replaces a numeric search's bare result with a derivation a reader can follow, when the circuit
 * is a series row of equal parallel groups. One group is picked that holds all the asked values,
 * given its share U/n of the voltage and the full current, and solved as a parallel circuit in a
 * values map of its own. The derivation is used only if it arrives at the numbers the search
 * found; the remaining groups are then covered by a table of equal values.
 */
#include "explain/equal_groups.h"

#include "circuit/circuit_keys.h"
#include "circuit/circuit_walks.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/ac_parallel_steps.h"
#include "explain/explain_blocks.h"
#include "explain/explain_keys.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

// Equality is judged by subtreeSignature, which also reads the values, so the search's results
// must be in the map before this is called. A single group does not count as a row.
bool isEqualGroupRow(const CNodePtr& root, const ValuesMap& values) {
    if (!root || root->children.size() < 2)
        return false;
    const std::string first = subtreeSignature(root->children.front(), values);
    return std::all_of(root->children.begin(), root->children.end(), [&](const CNodePtr& c) {
        return c->isGroup && c->kind == "P" && subtreeSignature(c, values) == first;
    });
}

// Gives the first group that contains every asked key, or null when the asked keys are spread over
// several groups, since one group's derivation could not then explain them all.
CNodePtr targetGroup(const CNodePtr& root, const std::vector<std::string>& asked) {
    for (const auto& g : root->children)
        if (std::all_of(asked.begin(), asked.end(),
                        [&](const std::string& k) { return subtreeHasComponentKey(g, k); }))
            return g;
    return nullptr;
}

// The tolerance is relative: a search value of 100 allows a difference of 0.0001. A NaN on either
// side compares as false, so an asked value the group never found counts as disagreement.
bool agrees(double group, double solver) {
    return std::abs(group - solver) <= 1e-6 * std::abs(solver);
}

} // namespace

bool equalGroupSteps(const ValuesMap& values, const std::vector<std::string>& foundKeys,
                     const SameValuePairs& equalPairs, const std::set<std::string>& givenKeys,
                     std::vector<SheetStep>& out) {
    const CNodePtr& root = currentCircuit().root;
    if (!givenKeys.count("U") || !givenKeys.count("I") || !isEqualGroupRow(root, values))
        return false;
    // The source voltage is a given here, so it is not something the derivation has to find.
    std::vector<std::string> asked;
    for (const auto& k : foundKeys)
        if (k != "U")
            asked.push_back(k);
    if (asked.empty())
        return false;
    const CNodePtr target = targetGroup(root, asked);
    if (!target)
        return false;
    auto isAsked = [&](const std::string& k) {
        return std::find(asked.begin(), asked.end(), k) != asked.end();
    };

    // A separate map keeps the derivation honest: it starts from the frequency, the source values
    // and the components that were not asked for. Copying an asked value as well would make the
    // comparison with the search below prove nothing.
    ValuesMap group;
    for (const char* k : {"f", "U", "I"})
        group[k] = valueOrNaN(values, k);
    forEachNode(target, [&](const CNodePtr& n) {
        if (n->isGroup)
            return;
        std::vector<std::string> keys{n->label};
        if (hasOwnResistance(n))
            keys.push_back("R_" + n->label);
        for (const auto& k : keys)
            if (!isAsked(k))
                group[k] = valueOrNaN(values, k);
    });

    const std::string n = std::to_string(root->children.size());
    std::vector<std::string> labels;
    for (const auto& g : root->children)
        labels.push_back(g->label);
    std::string html = hintPara(
        "Grupperne sidder i serie, så den samme strøm I løber gennem dem alle. De er ens, så de "
        "har samme impedans – og derfor får de samme spænding, og spændingerne er i fase. "
        "Kildespændingen deles altså ligeligt:");
    // With 230 V over two groups this gives 115 V. The evaluation stores the voltage, and the next
    // line the current, in the group's map, where the parallel steps read them.
    html += stepEvalText(voltageKey(target), "U/" + n, group, "V", nullptr).html;
    html += stepEvalText(currentKey(target), "I", group, "A", nullptr).html;
    html += hintPara("Nu kendes både spændingen over og strømmen gennem gruppe " + target->label +
                     ", så den kan regnes som en almindelig parallelforbindelse (Parallel s. "
                     "5–9).");

    std::set<std::string> degrees{"phi"};
    forEachNode(root, [&](const CNodePtr& node) { collectAngleKeys(node, degrees); });
    const StepSolution sol =
        solveSteps(acParallelSteps(target, groupKeys(target), group, nullptr), group, degrees);
    // Must come after solveSteps, which fills the group's map; one asked value that differs drops
    // the whole explanation.
    for (const auto& k : asked)
        if (!agrees(valueOrNaN(group, k), valueOrNaN(values, k)))
            return false;

    std::vector<SheetStep> steps;
    steps.push_back({"Grupperne " + join(labels, " og ") + " er ens", "", html, "", ""});
    // One past the last step that finds an asked value; later steps are cut off as they lead to
    // nothing asked. If the solved keys are a, b, c and only b is asked, last is 2 and c is
    // dropped.
    std::size_t last = 0;
    for (std::size_t k = 0; k < sol.solved.size(); ++k)
        if (isAsked(sol.solved[k].solvedKey))
            last = k + 1;
    steps.insert(steps.end(), sol.solved.begin(), sol.solved.begin() + static_cast<long>(last));
    if (!equalPairs.empty()) {
        std::vector<StepRow> rows;
        for (const auto& [a, b] : equalPairs) {
            std::string unit = unitOfKey(b);
            // When b's key yields no unit, the first letter of a's key selects one; at() throws
            // for a letter that is not in the table.
            if (unit.empty())
                unit = kindUnits().at(a.substr(0, 1));
            rows.push_back(
                {varSpan(a),
                 varSpan(b) + " = <b>" + fmtValUnit(valueOrNaN(values, b), unit) + "</b>",
                 "opgivet: samme værdi", false});
        }
        steps.push_back(
            {"De andre grupper er ens med gruppe " + target->label, "", eqTable(rows), "", ""});
    }
    // Assigned last, so an early return or an exception leaves the caller's steps as they were.
    out = std::move(steps);
    return true;
}

} // namespace fl
