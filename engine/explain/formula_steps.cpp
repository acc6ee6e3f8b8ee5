#include "explain/formula_steps.h"

#include "catalogue/units.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_model.h"
#include "core/quantity.h"
#include "core/rearrange.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "core/typeset.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace fl {

namespace {

// A group's reactance may be negative (capacitive); only the working circuit knows the groups.
bool isGroupReactance(const std::string& key) {
    if (!startsWith(key, "X_"))
        return false;
    bool found = false;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (n->isGroup && "X_" + n->label == key)
            found = true;
    });
    return found;
}

bool negativeResistance(const std::string& key, const std::string& unit, double value) {
    return unit == "Ω" && value < 0 && key != "X_tot" && !isGroupReactance(key);
}

struct Worked {
    bool done = false;
    std::string html;
};

Worked workStep(const FormulaStep& step, const std::string& unknown, const std::string& unit,
                std::map<std::string, double>& values, const std::set<std::string>& degrees) {
    const Node& top = *step.parsed;
    if (top.kind == Node::Var) {
        const std::string& from = unknown == step.key ? top.name : step.key;
        return {true, stepEval(unknown, makeVar(from), values, unit, &degrees).html};
    }
    if (unknown == step.key)
        return {true, stepEval(unknown, step.parsed, values, unit, &degrees).html};
    SolveSteps rearranged;
    if (!solveFor(step.parsed, step.key, unknown, rearranged))
        return {};
    std::string html = eqTable({{varSpan(step.key), mathImg(step.parsed), "Formlen", false}});
    html += eqTable(rearranged.rows);
    html += stepEval(unknown, rearranged.result, values, unit, &degrees).html;
    return {true, html};
}

} // namespace

StepSolution solveSteps(const std::vector<FormulaStep>& steps,
                        std::map<std::string, double>& values,
                        const std::set<std::string>& degreeNames) {
    StepSolution out;
    out.steps = steps;
    // Each step's keys and how many of them are unknown, kept up to date as keys are found: a
    // large circuit has hundreds of steps, and looking at every one after each find took
    // longer than the working.
    std::vector<std::set<std::string>> stepKeys;
    std::vector<std::size_t> unknownCount;
    std::map<std::string, std::vector<std::size_t>> stepsWithKey;
    for (std::size_t i = 0; i < out.steps.size(); ++i) {
        FormulaStep& s = out.steps[i];
        s.parsed = parse(s.formula);
        stepKeys.push_back(variablesOf(s.parsed));
        stepKeys.back().insert(s.key);
        unknownCount.push_back(0);
        for (const auto& k : stepKeys.back()) {
            stepsWithKey[k].push_back(i);
            if (!hasFinite(values, k))
                ++unknownCount.back();
        }
    }
    // The steps with exactly one unknown key, earliest first. A step that cannot be worked for
    // its unknown never can (the unknown stays the same until it is found), so it leaves.
    std::set<std::size_t> ready;
    for (std::size_t i = 0; i < out.steps.size(); ++i)
        if (unknownCount[i] == 1)
            ready.insert(i);

    // Every step is worked at most once, so this ends; no cap on the number of finds, or the last
    // branches of a large circuit would go missing.
    while (!ready.empty()) {
        const std::size_t i = *ready.begin();
        ready.erase(ready.begin());
        const FormulaStep& step = out.steps[i];
        const std::set<std::string>& keys = stepKeys[i];
        const auto unknownAt = std::find_if(
            keys.begin(), keys.end(), [&](const std::string& k) { return !hasFinite(values, k); });
        if (unknownAt == keys.end())
            continue;
        const std::string unknown = *unknownAt;
        const std::string unit = unitForSymbol(unknown);
        Worked w;
        try {
            w = workStep(step, unknown, unit, values, degreeNames);
        } catch (const std::exception&) {
            out.solved.push_back(
                {step.explanation, step.pages,
                 msgBox("Her giver tallene ikke et reelt svar – tjek de indtastede værdier.", true),
                 unknown, ""});
            out.stopped = true;
            return out;
        }
        if (!w.done)
            continue;
        if (negativeResistance(unknown, unit, values[unknown]))
            w.html += msgBox("Negativ modstand – de indtastede værdier passer ikke sammen.", true);
        std::vector<std::string> others;
        for (const auto& k : keys)
            if (k != unknown)
                others.push_back(k);
        out.solved.push_back({step.explanation, step.pages, w.html, unknown, join(others, ",")});
        for (const std::size_t j : stepsWithKey[unknown]) {
            if (--unknownCount[j] == 1)
                ready.insert(j);
            else
                ready.erase(j);
        }
    }
    return out;
}

std::vector<StepMismatch> checkSteps(const std::vector<FormulaStep>& steps,
                                     const std::map<std::string, double>& values) {
    std::vector<StepMismatch> out;
    for (const auto& step : steps) {
        std::set<std::string> keys = variablesOf(step.parsed);
        keys.insert(step.key);
        if (!std::all_of(keys.begin(), keys.end(),
                         [&](const std::string& k) { return hasFinite(values, k); }))
            continue;
        const double held = values.at(step.key);
        const double computed = evaluate(step.parsed, values);
        const double tol = 1e-6 * std::max({1.0, std::abs(held), std::abs(computed)});
        if (!(std::abs(held - computed) <= tol))
            out.push_back({step, held, computed});
    }
    return out;
}

} // namespace fl
