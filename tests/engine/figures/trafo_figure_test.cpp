#include "figures/trafo_figure.h"

#include "core/palette.h"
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

} // namespace
