#include "learn/answer_basis.h"

#include <cmath>

#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"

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

} // namespace

AnswerBasis answerBasis(const std::vector<WorkingStep>& working,
                        const std::map<std::string, double>& values) {
    std::map<std::string, AnswerBasis> found;
    AnswerBasis basis;
    for (const auto& [key, expression] : working) {
        const NodePtr tree = parse(expression);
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
    return basis;
}

} // namespace fl
