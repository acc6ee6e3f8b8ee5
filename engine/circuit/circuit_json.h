#pragma once

#include "circuit/circuit_model.h"
#include "core/json.h"

// The circuit JSON: the one text form of a circuit, used by the store, the clipboard, saved
// circuits and teachers' tasks.

namespace fl {

// Limits on what a circuit document may hold, as it comes from untrusted places. The edit
// commands keep to the same limits, so whatever a student draws reads back. Neither counts the
// root: the student sees components, meters and groups.
inline constexpr int maxCircuitGroupDepth = 64; // groups nested in one another below the root
inline constexpr int maxCircuitNodes = 500;     // components, meters and groups

// A tree measured as the limits count: nodes below the root, and the most groups on one path
// from the root down (0 when the root holds only components).
struct CircuitSize {
    int nodes = 0;
    int groupDepth = 0;
};
CircuitSize measureCircuit(const CNodePtr& root);

// Why a circuit document was refused.
enum class CircuitRefusal {
    none,         // read
    notACircuit,  // not the shape of a circuit
    tooManyNodes, // a circuit, but more than maxCircuitNodes nodes
    nestedTooDeep // groups nested deeper than maxCircuitGroupDepth
};
// The limit a refusal broke, in the words of the edit commands ("Kredsløbet kan højst have 500
// komponenter, målere og grupper."), followed by how many the refused circuit has when nodes
// is given; "" when it broke none.
std::string circuitLimitText(CircuitRefusal why, int nodes = 0);

// {"k", "id", then "ch", "U", "I", "P", "R" for a group or "v", "U", "I", "P", "r" for a leaf}.
JsonValue nodeToJson(const CNodePtr& node);
// {"mode", "root", "sel" (null when empty), "src"}; a missing root is written as an empty one.
JsonValue circuitToJson(const Circuit& c);

// One node and its subtree as the document says; members of the wrong type read as "".
CNodePtr nodeFromJson(const JsonValue& v);
// False, out untouched, for a document that is no circuit: no object "root" with an array
// "ch" or no object "src", groups nested too deep, too many nodes, a kind other than the
// seven, a node that is shaped unlike its kind, an id other than "n" + digits or one used
// twice. A root of kind "P" is wrapped into a series root. On success the node-id counter
// is raised above every id read.
bool circuitFromJson(const JsonValue& v, Circuit& out);
// The same, saying why a document was refused. A document that is the shape of a circuit
// in every other way is refused for the limit it breaks; nodes then gets how many nodes it
// has (counted as measureCircuit does) when given.
CircuitRefusal readCircuitJson(const JsonValue& v, Circuit& out, int* nodes = nullptr);

} // namespace fl
