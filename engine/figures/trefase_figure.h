#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

namespace fl {

// What is broken in a fault picture: nothing, a supply line (L₁ of the star, L₂ of the delta),
// or (delta only) the load between L₁ and L₃.
enum class TrefaseFault { none, line, load };

// The star ("Y") or delta (anything else) picture of a three-phase load of three equal loads,
// as a complete SVG document. impKey names the per-phase load ("R" or "Z_F"); an empty key is
// filled: "R" when the values hold a finite R, else "Z_F" when they hold a finite Z_F, else "R".
// classOf gives the extra class of a quantity's label. Width, height and caption are set.
// A fault picture draws the break and labels only what still holds: the load and the net
// voltage, with a caption on how the remaining loads share it.
std::string trefaseFigureSvg(const std::string& connection,
                             const std::map<std::string, double>& values,
                             const HighlightFn& classOf, std::string& impKey, double& width,
                             double& height, std::string& caption,
                             TrefaseFault fault = TrefaseFault::none);

// The picture registered as a sheet figure (at most 540 wide) followed by its caption paragraph.
std::string trefaseFigure(const std::string& connection,
                          const std::map<std::string, double>& values, const HighlightFn& classOf,
                          std::string impKey, TrefaseFault fault = TrefaseFault::none);

} // namespace fl
