/*
 * Builds the HTML of the worksheet's figures from the solved values. worksheetGraphics splits on
 * ac: direct current gives share bars, while alternating current goes through acGraphics, which
 * picks one set of figures from the flags in ExplainInfo. The helpers return or append HTML, and a
 * figure whose values are not known is mostly left out rather than reported. The tree walked for
 * share bars and voltage phasors comes from currentCircuit(), not from an argument, so the values
 * passed in must belong to that circuit.
 */
#include "explain/worksheet_graphics.h"

#include "circuit/circuit_keys.h"
#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "explain/circuit_phasors.h"
#include "explain/explain_blocks.h"
#include "explain/explain_keys.h"
#include "figures/phasor_diagram.h"
#include "figures/share_bar.h"
#include "figures/triangles.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

double val(const ValuesMap& values, const std::string& key) {
    return valueOrNaN(values, key);
}

std::string dcGraphics(const ValuesMap& values) {
    std::string html;
    const CNodePtr& root = currentCircuit().root;
    if (!root)
        return html;
    // Meters take no share of the voltage here, so they neither get a part nor hold the bar back
    // when their voltage is unknown. An unknown voltage is still pushed; allKnown then keeps the
    // whole bar from being drawn.
    std::vector<SharePart> parts;
    bool allKnown = true;
    for (const auto& c : root->children) {
        if (isMeter(c))
            continue;
        const std::string key = voltageKey(c);
        allKnown = allKnown && isKnown(values, key);
        parts.push_back({key, val(values, key)});
    }
    if (parts.size() >= 2 && allKnown)
        html += shareBar(parts, "V",
                         "Spændingsfordeling i serieforbindelsen – tilsammen " + varSpan("U") +
                             " = " + fmtValUnit(val(values, "U"), "V"));
    // parallelShareBar rejects nodes that are not parallel groups itself, so it can be called on
    // each node visited, nested groups included.
    forEachNode(root, [&](const CNodePtr& n) { parallelShareBar(n, values, html); });
    return html;
}

const char* const kParallelTriangleTitle = "Modstandstrekant (ækvivalent R og X for hele kredsen)";

// ibSize is the positive length written on the label, opposite the signed leg that is drawn.
// Keeping them apart lets the triangle turn up or down without a minus sign appearing in the text.
std::string currentTriangle(double i, double iw, double ibSize, double opposite,
                            const std::string& caption) {
    return triangleFigure({svgEqLabel("Iw", iw, "A"), iw, ""},
                          {svgEqLabel("Ib", ibSize, "A"), opposite, ""},
                          {svgEqLabel("I", i, "A"), i, "hl"}, caption, "mut");
}

std::string topParallelFigures(const ValuesMap& values, const ExplainInfo& info,
                               const AcFigureValues& fv) {
    std::string html;
    if (info.group)
        html += circuitPhasorDiagram(values, info.group->children, info.capacitiveBranches);
    // Only the sign of r is used, to tell inductive from capacitive, so X_tot can stand in when Ib
    // is unknown. Zero counts as inductive.
    const double r = isKnown(values, "Ib") ? val(values, "Ib") : val(values, "X_tot");
    const double sigma = r >= 0 ? 1 : -1;
    const double phi = fv.phaseAngle * degree;
    // Without Iw and Ib the legs are found from the total current and the phase angle, which is
    // converted from degrees first. With I = 5 A and φ = 36.87° they become a = 4 and b = 3.
    const double a = isKnown(values, "Iw") ? val(values, "Iw") : fv.current * std::cos(phi);
    const double b =
        isKnown(values, "Ib") ? std::abs(val(values, "Ib")) : fv.current * std::abs(std::sin(phi));
    AcFiguresOpts opts;
    opts.resistanceKey = "R_tot";
    opts.noVoltageTriangle = true;
    opts.resistanceTitle = kParallelTriangleTitle;
    opts.equivalent = true;
    // A purely resistive circuit has no reactive leg, so the triangle would collapse to a line;
    // the tolerance also catches rounding residue from the sine. An inductive b = 3 is passed on
    // as -3, a capacitive one as 3.
    if (b > 1e-12)
        opts.leadHtml = currentTriangle(
            fv.current, a, b, -sigma * b,
            std::string("Strømtrekant: I = √(I<sub>v</sub>² + I<sub>r</sub>²) – ") +
                (r >= 0 ? "strømmen er efter U (induktiv)" : "strømmen er før U (kapacitiv)"));
    return html + acFigures(fv, opts);
}

