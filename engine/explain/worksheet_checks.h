#pragma once

// The worksheet's control section: what the solution claims, worked out a second way with a
// verdict. Every check works on a copy of the values, so the worksheet's own map is kept.

#include "circuit/circuit_model.h"
#include "explain/circuit_steps.h"
#include "explain/formula_steps.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

// Kirchhoff's 2nd law for a series group, the 1st for any other group, when the group's key
// and all its children's are known; appends to html. A failing evaluation appends nothing.
void kirchhoffCheck(const CNodePtr& node, const ValuesMap& values, std::string& html);
// One line per typed voltage or current of a node (not the root) whose value was found.
void compareNodeInputs(const CNodePtr& node, const ValuesMap& values,
                       std::vector<std::string>& lines);
// The sum of I² · R of the working circuit's resistances against "P"; empty when any value is
// missing or the sum cannot be evaluated.
std::string activePowerCheck(const ValuesMap& values);

struct ControlInput {
    bool ac = false;
    const ValuesMap& values;
    const std::vector<StepMismatch>& mismatches;
    const std::vector<StepMismatch>& roundingDiffs;
    const ExplainInfo& info;
    // Keys the task gave: a rounding difference calls their values "opgivet", others "fundet".
    const std::set<std::string>& givenKeys;
};

// The HTML after the "Kontrol" heading for the working circuit; empty when nothing could be
// checked.
std::string controlSection(const ControlInput& in);

} // namespace fl
