/*
 * Supplies the explanations with key names, inductive or capacitive signs, and text for complex
 * numbers and sums. Most of it only reads the values map or the working circuit. The signs matter
 * because reactances and reactive powers may be held as plain sizes: nodeReactanceSign and
 * branchSign recover the direction, and sizedSum turns a formula round so that its result is a
 * size too.
 */
#include "explain/explain_keys.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/remainder.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace fl {

const AcKeySet& acKeys() {
    // Filled by position in the member order of AcKeySet. All but the last are strings, so a
    // changed order there would mix up the keys without a compile error.
    static const AcKeySet keys{"U",  "I",   "Z",   "cosphi", "phi", "Iw",
                               "Ib", "I_R", "I_L", "I_C",    true};
    return keys;
}

AcKeySet groupKeys(const CNodePtr& node) {
    const std::string& l = node->label;
    return {voltageKey(node), currentKey(node), "Z_" + l,  "cosphi_" + l, "phi_" + l, "Iw_" + l,
            "Ib_" + l,        "I_R" + l,        "I_L" + l, "I_C" + l,     false};
}

CNodePtr topParallelGroup() {
    const CNodePtr& root = currentCircuit().root;
    if (!root || root->children.size() != 1)
        return nullptr;
    const CNodePtr& p = root->children.front();
    if (!p->isGroup || p->kind != "P")
        return nullptr;
    // Plain components pass as branches. A group must be a series group without groups inside, so
    // one deeper level anywhere rules out the whole circuit.
    for (const auto& branch : p->children) {
        if (!branch->isGroup)
            continue;
        if (branch->kind != "S")
            return nullptr;
        for (const auto& c : branch->children)
            if (c->isGroup)
                return nullptr;
    }
    return p;
}

bool hasOnlyPlainChildren(const CNodePtr& group) {
    return std::none_of(group->children.begin(), group->children.end(), [](const CNodePtr& c) {
        return c->isGroup || (c->kind == "L" && hasOwnResistance(c));
    });
}

int nodeReactanceSign(const CNodePtr& node, const ValuesMap& values,
                      const std::map<std::string, int>& capacitiveBranches) {
    // Gives d for a positive x and -d for a negative one. NaN and values below tiny give 0, so
    // unknown and cancelled reactances both count as ohmic.
    auto signOf = [](double x, int d) {
        if (!std::isfinite(x) || std::abs(x) < tiny)
            return 0;
        return x > 0 ? d : -d;
    };
    if (node->id == "root")
        return signOf(valueOrNaN(values, "X_tot"), 1);
    if (!node->isGroup)
        return node->kind == "C" ? -1 : node->kind == "L" ? 1 : 0;
    // A group marked -1 has its reactance read the other way round: X = 5 then gives -1,
    // capacitive. A group that is not in the map is read with its sign as it stands.
    const auto it = capacitiveBranches.find(node->label);
    return signOf(valueOrNaN(values, "X_" + node->label),
                  it == capacitiveBranches.end() ? 1 : it->second);
}

// Adds up all coils and capacitors below the branch as one series connection. With only one kind
// present the answer needs no values; with both, a missing frequency or component value falls back
// to +1.
int branchSign(const CNodePtr& branch, const ValuesMap& values) {
    std::vector<CNodePtr> coils, caps;
    forEachNode(branch, [&](const CNodePtr& n) {
        if (n->isGroup)
            return;
        if (n->kind == "L")
            coils.push_back(n);
        else if (n->kind == "C")
            caps.push_back(n);
    });
    if (caps.empty())
        return 1;
    if (coils.empty())
        return -1;
    const double w = angularFrequency(values);
    // Written as a negated comparison so that a NaN frequency is caught along with zero, which
    // would otherwise divide by zero below.
    if (!(w > 0))
        return 1;
    double xl = 0, xc = 0;
    for (const auto& n : coils) {
        const double l = valueOrNaN(values, n->label);
        if (!std::isfinite(l))
            return 1;
        xl += w * l;
    }
    // A capacitor's reactance is 1/(w·c). With w = 100, a coil of 0.2 gives 20 and a capacitor of
    // 0.0002 gives 50, so the difference is -30 and the branch is capacitive.
    for (const auto& n : caps) {
        const double c = valueOrNaN(values, n->label);
        if (!std::isfinite(c))
            return 1;
        xc += 1 / (w * c);
    }
    // Reactances that cancel (resonance) leave the branch not capacitive.
    return snapRemainder(xl - xc, xl + xc) < 0 ? -1 : 1;
}

