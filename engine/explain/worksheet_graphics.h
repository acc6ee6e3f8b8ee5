#pragma once

// The worksheet's figures: share bars for direct current; triangles, curves and phasor
// diagrams for alternating current, chosen by how the circuit was explained.

#include "circuit/circuit_model.h"
#include "explain/ac_figures.h"
#include "explain/circuit_steps.h"
#include "figures/fig.h"

#include <string>
#include <vector>

namespace fl {

// The current share bar of a parallel group with at least two branches (meters left out)
// whose currents are all known; appends to html.
void parallelShareBar(const CNodePtr& node, const ValuesMap& values, std::string& html);

// The triangle and curve inputs of the whole circuit: R_tot, X_tot, Z, I, U, P, Q, S, phi.
AcFigureValues acFigureValuesOf(const ValuesMap& values);

// The voltage phasors of the root's children, the current along the x axis; false when the
// root has fewer than two children or a child's voltage is unknown. colours, when given,
// receives each phasor's colour by the child's kind.
bool seriesVoltagePhasors(const ValuesMap& values, std::vector<Pt>& points,
                          std::vector<std::string>& labels, std::vector<int>* colours = nullptr);

// The section after the "Grafik" heading; "" when no figure applies.
std::string worksheetGraphics(bool ac, const ValuesMap& values, const ExplainInfo& info);

} // namespace fl
