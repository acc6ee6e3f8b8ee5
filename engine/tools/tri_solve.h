#pragma once

#include <map>
#include <string>

#include "tools/tool_out.h"

namespace fl {

// Right triangle (C = 90°): from exactly two of "a", "b", "c", "A", "B", at least one a side,
// the other three with working, area, perimeter, a Pythagoras check and a figure to scale.
// values: the keys of a, b, c, A, B not given. Never throws. worked (when given) receives the
// values map of a successful run.
ToolOut& triSolve(ToolOut& out, const std::map<std::string, std::string>& fields,
                  std::map<std::string, double>* worked = nullptr);

} // namespace fl
