/*
 * Solves catalogue formulas through fl::explainFormula and checks both the number returned and the
 * HTML sheet that explains it. A call takes an entry, the known values, the texts typed for them
 * and the symbol wanted. The helpers cut the sheet into its numbered steps, so a test can look at
 * one title or body by position: known values, quantity wanted, formula, rearrangement, working,
 * then a possible second root and a check. Settings and the sheet images are shared between tests,
 * so both are set up again before a sheet is made. The sweep near the end runs the whole catalogue
 * through the same path.
 */
#include "catalogue/worked_solution.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_html_test_util.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "formula_lookup.h"

namespace {

using testutil::images;
using testutil::powerMisreadings;
using testutil::spans;
using Values = std::map<std::string, double>;
using Texts = std::map<std::string, std::string>;

// One numbered step. The title keeps its markup, so titles that contain symbols are compared with
// text passed through spans().
struct Section {
    std::string title;
    std::string body; // formula images as "[linear text]"
};

// The numbered steps of a worked solution.
std::vector<Section> sectionsOf(const std::string& html) {
    // The opening markup of a step serves as the separator. The number after it is skipped by
    // searching for the end of its span, so steps are identified by position and their printed
    // numbers are not checked.
    static const std::string open = "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">";
    std::vector<Section> out;
    for (size_t at = html.find(open); at != std::string::npos;) {
        // The 8 is the length of the closing span tag plus the space after it, which puts
        // titleStart on the first character of the title.
        const size_t titleStart = html.find("</span> ", at) + 8;
        const size_t titleEnd = html.find("</p>", titleStart);
        const size_t next = html.find(open, titleEnd);
        // A step closes with one </div>; the last is followed by those of the list and result.
        const size_t bodyEnd = next == std::string::npos ? html.size() - 18 : next - 6;
        out.push_back({html.substr(titleStart, titleEnd - titleStart),
                       images(html.substr(titleEnd + 4, bodyEnd - titleEnd - 4))});
        // When no further step was found this is npos, which ends the loop.
        at = next;
    }
    return out;
}

// Keeps the order of the steps, so comparing the whole list checks their sequence and number as
// well as their wording.
std::vector<std::string> titles(const std::vector<Section>& sections) {
    std::vector<std::string> out;
    for (const Section& s : sections) {
        out.push_back(s.title);
    }
    return out;
}

// Builds the start of a sheet up to the end of the large answer. The three divs are left open on
// purpose: a test can append the two closing tags when nothing follows the answer, or look for a
// crumb or a figure after it.
std::string facit(const std::string& symbol, const std::string& value) {
    return "<div class=\"result\"><div class=\"spoiler\"><div class=\"facit\"><span "
           "class=\"k\">FACIT</span> &nbsp; <span class=\"big\">" +
           fl::varSpan(symbol) + " = " + value + "</span>";
}

// Gives each test known settings and an empty image store. The guard is a member, so it is
// constructed before SetUp changes the settings and destroyed after TearDown has run.
class WorkedTest : public testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        // Expected texts depend on this and on the decimal comma: the reactance 2.82743… in a
        // later test is expected as 2,8274 Ω.
        fl::settings().rounding = "p5";
        // Figures are referred to by index, as in f:0, and some tests count them, so those of an
        // earlier sheet must be gone.
        fl::resetSheetImages();
    }
    void TearDown() override { fl::resetSheetImages(); }

private:
    SettingsGuard guard_;
};

} // namespace

TEST_F(WorkedTest, OhmForTheMainSymbol) {
    const fl::WorkedSolution w =
        fl::explainFormula(entry("ohm"), {{"I", 2}, {"R", 115}}, {{"I", "2"}, {"R", "115"}}, "U");
    EXPECT_DOUBLE_EQ(w.value, 230);
    EXPECT_TRUE(w.html.starts_with(facit("U", "230 V") + "</div></div>")) << w.html;
    const auto s = sectionsOf(w.html);
    // U is the symbol the formula is written for, so there are five steps and no check. Putting
    // the result back into the same formula would prove nothing.
    EXPECT_EQ(titles(s), (std::vector<std::string>{
                             "Det kender vi", "Det skal vi finde", "Formlen (formelsamlingen s. 3)",
                             spans("Isolér {U}"), "Sæt tallene ind og regn ud"}));
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].body,
              "<div class=\"known\">" +
                  spans("<div>{I} = 2 A <span class=\"crumb\">– Strøm</span></div>"
                        "<div>{R} = 115 Ω <span class=\"crumb\">– Modstand</span></div>") +
                  "</div>");
    // The wanted quantity is listed with its unit in brackets in place of a value.
    EXPECT_EQ(s[1].body, spans("<div class=\"known\"><div>{U} <span class=\"crumb\">– Spænding "
                               "[V]</span></div></div>"));
    EXPECT_EQ(s[3].body, spans("<p class=\"hint0\">{U} står allerede alene, så vi kan sætte "
                               "tallene ind med det samme.</p>"));
    // The last row names the quantity found.
    EXPECT_NE(s[4].body.find("<b>230 V</b></td><td class=\"n\">Spænding</td>"), std::string::npos);
}

