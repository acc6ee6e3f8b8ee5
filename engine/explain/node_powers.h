#pragma once

// The powers of every part of a solved AC circuit, so that the power table has a row for each
// component and each group, and the rows add up to the whole circuit.

#include "circuit/circuit_model.h"
#include "explain/branch_explain.h"

namespace fl {

// Fills what is missing of P_, Q_, S_, cosphi_ and phi_ for every node of the working circuit
// below the root: a component from its own current and its resistance and reactance (P = I² · R,
// Q = I² · X), a group as the sum of its members (Q inductive minus capacitive). Q_ and phi_ are
// stored as sizes, as the explanations store them; a group without its own R_ and X_ gets them
// from its powers. A meter with an internal resistance is a resistor here; an ideal one takes no
// power. Values already known are kept.
void completeNodePowers(ValuesMap& values, const CapacitiveBranches& capacitive);

} // namespace fl
