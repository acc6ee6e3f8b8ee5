#pragma once

#include <string>

#include "circuit/circuit_model.h"

// Changing the working circuit: the editor's commands on the selection and the one-click
// corrections ("fix:" links) of the solver's messages.

namespace fl {

// "up" selects the parent group, "del" deletes the selection, "ser" adds a node of the kind
// in series with it, anything else adds in parallel; the tree is tidied afterwards. Nothing
// happens without a selection that names a node. Does not store. Returns "" or, for an
// addition that would take the circuit past the limits of the circuit JSON, the Danish reason
// it was refused; the circuit is then as before.
std::string applyEdit(const std::string& command, const std::string& kind);

// Merges groups into a parent of their own kind and lets a non-root group with one child
// give way to that child; returns the node that takes the subtree's place.
CNodePtr normalizeTree(const CNodePtr& node);

// The text after "fix:": "src|key|text" sets a whole-circuit field, "comp|id|text" the value
// of the node with that id. Fewer than three parts do nothing; otherwise the circuit is
// stored.
void applyFixLink(const std::string& text);

} // namespace fl
