#include "circuit/circuit_model.h"

#include "circuit/circuit_store.h"

namespace fl {

namespace {

struct CircuitState {
    Circuit working;
    bool loaded = false;
    // 64 bits: read ids are bounded far below, so raising and counting never overflow.
    long long nextId = 1;
};

CircuitState& state() {
    static CircuitState s;
    return s;
}

// An empty root group, for a circuit handed over without one.
CNodePtr emptyRoot() {
    auto root = std::make_shared<CNode>();
    root->kind = "S";
    root->id = "root";
    root->isGroup = true;
    return root;
}

std::string takeId() {
    return "n" + std::to_string(state().nextId++);
}

} // namespace

const std::map<std::string, std::string>& kindNames() {
    static const std::map<std::string, std::string> names = {
        {"R", "Modstand"},  {"L", "Spole"},       {"C", "Kondensator"},    {"A", "Amperemeter"},
        {"V", "Voltmeter"}, {"S", "Seriegruppe"}, {"P", "Parallelgruppe"},
    };
    return names;
}

const std::map<std::string, std::string>& kindUnits() {
    static const std::map<std::string, std::string> units = {
        {"R", "\u03a9"}, {"L", "H"}, {"C", "F"}, {"A", "A"}, {"V", "V"},
    };
    return units;
}

std::map<std::string, std::string> Circuit::defaultSource() {
    return {{"U", ""}, {"f", "50"}, {"I", ""}, {"P", ""}, {"R", ""}, {"cos", ""}, {"Z", ""}};
}

Circuit& currentCircuit() {
    CircuitState& s = state();
    if (!s.loaded) {
        s.working = loadCircuitForMode();
        s.loaded = true;
    }
    return s.working;
}

void setCurrentCircuit(const Circuit& c) {
    CircuitState& s = state();
    // A deep copy: an exercise's or a saved circuit's tree must not follow the user's edits.
    s.working = cloneCircuit(c);
    if (!s.working.root)
        s.working.root = emptyRoot();
    s.loaded = true;
}

void markCircuitLoaded() {
    state().loaded = true;
}

bool circuitLoaded() {
    return state().loaded;
}

void resetCircuitState() {
    state() = CircuitState{};
    resetCircuitMode();
}

CNodePtr makeNode(const std::string& kind) {
    auto node = std::make_shared<CNode>();
    node->kind = kind;
    node->id = takeId();
    return node;
}

CNodePtr makeGroup(const std::string& kind, std::vector<CNodePtr> children) {
    auto node = makeNode(kind);
    node->isGroup = true;
    node->children = std::move(children);
    return node;
}

CNodePtr cloneNode(const CNodePtr& node) {
    if (!node)
        return nullptr;
    auto copy = std::make_shared<CNode>(*node);
    for (auto& child : copy->children)
        child = cloneNode(child);
    return copy;
}

Circuit cloneCircuit(const Circuit& c) {
    Circuit copy = c;
    copy.root = cloneNode(c.root);
    return copy;
}

long long nextNodeIdNumber() {
    return state().nextId;
}

void raiseNodeIdCounter(long long atLeast) {
    if (atLeast > state().nextId)
        state().nextId = atLeast;
}

void forEachNodeWithParent(const CNodePtr& node,
                           const std::function<void(const CNodePtr&, const CNodePtr&)>& fn,
                           const CNodePtr& parent) {
    if (!node)
        return;
    fn(node, parent);
    if (!node->isGroup)
        return;
    const auto children = node->children; // fn may change the list while we walk it
    for (const auto& child : children)
        forEachNodeWithParent(child, fn, node);
}

void forEachNode(const CNodePtr& node, const std::function<void(const CNodePtr&)>& fn) {
    forEachNodeWithParent(node, [&](const CNodePtr& n, const CNodePtr&) { fn(n); });
}

bool findNode(const std::string& id, NodeAndParent& out) {
    bool found = false;
    forEachNodeWithParent(currentCircuit().root, [&](const CNodePtr& n, const CNodePtr& parent) {
        if (!found && n->id == id) {
            out = {n, parent};
            found = true;
        }
    });
    return found;
}

} // namespace fl
