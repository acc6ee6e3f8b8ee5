#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

namespace fl {

// The single-phase transformer schematic, 680 × 285: source, windings, core, load and a
// label at every quantity ("= ?" when it has no value). classOf gives a label's extra class.
std::string trafoFigure(const std::map<std::string, double>& values, const HighlightFn& classOf);

} // namespace fl
