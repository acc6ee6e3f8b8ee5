#pragma once

// The plan of a direct-current circuit: group resistances from the inside out, Ohm's law for
// the whole circuit, the series and parallel statements, Ohm's law for every part, Kirchhoff's
// laws for every group and every power in three ways. The step solver decides which steps
// find values and which become checks.

#include "explain/formula_steps.h"

#include <string>
#include <vector>

namespace fl {

// The step list of the working circuit; `parsed` is left empty.
std::vector<FormulaStep> dcSteps();

// One Danish message per group of the working circuit that has no children: such a group
// stands in its parent's sums with nothing to give its resistance, so the circuit cannot be
// worked out until it is filled or removed.
std::vector<std::string> emptyGroupProblems();

} // namespace fl
