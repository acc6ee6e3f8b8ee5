#pragma once

// The hand working of an AC circuit that is one parallel group with every component known:
// the reactances, the impedance found with an auxiliary voltage when only the current is
// given, one block per branch with its current, angle, parts and powers, the branches added
// as active and reactive currents, and the powers of the whole circuit.

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "explain/branch_explain.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

struct AcBranchResult {
    std::vector<SheetStep> blocks;
    CapacitiveBranches capacitiveBranches;
    // The branch currents cancel: the source gives no current, and the circuit has no Z or φ.
    bool parallelResonance = false;
};

// Needs "U" or "I" in the values; writes every value it explains into them. A branch whose
// impedance comes out as 0 ends the working with the short-circuit message. Evaluation errors
// pass on.
AcBranchResult acBranchWorking(ValuesMap& values, const CNodePtr& group,
                               const std::set<std::string>& degreeNames);

} // namespace fl
