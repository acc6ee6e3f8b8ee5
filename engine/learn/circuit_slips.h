#pragma once

#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "learn/answer_basis.h"

namespace fl {

// The slips of a circuit task whose answer under key is answer: U / I taken for a resistor
// whose known partners in series are not subtracted, the reactances left out of an
// alternating-current circuit (I = U / R where I = U / Z), and for a compensation that must
// leave the circuit inductive, the other capacitor that gives the same cos φ.
std::vector<Slip> circuitSlips(const Circuit& c, const std::string& key, double answer);

} // namespace fl
