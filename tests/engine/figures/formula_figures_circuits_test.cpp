/*
 * Draws circuit figures from known values and checks the resulting HTML and SVG as text. Each test
 * hands a builder a map of values and a highlight function made from the quantity solved for and
 * the formula's variables, then looks up captions, labels and element counts. A label's class
 * tells its role: "hl" for the quantity found, usually empty for the formula's other variables,
 * and "mut" for values outside it. Many inputs leave a quantity out on purpose, so that the
 * expected label proves the builder worked it out. Palette and settings are global state, so a
 * test that changes the settings has to put them back.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/formula_catalogue.h"
#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "figures/formula_figures_circuits.h"
#include "figures/svg_style.h"
#include "formula_figure_check.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using Values = std::map<std::string, double>;
using figtest::classOfText;
using figtest::count;
using figtest::PaletteScope;
using figtest::showsText;
using figtest::solvedFor;

using figtest::caption;
using figtest::Drawn;
using figtest::eq;

// Takes any callable, so each test can pass a lambda that captures its own values. The emptiness
// check is an EXPECT, not an ASSERT: a builder that returns nothing is reported here, and the
// drawing still goes back to the caller.
template <typename Build> Drawn drawCircuitFigure(Build build) {
    Drawn d = figtest::drawFigure(build);
    EXPECT_FALSE(d.html.empty());
    return d;
}

Drawn circ(const Values& v, const fl::HighlightFn& hl) {
    return drawCircuitFigure([&] { return fl::circFigure(v, hl); });
}

TEST(FormulaFigureCircuits, SimpleCircuitFillsInOhmAndPower) {
    PaletteScope light{fl::Palette{}};
    const std::vector<std::string> ohm{"U", "I", "R"};
    Drawn d = circ({{"U", 230}, {"R", 46}}, solvedFor("I", ohm));
    EXPECT_EQ(d.html, "<p class=\"fig\"><img src=\"f:0\" width=\"400\" height=\"200\"></p>" +
                          caption("Simpel strømkreds"));
    EXPECT_EQ(classOfText(d.svg, eq("U", 230, "V")), "");
    EXPECT_EQ(classOfText(d.svg, eq("R", 46, "Ω")), "");
    EXPECT_EQ(classOfText(d.svg, eq("I", 5, "A")), "hl");
    EXPECT_EQ(classOfText(d.svg, "P = 1150 W"), "mut");
    EXPECT_EQ(count(d.svg, "<polyline"), 1);

    // The resistor's box is outlined when R is found; P is shown found when solved for.
    d = circ({{"U", 230}, {"R", 46}, {"P", 1150}}, solvedFor("P", {"P", "U", "R"}));
    EXPECT_EQ(classOfText(d.svg, "P = 1150 W"), "hl");
    // Read from the active palette, so the check follows the theme colour instead of repeating a
    // colour code.
    const std::string accentBox = "stroke=\"" + fl::palette().accent + "\"";
    d = circ({{"U", 230}, {"R", 46}}, solvedFor("R", ohm));
    EXPECT_EQ(classOfText(d.svg, eq("R", 46, "Ω")), "hl");
    EXPECT_NE(d.svg.find(accentBox), std::string::npos);

    // Through the square roots.
    d = circ({{"P", 100}, {"R", 4}}, solvedFor("P", {"P", "I", "R"}));
    EXPECT_TRUE(showsText(d.svg, eq("U", 20, "V")));
    EXPECT_TRUE(showsText(d.svg, eq("I", 5, "A")));
    // The other route to the same circuit needs no root: U = 100 / 5 = 20 V, then R = 20 / 5 = 4
    // Ω.
    d = circ({{"P", 100}, {"I", 5}}, solvedFor("P", {"P", "I", "R"}));
    EXPECT_TRUE(showsText(d.svg, eq("U", 20, "V")));
    EXPECT_TRUE(showsText(d.svg, eq("R", 4, "Ω")));

    // Nothing known: symbols only, no power line.
    d = circ({}, solvedFor("U", ohm));
    EXPECT_EQ(classOfText(d.svg, "U"), "hl");
    EXPECT_TRUE(showsText(d.svg, "R"));
    EXPECT_TRUE(showsText(d.svg, "I"));
    // The search covers any text that starts with P, so a bare symbol without a value would fail
    // it too.
    EXPECT_EQ(d.svg.find(">P"), std::string::npos);
    // A negative power under the root leaves U and I unknown.
    d = circ({{"P", -100}, {"R", 4}}, solvedFor("P", {"P", "I", "R"}));
    EXPECT_TRUE(showsText(d.svg, "U"));
    EXPECT_TRUE(showsText(d.svg, "I"));
    // A zero current gives R = U / 0, which is not finite and so stays unknown.
    d = circ({{"U", 230}, {"I", 0}}, solvedFor("R", ohm));
    EXPECT_EQ(classOfText(d.svg, "R"), "hl");
}

// A loop on the mains is fed by a supply, one of a few volts by a battery's cell.
TEST(FormulaFigureCircuits, MainsIsASupplyLowVoltageACell) {
    const std::vector<std::string> ohm{"U", "I", "R"};
    const std::vector<std::string> vd2{"dU", "U", "UB"};
    struct Case {
        const char* figure;
        double u;
        bool mains;
    };
    // The cases place the switch somewhere above 48 V and no higher than 230 V, without fixing the
    // exact limit. Both figures are covered, so they have to agree on these voltages.
    const Case cases[] = {{"circ", 230, true}, {"circ", 400, true}, {"circ", 12, false},
                          {"circ", 48, false}, {"vd", 400, true},   {"vd", 230, true},
                          {"vd", 24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.figure) + " " + std::to_string(c.u));
        const Drawn d =
            std::string(c.figure) == "circ"
                ? circ({{"U", c.u}, {"R", 46}}, solvedFor("I", ohm))
                : drawCircuitFigure([&] {
                      // UB is kept 5 V below the supply, so the drop stays the same and only the
                      // supply voltage differs between the vd cases.
                      return fl::vdFigure({{"U", c.u}, {"UB", c.u - 5}}, solvedFor("dU", vd2));
                  });
        // The tilde is the supply's sign and must be absent for a cell; together with the next
        // count this shows that exactly one of the two symbols is drawn.
        EXPECT_EQ(count(d.svg, ">~</text>"), c.mains ? 1 : 0);
        // The cell's short plate is the only line drawn 5 wide.
        EXPECT_EQ(count(d.svg, "stroke-width=\"5\""), c.mains ? 0 : 1);
        EXPECT_TRUE(showsText(d.svg, eq("U", c.u, "V")));
    }
}

TEST(FormulaFigureCircuits, BatteryModes) {
    const fl::FormulaEntry* cells = fl::findFormula("cells");
    const fl::FormulaEntry* ik = fl::findFormula("ik");
    const fl::FormulaEntry* batt = fl::findFormula("batt");
    // The ids are read through these pointers further down, so the test has to stop here if the
    // catalogue lacks an entry.
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(ik, nullptr);
    ASSERT_NE(batt, nullptr);
    const std::string plainCaption = caption(
        "Batteriet = en ideel spændingskilde E i serie med den indre modstand R<sub>I</sub>");

    // Four cells in series give ΣE = 4 · 1.5 = 6 V and ΣRI = 4 · 0.2 = 0.8 Ω. The current is then
    // 6 / (0.8 + 5.2) = 1 A, which leaves 5.2 V across the load and 0.8 V across the inner
    // resistance.
    const Values cellValues{{"n", 4}, {"E", 1.5}, {"RI", 0.2}, {"Ry", 5.2}};
    Drawn d = drawCircuitFigure([&] {
        return fl::battFigure(cellValues, solvedFor("I", {"I", "n", "E", "RI", "Ry"}), cells->id);
    });
    EXPECT_NE(d.html.find(plainCaption), std::string::npos);
    // The cell title goes to the bottom of the frame, clear of the internal resistance's label
    // at the top; the plain title stays in the top corner.
    const figtest::SvgTextElement title =
        figtest::textWith(d.svg, "Batteri med " + fl::fmtNum(4) + " celler");
    EXPECT_NEAR(title.x, 48, 0.06);
    EXPECT_NEAR(title.y, 196, 0.06);
    EXPECT_EQ(title.anchor, "start");
    EXPECT_EQ(classOfText(d.svg, "ΣE = " + fl::fmtValUnit(6, "V")), "");
    EXPECT_TRUE(
        showsText(d.svg, fl::svgSubSup("ΣR<sub>I</sub>") + " = " + fl::fmtValUnit(0.8, "Ω")));
    EXPECT_EQ(classOfText(d.svg, eq("I", 1, "A")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("Uy", 5.2, "V")), "mut");
    EXPECT_EQ(classOfText(d.svg, eq("UI", 0.8, "V")), "mut");
    {
        // s refers to the global settings, so the copy must be taken before the changes and
        // written back at the end of the block. Otherwise the figures and expected texts that
        // follow would use this number format.
        fl::Settings& s = fl::settings();
        const fl::Settings saved = s;
        s.decimalComma = true;
        s.rounding = "p5";
        const Drawn comma = drawCircuitFigure([&] {
            return fl::battFigure(cellValues, solvedFor("I", {"I", "E"}), cells->id);
        });
        EXPECT_TRUE(showsText(comma.svg, "ΣE = 6 V"));
        EXPECT_TRUE(showsText(comma.svg, "Batteri med 4 celler"));
        // The markup is written out here instead of built with svgSubSup, so the helper itself is
        // checked as well. The empty tspan with dy -4 cancels the shift of 4, bringing the text
        // after the subscript back to the baseline.
        EXPECT_TRUE(showsText(
            comma.svg, "ΣR<tspan dy=\"4\" font-size=\"11\">I</tspan><tspan dy=\"-4\"></tspan> "
                       "= 0,8 Ω"));
        s = saved;
    }

    // Short circuit: no load, the given current on the arrow.
    d = drawCircuitFigure([&] {
        // 60 A is 12 V / 0.2 Ω, the current with nothing but the inner resistance in the loop.
        return fl::battFigure({{"Ik", 60}, {"E", 12}, {"RI", 0.2}},
                              solvedFor("Ik", {"Ik", "E", "RI"}), ik->id);
    });
    EXPECT_NE(d.html.find(caption("Kortslutning: kun den indre modstand begrænser strømmen")),
              std::string::npos);
    EXPECT_EQ(classOfText(d.svg, "Kortslutning"), "mut");
    EXPECT_EQ(classOfText(d.svg, eq("Ik", 60, "A")), "hl");
    EXPECT_EQ(count(d.svg, "<rect"), 3); // the box, the cell's gap and the inner resistance
    // The load's symbol must be missing altogether, not merely shown without a value.
    EXPECT_FALSE(showsText(d.svg, "R<tspan dy=\"4\" font-size=\"11\">y</tspan><tspan "
                                  "dy=\"-4\"></tspan>"));

    // Without a formula and for an ordinary one: one cell, a load.
    for (const std::string& formulaId : {std::string(), batt->id}) {
        d = drawCircuitFigure([&] {
            // n is given but must be ignored outside the cells formula: E stays 12 V and I = 12 /
            // (0.2 + 5.8) = 2 A. The load voltage is 2 · 5.8 = 11.6 V, the same as 12 − 2 · 0.2.
            return fl::battFigure({{"E", 12}, {"RI", 0.2}, {"Ry", 5.8}, {"n", 4}},
                                  solvedFor("E", {"I", "E", "RI", "Ry"}), formulaId);
        });
        EXPECT_NEAR(figtest::textWith(d.svg, "Batteri").y, 35, 0.06);
        EXPECT_EQ(classOfText(d.svg, "E = " + fl::fmtValUnit(12, "V")), "hl");
        EXPECT_TRUE(showsText(d.svg, eq("I", 2, "A")));
        EXPECT_TRUE(showsText(d.svg, eq("Uy", 11.6, "V")));
        // One more rectangle than in the short circuit, for the load.
        EXPECT_EQ(count(d.svg, "<rect"), 4);
    }
    // No current known: no arrow, no load voltage.
    d = drawCircuitFigure([&] {
        return fl::battFigure({}, solvedFor("E", {"E", "Uy", "UI"}), batt->id);
    });
    EXPECT_EQ(classOfText(d.svg, "E"), "hl");
    // The arrow is the only path this figure could contain, so a count of zero shows that it was
    // left out.
    EXPECT_EQ(count(d.svg, "<path"), 0);
}

TEST(FormulaFigureCircuits, MetersAndCables) {
    // Voltmeter with series resistor; the current line shows "?" without UV or RV.
    Drawn d = drawCircuitFigure([] {
        // The meter's own values give the common current, 10 / 10000 = 0.001 A. The series
        // resistor takes the rest of the voltage, 230 − 10 = 220 V, which agrees with 0.001 ·
        // 220000.
        return fl::formodFigure({{"U", 230}, {"UV", 10}, {"RV", 10000}, {"RF", 220000}},
                                solvedFor("RF", {"RF", "U", "UV", "RV"}));
    });
    EXPECT_NE(d.html.find(caption("Formodstanden sidder i serie med voltmeteret")),
              std::string::npos);
    EXPECT_EQ(classOfText(d.svg, eq("RF", 220000, "Ω")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("UF", 220, "V")), "mut");
    EXPECT_EQ(classOfText(d.svg, "I = " + fl::fmtValUnit(0.001, "A")), "mut");
    d = drawCircuitFigure([] {
        return fl::formodFigure({{"U", 230}}, solvedFor("RF", {"RF", "U"}));
    });
    EXPECT_TRUE(showsText(d.svg, "I = ? A"));
    EXPECT_TRUE(showsText(d.svg, "U<tspan dy=\"4\" font-size=\"11\">F</tspan><tspan "
                                 "dy=\"-4\"></tspan>"));

    // Ammeter with shunt: the shunt takes the rest of the current.
    d = drawCircuitFigure([] {
        // The shunt carries 5 − 0.1 = 4.9 A at the meter's voltage of 0.05 V, hence Rsh = 0.05 /
        // 4.9. Ish is not in the map, so its label has to be worked out.
        return fl::shuntFigure({{"I", 5}, {"IA", 0.1}, {"UA", 0.05}, {"Rsh", 0.05 / 4.9}},
                               solvedFor("IA", {"Rsh", "I", "IA", "UA"}));
    });
    EXPECT_NE(d.html.find(caption(
                  "Shunten sidder parallelt med amperemeteret og tager resten af strømmen")),
              std::string::npos);
    EXPECT_EQ(classOfText(d.svg, eq("IA", 0.1, "A")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("Ish", 4.9, "A")), "mut");
    EXPECT_EQ(classOfText(d.svg, "Belastning"), "");
    EXPECT_EQ(count(d.svg, "<polyline"), 2);
    // Wide enough for the load's name right of its box.
    EXPECT_EQ(d.html.rfind("<p class=\"fig\"><img src=\"f:0\" width=\"500\" height=\"225\">", 0),
              0u)
        << d.html;

    // Two-wire cable: half the conductor length each way; joint classes.
    d = drawCircuitFigure([] {
        // l is the length of conductor, out and back, so the cable label shows 40 / 2 = 20 m each
        // way. The resistance fits too: 0.0175 · 40 / 2.5 = 0.28 Ω.
        return fl::wireFigure({{"RL", 0.28}, {"rho", 0.0175}, {"l", 40}, {"q", 2.5}},
                              solvedFor("q", {"RL", "rho", "l", "q"}));
    });
    EXPECT_EQ(classOfText(d.svg, "kabel: " + fl::fmtValUnit(20, "m") + " frem + " +
                                     fl::fmtValUnit(20, "m") + " tilbage"),
              "mut");
    // Two quantities share one text and so one class: finding q alone highlights the whole label.
    // The label with RL and rho stays plain, since both are in the formula and neither is the one
    // found.
    EXPECT_EQ(classOfText(d.svg, eq("l", 40, "m") + "  ·  " + eq("q", 2.5, "mm²")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("RL", 0.28, "Ω") + "   (" + eq("rho", 0.0175, "Ω·mm²/m") + ")"),
              "");
    EXPECT_NE(d.html.find(caption("Strømmen løber gennem begge ledere, derfor er lederlængden "
                                  "l = 2 × kabellængden")),
              std::string::npos);
}

TEST(FormulaFigureCircuits, VoltageDrop) {
    const std::vector<std::string> vd1{"dU", "I", "RL"};
    Drawn d = drawCircuitFigure([&] {
        // The drop is not given and must come from 10 · 0.5 = 5 V.
        return fl::vdFigure({{"I", 10}, {"RL", 0.5}}, solvedFor("dU", vd1));
    });
    EXPECT_EQ(classOfText(d.svg, eq("dU", 5, "V")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("I", 10, "A")), "");
    EXPECT_NE(d.html.find(caption("Spændingsfaldet ΔU sker i ledningen – resten "
                                  "(U<sub>B</sub>) når frem til belastningen")),
              std::string::npos);
    d = drawCircuitFigure([&] {
        return fl::vdFigure({{"I", 10}, {"RL", 0.5}, {"dUp", 2.2}}, solvedFor("RL", vd1));
    });
    // The drop is muted here even though vd1 contains dU. In this figure dU and UB are either
    // highlighted as the result or muted, as the vd2 checks below show again. A known dUp is added
    // in brackets to the same label.
    EXPECT_EQ(classOfText(d.svg, eq("dU", 5, "V") + "  (" + fl::fmtValUnit(2.2, "%") + ")"), "mut");
    EXPECT_EQ(classOfText(d.svg, eq("RL", 0.5, "Ω")), "hl");

    const std::vector<std::string> vd2{"dU", "U", "UB"};
    const Values v2{{"U", 230}, {"UB", 225}, {"dU", 5}};
    d = drawCircuitFigure([&] { return fl::vdFigure(v2, solvedFor("UB", vd2)); });
    EXPECT_EQ(classOfText(d.svg, eq("UB", 225, "V")), "hl");
    EXPECT_TRUE(showsText(d.svg, "Ledning")); // no RL in this formula
    EXPECT_EQ(count(d.svg, "<path"), 0);      // no current known, no arrow
    d = drawCircuitFigure([&] { return fl::vdFigure(v2, solvedFor("U", vd2)); });
    EXPECT_EQ(classOfText(d.svg, eq("U", 230, "V")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("dU", 5, "V")), "mut");
    EXPECT_EQ(classOfText(d.svg, eq("UB", 225, "V")), "mut");
}

TEST(FormulaFigureCircuits, Transformer) {
    PaletteScope light{fl::Palette{}};
    const auto hl = solvedFor("U1", {"U1", "U2", "N1", "N2"});
    Drawn d = drawCircuitFigure([&] {
        return fl::trafoFormulaFigure({{"U1", 400}, {"U2", 230}}, hl);
    });
    EXPECT_NE(
        d.html.find(caption("Transformer – primærsiden til venstre, sekundærsiden til højre")),
        std::string::npos);
    // Matching the complete text element fixes position and anchor as well as class: primary
    // labels end at x = 110 and secondary labels start at x = 360, so both grow away from the
    // windings.
    EXPECT_NE(d.svg.find(fl::svgText(110, 90, eq("U1", 400, "V"), "end", "hl")), std::string::npos);
    EXPECT_NE(d.svg.find(fl::svgText(360, 90, eq("U2", 230, "V"), "start", "")), std::string::npos);
    // Each winding is five half circles of radius 10, each ending 20 px below its start. Only the
    // sweep flag differs: 1 bulges to the right and 0 to the left, so the two windings have to be
    // counted separately.
    EXPECT_EQ(count(d.svg, "a10 10 0 0 1 0 20"), 5);
    EXPECT_EQ(count(d.svg, "a10 10 0 0 0 0 20"), 5);
    EXPECT_EQ(classOfText(d.svg, "Primær"), "mut");
    EXPECT_EQ(classOfText(d.svg, "Sekundær"), "mut");
    // The four are the two voltages and the two side names. N1 and N2 belong to the formula but
    // have no value, and here that means no label at all rather than a bare symbol.
    EXPECT_EQ(figtest::shownTexts(d.svg).size(), 4u); // no ratio line without "u"

    d = drawCircuitFigure([&] {
        // I1 and u lie outside the formula and are muted, while N1 is in it and stays plain. The
        // rows are 20 px apart, and the ratio is centred at 235, midway between 110 and 360.
        return fl::trafoFormulaFigure({{"U1", 400}, {"I1", 2}, {"N1", 500}, {"u", 1.74}}, hl);
    });
    EXPECT_NE(d.svg.find(fl::svgText(110, 110, eq("I1", 2, "A"), "end", "mut")), std::string::npos);
    EXPECT_NE(d.svg.find(fl::svgText(110, 130, eq("N1", 500, ""), "end", "")), std::string::npos);
    EXPECT_NE(d.svg.find(fl::svgText(235, 200, eq("u", 1.74, ""), "middle", "mut")),
              std::string::npos);
}

TEST(FormulaFigureCircuits, EffectiveValue) {
    const std::vector<std::string> vars{"Ueff", "Umax"};
    Drawn d = drawCircuitFigure([&] {
        // The pair matches the caption's factor: 0.707 · 325 ≈ 229.8.
        return fl::effFigure({{"Umax", 325}, {"Ueff", 229.8}}, solvedFor("Ueff", vars));
    });
    EXPECT_NE(d.html.find(caption("Sinuskurve – effektværdien er 0,707 · maksimalværdien")),
              std::string::npos);
    EXPECT_EQ(classOfText(d.svg, eq("Ueff", 229.8, "V")), "hl");
    EXPECT_EQ(classOfText(d.svg, eq("Umax", 325, "V")), "");
    // The same curve whatever the values.
    const Drawn other = drawCircuitFigure([&] {
        return fl::effFigure({{"Umax", 10}}, solvedFor("Umax", vars));
    });
    // Cuts out the first path element up to its closing mark, leaving out the labels, which do
    // differ. The figure must contain a path, because substr throws when it is given npos as its
    // start.
    const auto curve = [](const std::string& svg) {
        const auto at = svg.find("<path");
        return svg.substr(at, svg.find("/>", at) - at);
    };
    EXPECT_EQ(curve(d.svg), curve(other.svg));
    // The effective value is not worked out from Umax: without a value of its own it appears as
    // the symbol alone.
    EXPECT_EQ(classOfText(other.svg, fl::svgSymbol("Ueff")), "");
}

} // namespace
