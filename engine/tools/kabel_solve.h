#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

// Cable sizing by voltage drop: the smallest standard cross-section whose drop stays within
// the limit, one-phase (out and back) or symmetrical three-phase.

namespace fl {

// rho is the conductor's resistivity in Ω·mm²/m (0.0175 copper, 0.0287 aluminium).
ToolOut kabelSolve(const std::map<std::string, std::string>& fields, bool threePhase, double rho);

} // namespace fl
