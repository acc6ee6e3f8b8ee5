/*
 * Checks fl::vecSolve, which adds vectors typed as rows of length and angle. Each row is resolved
 * into x and y, the components are summed, and the sums are turned back into a length v and an
 * angle V from 0° up to 360°. The row number runs through everything: names in the map such as x2
 * and y2, the working, the figure, the messages and the marked fields. Figures gather in
 * fl::sheetImages(), shared between solves, so a test that looks at figures after several solves
 * calls fl::resetSheetImages() between them.
 */
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/isolate.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/vec_solve.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
using Values = std::map<std::string, double>;

using VecSolve = ToolTest;

// Radians in one degree: multiply to get radians, divide to get degrees.
constexpr double kVecDegree = std::numbers::pi / 180;

// The hint for a resultant with negative x, where tan⁻¹ alone gives the opposite direction. The
// corrected angle follows in bold.
const char* const leftHint = "x er negativ, så vektoren peger mod venstre: læg 180° til → ";
// The hint for an angle that would otherwise be negative or does not come from tan⁻¹, such as -30°
// written as 330°.
const char* const turnHint = "Vinklen regnes mod uret fra x-aksen: ";

TEST_F(VecSolve, WorkedSums) {
    struct Case {
        Rows rows;
        double v;
        double angle;
        std::string facit;
        // Whether the working has a tan⁻¹ step. Straight down it has none, since x is 0 there and
        // y / x has no value.
        bool atanStep;
        std::string hint; // "" for none
    };
    // At 180° y / x is 0, so tan⁻¹ gives 0° and the half turn supplies the answer. At -30° a full
    // turn is added instead. In the last case x is about -2.819 and y about -3.026, so y / x is
    // 1.073 and the length √(7.947 + 9.157) = 4.1357.
    const Case cases[] = {
        {{{"4", "0"}}, 4, 0, "| = 4 ved 0°", true, ""},
        {{{"5", "30"}}, 5, 30, "| = 5 ved 30°", true, ""},
        {{{"3", "0"}, {"4", "90"}}, 5, 53.13010235415598, "| = 5 ved 53,13°", true, ""},
        {{{"2", "180"}}, 2, 180, "| = 2 ved 180°", true, std::string(leftHint) + "<b>180°</b>"},
        {{{"1", "270"}}, 1, 270, "| = 1 ved 270°", false, std::string(turnHint) + "<b>270°</b>"},
        {{{"1", "-30"}}, 1, 330, "| = 1 ved 330°", true, std::string(turnHint) + "<b>330°</b>"},
        // tan⁻¹ gives 47,028°, the vector points down to the left: 227,03°.
        {{{"3", "200"}, {"2", "270"}},
         std::hypot(3 * std::cos(200 * kVecDegree), 3 * std::sin(200 * kVecDegree) - 2),
         180 + std::atan((3 * std::sin(200 * kVecDegree) - 2) / (3 * std::cos(200 * kVecDegree))) /
                   kVecDegree,
         "| = 4,1357 ved 227,03°",
         true,
         std::string(leftHint) + "<b>227,03°</b>"},
    };
    for (const auto& c : cases) {
        fl::ToolOut out;
        Values vals;
        fl::vecSolve(out, c.rows, &vals);
        ASSERT_TRUE(out.ok) << c.facit << out.message;
        // The tolerance grows with the expected value but never falls below 1e-9, which keeps it
        // usable for the angle 0.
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
        // Only the text from this heading on is searched, so that the working above it cannot
        // satisfy or spoil the checks.
        const std::string tail = out.html.substr(angleSection);
        // The raised minus here is the true minus sign U+2212, not a hyphen.
        EXPECT_EQ(has(tail, "tan<sup>\u22121</sup>"), c.atanStep) << c.facit;
        // tan⁻¹'s own result is the answer only where no turn follows it.
        if (c.atanStep) {
            EXPECT_EQ(has(tail, "den samlede vektors vinkel"), c.hint.empty()) << c.facit;
            EXPECT_EQ(has(tail, "vinklen fra tan⁻¹ – rettes herunder"), !c.hint.empty()) << c.facit;
        }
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
    // Compared exactly on purpose: 4 · cos(π/2) in doubles is about 2.4e-16, so an angle along an
    // axis must give a component of exactly 0.
    EXPECT_EQ(vals.at("x2"), 0);
    EXPECT_EQ(vals.at("y1"), 0);
    EXPECT_EQ(vals.at("xs"), 3);
    EXPECT_EQ(vals.at("ys"), 4);
    EXPECT_TRUE(has(out.html, "Vektor 2 opløses i komposanter"));
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    figtest::expectGoodSvg(fl::sheetImages().figures[0]);
    EXPECT_TRUE(has(out.html, "Vektorerne lagt i forlængelse af hinanden · resultanten er blå"));
}

// A vector is called by its row, empty rows counted, in the working and the figure alike: the
// page's rows are labelled so.
TEST_F(VecSolve, VectorsAreCalledByTheirRows) {
    fl::ToolOut out;
    Values vals;
    // A row holding only a space is as empty as one without text, so the vectors here are numbers
    // 2 and 4.
    fl::vecSolve(out, {{"", ""}, {"3", "0"}, {" ", ""}, {"4", "90"}, {"", ""}}, &vals);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(vals.at("v2"), 3);
    EXPECT_EQ(vals.at("v4"), 4);
    // An empty row has no entry at all, rather than one with the value 0.
    EXPECT_EQ(vals.count("v1"), 0u);
    EXPECT_EQ(vals.count("v3"), 0u);
    EXPECT_EQ(vals.at("xs"), 3);
    EXPECT_EQ(vals.at("ys"), 4);
    EXPECT_TRUE(has(out.html, "Vektor 2 opløses i komposanter"));
    EXPECT_TRUE(has(out.html, "Vektor 4 opløses i komposanter"));
    EXPECT_FALSE(has(out.html, "Vektor 1 "));
    EXPECT_FALSE(has(out.html, "Vektor 3 "));
    // The working's names: v₂ and v₄ with their components, summed as x₂ + x₄.
    EXPECT_TRUE(has(out.html, fl::varSpan("x2")));
    EXPECT_TRUE(has(out.html, fl::varSpan("y4")));
    EXPECT_FALSE(has(out.html, fl::varSpan("x1")));
    EXPECT_FALSE(has(out.html, fl::varSpan("v1")));
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    // This refers into the shared list of figures, so it is used only before the reset further
    // down.
    const std::string& figure = fl::sheetImages().figures[0];
    figtest::expectGoodSvg(figure);
    // The figure writes its subscripts in SVG form, so the name looked for goes through the same
    // conversion.
    EXPECT_TRUE(has(figure, fl::svgSubSup("v<sub>2</sub>")));
    EXPECT_TRUE(has(figure, fl::svgSubSup("v<sub>4</sub>")));
    EXPECT_FALSE(has(figure, fl::svgSubSup("v<sub>1</sub>")));

    // Only v₃ of three rows, and a row after a gap refused by its own number.
    fl::resetSheetImages();
    // After the reset, figure 0 belongs to this solve.
    fl::vecSolve(out, {{"", ""}, {"", ""}, {"5", "30"}}, &vals);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, "Vektor 3 opløses i komposanter"));
    EXPECT_TRUE(has(fl::sheetImages().figures.at(0), fl::svgSubSup("v<sub>3</sub>")));
    // The third row has a length but no angle. The capital V marks the angle field, and the number
    // is 3 although only two rows are filled.
    fl::vecSolve(out, {{"3", "0"}, {"", ""}, {"4", ""}});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.fields, std::vector<std::string>{"V3"});
}

