/*
 * Turns the values of a solved formula into side lengths, labels and classes for right triangles
 * of impedance, voltage and power, and leaves the drawing to triangleFigure and
 * keyedTriangleFigure; a pair of parallel resistors goes to parallelFigure. Some triangles take
 * all three sides straight from the values, the others need at least one computed side. Missing
 * values are not tested for here: they run through the arithmetic as NaN and reach the drawing
 * functions that way.
 */
#include "figures/formula_figure_triangles.h"

#include <cmath>
#include <string_view>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/connection_pictures.h"
#include "figures/triangles.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

// The triangles labelled "key = value unit" on all three sides.
struct KeyedTriangle {
    std::string_view key;
    const char* adjacent;
    const char* opposite;
    const char* hypotenuse;
    // In the order adjacent, opposite, hypotenuse, which is how formulaTriangleFigure passes them
    // on.
    const char* units[3];
    bool capacitive; // the opposite side is a capacitor's, handed on with its sign inverted
    const char* caption;
};

constexpr KeyedTriangle keyedTriangles[] = {
    {"ZRL", "R", "XL", "Z", {"Ω", "Ω", "Ω"}, false, "Modstandstrekant (i målestok)"},
    {"ZRC", "R", "XC", "Z", {"Ω", "Ω", "Ω"}, true, "Modstandstrekant for R og C (i målestok)"},
    {"URL", "UR", "UL", "U", {"V", "V", "V"}, false, "Spændingstrekant (i målestok)"},
    {"URC", "UR", "UC", "U", {"V", "V", "V"}, true, "Spændingstrekant for R og C (i målestok)"},
    {"SPQ", "P", "Q", "S", {"W", "VAr", "VA"}, false, "Effekttrekant (i målestok)"},
};

// A side labelled with its own quantity and class.
TriSide keyed(const Values& values, const HighlightFn& highlight, const char* key,
              const char* unit) {
    // An absent key gives NaN, which goes into both the label and the side's length. highlight is
    // called directly, so it has to hold a function.
    const double v = valueOrNaN(values, key);
    return {svgEqLabel(key, v, unit), v, highlight(key)};
}

// A side computed here, never highlighted.
TriSide derived(std::string label, double value) {
    return {std::move(label), value, "mut"};
}

// The class of an angle that shows the found quantity key.
std::string angleClass(const HighlightFn& highlight, const char* key) {
    // The empty class, which marks another quantity of the formula, becomes "mut" as well, so an
    // angle is shown either as found or as muted.
    return highlight(key) == "hl" ? "hl" : "mut";
}

// "ZRLC" and "URLC": the reactive side is the difference, with its sign, never highlighted.
std::string seriesTriangle(const Values& values, const HighlightFn& highlight,
                           const char* resistive, const char* inductive, const char* capacitive,
                           const char* total, const char* unit, const char* lHtml,
                           const char* cHtml, const char* caption) {
    // The triangle gets the signed difference, while the label names the larger part first and
    // prints the absolute value. With XL = 30 and XC = 50, d is -20 and the label reads XC − XL
    // with 20 Ω. A NaN difference fails the comparison and takes the capacitive-first name.
    const double d = valueOrNaN(values, inductive) - valueOrNaN(values, capacitive);
    const std::string name =
        d >= 0 ? std::string(lHtml) + " − " + cHtml : std::string(cHtml) + " − " + lHtml;
    return triangleFigure(keyed(values, highlight, resistive, unit),
                          {svgSubSup(name) + " = " + fmtValUnit(std::abs(d), unit), d, ""},
                          keyed(values, highlight, total, unit), caption, "mut");
}

// "cosZ", "cosU", "cosP": the side opposite φ from Pythagoras.
std::string cosineTriangle(const Values& values, const HighlightFn& highlight,
                           const char* adjacentKey, const char* hypotenuseKey,
                           const char* adjacentUnit, const char* hypotenuseUnit,
                           const std::string& oppositeLabel, const char* oppositeUnit,
                           const std::string& captionLead) {
    const double h = valueOrNaN(values, hypotenuseKey), a = valueOrNaN(values, adjacentKey);
    // With R = 30 and Z = 50 this gives √(2500 − 900) = 40; equal sides give 0.
    const double x = std::sqrt(h * h - a * a); // NaN when the hypotenuse is the shorter
    // The caption prints the stored cosphi and does not work it out from the two sides, so the
    // caller's values have to agree with each other.
    return triangleFigure(keyed(values, highlight, adjacentKey, adjacentUnit),
                          derived(oppositeLabel + fmtValUnit(x, oppositeUnit), x),
                          keyed(values, highlight, hypotenuseKey, hypotenuseUnit),
                          captionLead + fmtNum(valueOrNaN(values, "cosphi"), 5),
                          angleClass(highlight, "cosphi"));
}

} // namespace

