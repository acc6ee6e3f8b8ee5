/*
 * Works out, from the expressions of a task's steps, which constants and quantities the last
 * answer rests on, how far display rounding can move it, and which wrong answers typical slips
 * lead to. Steps are parsed in order, and a step that uses an earlier key takes over that step's
 * findings, so a key must be found before it is used. When the steps are parsed, they are replayed
 * with one tree change at a time, and the resulting answers are stored as ratios to the right one.
 */
#include "learn/answer_basis.h"

#include <cmath>
#include <functional>

#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"

namespace fl {

namespace {

bool isNumberValued(const NodePtr& node, double value) {
    return node && node->kind == Node::Num && node->value == value;
}

// Walks the whole tree and only ever sets flags, so the caller must pass a fresh basis for each
// step. A root of exactly 3 counts as rootThree alone, while sqrt(3·x) counts as root, because its
// argument is a product.
void markConstants(const NodePtr& node, AnswerBasis& basis) {
    switch (node->kind) {
    case Node::Pi:
        basis.twoPi = true;
        break;
    case Node::Num:
        basis.sixty = basis.sixty || node->value == 60;
        break;
    case Node::Fn:
        if (node->name == "sqrt") {
            if (isNumberValued(node->arg, 3))
                basis.rootThree = true;
            else
                basis.root = true;
        }
        break;
    case Node::Pow:
        basis.square = basis.square || isNumberValued(node->exponent, 2);
        basis.root = basis.root || isNumberValued(node->exponent, 0.5);
        break;
    default:
        break;
    }
    for (const NodePtr& child : childrenOf(node))
        markConstants(child, basis);
}

// How far the value as the program shows it lies from the value, relative to it.
double shownError(double x) {
    // Zero has no relative error, and dividing by it below would give NaN.
    if (!std::isfinite(x) || x == 0)
        return 0;
    // The value goes through the program's own formatting and back. If 3.3333 is shown as 3.33,
    // the result is 0.0033 / 3.3333, about 0.001.
    const double shown = parseNumber(fmtNum(std::fabs(x)));
    return std::isfinite(shown) ? std::fabs(shown - std::fabs(x)) / std::fabs(x) : 0;
}

// A step's tree with one node changed, and the hint that names the change.
using Changed = std::vector<std::pair<NodePtr, std::string>>;
using ChangeAt = std::function<Changed(const NodePtr&)>;

// The tree rebuilt once for every change that `at` makes at one of its nodes, the rest kept.
Changed changedOnce(const NodePtr& node, const ChangeAt& at) {
    // Changes at this node come first, then those found deeper down, each wrapped in a rebuilt
    // copy of this node. No result holds two changes, so each hint explains its tree completely.
    Changed out = at(node);
    for (const NodePtr& child : childrenOf(node))
        for (auto& [changed, hint] : changedOnce(child, at))
            out.emplace_back(
                mapChildren(node,
                            [&, &w = changed](const NodePtr& c) { return c == child ? w : c; }),
                std::move(hint));
    return out;
}

// "R<sub>I</sub>", "U og I": the quantities of a left-out term as the sheets write them.
std::string namesText(const std::set<std::string>& names) {
    std::string text;
    std::size_t i = 0;
    for (const std::string& name : names) {
        if (i > 0)
            text += i + 1 == names.size() ? " og " : ", ";
        text += symFnHtml(name);
        ++i;
    }
    return text;
}

// Each term of a sum that holds a quantity, left out.
Changed leftOutTerm(const NodePtr& node) {
    Changed out;
    if (node->kind != Node::Sum || node->terms.size() < 2)
        return out;
    for (std::size_t i = 0; i < node->terms.size(); ++i) {
        const std::set<std::string> names = variablesOf(node->terms[i].node);
        // A term without a quantity stays, since the hint would have no name to show.
        if (names.empty())
            continue;
        std::vector<Term> rest = node->terms;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        out.emplace_back(makeSum(std::move(rest)),
                         "Dit svar passer til en regning, hvor du har udeladt " + namesText(names) +
                             " – " + (names.size() == 1 ? "den" : "de") + " skal med i regningen.");
    }
    return out;
}

// Each number a product multiplies or divides by, used the other way (÷ 3 for × 3).
Changed swappedFactor(const NodePtr& node) {
    Changed out;
    if (node->kind != Node::Prod)
        return out;
    const std::set<std::string> names = variablesOf(node);
    const bool starDelta = names.contains("I_stY") || names.contains("I_stD");
    for (std::size_t i = 0; i < node->factors.size(); ++i) {
        const Node& f = *node->factors[i].node;
        // A factor of 1 or −1 gives the same result either way, and 0 cannot be divided by.
        if (f.kind != Node::Num || f.degrees || !std::isfinite(f.value) || f.value == 0 ||
            std::fabs(f.value) == 1)
            continue;
        std::vector<Factor> factors = node->factors;
        const bool times = factors[i].op == '*';
        // The flip moves the product by the square of the number: dividing by 3 instead of
        // multiplying gives a ninth of the right value.
        factors[i].op = times ? '/' : '*';
        const std::string k = fmtNum(f.value);
        std::string hint = "Dit svar passer til en regning, hvor du har " +
                           (times ? "delt med " + k + " i stedet for at gange med " + k
                                  : "ganget med " + k + " i stedet for at dele med " + k) +
                           ".";
        if (starDelta)
            hint += " Ved stjerne-trekant-start er startstrømmen i stjerne en tredjedel af "
                    "startstrømmen ved direkte start i trekant: I<sub>start,Y</sub> = "
                    "I<sub>start,Δ</sub> / 3.";
        out.emplace_back(makeProd(std::move(factors)), std::move(hint));
    }
    return out;
}

// sin and cos, and their inverses, taken the one for the other.
Changed swappedTrig(const NodePtr& node, bool reactive) {
    static const std::map<std::string, std::pair<std::string, std::string>> other = {
        {"sin", {"cos", "sin"}},
        {"cos", {"sin", "cos"}},
        {"asin", {"acos", "sin⁻¹"}},
        {"acos", {"asin", "cos⁻¹"}},
    };
    Changed out;
    const auto it = node->kind == Node::Fn ? other.find(node->name) : other.end();
    if (it == other.end())
        return out;
    // The hint needs the display text of both functions, so the replacement is looked up as a key
    // too: for asin it finds acos, shown as cos⁻¹.
    const std::string& swapped = it->second.first;
    const std::string shown = other.at(swapped).second;
    std::string hint =
        "Dit svar passer til en regning med " + shown + " i stedet for " + it->second.second + ".";
    if (reactive)
        hint += " Den reaktive effekt Q regnes med sin φ, den aktive effekt P med cos φ.";
    out.emplace_back(makeFn(swapped, node->arg), std::move(hint));
    return out;
}

// The answer with each step changed by each change in turn, the later steps worked on from
// it: a term left out (R_I in E/(R_I + R_y), ΔU in U − ΔU), a factor used the other way, sin
// for cos.
std::vector<Slip> workingSlips(const std::vector<std::pair<std::string, NodePtr>>& steps,
                               const std::map<std::string, double>& values) {
    std::vector<Slip> slips;
    if (steps.empty())
        return slips;
    // The last step is evaluated straight from the values, which must therefore already hold the
    // results of the steps before it.
    const double answer = evaluate(steps.back().second, values);
    if (!std::isfinite(answer) || answer == 0)
        return slips;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const NodePtr& tree = steps[s].second;
        const bool reactive = steps[s].first.starts_with("Q") || variablesOf(tree).contains("Q");
        Changed changes;
        for (const ChangeAt& at :
             {ChangeAt(leftOutTerm), ChangeAt(swappedFactor),
              ChangeAt([reactive](const NodePtr& n) { return swappedTrig(n, reactive); })})
            for (auto& change : changedOnce(tree, at))
                changes.push_back(std::move(change));
        for (const auto& [changed, hint] : changes) {
            // A fresh copy for each change keeps one slip from carrying over into the next.
            std::map<std::string, double> moved = values;
            moved[steps[s].first] = evaluate(changed, moved);
            for (std::size_t t = s + 1; t < steps.size(); ++t)
                moved[steps[t].first] = evaluate(steps[t].second, moved);
            const double ratio = moved[steps.back().first] / answer;
            // Drops slips that flip the sign, such as −ΔU left over from U − ΔU, and those that do
            // not change the answer, such as sin for cos at 45°.
            if (!std::isfinite(ratio) || ratio <= 0 || std::fabs(ratio - 1) < 1e-9)
                continue;
            slips.push_back({ratio, hint});
        }
    }
    return slips;
}

} // namespace

