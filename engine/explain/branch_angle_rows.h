#pragma once

// For every parallel group of a solved AC circuit: each branch's phase angle, power factor
// and powers, and for the top group the branch powers added and compared with the circuit's.

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "explain/branch_explain.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

// Reads the working circuit; writes every value it explains into values. A branch without the
// values it needs, or whose numbers give no real answer, is left out, and its group gets no
// sum. A branch of impedance 0 gets the short-circuit message; one without resistance is
// purely reactive (φ = 90°).
std::vector<SheetStep> acBranchAngleRows(ValuesMap& values,
                                         const std::set<std::string>& degreeNames,
                                         const CapacitiveBranches& capacitive);

} // namespace fl
