/*
 * Compares the HTML pieces of a calculation sheet with exact expected strings, from a single
 * equation line up to a complete card. Tests that print numbers create a SettingsGuard first and
 * only then write to the shared settings record, because the decimal sign changes the expected
 * text. The smaller pieces return inside the larger ones: a numbered step is checked alone, then
 * in a list with references, then inside a card, with kStepsHead as the common opening. Rule-like
 * functions, such as the verdicts, are run through tables of cases chosen on both sides of a
 * limit.
 */
#include "core/sheet_blocks.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/text_util.h"
#include "settings_guard.h"

namespace {

// The string in got is built while the table itself is being written, so settings must be in place
// before the braces of a case list are reached; changing them later has no effect on it.
struct TextCase {
    const char* name;
    std::string got;
    const char* want;
};

// EXPECT_EQ rather than ASSERT_EQ lets the remaining cases run after a mismatch, and the trace
// adds the name of the case that failed.
void expectAll(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// The steps div is left open here, so an expectation built on this must add its own closing tag
// after the steps. As a plain pointer it has to be joined to a std::string; two literals cannot be
// added.
const char* const kStepsHead = "<h3 class=\"sh\">Udregning trin for trin</h3><div class=\"steps\">";

} // namespace

// The typed text appears as a middle part only when it says more than the value. " 230,0 " is just
// 230 and collapses to one equality, while "4.7k" gives 4,7 kΩ and then 4700 Ω. Expressions keep
// their typed form, with the unit after a space, except that the degree sign is attached directly.
// In typed text < and & are escaped, but > is left as it is.
TEST(SheetBlocks, EqHtml) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    fl::settings().rounding = "p5";
    expectAll({
        {"no typed text", fl::eqHtml("U", "", 230, "V"), "<span class=\"v\">U</span> = 230 V"},
        {"plain number", fl::eqHtml("x", "0.5", 0.5, ""), "<span class=\"v\">x</span> = 0,5"},
        {"plain number with comma", fl::eqHtml("U", " 230,0 ", 230, "V"),
         "<span class=\"v\">U</span> = 230 V"},
        {"prefixed number", fl::eqHtml("R", "4.7k", 4700, "Ω"),
         "<span class=\"v\">R</span> = 4,7 kΩ = 4700 Ω"},
        {"micro as u", fl::eqHtml("C", "2,2u", 2.2e-6, "F"),
         "<span class=\"v\">C</span> = 2,2 µF = 2,2·10⁻⁶ F"},
        {"expression", fl::eqHtml("U", "2*115", 230, "V"),
         "<span class=\"v\">U</span> = 2*115 V = 230 V"},
        {"expression in degrees", fl::eqHtml("phi", "90/2", 45, "°"),
         "<span class=\"v\">φ</span> = 90/2° = 45°"},
        {"expression without unit", fl::eqHtml("n", "2+1", 3, ""),
         "<span class=\"v\">n</span> = 2+1 = 3"},
        {"exponent without prefix", fl::eqHtml("P", "1e3", 1000, "W"),
         "<span class=\"v\">P</span> = 1e3 W = 1000 W"},
        {"typed text escaped", fl::eqHtml("U", "1<2 & <b>", 1, "V"),
         "<span class=\"v\">U</span> = 1&lt;2 &amp; &lt;b> V = 1 V"},
    });
}

// An empty source drops the whole crumb span along with its dash, not just the text inside it.
TEST(SheetBlocks, KnownRow) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    expectAll({
        {"with source", fl::knownRow("U", "", 230, "V", "opgivet"),
         "<div><span class=\"v\">U</span> = 230 V <span class=\"crumb\">– opgivet</span></div>"},
        {"without source", fl::knownRow("I", "", 2, "A", ""),
         "<div><span class=\"v\">I</span> = 2 A</div>"},
    });
}

