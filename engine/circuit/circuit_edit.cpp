/*
 * Changes the working circuit's tree on text commands and keeps it in a tidy form. An edit alters
 * the tree in place, normalizes it and, for an addition, measures the result and puts back a copy
 * if it is too large. The selection is kept as a node id, so it is checked again after the tree
 * has changed. Only applyFixLink saves the circuit itself; applyEdit leaves that to its caller.
 */
#include "circuit/circuit_edit.h"

#include <algorithm>

#include "circuit/circuit_json.h"
#include "circuit/circuit_store.h"
#include "core/text_util.h"

namespace fl {

namespace {

// Any command other than "ser" adds in parallel. The new node ends up selected, so the next
// addition builds on it.
void addNode(Circuit& c, const NodeAndParent& at, const std::string& command,
             const std::string& kind) {
    const CNodePtr& s = at.node;
    const CNodePtr& parent = at.parent;
    CNodePtr added = makeNode(kind, c.root);
    const std::string groupKind = command == "ser" ? "S" : "P";
    if (isRoot(s)) {
        if (groupKind == "S" || s->children.empty()) {
            s->children.push_back(added);
        } else {
            // The whole former circuit becomes one branch, the new node the other.
            auto former = makeGroup("S", s->children, c.root);
            // The root itself is never wrapped. Adding in parallel to a root with R1 and R2 gives
            // root{P{S{R1, R2}, new}}.
            s->children = {makeGroup("P", {former, added}, c.root)};
        }
    } else {
        auto& siblings = parent->children;
        const auto it = std::find(siblings.begin(), siblings.end(), s);
        // A parent of the same kind takes the node right after the selected one; otherwise a new
        // group takes the selected node's place. In S{R1, R2} with R1 selected, "ser" gives S{R1,
        // new, R2} and a parallel addition S{P{R1, new}, R2}.
        if (parent->kind == groupKind)
            siblings.insert(it + 1, added);
        else
            *it = makeGroup(groupKind, {s, added}, c.root);
    }
    c.sel = added->id;
}

// Why the tree may not grow this way; "" when it is within the limits.
std::string beyondLimits(const CNodePtr& root) {
    const CircuitSize size = measureCircuit(root);
    if (size.nodes > maxCircuitNodes)
        return circuitLimitText(CircuitRefusal::tooManyNodes) +
               " Slet noget, før du tilføjer mere.";
    if (size.groupDepth > maxCircuitGroupDepth)
        return circuitLimitText(CircuitRefusal::nestedTooDeep) +
               " Vælg en gruppe længere ude, og tilføj dér.";
    return {};
}

} // namespace

std::string applyEdit(const std::string& command, const std::string& kind) {
    Circuit& c = currentCircuit();
    NodeAndParent at;
    if (c.sel.empty() || !findNode(c.sel, at))
        return {};

    if (command == "up") {
        if (at.parent)
            c.sel = at.parent->id;
        return {};
    }
    // Tidying may undo what an addition nests, so the result is measured, not the step.
    CNodePtr before;
    const std::string selBefore = c.sel;
    if (command == "del") {
        if (at.parent) {
            auto& siblings = at.parent->children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), at.node));
            c.sel = isRoot(at.parent) ? "" : at.parent->id;
        } else {
            at.node->children.clear();
            c.sel.clear();
        }
    } else {
        // Must be a full copy, since addNode and normalizeTree change the existing nodes. A
        // deletion only shrinks the tree and needs none.
        before = cloneNode(c.root);
        addNode(c, at, command, kind);
    }

    c.root = normalizeTree(c.root);
    c.root->id = "root";
    if (before) {
        std::string refused = beyondLimits(c.root);
        if (!refused.empty()) {
            c.root = before;
            c.sel = selBefore;
            return refused;
        }
    }
    NodeAndParent still;
    if (!c.sel.empty() && !findNode(c.sel, still))
        c.sel.clear(); // the selected group was merged away or collapsed
    return {};
}

// Works from the bottom up, and callers must use the returned node, which may be a child that
// replaces its group.
CNodePtr normalizeTree(const CNodePtr& node) {
    if (!node || !node->isGroup)
        return node;
    std::vector<CNodePtr> tidied;
    for (const auto& child : node->children) {
        CNodePtr t = normalizeTree(child);
        if (!t)
            continue;
        // Tested after the child is tidied, since a collapse can expose a group of the same kind:
        // S{R1, P{S{R2, R3}}} becomes S{R1, R2, R3}.
        if (t->isGroup && t->kind == node->kind)
            tidied.insert(tidied.end(), t->children.begin(), t->children.end());
        else
            tidied.push_back(t);
    }
    node->children = std::move(tidied);
    // The root stays a group even with a single component in it.
    if (isRoot(node) || node->children.size() != 1)
        return node;
    return node->children.front();
}

// Takes "src|key|value" for the source, or a first part other than "src" followed by node id and
// value. With fewer than three parts nothing is changed or saved.
void applyFixLink(const std::string& text) {
    const auto parts = split(text, '|');
    if (parts.size() < 3)
        return;
    Circuit& c = currentCircuit();
    if (parts[0] == "src") {
        c.src[parts[1]] = parts[2];
    } else {
        forEachNode(c.root, [&](const CNodePtr& n) {
            if (n->id == parts[1])
                n->value = parts[2];
        });
    }
    saveCurrentCircuit();
}

} // namespace fl
