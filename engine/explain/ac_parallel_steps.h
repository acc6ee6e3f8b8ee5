#pragma once

// The plan of an AC parallel connection, the whole circuit or one group with its own keys:
// reactances, series branches, branch currents, the current triangle or the active and
// reactive parts of every branch, the members of series branches, and the steps that lead
// from a branch's currents back to its resistance and reactance.

#include "circuit/circuit_model.h"
#include "explain/branch_explain.h"
#include "explain/explain_keys.h"
#include "explain/formula_steps.h"

#include <vector>

namespace fl {

// The node's branches are its direct children. capacitiveBranches, when given, is replaced by
// the series branches found capacitive; `parsed` is left empty. A series branch without any
// resistance gets φ = 90° directly and no step that divides by its resistance. For a node known
// to be capacitive the reactive current is worked the other way round (I_C − I_L), as a size.
std::vector<FormulaStep> acParallelSteps(const CNodePtr& node, const AcKeySet& keys,
                                         const ValuesMap& values,
                                         CapacitiveBranches* capacitiveBranches,
                                         bool capacitive = false);

} // namespace fl