// Vectors that cancel have a resultant of length 0, which points nowhere: no angle is named,
// offered or drawn.
TEST_F(VecSolve, ZeroResultantHasNoAngle) {
    // Besides pairs that cancel, a single vector of length 0 counts, whatever angle is typed. The
    // last case is two opposite pairs, 30° with 210° and 90° with 270°.
    const Rows cases[] = {
        {{"5", "0"}, {"5", "180"}},
        {{"0", "45"}},
        // Three equal phasors 120° apart leave only rounding, also when they are large.
        {{"1", "0"}, {"1", "120"}, {"1", "240"}},
        {{"1e6", "0"}, {"1e6", "120"}, {"1e6", "240"}},
        {{"2", "30"}, {"3", "90"}, {"2", "210"}, {"3", "270"}},
    };
    for (const Rows& rows : cases) {
        SCOPED_TRACE(rows.front().first + "∠" + rows.front().second);
        // The polar sum vanishes beside the lengths.
        std::complex<double> sum;
        // What rounding leaves behind grows with the lengths: for the three phasors of 1e6 the
        // limit below is 3e6 · 1e-12 = 3e-6, where a fixed 1e-12 would be too strict.
        double total = 0;
        for (const auto& [l, a] : rows) {
            sum += std::polar(std::stod(l), std::stod(a) * std::numbers::pi / 180);
            total += std::stod(l);
        }
        // Confirms, without the solver, that the chosen rows really cancel.
        EXPECT_LT(std::abs(sum), 1e-12 * std::max(1.0, total));
        fl::ToolOut out;
        fl::vecSolve(out, rows);
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_TRUE(has(out.html, "| = 0</span> · vinklen er ikke bestemt"));
        // This word joins the length to the angle in an ordinary answer, as in "= 5 ved 53,13°".
        EXPECT_FALSE(has(out.html, " ved "));
        EXPECT_TRUE(has(out.html, "<p class=\"hint0\">Resultanten er 0: vektorerne ophæver "
                                  "hinanden. En vektor med længden 0 peger ingen vej, så "
                                  "vinklen " +
                                      fl::varSpan("V") + " er ikke bestemt.</p>"));
        EXPECT_FALSE(has(out.html, turnHint));
        EXPECT_FALSE(has(out.html, "tan<sup>\u22121</sup>"));
        // Only the length is offered, and as exactly 0 rather than the remainder left by rounding.
        ASSERT_EQ(out.values.size(), 1u);
        EXPECT_EQ(out.values[0].name, "v");
        EXPECT_EQ(out.values[0].value, 0);
        ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
        EXPECT_FALSE(has(fl::sheetImages().figures[0], "angt hl"));
        // Lets the next round again expect exactly one figure.
        fl::resetSheetImages();
    }
}