std::string splitCurrentFigures(const ValuesMap& values, const ExplainInfo& info,
                                const AcFigureValues& fv) {
    const double ib = val(values, "Ib");
    const double iw = val(values, "Iw");
    AcFiguresOpts opts;
    opts.resistanceKey = "R_tot";
    opts.noVoltageTriangle = true;
    opts.resistanceTitle = "Modstandstrekant (ækvivalent R og X)";
    opts.equivalent = true;
    // The same sign rule as in topParallelFigures: Ib = 3 gives the leg -3, and Ib = -3 gives 3,
    // both labelled with 3 A.
    opts.leadHtml = currentTriangle(
        fv.current, iw, std::abs(ib), ib >= 0 ? -std::abs(ib) : std::abs(ib),
        std::string("Strømtrekant – ") +
            (ib >= 0 ? "strømmen er efter U (induktiv)" : "strømmen er før U (kapacitiv)"));
    std::string html = acFigures(fv, opts);
    if (!info.group)
        return html;
    std::vector<Pt> points;
    PhasorOpts p;
    for (const auto& b : info.group->children) {
        const double w = val(values, "Iw_" + b->label);
        const double r = val(values, "Ib_" + b->label);
        // The point is first set with U along the x axis, so a positive (inductive) Ib points
        // down. A component that is not finite becomes 0 instead of dropping the branch, because
        // labels and colours are matched to points by position.
        points.push_back({std::isfinite(w) ? w : 0, std::isfinite(r) ? -r : 0});
        p.labels.push_back(svgSymbol(currentKey(b)));
        p.colours.push_back(phasorColour(b));
    }
    // U upright, as in the current triangle above it and every other parallel diagram.
    for (Pt& q : points)
        q = {-q.y, q.x};
    // Has to agree with the quarter turn just made: a branch with Iw = 4 and Ib = 3 went from (4,
    // -3) to (3, 4), which is to the right of an upright U, as the caption says of a coil.
    p.refAngle = 90;
    p.refLabel = "U";
    p.resultLabel = svgEqLabel("I", fv.current, "A");
    p.resultCls = "hl";
    p.angleLabel = "φ = " + fmtValUnit(fv.phaseAngle, "°");
    p.angleCls = "hl";
    p.relToRef = true;
    p.grid = true;
    p.unit = "A";
    p.caption = "Vektordiagram for strømmene: U står lodret. Strømmen i en spole er 90° efter U "
                "(til højre), i en kondensator 90° før U (til venstre). De lægges sammen til den "
                "samlede strøm I (blå).";
    return html + phasorDiagram(points, p);
}

std::string otherAcFigures(const ValuesMap& values, const ExplainInfo& info,
                           const AcFigureValues& fv) {
    const CNodePtr& root = currentCircuit().root;
    AcFiguresOpts opts;
    opts.resistanceKey = "R_tot";
    if (info.altMethod) {
        // The voltage triangle is dropped when the root holds nothing but one parallel group. The
        // size test comes before children[0] is read, and a null root stops the expression first.
        opts.noVoltageTriangle = root && root->children.size() == 1 && root->children[0]->isGroup &&
                                 root->children[0]->kind == "P";
        opts.resistanceTitle = kParallelTriangleTitle;
        opts.equivalent = true;
    }
    std::string html = acFigures(fv, opts);
    std::vector<Pt> points;
    PhasorOpts p;
    // Labels and colours are filled straight into p, in the same order as the points. On false the
    // triangles and curves already built are still returned.
    if (!seriesVoltagePhasors(values, points, p.labels, &p.colours))
        return html;
    p.resultLabel = svgEqLabel("U", val(values, "U"), "V");
    p.resultCls = "hl";
    p.angleLabel = "φ = " + fmtValUnit(val(values, "phi"), "°");
    p.angleCls = "hl";
    p.relToRef = true;
    p.grid = true;
    p.unit = "V";
    p.caption = "Vektordiagram for spændingerne: strømmen I ligger vandret. Spændingen over en "
                "modstand er i fase med I, over en spole 90° før (opad), over en kondensator 90° "
                "efter (nedad). Tilsammen giver de kildespændingen U (blå).";
    return html + phasorDiagram(points, p);
}

std::string wholeCircuitTriangle(const ValuesMap& values) {
    if (!isKnown(values, "R_tot") || !isKnown(values, "X_tot") || !isKnown(values, "Z"))
        return "";
    return resistanceTriangle(val(values, "R_tot"), val(values, "X_tot"), val(values, "Z"),
                              kParallelTriangleTitle, true, "R_tot");
}

// Without a voltage nothing flows: no phasor has a length and no curve a height, so the
// impedance, which does not depend on U, is all there is to draw.
std::string noCurrentGraphics(const ValuesMap& values, const ExplainInfo& info) {
    std::string html = hintPara("Der løber ingen strøm, fordi " + varSpan("U") +
                                " = 0 V – derfor er der hverken vektordiagram, kurver for u og i "
                                "eller effekttrekant, kun impedansen, som ikke afhænger af "
                                "spændingen.");
    // Both ways out need R_tot, X_tot and Z; if one is unknown, the hint stands alone.
    if (info.altMethod && info.wholeCircuit)
        return html + wholeCircuitTriangle(values);
    if (!isKnown(values, "R_tot") || !isKnown(values, "X_tot") || !isKnown(values, "Z"))
        return html;
    const CNodePtr& root = currentCircuit().root;
    // With a group among the root's children the triangle shows an equivalent R and X, so both the
    // title and the flag passed on change.
    const bool grouped = root && std::any_of(root->children.begin(), root->children.end(),
                                             [](const CNodePtr& c) { return c->isGroup; });
    return html + resistanceTriangle(val(values, "R_tot"), val(values, "X_tot"), val(values, "Z"),
                                     grouped ? kParallelTriangleTitle : "Modstandstrekant", grouped,
                                     "R_tot");
}