// Tiles are laid out four to a row and the last row is filled up with empty cells, so columns stay
// aligned. No tiles means no row, not a row of four empty cells.
TEST(SheetBlocks, KvGrid) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const std::string tileU = "<td class=\"kv\"><span class=\"k\"><span class=\"v\">U</span></span>"
                              "<br><span class=\"val\">230 V</span></td>";
    const std::string empty = "<td class=\"kvempty\"></td>";
    EXPECT_EQ(fl::kvGrid({}), "<table class=\"kvgrid\"></table>");
    EXPECT_EQ(fl::kvGrid({{"U", 230, "V", false}}),
              "<table class=\"kvgrid\"><tr>" + tileU + empty + empty + empty + "</tr></table>");
    // Five tiles fill one row and leave one over: the second row holds that tile and three empty
    // cells.
    std::vector<fl::KvCell> five(5, {"U", 230, "V", false});
    EXPECT_EQ(fl::kvGrid(five), "<table class=\"kvgrid\"><tr>" + tileU + tileU + tileU + tileU +
                                    "</tr><tr>" + tileU + empty + empty + empty + "</tr></table>");
    // A label that already contains markup is passed through without a variable span, unlike the
    // bare U above. The true flag must add hl in two places, on the cell and on the value.
    EXPECT_EQ(
        fl::kvGrid({{"<b>P</b><sub>1</sub>", 1.5, "kW", true}}),
        "<table class=\"kvgrid\"><tr><td class=\"kv hl\"><span class=\"k\"><b>P</b><sub>1</sub>"
        "</span><br><span class=\"val hl\">1,5 kW</span></td>" +
            empty + empty + empty + "</tr></table>");
}

// The text goes in as HTML, so tags in it survive; a caller with plain text has to escape it
// first.
TEST(SheetBlocks, MsgBox) {
    EXPECT_EQ(fl::msgBox("Hej", false), "<div class=\"msg\">Hej</div>");
    EXPECT_EQ(fl::msgBox("<b>Fejl</b>", true), "<div class=\"msg bad\"><b>Fejl</b></div>");
}

// The relative difference is the distance divided by the larger magnitude: 100 and 102 give 2/102,
// and −2 and 2 give 4/2 = 2. Two zeros must give 0 and not the NaN of 0/0.
TEST(SheetBlocks, Verdicts) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    EXPECT_DOUBLE_EQ(fl::relDiff(0, 0), 0);
    EXPECT_DOUBLE_EQ(fl::relDiff(100, 102), 2.0 / 102);
    EXPECT_DOUBLE_EQ(fl::relDiff(-2, 2), 2);
    const char* pass = "<p class=\"ok\">✓ Passer</p>";
    const char* rounded =
        "<p class=\"ok\">✓ Passer – den lille forskel skyldes afrunding af de opgivne tal</p>";
    const char* fail = "<p class=\"bad\">✗ Passer ikke</p>";
    const char* tick = " <span class=\"ok\">✓</span>";
    const char* approx = " <span class=\"ok\">≈ ✓ (afrunding)</span>";
    const char* cross = " <span class=\"bad\">✗</span>";
    struct Case {
        double a, b;
        const char* para;
        const char* mark;
    };
    // The two functions share the limit for failing but not the one for mentioning rounding. A gap
    // of 5e-5 already gets the rounding sentence while the mark is still a plain tick. 100 against
    // 101 is about 0.0099 and passes as rounded; 100 against 102 is about 0.0196 and fails. NaN
    // must fail on either side, and so must two infinities, although they compare equal.
    const Case cases[] = {
        {0, 0, pass, tick},          {100, 100, pass, tick},        {1, 1 + 5e-7, pass, tick},
        {1, 1.00005, rounded, tick}, {100, 100.5, rounded, approx}, {100, 101, rounded, approx},
        {100, 102, fail, cross},     {1, -1, fail, cross},          {nan, 1, fail, cross},
        {1, nan, fail, cross},       {inf, inf, fail, cross},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(fl::verdictPara(c.a, c.b), c.para);
        EXPECT_EQ(fl::verdictMark(c.a, c.b), c.mark);
    }
}

