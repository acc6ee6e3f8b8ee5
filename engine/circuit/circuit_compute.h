#pragma once

#include <complex>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "core/angles.h"

// The whole working circuit computed from its component values and source voltage with
// complex impedances: every node's impedance, voltage and current, the whole-circuit
// quantities, and the component reactances the worksheet shows.

namespace fl {

using Complex = std::complex<double>;

// The value under key; throws "mangler " + key when the map lacks it (NaN passes as NaN).
double valueOf(const ValuesMap& values, const std::string& key);

// ω = 2π·f, or NaN when "f" is missing, not finite or not above 0: such a frequency counts as
// not given.
double angularFrequency(const ValuesMap& values);

// The state of one whole-circuit computation that the recursive steps share.
struct CircuitComputation {
    const ValuesMap& in;
    ValuesMap& out;
    double omega; // NaN when no valid frequency was given
    bool ac;
};

// The node's impedance, also written to its `z` (and in DC a group's resistance to out).
// A coil or capacitor without a valid frequency throws "mangler f".
Complex impedanceOf(const CNodePtr& node, CircuitComputation& cc);
// Stores |U|, |I| (and in DC the power) of the node and hands the complex values on.
void distributeUI(const CNodePtr& node, Complex current, Complex voltage, CircuitComputation& cc);
// A group's Z_, R_ and X_ from its stored impedance (AC).
void storeGroupImpedances(const CNodePtr& node, ValuesMap& out);

// Computes the working circuit from the values (component values, coils' "R_" + label, "U",
// "f"); throws "mangler " + key for a missing value. Writes each node's `z`.
ValuesMap computeWholeCircuit(const ValuesMap& values, bool ac);

// For the worksheet: a group's finite Z_, R_, X_ copied from source; a coil's X_ (and Z_ with
// its own resistance) and a capacitor's X_ (as a magnitude) from dest, for components whose
// value dest holds finite. Nothing is written without a valid ω.
void storeReactances(const CNodePtr& node, const ValuesMap& source, ValuesMap& dest, double omega);

// The message for a circuit or branch whose impedance comes out as 0.
std::string shortCircuitMessage();
// The same for the node whose impedance is 0: series resonance when it holds a coil and a
// capacitor (their reactances cancel and nothing else limits the current), else a short.
std::string zeroImpedanceMessage(const CNodePtr& node);

// Danish messages for values the computation cannot stand behind: component values of 0 or
// below, a negative own resistance, and (when every value is there) a circuit whose results
// come out infinite or undefined, such as a short circuit. Empty when all is well.
std::vector<std::string> circuitValueProblems(const ValuesMap& values, bool ac);

} // namespace fl
