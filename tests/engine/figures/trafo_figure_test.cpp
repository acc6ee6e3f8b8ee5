#include "figures/trafo_figure.h"

#include "core/palette.h"
#include "core/quantity.h"
#include "figure_clash.h"
#include "figures/label_placement.h"
#include "svg_check.h"
#include "svg_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

TEST(TrafoFigure, EmptyValuesShowUnknowns) {
    const std::string svg = fl::trafoFigure({}, [](const std::string&) { return std::string(); });
    figtest::expectGoodSvg(svg);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 285\" "
                        "width=\"680\" height=\"285\">",
                        0),
              0u);
    // Six labels and three on the bottom line carry "= ?"; the load never does.
    EXPECT_EQ(figtest::count(svg, "= ?"), 2 * 9); // each label is drawn with its halo
    EXPECT_NE(svg.find(" (belastning)"), std::string::npos);
    EXPECT_TRUE(figtest::hasText(svg, "Primær · Sekundær"));
    EXPECT_EQ(figtest::count(svg, "r=\"4\" fill=\"" + fl::palette().panel + "\""), 4);
}

// The bottom line writes n, S and N/V each in its own class: found, given, or muted when not
// known, so a "?" never shows in the found colour above "Blå værdier er fundet ved udregning".
TEST(TrafoFigure, BottomLineAndLoadClasses) {
    figtest::PaletteScope light{fl::Palette{}};
    const fl::Palette& p = fl::palette();
    const auto none = [](const std::string&) { return std::string(); };
    // The solver's callback: "hl" for every key not given.
    const auto solver = [](const std::string& key) {
        return key == "U_P" || key == "U_S" || key == "S" ? std::string() : std::string("hl");
    };
    const auto fillOf = [](const std::string& svg, const std::string& content) {
        return figtest::textWith(svg, content).fill;
    };
    const std::string n = fl::svgSymbol("n"), s = fl::svgSymbol("S"), nv = fl::svgSymbol("NV");
    const std::string load = fl::svgSymbol("R_B") + " (belastning)";
    struct Case {
        const char* name;
        std::map<std::string, double> values;
        bool solved;
        std::vector<std::pair<std::string, std::string>> want; // text, fill
    };
    const std::vector<Case> cases{
        {"empty",
         {},
         false,
         {{n + " = ?", p.muted}, {s + " = ?", p.muted}, {nv + " = ?", p.muted}, {load, p.muted}}},
        {"n found, S given, N/V unknown",
         {{"U_P", 230}, {"U_S", 23}, {"S", 100}, {"n", 10}},
         true,
         {{fl::svgEqLabel("n", 10, ""), p.accent},
          {fl::svgEqLabel("S", 100, "VA"), p.text},
          {nv + " = ?", p.muted},
          {fl::svgSymbol("N_P") + " = ?", p.muted},
          {fl::svgSymbol("I_S") + " = ?", p.muted},
          {load, p.muted}}},
        {"load found",
         {{"U_P", 230}, {"R_B", 0.529}},
         true,
         {{fl::svgEqLabel("R_B", 0.529, "Ω"), p.accent}}},
        {"load given",
         {{"R_B", 2.3}, {"U_S", 23}},
         false,
         {{fl::svgEqLabel("R_B", 2.3, "Ω"), p.muted}}},
        {"a value of 0 is a value, infinity is not",
         {{"U_P", std::numeric_limits<double>::infinity()}, {"n", 0}},
         true,
         {{fl::svgSymbol("U_P") + " = ?", p.muted}, {fl::svgEqLabel("n", 0, ""), p.accent}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg =
            c.solved ? fl::trafoFigure(c.values, solver) : fl::trafoFigure(c.values, none);
        figtest::expectGoodSvg(svg);
        for (const auto& [text, fill] : c.want)
            EXPECT_EQ(fillOf(svg, text), fill) << text;
        // The three stand on one line, in order, clear of each other.
        const auto tn = figtest::textsOf(svg);
        std::vector<figtest::SvgTextElement> bottom;
        for (const auto& t : tn)
            if (std::abs(t.y - 266) < 0.1 && t.content != "·")
                bottom.push_back(t);
        ASSERT_EQ(bottom.size(), 3u);
        EXPECT_LT(bottom[0].x, bottom[1].x);
        EXPECT_LT(bottom[1].x, bottom[2].x);
        EXPECT_TRUE(figtest::figureClashes(svg).empty());
    }
}

// The primary voltage label stays inside the figure however long its value is, always left of
// the source (x 110), ending at x 102: a value too long for the room grows the figure leftwards.
TEST(TrafoFigure, LongPrimaryVoltageStaysInside) {
    struct Case {
        double value;
        const char* cls;
    };
    const Case cases[] = {{230, ""},        {123456, ""},      {1.2345678e7, ""},
                          {1.2345e5, "hl"}, {-1.2345e-12, ""}, {-1.2345e-12, "hl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto classOf = [&c](const std::string& key) {
            return key == "U_P" ? std::string(c.cls) : std::string();
        };
        const std::string svg = fl::trafoFigure({{"U_P", c.value}}, classOf);
        figtest::expectGoodSvg(svg);
        const std::string text = fl::svgEqLabel("U_P", c.value, "V");
        const figtest::SvgTextElement label = figtest::textWith(svg, text);
        EXPECT_EQ(label.anchor, "end");
        EXPECT_EQ(label.x, 102);
        // Whole on the canvas and clear of the source, by the reckoning that covers the ink.
        EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
        if (c.value == 230) {
            EXPECT_EQ(svg.find("font-size=\"13\""), std::string::npos);
            EXPECT_EQ(
                svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 285\"", 0),
                0u);
        }
    }
    // Same elements in the same order whatever the value.
    const auto none = [](const std::string&) { return std::string(); };
    const auto tags = [](const std::string& svg) {
        std::string names;
        for (auto at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1))
            names += svg.substr(at, svg.find_first_of(" >", at) - at);
        return names;
    };
    EXPECT_EQ(tags(fl::trafoFigure({{"U_P", 230}}, none)),
              tags(fl::trafoFigure({{"U_P", -1.2345e-12}}, none)));
}

} // namespace
