#pragma once

// The phasor diagram of the branch currents of a parallel group, U drawn upwards.

#include "circuit/circuit_model.h"
#include "explain/branch_explain.h"
#include "figures/phasor_diagram.h"

#include <string>
#include <vector>

namespace fl {

// The diagram's input: one phasor per branch (x the reactive part, to the right when the
// current lags U; y the active part) and the figure options.
struct CircuitPhasors {
    bool drawable = false; // false when a branch phasor has a coordinate that is not finite
    std::vector<Pt> phasors;
    PhasorOpts opts;
};

// The colour of a component's or a branch's phasor by its kind (resistive, inductive,
// capacitive, or mixed for a group or a coil with its own resistance).
int phasorColour(const CNodePtr& node);

CircuitPhasors circuitPhasors(const ValuesMap& values, const std::vector<CNodePtr>& branches,
                              const CapacitiveBranches& capacitiveBranches);
// The figure's HTML; "" when circuitPhasors is not drawable.
std::string circuitPhasorDiagram(const ValuesMap& values, const std::vector<CNodePtr>& branches,
                                 const CapacitiveBranches& capacitiveBranches);

} // namespace fl