// Each refusal names the row as the page labels it (empty rows count) and the field to mark.
TEST_F(VecSolve, Messages) {
    struct Case {
        Rows rows;
        std::string message; // the text inside the bad box
        // A small v marks the length field of a row and a capital V its angle field.
        std::vector<std::string> marked;
    };
    const std::string v1 = fl::varSpan("v1"), v2 = fl::varSpan("v2"), v3 = fl::varSpan("v3");
    const std::string both = " Hver vektor skal have både en længde og en vinkel.";
    // Unreadable text is reported before a missing partner: "x" without an angle is told about the
    // x. The quoted text is trimmed and escaped, so " x " appears as x. 1e400 is itself too large
    // for a double, while 1e200 can be read but its square cannot be held, which gives a different
    // message.
    const Case cases[] = {
        {{}, "Tilføj mindst én vektor.", {}},
        {{{"", ""}, {"", ""}}, "Tilføj mindst én vektor.", {}},
        {{{"3", ""}}, v1 + " mangler en vinkel." + both, {"V1"}},
        {{{"3", "0"}, {"", "90"}}, v2 + " mangler en længde." + both, {"v2"}},
        {{{"x", "0"}}, "Længden af " + v1 + " („x“) kan ikke læses.", {"v1"}},
        {{{"x", ""}}, "Længden af " + v1 + " („x“) kan ikke læses.", {"v1"}},
        {{{"3", "0"}, {"", ""}, {" x ", "10"}},
         "Længden af " + v3 + " („x“) kan ikke læses.",
         {"v3"}},
        {{{"3", "nord"}}, "Vinklen for " + v1 + " („nord“) kan ikke læses.", {"V1"}},
        {{{"", "<b>"}},
         "Vinklen for " + v1 + " („" + fl::htmlEscape("<b>") + "“) kan ikke læses.",
         {"V1"}},
        {{{"1e400", "0"}}, "Længden af " + v1 + " er for stor til at regne med.", {"v1"}},
        {{{"3", "1e400"}}, "Vinklen for " + v1 + " er for stor til at regne med.", {"V1"}},
        {{{"-3", "0"}},
         "Længden af " + v1 +
             " kan ikke være negativ. Skriv en positiv længde, og læg 180° til vinklen, hvis "
             "vektoren skal pege den modsatte vej.",
         {"v1"}},
        // Squares too large to hold: the longest vector is named and marked.
        {{{"1e200", "0"}},
         "Med " + v1 + " = 100·10¹⁹⁸ bliver tallene i udregningen for store til at regne med. " +
             "Tjek " + v1 + " – er præfikset og tierpotensen rigtige?",
         {"v1"}},
        {{{"3", "45"}, {"1e200", "10"}},
         "Med " + v2 + " = 100·10¹⁹⁸ bliver tallene i udregningen for store til at regne med. " +
             "Tjek " + v2 + " – er præfikset og tierpotensen rigtige?",
         {"v2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fl::ToolOut out;
        // Leftover HTML shows that a refusal empties the sheet.
        out.html = "old";
        EXPECT_NO_THROW(fl::vecSolve(out, c.rows));
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        EXPECT_EQ(out.fields, c.marked);
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
}

// Independent route: the sum of std::polar terms.
TEST_F(VecSolve, RandomSumsAgreeWithPolarTerms) {
    std::mt19937 rng(4242);
    // Angles up to two full turns either way make sure that the result is brought back into one
    // turn.
    std::uniform_real_distribution<double> length(0.001, 1e4), angle(-720, 720);
    std::uniform_int_distribution<int> count(1, 7);
    for (int round = 0; round < 200; ++round) {
        Rows rows;
        std::complex<double> sum;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            const double l = length(rng), a = angle(rng);
            char lt[64], at[64];
            // Enough digits for the solver to read back the same double that goes into the polar
            // sum.
            std::snprintf(lt, 64, "%.17g", l);
            std::snprintf(at, 64, "%.17g", a);
            rows.emplace_back(lt, at);
            sum += std::polar(l, a * std::numbers::pi / 180);
        }
        fl::ToolOut out;
        Values vals;
        fl::vecSolve(out, rows, &vals);
        ASSERT_TRUE(out.ok) << out.message;
        // An upper bound for the sum of the lengths, since each is below 1e4. The resultant itself
        // may be small after cancelling, while the rounding error follows the lengths that were
        // added.
        const double scale = 1e4 * n;
        EXPECT_NEAR(vals.at("xs"), sum.real(), scale * 1e-12);
        EXPECT_NEAR(vals.at("ys"), sum.imag(), scale * 1e-12);
        EXPECT_NEAR(vals.at("v"), std::abs(sum), scale * 1e-12);
        // std::arg gives angles from -180° to 180°, so a negative one gets a full turn: -30°
        // becomes 330°.
        double expected = std::arg(sum) * 180 / std::numbers::pi;
        if (expected < 0)
            expected += 360;
        // The second value is V, which is offered only when the resultant is not 0.
        const double got = out.values[1].value;
        EXPECT_GE(got, 0);
        EXPECT_LT(got, 360);
        // Compare on the circle so that 359.9999… and 0 agree.
        const double diff = std::remainder(got - expected, 360.0);
        EXPECT_NEAR(diff, 0, 1e-7) << got << " " << expected;
    }
}

} // namespace
