#include "circuit/circuit_model.h"

#include <charconv>
#include <set>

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

void collectIdNumbers(const CNodePtr& tree, std::set<long long>& used) {
    forEachNode(tree, [&used](const CNodePtr& n) {
        if (const long long number = nodeIdNumber(n->id); number > 0)
            used.insert(number);
    });
}

// The tree may hold ids read from outside, up to the highest the reader takes: the counter
// skips those, and starts again at 1 rather than pass the reader's limit. A tree holds at
// most a few hundred ids, so a free number comes soon.
std::string takeId(const CNodePtr& within, const std::vector<CNodePtr>& children = {}) {
    std::set<long long> used;
    collectIdNumbers(within, used);
    for (const auto& child : children)
        collectIdNumbers(child, used);
    long long& next = state().nextId;
    for (;;) {
        if (next < 1 || next > maxNodeIdNumber)
            next = 1;
        const long long number = next++;
        if (!used.count(number))
            return "n" + std::to_string(number);
    }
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

long long nodeIdNumber(const std::string& id) {
    if (id.size() < 2 || id[0] != 'n')
        return -1;
    for (std::size_t i = 1; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9')
            return -1;
    long long n = 0;
    const auto res = std::from_chars(id.data() + 1, id.data() + id.size(), n);
    if (res.ec != std::errc() || n > maxNodeIdNumber)
        return -1;
    return n;
}

CNodePtr makeNode(const std::string& kind, const CNodePtr& within) {
    auto node = std::make_shared<CNode>();
    node->kind = kind;
    node->id = takeId(within);
    return node;
}

CNodePtr makeGroup(const std::string& kind, std::vector<CNodePtr> children,
                   const CNodePtr& within) {
    auto node = std::make_shared<CNode>();
    node->kind = kind;
    node->id = takeId(within, children);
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
