#pragma once

#include <string>

// What a formula exercise has to say besides its values: the conditions its formula holds
// under that the names of its variables do not tell.
namespace fl {

// The sentences that set a formula exercise up: the connection (star, delta, series,
// parallel), the fault, one or three phases, the waveform, and for some unknowns which of two
// answers is meant. Empty when the variables' names say it all.
std::string formulaConditions(const std::string& formulaId, const std::string& unknown);

} // namespace fl
