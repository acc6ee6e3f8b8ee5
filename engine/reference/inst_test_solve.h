#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// The installation-test calculator: from "U_L" and "I_dn" the largest allowed earth
// resistance R_e, from "U0" (supply point) and "U1" (outlet) the voltage drop dU and dUp,
// judged against the limits of table G.52.1 for a lighting group or another group. Either pair
// may come alone. An outlet voltage above the supply voltage, or below 0, is refused as a
// measuring error. Values on success: R_e, dU, dUp as computed.
ToolOut instTestSolve(const std::map<std::string, std::string>& fields, bool lighting);

} // namespace fl
