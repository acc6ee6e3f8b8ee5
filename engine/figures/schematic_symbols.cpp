/*
 * Draws circuit symbols at pixel positions, with no mapping from figure units. Later SVG elements
 * are painted over earlier ones, and the symbols rely on it: a box or circle filled with the panel
 * colour hides the wire beneath, then the symbol's lines and texts go on top. Wires therefore have
 * to be added before the parts that sit on them. Symbols with a position that is not finite are
 * skipped along with their texts.
 */
#include "figures/schematic_symbols.h"

#include <cmath>

#include "core/quantity.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

// A null rx leaves the attribute out, which gives square corners.
std::string rectElement(const std::string& classes, double x, double y, double w, double h,
                        const char* rx) {
    std::string out = "<rect" + svgStyleAttrs(classes) + " x=\"" + svgNum(x) + "\" y=\"" +
                      svgNum(y) + "\" width=\"" + svgNum(w) + "\" height=\"" + svgNum(h) + "\"";
    if (rx != nullptr)
        out += std::string(" rx=\"") + rx + "\"";
    return out + "/>";
}

std::string circleElement(const std::string& classes, double cx, double cy, double r) {
    return "<circle" + svgStyleAttrs(classes) + " cx=\"" + svgNum(cx) + "\" cy=\"" + svgNum(cy) +
           "\" r=\"" + svgNum(r) + "\"/>";
}

// A source's label beside it on its vertical wire: left only for side "left".
void sideLabel(Schematic& s, double cx, double cy, const std::string& label,
               const std::string& classes, const std::string& side) {
    if (label.empty())
        return;
    if (side == "left")
        s.text(cx - 24, cy, label, "end", classes);
    else
        s.text(cx + 24, cy, label, "start", classes);
}

// A part's name and value: right of it when upright (out px from its middle), else above and
// below it (up px).
void partTexts(Schematic& s, double cx, double cy, bool vertical, double out, double up,
               const std::string& name, const std::string& value, const std::string& nameClasses,
               const std::string& valueClasses) {
    // Upright, a name with a value moves 9 px up to make room for the value 10 px below the
    // middle; alone it stays level with the part. Lying, the name keeps its place above either
    // way.
    if (vertical) {
        s.text(cx + out, value.empty() ? cy : cy - 9, name, "start", nameClasses);
        if (!value.empty())
            s.text(cx + out, cy + 10, value, "start", valueClasses);
    } else {
        s.text(cx, cy - up, name, "middle", nameClasses);
        if (!value.empty())
            s.text(cx, cy + up, value, "middle", valueClasses);
    }
}

} // namespace

// One bad point drops the whole wire, since joining its neighbours directly would show a
// connection that was not asked for.
void Schematic::wire(const std::vector<Pt>& points) {
    std::string list;
    for (const Pt& p : points) {
        if (!allFinite({p.x, p.y}))
            return;
        if (!list.empty())
            list += ' ';
        list += svgNum(p.x) + "," + svgNum(p.y);
    }
    add("<polyline" + svgStyleAttrs("wire") + " points=\"" + list + "\"/>");
}

void Schematic::dot(double x, double y) {
    if (allFinite({x, y}))
        add(circleElement("node", x, y, 3.2));
}

// Drawn for a vertical wire only: the long plate is above and the short, thicker one below.
void Schematic::battery(double cx, double cy, const std::string& label,
                        const std::string& labelClasses, const std::string& side) {
    if (!allFinite({cx, cy}))
        return;
    // Cuts 12 px out of the wire. The plates lie 5 px either side of the middle, so their strokes
    // reach the edges of the gap and meet the wire's ends.
    add(rectElement("gap", cx - 18, cy - 6, 36, 12, nullptr));
    add(svgLine("plate", cx - 16, cy - 5, cx + 16, cy - 5));
    add(svgLine("plate short", cx - 8, cy + 5, cx + 8, cy + 5));
    sideLabel(*this, cx, cy, label, labelClasses, side);
}

void Schematic::component(double cx, double cy, bool vertical, const std::string& name,
                          const std::string& value, const std::string& nameClasses,
                          const std::string& valueClasses) {
    if (!allFinite({cx, cy}))
        return;
    const double w = vertical ? 16 : 46;
    const double h = vertical ? 46 : 16;
    // Only a name class of exactly "hl" highlights the box; "hl" joined with another class leaves
    // it plain. "comp" stays in the list because it supplies the fill that hides the wire.
    add(rectElement(nameClasses == "hl" ? "comp hlc" : "comp", cx - w / 2, cy - h / 2, w, h, "2"));
    partTexts(*this, cx, cy, vertical, 15, 21, name, value, nameClasses, valueClasses);
}

void Schematic::acSource(double cx, double cy, const std::string& label,
                         const std::string& labelClasses, const std::string& side) {
    if (!allFinite({cx, cy}))
        return;
    // The filled circle hides the wire behind it, so no separate gap is needed.
    add(circleElement("comp", cx, cy, 16));
    text(cx, cy, "~", "middle", "sym");
    sideLabel(*this, cx, cy, label, labelClasses, side);
}

