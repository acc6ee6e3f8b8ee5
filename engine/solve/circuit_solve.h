#pragma once

#include <functional>
#include <memory>
#include <string>

#include "solve/circuit_solution.h"
#include "solve/meters.h"

// Solving the drawn working circuit end to end: meters, givens, input checks, the step
// planner, the numeric search for coupled unknowns, the checks, a retry with a lossy coil and
// the worksheet. GUI thread only.

namespace fl {

// Solves the working circuit as it stands. Input problems come back as `message`; the full
// tree and the quantity-description hook are restored on every way out, and exceptions of
// the computation pass on to the caller.
CircuitSolution solveCurrentCircuit();

// One solve after meter preparation (meters may be null). retryCoil is the label of the coil
// given an unknown own resistance in the ideal-coil retry, else null. Exceptions pass on.
CircuitSolution solveCircuit(const std::shared_ptr<MeterInfo>& meters,
                             const std::string* retryCoil);

// Where a circuit page stands, named as the menu shows it: "Kredsløb – vekselstrøm › Tegn et
// kredsløb" for "kredsac".
std::string circuitPagePlace(const std::string& pageId);

// Tests only: called in every solve right after the givens are read, with the root still
// replaced; it may throw to show that the full tree comes back. Empty to switch it off.
void setSolveProbe(std::function<void()> probe);

} // namespace fl
