/*
 * Checks the drawing from fl::motorFigure by searching the SVG text for labels, lines, positions
 * and colours. The function takes the known values by key, a callback that gives each key its
 * class, and flags for three phases and star-delta start. A quantity without a value is drawn as
 * its symbol followed by " = ?", so labels can be located even with an empty map. The expected
 * coordinates are literal, so a change to the layout has to be made here as well.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "figures/svg_style.h"
#include "tool_test.h"
#include "tools/motor_figure.h"

namespace {

// A callback that marks nothing, for the tests where colour plays no part.
std::string none(const std::string&) {
    return "";
}

// The settings are shared by the program and SetUp changes them. guard_ is built before SetUp runs
// and destroyed after the test body, so it spans the change.
class MotorFigure : public ::testing::Test {
protected:
    void SetUp() override { fl::settings().decimalComma = true; }
    SettingsGuard guard_;
};

TEST_F(MotorFigure, SizeAndSupplyLinesFollowThePhases) {
    struct Case {
        bool threePhase;
        bool starDelta;
        std::vector<std::string> lines;
        std::string motor;
        double voltageY;
        double currentY;
    };
    // Both start types are tried with both supplies, because star-delta start must leave the
    // supply lines and the labels beside them where they were.
    const Case cases[] = {
        {true,
         false,
         {"x1=\"60\" y1=\"62\" x2=\"245.5\" y2=\"62\"", "x1=\"60\" y1=\"92\" x2=\"238\" y2=\"92\"",
          "x1=\"60\" y1=\"122\" x2=\"245.5\" y2=\"122\""},
         "3~",
         148,
         34},
        {true, true, {"y1=\"62\"", "y1=\"92\"", "y1=\"122\""}, "3~", 148, 34},
        {false,
         false,
         {"x1=\"60\" y1=\"77\" x2=\"241.8\" y2=\"77\"",
          "x1=\"60\" y1=\"107\" x2=\"241.8\" y2=\"107\""},
         "1~",
         133,
         49},
        {false, true, {"y1=\"77\"", "y1=\"107\""}, "1~", 133, 49},
    };
    for (const Case& c : cases) {
        const std::string svg = fl::motorFigure({}, none, c.threePhase, c.starDelta);
        figtest::expectGoodSvg(svg);
        EXPECT_TRUE(has(svg, "viewBox=\"0 0 660 276\" width=\"660\" height=\"276\""));
        // Supply lines start at x = 60, so counting that text also catches a line too many, such
        // as a third one on a single-phase motor.
        EXPECT_EQ(figtest::count(svg, "x1=\"60\""), int(c.lines.size()));
        for (const std::string& line : c.lines)
            EXPECT_TRUE(has(svg, line)) << line;
        EXPECT_TRUE(figtest::hasText(svg, c.motor));
        EXPECT_TRUE(figtest::hasText(svg, c.threePhase ? "L₃" : "N"));
        // The voltage and the frequency side by side on one line.
        const auto u = figtest::textWith(svg, fl::svgSymbol("U_N") + " = ?");
        const auto f = figtest::textWith(svg, fl::svgSymbol("f") + " = ?");
        EXPECT_NEAR(u.y, c.voltageY, 0.1);
        EXPECT_NEAR(f.y, c.voltageY, 0.1);
        EXPECT_LT(u.x, f.x);
        EXPECT_NEAR(figtest::textWith(svg, fl::svgSymbol("I_N") + " = ?").y, c.currentY, 0.1);
        // Every quantity unknown: the star-delta current only with star-delta start.
        EXPECT_EQ(figtest::hasText(svg, fl::svgSymbol("I_stY") + " = ?"), c.starDelta);
        for (const char* key :
             {"P_1", "eta", "cosphi", "P_tab", "S", "Q", "n_s", "s", "I_st", "f_r", "p", "M", "nr"})
            EXPECT_TRUE(has(svg, fl::svgSymbol(key) + " = ?")) << key;
    }
}

TEST_F(MotorFigure, BoxRowPositionsAndValues) {
    // Mixes small, fractional and six-digit values so that label widths vary; 25.6667 is a third
    // of 77.
    const std::map<std::string, double> values = {{"I_st", 77}, {"I_stY", 25.6667}, {"f_r", 1.8},
                                                  {"p", 2},     {"P_1", 123456},    {"U_N", 400},
                                                  {"f", 50},    {"P_2", 5500}};
    const std::string svg = fl::motorFigure(values, none, true, true);
    figtest::expectGoodSvg(svg);
    EXPECT_FALSE(has(svg, "nan") || has(svg, "inf"));
    const auto ist = figtest::textWith(svg, fl::svgEqLabel("I_st", 77, "A"));
    const auto isty = figtest::textWith(svg, fl::svgEqLabel("I_stY", 25.6667, "A"));
    const auto p = figtest::textWith(svg, fl::svgEqLabel("p", 2, ""));
    // The boxes in the row stand 156 apart: 95, 251, 407, 563. With I_stY shown, p is fourth.
    EXPECT_NEAR(ist.x, 95, 1e-9);
    EXPECT_NEAR(isty.x, 251, 1e-9);
    EXPECT_NEAR(p.x, 563, 1e-9);
    EXPECT_NEAR(p.y, 242, 0.1);
    EXPECT_TRUE(figtest::hasText(svg, fl::svgEqLabel("P_2", 5500, "W") + " (akslen)"));
    const std::string plain = fl::motorFigure(values, none, true, false);
    // Without the star current the row closes up, so p moves one step left, from 563 to 407,
    // instead of leaving a gap.
    EXPECT_NEAR(figtest::textWith(plain, fl::svgEqLabel("p", 2, "")).x, 407, 1e-9);
}

// Each label takes its own key's class, the voltage and the frequency too; a value not known
// shows "?" muted even when the callback calls its key found.
TEST_F(MotorFigure, EachLabelTakesItsOwnClassAndUnknownsAreMuted) {
    const fl::Palette& p = fl::palette();
    // Calls all keys found, including those missing from the map, to show that a missing value
    // outranks the callback.
    const auto all = [](const std::string&) { return std::string("hl"); };
    const std::map<std::string, double> values{{"U_N", 400}, {"P_2", 5500}, {"eta", 0.85}};
    const std::string lit = fl::motorFigure(values, all, true, true);
    for (const auto& text : figtest::textsOf(lit))
        if (has(text.content, " = ?")) {
            EXPECT_EQ(text.fill, p.muted) << text.content;
        }
    EXPECT_EQ(figtest::textWith(lit, fl::svgEqLabel("U_N", 400, "V")).fill, p.accent);
    EXPECT_EQ(figtest::textWith(lit, fl::svgEqLabel("eta", 0.85, "")).fill, p.accent);
    // U_N and f share a line in the drawing, so marking just f shows that the two do not take a
    // common class: the voltage keeps the plain text colour.
    const auto onlyF = [](const std::string& key) { return std::string(key == "f" ? "hl" : ""); };
    const std::string given = fl::motorFigure({{"U_N", 400}, {"f", 50}}, onlyF, false, false);
    EXPECT_EQ(figtest::textWith(given, fl::svgEqLabel("U_N", 400, "V")).fill, p.text);
    EXPECT_EQ(figtest::textWith(given, fl::svgEqLabel("f", 50, "Hz")).fill, p.accent);
}

} // namespace
