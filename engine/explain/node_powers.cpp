#include "explain/node_powers.h"

#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "core/number_reading.h"

#include <cmath>

namespace fl {

namespace {

constexpr double kRadToDeg = 57.29577951308232;

// Active power and signed reactive power (+ inductive, − capacitive) of one node.
struct NodePower {
    double p = NAN, q = NAN;
    bool known() const { return std::isfinite(p) && std::isfinite(q); }
};

double knownOrNaN(const ValuesMap& values, const std::string& key) {
    return key.empty() ? NAN : valueOrNaN(values, key);
}

void fillIfMissing(ValuesMap& values, const std::string& key, double x) {
    if (std::isfinite(x) && !hasFinite(values, key))
        values[key] = x;
}

// Resistance and signed reactance of a component; NaN when not known.
void componentRX(const ValuesMap& values, const CNodePtr& n, double& r, double& x) {
    r = x = NAN;
    if (isMeter(n)) {
        // A meter with an internal resistance is solved as a resistor; an ideal one is no load.
        const double own = parseNumberIn(n->ownR, "\u03a9");
        r = std::isfinite(own) ? own : 0;
        x = 0;
    } else if (n->kind == "R") {
        r = knownOrNaN(values, n->label);
        x = 0;
    } else if (n->kind == "L") {
        r = hasOwnResistance(n) ? knownOrNaN(values, "R_" + n->label) : 0;
        x = std::abs(knownOrNaN(values, "X_" + n->label));
    } else if (n->kind == "C") {
        r = 0;
        x = -std::abs(knownOrNaN(values, "X_" + n->label));
    }
}

// r and x: the node's resistance and reactance, which give its angle when no power says it
// (nothing flows at U = 0 V, and a part's φ does not depend on the voltage).
void store(ValuesMap& values, const CNodePtr& n, const NodePower& pw, double r, double x) {
    const std::string& l = n->label;
    const double q = std::abs(pw.q);
    const double u = knownOrNaN(values, voltageKey(n)), i = knownOrNaN(values, currentKey(n));
    const double s = std::isfinite(u) && std::isfinite(i) ? u * i : std::hypot(pw.p, q);
    fillIfMissing(values, "P_" + l, pw.p);
    fillIfMissing(values, "Q_" + l, q);
    fillIfMissing(values, "S_" + l, s);
    double a = pw.p, b = q;
    if (!(std::hypot(a, b) > 0)) {
        a = r;
        b = std::abs(x);
    }
    if (std::hypot(a, b) > 0) {
        fillIfMissing(values, "cosphi_" + l, a / std::hypot(a, b));
        fillIfMissing(values, "phi_" + l, std::atan2(b, a) * kRadToDeg);
    }
}

NodePower visit(ValuesMap& values, const CapacitiveBranches& capacitive, const CNodePtr& n,
                double outerCurrent) {
    double i = knownOrNaN(values, currentKey(n));
    if (!std::isfinite(i))
        i = outerCurrent;
    NodePower pw;
    if (!n->isGroup) {
        double r = 0, x = 0;
        componentRX(values, n, r, x);
        if (isMeter(n) && r == 0)
            return {0, 0};
        // A part whose own current the solve left out (a simplified-away group around it)
        // still has its voltage.
        if (!std::isfinite(i) && std::hypot(r, x) > 0)
            i = knownOrNaN(values, voltageKey(n)) / std::hypot(r, x);
        pw = {i * i * r, i * i * x};
        if (pw.known())
            store(values, n, pw, r, x);
        return pw;
    }
    if (n->children.empty())
        return {0, 0};
    // Members of a series group carry its current.
    const double inner = n->kind == "S" ? i : NAN;
    pw = {0, 0};
    for (const auto& c : n->children) {
        const NodePower m = visit(values, capacitive, c, inner);
        pw.p += m.p;
        pw.q += m.q;
    }
    if (!pw.known() || n->id == "root")
        return pw;
    store(values, n, pw, knownOrNaN(values, "R_" + n->label), knownOrNaN(values, "X_" + n->label));
    if (std::isfinite(i) && i > 0) {
        const auto it = capacitive.find(n->label);
        // A branch marked capacitive keeps its reactance as a size, as the step lists do.
        const double x = pw.q / (i * i);
        fillIfMissing(values, "R_" + n->label, pw.p / (i * i));
        fillIfMissing(values, "X_" + n->label,
                      it != capacitive.end() && it->second < 0 ? std::abs(x) : x);
    }
    return pw;
}

} // namespace

void completeNodePowers(ValuesMap& values, const CapacitiveBranches& capacitive) {
    const CNodePtr& root = currentCircuit().root;
    if (root && currentCircuit().mode == "ac")
        visit(values, capacitive, root, NAN);
}

} // namespace fl
