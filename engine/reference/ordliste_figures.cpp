/*
 * Turns an entry's figure key into the HTML shown on its card. ordlisteFigure first asks
 * ordlisteDiagram, which draws plots, triangles, circuits and three-phase figures with symbols in
 * place of values. An empty answer means the key is no diagram, and it then goes to ordlisteSymbol
 * for a small component symbol. A key known to both would therefore show the diagram.
 */
#include "reference/ordliste_figures.h"

#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/connection_pictures.h"
#include "figures/period_plot.h"
#include "figures/phasor_diagram.h"
#include "figures/svg_style.h"
#include "figures/trafo_figure.h"
#include "figures/trefase_figure.h"
#include "figures/triangles.h"
#include "reference/ordliste.h"

#include <cmath>
#include <vector>

namespace fl {

namespace {

// Answers every name with an empty text, so the three-phase and transformer figures are drawn
// without highlighting.
const HighlightFn noClass = [](const std::string&) { return std::string(); };

// Star or delta without values: the builder's " = ?" marks are dropped before registering.
std::string trefaseDiagram(const std::string& connection, TrefaseFault fault = TrefaseFault::none) {
    std::string impKey;
    double width = 0, height = 0;
    std::string caption;
    // The call fills in width, height and caption, which the return below uses, so it has to come
    // first. impKey is only there to receive a value.
    const std::string svg =
        trefaseFigureSvg(connection, {}, noClass, impKey, width, height, caption, fault);
    return figImg(dropUnknowns(svg), width, height, 540) + "<p class=\"figcap\">" + caption +
           "</p>";
}

// R1 … Rn: an entry whose formula names two resistors draws two.
std::vector<CompText> resistorTexts(int count) {
    std::vector<CompText> out;
    for (int k = 1; k <= count; ++k)
        out.push_back({svgSymbol("R" + std::to_string(k)), "", "", "mut"});
    return out;
}

// A horizontal wire from a to b at y = 30, the middle of the symbol's height of 60. The other
// symbol parts are centred on the same line.
std::string lead(int a, int b) {
    return "<line" + svgStyleAttrs("wire") + " x1=\"" + std::to_string(a) + "\" y1=\"30\" x2=\"" +
           std::to_string(b) + "\" y2=\"30\"/>";
}

std::string plate(const std::string& cls, int x, int y1, int y2) {
    return "<line" + svgStyleAttrs(cls) + " x1=\"" + std::to_string(x) + "\" y1=\"" +
           std::to_string(y1) + "\" x2=\"" + std::to_string(x) + "\" y2=\"" + std::to_string(y2) +
           "\"/>";
}

} // namespace

std::string ordlisteDiagram(const std::string& key) {
    if (key == "sine") {
        PlotOpts opts;
        // The levels use the same scale as the curve's amplitude of 75, so the upper line touches
        // its peak, and the effective value lies at 75 / √2 ≈ 53.
        opts.levels = {{75, "U" + svgSubSup("<sub>max</sub>"), ""},
                       {75 / std::sqrt(2.0), "U" + svgSubSup("<sub>eff</sub>"), ""}};
        return periodPlot({{75, 0, "w1", "u"}}, opts);
    }
    if (key == "phasor") {
        PlotOpts opts;
        // The same 40 degrees as the phase of the curve i below; change both together, or the
        // marked shift no longer fits the curves.
        opts.phaseShift = 40;
        opts.caption = "Induktiv: strømmen i kommer φ efter spændingen u";
        return periodPlot({{75, 0, "w1", "u"}, {50, 40, "w2", "i"}}, opts);
    }
    // The sides 4, 3 and 5 only give the shape: 4² + 3² = 5² makes a right angle, with about 36.9°
    // between P and S. The empty texts leave the values out.
    if (key == "ptri")
        return triangleFigure({"P", 4, ""}, {"Q", 3, ""}, {"S", 5, ""}, "Effekttrekant", "mut");
    if (key == "ztri")
        return triangleFigure({"R", 4, ""}, {"X", 3, ""}, {"Z", 5, ""}, "Modstandstrekant", "mut");
    if (key == "utri")
        return triangleFigure({"U" + svgSubSup("<sub>R</sub>"), 4, ""},
                              {"U" + svgSubSup("<sub>X</sub>"), 3, ""}, {"U", 5, ""},
                              "Spændingstrekant", "mut");
    if (key == "series" || key == "series2") {
        const Label source{"U", ""}, current{"I", ""};
        return seriesFigure(resistorTexts(key == "series" ? 3 : 2), &source, &current,
                            "Serie: samme strøm gennem alle");
    }
    if (key == "par" || key == "par2") {
        const Label source{"U", ""}, current{"I", ""};
        return parallelFigure(resistorTexts(key == "par" ? 3 : 2), &source, nullptr, &current,
                              "Parallel: samme spænding over alle");
    }
    if (key == "acseries" || key == "acpar") {
        // R, L and C on an alternating source, as the entries' texts have them.
        std::vector<CompText> parts;
        for (const char* name : {"R", "L", "C"})
            parts.push_back({svgSymbol(name), "", "", "mut"});
        const Label source{"U", ""}, current{"I", ""};
        // The letters follow the order of the labels in parts, so a change to one needs the same
        // change to the other.
        const PartKinds drawn{"RLC", true};
        if (key == "acseries")
            return seriesFigure(parts, &source, &current,
                                "Serie: samme strøm gennem R, L og C; spændingerne lægges sammen "
                                "som vektorer",
                                drawn);
        return parallelFigure(parts, &source, nullptr, &current,
                              "Parallel: samme spænding over R, L og C; strømmene lægges sammen "
                              "som vektorer",
                              drawn);
    }
    if (key == "itri") {
        // U upright, I_R along it, the reactive current across, I the hypotenuse.
        PhasorOpts opts;
        opts.labels = {"I" + svgSubSup("<sub>R</sub>"), "I" + svgSubSup("<sub>X</sub>")};
        opts.colours = {resistiveColour, inductiveColour};
        opts.refAngle = 90;
        opts.refLabel = "U";
        opts.relToRef = true;
        opts.resultLabel = "I";
        opts.angleLabel = "φ";
        opts.caption = "Strømtrekant";
        return phasorDiagram({{0, 4}, {3, 0}}, opts);
    }
    if (key == "star")
        return trefaseDiagram("Y");
    if (key == "delta")
        return trefaseDiagram("D");
    if (key == "starfejl")
        return trefaseDiagram("Y", TrefaseFault::line);
    if (key == "deltafejl")
        return trefaseDiagram("D", TrefaseFault::line);
    if (key == "trafo")
        return figImg(dropUnknowns(trafoFigure({}, noClass)), 540);
    // ordlisteFigure relies on this empty text to go on to the component symbols.
    return "";
}

// An unknown key leaves parts empty and gives a blank 160 × 60 frame, not an empty text.
std::string ordlisteSymbol(const std::string& key) {
    std::vector<std::string> parts;
    if (key == "R") {
        // The leads stop at 55 and 105, exactly where the 50 wide body begins and ends. Moving the
        // body means moving the leads too.
        parts = {lead(10, 55), lead(105, 150),
                 "<rect" + svgStyleAttrs("comp") +
                     " x=\"55\" y=\"21\" width=\"50\" height=\"18\" rx=\"2\"/>"};
    }
    if (key == "L") {
        // Four half circles, each 15 wide, run from 50 to 110, where the right lead takes over.
        parts = {lead(10, 50), lead(110, 150),
                 "<path" + svgStyleAttrs("wire") +
                     " d=\"M50 30 a7.5 7.5 0 0 1 15 0 a7.5 7.5 0 0 1 15 0 a7.5 7.5 0 0 1 15 0 "
                     "a7.5 7.5 0 0 1 15 0\"/>"};
    }
    if (key == "C")
        parts = {lead(10, 74), lead(86, 150),
                 plate("plate", 74, 14, 46) + plate("plate", 86, 14, 46)};
    // The leads meet the circle at 80 - 16 = 64 and 80 + 16 = 96. A and V print their own key, the
    // source a "~".
    if (key == "A" || key == "V" || key == "src") {
        parts = {lead(10, 64), lead(96, 150),
                 "<circle" + svgStyleAttrs("comp") + " cx=\"80\" cy=\"30\" r=\"16\"/>",
                 svgText(80, 31, key == "src" ? "~" : key, "middle", "sym")};
    }
    // The long plate is the positive pole and the short one the negative, as usual in the battery
    // symbol.
    if (key == "dc")
        parts = {lead(10, 75), lead(85, 150),
                 plate("plate", 75, 12, 48) + plate("plate short", 85, 21, 39)};
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 160 60\" width=\"160\" "
           "height=\"60\">" +
           join(parts, "") + "</svg>";
}

std::string ordlisteFigure(const OrdlisteEntry& entry) {
    // Without this check an entry with no figure would fall through both lookups and show a blank
    // symbol frame.
    if (entry.figure.empty())
        return "";
    const std::string diagram = ordlisteDiagram(entry.figure);
    if (!diagram.empty())
        return "<div class=\"glfig\">" + diagram + "</div>";
    // The symbol is raw SVG and is wrapped by figImg here, whereas a diagram is inserted as it
    // comes. The size 160 by 60 must match the one ordlisteSymbol writes.
    return "<div class=\"glfig small\">" + figImg(ordlisteSymbol(entry.figure), 160, 60, 160) +
           "</div>";
}

} // namespace fl
