/*
 * Draws the network section's two figures by collecting SVG element texts in a list and joining
 * them into one document. Elements are painted in list order, so a later one covers an earlier
 * one, and plates, wires and stripes depend on that order. rj45Figure passes one PlugDrawing
 * through two front views and the oblique plug, which all append to its parts; poeFigure keeps its
 * own list. Palette colours are read on each call and become fixed text, so a figure must be built
 * again after a palette change.
 */
#include "reference/network_figures.h"

#include "core/palette.h"
#include "core/text_util.h"
#include "figures/svg_style.h"
#include "reference/conductor_figures.h"
#include "reference/inst_tables.h"

namespace fl {

namespace {

const std::string gold = "#d4a017";

// The fill of a wire's body: white for a striped wire.
const std::string& wireFill(const std::string& key) {
    return colourHex.at(isWhiteWire(key) ? "hvid" : key);
}

// The viewBox and the pixel size use the same numbers, so one drawing unit is one pixel at natural
// size. Parts moved beyond width or height are cut off.
std::string document(int width, int height, const std::vector<std::string>& parts) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h +
           "\" width=\"" + w + "\" height=\"" + h + "\">" + join(parts, "") + "</svg>";
}

struct PlugColours {
    std::string side, latch, face;
};

PlugColours plugColours() {
    if (palette().dark)
        return {"#3a4048", "#2a2f36", "#4a515b"};
    return {"#e9ecf1", "#d4d9e1", "#f6f7f9"};
}

// Where plug point (0, 0, 0) lands. Moving it shifts the whole oblique plug with its labels, but
// not the two text lines below, which rj45Figure places in absolute pixels.
const Pt origin{72, 182};

Pt op(double a, double b, double c) {
    return obliquePoint(origin, a, b, c);
}

// The plug held contacts up, drawn in oblique view on the left of the figure.
void obliquePlug(PlugDrawing& d) {
    const Pt c0 = op(2, 35, 26), c1 = op(-56, 35, 20);
    const auto cable = [&](const std::string& colour, const char* width, bool caps) {
        return "<line x1=\"" + svgNum(c0.x) + "\" y1=\"" + svgNum(c0.y) + "\" x2=\"" +
               svgNum(c1.x) + "\" y2=\"" + svgNum(c1.y) + "\" stroke=\"" + colour +
               "\" stroke-width=\"" + width + "\"" + (caps ? " stroke-linecap=\"round\"" : "") +
               "/>";
    };
    // The same line is painted twice, 36 wide in the outline colour and then 33 wide in blue,
    // which leaves a rim of 1.5 on either side. Swapped, the wider line would hide the blue one.
    d.parts.push_back(cable(d.outline, "36", true));
    d.parts.push_back(cable(colourHex.at("netblå"), "33", true));

    const PlugColours pc = plugColours();
    struct Face {
        double p[4][3];
        const std::string* fill;
        double width;
    };
    const std::string panel = palette().panel;
    // Four corners each in plug units (a, b, c), listed in paint order: latch, side, end, top and
    // last the window in the panel's colour. The fills point at pc and panel, which must therefore
    // outlive the loop.
    const Face faces[] = {
        {{{108, 12.6, 0}, {108, 57.4, 0}, {36, 57.4, -24}, {36, 12.6, -24}}, &pc.latch, 1.4},
        {{{36, 12.6, -24}, {36, 57.4, -24}, {36, 57.4, -32}, {36, 12.6, -32}}, &pc.latch, 1.4},
        {{{0, 70, 0}, {118, 70, 0}, {118, 70, 52}, {0, 70, 52}}, &pc.side, 1.4},
        {{{118, 0, 0}, {118, 70, 0}, {118, 70, 52}, {118, 0, 52}}, &pc.face, 1.4},
        {{{0, 0, 52}, {118, 0, 52}, {118, 70, 52}, {0, 70, 52}}, &pc.face, 1.4},
        {{{58, 4, 52}, {116, 4, 52}, {116, 66, 52}, {58, 66, 52}}, &panel, 1},
    };
    for (const auto& f : faces) {
        std::vector<Pt> pts;
        for (const auto& p : f.p)
            pts.push_back(op(p[0], p[1], p[2]));
        d.parts.push_back(obliquePath(d, pts, *f.fill, f.width));
    }

    // With front set the rectangle stands upright at a = a0 and a1 is ignored; otherwise it lies
    // flat at height c0_ and c1_ is ignored.
    const auto quad = [&](double a0, double a1, double b0, double b1, double c0_, double c1_,
                          bool front) {
        if (front)
            return std::vector<Pt>{op(a0, b0, c0_), op(a0, b1, c0_), op(a0, b1, c1_),
                                   op(a0, b0, c1_)};
        return std::vector<Pt>{op(a0, b0, c0_), op(a1, b0, c0_), op(a1, b1, c0_), op(a0, b1, c0_)};
    };
    for (int i = 0; i < 8; ++i) {
        const std::string& key = rj45T568B[i];
        // Wires 6.3 wide at a pitch of 7.5 leave gaps of 1.2: the first spans b = 5 to 11.3 and
        // the last 57.5 to 63.8, inside the window's 4 to 66.
        const double b0 = 5 + 7.5 * i, b1 = b0 + 6.3;
        d.parts.push_back(obliquePath(d, quad(60, 115, b0, b1, 52, 52, false), wireFill(key), 0.8));
        if (isWhiteWire(key))
            for (double a : {66.0, 77.0, 88.0, 99.0})
                d.parts.push_back(obliquePath(d, quad(a, a + 5, b0, b1, 52, 52, false),
                                              colourHex.at(stripeColour(key)), 0.3));
        d.parts.push_back(obliquePath(d, quad(118, 118, b0, b1, 40, 52, true), d.contact, 0.8));
        // Only the outer pins are numbered. Adding 3.15, half a wire's width, centres the number
        // on its wire.
        if (i == 0 || i == 7) {
            const Pt n = op(132, b0 + 3.15, 60);
            d.parts.push_back(svgText(n.x, n.y, std::to_string(i + 1), "middle", "s16"));
        }
    }
    for (double a : {10.0, 19.0, 28.0, 37.0}) {
        const Pt p0 = op(a, 70, 6), p1 = op(a, 70, 46);
        d.parts.push_back("<line x1=\"" + svgNum(p0.x) + "\" y1=\"" + svgNum(p0.y) + "\" x2=\"" +
                          svgNum(p1.x) + "\" y2=\"" + svgNum(p1.y) + "\" stroke=\"" + d.outline +
                          "\" stroke-width=\"1\" stroke-opacity=\".5\"/>");
    }
    const Pt up = op(88, -6, 66), down = op(68, 78, -34);
    d.parts.push_back(svgText(up.x, up.y, "kontakterne opad", "end", "mut"));
    d.parts.push_back(svgText(down.x, down.y, "låsetappen nedad", "start", "mut"));
}

} // namespace

