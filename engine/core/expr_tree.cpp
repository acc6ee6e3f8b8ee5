/*
 * Holds the name tables, the builders and the generic walks over expression trees. Each builder
 * allocates a new node and takes over the children it is given, so trees share subtrees by
 * pointer. childrenOf hides the differences between node kinds from the read-only walks, while
 * mapChildren rebuilds one level through the builders. Neither descends by itself: a walk over a
 * whole tree has to recurse in its caller or in the function passed in.
 */
#include "core/expr.h"

#include <utility>

namespace fl {

const std::set<std::string>& functionNames() {
    static const std::set<std::string> names{"sqrt", "sin",  "cos", "tan", "asin",
                                             "acos", "atan", "abs", "log", "ln"};
    return names;
}

const std::set<std::string>& knownNames() {
    // Copied from functionNames on the first call, so a function added there becomes a known name
    // as well.
    static const std::set<std::string> names = [] {
        std::set<std::string> all = functionNames();
        all.insert("PI");
        all.insert("pi");
        return all;
    }();
    return names;
}

const std::map<std::string, std::string>& inverseFunctions() {
    // Each pair is entered both ways, so looking up a result leads back to the start. The
    // functions sqrt, abs, log and ln have no entry, and a lookup must allow for that.
    static const std::map<std::string, std::string> pairs{{"sin", "asin"}, {"asin", "sin"},
                                                          {"cos", "acos"}, {"acos", "cos"},
                                                          {"tan", "atan"}, {"atan", "tan"}};
    return pairs;
}

// hasText stays false here, so printers show the value; typed text has to be set on the node
// separately.
NodePtr makeNum(double value, bool degrees) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Num;
    n->value = value;
    n->degrees = degrees;
    return n;
}

NodePtr makePi() {
    auto n = std::make_shared<Node>();
    n->kind = Node::Pi;
    return n;
}

NodePtr makeVar(const std::string& name) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Var;
    n->name = name;
    return n;
}

NodePtr makeSum(std::vector<Term> terms) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Sum;
    n->terms = std::move(terms);
    return n;
}

NodePtr makeProd(std::vector<Factor> factors) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Prod;
    n->factors = std::move(factors);
    return n;
}

NodePtr makePow(NodePtr base, NodePtr exponent) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Pow;
    n->base = std::move(base);
    n->exponent = std::move(exponent);
    return n;
}

NodePtr makeFn(const std::string& name, NodePtr arg) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Fn;
    n->name = name;
    n->arg = std::move(arg);
    return n;
}

std::vector<NodePtr> childrenOf(const NodePtr& node) {
    std::vector<NodePtr> out;
    switch (node->kind) {
    case Node::Sum:
        for (const Term& t : node->terms)
            out.push_back(t.node);
        break;
    case Node::Prod:
        for (const Factor& f : node->factors)
            out.push_back(f.node);
        break;
    case Node::Pow:
        // Base first, as it is written; mapChildren visits the two in the opposite order.
        out = {node->base, node->exponent};
        break;
    case Node::Fn:
        out = {node->arg};
        break;
    default:
        break;
    }
    return out;
}

// The original node is left alone, so other trees that share it are unaffected. A new parent is
// built even when f returns the same children, so pointer equality does not tell whether something
// changed.
NodePtr mapChildren(const NodePtr& node, const std::function<NodePtr(const NodePtr&)>& f) {
    switch (node->kind) {
    case Node::Sum: {
        std::vector<Term> terms;
        terms.reserve(node->terms.size());
        // f runs from left to right and the sign stays with its term; only the operand is
        // replaced.
        for (const Term& t : node->terms)
            terms.push_back({t.sign, f(t.node)});
        return makeSum(std::move(terms));
    }
    case Node::Prod: {
        std::vector<Factor> factors;
        factors.reserve(node->factors.size());
        for (const Factor& fa : node->factors)
            factors.push_back({fa.op, f(fa.node)});
        return makeProd(std::move(factors));
    }
    case Node::Pow: {
        // The exponent is rewritten before the base; rewrites with side effects rely on it.
        NodePtr exponent = f(node->exponent);
        NodePtr base = f(node->base);
        return makePow(std::move(base), std::move(exponent));
    }
    case Node::Fn:
        return makeFn(node->name, f(node->arg));
    default:
        // Returning the same pointer keeps a number's typed text and degree mark, which makeNum
        // would not carry over in full.
        return node;
    }
}

// The walks below recurse once per level; parsed trees are bounded by maxParseDepth.

int countVar(const NodePtr& node, const std::string& name) {
    // Repeated uses count separately: for a*a+b the count of "a" is 2, while variablesOf gives
    // just "a" and "b".
    if (node->kind == Node::Var)
        return node->name == name ? 1 : 0;
    int n = 0;
    for (const NodePtr& c : childrenOf(node))
        n += countVar(c, name);
    return n;
}

// One set is passed down the whole walk, so duplicates vanish and the names come out sorted.
static void collectVariables(const NodePtr& node, std::set<std::string>& out) {
    if (node->kind == Node::Var)
        out.insert(node->name);
    for (const NodePtr& c : childrenOf(node))
        collectVariables(c, out);
}

std::set<std::string> variablesOf(const NodePtr& node) {
    std::set<std::string> out;
    collectVariables(node, out);
    return out;
}

} // namespace fl
