#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// The R-L-C series calculator: from the form's texts ("U", "f", "R", "L", "XL", "RL", "C",
// "XC") the reactances, impedance, current, phase, partial voltages and powers with full
// working, a check by the voltage triangle, a verdict, a grid and the figures. values: I, Z.
void acSolve(ToolOut& out, const std::map<std::string, std::string>& fields);

} // namespace fl
