#include "core/overflow.h"

#include <cmath>

namespace fl {

namespace {

// evaluate, noting in `over` where an infinity is born of too large a number.
double watchOverflow(const NodePtr& node, const std::map<std::string, double>& values, bool& over) {
    switch (node->kind) {
    case Node::Num:
    case Node::Pi:
    case Node::Var: {
        const double v = evaluate(node, values);
        over = over || std::isinf(v);
        return v;
    }
    case Node::Sum: {
        double sum = 0;
        for (const Term& t : node->terms) {
            const double v = watchOverflow(t.node, values, over);
            const double next = sum + t.sign * v;
            over = over || (std::isinf(next) && std::isfinite(sum) && std::isfinite(v));
            sum = next;
        }
        return sum;
    }
    case Node::Prod: {
        double prod = 1;
        for (const Factor& f : node->factors) {
            const double v = watchOverflow(f.node, values, over);
            const double next = f.op == '/' ? prod / v : prod * v;
            const bool byZero = f.op == '/' && v == 0;
            over = over || (std::isinf(next) && std::isfinite(prod) && std::isfinite(v) && !byZero);
            prod = next;
        }
        return prod;
    }
    case Node::Pow: {
        const double base = watchOverflow(node->base, values, over);
        const double exponent = watchOverflow(node->exponent, values, over);
        const double v = std::pow(base, exponent);
        // 0 to a negative power is a division by zero.
        over = over || (std::isinf(v) && std::isfinite(base) && std::isfinite(exponent) &&
                        !(base == 0 && exponent < 0));
        return v;
    }
    case Node::Fn:
        return applyFunction(node->name, watchOverflow(node->arg, values, over));
    }
    throw std::runtime_error("ukendt node");
}

} // namespace

bool overflows(const NodePtr& node, const std::map<std::string, double>& values) {
    bool over = false;
    watchOverflow(node, values, over);
    return over;
}

TooLargeError::TooLargeError() : std::runtime_error("tallene er for store til at regne med") {}

} // namespace fl
