#pragma once

// Set-up of the explanation tests: a working circuit put in place and labelled, and the nodes
// a case is written with.

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_keys.h"

#include <string>
#include <vector>

class ExplainTest : public CircuitTest {
protected:
    // Makes c the working circuit and labels its nodes (groups A, B …, components R1, L1 …).
    static void use(const fl::Circuit& c) {
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
    }
    static const fl::CNodePtr& root() { return fl::currentCircuit().root; }
    // A coil with its own resistance ("?" until a value is read).
    static fl::CNodePtr lossyCoil(const std::string& id) {
        auto n = leaf("L", id);
        n->ownR = "?";
        return n;
    }
};