TEST_F(WorkedTest, OhmForResistanceIsRearrangedAndChecked) {
    const fl::WorkedSolution w = fl::explainFormula(entry("ohm"), {{"U", 230}, {"I", 2}}, {}, "R");
    EXPECT_DOUBLE_EQ(w.value, 115);
    const auto s = sectionsOf(w.html);
    // R has to be isolated from U = R · I, which adds a sixth step, the check against the original
    // formula.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[3].title, spans("Isolér {R} – få den til at stå alene"));
    EXPECT_NE(s[3].body.find("Byt om på siderne"), std::string::npos);
    EXPECT_EQ(s[5].title, "Kontrol");
    EXPECT_TRUE(s[5].body.starts_with(
        spans("<p class=\"hint0\">Sæt resultatet ind i den oprindelige formel – det skal give "
              "{U} = 230 V:</p>")));
    EXPECT_NE(s[5].body.find("230 V <span class=\"ok\">✓ passer</span>"), std::string::npos);
    // The check has two rows. The first sets U equal to the product with the found 115 put in, and
    // the second leaves the left cell blank as it carries on the same equation.
    const auto rows = testutil::tableCells(s[5].body);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], spans("{U}"));
    EXPECT_EQ(rows[0][2], "2 · 115");
    EXPECT_EQ(rows[1][0], "");
}

// y = x·x is solved by its stored form x = √y · f, where f (not a variable of the entry) lets
// the check miss by a chosen amount.
TEST_F(WorkedTest, CheckLimitIsOneMillionth) {
    // The constructor gets the variables with the principal one first, then the solved forms in
    // the same order. The main form contains x twice, so the sheet falls back on the stored form
    // for x.
    fl::FormulaEntry e("sq", "Matematik", "sq", "1", "", "", {{"y", "Y", "V"}, {"x", "X", ""}},
                       {{"y", "x*x"}, {"x", "sqrt(y)*f"}}, "");
    struct Case {
        double y;
        double miss; // relative error of x², as a share of the limit
        bool passes;
    };
    const Case cases[] = {
        {1000, 0.9, true}, {1000, 1.1, false}, {0.25, 0.9, true}, {0.25, 1.1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.miss));
        // The limit is relative for large values and absolute below 1: 0.001 for y = 1000, but
        // 0.000001 for y = 0.25, where a purely relative limit would be four times tighter.
        const double limit = 1e-6 * std::max(std::abs(c.y), 1.0);
        // Since x² = y · f², this f makes the check differ from y by miss times the limit. With y
        // = 0.25 and miss 1.1, x² is 0.25 + 0.0000011, just outside; with 0.9 it is just inside.
        const double f = std::sqrt(1 + c.miss * limit / std::abs(c.y));
        const Values given = {{"y", c.y}, {"f", f}};
        const fl::WorkedSolution w = fl::explainFormula(e, given, {}, "x");
        const auto s = sectionsOf(w.html);
        ASSERT_EQ(s.back().title, "Kontrol");
        EXPECT_EQ(s.back().body.find("✓ passer") != std::string::npos, c.passes);
        EXPECT_EQ(s.back().body.find("<span class=\"bad\">✗ passer ikke – tallene hænger måske "
                                     "ikke sammen</span>") != std::string::npos,
                  !c.passes);
        // f is available to the working but not listed as known.
        EXPECT_EQ(s[0].body.find(spans("{f}")), std::string::npos);
        // This title lacks the ending about getting the symbol to stand alone, because no
        // rearranging is shown when the stored form is used.
        EXPECT_EQ(s[3].title, spans("Isolér {x}"));
        EXPECT_TRUE(s[3].body.starts_with(
            spans("<p class=\"hint0\">{x} står flere steder i formlen, så her bruges den omskrevne "
                  "formel:</p>")));
    }
}