std::string acGraphics(const ValuesMap& values, const ExplainInfo& info) {
    if (isKnown(values, "U") && val(values, "U") == 0 && isKnown(values, "I") &&
        val(values, "I") == 0)
        return noCurrentGraphics(values, info);
    std::string html;
    bool all = true;
    // The three figure builders read these values without checking them again, so they run only
    // when all eight are known. U is not among them.
    for (const char* k : {"I", "Z", "P", "Q", "S", "phi", "R_tot", "X_tot"})
        all = all && isKnown(values, k);
    if (all) {
        const AcFigureValues fv = acFigureValuesOf(values);
        // The order matters: when both flags are set, topParallel wins over splitBranchCurrents.
        // Without altMethod neither flag has any effect.
        if (info.altMethod && info.topParallel)
            html += topParallelFigures(values, info, fv);
        else if (info.altMethod && info.splitBranchCurrents)
            html += splitCurrentFigures(values, info, fv);
        else
            html += otherAcFigures(values, info, fv);
    }
    // Stands outside the test above, as this triangle needs only three of the keys and can be
    // drawn even when, say, the powers are unknown.
    if (info.altMethod && info.wholeCircuit)
        html += wholeCircuitTriangle(values);
    return html;
}

} // namespace

void parallelShareBar(const CNodePtr& node, const ValuesMap& values, std::string& html) {
    if (!node || !node->isGroup || node->kind != "P")
        return;
    std::vector<SharePart> parts;
    for (const auto& c : node->children) {
        if (c->kind == "A" || c->kind == "V")
            continue;
        const std::string key = currentKey(c);
        // One unknown branch gives up the whole bar, since shares of an incomplete sum would
        // mislead. Nothing has been appended to html at this point.
        if (!isKnown(values, key))
            return;
        parts.push_back({key, val(values, key)});
    }
    if (parts.size() < 2)
        return;
    const std::string total = currentKey(node);
    html += shareBar(parts, "A",
                     "Strømfordeling i parallelgruppe " + node->label + " – tilsammen " +
                         varSpan(total) + " = " + fmtValUnit(val(values, total), "A"));
}

AcFigureValues acFigureValuesOf(const ValuesMap& values) {
    AcFigureValues v;
    v.resistance = val(values, "R_tot");
    v.reactance = val(values, "X_tot");
    v.impedance = val(values, "Z");
    v.current = val(values, "I");
    v.voltage = val(values, "U");
    v.activePower = val(values, "P");
    v.reactivePower = val(values, "Q");
    v.apparentPower = val(values, "S");
    v.phaseAngle = val(values, "phi");
    return v;
}

bool seriesVoltagePhasors(const ValuesMap& values, std::vector<Pt>& points,
                          std::vector<std::string>& labels, std::vector<int>* colours) {
    // Cleared before the first return, so a caller that gets false is left with empty lists and no
    // remains of an earlier call. All voltages are checked before the first point is added, for
    // the same reason.
    points.clear();
    labels.clear();
    if (colours)
        colours->clear();
    const CNodePtr& root = currentCircuit().root;
    if (!root || root->children.size() < 2)
        return false;
    for (const auto& c : root->children)
        if (!isKnown(values, voltageKey(c)))
            return false;
    for (const auto& c : root->children) {
        const std::string rKey = acResistanceKey(c);
        const double r = isKnown(values, rKey) ? val(values, rKey) : 0;
        double x = 0;
        int sign = 1;
        std::string xKey;
        if (reactanceKey(c, sign, xKey))
            x = sign * (isKnown(values, xKey) ? val(values, xKey) : 0);
        // The phasor's direction is that of the child's own impedance, its length the voltage.
        // With r = 3, x = 4 and 10 V the point is (6, 8); a negative sign from reactanceKey gives
        // (6, -8). A child with neither value known gets angle 0 and lies along the current.
        const double angle = std::atan2(x, r);
        const double u = val(values, voltageKey(c));
        points.push_back({u * std::cos(angle), u * std::sin(angle)});
        labels.push_back(svgSymbol(voltageKey(c)));
        if (colours)
            colours->push_back(phasorColour(c));
    }
    return true;
}

std::string worksheetGraphics(bool ac, const ValuesMap& values, const ExplainInfo& info) {
    return ac ? acGraphics(values, info) : dcGraphics(values);
}

} // namespace fl