// Step numbers come from the position in the list, starting at 1. The body is inserted as given,
// so "x" gets no paragraph around it.
TEST(SheetBlocks, StepLists) {
    const std::string step1 = "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span> "
                              "Strøm</p><p>I = U/R</p></div>";
    EXPECT_EQ(fl::stepsHtml({}), std::string(kStepsHead) + "</div>");
    EXPECT_EQ(fl::stepsHtml({{"Strøm", "<p>I = U/R</p>"}, {"Effekt", "x"}}),
              kStepsHead + step1 +
                  "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">2</span> Effekt</p>x"
                  "</div></div>");

    // The second field is the reference: a number becomes a page in the formula collection, other
    // text stands alone in parentheses, and an empty one leaves no crumb. The last two fields show
    // up in neither output.
    const std::vector<fl::SheetStep> steps{
        {"Strøm", "22", "<p>I = U/R</p>", "I", "U,R"},
        {"Effekt", "Standardformel", "y", "", ""},
        {"Rest", "", "z", "", ""},
    };
    EXPECT_EQ(fl::stepsHtmlWithRefs(steps, false),
              fl::stepsHtml({{"Strøm", "<p>I = U/R</p>"}, {"Effekt", "y"}, {"Rest", "z"}}));
    EXPECT_EQ(fl::stepsHtmlWithRefs(steps, true),
              std::string(kStepsHead) +
                  "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span> Strøm <span "
                  "class=\"crumb\">(formelsamlingen s. 22)</span></p><p>I = U/R</p></div>"
                  "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">2</span> Effekt <span "
                  "class=\"crumb\">(Standardformel)</span></p>y</div>"
                  "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">3</span> Rest</p>z"
                  "</div></div>");
}

// Empty fields leave out their sections, but the head, the steps wrapper and the closing spoiler
// div stay. The date is computed at run time, so the expected text has to ask for it too.
TEST(SheetBlocks, SheetCardEmpty) {
    const std::string head = "<div class=\"card sheet\" id=\"s1\"><div class=\"sheet-head\"><div "
                             "class=\"crumb\"> · " +
                             fl::todayText() + "</div><h2></h2></div>";
    EXPECT_EQ(fl::sheetCard("s1", {}),
              head + kStepsHead + "</div><div class=\"spoiler\"></div></div>");
}

// Short distinct letters make the order of the sections visible. Results, check and graphics share
// one closing spoiler div, each under its own heading, and the tail follows the graphics without
// one.
TEST(SheetBlocks, SheetCardFull) {
    fl::SheetCard card;
    card.crumb = "Ohms lov";
    card.title = "Find I";
    card.facit = "I = 2 A";
    card.spoiler = "S";
    card.spoilerAlt = "A";
    card.intro = "<p>intro</p>";
    card.results = "R";
    card.check = "K";
    card.graphics = "G";
    card.tail = "T";
    card.known = {"<div>a</div>", "<div>b</div>"};
    card.steps = {{"Strøm", "22", "b", "", ""}};
    EXPECT_EQ(fl::sheetCard("ohm", card),
              "<div class=\"card sheet\" id=\"ohm\"><div class=\"sheet-head\"><div "
              "class=\"crumb\">Ohms lov · " +
                  fl::todayText() +
                  "</div><h2>Find I</h2></div>"
                  "<div class=\"spoiler\"><div class=\"facit\"><span class=\"k\">FACIT</span> "
                  "&nbsp; I = 2 A</div></div>"
                  "<div class=\"spoiler\">S</div><div class=\"spoiler-alt\">A</div><p>intro</p>"
                  "<h3 class=\"sh\">Givet</h3><div class=\"known\"><div>a</div><div>b</div></div>" +
                  kStepsHead +
                  "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span> Strøm <span "
                  "class=\"crumb\">(formelsamlingen s. 22)</span></p>b</div></div>"
                  "<div class=\"spoiler\"><h3 class=\"sh\">Resultater</h3>R<h3 "
                  "class=\"sh\">Kontrol</h3>K<h3 class=\"sh\">Grafik</h3>GT</div></div>");
}
