/*
 * Checks the text the solvers put on the page: resistance readings, descriptions, key lists,
 * result tables, figure labels, mismatch lines and the messages for bad input. Expected strings
 * are mostly built with the same small helpers, such as varSpan and msgBox, so these tests fix how
 * the pieces are put together and leave the inner markup to its own functions. Tests whose numbers
 * need a decimal comma declare a SettingsGuard before they change the shared settings. The last
 * test goes from the message function alone to whole solvers, which must report the same bad field
 * in the same words.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "figures/figure_parts.h"
#include "tools/ac_solve.h"
#include "tools/komp_solve.h"
#include "tools/solver_format.h"
#include "tools/tool_out.h"
#include "tools/tri_solve.h"

namespace {

TEST(OhmText, PrefixByMagnitudeWithDecimalComma) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        double in;
        const char* want;
    };
    // The prefix follows the absolute value: 999.99 stays in Ω while 1000 is the first to read 1
    // kΩ. Minus is the typographic sign, not a hyphen. Below the prefixes the exponent steps by
    // three, so 4.7e-14 is written as 47·10⁻¹⁵ and -2.2e-13 as −220·10⁻¹⁵.
    static const Case cases[] = {
        {4700, "4,7 kΩ"},
        {220, "220 Ω"},
        {1000, "1 kΩ"},
        {1e6, "1 MΩ"},
        {-1500000, "−1,5 MΩ"},
        {999.99e6, "999,99 MΩ"},
        {1e9, "1 GΩ"},
        {9.9e10, "99 GΩ"},
        {-4.7e9, "−4,7 GΩ"},
        {-2200, "−2,2 kΩ"},
        {999.99, "999,99 Ω"},
        {NAN, "? Ω"},
        // Below 1e-12 a resistance keeps its power of ten; only 0 reads 0.
        {4.7e-14, "47·10⁻¹⁵ Ω"},
        {1e-300, "1·10⁻³⁰⁰ Ω"},
        {-2.2e-13, "−220·10⁻¹⁵ Ω"},
        {0, "0 Ω"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::ohmText(c.in), c.want) << c.in;
}

TEST(PlainDescription, CutsTrailingParenthesisAndLowersAscii) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Only a parenthesis that closes at the very end is cut, so one in mid-sentence or left open
    // stays. A text that is nothing but a parenthesis is kept, since cutting it would leave an
    // empty description. Ø is more than one byte in UTF-8 and therefore keeps its capital.
    static const Case cases[] = {
        {"Modstand pr. fase (ved cos φ under 1: impedansen Z pr. fase)", "modstand pr. fase"},
        {"Startstrøm (direkte start)", "startstrøm"},
        {"Spænding", "spænding"},
        {"Tab (i alt) pr. fase", "tab (i alt) pr. fase"},
        {"Spænding (uden slut", "spænding (uden slut"},
        {"Ønsket effekt", "Ønsket effekt"},
        {"Ønsket effekt (valgfri)", "Ønsket effekt"},
        {"(valgfri)", "(valgfri)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::plainDescription(c.in), c.want) << c.in;
}

TEST(KeyListHtml, SpansJoinedInGivenOrder) {
    EXPECT_EQ(fl::keyListHtml({}), "");
    EXPECT_EQ(fl::keyListHtml({"U"}), fl::varSpan("U"));
    // U, I, R_tot is not alphabetical, so a version that sorted its keys or went through a map
    // would fail here.
    EXPECT_EQ(fl::keyListHtml({"U", "I", "R_tot"}),
              fl::varSpan("U") + ", " + fl::varSpan("I") + ", " + fl::varSpan("R_tot"));
}

TEST(ResultTable, RowsInOrderAndEmptyTable) {
    // With no rows the wrapper and the table are still written, so callers get a complete element.
    EXPECT_EQ(fl::resultTable({}), "<div class=\"tbl\"><table></table></div>");
    // The value cell takes ready-made HTML: the <i> must come through unescaped. Whoever builds a
    // row has to escape plain text in the value first.
    EXPECT_EQ(
        fl::resultTable({{"a", "1 <i>m</i>"}, {"b", "2"}}),
        "<div class=\"tbl\"><table><tr><td>a</td><td class=\"right\"><b>1 <i>m</i></b></td></tr>"
        "<tr><td>b</td><td class=\"right\"><b>2</b></td></tr></table></div>");
}

TEST(SvgEqLabelOrUnknown, QuestionMarkForEveryNonFiniteValue) {
    const std::string unknown = fl::svgSymbol("U") + " = ?";
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", NAN, "V"), unknown);
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", INFINITY, "V"), unknown);
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", -INFINITY, "V"), unknown);
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", 0, "V"), fl::svgEqLabel("U", 0, "V"));
    // The equality above would also hold if both functions lost the zero, so the digit itself is
    // looked for. Zero is a known value and must not turn into a question mark.
    EXPECT_NE(fl::svgEqLabelOrUnknown("U", 0, "V").find("0"), std::string::npos);
}

TEST(MapDescriber, PlainFormOfTheTableAndEmptyForUnknownKeys) {
    // The table is a temporary that is gone after this statement, so the describer must own its
    // entries to answer the calls below.
    const auto describe =
        fl::mapDescriber({{"I_st", "Startstrøm (direkte start)"},
                          {"R", "Modstand pr. fase (ved cos φ under 1: impedansen Z pr. fase)"},
                          {"U", "Spænding over lasten"},
                          {"A", "Ækvivalent modstand"}});
    EXPECT_EQ(describe("I_st"), "startstrøm");
    EXPECT_EQ(describe("R"), "modstand pr. fase");
    EXPECT_EQ(describe("U"), "spænding over lasten");
    EXPECT_EQ(describe("A"), "Ækvivalent modstand");
    EXPECT_EQ(describe("P"), "");
}

TEST(CheckLines, OneLinePerMismatchJoinedByBreaks) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    EXPECT_EQ(fl::checkLines({}), "");
    // After the step come the stated value and then what the formula gives: 10 was stated, 9.5
    // worked out. Swapping the two would still compile and turn the sentence round.
    fl::StepMismatch a{{"n", "U_P/U_S", "Omsætningsforhold", "9", nullptr}, 10, 9.5};
    fl::StepMismatch b{{"S", "U_P*I_P", "Effekt", "", nullptr}, 0.9, 0.8};
    EXPECT_EQ(fl::checkLines({a}),
              "Omsætningsforhold: " + fl::varSpan("n") + " = 10, men formlen giver 9,5");
    EXPECT_EQ(fl::checkLines({a, b}), fl::checkLines({a}) + "<br>Effekt: " + fl::varSpan("S") +
                                          " = 0,9, men formlen giver 0,8");
}

} // namespace

// A number too large to hold is said to be so, as the field's own line says it; text that
// cannot be read is still "Jeg kan ikke læse"; the solvers mark both fields.
TEST(UnreadableMessage, TooLargeIsToldApart) {
    // A 1 followed by 400 zeros is 1e400 written out, past the largest double of about 1.8e308.
    // The digits are all valid, so only the size can be complained about.
    const std::string huge = "1" + std::string(400, '0');
    const std::string u = fl::varSpan("U");
    struct Case {
        std::map<std::string, std::string> fields;
        std::string want;
    };
    // When both faults occur, the unreadable fields come first and the too large ones follow in a
    // sentence of their own. Two too large fields share one plural sentence, listed in the key
    // order of the map: P before U, although the case writes U first.
    const Case cases[] = {
        {{{"U", huge}}, "Tallet for " + u + " er for stort til at regne med."},
        {{{"U", "abc"}}, "Jeg kan ikke læse " + u},
        {{{"U", "1e400"}, {"f", "x"}},
         "Jeg kan ikke læse " + fl::varSpan("f") + ". Tallet for " + u +
             " er for stort til at regne med."},
        {{{"U", "1e400"}, {"P", "1e999"}},
         "Tallene for " + fl::varSpan("P") + ", " + u + " er for store til at regne med."},
    };
    for (const Case& c : cases) {
        const std::string want = fl::msgBox(c.want, true);
        EXPECT_EQ(fl::unreadableMessage(fl::knownValues(c.fields)), want);
        // Starts from readable values for every field, so the faults laid over them are the only
        // possible reason for the message.
        std::map<std::string, std::string> form = {
            {"U", "230"}, {"f", "50"}, {"P", "1000"}, {"cosphi1", "0,8"}, {"cosphi2", "0,95"}};
        for (const auto& [key, text] : c.fields)
            form[key] = text;
        fl::ToolOut komp;
        fl::kompSolve(komp, form, "1");
        EXPECT_EQ(komp.message, want);
        fl::ToolOut ac;
        fl::acSolve(ac, form);
        EXPECT_EQ(ac.message, want);
        fl::ToolOut tri;
        // Takes the text of the case's first key as side a. Capitals sort before small letters, so
        // in the case with U and f this is the 1e400 of U. Side b is readable and must not be
        // marked.
        fl::triSolve(tri, {{"a", c.fields.begin()->second}, {"b", "3"}});
        EXPECT_FALSE(tri.ok);
        EXPECT_EQ(tri.fields, std::vector<std::string>{"a"});
        // Each field in a case is bad, so the number marked must equal the number of fields in the
        // case.
        EXPECT_EQ(komp.fields.size(), c.fields.size());
    }
}
