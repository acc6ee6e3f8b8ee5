#pragma once

// The vocabulary of circuit quantities that the explanations share, and small helpers over
// the working circuit: its top parallel group, the character of a node or branch, and
// complex numbers and signed sums of keys written as text.

#include "circuit/circuit_model.h"

#include <map>
#include <string>
#include <vector>

namespace fl {

// Keys of one circuit's or group's quantities in an AC parallel step list.
struct AcKeySet {
    std::string u, i, z, cosphi, phi, iw, ib, iR, iL, iC;
    bool withPowers = false;
};

// The whole circuit's key set: "U", "I", "Z", "cosphi", "phi", "Iw", "Ib", "I_R", "I_L",
// "I_C", with powers.
const AcKeySet& acKeys();
// A group's key set: U_B, I_B, Z_B, cosphi_B, phi_B, Iw_B, Ib_B, I_RB, I_LB, I_CB, no powers.
AcKeySet groupKeys(const CNodePtr& node);

// The root's single parallel group whose branches are components or series groups of
// components only; null otherwise.
CNodePtr topParallelGroup();
// No child is a group or a coil with its own resistance.
bool hasOnlyPlainChildren(const CNodePtr& group);

// +1 inductive, -1 capacitive, 0 ohmic or unknown. A group's sign comes from "X_" + label,
// turned over when capacitiveBranches marks its label with -1.
int nodeReactanceSign(const CNodePtr& node, const ValuesMap& values,
                      const std::map<std::string, int>& capacitiveBranches);
// -1 when the branch's capacitors outweigh its coils at the frequency "f", else +1.
int branchSign(const CNodePtr& branch, const ValuesMap& values);

// "3 − i4" with 5 significant digits and U+2212 for minus; a part that is only the remainder of
// turning z∠φ into a + ib (below 1e-12 of the whole) is 0.
std::string complexText(double re, double im);
// "2∠30°".
std::string polarText(double magnitude, double degrees);
// Positive terms first, joined with "+"; "0" for none.
std::string signedSum(std::vector<std::string> terms);

struct SignedKey {
    int sign = 1; // negative for minus
    std::string key;
};
// "X_L1-X_C1"; empty for no pairs.
std::string signedKeyJoin(const std::vector<SignedKey>& pairs);

// A signed sum (signedSum's terms, "-" before a capacitive one) written so that its value, with
// the terms' values from the map, is a size: when the capacitive terms outweigh the others, with
// every sign turned (Q_C − Q_L instead of Q_L − Q_C), and `turned` says so.
struct SizedSum {
    std::string formula;
    bool turned = false;
};
SizedSum sizedSum(std::vector<std::string> terms, const ValuesMap& values);

// "G" group, "Lr" coil with own resistance, "L" ideal coil, else the kind.
std::string branchType(const CNodePtr& node);

// A magnitude below this is nothing: an impedance shorted, a part of a sum that cancelled.
inline constexpr double tiny = 1e-12;

// The key names a value that is held and finite.
bool isKnown(const ValuesMap& values, const std::string& key);

// A node of the working circuit whose impedance is known and 0: a short circuit (in AC, series
// resonance), not a step without a real answer.
bool hasShortedNode(const ValuesMap& values);

} // namespace fl
