#pragma once

// Circuits written out by hand for the sheet tests.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit_model.h"

namespace sheettest {

// A part, or a series ("S") or parallel ("P") group holding the children.
inline fl::CNodePtr node(const std::string& kind, const std::string& id,
                         std::vector<fl::CNodePtr> children = {}) {
    auto n = std::make_shared<fl::CNode>();
    n->kind = kind;
    n->id = id;
    n->isGroup = kind == "S" || kind == "P";
    n->children = std::move(children);
    return n;
}

// A part with its value as typed, and a coil's winding or a meter's own resistance.
inline fl::CNodePtr part(const std::string& kind, const std::string& id, const std::string& value,
                         const std::string& ownR = "") {
    fl::CNodePtr n = node(kind, id);
    n->value = value;
    n->ownR = ownR;
    return n;
}

} // namespace sheettest
