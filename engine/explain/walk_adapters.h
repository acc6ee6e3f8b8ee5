#pragma once

// Node visitors that filter or reorder what a step builder sees of the circuit tree. Each
// wraps the visitor it forwards to and is itself a visitor for forEachNode, except
// groupsPostOrder, which walks by itself and is called with the root.

#include "circuit/circuit_model.h"

#include <functional>

namespace fl {

using NodeVisitor = std::function<void(const CNodePtr&)>;

// Every node but the root and groups without children.
NodeVisitor skipRootAndEmptyGroups(NodeVisitor visit);
// Every node that is not a group.
NodeVisitor leavesOnly(NodeVisitor visit);
// Coils to the first visitor, capacitors to the second.
NodeVisitor coilsAndCapacitors(NodeVisitor onCoil, NodeVisitor onCapacitor);
// The groups with children below and including the node, children before their group.
NodeVisitor groupsPostOrder(NodeVisitor visit);

} // namespace fl
