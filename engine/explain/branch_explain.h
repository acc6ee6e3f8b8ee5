#pragma once

// Pieces of the AC branch explanations: the impedance working of one branch, the words that
// name a branch, whether it acts capacitively, the current sum of one component kind, and
// small key and sign helpers. None of them reads the working circuit.

#include "circuit/circuit_model.h"
#include "explain/explain_blocks.h"
#include "explain/formula_steps.h"

#include <map>
#include <string>
#include <vector>

namespace fl {

// Label of a series branch to -1 when the branch acts capacitively; a missing label is +1.
using CapacitiveBranches = std::map<std::string, int>;

// R_, X_ (groups only), Z_, cosphi_ and phi_ of a group or lossy coil, each explained unless
// already known. A capacitive group (-1) writes its capacitors positive and its coils
// negative. An impedance of 0 gives the short-circuit message instead of the angle rows.
std::string branchImpedanceRows(const CapacitiveBranches& capacitive, ExplainContext& ctx,
                                const CNodePtr& branch);
// "R1 (modstand)", "seriegren A (R1 + C1, kapacitiv)"; a meter is no branch and throws.
std::string branchDescription(const CapacitiveBranches& capacitive, const CNodePtr& branch);
// A capacitor, or a branch marked -1.
bool isCapacitiveBranch(const CapacitiveBranches& capacitive, const CNodePtr& branch);

// What a series group or a coil with its own resistance turns out to be at this frequency, read
// from its worked resistance and reactance: resistors alone, or reactances that cancel, are
// resistive; without resistance it is reactive; unknown while either value is missing.
enum class BranchBehaviour { resistive, reactive, mixed, unknown };
BranchBehaviour impedanceBehaviour(const ValuesMap& values, const CNodePtr& branch);
// The resistances a branch holds: its resistors and its coils with their own resistance.
int resistanceCount(const CNodePtr& branch);
// A series group that holds a coil or a capacitor.
bool holdsReactance(const CNodePtr& branch);

// The current keys of the leaves of this kind: "" for none, the one key with no step, else
// sumKey after appending the step sumKey = I_a+I_b+… (pages "4").
std::string sumKindCurrents(const std::vector<CNodePtr>& leaves, std::vector<FormulaStep>& steps,
                            const std::string& kind, const std::string& sumKey,
                            const std::string& explanation);

// "Parallel s. " + page.
std::string parallelPageRef(const std::string& page);
// The node's reactance key without its sign; "" for resistors and meters.
std::string reactanceKeyText(const CNodePtr& node);
// +1, -1, or 0 for zero and NaN.
int signOf(double x);

} // namespace fl
