/*
 * Builds the reference figures as SVG text: the conductor colours with two cable cross-sections,
 * and a circuit showing where the meters go. In the colour figure the order of the parts is the
 * order of painting, so a contrast plate goes in before its conductor, and stripes and end sleeves
 * after it. Conductor colours are looked up in colourHex with at(), which throws on a key the
 * table lacks. The meter figure is laid out through Schematic instead.
 */
#include "reference/conductor_figures.h"

#include "core/palette.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "figures/fig.h"
#include "figures/svg_style.h"
#include "reference/inst_tables.h"

#include <cmath>
#include <map>
#include <numbers>

namespace fl {

// A radius of zero or an empty stroke leaves its attributes out, and strokeWidth then has no
// effect. The colours are inserted unescaped, so they must be valid attribute text.
std::string figureRect(double x, double y, double w, double h, double rx, const std::string& fill,
                       const std::string& stroke, double strokeWidth) {
    std::string out = "<rect x=\"" + svgNum(x) + "\" y=\"" + svgNum(y) + "\" width=\"" + svgNum(w) +
                      "\" height=\"" + svgNum(h) + "\"";
    if (rx > 0)
        out += " rx=\"" + svgNum(rx) + "\"";
    out += " fill=\"" + fill + "\"";
    if (!stroke.empty())
        out += " stroke=\"" + stroke + "\" stroke-width=\"" + svgNum(strokeWidth) + "\"";
    return out + "/>";
}

namespace {

std::string filledCircle(double cx, double cy, double r, const std::string& fill,
                         double strokeWidth) {
    std::string out = "<circle cx=\"" + svgNum(cx) + "\" cy=\"" + svgNum(cy) + "\" r=\"" +
                      svgNum(r) + "\" fill=\"" + fill + "\"";
    if (strokeWidth > 0)
        out += " stroke=\"" + palette().text + "\" stroke-width=\"" + svgNum(strokeWidth) + "\"";
    return out + "/>";
}

// Luminance contrast below which a filled shape reads as an empty outline on its surface.
constexpr double kTellApart = 1.5;

// How far a plate reaches beyond the conductor it lies under.
constexpr double kBarPlate = 3;
// Added to the core radius, 13 + 3 = 16. Neighbouring cores lie about 29.4 apart with three or
// five in the cable, so a larger plate would cover part of the core drawn before it.
constexpr double kCorePlate = 3;

// Read with at(), so a new code in conductorColours needs a name here or conductorColourFigure
// throws.
const std::map<std::string, std::string>& shortNames() {
    static const std::map<std::string, std::string> names = {
        {"L1", "Fase 1"},
        {"L2", "Fase 2"},
        {"L3", "Fase 3"},
        {"N", "Nul"},
        {"PE", "Jord (beskyttelsesleder)"},
        {"PEN", "Nul og jord i én leder"},
    };
    return names;
}

} // namespace

std::string stripedConductor(double x, double y, double w, double h, double r) {
    std::string out = figureRect(x, y, w, h, r, colourHex.at("grøn"), "", 0);
    // Bands are 8 wide with 8 of green between them, kept off the rounded ends. For x = 62 and w =
    // 220 they start at 70, 86 and so on to 262, which makes 13.
    for (double s = x + 8; s < x + w - 8; s += 16)
        out += figureRect(s, y + 1, 8, h - 2, 0, colourHex.at("gul"), "", 0);
    return out + figureRect(x, y, w, h, r, "none", palette().text, 1.2);
}

std::string conductorPlate(const std::string& fill, const std::string& surface) {
    if (contrastRatio(fill, surface) >= kTellApart)
        return "";
    const Palette& p = palette();
    // The plate takes whichever of the text and panel colours stands out more from the fill; a tie
    // goes to text.
    return contrastRatio(fill, p.text) >= contrastRatio(fill, p.panel) ? p.text : p.panel;
}

void cableSection(std::vector<std::string>& parts, double cx, double cy,
                  const std::vector<std::string>& keys, const std::string& label) {
    const size_t n = keys.size();
    const bool big = n >= 4;
    parts.push_back(filledCircle(cx, cy, big ? 46 : 38, palette().chip, 1.5));
    const double ring = big ? 25 : 17;
    for (size_t k = 0; k < n; ++k) {
        // The -90 puts the first core at the top, and since y grows downwards in SVG the rest
        // follow clockwise: three cores lie at -90, 30 and 150 degrees.
        const double angle = (double(k) * 360 / double(n) - 90) * std::numbers::pi / 180;
        const double x = cx + ring * std::cos(angle), y = cy + ring * std::sin(angle);
        const std::string& fill = colourHex.at(keys[k] == "gy" ? "grøn" : keys[k]);
        if (const std::string plate = conductorPlate(fill, palette().chip); !plate.empty())
            parts.push_back(filledCircle(x, y, 13 + kCorePlate, plate, 0));
        if (keys[k] == "gy") {
            parts.push_back(filledCircle(x, y, 13, colourHex.at("grøn"), 1.2));
            parts.push_back(figureRect(x - 3, y - 11, 6, 22, 0, colourHex.at("gul"), "", 0));
        } else {
            parts.push_back(filledCircle(x, y, 13, colourHex.at(keys[k]), 1.2));
        }
    }
    // Both offsets leave the label 16 below the sheath's edge: 62 - 46 and 54 - 38.
    parts.push_back(svgText(cx, cy + (big ? 62 : 54), label, "middle", "mut"));
}

std::string conductorColourFigure() {
    const std::string& outline = palette().text;
    std::vector<std::string> parts;
    for (size_t i = 0; i < conductorColours.size(); ++i) {
        const auto& row = conductorColours[i];
        // Rows are 40 apart, so the sixth is centred at 226; a seventh, at 266, would fall outside
        // the fixed height of 262.
        const double y = 26 + 40 * double(i), top = y - 9;
        const bool striped = row.colourKey == "gy" || row.colourKey == "pen";
        const std::string& fill = colourHex.at(striped ? "grøn" : row.colourKey);
        if (const std::string plate = conductorPlate(fill, palette().panel); !plate.empty())
            parts.push_back(figureRect(62 - kBarPlate, top - kBarPlate, 220 + 2 * kBarPlate,
                                       18 + 2 * kBarPlate, 9 + kBarPlate, plate, "", 0));
        if (striped)
            parts.push_back(stripedConductor(62, top, 220, 18, 9));
        else
            parts.push_back(figureRect(62, top, 220, 18, 9, fill, outline, 1.2));
        // The blue sleeves cover the stripes at both ends; the right one ends at 252 + 30 = 282,
        // flush with the bar.
        if (row.colourKey == "pen")
            for (double x : {62.0, 252.0})
                parts.push_back(figureRect(x, top, 30, 18, 7, colourHex.at("blå"), outline, 1.2));
        parts.push_back(svgText(50, y, row.code, "end", "vname s17"));
        parts.push_back(svgText(294, y, shortNames().at(row.code), "start", "s16"));
    }
    cableSection(parts, 600, 62, {"brun", "sort", "grå", "blå", "gy"}, "5G: trefaset med nul");
    cableSection(parts, 600, 190, {"brun", "blå", "gy"}, "3G: enfaset");
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 262\" width=\"680\" "
           "height=\"262\">" +
           join(parts, "") + "</svg>";
}

std::string meterPlacementFigure() {
    Schematic s;
    s.width = 680;
    s.height = 230;
    s.wire({{120, 60}, {560, 60}, {560, 170}, {120, 170}, {120, 60}});
    s.battery(120, 115, "U", "", "left");
    s.component(340, 60, false, svgSymbol("R"), "", "", "mut");
    s.meter(490, 60, "A", {{"i serie", "mut"}}, "above");
    // The branch leaves the top wire at 280 and rejoins it at 400, around the resistor at 340. The
    // ammeter at 490 lies beyond the junction, so it stays in series with both paths.
    s.wire({{280, 60}, {280, 135}, {400, 135}, {400, 60}});
    // Above the voltmeter, inside the branch: to its side the label would lie on the wire.
    s.meter(340, 135, "V", {{"parallelt", "mut"}}, "above");
    s.text(340, 200, "Amperemeteret sidder i serie – hele strømmen går igennem det.", "middle",
           "mut");
    s.text(340, 218, "Voltmeteret sidder parallelt over det, man måler over.", "middle", "mut");
    return s.svg("");
}

} // namespace fl