// A parallel projection: a goes right and up, b right and down, and c is subtracted because pixel
// y grows downwards. From origin (72, 182), point (118, 0, 52) gives x = 72 + 106.2 = 178.2 and y
// = 182 - 53.1 - 52 = 76.9.
Pt obliquePoint(Pt o, double a, double b, double c) {
    return {o.x + 0.9 * a + 0.55 * b, o.y - 0.45 * a + 0.3 * b - c};
}

std::string obliquePath(const PlugDrawing& d, const std::vector<Pt>& points,
                        const std::string& fill, double strokeWidth) {
    std::string path;
    for (size_t i = 0; i < points.size(); ++i)
        path += (i == 0 ? "M" : "L") + svgNum(points[i].x) + "," + svgNum(points[i].y);
    return "<path d=\"" + path + "Z\" fill=\"" + fill + "\" stroke=\"" + d.outline +
           "\" stroke-width=\"" + svgNum(strokeWidth) + "\" stroke-linejoin=\"round\"/>";
}

void plugWire(PlugDrawing& d, double x, double y0, double y1, const std::string& key) {
    // The wire lies in the plug's window, which has the panel's colour.
    if (const std::string plate = conductorPlate(wireFill(key), palette().panel); !plate.empty())
        d.parts.push_back(figureRect(x - 9, y0 - 2, 18, y1 - y0 + 4, 5, plate, "", 0));
    // A plate, when there is one, reaches 2 beyond the wire on all sides and has to be painted
    // before it.
    d.parts.push_back(figureRect(x - 7, y0, 14, y1 - y0, 3, wireFill(key), d.outline, 1));
    if (!isWhiteWire(key))
        return;
    // A stripe is drawn only if it ends before y1. From 62 to 130 they start at 68, 80, 92, 104
    // and 116; the next, at 128, would end at 134 and is left out.
    for (double y = y0 + 6; y + 6 < y1; y += 12)
        d.parts.push_back(figureRect(x - 6, y, 12, 6, 0, colourHex.at(stripeColour(key)), "", 0));
}

