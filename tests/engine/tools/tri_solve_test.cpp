/*
 * Checks fl::triSolve, which completes a right-angled triangle from two givens typed as text. A
 * solve is read from several places: the ok flag and message, the HTML working, the list of found
 * values, and the map of unrounded numbers filled through the optional last argument. The drawn
 * figure is read from fl::sheetImages(), which lies outside ToolOut. Two worked triangles come
 * first, then refusals with their exact wording and marked fields, and last random triangles
 * solved from each pair of givens that is allowed.
 */
#include <cmath>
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
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/tri_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using Values = std::map<std::string, double>;

using TriSolve = ToolTest;

// Used both for a wrong number of givens and for two angles alone: angles fix the shape of a
// triangle but not its size.
const char* const countMessage = "Udfyld præcis 2 værdier, og mindst én skal være en side.";

// The solver reports degrees while std::atan2 gives radians, so expected angles pass through here.
double deg(double rad) {
    return rad * 180 / std::numbers::pi;
}

TEST_F(TriSolve, LegsThreeAndFour) {
    fl::ToolOut out;
    Values v;
    // Empty texts count as not filled in, so these five fields hold two givens.
    fl::triSolve(out, {{"a", "3"}, {"b", "4"}, {"c", ""}, {"A", ""}, {"B", ""}}, &v);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(v.at("c"), 5, 1e-12);
    // A lies opposite a, so tan A = a/b: atan2(3, 4) is 36.87°, and B with the legs swapped is
    // 53.13°.
    EXPECT_NEAR(v.at("A"), deg(std::atan2(3, 4)), 1e-9);
    EXPECT_NEAR(v.at("B"), deg(std::atan2(4, 3)), 1e-9);
    // The area is 3 · 4 / 2 = 6 and the perimeter 3 + 4 + 5 = 12.
    EXPECT_NEAR(v.at("Areal"), 6, 1e-12);
    EXPECT_NEAR(v.at("Omkreds"), 12, 1e-12);
    for (const char* part : {"36,87", "53,13", "Hypotenusen c – Pythagoras (s. 22)",
                             "Kontrol – Pythagoras", "<p class=\"ok\">✓ Passer</p>"})
        EXPECT_TRUE(has(out.html, part)) << part;
    // Only the three quantities that were not given are offered, sides before angles. A side has
    // an empty unit, an angle has the degree sign.
    ASSERT_EQ(out.values.size(), 3u);
    EXPECT_EQ(out.values[0].name, "c");
    EXPECT_EQ(out.values[0].unit, "");
    EXPECT_EQ(out.values[1].name, "A");
    EXPECT_EQ(out.values[1].unit, "°");
    EXPECT_EQ(out.values[2].name, "B");
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    figtest::expectGoodSvg(fl::sheetImages().figures[0]);
}

TEST_F(TriSolve, HypotenuseAndAngle) {
    fl::ToolOut out;
    Values v;
    // Fields may also be left out of the map altogether.
    fl::triSolve(out, {{"c", "10"}, {"A", "30"}}, &v);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(v.at("B"), 60, 1e-12);
    EXPECT_NEAR(v.at("a"), 5, 1e-12);
    // b = 10 · cos 30° = 8.6603, which gives the area 5 · 8.6603 / 2 = 21.651 and the perimeter 5
    // + 10 + 8.6603 = 23.66 looked for below.
    EXPECT_NEAR(v.at("b"), 10 * std::sqrt(3.0) / 2, 1e-12);
    for (const char* part : {"8,6603", "21,651", "23,66"})
        EXPECT_TRUE(has(out.html, part)) << part;
    // "Det kender vi" follows the key order: A before c, A before a.
    const auto head = out.html.find("Det kender vi");
    // The search starts at the heading, so that a name mentioned earlier in the HTML cannot decide
    // the order.
    EXPECT_LT(out.html.find(fl::varSpan("A"), head), out.html.find(fl::varSpan("c"), head));
    fl::triSolve(out, {{"a", "5"}, {"A", "30"}}, &v);
    ASSERT_TRUE(out.ok);
    // The second solve has replaced the HTML, so the heading's position must be found again.
    const auto known = out.html.find("Det kender vi");
    EXPECT_LT(out.html.find(fl::varSpan("A"), known), out.html.find(fl::varSpan("a"), known));
}

