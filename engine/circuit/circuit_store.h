#pragma once

#include <string>
#include <vector>

#include "circuit/circuit_model.h"

// Storage of the working circuit: one store key per circuit page mode.

namespace fl {

// The starting circuit of an empty page: a series root holding one new resistor, mode "dc".
Circuit newCircuit();

// "dc" or "ac" once a circuit page has switched; "" before.
std::string circuitMode();
// "kreds_ac" for the alternating-current page, "kreds" otherwise.
std::string circuitStoreKey();
// The circuit stored for the page mode (with fallbacks between the two keys), or a new one.
Circuit loadCircuitForMode();
// "ac" for exactly "ac", else "dc": stores the old mode's circuit, then loads the new one.
void setCircuitMode(const std::string& mode);
// Stores the working circuit under its mode's key; nothing while the root is replaced.
void saveCurrentCircuit();
// The same, the file written with the store's next save: for a value typed a keystroke at a
// time, whose saving would hold each keystroke.
void storeCurrentCircuit();
// Store names under which stored drawings that could not be read were put aside, since the
// last call; the circuit page tells the student once.
std::vector<std::string> takeSetAsideCircuits();
// Forgets the page mode (tests only, through resetCircuitState).
void resetCircuitMode();

} // namespace fl
