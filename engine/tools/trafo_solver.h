#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// The ideal single-phase transformer: from any of the form's ten texts ("U_P", "I_P", "N_P",
// "n", "S", "NV", "U_S", "I_S", "N_S", "R_B") every quantity the relations give, with full
// working, the ratio and power checks and the figures. Offers the found values except R_B.
ToolOut& trafoSolve(ToolOut& out, const std::map<std::string, std::string>& fields);

} // namespace fl