// Each refusal says what is wrong with which value, and marks those fields.
TEST_F(TriSolve, RefusedInputs) {
    struct Case {
        Fields fields;
        std::string message; // the text inside the bad box
        std::vector<std::string> marked;
    };
    const std::string a = fl::varSpan("a"), b = fl::varSpan("b"), c = fl::varSpan("c");
    const std::string A = fl::varSpan("A"), B = fl::varSpan("B");
    const std::string acute = "skal være mindre end 90°, for den er en spids vinkel i en "
                              "retvinklet trekant.";
    const std::string longest = ", for hypotenusen er den længste side i en retvinklet trekant.";
    const std::string tiny = "Med disse tal bliver en side eller en vinkel så lille, at "
                             "programmet regner den som 0. Tjek præfikserne og tierpotenserne.";
    // A negative a typed alone is reported for its sign, not for the missing second given, so the
    // values are checked before they are counted. Equal a and c are refused as well as a shorter
    // c. For the extreme sizes: 1e200 squared is 1e400, past the largest double of about 1.8e308,
    // and 1e-14 squared added to 1 leaves exactly 1, so the hypotenuse would equal the other leg.
    const Case cases[] = {
        {{{"A", "30"}, {"B", "60"}}, countMessage, {}},
        {{{"a", "3"}}, countMessage, {}},
        {{}, countMessage, {}},
        {{{"a", "3"}, {"b", "4"}, {"c", "5"}}, countMessage, {}},
        // A side is a length: above 0, whatever else is typed.
        {{{"a", "0"}, {"b", "4"}}, a + " skal være større end 0.", {"a"}},
        {{{"a", "-3"}, {"b", "4"}}, a + " kan ikke være negativ.", {"a"}},
        {{{"b", "0"}, {"A", "30"}}, b + " skal være større end 0.", {"b"}},
        {{{"c", "-3"}, {"A", "30"}}, c + " kan ikke være negativ.", {"c"}},
        {{{"a", "0"}, {"c", "0"}}, a + ", " + c + " skal være større end 0.", {"a", "c"}},
        {{{"a", "-3"}}, a + " kan ikke være negativ.", {"a"}},
        // A and B lie beside the right angle: between 0° and 90°.
        {{{"c", "5"}, {"A", "-10"}}, A + " kan ikke være negativ.", {"A"}},
        {{{"c", "5"}, {"A", "0"}}, A + " skal være større end 0°.", {"A"}},
        {{{"c", "5"}, {"A", "120"}}, A + " " + acute, {"A"}},
        {{{"a", "5"}, {"A", "90"}}, A + " " + acute, {"A"}},
        {{{"c", "5"}, {"B", "90"}}, B + " " + acute, {"B"}},
        // The hypotenuse must be the longest side.
        {{{"a", "5"}, {"c", "3"}},
         "Hypotenusen " + c + " skal være længere end kateten " + a + longest,
         {"a", "c"}},
        {{{"a", "5"}, {"c", "5"}},
         "Hypotenusen " + c + " skal være længere end kateten " + a + longest,
         {"a", "c"}},
        {{{"b", "5"}, {"c", "4,99"}},
         "Hypotenusen " + c + " skal være længere end kateten " + b + longest,
         {"b", "c"}},
        // Sizes beyond what a number holds, or so small beside the others that they vanish.
        {{{"a", "1e200"}, {"b", "1e200"}},
         "Med " + a + " = 100·10¹⁹⁸ bliver tallene i udregningen for store til at regne med. " +
             "Tjek " + a + " – er præfikset og tierpotensen rigtige?",
         {"a"}},
        {{{"a", "1e-14"}, {"b", "1"}}, tiny, {}},
        {{{"c", "1"}, {"A", "1e-320"}}, tiny, {}},
        {{{"a", "tre"}, {"b", "4"}}, "Jeg kan ikke læse " + a, {"a"}},
    };
    // Inside the loop c is the case and hides the string c used to build the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fl::ToolOut out;
        // Leftover HTML shows that a refusal also clears what an earlier solve wrote.
        out.html = "old";
        EXPECT_NO_THROW(fl::triSolve(out, c.fields));
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        // The marked fields are compared as a list, so their order counts too.
        EXPECT_EQ(out.fields, c.marked);
        EXPECT_TRUE(out.html.empty());
        EXPECT_TRUE(out.values.empty());
    }
}

