/*
 * Tests the helpers that solvers share for building worked steps and drawing figures. The step
 * helpers evaluate a formula against a map of values, store the result under its key and append
 * the rendered step, so a later formula can use an earlier result. When an evaluation throws, no
 * step may be appended. The drawing helpers append SVG strings to a list of parts, and two local
 * functions read coordinates back out of that text so that geometry can be checked as numbers.
 */
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/fig.h"
#include "figures/figure_parts.h"
#include "figures/schematic_symbols.h"
#include "figures/svg_check.h"
#include "figures/svg_style.h"
#include "tools/figure_helpers.h"
#include "tools/step_helpers.h"

namespace {

TEST(CheckLine, SoftNoteWithoutTrailingText) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    // The second number is the stated 0.9 and the third the 0.8 from the formula. This wording
    // leaves out the "men" that checkLines puts before "formlen".
    const fl::StepMismatch c{{"cosphi", "P_1/S", "Effektfaktor", "", nullptr}, 0.9, 0.8};
    EXPECT_EQ(fl::checkLine(c),
              "Effektfaktor: " + fl::varSpan("cosphi") + " = 0,9, formlen giver 0,8");
}

TEST(FlushValueToken, AppendsReadingsAndAlwaysEmptiesTheToken) {
    std::vector<double> list;
    // A token of blanks adds no reading, so extra separators in a typed list do not create values.
    // It is still emptied, ready for the next characters.
    std::string token = "  ";
    fl::flushValueToken(token, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(token, "");
    token = "abc";
    fl::flushValueToken(token, list);
    ASSERT_EQ(list.size(), 1u);
    // Unreadable text takes a place in the list as NaN instead of vanishing, so the caller can see
    // that something was wrong. NaN never equals itself, hence isnan and not a comparison.
    EXPECT_TRUE(std::isnan(list[0]));
    EXPECT_EQ(token, "");
    token = "4,7k";
    fl::flushValueToken(token, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_DOUBLE_EQ(list[1], 4700);
}

TEST(AddStepPair, StoresTheResultAndKeepsNothingOnError) {
    std::vector<fl::SectionPair> sections;
    std::map<std::string, double> values{{"U", 230}, {"R", 46}};
    fl::addStepPair(sections, values, {}, "Strøm", "I", "U/R", "A");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].first, "Strøm");
    EXPECT_NE(sections[0].second.find("class=\"eqs\""), std::string::npos);
    EXPECT_DOUBLE_EQ(values.at("I"), 5);
    // A later step uses the stored value; the angle keys reach the evaluation.
    values["cosphi"] = 0.5;
    // Naming phi as an angle key makes the result come out in degrees: acos(0.5) must be stored as
    // 60, not as 1.047 radians.
    fl::addStepPair(sections, values, {"phi"}, "Vinkel", "phi", "acos(cosphi)", "°");
    EXPECT_NEAR(values.at("phi"), 60, 1e-9);
    values["Z"] = 0;
    // 230/0 has to throw rather than store an infinity, and the count below shows that no third
    // section was left behind.
    EXPECT_THROW(fl::addStepPair(sections, values, {}, "Strøm", "I2", "U/Z", "A"),
                 std::runtime_error);
    EXPECT_EQ(sections.size(), 2u);
}

TEST(AddSheetStep, LeadThenTriplesInOrderEachSeeingTheLast) {
    std::vector<fl::SheetStep> steps;
    std::map<std::string, double> values{{"U", 230}, {"R", 23}};
    // The second triple depends on the first: I = 230/23 = 10 is stored before P = 230*10 = 2300
    // is evaluated. Reversing the triples would leave P without its I.
    fl::addSheetStep(values, steps, "Strøm og effekt", "12", {{"I", "U/R", "A"}, {"P", "U*I", "W"}},
                     "<p>lead</p>");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].title, "Strøm og effekt");
    EXPECT_EQ(steps[0].ref, "12");
    // rfind with position 0 can only match at the start, so this checks that the lead comes before
    // the equations.
    EXPECT_EQ(steps[0].body.rfind("<p>lead</p>", 0), 0u);
    // The helper leaves solvedKey and quantities empty; a caller that needs them has to fill them
    // in itself.
    EXPECT_EQ(steps[0].solvedKey, "");
    EXPECT_EQ(steps[0].quantities, "");
    EXPECT_DOUBLE_EQ(values.at("P"), 2300);

    values["cosphi"] = 0.5;
    // The overload with angle keys takes them as its second argument, before the list of steps.
    fl::addSheetStep(values, {"phi"}, steps, "Vinkel", "", {{"phi", "acos(cosphi)", "°"}}, "");
    EXPECT_NEAR(values.at("phi"), 60, 1e-9);
    // An error in the second triple appends nothing, though the first was stored.
    EXPECT_THROW(
        fl::addSheetStep(values, steps, "x", "", {{"a", "U*2", ""}, {"b", "sqrt(-1)", ""}}, ""),
        std::runtime_error);
    EXPECT_EQ(steps.size(), 2u);
}

