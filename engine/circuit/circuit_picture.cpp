/*
 * Draws the working circuit as SVG text, with the source closing the loop below it. Labels are
 * renumbered first, because they form the keys by which results are looked up; then the tree is
 * measured, and a recursive walk turns the stored boxes into wires, symbols and texts collected in
 * one shared list of parts. With a values map the numbers come from the results, and without one
 * from what the user typed. When the caller passes a hit list, the same walk fills it and marks
 * the selected node.
 */
#include "circuit/circuit_picture.h"

#include <algorithm>
#include <cmath>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_layout.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

// Geometry attributes in order, each ` name="number"`.
std::string geometry(std::initializer_list<std::pair<const char*, double>> attrs) {
    std::string out;
    for (const auto& [name, value] : attrs)
        out += std::string(" ") + name + "=\"" + svgNum(value) + "\"";
    return out;
}

// The text in fixed is appended as it stands, so it must begin with a space, as in the corner
// radius the callers pass.
std::string rect(const std::string& classes, double x, double y, double w, double h,
                 const char* fixed) {
    return "<rect" + svgStyleAttrs(classes) +
           geometry({{"x", x}, {"y", y}, {"width", w}, {"height", h}}) + fixed + "/>";
}

std::string circle(const std::string& classes, double cx, double cy, const char* r) {
    return "<circle" + svgStyleAttrs(classes) + geometry({{"cx", cx}, {"cy", cy}}) + " r=\"" + r +
           "\"/>";
}

// A key's symbol as SVG text; labels come from kind letters, which code may set freely.
std::string keySvg(const std::string& key) {
    return svgSymbol(htmlEscape(key));
}

// Rough width in ems of SVG text as a sans-serif font draws it: tags take no room, an entity
// or a UTF-8 sequence is one glyph.
double textEms(const std::string& text) {
    double ems = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '<') {
            // The loop's own increment steps past the closing sign. An unclosed tag or entity
            // moves i to the end of the text, which ends the loop instead of wrapping round from
            // npos.
            i = std::min(text.find('>', i), text.size());
        } else if (c == '&') {
            i = std::min(text.find(';', i), text.size());
            ems += 0.7;
        } else if (c == ' ' || c == ',' || c == '.' || c == '(' || c == ')') {
            ems += 0.32;
        } else if (c == '=') {
            ems += 0.84;
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            // The class "hl" counts as 8 % wider here because fitted applies that factor itself;
            // these widths are for the plain style.
            ems += c >= 'a' ? 0.55 : 0.64;
        } else if ((c & 0xC0) != 0x80) {
            ems += 0.7; // capitals, "Ω", "·" and the like
        }
    }
    return ems;
}

// Texts under a component share its cell's width with the neighbours' texts: a long value
// ("0,12345 H · 12,345 Ω") is drawn smaller rather than over the next cell's.
std::string fitted(const std::string& text, const std::string& classes) {
    constexpr double room = componentCellWidth - 6;
    const double size = classes == "res" ? 13 : classes == "mut" ? 13.5 : 15;
    const double width = textEms(text) * size * (classes == "hl" ? 1.08 : 1.0);
    if (width <= room)
        return text;
    // The size is rounded down to a tenth so that the text stays within the room by this estimate.
    // A "hl" text of 10 ems measures 10 · 15 · 1.08 = 162 against 110, so it gets 15 · 110 / 162 =
    // 10.18, cut to 10.1.
    return "<tspan font-size=\"" + svgNum(std::floor(size * room / width * 10) / 10) + "\">" +
           text + "</tspan>";
}

// Without a set of given keys nothing counts as given, so every finite result is then shown as
// found.
bool isGiven(const std::set<std::string>* givenKeys, const std::string& key) {
    return givenKeys && givenKeys->count(key) > 0;
}

// What one walk over the tree shares. The members are pointers and references into the caller's
// data, so a Drawing must not outlive the drawNode call that makes it. The walk recurses through
// node, which group calls for each child.
struct Drawing {
    const ValuesMap* values;
    const std::set<std::string>* givenKeys;
    std::vector<HitRegion>* hits;
    std::vector<std::string>& parts;
    const std::string& sel;
    bool ac;
    double cellHeight;

    void group(const CNodePtr& node, double x, double y);
    void leaf(const CNodePtr& node, double x, double y);
    std::string valueText(const CNodePtr& node) const;
    std::string groupValue(const CNodePtr& node) const;
    void resultLines(const CNodePtr& node, double c, double b);
    void node(const CNodePtr& n, double x, double y) {
        if (n->isGroup)
            group(n, x, y);
        else
            leaf(n, x, y);
    }
};

