/*
 * Works one example through each of several calculator sheets and checks how powers are written in
 * the HTML they produce. A table pairs each solver call with the fragments its sheet must show.
 * One loop runs them all: it empties the shared image store, solves, passes the HTML through
 * testutil::images and searches the result for misread powers.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sheet_html_test_util.h"
#include "tool_test.h"
#include "tools/ac_solve.h"
#include "tools/drop_solve.h"
#include "tools/ikmax_solve.h"
#include "tools/komp_solve.h"
#include "tools/motor_solve.h"
#include "tools/trefase_solve.h"
#include "tools/tri_solve.h"
#include "tools/vec_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;

// The exponent sits on the function name, before φ, which is what makes it the square of the
// cosine and not of the angle.
const std::string cos2 = "<span class=\"fn\">cos<sup>2</sup></span> φ";

} // namespace

// Adds nothing to ToolTest beyond a suite name of its own.
class SheetPowers : public ToolTest {};

// Every calculator sheet whose formulas hold a power, worked once: each power reads as written,
// sin φ from cos² φ (never cos φ², which reads cos(φ²)) and Z from (ΣR)² and (ΣX)².
TEST_F(SheetPowers, EveryCalculatorSheetReadsItsPowersRight) {
    // Inputs are text as typed, so decimal points, decimal commas and prefixes such as 16k are
    // mixed. The lambdas below hold these maps by reference, which works because they are all
    // called before the test returns.
    const Fields drop{{"U_F", "230"},  {"U_N", "400"},  {"I_B", "16"},    {"l", "25"},
                      {"R_l", "12.1"}, {"X_l", "0.08"}, {"cosphi", "0,8"}};
    const Fields ikmax{{"U_N", "400"}, {"Ik_fr", "16k"}, {"cosphi_k", "0,3"},
                       {"l", "10"},    {"R_l", "1.15"},  {"X_l", "0.08"}};
    const Fields komp{
        {"U", "400"}, {"f", "50"}, {"P", "1000"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}};
    const Fields motor{{"U_N", "400"},     {"f", "50"},    {"P_2", "5,5k"}, {"I_N", "11"},
                       {"cosphi", "0,83"}, {"nr", "1445"}, {"k_st", "7"}};
    // The solvers take different arguments, so each call is wrapped in a function without any and
    // runs only when the loop reaches it. An empty list of fragments means that only the general
    // checks apply.
    const struct {
        const char* what;
        std::function<fl::ToolOut()> solve;
        std::vector<std::string> shows;
    } cases[] = {
        {"voltage drop, one phase", [&] { return fl::dropSolve(drop, false); }, {cos2}},
        {"voltage drop, three phases", [&] { return fl::dropSolve(drop, true); }, {cos2}},
        {"largest short-circuit current",
         [&] { return fl::ikmaxSolve(ikmax); },
         {cos2, "(" + fl::varSpan("R_sum") + ")<sup>2</sup>", "√((ΣR)² + (ΣX)²)"}},
        {"series RLC",
         [] {
             fl::ToolOut out;
             fl::acSolve(
                 out,
                 {{"U", "100"}, {"f", "50"}, {"R", "30"}, {"RL", "5"}, {"XL", "80"}, {"XC", "40"}});
             return out;
         },
         {}},
        {"compensation, one phase",
         [&] {
             fl::ToolOut out;
             return fl::kompSolve(out, komp, "1");
         },
         {}},
        {"compensation, star",
         [&] {
             fl::ToolOut out;
             return fl::kompSolve(out, komp, "Y");
         },
         {}},
        {"motor nameplate",
         [&] {
             fl::ToolOut out;
             return fl::motorSolve(out, motor, true, true);
         },
         {}},
        {"three-phase load, delta",
         [] {
             fl::ToolOut out;
             return fl::trefaseSolve(out, {{"U_N", "400"}, {"R", "100"}, {"cosphi", "1"}}, "D");
         },
         {}},
        {"right triangle",
         [] {
             fl::ToolOut out;
             return fl::triSolve(out, {{"a", "3"}, {"c", "5"}});
         },
         {}},
        {"vectors",
         [] {
             fl::ToolOut out;
             return fl::vecSolve(out, {{"3", "0"}, {"4", "90"}});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the solve, so that each sheet starts with an empty store and not with
        // images from the one before.
        fl::resetSheetImages();
        const fl::ToolOut out = c.solve();
        ASSERT_TRUE(out.ok) << out.message;
        const std::string html = testutil::images(out.html);
        // Guards the next check: a sheet without any power would have no misreadings either and
        // would pass without testing anything.
        EXPECT_NE(html.find("<sup>"), std::string::npos);
        // Comparing with an empty list, rather than asking whether it is empty, makes a failure
        // print the misreadings found.
        EXPECT_EQ(testutil::powerMisreadings(html), std::vector<std::string>{});
        for (const std::string& part : c.shows)
            EXPECT_NE(html.find(part), std::string::npos) << part;
    }
}
