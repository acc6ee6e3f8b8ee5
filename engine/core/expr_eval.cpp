#include "core/angles.h"
#include "core/expr.h"
#include "core/remainder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fl {

namespace {

constexpr double pi = 3.141592653589793;

// sin of x degrees, exact at whole quarter turns: sin 180° is 0, not the 1,2·10⁻¹⁶ that π's
// rounding leaves, so U · sin φ of a plain resistor is 0 by itself.
double sinDegrees(double x) {
    const double r = std::fmod(x, 360);
    if (r == 0 || r == 180 || r == -180)
        return 0;
    if (r == 90 || r == -270)
        return 1;
    if (r == -90 || r == 270)
        return -1;
    return std::sin(x * degree);
}

double cosDegrees(double x) {
    const double r = std::fmod(x, 360);
    if (r == 90 || r == -90 || r == 270 || r == -270)
        return 0;
    if (r == 0)
        return 1;
    if (r == 180 || r == -180)
        return -1;
    return std::cos(x * degree);
}

} // namespace

double applyFunction(const std::string& name, double x) {
    if (name == "sqrt")
        return std::sqrt(x);
    if (name == "abs")
        return std::fabs(x);
    if (name == "log")
        return std::log10(x);
    if (name == "ln")
        return std::log(x);
    if (name == "sin")
        return sinDegrees(x);
    if (name == "cos")
        return cosDegrees(x);
    if (name == "tan")
        return sinDegrees(x) == 0 ? 0 : std::tan(x * degree);
    if (name == "asin")
        return std::asin(x) / degree;
    if (name == "acos")
        return std::acos(x) / degree;
    if (name == "atan")
        return std::atan(x) / degree;
    throw std::runtime_error("ukendt funktion " + name);
}

// Recurses once per level; parsed trees are bounded by maxParseDepth.
double evaluate(const NodePtr& node, const std::map<std::string, double>& values) {
    switch (node->kind) {
    case Node::Num:
        return node->value;
    case Node::Pi:
        return pi;
    case Node::Var: {
        auto it = values.find(node->name);
        if (it == values.end())
            throw std::runtime_error("mangler " + node->name);
        return it->second;
    }
    case Node::Sum: {
        double sum = 0, largest = 0;
        for (const Term& t : node->terms) {
            const double term = evaluate(t.node, values);
            sum += t.sign * term;
            largest = std::max(largest, std::fabs(term));
        }
        // X_L − X_C at resonance leaves a remainder of the last digits, not a reactance.
        return snapRemainder(sum, largest);
    }
    case Node::Prod: {
        double prod = 1;
        for (const Factor& f : node->factors) {
            const double v = evaluate(f.node, values);
            if (f.op == '/')
                prod /= v;
            else
                prod *= v;
        }
        return prod;
    }
    case Node::Pow: {
        const double base = evaluate(node->base, values);
        return std::pow(base, evaluate(node->exponent, values));
    }
    case Node::Fn:
        return applyFunction(node->name, evaluate(node->arg, values));
    }
    throw std::runtime_error("ukendt node");
}

} // namespace fl
