#pragma once

// The active power of every resistor and every coil with its own resistance that sits in a
// series group of an AC circuit, each as one explained step.

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

// Reads the working circuit and writes P_ (a resistor also Q_, S_, cosphi_ and phi_) into the
// values. A component without the values it needs, or whose "P_" is known, is skipped; one
// whose numbers give no real answer is left out and the others go on.
std::vector<SheetStep> acPowerRows(ValuesMap& values, const std::set<std::string>& degreeNames);

} // namespace fl