AnswerBasis answerBasis(const std::vector<WorkingStep>& working,
                        const std::map<std::string, double>& values) {
    std::map<std::string, AnswerBasis> found;
    std::vector<std::pair<std::string, NodePtr>> steps;
    AnswerBasis basis;
    for (const auto& [key, expression] : working) {
        const NodePtr tree = parse(expression);
        steps.emplace_back(key, tree);
        // Starting afresh keeps constants of steps this one does not use out of its basis. After
        // the loop the variable holds the last step's basis, which is the one returned.
        basis = AnswerBasis{};
        basis.key = key;
        markConstants(tree, basis);
        const double answer = evaluate(tree, values);
        std::map<std::string, double> moved = values;
        for (const std::string& name : variablesOf(tree)) {
            basis.names.insert(name);
            double error = 0;
            if (const auto earlier = found.find(name); earlier != found.end()) {
                const AnswerBasis& before = earlier->second;
                basis.names.insert(before.names.begin(), before.names.end());
                basis.twoPi |= before.twoPi;
                basis.rootThree |= before.rootThree;
                basis.sixty |= before.sixty;
                basis.root |= before.root;
                basis.square |= before.square;
                // A carried answer brings its own spread, and the rounding of its displayed value
                // is added to it below.
                error = before.roundingSpread;
            }
            const auto it = values.find(name);
            // The names and flags are merged by now, so a missing value or a zero answer only
            // leaves out the rounding share.
            if (it == values.end() || !std::isfinite(answer) || answer == 0)
                continue;
            error += shownError(it->second);
            if (error == 0)
                continue;
            // The answer's relative change per relative change of this value.
            constexpr double h = 1e-6;
            // Only this one value is nudged, and it is put back after both evaluations so that the
            // next name starts from exact values.
            double& value = moved[name];
            value = it->second * (1 + h);
            const double up = evaluate(tree, moved);
            value = it->second * (1 - h);
            const double down = evaluate(tree, moved);
            value = it->second;
            // A central difference, scaled by the answer. For P = U²/R it gives about 2 for U and
            // −1 for R, so errors of 0.001 in each add up to a spread of 0.003.
            const double sensitivity = (up - down) / (2 * h * answer);
            // Absolute values are summed so that opposite errors cannot cancel, which makes this
            // the worst case for small errors.
            if (std::isfinite(sensitivity))
                basis.roundingSpread += std::fabs(sensitivity) * error;
        }
        found[key] = basis;
    }
    // Runs after the loop because a slip in an early step has to be followed through all the later
    // ones.
    basis.slips = workingSlips(steps, values);
    return basis;
}

} // namespace fl
