#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

// The formula figures that the dispatcher draws from the generic pictures.

namespace fl {

// "par2": two resistors in parallel with the total on the terminals.
std::string parallelPairFigure(const std::map<std::string, double>& values,
                               const HighlightFn& highlight);

// The right triangles of the impedance, voltage and power formulas ("ZRL", "ZRC", "ZRLC",
// "Zcoil", "URL", "URC", "URLC", "cosZ", "cosU", "cosP", "SPQ", "Pac", "Qac", "phiT"); "" for
// any other key or when the legs cannot be drawn.
std::string formulaTriangleFigure(const std::string& key,
                                  const std::map<std::string, double>& values,
                                  const HighlightFn& highlight);

} // namespace fl
