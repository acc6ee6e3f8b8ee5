#pragma once

#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The circuit the circuit pages work on: a tree of series and parallel groups whose leaves
// are components and meters, and the one working circuit the whole program shares.
// GUI thread only.

namespace fl {

// Laid-out size of a node's picture: width, height and the height of its connecting wire.
struct NodeBox {
    double width = 0;
    double height = 0;
    double wireY = 0;
};

// One node of the tree, always held by std::shared_ptr.
struct CNode {
    std::string kind; // "R", "L", "C", "A", "V", "S" or "P"
    std::string id;   // "root", or "n" followed by a number of the node-id counter
    bool isGroup = false;
    std::vector<std::shared_ptr<CNode>> children; // groups only
    std::string value;    // leaves: component value or meter reading, as typed
    std::string givenU;   // given voltage across the node, as typed
    std::string givenI;   // given current through the node
    std::string givenP;   // given power of the node
    std::string ownR;     // coil: winding resistance ("" ideal, "?" to find); meter: internal R
    std::string givenR;   // groups: given total resistance
    std::string label;    // "A", "B" … for groups, "R1", "L2" … for components; root: ""
    std::string origKind; // a meter's kind before meter preparation made it a resistor
    NodeBox box;
    NodeBox innerBox; // a group's content before its frame
    std::complex<double> z;
};

using CNodePtr = std::shared_ptr<CNode>;

// Values of quantities in SI units, by value key ("I", "U_R1", "R_A").
using ValuesMap = std::map<std::string, double>;

// Kind letter to its Danish name, and to its unit for components and meters.
const std::map<std::string, std::string>& kindNames();
const std::map<std::string, std::string>& kindUnits();

// One circuit. Copy-assignment shares the node tree; cloneCircuit duplicates it.
struct Circuit {
    std::string mode = "dc"; // "dc" or "ac"
    std::map<std::string, std::string> src = defaultSource();
    CNodePtr root;             // id "root"; null only in a circuit that was never filled
    std::string sel;           // id of the selected node, "" for none
    bool rootReplaced = false; // meter preparation holds the full tree meanwhile
    // The saved circuit this drawing was opened from or last saved as; "" for none. Not
    // stored: saving over a saved circuit is asked for unless the drawing came from it.
    std::string savedName;
    // A task's condition that the circuit stays inductive (compensation to a cos φ): a second
    // solution that makes it capacitive is not offered. Not stored.
    bool inductiveOnly = false;

    // "U", "f" ("50"), "I", "P", "R", "cos", "Z".
    static std::map<std::string, std::string> defaultSource();
};

// The working circuit; the first call loads it from the store for the circuit page mode.
Circuit& currentCircuit();
// Makes a deep copy of c the working circuit, so later edits leave c's tree alone. A circuit
// without a root gets an empty one.
void setCurrentCircuit(const Circuit& c);
// Whether the working circuit has been loaded or set; never cleared again in a run.
bool circuitLoaded();
void markCircuitLoaded();
// Start-up state again: nothing loaded, no page mode, node ids from 1 (tests only).
void resetCircuitState();

// The highest number an id "n" + digits may carry; the circuit JSON refuses any above it.
inline constexpr long long maxNodeIdNumber = 999999999;
// The number of an id "n" + digits up to maxNodeIdNumber; -1 for any other id.
long long nodeIdNumber(const std::string& id);

// A new node or group taking the next number of the node-id counter that the tree it is to
// join (within, and a group's own children) does not use. Past maxNodeIdNumber the counter
// starts again at 1: whatever ids a circuit read from outside carries, every id made stays
// one the reader takes, and unique in its tree. Without within the node starts a tree of its
// own.
CNodePtr makeNode(const std::string& kind, const CNodePtr& within = nullptr);
CNodePtr makeGroup(const std::string& kind, std::vector<CNodePtr> children,
                   const CNodePtr& within = nullptr);
// Deep copies; ids are kept. cloneNode of null is null.
CNodePtr cloneNode(const CNodePtr& node);
Circuit cloneCircuit(const Circuit& c);
// The circuit's root, known by its id.
inline bool isRoot(const CNodePtr& n) {
    return n->id == "root";
}
// The counter's next number; raised by raiseNodeIdCounter, lowered only when it starts again.
long long nextNodeIdNumber();
void raiseNodeIdCounter(long long atLeast);

// Depth first, parent before children; each group's child list is copied before descending,
// so fn may change it. A null node is not visited.
void forEachNodeWithParent(const CNodePtr& node,
                           const std::function<void(const CNodePtr&, const CNodePtr&)>& fn,
                           const CNodePtr& parent = nullptr);
void forEachNode(const CNodePtr& node, const std::function<void(const CNodePtr&)>& fn);

struct NodeAndParent {
    CNodePtr node;
    CNodePtr parent; // null for the root
};
// The first node of the working circuit with this id; false (out untouched) when none.
bool findNode(const std::string& id, NodeAndParent& out);

} // namespace fl
