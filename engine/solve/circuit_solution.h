#pragma once

#include <set>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "explain/circuit_steps.h"
#include "explain/formula_steps.h"

namespace fl {

// The outcome of one solve of the drawn circuit: either a message saying what to fix, or the
// whole result. Moved to the caller, never copied.
struct CircuitSolution {
    std::string message;   // HTML shown instead of a result; every other field empty then
    std::string worksheet; // the worked solution sheet
    ValuesMap values;      // given, computed and meter values at the end
    std::vector<StepMismatch> mismatches; // given numbers that disagree by more than 1 %
    std::vector<SheetStep> steps;         // the explanation in reading order
    std::vector<std::string> givens;      // HTML rows of the given values
    // The keys the task gave, as a number or as "=" another component; not the values the
    // solve chose itself (an auxiliary voltage, cos φ = 0 of a circuit without resistance).
    std::set<std::string> givenKeys;
    std::vector<std::string> missing; // value keys nothing computed
    bool stopped = false;             // the step solver stopped early
    ExplainInfo info;                 // how an alternating-current circuit was explained
};

} // namespace fl