// Just inside the bounds still makes a triangle: a hypotenuse a hair longer than its leg.
TEST_F(TriSolve, HypotenuseJustLongerThanTheLeg) {
    fl::ToolOut out;
    Values v;
    fl::triSolve(out, {{"a", "5"}, {"c", "5,000001"}}, &v);
    ASSERT_TRUE(out.ok) << out.message;
    // b is about 0.00316, the root of a difference near 1e-5 between two squares near 25. That
    // subtraction loses digits, so an absolute tolerance is used.
    EXPECT_NEAR(v.at("b"), std::sqrt(5.000001 * 5.000001 - 25), 1e-9);
}

// Every allowed pair of givens, from random triangles: Pythagoras, the angle sum and tan A.
TEST_F(TriSolve, EveryPairAgreesWithTheTriangle) {
    // The fixed seed repeats the same triangles from run to run.
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> leg(0.01, 1000);
    // Five quantities make ten pairs; A with B is left out because it gives no size.
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"a", "b"}, {"a", "c"}, {"b", "c"}, {"a", "A"}, {"a", "B"},
        {"b", "A"}, {"b", "B"}, {"c", "A"}, {"c", "B"}};
    for (int round = 0; round < 40; ++round) {
        const double a = leg(rng), b = leg(rng);
        // All five quantities come from the two legs, so any pair taken from here describes the
        // same triangle.
        const Values truth{{"a", a},
                           {"b", b},
                           {"c", std::hypot(a, b)},
                           {"A", deg(std::atan2(a, b))},
                           {"B", deg(std::atan2(b, a))}};
        for (const auto& [k1, k2] : pairs) {
            char t1[64], t2[64];
            // Seventeen significant digits are enough to bring a double back exactly, so the text
            // adds no error of its own.
            std::snprintf(t1, 64, "%.17g", truth.at(k1));
            std::snprintf(t2, 64, "%.17g", truth.at(k2));
            fl::ToolOut out;
            Values v;
            fl::triSolve(out, {{k1, t1}, {k2, t2}}, &v);
            ASSERT_TRUE(out.ok) << k1 << k2 << out.message;
            // The tolerances follow the size of the compared numbers, since c² can reach about two
            // million.
            EXPECT_NEAR(v.at("a") * v.at("a") + v.at("b") * v.at("b"), v.at("c") * v.at("c"),
                        v.at("c") * v.at("c") * 1e-9);
            EXPECT_NEAR(v.at("A") + v.at("B"), 90, 1e-9);
            EXPECT_NEAR(std::tan(v.at("A") * std::numbers::pi / 180), v.at("a") / v.at("b"),
                        v.at("a") / v.at("b") * 1e-9);
            for (const char* k : {"a", "b", "c", "A", "B"})
                EXPECT_NEAR(v.at(k), truth.at(k), truth.at(k) * 1e-9) << k1 << k2 << k;
            EXPECT_TRUE(has(out.html, "✓ Passer"));
            EXPECT_EQ(out.values.size(), 3u);
        }
    }
}

} // namespace