// What a group's frame says of it. In direct current its resistance; in alternating current
// its impedance, since the ohmic part alone would call R + L a plain resistor and L ∥ C at
// resonance a short circuit.
std::string Drawing::groupValue(const CNodePtr& node) const {
    // A value that is not finite gives an empty text, and the frame then shows the group's name
    // alone.
    const auto shown = [&](const std::string& key) {
        const double v = optValueOrNaN(values, key);
        return std::isfinite(v) ? keySvg(key) + " = " + fmtPrefixed(v, "\u03a9") : "";
    };
    if (!values)
        return "";
    const std::string text = shown((ac ? "Z_" : "R_") + node->label);
    return text.empty() ? "" : ":  " + text;
}

// Relies on box and innerBox from layoutNode for this group and its children. The root has no
// frame, so its content starts right at x and y.
void Drawing::group(const CNodePtr& node, double x, double y) {
    const bool selected = node->id == sel;
    const NodeBox& box = node->box;
    const NodeBox& inner = node->innerBox;
    double cx = x, cy = y;
    if (node->id != "root") {
        // A group's region is added before those of its children, so an enclosing group comes
        // earlier in the list than what lies inside it. The root gets no region.
        if (hits)
            hits->push_back({node->id, x + 2, y + 2, box.width - 4, box.height - 4, true});
        parts.push_back(rect(selected ? "gbox gsel" : "gbox", x + 2, y + 2, box.width - 4,
                             box.height - 4, " rx=\"8\""));
        std::string name = (node->kind == "P" ? "Parallel " : "Serie ") + htmlEscape(node->label);
        name += groupValue(node);
        // The editor may scale its picture down: a group's name there stays as readable as
        // a component's value.
        appendSvgText(parts, x + 10, y + 11, name,
                      std::string(selected ? "glab hl" : "glab") + (hits ? " s13" : ""), "start");
        appendSvgLine(parts, x, y + box.wireY, x + 8, y + box.wireY, "wire");
        appendSvgLine(parts, x + 8 + inner.width, y + box.wireY, x + box.width, y + box.wireY,
                      "wire");
        // These offsets must match the margins layoutNode adds: 8 of the extra 16 in width lies on
        // the left, and 18 of the extra 26 in height lies above, leaving 8 on the right and 8
        // below.
        cx = x + 8;
        cy = y + 18;
    }
    // An empty group still takes up one cell, but no wire is drawn through it, so the circuit
    // shows a gap there.
    if (node->children.empty())
        return;

    if (node->kind == "S") {
        for (const auto& child : node->children) {
            // Each child is shifted down until its wire meets the group's. Beside a framed group
            // with its wire at 56, a component with its wire at 38 starts 18 lower. The parameter
            // hides the method of the same name, hence this->.
            this->node(child, cx, cy + inner.wireY - child->box.wireY);
            cx += child->box.width;
        }
        return;
    }

    // layoutNode takes a parallel group's wire height from its first branch, so the outer wires
    // join the two uprights level with that branch.
    const double p = cy + inner.wireY;
    const double left = cx + 12;
    const double right = cx + inner.width - 12;
    appendSvgLine(parts, cx, p, left, p, "wire");
    appendSvgLine(parts, right, p, cx + inner.width, p, "wire");
    double t = cy;
    double d = p;
    const std::size_t n = node->children.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CNodePtr& child = node->children[i];
        // The step to the next branch repeats the 8 that layoutNode puts between branches. With
        // direct-current components the first wire lies 38 below the top and the second 112 + 8 +
        // 38 = 158 below.
        d = t + child->box.wireY;
        appendSvgLine(parts, left, d, cx + 22, d, "wire");
        this->node(child, cx + 22, t);
        // This wire runs on to the right upright whatever the branch's width, which is how a
        // narrow branch reaches as far as the widest one.
        appendSvgLine(parts, cx + 22 + child->box.width, d, right, d, "wire");
        if (i + 1 != n || i == 0) // the last branch turns a corner, unless it is the only one
            parts.push_back(circle("node", left, d, "3.2") + circle("node", right, d, "3.2"));
        t += child->box.height + 8;
    }
    // After the loop d is the wire height of the last branch, so the uprights end there and not at
    // the bottom of the group.
    appendSvgLine(parts, left, p, left, d, "wire");
    appendSvgLine(parts, right, p, right, d, "wire");
}

