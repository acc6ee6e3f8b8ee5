#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/formula_catalogue.h"

// A catalogue formula worked out for one quantity the way a student writes it on paper.

namespace fl {

struct WorkedSolution {
    double value = 0; // in the SI unit of the target; NaN when the formula has no form for it
    std::string html;
};

// The answer box, the figure and the numbered steps: known values, what is sought, the
// formula, its rearrangement, the working, a second root where there is one, the check.
// A target without a solved form, a given value outside its physical range or an answer
// outside it (quantity_ranges.h) gives a bad message box and a NaN value. Errors of the
// expression language (a missing value, no real answer) pass on to the caller.
WorkedSolution explainFormula(const FormulaEntry& entry, const std::map<std::string, double>& given,
                              const std::map<std::string, std::string>& typed,
                              const std::string& target);

// (symbol, typeset form) for each solved form of the entry, in the entry's order.
std::vector<std::pair<std::string, std::string>> formulaVariantsHtml(const FormulaEntry& entry);

} // namespace fl
