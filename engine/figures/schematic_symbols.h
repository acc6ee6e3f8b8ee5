#pragma once

#include <string>

#include "figures/fig.h"
#include "figures/figure_inputs.h"

namespace fl {

// A winding of turns half circles (radius 10) going 20 px down each, from (x, y); sweep 1
// bulges to the right, 0 to the left. The whole path element with the classes "wire".
std::string coilPath(double x, double y, int turns, int sweep);

// "hl" when the highlight function gives exactly "hl" for the key, else "mut".
std::string quantityTextClass(const HighlightFn& highlight, const std::string& key);

} // namespace fl