void Drawing::leaf(const CNodePtr& node, double x, double y) {
    const bool selected = node->id == sel;
    const std::string h = selected ? " hlc" : "";
    // Half of componentCellWidth, 116; the two have to change together for the symbol to stay
    // centred.
    const double c = x + 58;
    const double b = y + componentWireY;
    if (hits)
        hits->push_back({node->id, x, y, componentCellWidth, cellHeight, false});
    parts.push_back(
        rect(selected ? "hit hsel" : "hit", x, y, componentCellWidth, cellHeight, " rx=\"6\""));

    const bool meter = isMeter(node);
    // Half the width of the symbol, where the wires on either side stop: the meter's radius, the
    // capacitor's plate distance from the centre, or half of the 48 that coil and resistor take
    // up.
    const double half = meter ? 16 : node->kind == "C" ? 6 : 24;
    appendSvgLine(parts, x, b, c - half, b, "wire");
    appendSvgLine(parts, c + half, b, x + componentCellWidth, b, "wire");
    if (meter) {
        parts.push_back(circle("comp" + h, c, b, "16"));
    } else if (node->kind == "C") {
        appendSvgLine(parts, c - 6, b - 15, c - 6, b + 15, "plate" + h);
        appendSvgLine(parts, c + 6, b - 15, c + 6, b + 15, "plate" + h);
    } else if (node->kind == "L") {
        // Four half circles, each 12 wide, lead from c − 24 to c + 24 and so end exactly where the
        // wires begin.
        parts.push_back("<path" + svgStyleAttrs("wire coil" + h) + " d=\"M" + svgNum(c - 24) + " " +
                        svgNum(b) +
                        " a6 6 0 0 1 12 0 a6 6 0 0 1 12 0 a6 6 0 0 1 12 0 a6 6 0 0 1 12 0\"/>");
    } else {
        parts.push_back("<rect" + svgStyleAttrs("comp" + h) +
                        geometry({{"x", c - 24}, {"y", b - 9}}) +
                        " width=\"48\" height=\"18\" rx=\"2\"/>");
    }

    const std::string labelClass = selected ? "hl" : "";
    if (meter) {
        appendSvgText(parts, c, b + 1, node->kind, "sym", "middle");
        appendSvgText(parts, c, b - 26, keySvg(node->label), labelClass, "middle");
        const std::string key = (node->kind == "A" ? "I_" : "U_") + node->label;
        const double v =
            values ? optValueOrNaN(values, key) : parseNumberIn(node->value, node->kind);
        const bool finite = std::isfinite(v);
        // Only a reading that was found is highlighted; a given one, an unknown one and one typed
        // by the user stay muted.
        const std::string readingClass =
            values && finite && !isGiven(givenKeys, key) ? "hl" : "mut";
        appendSvgText(
            parts, c, b + 30,
            fitted(finite ? "viser " + fmtPrefixed(v, node->kind) : "viser ?", readingClass),
            readingClass, "middle");
        // The internal resistance is read from the typed text even when there are results; if no
        // finite number comes out, the meter is labelled "ideel".
        const double r = parseNumberIn(node->ownR, "\u03a9");
        appendSvgText(
            parts, c, b + 49,
            fitted(std::isfinite(r) ? "indre R = " + fmtPrefixed(r, "\u03a9") : "ideel", "mut"),
            "mut", "middle");
        // A meter's one result is its reading, already drawn above, so it does not go on to
        // resultLines.
        return;
    }

    appendSvgText(parts, c, b - 26, keySvg(node->label), labelClass, "middle");
    const auto kindUnit = kindUnits().find(node->kind);
    const double x0 =
        values ? optValueOrNaN(values, node->label)
               : parseNumberIn(node->value,
                               kindUnit == kindUnits().end() ? std::string() : kindUnit->second);
    // The same lookup as in valueText, repeated here to choose the style: an unknown value, drawn
    // as "?", is not highlighted even when results are present.
    const bool found = values && !isGiven(givenKeys, node->label) && std::isfinite(x0);
    const std::string valueClass = found ? "hl" : "mut";
    appendSvgText(parts, c, b + 27, fitted(valueText(node), valueClass), valueClass, "middle");
    if (values)
        resultLines(node, c, b);
}

