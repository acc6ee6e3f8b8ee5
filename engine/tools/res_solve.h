#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// Resistors in series or parallel: the list text (values split at ";" and blanks), an
// optional supply voltage and the connection. Total resistance, and with a voltage every
// resistor's U, I and P, with working, Kirchhoff check, table and picture. values: Rt.
// worked (when given) receives the values map of a successful run.
ToolOut& resSolve(ToolOut& out, const std::string& values, const std::string& voltage, bool series,
                  std::map<std::string, double>* worked = nullptr);

} // namespace fl
