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
    for (auto& s : out.steps)
        s.parsed = parse(s.formula);

    // Each pass works the first step with one unknown left, which leaves that step with none;
    // so there are at most as many passes as steps, and a finished step is never looked at
    // again (a circuit of 400 branches has well over 1000 steps).
    std::vector<std::set<std::string>> stepKeys;
    for (const auto& s : out.steps) {
        stepKeys.push_back(variablesOf(s.parsed));
        stepKeys.back().insert(s.key);
    }
    std::vector<bool> finished(out.steps.size(), false);
    for (std::size_t pass = 0; pass <= out.steps.size(); ++pass) {
        bool solvedOne = false;
        for (std::size_t i = 0; i < out.steps.size(); ++i) {
            if (finished[i])
                continue;
            const auto& step = out.steps[i];
            std::set<std::string> keys = stepKeys[i];
            std::vector<std::string> unknowns;
            for (const auto& k : keys)
                if (!hasFinite(values, k))
                    unknowns.push_back(k);
            if (unknowns.empty())
                finished[i] = true;
            if (unknowns.size() != 1)
                continue;
            const std::string unknown = unknowns.front();
            const std::string unit = unitForSymbol(unknown);
            Worked w;
            try {
                w = workStep(step, unknown, unit, values, degreeNames);
            } catch (const std::exception&) {
                out.solved.push_back(
                    {step.explanation, step.pages,
                     msgBox("Her giver tallene ikke et reelt svar – tjek de indtastede værdier.",
                            true),
                     unknown, ""});
                out.stopped = true;
                return out;
            }
            if (!w.done)
                continue;
            finished[i] = true;
            if (negativeResistance(unknown, unit, values[unknown]))
                w.html +=
                    msgBox("Negativ modstand – de indtastede værdier passer ikke sammen.", true);
            keys.erase(unknown);
            out.solved.push_back({step.explanation, step.pages, w.html, unknown,
                                  join(std::vector<std::string>(keys.begin(), keys.end()), ",")});
            solvedOne = true;
            break;
        }
        if (!solvedOne)
            break;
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
