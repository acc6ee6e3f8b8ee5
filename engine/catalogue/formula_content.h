#pragma once

#include <vector>

#include "catalogue/formula_catalogue.h"

// The catalogue's content tables, appended in catalogue order by the builder.
namespace fl {

void addElectricFormulas(std::vector<FormulaEntry>& out);    // direct and alternating current
void addMathFormulas(std::vector<FormulaEntry>& out);        // group "Matematik"
void addThreePhaseFormulas(std::vector<FormulaEntry>& out);  // group "Trefaset"
void addEnergyMotorFormulas(std::vector<FormulaEntry>& out); // compensation to installation tests

} // namespace fl
