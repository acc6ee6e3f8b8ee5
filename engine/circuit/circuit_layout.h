#pragma once

#include "circuit/circuit_model.h"

// Measuring the circuit picture: series parts side by side, parallel branches stacked, each
// group (the root excepted) inside a frame.

namespace fl {

inline constexpr double componentCellWidth = 116;
inline constexpr double componentWireY = 38;

// 136 when the working circuit is alternating current, else 112.
double componentHeight();

// Size and wire height of the node's picture, stored as box (and innerBox for groups) on it
// and on every node below it.
NodeBox layoutNode(const CNodePtr& node);

} // namespace fl
