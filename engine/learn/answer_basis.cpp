#include "learn/answer_basis.h"

#include <cmath>

#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"

namespace fl {

namespace {

bool isNumberValued(const NodePtr& node, double value) {
    return node && node->kind == Node::Num && node->value == value;
}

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
    if (!std::isfinite(x) || x == 0)
        return 0;
    const double shown = parseNumber(fmtNum(std::fabs(x)));
    return std::isfinite(shown) ? std::fabs(shown - std::fabs(x)) / std::fabs(x) : 0;
}

// The tree rebuilt once for every term of a sum that holds a quantity, without that term,
// paired with the term left out.
std::vector<std::pair<NodePtr, NodePtr>> withoutOneTerm(const NodePtr& node) {
    std::vector<std::pair<NodePtr, NodePtr>> out;
    if (node->kind == Node::Sum && node->terms.size() >= 2)
        for (std::size_t i = 0; i < node->terms.size(); ++i) {
            if (variablesOf(node->terms[i].node).empty())
                continue;
            std::vector<Term> rest = node->terms;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            out.emplace_back(makeSum(std::move(rest)), node->terms[i].node);
        }
    for (const NodePtr& child : childrenOf(node))
        for (auto& [without, term] : withoutOneTerm(child))
            out.emplace_back(
                mapChildren(node,
                            [&, &w = without](const NodePtr& c) { return c == child ? w : c; }),
                term);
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

// The answer with each term of each step's sums left out in turn, the later steps worked on
// from it.
std::vector<Slip> leftOutTerms(const std::vector<std::pair<std::string, NodePtr>>& steps,
                               const std::map<std::string, double>& values) {
    std::vector<Slip> slips;
    if (steps.empty())
        return slips;
    const double answer = evaluate(steps.back().second, values);
    if (!std::isfinite(answer) || answer == 0)
        return slips;
    for (std::size_t s = 0; s < steps.size(); ++s)
        for (const auto& [without, term] : withoutOneTerm(steps[s].second)) {
            std::map<std::string, double> moved = values;
            moved[steps[s].first] = evaluate(without, moved);
            for (std::size_t t = s + 1; t < steps.size(); ++t)
                moved[steps[t].first] = evaluate(steps[t].second, moved);
            const double ratio = moved[steps.back().first] / answer;
            if (!std::isfinite(ratio) || ratio <= 0 || std::fabs(ratio - 1) < 1e-9)
                continue;
            const std::set<std::string> names = variablesOf(term);
            slips.push_back(
                {ratio, "Dit svar passer til en regning, hvor du har udeladt " + namesText(names) +
                            " – " + (names.size() == 1 ? "den" : "de") + " skal med i regningen."});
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
                error = before.roundingSpread;
            }
            const auto it = values.find(name);
            if (it == values.end() || !std::isfinite(answer) || answer == 0)
                continue;
            error += shownError(it->second);
            if (error == 0)
                continue;
            // The answer's relative change per relative change of this value.
            constexpr double h = 1e-6;
            double& value = moved[name];
            value = it->second * (1 + h);
            const double up = evaluate(tree, moved);
            value = it->second * (1 - h);
            const double down = evaluate(tree, moved);
            value = it->second;
            const double sensitivity = (up - down) / (2 * h * answer);
            if (std::isfinite(sensitivity))
                basis.roundingSpread += std::fabs(sensitivity) * error;
        }
        found[key] = basis;
    }
    basis.slips = leftOutTerms(steps, values);
    return basis;
}

} // namespace fl
