#pragma once

#include <string>
#include <vector>

#include "solve/circuit_solution.h"

// Pieces shared by the guide sheet and the task sheet of the working circuit.

namespace fl {

// Solves the working circuit for a sheet that shows only its own picture: the figures the
// worksheet registers meanwhile are taken out of the sheet images again, and its formulas too
// unless the sheet shows formula lines of the working.
CircuitSolution solveForSheet(bool keepFormulas);

// The card's opening and head: crumb "<name> · Vekselstrøm|Jævnstrøm · <date>" and the heading.
std::string circuitSheetHead(const std::string& name, const std::string& heading, bool ac);

// The bare circuit picture, registered, at most 720 wide; "" for a picture without size.
std::string circuitPictureHtml();

// Whether the list of given values holds a row for key: a value the task gave, unlike one the
// solve chose itself (an auxiliary voltage, cos φ = 0 of a circuit without resistance).
bool taskGaveKey(const std::vector<std::string>& givenRows, const std::string& key);

} // namespace fl
