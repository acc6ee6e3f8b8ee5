#pragma once

#include <set>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"

// Small passes over the circuit tree shared by the solver and the explanations: the keys of
// nodes and components, the components still without a value, angle keys, the signature of a
// subtree, and the Danish subject words and descriptions of quantities.

namespace fl {

// Per-node steps for forEachNode.
// A component's label, then "R_" + label for a coil with its own resistance.
void collectComponentKeys(const CNodePtr& node, std::vector<std::string>& keys);
// Resistance, voltage and current key of every node but an empty group.
void collectNodeKeys(const CNodePtr& node, std::vector<std::string>& keys);
// "phi_" + label of every node, the root's "phi_" included.
void collectAngleKeys(const CNodePtr& node, std::set<std::string>& keys);
// Drops the node's voltage and current.
void eraseNodeUI(const CNodePtr& node, ValuesMap& values);
// Component values (and coils' own resistances) from source to dest, NaN when missing.
void copyComponentValues(const CNodePtr& node, const std::set<std::string>& excluded,
                         ValuesMap& dest, const ValuesMap& source);

// Labels of the working circuit's components whose value, or whose own resistance, is missing
// or not finite, in walk order.
std::vector<std::string> collectCircuitNodes(const ValuesMap& values);

// Shape, kinds and values at 8 significant digits, branches sorted: equal subtrees give
// equal texts.
std::string subtreeSignature(const CNodePtr& node, const ValuesMap& values);
// Whether key is the label, or "R_" + the label, of a component in the subtree.
bool subtreeHasComponentKey(const CNodePtr& subtree, const std::string& key);

// "R1", "L12" for the letters R and L: the letter, then one or more digits only.
bool isKindLabel(const std::string& text, char kind);
// "ohmsk modstand 1", "spolerne", "parallelgruppe A", else the suffix as a symbol span.
std::string quantitySubject(const std::string& suffix);
// The Danish description of a value key for the note of a worked step; "" for none.
std::string describeQuantity(const std::string& key);

} // namespace fl