TEST_F(WorkedTest, TwoRootsBothStand) {
    const fl::WorkedSolution w =
        fl::explainFormula(entry("pRLC"), {{"I", 5}, {"I_R", 3}, {"I_C", 5}}, {}, "I_L");
    // The branch currents differ by √(5² − 3²) = 4, so I_L is 5 + 4 = 9 or 5 − 4 = 1. The first is
    // the answer and the second gets a step of its own.
    EXPECT_DOUBLE_EQ(w.value, 9);
    EXPECT_TRUE(w.html.starts_with(facit("I_L", "9 A")));
    const auto s = sectionsOf(w.html);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].title, "Det kender vi");
    EXPECT_EQ(s[2].title, "Formlen (Parallel s. 8)");
    // The second root comes after the working and before the check, which moves the check to index
    // 6.
    EXPECT_EQ(s[5].title, "Anden mulighed");
    EXPECT_TRUE(s[5].body.starts_with(
        "<p class=\"hint0\">Formlen har to svar – hvis kredsen i stedet er kapacitiv "
        "(I<sub>C</sub> > I<sub>L</sub>):</p>"));
    EXPECT_NE(s[5].body.find("<b>1 A</b>"), std::string::npos);
    EXPECT_EQ(s[6].title, "Kontrol");
}

TEST_F(WorkedTest, NegativeMainRootGivesWayToTheOther) {
    const fl::WorkedSolution w =
        fl::explainFormula(entry("pRLC"), {{"I", 5}, {"I_R", 3}, {"I_L", 2}}, {}, "I_C");
    // The difference is again 4, so the main form gives 2 − 4 = −2. That cannot stand as the size
    // of a current, and the other root, 2 + 4 = 6, becomes the answer.
    EXPECT_DOUBLE_EQ(w.value, 6);
    EXPECT_TRUE(w.html.starts_with(facit("I_C", "6 A")));
    const auto s = sectionsOf(w.html);
    // The other root replaces the main one here, so there is no extra step. The entry's
    // alternative text opens the working instead, to say which case the answer belongs to.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[4].title, "Sæt tallene ind og regn ud");
    EXPECT_TRUE(s[4].body.starts_with("<p class=\"hint0\">" + entry("pRLC").altText + "</p>"));
    EXPECT_EQ(s[5].title, "Kontrol");
    EXPECT_NE(s[5].body.find("✓ passer"), std::string::npos);
}

// A second root that is equal, zero or negative adds nothing.
TEST_F(WorkedTest, UselessSecondRootAddsNothing) {
    struct Case {
        Values given;
        const char* target;
        double want;
    };
    const Case cases[] = {
        {{{"I", 5}, {"I_R", 5}, {"I_C", 2}}, "I_L", 2}, // both roots 2
        {{{"I", 5}, {"I_R", 3}, {"I_C", 4}}, "I_L", 8}, // other root 0
        {{{"I", 5}, {"I_R", 3}, {"I_C", 1}}, "I_L", 5}, // other root −3
        {{{"I", 5}, {"I_L", 6}, {"I_C", 2}}, "I_R", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + std::to_string(c.want));
        const fl::WorkedSolution w = fl::explainFormula(entry("pRLC"), c.given, {}, c.target);
        EXPECT_NEAR(w.value, c.want, 1e-9);
        const auto t = titles(sectionsOf(w.html));
        EXPECT_EQ(std::count(t.begin(), t.end(), "Anden mulighed"), 0);
        // The alternative text must be absent from the whole sheet, which also rules out that the
        // other root was quietly taken as the answer.
        EXPECT_EQ(w.html.find(entry("pRLC").altText), std::string::npos);
    }
}

TEST_F(WorkedTest, HeronComputesHalfThePerimeterFirst) {
    const fl::WorkedSolution w =
        fl::explainFormula(entry("heron"), {{"a", 3}, {"b", 4}, {"c", 5}}, {}, "A");
    // With s = (3 + 4 + 5) / 2 = 6 the area is √(6 · 3 · 2 · 1) = 6. Helper and area are the same
    // number, so the assertions below tell them apart by the note beside them.
    EXPECT_DOUBLE_EQ(w.value, 6);
    const auto s = sectionsOf(w.html);
    ASSERT_EQ(s.size(), 5u);
    const auto formula = testutil::tableCells(s[2].body);
    ASSERT_EQ(formula.size(), 2u);
    EXPECT_EQ(formula[1][0], spans("{s}"));
    EXPECT_EQ(formula[1][2], spans("[({a} + {b} + {c}) / 2]"));
    EXPECT_EQ(formula[1][3], "den halve omkreds");
    EXPECT_TRUE(
        s[4].body.starts_with(spans("<p class=\"hint0\">Først den halve omkreds {s}:</p>")));
    const size_t then = s[4].body.find(spans("<p class=\"hint0\">Så {A}:</p>"));
    ASSERT_NE(then, std::string::npos);
    EXPECT_NE(s[4].body.find("<b>6</b></td><td class=\"n\">den halve omkreds</td>"),
              std::string::npos);
    // Compares positions: the row for the area has to come after the heading that introduces it,
    // not merely exist.
    EXPECT_GT(s[4].body.find("<b>6</b></td><td class=\"n\">Areal</td>"), then);
}