void plugFrontView(PlugDrawing& d, double x, const std::vector<std::string>& pins,
                   const std::string& title, const std::string& subtitle, const std::string& note) {
    const Palette& p = palette();
    d.parts.push_back(figureRect(x - 84, 30, 168, 150, 7, p.chip, d.outline, 1.6));
    d.parts.push_back(figureRect(x - 76, 60, 152, 72, 3, p.panel, d.outline, 1));
    for (int pin = 1; pin <= 8; ++pin) {
        const double px = x - 70 + 20 * (pin - 1);
        d.parts.push_back(svgText(px, 20, std::to_string(pin), "middle", "mut"));
        d.parts.push_back(figureRect(px - 6, 33, 12, 24, 2, d.contact, d.outline, 1));
        // pins needs at least eight keys; at throws on a shorter list.
        plugWire(d, px, 62, 130, pins.at(size_t(pin - 1)));
    }
    d.parts.push_back(figureRect(x - 46, 132, 92, 48, 0, colourHex.at("netblå"), d.outline, 1.2));
    d.parts.push_back(figureRect(x - 34, 180, 68, 58, 4, colourHex.at("netblå"), d.outline, 1.2));
    d.parts.push_back(svgText(x, 262, title, "middle", "vname s17"));
    d.parts.push_back(svgText(x, 282, subtitle, "middle", "mut"));
    d.parts.push_back(svgText(x, 298, note, "middle", "mut"));
}

std::string rj45Figure() {
    PlugDrawing d{{}, palette().text, gold};
    // A front view reaches 84 to either side of its centre, so 393 and 593 give bodies from 309 to
    // 477 and from 509 to 677, inside the width of 680.
    plugFrontView(d, 393, rj45T568B, "T-568B", "den almindelige", "samme i begge ender");
    // A in both ends is as good a straight cable as B; a crossover cable mixes the two.
    plugFrontView(d, 593, rj45T568A, "T-568A", "også samme i begge ender", "A + B = krydskabel");
    obliquePlug(d);
    d.parts.push_back(svgText(150, 272, "Hold stikket sådan – så er", "middle", "s16"));
    d.parts.push_back(svgText(150, 292, "ben 1 til venstre og ben 8 til højre", "middle", "s16"));
    return document(680, 310, d.parts);
}

std::string poeFigure() {
    struct Row {
        const char* name;
        const char* description;
        const char* polarity[8];
    };
    // Polarities are listed from pin 1 to pin 8, and an empty text marks a pin without power in
    // that mode. The last row is Mode A and Mode B laid together.
    static const Row rows[] = {
        {"Mode A", "strøm på dataparrene 1–2 og 3–6", {"+", "+", "−", "", "", "−", "", ""}},
        {"Mode B", "strøm på de ledige par 4–5 og 7–8", {"", "", "", "+", "+", "", "−", "−"}},
        {"4 par (802.3bt)",
         "alle otte ben – op til 90 W",
         {"+", "+", "−", "+", "+", "−", "−", "−"}},
    };
    const Palette& p = palette();
    const std::string sign = p.dark ? "#0d1220" : "#ffffff";
    std::vector<std::string> parts;
    const auto xp = [](int pin) { return 300.0 + 40 * (pin - 1); };
    for (int pin = 1; pin <= 8; ++pin)
        parts.push_back(svgText(xp(pin), 22, std::to_string(pin), "middle", "mut"));
    for (int r = 0; r < 3; ++r) {
        const double y = 50 + 50 * r;
        parts.push_back(svgText(250, y, rows[r].name, "end", "vname s16"));
        parts.push_back(svgText(250, y + 18, rows[r].description, "end", "mut"));
        for (int pin = 1; pin <= 8; ++pin) {
            const double x = xp(pin);
            const std::string& key = rj45T568B[size_t(pin - 1)];
            const std::string polarity = rows[r].polarity[pin - 1];
            // The box is also the background handed to conductorPlate below, since the wire mark
            // lies on it and not on the panel.
            const std::string& box = polarity.empty() ? p.chip : p.accent;
            const std::string& wire = colourHex.at(stripeColour(key));
            parts.push_back(figureRect(x - 15, y - 14, 30, 36, 5, box, p.text, 1.2));
            if (const std::string plate = conductorPlate(wire, box); !plate.empty())
                parts.push_back(figureRect(x - 12.5, y + 11.5, 25, 8, 2, plate, "", 0));
            parts.push_back(figureRect(x - 11, y + 13, 22, 5, 1, wire, "", 0));
            if (isWhiteWire(key))
                parts.push_back(figureRect(x - 11, y + 13, 7, 5, 0, colourHex.at("hvid"), "", 0));
            if (!polarity.empty())
                parts.push_back("<text x=\"" + svgNum(x) + "\" y=\"" + svgNum(y + 6) +
                                "\" text-anchor=\"middle\" font-family=\"'Segoe UI',sans-serif\" "
                                "font-size=\"17\" font-weight=\"bold\" fill=\"" +
                                sign + "\">" + polarity + "</text>");
        }
    }
    // High enough that the descenders stay on the canvas.
    parts.push_back(svgText(340, 181,
                            "+ og − er den almindelige polaritet; den kan være omvendt – udstyret "
                            "retter selv strømmen",
                            "middle", "mut"));
    return document(680, 190, parts);
}

} // namespace fl
