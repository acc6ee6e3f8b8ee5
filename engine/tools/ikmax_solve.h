#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

// Largest (three-phase) short-circuit current at the group board, from the supply's figures at
// the cable cabinet and the service cable.

namespace fl {

ToolOut ikmaxSolve(const std::map<std::string, std::string>& fields);

} // namespace fl
