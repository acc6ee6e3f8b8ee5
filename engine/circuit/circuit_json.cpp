/*
 * Writes a circuit as JSON and reads it back, refusing documents that break the shape or the
 * limits of a circuit. Reading goes in two passes: TreeCheck walks the raw JSON first, and only a
 * tree that passes is turned into nodes by nodeFromJson, which checks nothing itself. A parallel
 * root is changed into a series root on the way, and the check counts the extra group this needs
 * in advance. Labels are not part of the JSON; renumberCircuit derives them from the tree.
 */
#include "circuit/circuit_json.h"

#include <algorithm>
#include <set>

namespace fl {

namespace {

bool isLeafKind(const std::string& k) {
    return k == "R" || k == "L" || k == "C" || k == "A" || k == "V";
}

// Checks a document's tree before anything of it is read; counts as measureCircuit does. The
// count goes on past the limit, so a refusal can say how far over it the document is.
struct TreeCheck {
    // May start at 1, when the root will be wrapped in an extra group.
    int nodes = 0;
    // Lets the node-id counter be raised past the whole document afterwards.
    long long highestId = 0;
    std::set<std::string> ids;
    CircuitRefusal refusal = CircuitRefusal::none;

    // Returns false so that a failing check can record its reason and leave in one statement.
    bool refuse(CircuitRefusal why) {
        refusal = why;
        return false;
    }

