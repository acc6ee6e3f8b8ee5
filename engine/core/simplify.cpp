/*
 * Rewrites expression trees by putting in values, working out constant parts and building flat
 * sums and products. Nodes are read only, so a change yields new nodes and an untouched leaf is
 * handed back as it is. The two builders first merge nested sums or products into one list,
 * carrying signs or divisions down, and then decide whether a wrapper node is still needed.
 */
#include "core/simplify.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

bool isNumber(const NodePtr& node) {
    return node->kind == Node::Num || node->kind == Node::Pi;
}

// The recursive walks below go once per level; parsed trees are bounded by maxParseDepth.

void flattenTerms(const std::vector<Term>& terms, int sign, std::vector<Term>& out) {
    // The outer sign is multiplied in on the way down: a − (b − c) gives a, −b and +c.
    for (const Term& t : terms) {
        if (t.node->kind == Node::Sum)
            flattenTerms(t.node->terms, sign * t.sign, out);
        else
            out.push_back({sign * t.sign, t.node});
    }
}

// A division inside a divisor turns back into a multiplication: a/(b/c) gives a, /b and *c.
void flattenFactors(const std::vector<Factor>& factors, bool flip, std::vector<Factor>& out) {
    for (const Factor& f : factors) {
        const bool divides = (f.op == '/') != flip;
        if (f.node->kind == Node::Prod)
            flattenFactors(f.node->factors, divides, out);
        else
            out.push_back({divides ? '/' : '*', f.node});
    }
}

// Dividing by 0.5 is multiplying by 2: the n with f = 1/n, or 0 when there is none.
double unitFractionInverse(const NodePtr& node) {
    if (node->kind != Node::Num || !(node->value > 0 && node->value < 1))
        return 0;
    const double inverse = 1 / node->value;
    const double n = std::round(inverse);
    // The tolerance absorbs binary rounding; 0.3 gives 3.33, too far from 3, so 0.
    return std::fabs(inverse - n) <= 1e-9 ? n : 0;
}

} // namespace

NodePtr substitute(const NodePtr& node, const std::map<std::string, double>& values,
                   const std::set<std::string>* degreeNames) {
    if (node->kind == Node::Var) {
        const auto it = values.find(node->name);
        // A name without a value stays a variable, so a tree can be filled in partly.
        if (it == values.end())
            return node;
        return makeNum(it->second, degreeNames && degreeNames->count(node->name) > 0);
    }
    return mapChildren(
        node, [&](const NodePtr& child) { return substitute(child, values, degreeNames); });
}

// Works one layer per call: (1 + 2) · 3 becomes 3 · 3, and 9 only at the next call.
NodePtr foldConstants(const NodePtr& node) {
    // Leaves must return here, since an empty child list would pass the all_of test below.
    if (node->kind == Node::Num || node->kind == Node::Pi || node->kind == Node::Var)
        return node;
    const std::vector<NodePtr> children = childrenOf(node);
    if (std::all_of(children.begin(), children.end(), isNumber)) {
        // A computed angle prints with "°".
        const bool angle = node->kind == Node::Fn &&
                           (node->name == "asin" || node->name == "acos" || node->name == "atan");
        return makeNum(evaluate(node, {}), angle);
    }
    return mapChildren(node, foldConstants);
}

NodePtr makeSumFlat(const std::vector<Term>& terms) {
    std::vector<Term> flat;
    flattenTerms(terms, 1, flat);
    // A lone negative term keeps its sum, which carries the sign.
    if (flat.size() == 1 && flat.front().sign == 1)
        return flat.front().node;
    return makeSum(std::move(flat));
}

NodePtr makeProdNormal(const std::vector<Factor>& factors) {
    std::vector<Factor> flat;
    flattenFactors(factors, false, flat);

    std::vector<NodePtr> multipliers;
    std::vector<NodePtr> divisors;
    double coefficient = 1;
    for (const Factor& f : flat) {
        if (f.op == '/') {
            // Other divisors stay visible: x/0.5 becomes 2 · x, but x/4 is kept.
            if (const double n = unitFractionInverse(f.node); n != 0)
                coefficient *= n;
            else
                divisors.push_back(f.node);
        } else if (f.node->kind == Node::Num) {
            coefficient *= f.node->value;
        } else {
            multipliers.push_back(f.node);
        }
    }
    // Puts π right after the coefficient and keeps the other factors in order: r · 2 · π reads 2 ·
    // π · r.
    std::stable_partition(multipliers.begin(), multipliers.end(),
                          [](const NodePtr& n) { return n->kind == Node::Pi; });

    std::vector<Factor> out;
    // A coefficient of 1 is written only when nothing else multiplies, as in 1/x, so the list
    // never starts with a divisor.
    if (coefficient != 1 || multipliers.empty())
        out.push_back({'*', makeNum(coefficient, false)});
    for (const NodePtr& m : multipliers)
        out.push_back({'*', m});
    for (const NodePtr& d : divisors)
        out.push_back({'/', d});
    if (out.size() == 1)
        return out.front().node;
    return makeProd(std::move(out));
}

} // namespace fl
