#pragma once

#include <string>

#include "circuit/circuit_model.h"

namespace app {

// Lends the working circuit's place to a copy of another circuit for one scope, so the engine's
// drawing and solving work on it; the working circuit is back afterwards, also after a throw.
// Nothing is stored meanwhile.
class BorrowedCircuit {
public:
    explicit BorrowedCircuit(const fl::Circuit& circuit) : kept(fl::currentCircuit()) {
        fl::currentCircuit() = fl::cloneCircuit(circuit);
    }
    ~BorrowedCircuit() { fl::currentCircuit() = std::move(kept); }
    BorrowedCircuit(const BorrowedCircuit&) = delete;
    BorrowedCircuit& operator=(const BorrowedCircuit&) = delete;

private:
    fl::Circuit kept; // shares the working tree, which the copy never touches
};

// Whether a drawing holds anything worth a question before it is replaced: more than the one
// blank resistor of a fresh start.
bool worthKeeping(const fl::Circuit& circuit);
// The drawing and its values as text, the selection aside: equal texts, equal circuits.
std::string drawingText(const fl::Circuit& circuit);
// The same drawing and values, the selection aside.
bool sameDrawing(const fl::Circuit& a, const fl::Circuit& b);
// The Danish name of a node kind; an unknown kind names itself.
std::string kindName(const std::string& kind);

} // namespace app
