#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

// Smallest short-circuit current at the cable cabinet, the group board and the appliance, with
// the group breaker's instant trip checked when its rated current is given.

namespace fl {

// tripFactor is k of the breaker characteristic (B 5, C 10, D 20); 0 or below turns the
// check off.
ToolOut ikminSolve(const std::map<std::string, std::string>& fields, double tripFactor);

} // namespace fl
