#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

// Voltage drop of a cable run, one- or three-phase, set against the limits of table G.52.1.

namespace fl {

ToolOut dropSolve(const std::map<std::string, std::string>& fields, bool threePhase);

// The limit table with a ✓/✗ mark per limit for a drop of p %, and its hint.
std::string dropLimitTable(double p);
// One cell: the limit and its mark; p within limit + 1e-9 passes.
std::string dropLimitCell(double p, double limit);

} // namespace fl
