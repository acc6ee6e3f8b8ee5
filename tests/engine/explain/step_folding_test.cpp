/*
 * Tests the folding of long runs of similar steps into one step that shows the first in full and
 * the others as a row each. The helpers build runs of Ohm's-law steps in the solver's form, and
 * the bold results are read back from the HTML before and after folding. The rule behind the cases
 * is that folding may change the layout but must never lose or reorder a result. The final test
 * applies it to steps built from real parallel circuits of several sizes.
 */
#include "explain/step_folding.h"

#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "explain/circuit_steps.h"
#include "explain_fixture.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Every bold result in the HTML, in order: the values a sheet's steps give.
std::vector<std::string> results(const std::string& html) {
    // Bold text counts only if it has no tag inside. The pattern is static, so it is built just
    // once.
    static const std::regex bold("<b>([^<]*)</b>");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), bold);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Titles are joined in as well, since a quantity may be named there and not in the body.
std::string html(const std::vector<fl::SheetStep>& steps) {
    std::string out;
    for (const auto& s : steps)
        out += s.title + s.body;
    return out;
}

// A step worked as the solver writes it: the law, then the answer in bold.
fl::SheetStep ohm(int n, const std::string& title = "Ohms lov for ") {
    // The number serves as resistance and as answer, so step 12 shows 230 / 12 and 12 A. The
    // answers are not worked out; they only have to differ, so that a lost or swapped one is
    // noticed.
    const std::string k = std::to_string(n);
    return {title + fl::varSpan("R" + k), "3",
            fl::eqTable({{fl::varSpan("I_R" + k), fl::varSpan("U") + " / " + fl::varSpan("R" + k),
                          "", false},
                         {"", "230 / " + k, "", false},
                         {"", "<b>" + k + " A</b>", "", false}}),
            "I_R" + k, "U,R" + k};
}

// Numbers run from the first one given: run(11, 9) makes the steps for R11 to R19.
std::vector<fl::SheetStep> run(int from, int count, const std::string& title = "Ohms lov for ") {
    std::vector<fl::SheetStep> steps;
    for (int n = from; n < from + count; ++n)
        steps.push_back(ohm(n, title));
    return steps;
}

std::vector<fl::SheetStep> joined(std::vector<std::vector<fl::SheetStep>> parts) {
    std::vector<fl::SheetStep> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class StepFoldingTest : public ExplainTest {
protected:
    // Parallel resistors R1 … Rn at 230 V, solved as the circuit page does.
    static fl::CircuitSteps parallel(int n) {
        std::vector<fl::CNodePtr> branches;
        fl::ValuesMap given{{"U", 230}};
        for (int i = 1; i <= n; ++i) {
            branches.push_back(leaf("R", "r" + std::to_string(i)));
            // Resistances of 101, 102 and so on differ from each other, so no two branches share a
            // current.
            given["R" + std::to_string(i)] = 100.0 + i;
        }
        // Labelling in tree order makes the branches R1 to Rn, which the keys in given must match.
        use(circuitOf({group("P", "p", branches)}));
        fl::resetSheetImages();
        return fl::buildCircuitSteps("dc", nullptr, given, {}, {});
    }
};

} // namespace

