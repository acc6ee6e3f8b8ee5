/*
 * Solves the working circuit in two passes over its tree. The first runs from the leaves up and
 * leaves an impedance in each node's z; the second runs from the root down and splits the source's
 * current and voltage with those stored values, so it must come after the first. Both passes write
 * to one flat result map through a shared state object. The value check at the end runs the same
 * computation and reads trouble from results that are infinite or undefined.
 */
#include "circuit/circuit_compute.h"

#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/remainder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace fl {

namespace {

// Resistors never call this, so a purely resistive circuit computes without a frequency.
double needOmega(const CircuitComputation& cc) {
    if (!std::isfinite(cc.omega))
        throw std::runtime_error("mangler f");
    return cc.omega;
}

} // namespace

double valueOf(const ValuesMap& values, const std::string& key) {
    const auto it = values.find(key);
    if (it == values.end())
        throw std::runtime_error("mangler " + key);
    return it->second;
}

double angularFrequency(const ValuesMap& values) {
    const auto it = values.find("f");
    if (it == values.end() || !std::isfinite(it->second) || !(it->second > 0))
        return std::numeric_limits<double>::quiet_NaN();
    return twoPi * it->second;
}

Complex impedanceOf(const CNodePtr& node, CircuitComputation& cc) {
    Complex z;
    if (node->kind == "S") {
        double largest = 0;
        for (const auto& c : node->children) {
            const Complex part = impedanceOf(c, cc);
            z += part;
            // The largest single reactance serves as the scale for the remainder: rounding error
            // follows the size of the terms, while their sum may be close to 0.
            largest = std::max(largest, std::fabs(part.imag()));
        }
        // Coils and capacitors that cancel leave no reactance, not a remainder of 1e-14 Ω.
        z.imag(snapRemainder(z.imag(), largest));
    } else if (node->kind == "P") {
        // Admittances add in parallel: 20 Ω and 30 Ω give 0.05 + 0.0333 = 0.0833, so 12 Ω. A
        // branch of 0 Ω throws nothing here; it shows up later as a non-finite result.
        Complex y;
        for (const auto& c : node->children)
            y += Complex(1.0) / impedanceOf(c, cc);
        z = Complex(1.0) / y;
    } else if (node->kind == "R") {
        z = {valueOf(cc.in, node->label), 0.0};
    } else if (node->kind == "L") {
        const double l = valueOf(cc.in, node->label);
        const double r = hasOwnResistance(node) ? valueOf(cc.in, "R_" + node->label) : 0.0;
        z = {r, l * needOmega(cc)};
    } else {
        const double c = valueOf(cc.in, node->label);
        // Negative, so that it can cancel a coil's positive reactance in a series sum: 100 µF at
        // 50 Hz gives about -31.8 Ω.
        z = {0.0, -1.0 / (c * needOmega(cc))};
    }
    // distributeUI and storeGroupImpedances read this field instead of computing the impedance
    // again.
    node->z = z;
    if (!cc.ac && node->isGroup)
        cc.out[resistanceKey(node)] = z.real();
    return z;
}

// In series the current is shared and each part takes z·I; in parallel the voltage is shared and
// each branch takes U/z. The values stay complex on the way down because phases count: 3 V over a
// resistor and 4 V over an ideal coil in series make 5 V, not 7 V.
void distributeUI(const CNodePtr& node, Complex current, Complex voltage, CircuitComputation& cc) {
    const double u = std::abs(voltage);
    const double i = std::abs(current);
    cc.out[voltageKey(node)] = u;
    cc.out[currentKey(node)] = i;
    // With AC the product of the magnitudes would ignore the phase angle, so it is stored as power
    // for DC only.
    if (!cc.ac)
        cc.out[powerKey(node)] = u * i;
    if (node->kind == "S") {
        for (const auto& c : node->children)
            distributeUI(c, current, c->z * current, cc);
    } else if (node->kind == "P") {
        for (const auto& c : node->children)
            distributeUI(c, voltage / c->z, voltage, cc);
    }
}

// The root is left out because computeWholeCircuit stores its figures as Z, R_tot and X_tot.
void storeGroupImpedances(const CNodePtr& node, ValuesMap& out) {
    if (!node->isGroup || node->id == "root")
        return;
    out["Z_" + node->label] = std::abs(node->z);
    out["R_" + node->label] = node->z.real();
    out["X_" + node->label] = node->z.imag();
}

ValuesMap computeWholeCircuit(const ValuesMap& values, bool ac) {
    ValuesMap out;
    CircuitComputation cc{values, out, angularFrequency(values), ac};
    const CNodePtr& root = currentCircuit().root;
    // Runs before U is read, so a missing component value is reported ahead of a missing voltage.
    const Complex z = impedanceOf(root, cc);
    const double u = valueOf(values, "U");
    const Complex i = Complex(u, 0.0) / z;
    const double zAbs = std::abs(z);
    const double iAbs = std::abs(i);
    // For z = 30 + 40j, |z| is 50 and cosphi 0.6; at 100 V that gives 2 A and 120 W. With z = 0
    // this is 0/0, hence NaN.
    const double cosphi = z.real() / zAbs;
    out["Z"] = zAbs;
    out["I"] = iAbs;
    out["U"] = u;
    out["cosphi"] = cosphi;
    out["P"] = u * iAbs * cosphi;
    out["P_tot"] = out["P"];
    out["R_tot"] = z.real();
    out["X_tot"] = z.imag();
    if (ac)
        forEachNode(root, [&](const CNodePtr& n) { storeGroupImpedances(n, out); });
    distributeUI(root, i, Complex(u, 0.0), cc);
    // distributeUI has also stored values for the root, so the source's totals are written last to
    // make them stand.
    out["U"] = u;
    out["I"] = iAbs;
    return out;
}

