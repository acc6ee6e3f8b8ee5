/*
 * Builds the single-phase transformer schematic as a list of SVG snippets at fixed pixel positions
 * and hands the list to figureDocument for the finished picture. Shapes go in before labels, and
 * since SVG paints in document order, a later snippet covers an earlier one. Values are looked up
 * by key, with NaN standing for a missing one, and that NaN decides both the text of a label and
 * its class. The coordinates are tied together by hand: moving a part means moving the wires and
 * labels that meet it.
 */
#include "figures/trafo_figure.h"

#include "core/palette.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "figures/figure_parts.h"
#include "figures/primitives.h"
#include "figures/schematic_symbols.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

#include <cmath>
#include <limits>

namespace fl {

std::string trafoFigure(const std::map<std::string, double>& values, const HighlightFn& classOf) {
    const auto value = [&](const std::string& key) {
        const auto it = values.find(key);
        return it == values.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    };
    const auto lab = [&](const std::string& key, const std::string& unit) {
        return svgEqLabelOrUnknown(key, value(key), unit);
    };
    const std::string wire = svgStyleAttrs("wire");
    const std::string comp = svgStyleAttrs("comp");
    const std::string ln = svgStyleAttrs("ln");
    std::vector<std::string> parts;
    // The wires stop at y 130 and 170, the rim of the source circle (centre 150, radius 20), and
    // at y 80 and 220, which leaves 140 px for the coil.
    parts.push_back("<polyline" + wire + " points=\"130,130 130,60 270,60 270,80\"/><polyline" +
                    wire + " points=\"130,170 130,240 270,240 270,220\"/>");
    parts.push_back("<circle" + comp + " cx=\"130\" cy=\"150\" r=\"20\"/>");
    addSvgText(parts, 130, 151, "~", "middle", "sym");
    parts.push_back(coilPath(270, 80, 7, 1));
    parts.push_back("<line" + ln + " x1=\"302\" y1=\"70\" x2=\"302\" y2=\"230\"/><line" + ln +
                    " x1=\"312\" y1=\"70\" x2=\"312\" y2=\"230\"/>");
    parts.push_back(coilPath(344, 80, 7, 0));
    parts.push_back("<polyline" + wire + " points=\"344,80 344,60 540,60 540,115\"/><polyline" +
                    wire + " points=\"344,220 344,240 540,240 540,185\"/>");
    parts.push_back("<rect" + comp + " x=\"531\" y=\"115\" width=\"18\" height=\"70\" rx=\"2\"/>");
    const Palette& p = palette();
    // Terminals come after the wires so that their panel-coloured fill hides the wire inside the
    // ring. The first pair is spelled out because the element type of the list is deduced from it.
    for (const auto& [x, y] : {std::pair{200, 60}, {200, 240}, {430, 60}, {430, 240}})
        parts.push_back("<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) +
                        "\" r=\"4\" fill=\"" + p.panel + "\" stroke=\"" + p.text +
                        "\" stroke-width=\"1.5\"/>");
    parts.push_back(svgArrow(150, 60, 190, 60, "cur", 9, 4.5));
    parts.push_back(svgArrow(450, 60, 500, 60, "cur", 9, 4.5));

    // A value not known shows "?", never in the found colour.
    const auto cls = [&](const std::string& key) {
        return knownValueClass(value(key), classOf(key));
    };
    // The primary voltage ends at x 102, left of the source: a long value ("1,2346·10⁻¹² V") is
    // set smaller, and what is still too long grows the figure to the left.
    // The turns beside the primary coil keep clear of the source the same way.
    const auto smallerPast = [](const std::string& text, std::string classes, double room) {
        // Measured once, at the size the given classes set; the blank before s13 keeps it a class
        // of its own.
        if (svgTextExtent(text, classes).width > room)
            classes += classes.empty() ? "s13" : " s13";
        return classes;
    };
    const std::string primary = lab("U_P", "V");
    addSvgText(parts, 102, 150, primary, "end", smallerPast(primary, cls("U_P"), 100));
    addSvgText(parts, 170, 42, lab("I_P", "A"), "middle", cls("I_P"));
    const std::string turns = lab("N_P", "");
    // A text that fits its 100 px starts at x 154 or later, just past the source's right edge at
    // 150.
    addSvgText(parts, 254, 150, turns, "end", smallerPast(turns, cls("N_P"), 100));
    addSvgText(parts, 360, 150, lab("N_S", ""), "start", cls("N_S"));
    addSvgText(parts, 475, 42, lab("I_S", "A"), "middle", cls("I_S"));
    addSvgText(parts, 560, 135, lab("U_S", "V"), "start", cls("U_S"));
    const double load = value("R_B");
    const std::string loadCls = classOf("R_B");
    // A load without a finite value gets its symbol and a word in place of a number, and is muted
    // whatever classOf says.
    addSvgText(parts, 560, 160,
               std::isfinite(load) ? svgEqLabel("R_B", load, "Ω")
                                   : svgSymbol("R_B") + " (belastning)",
               "start", loadCls.empty() || !std::isfinite(load) ? "mut" : loadCls);
    addSvgText(parts, 307, 30, "Primær · Sekundær", "middle", "mut");
    // Each of the three on the bottom line in its own class: found, given or not known.
    addLabelLine(
        parts, 307, 266,
        {{lab("n", ""), cls("n")}, {lab("S", "VA"), cls("S")}, {lab("NV", ""), cls("NV")}});
    return figureDocument(parts, 680, 285);
}

} // namespace fl
