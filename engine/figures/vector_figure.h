#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

namespace fl {

// A vector with its x and y components ("x", "y", length "v", angle "V" in degrees); what is
// missing is filled in from the rest. "" when the components stay unknown or are both zero.
std::string vec1Figure(const std::map<std::string, double>& values, const HighlightFn& highlight);

} // namespace fl
