#pragma once

// Rearranging "N = E" for one quantity the way a teacher does it on the board: swap the
// sides, then peel one operation at a time off the side with the quantity, each step a row
// with a short Danish instruction.

#include "core/expr.h"
#include "core/step_eval.h"

#include <string>
#include <vector>

namespace fl {

struct SolveSteps {
    std::vector<StepRow> rows;
    NodePtr result; // the expression that gives the wanted quantity
};

// Solves symbol = expr for wanted. False when wanted does not occur exactly once (out is then
// untouched) or cannot be isolated (out.rows holds the steps made, out.result is untouched).
bool solveFor(const NodePtr& expr, const std::string& symbol, const std::string& wanted,
              SolveSteps& out);

} // namespace fl
