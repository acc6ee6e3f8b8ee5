#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// A symmetrical three-phase load in star ("Y") or delta (any other text) from the form's field
// texts: the worked sheet, the other connection and, for a resistive load, broken lines. Offers
// no values to the results list.
ToolOut& trefaseSolve(ToolOut& out, const std::map<std::string, std::string>& fields,
                      const std::string& connection);

} // namespace fl
