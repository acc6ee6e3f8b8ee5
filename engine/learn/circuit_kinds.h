#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit_model.h"

// The kinds of random circuit that circuit exercises are drawn from, and the node builders
// their generators use.

namespace fl {

struct CircuitExerciseKind {
    std::string title; // also the third piece of the topic key
    std::function<Circuit()> make;
    // Value key and its Danish wording without the symbol, which the question adds.
    std::vector<std::pair<std::string, std::string>> asks;
    std::string note; // extra sentence for the givens line; empty but for one kind
};

// The direct-current table for "dc", the alternating-current table for any other text.
const std::vector<CircuitExerciseKind>& circuitExerciseKinds(const std::string& kind);

// The titles of the same table, in table order.
const std::vector<std::string>& circuitExerciseTitles(const std::string& kind);

CNodePtr resistorNode(double r);
// The own-resistance text only when r is not 0.
CNodePtr coilNode(double l, double r);
// An empty value text (the capacitor to find) when c is not positive.
CNodePtr capacitorNode(double c);

// A default circuit of the mode with these source fields over a series root of the children.
Circuit exerciseCircuit(const std::string& mode, std::map<std::string, std::string> fields,
                        std::vector<CNodePtr> children);

} // namespace fl
