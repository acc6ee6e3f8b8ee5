#pragma once

#include <string>
#include <vector>

#include "circuit/circuit_givens.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_search.h"
#include "core/sheet_blocks.h"

// Texts about unknown component values: the explanation of a numeric search with its table of
// trials, and what to give when the solve cannot start.

namespace fl {

// One step "De ukendte findes ved at prøve sig frem"; values is the map the search started
// from, others the further solutions (only their values are read).
std::vector<SheetStep> trialTable(const SearchSolution& solution,
                                  const std::vector<std::string>& unknowns,
                                  const std::vector<SearchTarget>& targets, bool ac,
                                  const std::vector<SearchSolution>& others,
                                  const ValuesMap& values, const SameValuePairs& sameAs);

// Up to three sentences: the unknown keys, a missing source voltage or current, and what the
// task could give instead.
std::string missingValuesMessage(const std::vector<std::string>& unknowns, const ValuesMap& values,
                                 bool ac);

} // namespace fl
