/*
 * Tells a drawing with content from a blank start, and compares circuits through their JSON text
 * with the selection taken out.
 */
#include "circuit/working_circuit.h"

#include "circuit/circuit_json.h"

namespace app {

bool worthKeeping(const fl::Circuit& circuit) {
    if (!circuit.root || circuit.root->children.empty())
        return false;
    // Changed source values or a second part are enough, whatever the first part holds.
    if (circuit.src != fl::Circuit::defaultSource() || circuit.root->children.size() != 1)
        return true;
    const fl::CNode& only = *circuit.root->children.front();
    return only.kind != "R" || only.isGroup || !only.value.empty() || !only.givenU.empty() ||
           !only.givenI.empty() || !only.givenP.empty() || !only.ownR.empty();
}

std::string drawingText(const fl::Circuit& circuit) {
    fl::JsonValue json = fl::circuitToJson(circuit);
    // Selecting another part changes this key but not the drawing, so it must not count as a
    // difference.
    json.asObject().erase("sel");
    return json.dump(0);
}

bool sameDrawing(const fl::Circuit& a, const fl::Circuit& b) {
    return drawingText(a) == drawingText(b);
}

std::string kindName(const std::string& kind) {
    const auto& names = fl::kindNames();
    const auto it = names.find(kind);
    return it == names.end() ? kind : it->second;
}

} // namespace app
