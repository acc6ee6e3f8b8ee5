#include "learn/circuit_slips.h"

#include <cmath>
#include <limits>

#include "circuit/circuit_keys.h"
#include "core/angles.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/text_util.h"

namespace fl {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The resistance a student finds who leaves every reactance out: a coil counts with its own
// resistance, an ideal coil or a capacitor as nothing (a wire in series, no branch in
// parallel). NaN where nothing is left.
double resistanceAlone(const CNodePtr& node) {
    if (node->kind == "R")
        return parseNumber(node->value);
    if (node->kind == "L") {
        double own = kNaN;
        return ownResistance(node, &own) == 2 && own > 0 ? own : kNaN;
    }
    if (!node->isGroup)
        return kNaN;
    double sum = 0;
    bool any = false;
    for (const CNodePtr& child : node->children) {
        const double r = resistanceAlone(child);
        if (!(r > 0) || !std::isfinite(r))
            continue;
        sum += node->kind == "P" ? 1 / r : r;
        any = true;
    }
    return !any ? kNaN : node->kind == "P" ? 1 / sum : sum;
}

// "X<sub>L</sub> og X<sub>C</sub>": the reactances the circuit holds.
std::string reactanceNames(const Circuit& c) {
    bool coil = false;
    bool capacitor = false;
    forEachNode(c.root, [&](const CNodePtr& n) {
        coil = coil || n->kind == "L";
        capacitor = capacitor || n->kind == "C";
    });
    if (coil && capacitor)
        return "X<sub>L</sub> og X<sub>C</sub>";
    return coil ? "X<sub>L</sub>" : capacitor ? "X<sub>C</sub>" : "";
}

// Of a compensation drawn as R, an ideal coil and the capacitor in parallel, the capacitor
// that gives the same cos φ with the circuit capacitive: the susceptance ω·C − 1/(ω·L)
// changes sign, so C₂ = 2 / (ω²·L) − C₁. NaN for any other circuit.
double otherCompensation(const Circuit& c, double found) {
    const double f = parseNumber(c.src.count("f") ? c.src.at("f") : std::string());
    CNodePtr group;
    forEachNode(c.root, [&](const CNodePtr& n) {
        if (n->isGroup && n->kind == "P")
            group = group ? CNodePtr() : n;
    });
    if (!group || !(f > 0))
        return kNaN;
    double l = kNaN;
    int capacitors = 0;
    for (const CNodePtr& n : group->children) {
        if (n->kind == "L" && ownResistance(n) == 0)
            l = parseNumber(n->value);
        else if (n->kind == "C")
            ++capacitors;
        else if (n->kind != "R")
            return kNaN;
    }
    const double omega = twoPi * f;
    const double other = 2 / (omega * omega * l) - found;
    return capacitors == 1 && l > 0 && other > found ? other : kNaN;
}

// Of resistors in series with one left blank, asked as key, the total U / I a student takes
// for it who does not subtract the known ones; NaN for any other circuit. Fills known with
// the known resistors' names as the sheets write them.
double totalForUnknown(const Circuit& c, const std::string& key, std::vector<std::string>& known) {
    const double u = parseNumber(c.src.count("U") ? c.src.at("U") : std::string());
    const double i = parseNumber(c.src.count("I") ? c.src.at("I") : std::string());
    if (c.root->kind != "S" || !(u > 0) || !(i > 0))
        return kNaN;
    bool asked = false;
    std::vector<std::string> names;
    for (const CNodePtr& n : c.root->children) {
        if (n->kind != "R")
            return kNaN;
        if (n->label == key && trim(n->value).empty())
            asked = true;
        else
            names.push_back(symFnHtml(n->label));
    }
    if (!asked || names.empty())
        return kNaN;
    known = std::move(names);
    return u / i;
}

} // namespace

std::vector<Slip> circuitSlips(const Circuit& c, const std::string& key, double answer) {
    std::vector<Slip> slips;
    if (!(answer > 0) || !c.root)
        return slips;
    std::vector<std::string> known;
    if (const double total = totalForUnknown(c, key, known); std::isfinite(total))
        slips.push_back(
            {total / answer, "Dit svar er den samlede modstand U / I. Den ukendte modstand er det, "
                             "der er tilbage, når du har trukket " +
                                 join(known, " og ") + " fra: " + symFnHtml(key) + " = U / I − " +
                                 join(known, " − ") + "."});
    if (c.mode != "ac")
        return slips;
    const std::string names = reactanceNames(c);
    const double r = resistanceAlone(c.root);
    const double u = parseNumber(c.src.count("U") ? c.src.at("U") : std::string());
    double alone = kNaN;
    if (key == "Z")
        alone = r;
    else if (key == "I")
        alone = u / r;
    else if (key == "P" || key == "P_tot")
        alone = u * u / r;
    if (!names.empty() && std::isfinite(alone) && alone > 0)
        slips.push_back(
            {alone / answer, "Dit svar passer til en regning med modstandene alene, hvor du har "
                             "udeladt " +
                                 names +
                                 ". Ved vekselstrøm skal reaktanserne med i impedansen Z – det er "
                                 "Z, der begrænser strømmen: I = U / Z."});
    if (c.inductiveOnly && key.starts_with("C"))
        if (const double other = otherCompensation(c, answer); std::isfinite(other))
            slips.push_back({other / answer,
                             "Med den kondensator bliver cos φ rigtig nok, men kredsen bliver "
                             "<b>kapacitiv</b>: strømmen løber foran spændingen. Opgaven siger, "
                             "at kredsen skal være induktiv – så det er den mindre kapacitet."});
    return slips;
}

} // namespace fl