std::string Drawing::valueText(const CNodePtr& node) const {
    const auto& units = kindUnits();
    const auto unitIt = units.find(node->kind);
    const std::string unit = unitIt != units.end() ? unitIt->second : "";
    const double x = values ? optValueOrNaN(values, node->label) : parseNumberIn(node->value, unit);
    const std::string ref = parseSameAsRef(node->value);
    // A reference such as "=R1" is shown as a reference only while there are no results; with them
    // the number itself is shown. The subscript tags are taken out, leaving plain characters.
    std::string text = values || ref.empty()
                           ? fmtValueOrUnknown(x, unit)
                           : "= " + replaceAll(replaceAll(symHtml(ref), "<sub>", ""), "</sub>", "");
    if (ac && hasOwnResistance(node)) {
        // Starts as NaN so that a missing result and a resistance still to be found both end in
        // the fallbacks below.
        double own = std::nan("");
        if (values)
            own = optValueOrNaN(values, "R_" + node->label);
        else if (double given = 0; ownResistance(node, &given) == 2)
            own = given;
        // The coil's resistance follows its inductance after a dot: a number if there is one, else
        // "? Ω", or "= R(R1)" when the typed text refers to R1 and there are no results.
        const std::string ownRef = parseSameAsRef(node->ownR);
        text += " \u00b7 ";
        if (std::isfinite(own))
            text += fmtPrefixed(own, "\u03a9");
        else if (values || ownRef.empty())
            text += "? \u03a9";
        else
            text += "= R(" + ownRef + ")";
    }
    return text;
}

// Whether node lies in series with the source: reached from the root through series groups
// only, so its current is the supply current.
bool inSupplyLine(const CNodePtr& from, const CNodePtr& node) {
    if (!from)
        return false;
    // Compared by pointer, so the node must belong to the very tree being searched. This test
    // comes before the one on the kind, so a parallel group can itself lie in the supply line
    // while its branches do not.
    if (from == node)
        return true;
    if (!from->isGroup || from->kind != "S")
        return false;
    for (const auto& c : from->children)
        if (inSupplyLine(c, node))
            return true;
    return false;
}

void Drawing::resultLines(const CNodePtr& node, double c, double b) {
    // A line takes up room only when it is written, so skipped quantities leave no holes. From a
    // wire at 38 the lines fall at 85, 106 and 127: three fit the alternating-current cell of 136,
    // two the direct-current cell of 112.
    double lineY = b + 47;
    const auto line = [&](const std::string& key, const std::string& unit) {
        const double v = optValueOrNaN(values, key);
        if (!std::isfinite(v))
            return;
        appendSvgText(parts, c, lineY, keySvg(key) + " = " + fmtPrefixed(v, unit), "res", "middle");
        lineY += 21;
    };
    // A coil with its own resistance shows its impedance, while an ideal coil or a capacitor shows
    // its reactance. A resistor's value is already on the line above.
    if (ac && node->kind != "R")
        line((hasOwnResistance(node) ? "Z_" : "X_") + node->label, "\u03a9");
    line("U_" + node->label, "V");
    const std::string iKey = "I_" + node->label;
    if (ac && inSupplyLine(currentCircuit().root, node)) {
        // The supply current itself would only be repeated; a branch whose current happens to
        // equal it (a resistor beside L and C at resonance) keeps its label.
        const double supply = optValueOrNaN(values, "I");
        const double own = optValueOrNaN(values, iKey);
        // The comparison is negated so that a NaN current of the node's own also returns here. The
        // tolerance is 1e-9 A for supplies up to 1 A and relative above that: at 20 A a difference
        // within 2e-8 A counts as equal.
        if (!std::isfinite(supply) || !(std::fabs(own - supply) > 1e-9 * std::max(supply, 1.0)))
            return;
    }
    line(iKey, "A");
}

} // namespace

void appendSvgLine(std::vector<std::string>& parts, double x1, double y1, double x2, double y2,
                   const std::string& classes) {
    parts.push_back(svgLine(classes, x1, y1, x2, y2));
}

void appendSvgText(std::vector<std::string>& parts, double x, double y, const std::string& text,
                   const std::string& classes, const std::string& anchor) {
    parts.push_back(svgText(x, y, text, anchor, classes));
}

// The node must already have been measured by layoutNode under the current mode, since the sizes
// are read from it and not worked out here.
void drawNode(const CNodePtr& node, double x, double y, std::vector<std::string>& parts,
              const ValuesMap* values, const std::set<std::string>* givenKeys,
              std::vector<HitRegion>* hits) {
    const Circuit& c = currentCircuit();
    // Only the editor asks for hit regions, and only the editor shows what it has selected.
    static const std::string noSelection;
    const std::string& sel = hits ? c.sel : noSelection;
    Drawing d{values, givenKeys, hits, parts, sel, c.mode == "ac", componentHeight()};
    d.node(node, x, y);
}

bool pictureReadsOnSheet(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return false;
    // A picture is scaled down to the sheet's width but never up. One more than four times as wide
    // as sheetPictureWidth falls below 0.25 and is refused; the height is judged after scaling.
    // The check above keeps zero and NaN out of the division.
    const double scale = std::min(1.0, sheetPictureWidth / width);
    return scale >= 0.25 && height * scale <= maxSheetPictureHeight;
}

