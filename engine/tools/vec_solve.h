#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/tool_out.h"

namespace fl {

// Vector addition: rows of (length text, angle text in degrees), empty rows skipped. Each
// vector, called by its row (empty rows counted: "v2", "Vektor 2" for the second row), split
// into components, the sums, the resultant's length and angle in [0°, 360°) with
// working and a head-to-tail figure. values: v, and V unless the resultant is 0 (no
// direction). A refused row names its row (counting empty rows) and marks its field: "v2" is
// the second row's length, "V2" its angle. Never throws. worked (when given) receives the
// values map of a successful run.
ToolOut& vecSolve(ToolOut& out, const std::vector<std::pair<std::string, std::string>>& rows,
                  std::map<std::string, double>* worked = nullptr);

} // namespace fl
