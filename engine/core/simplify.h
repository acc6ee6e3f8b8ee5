#pragma once

// Tree rewrites of step-by-step working: putting known values in, folding constants one
// level at a time, and the builders that keep sums flat and products in a normal form.

#include "core/expr.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fl {

// Every Var with a value becomes a Num of it, marked as degrees when degreeNames (may be
// null) holds its name.
NodePtr substitute(const NodePtr& node, const std::map<std::string, double>& values,
                   const std::set<std::string>* degreeNames);
// One pass: each innermost operation whose operands are all numbers becomes a Num.
NodePtr foldConstants(const NodePtr& node);

// Nested sums spliced into one; a single positive term is returned as its own node.
NodePtr makeSumFlat(const std::vector<Term>& terms);
// Nested products spliced in, division by 1/n turned into multiplication by n, numeric
// multipliers combined into one leading coefficient, π first, divisors last.
NodePtr makeProdNormal(const std::vector<Factor>& factors);

} // namespace fl