std::string pictureLeftOutHtml() {
    int parts = 0;
    // Meters count too, as every node that is not a group adds one.
    forEachNode(currentCircuit().root, [&parts](const CNodePtr& n) {
        if (!n->isGroup)
            ++parts;
    });
    return "<p class=\"hint0\">Tegningen er udeladt: med " + std::to_string(parts) +
           (parts == 1 ? " komponent" : " komponenter") +
           " bliver den for stor til at kunne læses på arket.</p>";
}

std::string circuitSvg(const ValuesMap* values, const std::set<std::string>* givenKeys,
                       std::vector<HitRegion>* hits, double* width, double* height) {
    renumberCircuit();
    const Circuit& c = currentCircuit();
    CNodePtr root = c.root;
    if (!root) {
        // Only a circuit that was never filled lacks a root; it draws as an empty one.
        root = std::make_shared<CNode>();
        root->kind = "S";
        root->id = "root";
        root->isGroup = true;
    }
    // Has to follow the renumbering's tree and precede drawNode, which reads the boxes stored
    // here.
    const NodeBox box = layoutNode(root);
    std::vector<std::string> parts;
    drawNode(root, 62, 12, parts, values, givenKeys, hits);

    // The loop runs from the root's left end at 62 out to 30, down, and back up at xe. For a
    // single direct-current component yw is 50, xr 178, xe 200 and yb 154, and the picture becomes
    // 230 wide and 212 high.
    const double yw = box.wireY + 12;
    const double xr = box.width + 62;
    const double xe = xr + 22;
    const double yb = box.height + 42;
    appendSvgLine(parts, 30, yw, 62, yw, "wire");
    appendSvgLine(parts, xr, yw, xe, yw, "wire");
    appendSvgLine(parts, xe, yw, xe, yb, "wire");
    appendSvgLine(parts, xe, yb, 30, yb, "wire");
    appendSvgLine(parts, 30, yb, 30, yw, "wire");

    const double w = xe + 30;
    const double hh = yb + 58;
    // The margin is 30 on both sides of the loop, so the middle of the picture is also the middle
    // of the bottom wire, where the source sits.
    const double xm = w / 2;
    const bool ac = c.mode == "ac";
    if (ac) {
        parts.push_back(circle("comp", xm, yb, "16"));
        appendSvgText(parts, xm, yb + 1, "~", "sym", "middle");
    } else {
        // The order matters: this rectangle goes over the bottom wire already drawn, and the two
        // plates are then drawn on top of it.
        parts.push_back("<rect" + svgStyleAttrs("gap") + geometry({{"x", xm - 7}, {"y", yb - 18}}) +
                        " width=\"14\" height=\"36\"/>");
        appendSvgLine(parts, xm - 5, yb - 16, xm - 5, yb + 16, "plate");
        appendSvgLine(parts, xm + 5, yb - 8, xm + 5, yb + 8, "plate short");
    }

    const auto srcText = [&](const char* key) {
        const auto it = c.src.find(key);
        return it != c.src.end() ? it->second : std::string();
    };
    // The voltage comes from the results when there are any, but the frequency is read from the
    // typed source in either case.
    const double u = values ? optValueOrNaN(values, "U") : parseNumberIn(srcText("U"), "V");
    std::string supply = "U = " + fmtValueOrUnknown(u, "V");
    if (ac)
        supply += "  \u00b7  f = " + fmtValueOrUnknown(parseNumberIn(srcText("f"), "Hz"), "Hz");
    appendSvgText(parts, xm, yb + 30, supply, "", "middle");

    const double i = values ? optValueOrNaN(values, "I") : parseNumberIn(srcText("I"), "A");
    if (std::isfinite(i)) {
        // The arrow stays at least 20 inside the right-hand corner. In the narrowest picture xe −
        // 20 = 180 applies, and the arrow runs from 180 to 140, clear of the source symbol around
        // 115.
        const double xa = std::min(xm + 120, xe - 20);
        // No current flows at 0 A, so nothing shows a direction.
        if (i != 0)
            parts.push_back(svgArrow(xa, yb, xa - 40, yb, "cur", 9, 4.5));
        appendSvgText(parts, xa - 20, yb + 16, "I = " + fmtPrefixed(i, "A"),
                      values && !isGiven(givenKeys, "I") ? "hl" : "", "middle");
    }

    if (width)
        *width = w;
    if (height)
        *height = hh;
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + svgNum(w) + " " +
           svgNum(hh) + "\" width=\"" + svgNum(w) + "\" height=\"" + svgNum(hh) + "\">" +
           joinParts(parts) + "</svg>";
}

} // namespace fl