void storeReactances(const CNodePtr& node, const ValuesMap& source, ValuesMap& dest, double omega) {
    if (node->isGroup) {
        if (node->id == "root")
            return;
        for (const char* prefix : {"Z_", "R_", "X_"}) {
            const std::string key = prefix + node->label;
            const auto it = source.find(key);
            // A result that is missing or not finite leaves whatever dest already holds under the
            // key.
            if (it != source.end() && std::isfinite(it->second))
                dest[key] = it->second;
        }
        return;
    }
    if (node->kind != "L" && node->kind != "C")
        return;
    const auto it = dest.find(node->label);
    if (!std::isfinite(omega) || !(omega > 0) || it == dest.end() || !std::isfinite(it->second))
        return;
    const std::string xKey = "X_" + node->label;
    if (node->kind == "L") {
        dest[xKey] = omega * it->second;
        if (hasOwnResistance(node)) {
            const auto r = dest.find("R_" + node->label);
            // Resistance and reactance are at right angles: 30 Ω and 40 Ω give 50 Ω.
            if (r != dest.end() && std::isfinite(r->second))
                dest["Z_" + node->label] = std::hypot(r->second, dest[xKey]);
        }
    } else {
        dest[xKey] = 1.0 / (omega * it->second);
    }
}

std::string shortCircuitMessage() {
    return "Kredsen er kortsluttet (Z = 0) – strømmen ville blive uendelig stor. "
           "Tjek komponentværdierne.";
}

std::string zeroImpedanceMessage(const CNodePtr& node) {
    bool coil = false, capacitor = false;
    forEachNode(node, [&](const CNodePtr& n) {
        coil = coil || (!n->isGroup && n->kind == "L");
        capacitor = capacitor || (!n->isGroup && n->kind == "C");
    });
    // Cancelling takes reactances of both signs, so one kind alone cannot be resonance.
    if (!coil || !capacitor)
        return shortCircuitMessage();
    return "<b>Serieresonans:</b> X<sub>L</sub> = X<sub>C</sub>, så spolens og kondensatorens "
           "reaktanser går lige op, og uden ohmsk modstand er Z = 0 Ω. Med en ideel spole "
           "og kondensator bliver strømmen uendelig stor. En rigtig spole har altid lidt egen "
           "modstand: skriv den i \"Egen R\" (eller sæt en modstand i serie), så kan kredsen "
           "regnes igennem.";
}

std::vector<std::string> circuitValueProblems(const ValuesMap& values, bool ac) {
    std::vector<std::string> problems;
    auto check = [&](const std::string& key, const std::string& unit, bool zeroAllowed) {
        const auto it = values.find(key);
        if (it == values.end() || !std::isfinite(it->second))
            return;
        if (it->second > 0 || (zeroAllowed && it->second == 0))
            return;
        problems.push_back(varSpan(key) + " = " + fmtValUnit(it->second, unit) +
                           (zeroAllowed ? " kan ikke være negativ." : " skal være større end 0."));
    };
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (n->isGroup || isMeter(n))
            return;
        check(n->label, kindUnits().at(n->kind), false);
        if (n->kind == "L" && hasOwnResistance(n))
            check("R_" + n->label, "Ω", true);
    });
    // Stops here because a component value of 0 could also make the results infinite and add a
    // second, less precise message.
    if (!problems.empty())
        return problems;
    ValuesMap out;
    try {
        out = computeWholeCircuit(values, ac);
    } catch (const std::exception&) {
        return problems; // missing values are asked for elsewhere
    }
    const double z = out["Z"];
    // The exact comparison relies on impedanceOf having snapped cancelled reactances to 0. The
    // next case compares the two message texts to learn whether the circuit holds both a coil and
    // a capacitor. The order matters, as the last case would catch the first two as well.
    if (z == 0)
        problems.push_back(zeroImpedanceMessage(currentCircuit().root));
    else if (std::isinf(z) && zeroImpedanceMessage(currentCircuit().root) != shortCircuitMessage())
        problems.push_back(
            "<b>Parallelresonans:</b> strømmene i spolen og kondensatoren er nøjagtig lige store "
            "og går lige op, så kilden leverer ingen strøm, og kredsens impedans er uendelig "
            "stor. Med helt ideelle komponenter kan resten ikke regnes ud. Giv spolen en lille "
            "egen modstand i \"Egen R\", så kan kredsen regnes igennem.");
    else if (!std::all_of(out.begin(), out.end(),
                          [](const auto& kv) { return std::isfinite(kv.second); }))
        problems.push_back(
            "Med disse værdier kan kredsen ikke regnes igennem (en del af kredsen "
            "har impedans 0 eller uendelig stor impedans). Tjek komponentværdierne.");
    return problems;
}

} // namespace fl