TEST_F(WorkedTest, CompensationBothWays) {
    const fl::WorkedSolution q = fl::explainFormula(
        entry("kompQ"), {{"P", 10000}, {"cosphi1", 0.8}, {"cosphi2", 0.95}}, {}, "QC");
    // tan φ = √(1 − cos²φ) / cos φ
    auto tanOf = [](double c) { return std::sqrt(1 - c * c) / c; };
    // By hand the tangents are 0.75 and about 0.3287, so QC is about 4213.
    EXPECT_NEAR(q.value, 10000 * (tanOf(0.8) - tanOf(0.95)), 1e-6);
    const auto s = sectionsOf(q.html);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[2].title, "Formlen (standardformel)");

    // The unrounded QC goes back in as a known value, so the power factor of 0.8 must return. A
    // rounded one would not fit the narrow tolerance.
    const fl::WorkedSolution c = fl::explainFormula(
        entry("kompQ"), {{"P", 10000}, {"QC", q.value}, {"cosphi2", 0.95}}, {}, "cosphi1");
    EXPECT_NEAR(c.value, 0.8, 1e-9);
    const auto t = sectionsOf(c.html);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[5].title, "Kontrol");
    EXPECT_NE(t[5].body.find("✓ passer"), std::string::npos);
}

TEST_F(WorkedTest, BookPagesInTheFormulaTitle) {
    struct Case {
        const char* id;
        Values given;
        const char* target;
        const char* title;
    };
    const Case cases[] = {
        {"powerR", {{"I", 2}, {"R", 10}}, "P", "Formlen (formelsamlingen s. 3 (afledt))"},
        {"pRL", {{"I_R", 3}, {"I_L", 4}}, "I", "Formlen (Parallel s. 5)"},
        {"tfS", {{"U_N", 400}, {"I_N", 10}}, "S", "Formlen (YΔ-arket, fælles)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto s = sectionsOf(fl::explainFormula(entry(c.id), c.given, {}, c.target).html);
        // Stops this test before index 2 is read if the sheet has fewer steps.
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s[2].title, c.title);
    }
}

TEST_F(WorkedTest, KnownValuesShowWhatWasTyped) {
    // Only I_dn comes with a typed text. It is shown with its prefix and then as the plain value
    // used in the calculation, while U_L is shown from its number alone.
    const fl::WorkedSolution w = fl::explainFormula(entry("instRe"), {{"U_L", 50}, {"I_dn", 0.03}},
                                                    {{"I_dn", "30m"}}, "R_e");
    EXPECT_NEAR(w.value, 1666.6667, 1e-3);
    const auto s = sectionsOf(w.html);
    EXPECT_NE(s[0].body.find(spans("{I_dn} = 30 mA = 0,03 A")), std::string::npos) << s[0].body;
    EXPECT_NE(s[0].body.find(spans("{U_L} = 50 V")), std::string::npos);
}

TEST_F(WorkedTest, AnglesAndZero) {
    const fl::WorkedSolution y = fl::explainFormula(entry("vecY"), {{"v", 10}, {"V", 30}}, {}, "y");
    // y = 10 · sin 30° = 5, so the angle is taken in degrees.
    EXPECT_NEAR(y.value, 5, 1e-12);
    EXPECT_NE(sectionsOf(y.html)[4].body.find("30°"), std::string::npos);

    const fl::WorkedSolution c =
        fl::explainFormula(entry("triS"), {{"A", 3}, {"a", 3}, {"b", 4}}, {}, "C");
    // From 3 = ½ · 3 · 4 · sin C follows sin C = 0.5, and the arcsine has to come back as 30
    // degrees, not as radians.
    EXPECT_NEAR(c.value, 30, 1e-9);
    EXPECT_TRUE(c.html.starts_with(facit("C", "30°")));

    const fl::WorkedSolution z =
        fl::explainFormula(entry("vd2"), {{"U", 230}, {"UB", 230}}, {}, "dU");
    EXPECT_EQ(z.value, 0);
    EXPECT_TRUE(z.html.starts_with(facit("dU", "0 V")));

    // 0.1 + 0.2 − 0.3 is about 5.6e-17 in doubles: rounding noise, shown and returned as 0.
    const fl::WorkedSolution noise =
        fl::explainFormula(entry("vd2"), {{"U", 0.1 + 0.2}, {"UB", 0.3}}, {}, "dU");
    // Exact equality is intended: the returned value itself must be 0, not just its printed form.
    EXPECT_EQ(noise.value, 0);
    EXPECT_TRUE(noise.html.starts_with(facit("dU", "0 V")));
}