std::string parallelPairFigure(const Values& values, const HighlightFn& highlight) {
    const auto branch = [&](const char* key) {
        return CompText{svgEqLabel(key, valueOrNaN(values, key), "Ω"), "", highlight(key), "mut"};
    };
    // Passed on by address, so it is a named local that lives through the call.
    const Label terminals{svgEqLabel("Rt", valueOrNaN(values, "Rt"), "Ω"), highlight("Rt")};
    return parallelFigure({branch("R1"), branch("R2")}, nullptr, &terminals, nullptr,
                          "To modstande i parallel – den samlede modstand er mindre end den "
                          "mindste");
}

std::string formulaTriangleFigure(const std::string& key, const Values& values,
                                  const HighlightFn& highlight) {
    // Keys whose three sides are all stored values are served by the table. The keys handled one
    // by one below each need a computed side, and a key present in the table never gets that far.
    for (const KeyedTriangle& t : keyedTriangles)
        if (t.key == key)
            return keyedTriangleFigure(values, highlight, t.adjacent, t.opposite, t.hypotenuse,
                                       t.units[0], t.units[1], t.units[2], t.caption, t.capacitive);
    const auto v = [&](const char* k) { return valueOrNaN(values, k); };

    if (key == "ZRLC")
        return seriesTriangle(values, highlight, "R", "XL", "XC", "Z", "Ω", "X<sub>L</sub>",
                              "X<sub>C</sub>", "Modstandstrekant (i målestok)");
    if (key == "URLC")
        return seriesTriangle(values, highlight, "UR", "UL", "UC", "U", "V", "U<sub>L</sub>",
                              "U<sub>C</sub>", "Spændingstrekant (i målestok)");
    if (key == "Zcoil") {
        // The coil's own resistance and the resistor share one leg: RL = 10 and R = 40 make a side
        // of 50 Ω. The side stands for both, so it is highlighted when either of them is the found
        // quantity, and it is NaN when either is absent.
        const double s = v("RL") + v("R");
        return triangleFigure({svgSubSup("R + R<sub>L</sub>") + " = " + fmtValUnit(s, "Ω"), s,
                               foundClass(highlight, {"R", "RL"})},
                              keyed(values, highlight, "XL", "Ω"),
                              keyed(values, highlight, "Z", "Ω"),
                              "Modstandstrekant – de ohmske modstande lægges sammen", "mut");
    }
    if (key == "cosZ")
        return cosineTriangle(values, highlight, "R", "Z", "Ω", "Ω", "X = ", "Ω",
                              "Modstandstrekant: cos φ = R / Z = ");
    if (key == "cosU")
        return cosineTriangle(values, highlight, "UR", "U", "V", "V",
                              svgSubSup("U<sub>X</sub>") + " = ", "V",
                              "Spændingstrekant: cos φ = U<sub>R</sub> / U = ");
    if (key == "cosP")
        return cosineTriangle(values, highlight, "P", "S", "W", "VA", svgSymbol("Q") + " = ", "VAr",
                              "Effekttrekant: cos φ = P / S = ");
    if (key == "Pac") {
        const double s = v("I") * v("U");
        const double r = s * s - v("P") * v("P");
        // A negative radicand counts as 0 here (a flat triangle); NaN stays NaN.
        const double q = r < 0 ? 0 : std::sqrt(r);
        return triangleFigure(
            keyed(values, highlight, "P", "W"), derived(svgEqLabel("Q", q, "VAr"), q),
            derived(svgEqLabel("S", s, "VA"), s), "Effekttrekant med S = U · I", "mut");
    }
    if (key == "Qac") {
        const double s = v("I") * v("U");
        // phi is stored in degrees and std::cos takes radians, hence the factor. With U = 100, I =
        // 5 and phi = 60, S is 500 and P is 250. The Q side shows the stored value and is not
        // derived from S and phi.
        const double p = std::cos(v("phi") * degree) * s;
        return triangleFigure(derived(svgEqLabel("P", p, "W"), p),
                              keyed(values, highlight, "Q", "VAr"),
                              derived(svgEqLabel("S", s, "VA"), s), "Effekttrekant med S = U · I",
                              angleClass(highlight, "phi"));
    }
    if (key == "phiT") {
        const double c = v("cosphi");
        // With the hypotenuse fixed at 1 the sides are the cosine and sine themselves: cos φ = 0.8
        // gives √(1 − 0.64) = 0.6. A cosine outside -1 to 1 makes the root NaN.
        const double s = std::sqrt(1 - c * c);
        return triangleFigure({"cos φ = " + fmtNum(c, 5), c, highlight("cosphi")},
                              derived("sin φ = " + fmtNum(s, 5), s), derived("1", 1.0),
                              "Trekant med hypotenuse 1: den lodrette side er cos φ",
                              angleClass(highlight, "phi"));
    }
    return "";
}

} // namespace fl
