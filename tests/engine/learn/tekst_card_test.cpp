/*
 * Checks the HTML solution card that tekstSolutionCard builds from a TekstTask: heading, known
 * values, worked steps and closing note. A hand-filled task and a default one pin the exact
 * markup, while made tasks are searched for their steps and formula images. Formula images are
 * numbered references into a list kept for the current sheet run, so the last test resets that
 * shared list between making a task and showing its card.
 */
#include "learn/tekst_card.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "learn/tekst_making.h"
#include "tekst_test_util.h"

namespace {

class TekstCard : public tekstutil::TekstTest {};

TEST_F(TekstCard, FixedTaskWordForWord) {
    fl::TekstTask t;
    t.id = "rc";
    t.title = "Modstand og kondensator i serie";
    // Each given takes another path through the value formatting: a plain unit, a prefixed one
    // (4.7e-6 F becomes 4,7 µF), none at all, and a compound unit that stays as written. Decimals
    // come out with a comma.
    t.givens = {
        {"Ω", 220, "R"}, {"F", 4.7e-6, "C"}, {"", 0.84, "cosphi"}, {"min/dag", 15, "t_min"}};
    fl::TekstStep a("Hvor stor er <i>X</i>?", "XC", "1/(2*PI*f*C)", "Ω", "");
    a.label = "a";
    a.workedHtml = "<table class=\"eqs\">A</table>";
    fl::TekstStep b("Og strømmen?", "I", "U/Z", "A", "");
    b.label = "b";
    b.workedHtml = "<p class=\"hint0\">B</p>";
    t.steps = {a, b};
    t.ok = true;
    EXPECT_EQ(
        fl::tekstSolutionCard(t),
        "<div class=\"card\"><h3 class=\"sh\">Løsning – Modstand og kondensator i serie</h3>"
        "<div class=\"known\">"
        "<div>" +
            fl::varSpan("R") +
            " = 220 Ω</div>"
            "<div>" +
            fl::varSpan("C") +
            " = 4,7 µF</div>"
            "<div>" +
            fl::varSpan("cosphi") +
            " = 0,84</div>"
            "<div>" +
            fl::varSpan("t_min") +
            " = 15 min/dag</div>"
            "</div><div class=\"steps\">"
            "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">a</span> Hvor stor er "
            "<i>X</i>?</p><table class=\"eqs\">A</table></div>"
            "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">b</span> Og strømmen?</p>"
            "<p class=\"hint0\">B</p></div>"
            "</div>" +
            std::string(fl::kCarriedDigitsNote) + "</div>");
}

// A default task still gives the whole frame: the heading keeps its dash with no title after it,
// both lists are empty, and the closing note is left out.
TEST_F(TekstCard, TaskNotMadeGivesAnEmptyCard) {
    EXPECT_EQ(fl::tekstSolutionCard(fl::TekstTask{}),
              "<div class=\"card\"><h3 class=\"sh\">Løsning – </h3><div class=\"known\"></div>"
              "<div class=\"steps\"></div></div>");
}

TEST_F(TekstCard, MadeTaskCardHoldsEveryStepInOrder) {
    const fl::TekstTask t = fl::makeTekstTask("motor");
    ASSERT_TRUE(t.ok);
    const std::string card = fl::tekstSolutionCard(t);
    // Each search starts where the previous heading was found, so a step placed before its
    // predecessor fails the test even though its text is in the card.
    std::size_t at = 0;
    for (const auto& s : t.steps) {
        const std::string head =
            "<span class=\"stnum\">" + s.label + "</span> " + s.question + "</p>";
        const std::size_t found = card.find(head, at);
        ASSERT_NE(found, std::string::npos) << s.label;
        at = found;
    }
    EXPECT_NE(card.find("<div>" + fl::varSpan("nr") + " = "), std::string::npos);
}

// The formula sources of a text, in order, as indexes.
std::vector<std::size_t> formulaSources(const std::string& html) {
    // The number is read from just after the marker, and stoul stops at the first character that
    // is no digit: src="m:12" gives 12.
    static const std::string marker = "src=\"m:";
    std::vector<std::size_t> out;
    for (std::size_t at = html.find(marker); at != std::string::npos;
         at = html.find(marker, at + 1))
        out.push_back(std::stoul(html.substr(at + marker.size())));
    return out;
}

// The task is made in one sheet run and its card shown in a later one: every "m:N" of the card
// must name, in the list of that later run, the formula the working registered.
TEST_F(TekstCard, FormulaImagesSurviveANewSheetRun) {
    for (const auto& e : fl::tekstRegistry()) {
        SCOPED_TRACE(e.id);
        fl::resetSheetImages();
        fl::addSheetFigure("<svg>story view</svg>");
        const fl::TekstTask t = fl::makeTekstTask(e.id);
        ASSERT_TRUE(t.ok);
        std::vector<std::size_t> made;
        for (const auto& s : t.steps)
            for (std::size_t i : formulaSources(s.workedHtml))
                made.push_back(i);
        // Without a formula in the working, the comparisons further down would loop over nothing
        // and pass.
        ASSERT_FALSE(made.empty());
        for (std::size_t i : made)
            ASSERT_LT(i, t.images.formulas.size());

        fl::resetSheetImages(); // the result area's run begins
        // Something else is registered first in the new run, so numbers kept unchanged from the
        // making run would not simply fit the new list.
        fl::addSheetFormula(fl::parse("q/w"));
        // The second round shows the same card again with no reset between, so its references must
        // also hold in a list that the first showing has already used.
        for (int round = 0; round < 2; ++round) {
            const std::string card = fl::tekstSolutionCard(t);
            const std::vector<std::size_t> shown = formulaSources(card);
            ASSERT_EQ(shown.size(), made.size());
            const auto& list = fl::sheetImages().formulas;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                ASSERT_LT(shown[k], list.size());
                // The formulas themselves are compared, not their numbers, which may differ
                // between the runs.
                EXPECT_EQ(list[shown[k]], t.images.formulas[made[k]]) << "round " << round;
            }
        }
    }
}

} // namespace