TEST_F(WorkedTest, SiCrumbAfterTheAnswer) {
    const fl::WorkedSolution w =
        fl::explainFormula(entry("XC"), {{"XC", 318.31}, {"f", 50}}, {}, "C");
    // C = 1 / (2π · 50 · 318.31) is about 0.00001 F. For such a small value the answer is followed
    // by a second form in a crumb.
    EXPECT_NEAR(w.value, 1e-5, 1e-9);
    EXPECT_NE(w.html.find("</span> <span class=\"crumb\">(= "), std::string::npos) << w.html;
}

// A target without a solved form must never show a worked answer.
TEST_F(WorkedTest, NoFormIsReportedNotAnswered) {
    struct Case {
        const char* id;
        Values given;
        const char* target;
        const char* shown;
    };
    const Case cases[] = {
        {"ZRLC", {{"Z", 5}, {"R", 3}, {"XC", 2}}, "XL", "{XL} (Induktiv reaktans)"},
        {"heron", {{"A", 6}, {"b", 4}, {"c", 5}}, "a", "{a} (Side a)"},
        {"segment", {{"A", 1}, {"r", 2}}, "V", "{V} (Vinkel)"},
        {"ohm", {{"U", 1}, {"I", 1}}, "P", "{P}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const fl::WorkedSolution w = fl::explainFormula(entry(c.id), c.given, {}, c.target);
        // A caller can recognise this outcome by the not-a-number value. No exception is thrown,
        // and the message is the entire HTML.
        EXPECT_TRUE(std::isnan(w.value));
        EXPECT_EQ(w.html, "<div class=\"msg bad\">" + spans(c.shown) +
                              " kan ikke isoleres direkte i denne formel, så den kan ikke regnes "
                              "ud her. Brug en anden formel eller et af værktøjerne.</div>");
        EXPECT_EQ(w.html.find("FACIT"), std::string::npos);
    }
}

TEST_F(WorkedTest, ErrorsOfTheWorkingPassOn) {
    try {
        fl::explainFormula(entry("ohm"), {{"U", 230}}, {}, "R");
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        // The text names the variable that has no value, so the wording is part of what callers
        // can show.
        EXPECT_EQ(std::string(e.what()), "mangler I");
    }
    // Not-a-number counts as unknown.
    EXPECT_THROW(fl::explainFormula(entry("ohm"), {{"U", 230}, {"I", NAN}}, {}, "R"),
                 std::runtime_error);
    try {
        // a² = 3² − 4² = −7 has no real root, which is reported as an exception and not as a
        // not-a-number result.
        fl::explainFormula(entry("pyth"), {{"c", 3}, {"b", 4}}, {}, "a");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "intet reelt svar");
    }
}

TEST_F(WorkedTest, NoteHookEndsWithTheSolution) {
    // The result is dropped on purpose. The call is made for what it might leave behind: while a
    // sheet is built, the last row is labelled with the quantity's name.
    fl::explainFormula(entry("ohm"), {{"I", 2}, {"R", 3}}, {}, "U");
    Values v = {{"I", 2}, {"R", 3}};
    const fl::StepResult r = fl::stepEvalText("U", "I*R", v, "V", nullptr);
    // A plain evaluation afterwards must have an empty note cell. A leftover label would show
    // Spænding here, as in the first test.
    EXPECT_NE(r.html.find("<b>6 V</b></td><td class=\"n\"></td>"), std::string::npos);
}

TEST_F(WorkedTest, VariantsForEverySolvedForm) {
    const auto ohm = fl::formulaVariantsHtml(entry("ohm"));
    ASSERT_EQ(ohm.size(), 3u);
    // The main form is a product without a fraction and is compared as it stands. The two
    // quotients are drawn as images, so they go through images() first.
    EXPECT_EQ(ohm[0], (std::pair<std::string, std::string>{"U", spans("{I} · {R}")}));
    EXPECT_EQ(ohm[1].first, "I");
    EXPECT_EQ(images(ohm[1].second), spans("[{U} / {R}]"));
    EXPECT_EQ(ohm[2].first, "R");
    EXPECT_EQ(images(ohm[2].second), spans("[{U} / {I}]"));

    const auto fy = fl::formulaVariantsHtml(entry("tfFY"));
    ASSERT_EQ(fy.size(), 3u);
    EXPECT_EQ(fy[2].first, "R");
    EXPECT_EQ(images(fy[2].second), "[" + fl::nodeHtml(fl::parse("U_N**2/(2*P_fejl)"), true) + "]");

    EXPECT_EQ(fl::formulaVariantsHtml(entry("heron")).size(), 1u);
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        const auto v = fl::formulaVariantsHtml(e);
        // There is one variant for each stored form, in the same order, the principal symbol
        // first.
        ASSERT_EQ(v.size(), e.solved.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].first, e.solved[i].first);
            EXPECT_FALSE(v[i].second.empty());
            EXPECT_EQ(powerMisreadings(images(v[i].second)), std::vector<std::string>{});
        }
    }
}

