#pragma once

// Planned calculation steps (key = formula) and the solver that works a list of them out
// against a values map, forwards or by rearranging, with full working for each step found.

#include "core/expr.h"
#include "core/sheet_blocks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fl {

// One planned step: the value key it finds and the formula that gives it.
struct FormulaStep {
    std::string key;
    std::string formula;     // expression text; a single key makes an equality of two keys
    std::string explanation; // Danish heading, may hold inline HTML
    std::string pages;       // formula-collection page references, may be empty
    NodePtr parsed;          // filled by solveSteps in its own copies
};

struct StepSolution {
    std::vector<SheetStep> solved;  // in the order found
    std::vector<FormulaStep> steps; // every input step, in input order, parsed
    bool stopped = false;           // a step had no real answer
};

// A step whose formula does not give the value held for its key.
struct StepMismatch {
    FormulaStep step;
    double held = 0;
    double computed = 0;
};

// Solves one unknown at a time, earliest solvable step first, until nothing more is found or
// 500 steps are solved. A key counts as known only with a finite value. degreeNames are the
// keys that hold angles in degrees. Parse errors of a formula pass on to the caller.
StepSolution solveSteps(const std::vector<FormulaStep>& steps,
                        std::map<std::string, double>& values,
                        const std::set<std::string>& degreeNames);

// Steps whose keys all have finite values and whose formula disagrees with the held value by
// more than 1e-6 relative (at least 1e-6 absolute). Steps need `parsed` filled.
std::vector<StepMismatch> checkSteps(const std::vector<FormulaStep>& steps,
                                     const std::map<std::string, double>& values);

} // namespace fl
