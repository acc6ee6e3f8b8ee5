#pragma once

#include <string>
#include <vector>

namespace fl {

// The titles of the circuit exercise kinds of "dc", else of the alternating-current table,
// in table order; the third piece of their topic keys.
const std::vector<std::string>& circuitExerciseTitles(const std::string& kind);

} // namespace fl
