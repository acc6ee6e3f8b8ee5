/*
 * Walks an expression tree with the arithmetic that plain evaluation uses and records why a value
 * stops being finite. One NonFinite is passed by reference through the whole recursion; its flags
 * are only ever set, so a cause deep in the tree survives to the root. A node reports a cause when
 * finite operands give a non-finite result, so an infinity passing upwards is not reported again.
 */
#include "core/overflow.h"

#include <cmath>

namespace fl {

namespace {

// evaluate, noting in `seen` where a value stops being finite and why.
double watch(const NodePtr& node, const std::map<std::string, double>& values, NonFinite& seen) {
    // Operands are visited before their operator, so the first name kept is the innermost or
    // leftmost: asin(2) + sqrt(-1) keeps "asin".
    const auto noReal = [&seen](const char* where) {
        if (seen.noRealIn.empty())
            seen.noRealIn = where;
    };
    switch (node->kind) {
    case Node::Num:
    case Node::Pi:
    case Node::Var: {
        const double v = evaluate(node, values);
        seen.tooLarge = seen.tooLarge || std::isinf(v);
        return v;
    }
    case Node::Sum: {
        double sum = 0;
        for (const Term& t : node->terms) {
            const double v = watch(t.node, values, seen);
            const double next = sum + t.sign * v;
            // 1e308 + 1e308 sets the flag here; a term that is already infinite was reported by
            // its own node.
            seen.tooLarge =
                seen.tooLarge || (std::isinf(next) && std::isfinite(sum) && std::isfinite(v));
            sum = next;
        }
        return sum;
    }
    case Node::Prod: {
        double prod = 1;
        for (const Factor& f : node->factors) {
            const double v = watch(f.node, values, seen);
            const double next = f.op == '/' ? prod / v : prod * v;
            // 1/0 gives infinity too, so it must be kept apart from overflow; 0/0 gives NaN and
            // still counts as byZero.
            const bool byZero = f.op == '/' && v == 0;
            seen.byZero = seen.byZero || (byZero && std::isfinite(prod));
            seen.tooLarge = seen.tooLarge || (std::isinf(next) && std::isfinite(prod) &&
                                              std::isfinite(v) && !byZero);
            prod = next;
        }
        return prod;
    }
    case Node::Pow: {
        const double base = watch(node->base, values, seen);
        const double exponent = watch(node->exponent, values, seen);
        const double v = std::pow(base, exponent);
        const bool finite = std::isfinite(base) && std::isfinite(exponent);
        // 0 to a negative power is a division by zero.
        const bool byZero = base == 0 && exponent < 0;
        seen.byZero = seen.byZero || byZero;
        seen.tooLarge = seen.tooLarge || (std::isinf(v) && finite && !byZero);
        // A negative base with a fractional exponent, such as (-8)**0.5, gives NaN from finite
        // operands.
        if (std::isnan(v) && finite)
            noReal("**");
        return v;
    }
    case Node::Fn: {
        const double arg = watch(node->arg, values, seen);
        const double v = applyFunction(node->name, arg);
        // An infinite result counts here as well, so the logarithm of 0 names its function and
        // leaves tooLarge alone.
        if (std::isfinite(arg) && !std::isfinite(v))
            noReal(node->name.c_str());
        return v;
    }
    }
    throw std::runtime_error("ukendt node");
}

} // namespace

bool overflows(const NodePtr& node, const std::map<std::string, double>& values) {
    return nonFiniteCause(node, values).tooLarge;
}

NonFinite nonFiniteCause(const NodePtr& node, const std::map<std::string, double>& values) {
    NonFinite seen;
    watch(node, values, seen);
    return seen;
}

TooLargeError::TooLargeError() : std::runtime_error("tallene er for store til at regne med") {}

} // namespace fl
