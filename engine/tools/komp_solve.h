#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// Power-factor compensation: from the texts "U", "f", "P" or "I", "cosphi1" and "cosphi2"
// the reactive power the capacitors must deliver and their capacitance, for net "1"
// (single-phase), "D" (three-phase, delta) or any other text (three-phase, star), as a sheet
// card with check and power triangles. values: C, QC. Never throws. worked (when given)
// receives the values map of a successful run.
ToolOut& kompSolve(ToolOut& out, const std::map<std::string, std::string>& fields,
                   const std::string& net, std::map<std::string, double>* worked = nullptr);

} // namespace fl
