#pragma once

#include <string>

#include "catalogue/bare_number_reading.h"

// What the installation-test calculator says about a value that reads but is not what an
// installer means: a bare residual current read in amperes, and a touch voltage above the limit.

namespace fl {

// Under the known values, when "I_dn" was typed as a bare number: what it was read as and what
// to type for what is presumably meant (HTML).
std::string residualCurrentReadNote(const BareNumberReading& reading);

// Why a touch voltage above the limit is no limit, with what to type instead (HTML, for a bad
// box); "" for a value at or below 50 V.
std::string touchVoltageLimitFault(double touchVoltage);

} // namespace fl