TEST(NotGivenClass, HighlightsOnlyWhatWasWorkedOut) {
    const std::set<std::string> given{"U", "I"};
    EXPECT_EQ(fl::notGivenClass(given, "U"), "");
    EXPECT_EQ(fl::notGivenClass(given, "P"), "hl");
    // A map of values serves as well as a set of keys, and only the presence of the key decides.
    const std::map<std::string, double> givenMap{{"a", 3}};
    EXPECT_EQ(fl::notGivenClass(givenMap, "a"), "");
    EXPECT_EQ(fl::notGivenClass(givenMap, "b"), "hl");
}

TEST(CoilPath, TwoArgumentFormIsTheTransformerWinding) {
    EXPECT_EQ(fl::coilPath(100, 1), fl::coilPath(100, 80, 7, 1));
    const std::string p = fl::coilPath(100, 1);
    EXPECT_NE(p.find("M100 80"), std::string::npos) << p;
    // Each relative arc ends 20 further down, so seven of them give a winding 140 high.
    EXPECT_EQ(figtest::count(p, " a10 10 0 0 1 0 20"), 7) << p;
    figtest::expectGoodBody(p);
}

TEST(AddLabelRow, LabelsSpacedAcrossWithUnknownsMarked) {
    std::vector<std::string> parts;
    const std::map<std::string, double> values{{"U", 400}, {"I", 12.5}};
    // The picker returns "hl" for P as well, though P has no value. That sets up the last check,
    // where the missing value must override the picked class. Labels are centred 156 apart: 95,
    // 251, 407.
    fl::addLabelRow(parts, values, [](const std::string& k) { return k == "U" ? "" : "hl"; }, 40,
                    {{"U", "V"}, {"I", "A"}, {"P", "W"}});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], fl::svgText(95, 40, fl::svgEqLabel("U", 400, "V"), "middle", ""));
    EXPECT_EQ(parts[1], fl::svgText(251, 40, fl::svgEqLabel("I", 12.5, "A"), "middle", "hl"));
    // A value not known is muted, whatever class its key is given: never "found".
    EXPECT_EQ(parts[2], fl::svgText(407, 40, fl::svgSymbol("P") + " = ?", "middle", "mut"));
    figtest::expectGoodBody(fl::joinParts(parts));
}

// Not std::stod: the test also runs under a Danish locale.
double readNum(const std::string& s) {
    // from_chars leaves its target untouched when it cannot read a number, so bad text stays NaN
    // and fails the comparisons that use it.
    double v = NAN;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Corners of the load box from the drawn polygon.
std::vector<fl::Pt> boxCorners(const std::string& polygon) {
    std::vector<fl::Pt> pts;
    auto at = polygon.find("points=\"");
    // The 8 is the length of the searched text, points=" with its quote, so the list starts right
    // after it and runs to the closing quote.
    std::string list = polygon.substr(at + 8, polygon.find('"', at + 8) - at - 8);
    // The drawn list ends in a space, so it is trimmed first to keep a blank piece from being
    // taken for a fifth corner.
    for (const auto& pair : fl::split(fl::trim(list), ' ')) {
        const auto comma = pair.find(',');
        pts.push_back({readNum(pair.substr(0, comma)), readNum(pair.substr(comma + 1))});
    }
    return pts;
}

TEST(LoadElement, BoxCentredAndTurnedAlongTheLine) {
    std::vector<std::string> parts;
    fl::loadElement(parts, 0, 0, 100, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NE(parts[0].find("x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\""), std::string::npos)
        << parts[0];
    // The box is 48 long and 18 wide about the midpoint (50, 0): x runs from 50-24 = 26 to 50+24 =
    // 74, and y from -9 to 9.
    EXPECT_NE(parts[1].find("points=\"74,9 74,-9 26,-9 26,9 \""), std::string::npos) << parts[1];

    parts.clear();
    // A line of length 100 with midpoint (30, 40). Each corner lies half the length and half the
    // width from there, which gives the root of 24² + 9² = 657 used below.
    fl::loadElement(parts, 0, 0, 60, 80);
    ASSERT_EQ(parts.size(), 2u);
    const auto c = boxCorners(parts[1]);
    ASSERT_EQ(c.size(), 4u);
    const double ux = 0.6, uy = 0.8; // the line's direction
    for (const auto& p : c)
        EXPECT_NEAR(std::hypot(p.x - 30, p.y - 40), std::sqrt(657.0), 0.1);
    // Long sides along the line, short sides across it.
    EXPECT_NEAR(std::fabs((c[0].x - c[3].x) * ux + (c[0].y - c[3].y) * uy), 48, 0.2);
    // The dot product with the line's direction is zero when this side stands square to the line.
    EXPECT_NEAR((c[0].x - c[1].x) * ux + (c[0].y - c[1].y) * uy, 0, 0.2);
    EXPECT_NEAR(std::hypot(c[0].x - c[1].x, c[0].y - c[1].y), 18, 0.2);
    figtest::expectGoodBody(fl::joinParts(parts));

    // Nothing to turn along.
    parts.clear();
    // A line from a point to itself has no direction, and a NaN end has none either. Both calls
    // must append nothing, not even the plain line.
    fl::loadElement(parts, 5, 5, 5, 5);
    fl::loadElement(parts, NAN, 0, 1, 1);
    EXPECT_TRUE(parts.empty());
}

} // namespace