// Kinds other than 'L' and 'C' are drawn as a plain box by component, which does its own check of
// the position.
void Schematic::part(char kind, double cx, double cy, bool vertical, const std::string& name,
                     const std::string& value, const std::string& nameClasses,
                     const std::string& valueClasses) {
    if (kind != 'L' && kind != 'C') {
        component(cx, cy, vertical, name, value, nameClasses, valueClasses);
        return;
    }
    if (!allFinite({cx, cy}))
        return;
    // The wire under the symbol is covered, as the box of a resistor covers it.
    const double along = kind == 'L' ? 48 : 12;
    // Along the wire the gap is exactly as long as the symbol: 48 px for four half turns of 12, 12
    // px for plates 6 px either side of the middle. Across it only has to cover the wire and leave
    // room. An upright coil at (100, 100) clears x 93 to 107 and y 76 to 124.
    const double across = kind == 'L' ? 14 : 32;
    const double w = vertical ? across : along;
    const double h = vertical ? along : across;
    add(rectElement("gap", cx - w / 2, cy - h / 2, w, h, nullptr));
    if (kind == 'L') {
        // Four half turns of radius 6, bulging up, or right when upright.
        std::string d = vertical ? "M" + svgNum(cx) + " " + svgNum(cy - 24)
                                 : "M" + svgNum(cx - 24) + " " + svgNum(cy);
        // The arcs are relative, each moving 12 px on, so starting 24 px before the middle they
        // end 24 px after it, where the wire shows again.
        for (int i = 0; i < 4; ++i)
            d += vertical ? " a6 6 0 0 1 0 12" : " a6 6 0 0 1 12 0";
        add("<path" + svgStyleAttrs("wire") + " d=\"" + d + "\"/>");
    } else if (vertical) {
        // The plates stand on the edges of the gap, so the wire's ends touch them.
        add(svgLine("plate", cx - 16, cy - 6, cx + 16, cy - 6));
        add(svgLine("plate", cx - 16, cy + 6, cx + 16, cy + 6));
    } else {
        add(svgLine("plate", cx - 6, cy - 16, cx - 6, cy + 16));
        add(svgLine("plate", cx + 6, cy - 16, cx + 6, cy + 16));
    }
    // Texts clear of the wider symbol: as a resistor's, a little further out.
    partTexts(*this, cx, cy, vertical, 22, 26, name, value, nameClasses, valueClasses);
}

// With side "right" the lines form a column centred on the meter; any other side stacks them above
// it, the last one nearest.
void Schematic::meter(double cx, double cy, const std::string& letter,
                      const std::vector<MeterLine>& lines, const std::string& side) {
    if (!allFinite({cx, cy}))
        return;
    add(circleElement("comp", cx, cy, 16));
    text(cx, cy, letter, "middle", "sym");
    // Kept as a double so that the offsets below can be negative or halves. Two lines stand at cy
    // - 9 and cy + 9 on the right, or at cy - 46 and cy - 28 above.
    const double n = double(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (side == "right")
            text(cx + 24, cy + (double(i) - (n - 1) / 2) * 18, lines[i].text, "start",
                 lines[i].cls);
        else
            text(cx, cy - 28 - (n - 1 - double(i)) * 18, lines[i].text, "middle", lines[i].cls);
    }
}

void Schematic::currentArrow(double x1, double y1, double x2, double y2, const std::string& label,
                             const std::string& labelClasses) {
    if (!allFinite({x1, y1, x2, y2}))
        return;
    // Ends that coincide make svgArrow return an empty string, but the label is still written.
    add(svgArrow(x1, y1, x2, y2, "cur", 9, 4.5));
    if (label.empty())
        return;
    // A level arrow, less than 1 px of rise, has its label 13 px above the middle. Otherwise the
    // label stands at half height, 10 px right of the starting x, which suits upright arrows.
    if (std::abs(y2 - y1) < 1)
        text((x1 + x2) / 2, y1 - 13, label, "middle", labelClasses);
    else
        text(x1 + 10, (y1 + y2) / 2, label, "start", labelClasses);
}

void Schematic::dashedBox(double x, double y, double width, double height,
                          const std::string& caption) {
    if (!allFinite({x, y, width, height}))
        return;
    // The "dash" style has no fill, so the parts inside stay visible whether the box is added
    // before or after them.
    add(rectElement("dash", x, y, width, height, "8"));
    if (!caption.empty())
        text(x + 8, y + 12, caption, "start", "mut");
}

// Writes the values one under another in the order of keys, not in that of the map.
void Schematic::valueColumn(const std::map<std::string, double>& values,
                            const HighlightFn& highlight, const std::vector<std::string>& keys,
                            double x, const std::string& anchor) {
    double y = 90;
    for (const std::string& key : keys) {
        const double v = valueOrNaN(values, key.c_str());
        if (!std::isfinite(v))
            continue;
        // The unit follows from the first letter of the key alone; keys with neither letter get no
        // unit.
        const char* unit = key.starts_with('U') ? "V" : key.starts_with('I') ? "A" : "";
        // An unset highlight function is not called and the text gets the plain style.
        text(x, y, svgEqLabel(key, v, unit), anchor, highlight ? highlight(key) : "");
        // Moves on only after a line was written, so skipped keys leave no blank row: for U1, R
        // and I2 with no finite R, U1 stands at 90 and I2 at 110.
        y += 20;
    }
}

// Each half turn is a relative arc, so the coil ends 20 * turns below its start: three turns from
// y = 50 end at 110, where a wire can join. With no turns the path is a bare move and draws
// nothing.
std::string coilPath(double x, double y, int turns, int sweep) {
    if (!allFinite({x, y}))
        return "";
    std::string data = "M" + svgNum(x) + " " + svgNum(y);
    const char* turn = sweep != 0 ? " a10 10 0 0 1 0 20" : " a10 10 0 0 0 0 20";
    for (int i = 0; i < turns; ++i)
        data += turn;
    return "<path" + svgStyleAttrs("wire") + " d=\"" + data + "\"/>";
}

std::string quantityTextClass(const HighlightFn& highlight, const std::string& key) {
    // Other classes the function may give are dropped on purpose, so the result is one of two
    // known text styles.
    return highlight && highlight(key) == "hl" ? "hl" : "mut";
}

} // namespace fl
