#pragma once

// Choosing how a circuit is explained: the step list of its shape solved and checked, the
// branch working of a parallel circuit with every component known, or the complex-number
// working of a mixed circuit, with the values found, the keys still missing and the steps
// that disagree with the values.

#include "circuit/circuit_givens.h"
#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "explain/branch_explain.h"
#include "explain/formula_steps.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fl {

// How an AC circuit was explained; the worksheet and the circuit solver read it.
struct ExplainInfo {
    bool altMethod = false;           // parallel, auxiliary voltage, complex or whole-circuit
    bool topParallel = false;         // one top parallel group, branch by branch
    bool splitBranchCurrents = false; // the complex working split the top branches' currents
    bool auxVoltage = false;          // the branch working already gives every branch angle
    bool wholeCircuit = false;        // values from the solver's whole-circuit computation
    CNodePtr group;                   // the parallel group the flags refer to
    CapacitiveBranches capacitiveBranches;
    std::vector<std::pair<std::string, double>> givenChecks;
    bool hasGivenChecks = false;
};

struct CircuitSteps {
    bool needsSearch = false; // mixed: the solver must search numerically
    std::vector<std::string> searchUnknowns;
    ValuesMap values;
    std::vector<SheetStep> solved;
    std::vector<std::string> notFound;
    std::vector<StepMismatch> mismatches;
    bool stopped = false;
    ExplainInfo info;
};

// shape is "dc", "series", "par" or "mixed"; group is the top parallel group for "par".
// equalPairs are (label, label it equals) as typed. Errors of a step builder, a formula or
// the check pass on; the branch working's own failures fall back to the parallel step list.
CircuitSteps buildCircuitSteps(const std::string& shape, const CNodePtr& group, ValuesMap values,
                               const std::set<std::string>& degreeNames,
                               const SameValuePairs& equalPairs);

// The rows an AC circuit's working ends with: each branch's angle, unless the branch working
// already gave them, and the powers. Writes every value it explains into values.
std::vector<SheetStep> acClosingRows(ValuesMap& values, const std::set<std::string>& degreeNames,
                                     const ExplainInfo& info);

} // namespace fl
