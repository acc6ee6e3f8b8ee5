/*
 * Tests fl::trafoSolve, which takes field texts keyed by quantity and fills a ToolOut with either
 * a worked sheet and its found values or a message and the fields to mark. Most tests go through
 * solveTrafo, which empties the shared list of sheet images, runs the solver and checks each
 * figure it registered. Tables of cases pin the Danish texts, the order of the sections and the
 * order in which bad input is refused, while one test compares found values with transformers
 * computed in the test itself. Relations are named by their 1-based place in fl::trafoRelations(),
 * so reordering that list changes the expected numbers.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "grid_reading.h"
#include "tool_test.h"
#include "tools/dimension_tables.h"
#include "tools/trafo_solver.h"

namespace {

using Fields = std::map<std::string, std::string>;

// The solver's run with every registered figure checked: well-formed, finite and with the
// figure's fixed element sequence.
fl::ToolOut solveTrafo(const Fields& fields) {
    // The figure list is shared state; without the reset, figures of an earlier run would be
    // checked again here and blamed on this one.
    fl::resetSheetImages();
    fl::ToolOut out;
    fl::trafoSolve(out, fields);
    for (const std::string& svg : fl::sheetImages().figures)
        figtest::expectGoodSvg(svg);
    return out;
}

// The element names of an SVG in document order.
std::string elementSequence(const std::string& svg) {
    // A closing tag starts with '/', which ends the name at once, so it adds an empty entry:
    // "<svg><g/></svg>" gives "svg,g,,". Two figures therefore have equal strings only if their
    // tags also open and close in the same pattern.
    std::string names;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        std::size_t end = at + 1;
        while (end < svg.size() && svg[end] != ' ' && svg[end] != '>' && svg[end] != '/')
            ++end;
        names += svg.substr(at + 1, end - at - 1) + ",";
    }
    return names;
}

// Relation number (1-based) of each worked section, in the order the sheet shows them.
std::vector<int> sectionRelations(const std::string& html) {
    // Pairs are (position in the HTML, relation number), so the plain sort below puts them in
    // reading order.
    std::vector<std::pair<std::size_t, int>> found;
    const auto& relations = fl::trafoRelations();
    for (std::size_t i = 0; i < relations.size(); ++i) {
        // Every occurrence of an explanation is recorded, so a section shown twice appears twice
        // in the result and fails the comparison.
        for (std::size_t at = html.find(relations[i].explanation); at != std::string::npos;
             at = html.find(relations[i].explanation, at + 1))
            found.emplace_back(at, int(i) + 1);
    }
    std::sort(found.begin(), found.end());
    std::vector<int> order;
    for (const auto& [at, number] : found)
        order.push_back(number);
    return order;
}

// The part of the sheet between the title bar and the "Givet" heading, where the notes on missing
// and disagreeing values stand. It is empty if either mark is absent, so a caller that only checks
// that a text is not there must first check that something was cut out.
std::string intro(const std::string& html) {
    const auto start = html.find("</h2></div>");
    const auto end = html.find("<h3 class=\"sh\">Givet</h3>");
    return start == std::string::npos || end == std::string::npos ? ""
                                                                  : html.substr(start, end - start);
}

// Names of the values handed on from the sheet, in their order, so that a test can compare the
// whole list at once.
std::vector<std::string> offered(const fl::ToolOut& out) {
    std::vector<std::string> names;
    for (const fl::ToolValue& v : out.values)
        names.push_back(v.name);
    return names;
}

// Fixture that fixes the number format, since the expected texts depend on it. It leaves the sheet
// images alone because solveTrafo resets them for itself.
class TrafoSolve : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    // As a member it is constructed before SetUp changes the settings and destroyed after the test
    // body, so it spans every change made to them.
    SettingsGuard guard_;
};

// Kept apart from the tail because the order check below searches for the head alone.
const char* const kMissingHead = "Disse kunne ikke findes ud fra de givne værdier: ";
const char* const kMissingTail = ". Udfyld flere værdier, hvis du skal bruge dem.";

// Builds the complete note, so a match also proves the order of the keys and that no further key
// is listed. The flag is false here, whereas the refusals in this file use true.
std::string missingNote(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ", ") + fl::varSpan(key);
    return fl::msgBox(kMissingHead + list + kMissingTail, false);
}

// Runs the solver on inputs that can be worked and compares the whole outcome: which relations get
// a section, what is reported as missing or not holding, the power verdict and the numbers. An
// expected finding does not stop the sheet, as long as something new can still be found.
TEST_F(TrafoSolve, SolvedRowsShowSectionsMissingFindingsAndVerdict) {
    struct Case {
        const char* name;
        Fields fields;
        std::vector<int> sections; // relation numbers in sheet order
        std::vector<std::string> missing;
        std::vector<int> findings; // relation numbers reported as not holding
        const char* verdict;       // "" for no power balance
        std::vector<std::string> values;
        std::map<std::string, double> grid;
    };
    // In the second row 1000 / 230 gives NV = 4.3478, but 90 / 23 gives 3.913 and 1000 / 90 gives
    // a ratio of 11.1 instead of 10, so relations 7 and 2 are findings. In the third, 230 · 4.35 =
    // 1000.5 VA stands against 23 · 40 = 920 VA, and 40 / 4.35 = 9.2 against a ratio of 10. In the
    // last, 46 / 23 = 2 turns per volt, 23 / 2.3 = 10 A and 23 · 10 = 230 VA. R_B is read from the
    // grid but is not among the offered values.
    const Case cases[] = {
        {"voltages and rating",
         {{"U_P", "230"}, {"U_S", "23"}, {"S", "1000"}},
         {1, 4, 3, 8},
         {"N_P", "NV", "N_S"},
         {},
         "<p class=\"ok\">✓ Passer</p>",
         {"I_P", "n", "I_S"},
         {{"n", 10}, {"I_P", 4.3478}, {"I_S", 43.478}, {"R_B", 0.529}}},
        {"turns disagree with the voltages",
         {{"U_P", "230"}, {"U_S", "23"}, {"N_P", "1000"}, {"N_S", "90"}},
         {1, 6},
         {"I_P", "S", "I_S"},
         {2, 7},
         "",
         {"n", "NV"},
         {{"n", 10}, {"NV", 4.3478}}},
        {"currents disagree with the voltages",
         {{"U_P", "230"}, {"I_P", "4,35"}, {"U_S", "23"}, {"I_S", "40"}},
         {1, 4, 8},
         {"N_P", "NV", "N_S"},
         {3, 5},
         "<p class=\"bad\">✗ Passer ikke</p>",
         {"n", "S"},
         {{"n", 10}, {"S", 1000.5}, {"R_B", 0.575}}},
        {"load resistance rearranged",
         {{"U_S", "23"}, {"R_B", "2,3"}, {"N_S", "46"}},
         {7, 8, 5},
         {"U_P", "I_P", "N_P", "n"},
         {},
         "",
         {"S", "NV", "I_S"},
         {{"NV", 2}, {"I_S", 10}, {"S", 230}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fl::ToolOut out = solveTrafo(c.fields);
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_EQ(out.title, "Transformer");
        EXPECT_EQ(out.message, "");
        EXPECT_TRUE(out.html.starts_with("<div class=\"result\"><div class=\"card sheet\" "
                                         "id=\"tsheet\">"));
        EXPECT_TRUE(has(out.html, "<h2>Udregning af transformeren</h2>"));
        // The search starts at "Givet" because the findings above it quote the same explanations
        // and would be counted as sections.
        EXPECT_EQ(sectionRelations(out.html.substr(out.html.find("<h3 class=\"sh\">Givet</h3>"))),
                  c.sections);
        const std::string head = intro(out.html);
        // Guards the negative check below, which would pass on an empty string if the headings
        // were not found.
        EXPECT_TRUE(head.starts_with("</h2></div>"));
        EXPECT_TRUE(has(head, missingNote(c.missing)));
        if (c.findings.empty()) {
            EXPECT_FALSE(has(head, "passer ikke sammen"));
        } else {
            const auto bad = head.find("Nogle af de givne værdier passer ikke sammen:<br>");
            ASSERT_NE(bad, std::string::npos);
            EXPECT_LT(head.find(kMissingHead), bad); // missing note first
            // Each search goes on from the previous hit, so the findings must come in the listed
            // order. After a miss the position is npos and the remaining searches miss too.
            std::size_t at = bad;
            for (int relation : c.findings) {
                at = head.find(fl::trafoRelations()[relation - 1].explanation + ": ", at);
                EXPECT_NE(at, std::string::npos) << relation;
            }
        }
        // An empty verdict means that no power balance is expected, which is the case when one
        // side's power cannot be worked out.
        if (*c.verdict) {
            EXPECT_TRUE(has(out.html, c.verdict));
            EXPECT_TRUE(has(out.html, "Ideel transformer: effekten ind er lig effekten ud:"));
        } else {
            // The search is case-sensitive, so the lower-case "passer ikke sammen" of a findings
            // note does not count as a verdict.
            EXPECT_FALSE(has(out.html, "Passer"));
        }
        EXPECT_EQ(offered(out), c.values);
        // Five significant digits give a relative rounding error of at most 5e-5, so 1e-4 leaves
        // room for the rounding of the expected number as well.
        for (const auto& [key, want] : c.grid)
            EXPECT_NEAR(gridtest::value(out.html, key), want, 1e-4 * std::abs(want)) << key;
        EXPECT_TRUE(has(out.html, "<p class=\"crumb center\">Blå værdier er fundet ved "
                                  "udregning</p>"));
    }
}

// Looks closer at the first row of the table above: 1000 / 230 = 4.3478 A in, 1000 / 23 = 43.478 A
// out and the ratio 10, with the page references and labels around them.
TEST_F(TrafoSolve, FirstRowWorksAsTheFormulaBookDoes) {
    const fl::ToolOut out = solveTrafo({{"U_P", "230"}, {"U_S", "23"}, {"S", "1000"}});
    ASSERT_TRUE(out.ok);
    // Ratio from voltages and currents only; both sides of the power balance 1000 VA.
    EXPECT_EQ(fl::contains(out.html, "Omsætningsforholdet skal være det samme"), true);
    // Runs from the check heading to the end of the sheet, so the absence of N_P below covers
    // everything after the heading too.
    const auto check = out.html.substr(out.html.find("<h3 class=\"sh\">Kontrol</h3>"));
    EXPECT_TRUE(has(check, "U<sub>P</sub>"));
    // No turns are given or found, so the ratio check must leave the turns ratio out instead of
    // showing it with nothing to put in.
    EXPECT_FALSE(has(check, "N<sub>P</sub>"));
    EXPECT_TRUE(has(check, "1000 VA"));
    EXPECT_TRUE(has(out.html, " <span class=\"crumb\">(formelsamlingen s. 9 og "
                              "formelhjulet)</span>"));
    EXPECT_TRUE(has(out.html, " <span class=\"crumb\">(formelsamlingen s. 3)</span>"));
    // Given rows in key order with their labels; results table keys in order, R_B last.
    EXPECT_LT(out.html.find("Transformerens størrelse"), out.html.find("Primærspænding"));
    // Cut from the heading on, because the same symbols also occur in the given rows and in the
    // workings above it.
    const auto results = out.html.substr(out.html.find("<h3 class=\"sh\">Resultater</h3>"));
    std::size_t at = 0;
    // Searching onward from the last hit turns this into an order check: a key that stands too
    // early is not found and fails.
    for (const char* key : {"U_P", "I_P", "n", "S", "U_S", "I_S", "R_B"}) {
        const auto next = results.find(fl::symHtml(key), at);
        EXPECT_NE(next, std::string::npos) << key;
        at = next;
    }
    EXPECT_FALSE(has(results, fl::symHtml("N_P")));
    // The description of a found value is its plain label.
    EXPECT_TRUE(has(out.html, "primærstrøm"));
    EXPECT_TRUE(has(out.html, "belastningens modstand"));
}

// With 2 turns per volt, 230 V gives 460 turns and 23 V gives 46, so the sheet needs relations
// whose page reference names the formula wheel alone.
TEST_F(TrafoSolve, WorkedViaTurnsGivesPageOfTheWheel) {
    const fl::ToolOut out = solveTrafo({{"U_P", "230"}, {"NV", "2"}, {"U_S", "23"}});
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, " <span class=\"crumb\">(formelhjulet)</span>"));
}

// Pins which message wins when several would fit. Unreadable or too large texts come before the
// count of filled fields, so two bad fields are not answered with the request for three values.
// The count comes next, and only then the question of whether the values lead to anything new.
TEST_F(TrafoSolve, StopsInOrder) {
    struct Case {
        const char* name;
        Fields fields;
        std::string message;
    };
    // Blank and empty texts do not count as filled, so such fields end here as well.
    const std::string fewer =
        fl::msgBox("Udfyld mindst tre af værdierne (fx U<sub>P</sub>, U<sub>S</sub> og S).", true);
    // For input with enough values from which no further quantity follows.
    const std::string nothing =
        fl::msgBox("Med de værdier kan programmet ikke finde mere. Udfyld flere – fx både "
                   "U<sub>P</sub> og U<sub>S</sub> (så kendes n), og S eller en af strømmene.",
                   true);
    // 400 nines exceed the largest double, about 1.8e308, so the text is a number but cannot be
    // worked with, and it gets its own sentence after the unreadable ones. In the last two rows
    // U_P / U_S = 10 already settles n, and nothing else can be found. A given 10 then yields the
    // plain message, while a given 9 yields the disagreement.
    const Case cases[] = {
        {"unreadable first",
         {{"U_P", "abc"}, {"U_S", "x"}},
         fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_P") + ", " + fl::varSpan("U_S"), true)},
        {"unreadable alone",
         {{"U_P", "abc"}},
         fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_P"), true)},
        {"too large beside unreadable",
         {{"U_P", std::string(400, '9')}, {"U_S", "x"}},
         fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_S") + ". Tallet for " +
                        fl::varSpan("U_P") + " er for stort til at regne med.",
                    true)},
        {"nothing at all", {}, fewer},
        {"empty texts", {{"U_P", " "}, {"U_S", ""}}, fewer},
        {"U_P alone", {{"U_P", "230"}}, fewer},
        {"U_P and n", {{"U_P", "230"}, {"n", "10"}}, fewer},
        // Two values cannot reach three: the rearranged load relation needs a third.
        {"U_S and R_B", {{"U_S", "23"}, {"R_B", "2,3"}}, fewer},
        {"n, S and NV", {{"n", "10"}, {"S", "1000"}, {"NV", "2"}}, nothing},
        {"consistent ratio", {{"U_P", "230"}, {"U_S", "23"}, {"n", "10"}}, nothing},
        {"wrong ratio",
         {{"U_P", "230"}, {"U_S", "23"}, {"n", "9"}},
         fl::msgBox("De givne værdier passer ikke sammen:<br>" +
                        fl::trafoRelations()[0].explanation + ": " + fl::varSpan("n") +
                        " = 9, men formlen giver 10",
                    true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fl::ToolOut out = solveTrafo(c.fields);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.title, "Transformer");
        // A refusal must not leave a half-built sheet or values behind for a caller to use.
        EXPECT_EQ(out.html, "");
        EXPECT_TRUE(out.values.empty());
    }
}

TEST_F(TrafoSolve, NoRealAnswerIsShownInItsSection) {
    // n = U_P / U_S leaves the range of a double.
    const fl::ToolOut out = solveTrafo({{"U_P", "1e300"}, {"U_S", "1e-300"}, {"S", "1000"}});
    // The ratio would be 1e600 and overflows, but other quantities such as I_P = 1000 / 1e300 can
    // still be worked, so the run counts as a success.
    ASSERT_TRUE(out.ok);
    // The ratio check cannot be worked either: no "Kontrol" heading over nothing.
    EXPECT_FALSE(has(out.html, "Kontrol"));
    EXPECT_FALSE(has(out.html, "Omsætningsforholdet skal være det samme"));
    EXPECT_TRUE(
        has(out.html, "Her giver tallene ikke et reelt svar – tjek de indtastede værdier."));
    // Lowering the case catches every spelling of the two words. The leading '>' limits the search
    // to text that begins an element, so a longer word containing "inf" does not trip it.
    EXPECT_FALSE(has(fl::lower(out.html), ">nan") || has(fl::lower(out.html), ">inf"));
    for (const fl::ToolValue& v : out.values)
        EXPECT_TRUE(std::isfinite(v.value)) << v.name;
}

TEST_F(TrafoSolve, DescriptionHookIsRestored) {
    // Stands for a caller that has its own description hook in place while it runs the solver. It
    // must stay alive until the last check.
    fl::StepNoteScope outer([](const std::string&) { return std::string("ydre"); });
    solveTrafo({{"U_P", "230"}, {"U_S", "23"}, {"S", "1000"}});
    // The refused run leaves the solver by another path than the worked one, and the hook has to
    // survive both.
    solveTrafo({{"U_P", "abc"}});
    std::map<std::string, double> values{{"U_P", 1}};
    // Evaluates a step directly; the outer text shows up only if the solver's own hook is gone
    // again.
    const auto r = fl::stepEvalText("I_P", "U_P*2", values, "A", nullptr);
    EXPECT_TRUE(has(r.html, "ydre"));
}

// Ideal transformers drawn at random and worked out in the test itself.
TEST_F(TrafoSolve, AgreesWithIdealTransformers) {
    // A fixed seed repeats the same draws on each run with the same standard library, so a failure
    // can be reproduced. Adding or moving a draw changes all the later ones.
    std::mt19937 gen(20261212);
    std::uniform_real_distribution<double> up(50, 20000), ratio(0.05, 60), rating(1, 1e6),
        perVolt(0.05, 20);
    // Each set leads to at least three more quantities: the first to n, I_P and I_S, the second to
    // U_S, I_P and S, the third to n, S and U_S, the last to I_S, S and NV.
    const std::vector<std::vector<std::string>> givenSets = {
        {"U_P", "U_S", "S"}, {"U_P", "n", "I_S"}, {"I_P", "I_S", "U_P"}, {"U_S", "R_B", "N_S"}};
    for (int draw = 0; draw < 25; ++draw) {
        std::map<std::string, double> truth;
        truth["U_P"] = up(gen);
        truth["n"] = ratio(gen);
        truth["S"] = rating(gen);
        truth["NV"] = perVolt(gen);
        truth["U_S"] = truth["U_P"] / truth["n"];
        truth["I_P"] = truth["S"] / truth["U_P"];
        truth["I_S"] = truth["S"] / truth["U_S"];
        // Both windings share one figure of turns per volt, which makes N_P / N_S equal to the
        // voltage ratio. The turns need not be whole numbers.
        truth["N_P"] = truth["U_P"] * truth["NV"];
        truth["N_S"] = truth["U_S"] * truth["NV"];
        // Follows from R_B = U_S / I_S with I_S = S / U_S put in.
        truth["R_B"] = truth["U_S"] * truth["U_S"] / truth["S"];
        // Writes a true value as field text, optionally scaled to make it wrong. The text must
        // keep nearly full precision, or the 1e-9 comparison below would fail.
        const auto text = [&](const std::string& key, double factor = 1) {
            return fl::fmtShortest(truth.at(key) * factor);
        };
        for (const auto& keys : givenSets) {
            Fields fields;
            for (const std::string& key : keys)
                fields[key] = text(key);
            SCOPED_TRACE(::testing::PrintToString(fields));
            const fl::ToolOut out = solveTrafo(fields);
            ASSERT_TRUE(out.ok) << out.message;
            EXPECT_FALSE(has(out.html, "passer ikke sammen"));
            EXPECT_FALSE(has(out.html, "Passer ikke"));
            // The balance is optional here: U_S, R_B and N_S say nothing about the primary side,
            // so that set has no two powers to compare.
            if (has(out.html, "Ideel transformer")) {
                EXPECT_TRUE(has(out.html, "<p class=\"ok\">✓ Passer</p>"));
            }
            // truth.at throws for a name that is not in the map, so an unexpected quantity also
            // fails the test.
            for (const fl::ToolValue& v : out.values)
                EXPECT_NEAR(v.value, truth.at(v.name), 1e-9 * std::abs(truth.at(v.name))) << v.name;
            // Each set fixes at least three further quantities.
            EXPECT_GE(out.values.size(), 3u);
        }
        // A fourth value that the first three already fix, 5 % off, is a finding.
        for (const auto& [keys, extra] :
             std::vector<std::pair<std::vector<std::string>, std::string>>{
                 {{"U_P", "U_S", "S"}, "I_S"}, {{"U_P", "n", "I_S"}, "R_B"}}) {
            Fields fields;
            for (const std::string& key : keys)
                fields[key] = text(key);
            // I_S = S / U_S follows from the first set, and R_B from the second through U_S = U_P
            // / n. The 5 % is far above anything rounding could explain.
            fields[extra] = text(extra, 1.05);
            SCOPED_TRACE(::testing::PrintToString(fields));
            const fl::ToolOut out = solveTrafo(fields);
            // The run still succeeds because the three sound values lead to new quantities. The
            // same kind of disagreement is a refusal only when nothing new can be found.
            ASSERT_TRUE(out.ok) << out.message;
            EXPECT_TRUE(has(out.html, "Nogle af de givne værdier passer ikke sammen:<br>"));
        }
    }
}

TEST_F(TrafoSolve, FigureKeepsItsElementsWhateverTheValues) {
    // The solver is called directly here, since solveTrafo would empty the list between the runs
    // and leave nothing to compare across them.
    fl::resetSheetImages();
    fl::ToolOut out;
    fl::trafoSolve(out, {{"U_P", "230"}, {"U_S", "23"}, {"S", "1000"}});
    // The given load contradicts the other values: 1e-9 squared over 1e-3 is 1e-15 Ω, not 7. The
    // next run overflows the ratio, so the three runs cover ordinary, contradictory and unworkable
    // numbers.
    fl::trafoSolve(out, {{"U_P", "123456"}, {"U_S", "1e-9"}, {"S", "1e-3"}, {"R_B", "7"}});
    fl::trafoSolve(out, {{"U_P", "1e300"}, {"U_S", "1e-300"}, {"S", "1000"}});
    const auto& figures = fl::sheetImages().figures;
    // Ensures that the list is not empty before front() is used.
    ASSERT_GE(figures.size(), 6u);
    for (const std::string& svg : figures) {
        figtest::expectGoodSvg(svg);
        EXPECT_EQ(elementSequence(svg), elementSequence(figures.front()));
    }
}

// Every quantity of the transformer is above 0: a negative or zero one is refused before any
// working, the quantities named and their fields marked.
TEST_F(TrafoSolve, NegativeAndZeroValuesAreRefused) {
    struct Case {
        const char* name;
        Fields fields;
        std::string message;
        std::vector<std::string> marked;
    };
    // Negative values are reported before zeros and without them, as the row with U_P = 0 and U_S
    // = -23 shows. A single zero is named with its unit where it has one, several together
    // without. U_P, S, U_S is not the sorted order of the field map, so the solver must list them
    // in an order of its own.
    const Case cases[] = {
        {"negative primary voltage",
         {{"U_P", "-230"}, {"U_S", "23"}, {"S", "1000"}},
         fl::varSpan("U_P") + " kan ikke være negativ.",
         {"U_P"}},
        {"negative current and load",
         {{"U_P", "230"}, {"I_S", "-10"}, {"R_B", "-2"}},
         fl::varSpan("I_S") + ", " + fl::varSpan("R_B") + " kan ikke være negative.",
         {"I_S", "R_B"}},
        {"all zero",
         {{"U_P", "0"}, {"U_S", "0"}, {"S", "0"}},
         fl::varSpan("U_P") + ", " + fl::varSpan("S") + ", " + fl::varSpan("U_S") +
             " skal være større end 0.",
         {"U_P", "S", "U_S"}},
        {"negative before zero",
         {{"U_P", "0"}, {"U_S", "-23"}, {"S", "1000"}},
         fl::varSpan("U_S") + " kan ikke være negativ.",
         {"U_S"}},
        {"no secondary voltage",
         {{"U_P", "230"}, {"U_S", "0"}, {"S", "1000"}},
         fl::varSpan("U_S") + " skal være større end 0 V.",
         {"U_S"}},
        {"no primary current",
         {{"U_P", "230"}, {"U_S", "23"}, {"I_P", "0"}},
         fl::varSpan("I_P") + " skal være større end 0 A.",
         {"I_P"}},
        {"ratio 0",
         {{"U_P", "230"}, {"n", "0"}, {"S", "1000"}},
         fl::varSpan("n") + " skal være større end 0.",
         {"n"}},
        {"no turns",
         {{"U_P", "230"}, {"N_P", "0"}, {"S", "1000"}},
         fl::varSpan("N_P") + " skal være større end 0.",
         {"N_P"}},
        {"no turns per volt",
         {{"U_P", "230"}, {"NV", "0"}, {"S", "1000"}},
         fl::varSpan("NV") + " skal være større end 0 vind./V.",
         {"NV"}},
        {"short-circuited load",
         {{"U_S", "23"}, {"R_B", "0"}, {"S", "1000"}},
         fl::varSpan("R_B") + " skal være større end 0 Ω.",
         {"R_B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fl::ToolOut out = solveTrafo(c.fields);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        // Compared as a list, so the marked fields must come in the same order as in the message.
        EXPECT_EQ(out.fields, c.marked);
        EXPECT_EQ(out.html, "");
        EXPECT_TRUE(out.values.empty());
    }
    // Unreadable texts still come first.
    const fl::ToolOut out = solveTrafo({{"U_P", "-230"}, {"U_S", "abc"}, {"S", "1000"}});
    EXPECT_EQ(out.message, fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_S"), true));
    EXPECT_EQ(out.fields, std::vector<std::string>{"U_S"});
}

} // namespace