    // groupsAbove: the groups below the root that hold this node.
    bool node(const JsonValue& v, int groupsAbove, bool isRoot) {
        if (v.kind != JsonValue::Object)
            return refuse(CircuitRefusal::notACircuit);
        if (!isRoot)
            ++nodes;
        const std::string& kind = v.member("k").str();
        const JsonValue& ch = v.member("ch");
        const bool group = ch.kind == JsonValue::Array;
        // The root may lack a kind, and its id is neither checked nor collected, because
        // readCircuitJson sets both itself.
        if (isRoot) {
            if (kind != "" && kind != "S" && kind != "P")
                return refuse(CircuitRefusal::notACircuit);
        } else {
            // The presence of an array "ch" decides the shape, and the kind must agree: S or P
            // with it, a leaf kind without it.
            if (group ? kind != "S" && kind != "P" : !isLeafKind(kind))
                return refuse(CircuitRefusal::notACircuit);
            const std::string& id = v.member("id").str();
            const long long n = nodeIdNumber(id);
            // insert reports a duplicate through second, so one call both tests and remembers the
            // id.
            if (n < 0 || !ids.insert(id).second)
                return refuse(CircuitRefusal::notACircuit);
            highestId = std::max(highestId, n);
        }
        if (!group)
            return true;
        // The root is not a group level. A group directly below it gets level 1, so the 64th
        // nested group still passes and the 65th is refused.
        const int level = isRoot ? groupsAbove : groupsAbove + 1;
        // Not walked deeper: the walk's own depth stays bounded.
        if (level > maxCircuitGroupDepth)
            return refuse(CircuitRefusal::nestedTooDeep);
        for (const auto& child : ch.arrayValue)
            if (!node(child, level, false))
                return false;
        return true;
    }
};

// A parallel root holding more than one member is read as a series root around one parallel
// group, which adds a node and a level.
bool wrapsRoot(const JsonValue& root) {
    // A parallel root with one member or none needs no wrapping, as a series root holding the same
    // member is the same circuit.
    return root.member("k").str() == "P" && root.member("ch").arrayValue.size() > 1;
}

// Counts each child from its parent, which is how the root itself stays out of both numbers.
void measure(const CNodePtr& node, int groupsAbove, CircuitSize& size) {
    for (const auto& child : node->children) {
        if (!child)
            continue;
        ++size.nodes;
        if (child->isGroup) {
            size.groupDepth = std::max(size.groupDepth, groupsAbove + 1);
            measure(child, groupsAbove + 1, size);
        }
    }
}

} // namespace

JsonValue nodeToJson(const CNodePtr& node) {
    JsonValue o = JsonValue::makeObject();
    o["k"] = node->kind;
    o["id"] = node->id;
    if (node->isGroup) {
        JsonValue ch = JsonValue::makeArray();
        // Null children are dropped, in line with measure, which does not count them either.
        for (const auto& child : node->children)
            if (child)
                ch.arrayValue.push_back(nodeToJson(child));
        o["ch"] = std::move(ch);
        o["U"] = node->givenU;
        o["I"] = node->givenI;
        o["P"] = node->givenP;
        o["R"] = node->givenR;
    } else {
        o["v"] = node->value;
        o["U"] = node->givenU;
        o["I"] = node->givenI;
        o["P"] = node->givenP;
        o["r"] = node->ownR;
    }
    return o;
}

JsonValue circuitToJson(const Circuit& c) {
    JsonValue o = JsonValue::makeObject();
    o["mode"] = c.mode;
    JsonValue src = JsonValue::makeObject();
    for (const auto& [key, text] : c.src)
        src[key] = text;
    o["src"] = std::move(src);
    if (c.root) {
        o["root"] = nodeToJson(c.root);
    } else {
        CNode empty;
        empty.kind = "S";
        empty.id = "root";
        empty.isGroup = true;
        o["root"] = nodeToJson(std::make_shared<CNode>(empty));
    }
    // An empty selection is written as null and comes back as "" when read.
    o["sel"] = c.sel.empty() ? JsonValue() : JsonValue(c.sel);
    return o;
}

// Recurses as deep as the document goes, so readCircuitJson calls it only after TreeCheck has
// bounded the depth. It reads the fields of both shapes; those a node lacks become "".
CNodePtr nodeFromJson(const JsonValue& v) {
    auto n = std::make_shared<CNode>();
    n->kind = v.member("k").str();
    n->id = v.member("id").str();
    const JsonValue& ch = v.member("ch");
    if (ch.kind == JsonValue::Array) {
        n->isGroup = true;
        for (const auto& child : ch.arrayValue)
            n->children.push_back(nodeFromJson(child));
    }
    n->value = v.member("v").str();
    n->givenU = v.member("U").str();
    n->givenI = v.member("I").str();
    n->givenP = v.member("P").str();
    n->ownR = v.member("r").str();
    n->givenR = v.member("R").str();
    return n;
}

CircuitSize measureCircuit(const CNodePtr& root) {
    CircuitSize size;
    if (root)
        measure(root, 0, size);
    return size;
}

// The count is used only for tooManyNodes: with 612 nodes the sentence "Dette kredsløb har 612."
// is added, and 0 leaves it out.
std::string circuitLimitText(CircuitRefusal why, int nodes) {
    if (why == CircuitRefusal::tooManyNodes)
        return "Kredsløbet kan højst have " + std::to_string(maxCircuitNodes) +
               " komponenter, målere og grupper." +
               (nodes > 0 ? " Dette kredsløb har " + std::to_string(nodes) + "." : "");
    if (why == CircuitRefusal::nestedTooDeep)
        return "Der kan højst ligge " + std::to_string(maxCircuitGroupDepth) +
               " grupper inde i hinanden.";
    return {};
}

bool circuitFromJson(const JsonValue& v, Circuit& out) {
    return readCircuitJson(v, out) == CircuitRefusal::none;
}

CircuitRefusal readCircuitJson(const JsonValue& v, Circuit& out, int* nodes) {
    if (v.kind != JsonValue::Object)
        return CircuitRefusal::notACircuit;
    const JsonValue& rootJson = v.member("root");
    const JsonValue& srcJson = v.member("src");
    if (rootJson.kind != JsonValue::Object || rootJson.member("ch").kind != JsonValue::Array ||
        srcJson.kind != JsonValue::Object)
        return CircuitRefusal::notACircuit;
    TreeCheck check;
    const bool wrapped = wrapsRoot(rootJson);
    // The group added by wrapping counts as one node and one level, so a document that passes
    // still fits the limits once it is wrapped.
    check.nodes = wrapped ? 1 : 0;
    if (!check.node(rootJson, wrapped ? 1 : 0, true))
        return check.refusal;
    // Tested after the walk, so nodes is written only for a document whose shape and depth are in
    // order.
    if (check.nodes > maxCircuitNodes) {
        if (nodes)
            *nodes = check.nodes;
        return CircuitRefusal::tooManyNodes;
    }

    // Everything is built in a local circuit and moved to out at the very end, which keeps out
    // untouched on a refusal.
    Circuit c;
    if (v.member("mode").kind == JsonValue::String)
        c.mode = v.member("mode").str();
    for (const auto& [key, text] : srcJson.objectValue)
        c.src[key] = text.str();
    c.root = nodeFromJson(rootJson);
    c.root->id = "root";
    c.root->isGroup = true;
    // Comes before makeGroup, so an id drawn from the counter from here on cannot equal one in the
    // document.
    raiseNodeIdCounter(check.highestId + 1);
    // The root is a series group: a parallel root becomes the one branch set inside it.
    if (wrapped)
        c.root->children = {makeGroup("P", std::move(c.root->children), c.root)};
    c.root->kind = "S";
    c.sel = v.member("sel").str();
    out = std::move(c);
    return CircuitRefusal::none;
}

} // namespace fl
