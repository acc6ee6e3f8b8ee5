#pragma once

#include <map>
#include <set>
#include <string>

#include "figures/figure_inputs.h"

// The figure of a solved formula, chosen by the formula's figure key.

namespace fl {

// The 48 figure keys, built on first use and read-only afterwards.
const std::set<std::string>& formulaFigureKeys();

// True exactly for the keys above (compared byte for byte).
bool hasFormulaFigure(const std::string& key);

// The sheet HTML of the key's figure for the worked example's values with the found quantity
// highlighted; "" for any other key or when the figure cannot be drawn. formulaId, the id of
// the formula drawn ("" for none), is read only by the battery figure.
std::string formulaFigure(const std::string& key, const std::map<std::string, double>& values,
                          const HighlightFn& highlight, const std::string& formulaId);

} // namespace fl
