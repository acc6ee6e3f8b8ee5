/*
 * Turns the solved currents of parallel branches into arrows for the phasor figure. circuitPhasors
 * walks the branches once and adds a point, a colour and a label for each at the same index, then
 * sets the options shared by the figure. circuitPhasorDiagram draws that result when it is marked
 * drawable and otherwise returns an empty string.
 */
#include "explain/circuit_phasors.h"

#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"

#include <cmath>
#include <limits>

namespace fl {

namespace {

const char* const kCaption =
    "Vektordiagram: U ligger lodret. Strømmen i en modstand er i fase med U, i en spole er den "
    "90° efter (mod højre), i en kondensator 90° før (mod venstre). Pilene lagt efter hinanden "
    "giver den samlede strøm I (blå).";
const char* const kMixedNote =
    " En gren med både modstand og reaktans (fx en spole med egen modstand) ligger imellem: dens "
    "vinkel φ til U er tegnet ved pilen, og cos φ = R / Z for grenen.";

// Colour and coordinates both rest on this test, so a coil with its own resistance gets the mixed
// colour and the slanted arrow together.
bool splitsIntoParts(const CNodePtr& b) {
    return b->isGroup || (b->kind == "L" && hasOwnResistance(b));
}

} // namespace

int phasorColour(const CNodePtr& node) {
    if (!node || splitsIntoParts(node))
        return mixedColour;
    if (node->kind == "R")
        return resistiveColour;
    if (node->kind == "C")
        return capacitiveColour;
    return node->kind == "L" ? inductiveColour : mixedColour;
}

CircuitPhasors circuitPhasors(const ValuesMap& values, const std::vector<CNodePtr>& branches,
                              const CapacitiveBranches& capacitiveBranches) {
    CircuitPhasors out;
    for (const auto& b : branches) {
        if (!b)
            return out;
        const std::string key = currentKey(b);
        const double i = valueOrNaN(values, key);
        Pt p;
        if (splitsIntoParts(b)) {
            // A label missing from the map counts as inductive. Ib 2 and Iw 3 with a sign of -1
            // give (-2, 3), an arrow leaning left.
            const auto it = capacitiveBranches.find(b->label);
            const int sign = it == capacitiveBranches.end() ? 1 : it->second;
            p = {valueOrNaN(values, "Ib_" + b->label) * sign, valueOrNaN(values, "Iw_" + b->label)};
            const double phi = valueOrNaN(values, "phi_" + b->label);
            const double cosphi = valueOrNaN(values, "cosphi_" + b->label);
            // The mark stores the index this phasor is about to get, so it must be added before
            // the push below. An arrow of length 0 has no direction and gets no mark.
            if (std::isfinite(phi) && std::isfinite(cosphi) && std::hypot(p.x, p.y) > 1e-12)
                out.opts.angleMarks.push_back(
                    {static_cast<int>(out.phasors.size()),
                     svgSymbol("phi_" + b->label) + " = " + fmtValUnit(std::abs(phi), "°") +
                         "\ncos " + svgSymbol("phi_" + b->label) + " = " + fmtNum(cosphi, 4)});
        } else if (b->kind == "R")
            p = {0, i};
        else if (b->kind == "C")
            p = {-i, 0};
        else
            p = {i, 0};
        // A missing value arrives here as NaN; one such branch empties the lists, since the sum
        // arrow would be wrong without it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            out.phasors.clear();
            out.opts = {};
            return out;
        }
        out.phasors.push_back(p);
        out.opts.colours.push_back(phasorColour(b));
        // A group can have both its current parts without a known total; its label is then the
        // bare symbol.
        out.opts.labels.push_back(std::isfinite(i) ? svgEqLabel(key, i, "A") : svgSymbol(key));
    }
    out.drawable = !out.phasors.empty();
    PhasorOpts& o = out.opts;
    o.refAngle = 90;
    o.refLabel = "U";
    o.resultLabel = svgEqLabel("I", valueOrNaN(values, "I"), "A");
    o.resultCls = "hl";
    o.angleLabel = "φ = " + fmtValUnit(valueOrNaN(values, "phi"), "°");
    o.angleCls = "hl";
    o.relToRef = true;
    o.grid = true;
    o.unit = "A";
    o.caption = std::string(kCaption) + (o.angleMarks.empty() ? "" : kMixedNote);
    return out;
}

std::string circuitPhasorDiagram(const ValuesMap& values, const std::vector<CNodePtr>& branches,
                                 const CapacitiveBranches& capacitiveBranches) {
    const CircuitPhasors p = circuitPhasors(values, branches, capacitiveBranches);
    return p.drawable ? phasorDiagram(p.phasors, p.opts) : "";
}

} // namespace fl
