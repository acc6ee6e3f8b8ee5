#pragma once

// How a group passes its current or voltage on to its members: as formula steps for the step
// lists, and as explained, computed blocks through an AC tree; and the I²·R terms of the
// components that turn power into heat.

#include "circuit/circuit_model.h"
#include "explain/explain_blocks.h"
#include "explain/formula_steps.h"

#include <string>
#include <vector>

namespace fl {

// One step per child: in a series group its current is the group's (pages "3"), in a
// parallel group its voltage is the group's (pages "4"). Nothing for a leaf.
void groupStatementSteps(std::vector<FormulaStep>& steps, const CNodePtr& group);

// Explains and computes every member's current and voltage from its group's, depth first.
// A root holding one group hands "I" and "U" to it unexplained. Errors pass on.
void distributeExplained(BlockContext& ctx, const CNodePtr& group);

// "I_R1**2*R1" for a resistor, "I_L1**2*R_L1" for a coil with own resistance; else nothing.
void collectPowerLossTerm(std::vector<std::string>& terms, const CNodePtr& node);

} // namespace fl