std::string complexText(double re, double im) {
    // A part that is only the remainder of turning z∠90° into a + ib is 0; a part small beside a
    // small whole (2,3·10⁻¹⁵ of a current of nanoamperes) is what it is.
    const double size = std::hypot(re, im);
    // Adding 0.0 turns a negative zero into a plain zero, so no stray minus sign can reach the
    // text.
    re = snapRemainder(re, size) + 0.0;
    im = snapRemainder(im, size) + 0.0;
    return fmtNum(re, 5) + (im < 0 ? " \u2212 i" : " + i") + fmtNum(std::abs(im), 5);
}

std::string polarText(double magnitude, double degrees) {
    // An angle is shown to 5 digits; one below 1e-12° is what atan2 left of a part that is 0.
    return fmtNum(magnitude, 5) + "∠" + fmtNum(std::abs(degrees) < tiny ? 0.0 : degrees, 5) + "°";
}

std::string signedSum(std::vector<std::string> terms) {
    // Stable, so terms keep their order within each sign: "-a", "b", "c" becomes "b+c-a". Negative
    // terms bring their own minus, so only the others need a "+" in front.
    std::stable_partition(terms.begin(), terms.end(),
                          [](const std::string& t) { return t.empty() || t[0] != '-'; });
    std::string out;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (k > 0 && (terms[k].empty() || terms[k][0] != '-'))
            out += "+";
        out += terms[k];
    }
    return out.empty() ? "0" : out;
}

// Unlike signedSum this keeps the order given, so the result can start with a minus.
std::string signedKeyJoin(const std::vector<SignedKey>& pairs) {
    std::string out;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (pairs[k].sign < 0)
            out += "-";
        else if (k > 0)
            out += "+";
        out += pairs[k].key;
    }
    return out;
}

// With Q_L = 30 and Q_C = 50, the terms "Q_L" and "-Q_C" total -20, so the result is "Q_C-Q_L"
// with the value 20 and turned set. Each term must be a single key or product: a minus put in
// front of "a+b" would reach only a.
SizedSum sizedSum(std::vector<std::string> terms, const ValuesMap& values) {
    SizedSum out{signedSum(terms)};
    double total = 0, largest = 0;
    for (const std::string& t : terms) {
        const bool minus = !t.empty() && t[0] == '-';
        // A term without a value yet: the step's own evaluation says what is wrong.
        double x = NAN;
        try {
            x = evaluate(parse(minus ? t.substr(1) : t), values);
        } catch (const std::exception&) {
            // The sum is returned with its signs unturned, as they cannot be judged without every
            // value.
            return out;
        }
        total += minus ? -x : x;
        largest = std::max(largest, std::abs(x));
    }
    // The total is measured against the largest term, so a tiny negative remainder of terms that
    // cancel does not turn the formula.
    if (!(snapRemainder(total, largest) < 0))
        return out;
    for (std::string& t : terms)
        t = !t.empty() && t[0] == '-' ? t.substr(1) : "-" + t;
    return {signedSum(std::move(terms)), true};
}

std::string branchType(const CNodePtr& node) {
    if (node->isGroup)
        return "G";
    if (node->kind == "L")
        return hasOwnResistance(node) ? "Lr" : "L";
    return node->kind;
}

bool isKnown(const ValuesMap& values, const std::string& key) {
    return !key.empty() && std::isfinite(valueOrNaN(values, key));
}

bool hasShortedNode(const ValuesMap& values) {
    bool shorted = false;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        // An impedance that is not known yet is NaN and does not count as shorted.
        const double z = valueOrNaN(values, impedanceKey(n));
        shorted = shorted || (std::isfinite(z) && std::abs(z) < tiny);
    });
    return shorted;
}

} // namespace fl