namespace {

// Values for the variables of an entry other than its principal one: defaults first, then the
// entry's generator, then plain values that keep each formula's real answers.
Values sweepValues(const fl::FormulaEntry& e) {
    Values v;
    // Starts at 1 because the principal variable is computed from the others by the sweep.
    for (size_t k = 1; k < e.vars.size(); ++k) {
        const fl::FormulaVar& var = e.vars[k];
        auto text = e.defaults.find(var.symbol);
        if (text != e.defaults.end()) {
            v[var.symbol] = fl::parseNumber(text->second);
        } else if (var.unit == "°") {
            v[var.symbol] = 35;
        } else if (var.symbol == "cosphi1") {
            // The first power factor lies below the second, so compensation from 0.75 to 0.95
            // needs a positive reactive power.
            v[var.symbol] = 0.75;
        } else if (var.symbol == "cosphi2") {
            v[var.symbol] = 0.95;
        } else if (var.symbol.starts_with("cosphi") || var.symbol == "eta") {
            v[var.symbol] = 0.85;
        } else if (var.symbol == "n" || var.symbol == "p") {
            v[var.symbol] = 6;
        } else if (var.count != fl::WholeNumber::no) {
            // Gives 5 for k = 1 and 6 for k = 2. A count solved for is rounded to a whole number,
            // so a fraction here would not come back in the sweep.
            v[var.symbol] = 4 + static_cast<double>(k); // a count is whole
        } else {
            // Gives 2.75, 4, 5.25 and so on, so plain variables of one entry get different values
            // and a mix-up between two of them can show.
            v[var.symbol] = 1.5 + 1.25 * static_cast<double>(k);
        }
    }
    if (e.generator) {
        for (const auto& [key, value] : e.generator()) {
            // Generated values overwrite those set above, and the swaps below must therefore come
            // after this loop.
            v[key] = value;
        }
    }
    if (e.id == "pRLC") {
        std::swap(v["I_L"], v["I_C"]); // inductive, so the stored forms give the main root
    }
    // The larger value first where the principal quantity is a difference that cannot be
    // negative: a wider measuring range, a voltage drop, a saving.
    const std::pair<const char*, const char*> largerFirst[] = {
        {"U", "UV"}, {"I", "IA"}, {"U", "UB"}, {"P1", "P2"}};
    for (const auto& [larger, smaller] : largerFirst) {
        // Plain values grow with position, so a later variable is often the larger one: 2.75 and 4
        // become 4 and 2.75. Both keys are tested first because operator[] would otherwise add an
        // entry with the value 0.
        if (v.count(larger) && v.count(smaller) && v[larger] < v[smaller])
            std::swap(v[larger], v[smaller]);
    }
    return v;
}

} // namespace

// Every formula, solved for every variable with a form, gives back the value its main form
// was computed from.
TEST_F(WorkedTest, SweepOfTheCatalogue) {
    // A fixed seed makes the values drawn from this generator the same in every run, so a failure
    // can be repeated.
    fl::rng().seed(7);
    int sheets = 0;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        Values all = sweepValues(e);
        Values withAux = all;
        for (const fl::FormulaAux& a : e.aux) {
            // Each helper is stored before the next is evaluated, so a later one may use an
            // earlier one. They stay out of the values in all, which leaves the solution to work
            // them out for itself.
            withAux[a.symbol] = fl::evaluate(fl::parse(a.expr), withAux);
        }
        const std::string& main = e.solved.front().first;
        all[main] = fl::evaluate(fl::parse(e.solved.front().second), withAux);
        // A value that is not finite would make the comparisons below meaningless, so the sweep
        // stops and names the entry.
        ASSERT_TRUE(std::isfinite(all[main])) << e.id;
        for (const auto& [target, form] : e.solved) {
            SCOPED_TRACE(e.id + " " + target);
            Values given = all;
            // Everything but the target is given, including the principal value just computed.
            given.erase(target);
            fl::resetSheetImages();
            fl::WorkedSolution w;
            ASSERT_NO_THROW(w = fl::explainFormula(e, given, {}, target));
            // The tolerance is relative above 1 and a fixed 1e-7 below it, so that large values
            // are not failed by rounding in the last digits.
            EXPECT_NEAR(w.value, all[target], 1e-7 * std::max(1.0, std::abs(all[target])));
            // Every power in the formula, its rearrangement and the working reads as written.
            EXPECT_EQ(powerMisreadings(images(w.html)), std::vector<std::string>{});
            const auto s = sectionsOf(w.html);
            ASSERT_GE(s.size(), 5u);
            // pRLC's other root is positive too with these values.
            const size_t second = e.id == "pRLC" && e.altSolved.count(target) ? 1 : 0;
            // Five steps for the principal symbol, six with the check for the others, and one more
            // where the second root stands.
            EXPECT_EQ(s.size(), (target != main ? 6u : 5u) + second);
            if (target != main) {
                EXPECT_EQ(s.back().title, "Kontrol");
                EXPECT_NE(s.back().body.find("✓ passer"), std::string::npos);
            }
            ++sheets;
        }
    }
    // Without a lower bound the loops would also pass if the catalogue were empty or had lost many
    // of its solved forms.
    EXPECT_GT(sheets, 300);
}

