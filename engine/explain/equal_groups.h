#pragma once

// A readable explanation for a series row of equal parallel groups whose asked values the
// numeric search found: the source voltage divides equally, so one group is explained as a
// parallel circuit of its own with U/n and I.

#include "circuit/circuit_givens.h"
#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

// values and foundKeys come from the numeric search, givenKeys are the keys the task gives.
// True when the explanation applies and reproduces the search's values (1e-6 relative); then
// out is replaced by it. False leaves out unchanged. Evaluation errors pass on.
bool equalGroupSteps(const ValuesMap& values, const std::vector<std::string>& foundKeys,
                     const SameValuePairs& equalPairs, const std::set<std::string>& givenKeys,
                     std::vector<SheetStep>& out);

} // namespace fl
