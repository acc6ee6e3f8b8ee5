#include "figures/trafo_figure.h"

#include "core/palette.h"
#include "core/quantity.h"
#include "figures/label_placement.h"
#include "svg_check.h"
#include "svg_query.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST(TrafoFigure, BottomLineFollowsFirstHighlight) {
    const auto solver = [](const std::string& key) {
        return key == "n" ? std::string("hl") : std::string();
    };
    const std::string svg =
        fl::trafoFigure({{"U_P", 230}, {"U_S", 23}, {"S", 100}, {"n", 10}, {"R_B", 0}}, solver);
    figtest::expectGoodSvg(svg);
    bool found = false;
    for (const auto& t : figtest::textsOf(svg))
        if (t.content.find("·") != std::string::npos &&
            t.content.find("Primær") == std::string::npos) {
            found = true;
            EXPECT_EQ(t.fill, fl::palette().accent);
        }
    EXPECT_TRUE(found);
    // A value of 0 is a value; infinity is unknown.
    EXPECT_EQ(svg.find("(belastning)"), std::string::npos);
    const std::string inf = fl::trafoFigure({{"U_P", std::numeric_limits<double>::infinity()}},
                                            [](const std::string&) { return std::string(); });
    EXPECT_EQ(figtest::count(inf, "= ?"), 2 * 9);
}

// The load label and the bottom line: the load of an empty map is muted, a given one muted,
// a found one (or an unfound one under the solver's callback) highlighted.
TEST(TrafoFigure, LoadAndBottomLineClasses) {
    const fl::Palette& p = fl::palette();
    const auto none = [](const std::string&) { return std::string(); };
    const auto given = [](const std::string& key) {
        return key == "R_B" || key == "U_S" ? std::string() : std::string("hl");
    };
    const auto loadOf = [](const std::string& svg) {
        for (const auto& t : figtest::textsOf(svg))
            if (t.x == 560 && t.anchor == "start" &&
                t.content.find("(belastning)") != std::string::npos)
                return t;
        for (const auto& t : figtest::textsOf(svg))
            if (t.x == 560 && t.content.find("Ω") != std::string::npos)
                return t;
        return figtest::SvgTextElement();
    };
    const auto bottomOf = [](const std::string& svg) {
        for (const auto& t : figtest::textsOf(svg))
            if (t.content.find("   ·   ") != std::string::npos)
                return t;
        return figtest::SvgTextElement();
    };
    const std::string empty = fl::trafoFigure({}, none);
    EXPECT_EQ(loadOf(empty).fill, p.muted);
    EXPECT_EQ(loadOf(empty).content, fl::svgSymbol("R_B") + " (belastning)");
    EXPECT_EQ(bottomOf(empty).content, fl::svgSymbol("n") + " = ?   ·   " + fl::svgSymbol("S") +
                                           " = ?   ·   " + fl::svgSymbol("NV") + " = ?");
    EXPECT_EQ(bottomOf(empty).fill, p.text);
    const std::string givenLoad = fl::trafoFigure({{"R_B", 2.3}, {"U_S", 23}}, given);
    EXPECT_EQ(loadOf(givenLoad).fill, p.muted);
    const std::string foundLoad = fl::trafoFigure({{"R_B", 2.3}}, given);
    EXPECT_EQ(loadOf(foundLoad).fill, p.muted); // "hl" would colour it; given above returns ""
    const auto solver = [](const std::string& key) {
        return key == "U_P" || key == "S" ? std::string() : std::string("hl");
    };
    const std::string solved = fl::trafoFigure({{"U_P", 230}, {"S", 1000}, {"R_B", 0.529}}, solver);
    EXPECT_EQ(loadOf(solved).fill, p.accent);
    EXPECT_EQ(bottomOf(solved).fill, p.accent);
    const std::string unfound = fl::trafoFigure({{"U_P", 230}}, solver);
    EXPECT_EQ(loadOf(unfound).fill, p.accent);
    EXPECT_EQ(loadOf(unfound).content, fl::svgSymbol("R_B") + " (belastning)");
}

// The primary voltage label stays inside the figure however long its value is, and left of
// the source (x 110) for any value a transformer has; a short one keeps its place at x 102.
TEST(TrafoFigure, LongPrimaryVoltageStaysInside) {
    struct Case {
        double value;
        const char* cls;
        bool clearOfSource;
    };
    const Case cases[] = {{230, "", true},          {123456, "", true},
                          {1.2345678e7, "", true},  {1.2345e5, "hl", true},
                          {-1.2345e-12, "", false}, {-1.2345e-12, "hl", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto classOf = [&c](const std::string& key) {
            return key == "U_P" ? std::string(c.cls) : std::string();
        };
        const std::string svg = fl::trafoFigure({{"U_P", c.value}}, classOf);
        figtest::expectGoodSvg(svg);
        const std::string text = fl::svgEqLabel("U_P", c.value, "V");
        const figtest::SvgTextElement label = figtest::textWith(svg, text);
        // 6.6 px a character at 15 px in the serif figure font (measured on screen), bold 10 %
        // wider.
        const bool small = svg.find("font-size=\"13\"") != std::string::npos;
        const double width =
            fl::visibleLength(text) * 6.6 * (*c.cls ? 1.1 : 1.0) * (small ? 13.0 / 15 : 1.0);
        const double left = label.anchor == "end" ? label.x - width : label.x;
        EXPECT_GE(left, 0);
        if (c.clearOfSource) {
            EXPECT_LE(left + width, 110);
        }
        if (c.value == 230) {
            EXPECT_EQ(label.anchor, "end");
            EXPECT_EQ(label.x, 102);
            EXPECT_FALSE(small);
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