TEST_F(WorkedTest, FigureBetweenAnswerAndSteps) {
    const fl::WorkedSolution ohm =
        fl::explainFormula(entry("ohm"), {{"U", 230}, {"I", 2}}, {}, "R");
    // After the answer box two divs are closed and another spoiler opens, which holds the figure.
    const std::string head = facit("R", "115 Ω") + "</div></div><div class=\"spoiler\">";
    ASSERT_TRUE(ohm.html.starts_with(head)) << ohm.html.substr(0, 400);
    // Searching from the end of the head proves that the figure follows the answer. Index 0 relies
    // on the store having been emptied in SetUp.
    EXPECT_NE(ohm.html.find("src=\"f:0\"", head.size()), std::string::npos);
    EXPECT_EQ(fl::sheetImages().figures.size(), 1u);

    // "XL" has no figure key: the answer box is followed by the steps.
    fl::resetSheetImages();
    const fl::WorkedSolution xl =
        fl::explainFormula(entry("XL"), {{"f", 50}, {"L", 0.009}}, {}, "XL");
    EXPECT_NEAR(xl.value, 2 * std::numbers::pi * 50 * 0.009, 1e-12);
    EXPECT_TRUE(xl.html.starts_with(facit("XL", "2,8274 Ω") +
                                    "</div></div><h3 class=\"sh\">Udregning trin for trin</h3>"))
        << xl.html.substr(0, 400);
    EXPECT_TRUE(fl::sheetImages().figures.empty());
}

// The segment is the sector less the triangle: its angle enters as a share of 360° like the
// sector's, with no degree sign divided by 180.
TEST_F(WorkedTest, SegmentTakesItsAngleAsAShareOfATurn) {
    const fl::WorkedSolution w =
        fl::explainFormula(entry("segment"), {{"r", 5}, {"V", 60}}, {}, "A");
    // Half r² times the angle in radians less its sine: 60° is π/3 with sine √3/2, giving 12.5 ·
    // (1.0472 − 0.8660), about 2.265.
    const double byHand = 0.5 * 25 * (std::numbers::pi / 3 - std::sqrt(3.0) / 2);
    EXPECT_NEAR(w.value, byHand, 1e-12);
    const auto s = sectionsOf(w.html);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[4].title, "Sæt tallene ind og regn ud");
    EXPECT_NE(s[4].body.find("60°) / 360 − 0,5 · 5<sup>2</sup>"), std::string::npos) << s[4].body;
    EXPECT_EQ(s[4].body.find("/ 180"), std::string::npos);
}

