#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/vec_solve.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
using Values = std::map<std::string, double>;

using VecSolve = ToolTest;

const char* const leftHint = "x er negativ, så vektoren peger mod venstre: læg 180° til → ";
const char* const turnHint = "Vinklen regnes mod uret fra x-aksen: ";

TEST_F(VecSolve, WorkedSums) {
    struct Case {
        Rows rows;
        double v;
        double angle;
        std::string facit;
        bool atanStep;
        std::string hint; // "" for none
    };
    const Case cases[] = {
        {{{"4", "0"}}, 4, 0, "| = 4 ved 0°", true, ""},
        {{{"5", "30"}}, 5, 30, "| = 5 ved 30°", true, ""},
        {{{"3", "0"}, {"4", "90"}}, 5, 53.13010235415598, "| = 5 ved 53,13°", true, ""},
        {{{"2", "180"}}, 2, 180, "| = 2 ved 180°", true, std::string(leftHint) + "<b>180°</b>"},
        {{{"1", "270"}}, 1, 270, "| = 1 ved 270°", false, std::string(turnHint) + "<b>270°</b>"},
        {{{"1", "-30"}}, 1, 330, "| = 1 ved 330°", true, std::string(turnHint) + "<b>330°</b>"},
        {{{"5", "0"}, {"5", "180"}},
         0,
         0,
         "| = 0 ved 0°",
         false,
         std::string(turnHint) + "<b>0°</b>"},
    };
    for (const auto& c : cases) {
        fl::ToolOut out;
        Values vals;
        fl::vecSolve(out, c.rows, &vals);
        ASSERT_TRUE(out.ok) << c.facit << out.message;
        EXPECT_NEAR(vals.at("v"), c.v, 1e-9 * std::max(1.0, c.v)) << c.facit;
        ASSERT_EQ(out.values.size(), 2u);
        EXPECT_EQ(out.values[0].name, "v");
        EXPECT_EQ(out.values[0].unit, "");
        EXPECT_EQ(out.values[1].name, "V");
        EXPECT_EQ(out.values[1].unit, "°");
        EXPECT_NEAR(out.values[1].value, c.angle, 1e-9 * std::max(1.0, c.angle)) << c.facit;
        EXPECT_TRUE(has(out.html, c.facit)) << c.facit;
        const auto angleSection = out.html.find("Resultantens vinkel – tan V = y / x");
        ASSERT_NE(angleSection, std::string::npos);
        const std::string tail = out.html.substr(angleSection);
        EXPECT_EQ(has(tail, "tan<sup>\u22121</sup>"), c.atanStep) << c.facit;
        if (c.hint.empty())
            EXPECT_FALSE(has(tail, "hint0")) << c.facit;
        else
            EXPECT_TRUE(has(tail, c.hint)) << c.facit;
    }
}

TEST_F(VecSolve, ComponentsAndFigure) {
    fl::ToolOut out;
    Values vals;
    fl::vecSolve(out, {{"3", "0"}, {"4", "90"}}, &vals);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(vals.at("x2"), 0);
    EXPECT_EQ(vals.at("y1"), 0);
    EXPECT_EQ(vals.at("xs"), 3);
    EXPECT_EQ(vals.at("ys"), 4);
    EXPECT_TRUE(has(out.html, "Vektor 2 opløses i komposanter"));
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    figtest::expectGoodSvg(fl::sheetImages().figures[0]);
    EXPECT_TRUE(has(out.html, "Vektorerne lagt i forlængelse af hinanden · resultanten er blå"));
}

TEST_F(VecSolve, EmptyRowsAreSkippedAndNumberingStaysContinuous) {
    fl::ToolOut out;
    Values vals;
    fl::vecSolve(out, {{"", ""}, {"3", "0"}, {" ", ""}, {"4", "90"}, {"", ""}}, &vals);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(vals.at("v2"), 4);
    EXPECT_EQ(vals.count("v3"), 0u);
    EXPECT_TRUE(has(out.html, "Vektor 2 opløses i komposanter"));
    EXPECT_FALSE(has(out.html, "Vektor 3"));
}

TEST_F(VecSolve, Messages) {
    struct Case {
        Rows rows;
        std::string message;
    };
    const std::string both = "Hver vektor skal have både en længde og en vinkel.";
    const Case cases[] = {
        {{}, "Tilføj mindst én vektor."},
        {{{"", ""}, {"", ""}}, "Tilføj mindst én vektor."},
        {{{"3", ""}}, both},
        {{{"3", "0"}, {"", "90"}}, both},
        {{{"tre", "0"}}, both},
        {{{"1e200", "0"}},
         "Noget passer ikke – tjek værdierne. <span class=\"crumb\">tallene er for store til at "
         "regne med</span>"},
        {{{"1e200", "45"}, {"1e200", "10"}},
         "Noget passer ikke – tjek værdierne. <span class=\"crumb\">tallene er for store til at "
         "regne med</span>"},
    };
    for (const auto& c : cases) {
        fl::ToolOut out;
        out.html = "old";
        EXPECT_NO_THROW(fl::vecSolve(out, c.rows));
        EXPECT_FALSE(out.ok) << c.message;
        EXPECT_TRUE(has(out.message, c.message)) << out.message;
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
}

// Independent route: the sum of std::polar terms.
TEST_F(VecSolve, RandomSumsAgreeWithPolarTerms) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> length(0.001, 1e4), angle(-720, 720);
    std::uniform_int_distribution<int> count(1, 7);
    for (int round = 0; round < 200; ++round) {
        Rows rows;
        std::complex<double> sum;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            const double l = length(rng), a = angle(rng);
            char lt[64], at[64];
            std::snprintf(lt, 64, "%.17g", l);
            std::snprintf(at, 64, "%.17g", a);
            rows.emplace_back(lt, at);
            sum += std::polar(l, a * std::numbers::pi / 180);
        }
        fl::ToolOut out;
        Values vals;
        fl::vecSolve(out, rows, &vals);
        ASSERT_TRUE(out.ok) << out.message;
        const double scale = 1e4 * n;
        EXPECT_NEAR(vals.at("xs"), sum.real(), scale * 1e-12);
        EXPECT_NEAR(vals.at("ys"), sum.imag(), scale * 1e-12);
        EXPECT_NEAR(vals.at("v"), std::abs(sum), scale * 1e-12);
        double expected = std::arg(sum) * 180 / std::numbers::pi;
        if (expected < 0)
            expected += 360;
        const double got = out.values[1].value;
        EXPECT_GE(got, 0);
        EXPECT_LT(got, 360);
        // Compare on the circle so that 359.9999… and 0 agree.
        const double diff = std::remainder(got - expected, 360.0);
        EXPECT_NEAR(diff, 0, 1e-7) << got << " " << expected;
    }
}

} // namespace
