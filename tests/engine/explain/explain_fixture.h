#pragma once

// Set-up of the explanation tests: a working circuit put in place and labelled, and the nodes
// a case is written with.

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_keys.h"
#include "explain/formula_steps.h"
#include "text_find.h"

#include <algorithm>
#include <cmath>
#include <set>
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

// ω at 50 Hz.
inline constexpr double w50 = 2 * M_PI * 50;
inline constexpr double degreesPerRadian = 57.29577951308232;
// No value given in degrees.
inline const std::set<std::string> noDegrees;

// Equal to nine digits; near zero, within 1e-9.
inline bool near(double got, double want) {
    return std::abs(got - want) <= 1e-9 * std::max(1.0, std::abs(want));
}

// The titles of the blocks or steps, in order.
template <class Titled> std::vector<std::string> titles(const std::vector<Titled>& items) {
    std::vector<std::string> out;
    for (const Titled& item : items)
        out.push_back(item.title);
    return out;
}

// The step that finds key, or null.
inline const fl::FormulaStep* findStep(const std::vector<fl::FormulaStep>& steps,
                                       const std::string& key) {
    const auto it = std::find_if(steps.begin(), steps.end(),
                                 [&](const fl::FormulaStep& s) { return s.key == key; });
    return it != steps.end() ? &*it : nullptr;
}