namespace {

// A quantity that counts things is answered with a whole number, rounded the way the quantity
// needs and said so; the figure and the facit use the whole number, and the principal quantity
// is worked again with it. A count that comes out whole is left as it is.
TEST(WorkedSolution, CountsAreWholeNumbers) {
    // A plain TEST has no fixture, so the guard, the decimal comma and the image reset are handled
    // inside the test.
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        const char* id;
        const char* target;
        Values given;
        double exact; // by hand
        double whole;
        const char* rounding; // "" when nothing is rounded
    };
    const Case cases[] = {
        // n = I·R_y / (E − I·R_I) = 5 / 1,4; with 3 cells I = 4,5 / 10,6 < 0,5 A.
        {"cells",
         "n",
         {{"I", 0.5}, {"E", 1.5}, {"RI", 0.2}, {"Ry", 10}},
         5 / 1.4,
         4,
         "rundes op til <b>4</b>: med 3 bliver det for lidt"},
        {"cells", "n", {{"I", 0.5}, {"E", 1.5}, {"RI", 0.5}, {"Ry", 10}}, 4, 4, ""},
        // N2 = U2 · N1 / U1 = 12 · 500 / 230.
        {"trU",
         "N2",
         {{"U1", 230}, {"U2", 12}, {"N1", 500}},
         6000.0 / 230,
         26,
         "rundes til nærmeste hele tal, <b>26</b>"},
        // p = 60 · f / n_s with a rotor's speed typed for n_s.
        {"motNs",
         "p",
         {{"f", 50}, {"n_s", 1450}},
         3000.0 / 1450,
         2,
         "rundes til nærmeste hele tal, <b>2</b>"},
        {"polyV", "n", {{"V", 108}}, 5, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.target);
        fl::resetSheetImages();
        const fl::WorkedSolution w = fl::explainFormula(entry(c.id), c.given, {}, c.target);
        // The rounded number itself is returned, so exact equality holds, not just closeness to
        // the worked value.
        EXPECT_EQ(w.value, c.whole);
        EXPECT_NE(w.html.find("<span class=\"big\">" + fl::varSpan(c.target) + " = " +
                              fl::fmtNum(c.whole) + "</span>"),
                  std::string::npos);
        // An empty text starts with the terminating zero and so selects the branch for counts that
        // are whole already.
        if (*c.rounding) {
            // The unrounded value stands right before the rounding words, so the reader sees what
            // was rounded: 3,57… and then 4.
            EXPECT_NE(w.html.find(fl::fmtNum(c.exact) + " " + c.rounding), std::string::npos)
                << w.html;
        } else {
            EXPECT_EQ(w.html.find("er et antal"), std::string::npos);
        }
    }
    // The battery is drawn with the whole number of cells, and the current with four is at
    // least the one asked for.
    fl::resetSheetImages();
    const fl::WorkedSolution w = fl::explainFormula(
        entry("cells"), {{"I", 0.5}, {"E", 1.5}, {"RI", 0.2}, {"Ry", 10}}, {}, "n");
    bool drawn = false;
    for (const std::string& svg : fl::sheetImages().figures)
        drawn = drawn || svg.find("Batteri med 4 celler") != std::string::npos;
    EXPECT_TRUE(drawn);
    // 6 V over 10.8 Ω is about 0.556 A, above the 0.5 A asked for; this is the current the sheet
    // must state for four cells.
    const double withFour = 4 * 1.5 / (4 * 0.2 + 10);
    EXPECT_GE(withFour, 0.5);
    EXPECT_NE(w.html.find("Med " + fl::varSpan("n") + " = 4 bliver " + fl::varSpan("I")),
              std::string::npos);
    EXPECT_NE(w.html.find(fl::fmtValUnit(withFour, "A")), std::string::npos);
}

// n cells solved for n: the figure draws what the whole count gives, so ΣE, the current and
// the two voltages on it add up. Worked by hand: I = n·E / (n·R_I + R_y).
TEST(WorkedSolution, CellsFigureDrawsTheWholeCount) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        Values given;
        double whole;
    };
    const Case cases[] = {
        {{{"I", 0.3}, {"E", 1.2}, {"RI", 0.1}, {"Ry", 8}}, 3}, // 2,0513 up to 3
        {{{"I", 0.5}, {"E", 1.5}, {"RI", 0.2}, {"Ry", 10}}, 4}, // 3,5714 up to 4
        {{{"I", 0.5}, {"E", 1.5}, {"RI", 0.5}, {"Ry", 10}}, 4}, // whole already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        fl::resetSheetImages();
        const fl::WorkedSolution w = fl::explainFormula(entry("cells"), c.given, {}, "n");
        // The values below are built on this count, so a wrong one ends the test here.
        ASSERT_EQ(w.value, c.whole);
        const double e = c.given.at("E"), ri = c.given.at("RI"), ry = c.given.at("Ry");
        const double sumE = c.whole * e;
        const double i = sumE / (c.whole * ri + ry);
        const double ui = i * c.whole * ri, uy = i * ry;
        // Tests the hand calculation itself. In the first case 3.6 V drives 3.6 / 8.3 = 0.434 A,
        // and 0.130 V and 3.470 V add up to 3.6 V again.
        EXPECT_NEAR(ui + uy, sumE, 1e-12);
        std::string figure;
        for (const std::string& svg : fl::sheetImages().figures)
            if (svg.find("Batteri med") != std::string::npos)
                figure = svg;
        ASSERT_FALSE(figure.empty());
        EXPECT_NE(figure.find("ΣE = " + fl::fmtValUnit(sumE, "V")), std::string::npos);
        for (const std::string& label :
             {fl::svgEqLabel("I", i, "A"), fl::svgEqLabel("UI", ui, "V"),
              fl::svgEqLabel("Uy", uy, "V")})
            EXPECT_NE(figure.find(label), std::string::npos) << label << "\n" << figure;
        // Where the count was rounded up, the real current exceeds the one typed, 0.434 against
        // 0.3 A, and the figure must not show the typed one. In the third case both are 0.5 A, so
        // the label is rightly there.
        if (std::abs(i - c.given.at("I")) > 1e-9) {
            EXPECT_EQ(figure.find(fl::svgEqLabel("I", c.given.at("I"), "A")), std::string::npos);
        }
    }
}

} // namespace