TEST(StepFolding, FoldsOnlyRunsOfTenOrMore) {
    const fl::SheetStep lone = {
        "Serieforbindelse", "3",
        fl::eqTable({{"R", "10 + 20", "", false}, {"", "<b>30 Ω</b>", "", false}}), "R_A", "R1,R2"};
    struct Case {
        const char* what;
        std::vector<fl::SheetStep> steps;
        std::size_t expected;
    };
    // A run has to be unbroken and alike in both title and source. Ten, another step and nine more
    // give 1 + 1 + 9, because the nine are not added to the ten before them; twelve steps split
    // six and six between two sources stay as they are.
    const Case cases[] = {
        {"nine alike stay", run(1, 9), 9},
        {"ten alike fold", run(1, 10), 1},
        {"three hundred alike fold", run(1, 300), 1},
        {"a run broken by another step", joined({run(1, 10), {lone}, run(11, 9)}), 1 + 1 + 9},
        {"two runs of another law", joined({run(1, 12), run(1, 12, "Effektloven for ")}), 2},
        {"runs from different sources",
         [] {
             auto steps = run(1, 12);
             for (std::size_t i = 6; i < steps.size(); ++i)
                 steps[i].ref = "4";
             return steps;
         }(),
         12},
    };
    for (const Case& c : cases) {
        const auto folded = fl::foldLikeSteps(c.steps);
        EXPECT_EQ(folded.size(), c.expected) << c.what;
        // Every result stays, in its order.
        EXPECT_EQ(results(html(folded)), results(html(c.steps))) << c.what;
    }
}

TEST(StepFolding, LeavesStepsItCannotShowAsOneRow) {
    struct Case {
        const char* what;
        void (*spoil)(fl::SheetStep&);
    };
    const Case cases[] = {
        // A result before the last table would be lost from a row.
        {"two results",
         [](fl::SheetStep& s) {
             s.body = fl::eqTable({{"x", "<b>1 V</b>", "", false}}) + s.body;
         }},
        // A warning after the working belongs to that step.
        {"a warning after the table",
         [](fl::SheetStep& s) { s.body += fl::msgBox("Negativ", true); }},
        {"no result",
         [](fl::SheetStep& s) {
             s.body = fl::eqTable({{"x", "y", "", false}});
         }},
    };
    for (const Case& c : cases) {
        auto steps = run(1, 12);
        // Every second step is spoiled, which leaves no two plain steps next to each other. Any
        // folding at all would therefore have to include a spoiled step, and the count would drop
        // below twelve.
        for (std::size_t i = 1; i < steps.size(); i += 2)
            c.spoil(steps[i]);
        EXPECT_EQ(fl::foldLikeSteps(steps).size(), steps.size()) << c.what;
    }
}

TEST(StepFolding, FirstStepInFullThenOneRowEach) {
    const auto steps = run(1, 12);
    const auto folded = fl::foldLikeSteps(steps);
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0].title, steps[0].title);
    EXPECT_EQ(folded[0].ref, steps[0].ref);
    // The first step's body is kept unchanged at the front, and the rows for the other 12 - 1 = 11
    // steps follow it.
    EXPECT_TRUE(folded[0].body.starts_with(steps[0].body));
    EXPECT_NE(folded[0].body.find("Samme udregning for de øvrige 11:"), std::string::npos);
    // R12's row: its name, the working of its step and its answer, in that order.
    const std::string row = fl::varSpan("I_R12") + "</td><td class=\"m\">=</td><td class=\"r\">" +
                            fl::varSpan("U") + " / " + fl::varSpan("R12") +
                            " = 230 / 12 = <b>12 A</b>";
    EXPECT_NE(folded[0].body.find(row), std::string::npos);
}

TEST_F(StepFoldingTest, LargeParallelCircuitShowsEveryValue) {
    // 9 and 10 lie on either side of the limit for folding, so the shorter list must appear
    // exactly from ten branches on.
    for (const int n : {6, 9, 10, 30}) {
        const fl::CircuitSteps out = parallel(n);
        const auto folded = fl::foldLikeSteps(out.solved);
        const std::string text = html(folded);
        EXPECT_EQ(results(text), results(html(out.solved))) << n;
        EXPECT_EQ(folded.size() < out.solved.size(), n >= 10) << n;
        // Each branch's voltage, current and power is named where it is found.
        for (int i = 1; i <= n; ++i)
            for (const char* quantity : {"U_R", "I_R", "P_R"})
                EXPECT_NE(text.find(fl::varSpan(quantity + std::to_string(i))), std::string::npos)
                    << quantity << i << " of " << n;
    }
}
