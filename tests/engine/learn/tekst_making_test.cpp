/*
 * Tests how a drawn story becomes a finished task: the choice of type under the areas that are
 * closed, the evaluated and labelled steps, their working as HTML and the formula images this
 * refers to. Real types come from the registry; small entry lists made here force the cases those
 * would not show, such as failing attempts, explanations and every type closed. A failed attempt
 * is discarded and drawn again, up to 30 times, before a default task with ok false comes back.
 * sheetImages() is state shared with the caller, so several tests check that making a task leaves
 * it alone.
 */
#include "learn/tekst_making.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/feature_areas.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "learn/tekst_generators.h"
#include "tekst_physics.h"
#include "tekst_test_util.h"

namespace {

using tekstutil::answers;

class TekstMaking : public tekstutil::TekstTest {};

// Collects the id of every feature area, for the policy that closes them all.
std::set<std::string> allAreas() {
    std::set<std::string> ids;
    for (const auto& a : fl::featureAreas())
        ids.insert(a.id);
    return ids;
}

// The story types a choice draws from, over 500 draws. Which type a draw picks does not hang on
// its working: the draws are made from the registry's entries with the working left out, and
// one real task is made for the choice.
std::set<std::string> idsSeen(const std::string& choice, int draws = 500) {
    // A copy, so replacing the generators below leaves the registry as it is.
    std::vector<fl::TekstEntry> bare = fl::tekstRegistry();
    // A draw without steps still counts as a made task, which is what lets these empty generators
    // stand in for the real ones.
    for (fl::TekstEntry& entry : bare)
        entry.make = [] { return fl::TekstGen{}; };
    std::set<std::string> ids;
    for (int i = 0; i < draws; ++i) {
        const fl::TekstTask t = fl::makeTekstTask(choice, bare);
        EXPECT_TRUE(t.ok) << choice;
        ids.insert(t.id);
    }
    // Shows that the real generators work for this choice too, and that they yield a type the bare
    // draws have seen.
    const fl::TekstTask real = fl::makeTekstTask(choice);
    EXPECT_TRUE(real.ok) << choice;
    EXPECT_TRUE(ids.contains(real.id)) << choice << ": " << real.id;
    return ids;
}

TEST_F(TekstMaking, ChoiceAgainstPolicy) {
    const std::set<std::string> all{"kedel",  "kabel", "spole", "komp",
                                    "varme3", "motor", "rc",    "trafo"};
    std::set<std::string> allButTrafo = all;
    allButTrafo.erase("trafo");
    // These two types stay open even when every feature area is closed.
    const std::set<std::string> neverClosed{"kedel", "kabel"};
    struct Policy {
        const char* name;
        std::set<std::string> off;
    };
    const Policy policies[] = {
        {"none", {}}, {"ac_trafo off", {"ac_trafo"}}, {"all off", allAreas()}};
    struct Case {
        const char* choice;
        // Matched to the policies by index, so the two tables must keep the same order.
        std::set<std::string> want[3]; // per policy, in the order above
    };
    // A type is drawn by name only if the name matches exactly and the type is open. Anything else
    // draws from all open types: trafo with ac_trafo off gives one of the other seven, and "kabel
    // " with its trailing space is not kabel.
    const Case cases[] = {
        {"", {all, allButTrafo, neverClosed}},
        {"alle", {all, allButTrafo, neverClosed}},
        {"kabel", {{"kabel"}, {"kabel"}, {"kabel"}}},
        {"trafo", {{"trafo"}, allButTrafo, neverClosed}},
        // Not names of an entry: every open type.
        {"ALLE", {all, allButTrafo, neverClosed}},
        {"kabel ", {all, allButTrafo, neverClosed}},
        {"x", {all, allButTrafo, neverClosed}},
    };
    for (std::size_t p = 0; p < 3; ++p) {
        AreasLockScope scope(policies[p].off);
        for (const Case& c : cases)
            EXPECT_EQ(idsSeen(c.choice), c.want[p])
                << "choice '" << c.choice << "' policy " << policies[p].name;
    }
}

TEST_F(TekstMaking, EveryMadeTaskIsWholeAndLawful) {
    // Step d is labelled with letter d, which is why eight letters are enough for the eight steps
    // allowed.
    const std::string labels = "abcdefgh";
    for (const auto& e : fl::tekstRegistry()) {
        SCOPED_TRACE(e.id);
        for (int n = 0; n < 60; ++n) {
            const fl::TekstTask t = fl::makeTekstTask(e.id);
            ASSERT_TRUE(t.ok);
            EXPECT_EQ(t.id, e.id);
            EXPECT_EQ(t.title, e.title);
            EXPECT_FALSE(t.story.empty());
            ASSERT_LE(t.steps.size(), 8u);
            for (std::size_t d = 0; d < t.steps.size(); ++d) {
                const fl::TekstStep& s = t.steps[d];
                EXPECT_EQ(s.label, labels.substr(d, 1));
                EXPECT_TRUE(std::isfinite(s.value) && s.value > 0) << s.key;
                // Only farad is shown in another unit than it is computed in. The value stays in
                // farad and the scale says what to divide by: 2.4184e-5 / 1e-6 is shown as 24.184
                // µF.
                const bool farad = s.unit == "F";
                EXPECT_EQ(s.scale, farad ? 1e-6 : 1.0);
                EXPECT_EQ(s.displayUnit, farad ? "µF" : s.unit);
                // The working opens with its explanation, else with the rule the hint gives.
                const std::string opening = s.explain
                                                ? "<p class=\"hint0\">"
                                                : "<p class=\"hint0\">" + fl::subscripts(s.hint) +
                                                      "</p><table class=\"eqs\">";
                // rfind with start position 0 can match only at the very beginning, so this is a
                // test for a prefix.
                EXPECT_EQ(s.workedHtml.rfind(opening, 0), 0u) << s.key;
                // A new task has not been answered: nothing is counted or solved, and there is no
                // answer text or feedback.
                EXPECT_FALSE(s.counted || s.solved);
                EXPECT_TRUE(s.answerText.empty() && s.feedbackHtml.empty());
            }
            tekstutil::checkPhysics(e.id, answers(t));
        }
    }
    // The maker works in a list of its own and gives the caller's back untouched.
    EXPECT_TRUE(fl::sheetImages().formulas.empty() && fl::sheetImages().figures.empty());
}

TEST_F(TekstMaking, CallersSheetImagesStayAsTheyWere) {
    // Puts a figure into the shared list first, so there is something that making a task could
    // disturb.
    const std::string before = fl::addSheetFigure("<svg/>");
    const fl::TekstTask t = fl::makeTekstTask("komp");
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(before, "f:0");
    EXPECT_EQ(fl::sheetImages().figures, std::vector<std::string>{"<svg/>"});
    EXPECT_TRUE(fl::sheetImages().formulas.empty());
    // The formulas of the working travel with the task instead of going into the shared list
    // checked above.
    EXPECT_FALSE(t.images.formulas.empty()); // its fractions, e.g. P / (U · cos φ₁)
}

// Makes complete tasks until one has the wanted values. Givens and step answers are both looked
// up, so want may name either, as with P and cosphi1 for komp. If none turns up, the failure is
// recorded and an empty task is returned.
fl::TekstTask made(const std::string& id, const tekstutil::Values& want) {
    for (int i = 0; i < 20000; ++i) {
        fl::TekstTask t = fl::makeTekstTask(id);
        bool match = t.ok;
        const auto v = answers(t);
        // A name that the task does not have counts as a mismatch.
        for (const auto& [k, x] : want)
            match = match && v.count(k) && tekstutil::near(v.at(k), x);
        if (match)
            return t;
    }
    ADD_FAILURE() << "no " << id << " task with the wanted values";
    return {};
}

// Points into the task's own steps, so the task must outlive the result. Null means that no step
// has the key, and the caller has to check for it.
const fl::TekstStep* stepOf(const fl::TekstTask& t, const std::string& key) {
    for (const auto& s : t.steps)
        if (s.key == key)
            return &s;
    return nullptr;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size is compared first, because the unsigned subtraction would wrap round if the tail
    // were longer than the text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(TekstMaking, CompensationCapacitanceInMicrofarad) {
    const fl::TekstTask t = made("komp", {{"P", 750}, {"cosphi1", 0.7}, {"cosphi2", 0.9}});
    const fl::TekstStep* c = stepOf(t, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->label, "c");
    EXPECT_NEAR(c->value, 2.4184e-5, 5e-10);
    EXPECT_EQ(c->scale, 1e-6);
    EXPECT_EQ(c->displayUnit, "µF");
    // The working is computed in farad, so a final table with a single row is added to restate the
    // result in the unit shown.
    EXPECT_TRUE(endsWith(c->workedHtml,
                         "<table class=\"eqs\"><tr><td class=\"l\"></td><td class=\"m\"></td>"
                         "<td class=\"r\">= <b>24,184 µF</b></td><td class=\"n\"></td></tr>"
                         "</table>"))
        << c->workedHtml;
    // The evaluator's own result, in farad, stands right before the closing line.
    EXPECT_NE(c->workedHtml.find("<b>" + fl::fmtValUnit(c->value, "F") + "</b>"),
              std::string::npos);
    // No other step of this task has farad as its unit, so none may get the extra line.
    for (const auto& s : t.steps)
        if (s.key != "C") {
            EXPECT_EQ(s.workedHtml.find("µF"), std::string::npos) << s.key;
        }
}

TEST_F(TekstMaking, MotorPolePairsOpenStepC) {
    const fl::TekstTask t = made("motor", {{"nr", 960}});
    const fl::TekstStep& c = t.steps.at(2);
    EXPECT_EQ(c.key, "n_s");
    EXPECT_EQ(c.value, 1000);
    // The explanation takes the place of the hint and stands in front of the equations.
    const std::string intro =
        "<p class=\"hint0\">Antal polpar: 60 · f / n = 60 · 50 / 960 = 3,125, rundet ned: p = "
        "<b>3</b>.</p><table class=\"eqs\">";
    EXPECT_EQ(c.workedHtml.substr(0, intro.size()), intro);
    EXPECT_TRUE(endsWith(c.workedHtml, "<b>1000 o/min</b></td><td class=\"n\"></td></tr></table>"));
    // The slip in percent: 40 of 1500 revolutions.
    EXPECT_EQ(fl::fmtNum(made("motor", {{"nr", 1460}}).steps.at(3).value, 5), "2,6667");
}

TEST_F(TekstMaking, TransformerTurnsWithoutUnit) {
    const fl::TekstTask t = made("trafo", {{"U_S", 12}, {"N_P", 1380}});
    EXPECT_NEAR(t.steps.at(0).value, 19.167, 5e-4);
    const fl::TekstStep& b = t.steps.at(1);
    EXPECT_EQ(b.label, "b");
    // 1380 · 12 / 230.
    EXPECT_NEAR(b.value, 72, 1e-9);
    EXPECT_EQ(b.displayUnit, "vindinger");
    EXPECT_EQ(b.unit, "vindinger");
    EXPECT_TRUE(endsWith(b.workedHtml, "<b>72</b></td><td class=\"n\"></td></tr></table>"))
        << b.workedHtml;
    // The unit is shown with the answer but must not appear in the working, which ends in a bare
    // 72.
    EXPECT_EQ(b.workedHtml.find("vindinger"), std::string::npos);
}

TEST_F(TekstMaking, CoilWorksFromTheRoundedReadings) {
    const fl::TekstTask t = made("spole", {{"I", 1.77}, {"P", 103}});
    const auto v = answers(t);
    EXPECT_NEAR(v.at("Z"), 129.944, 5e-4);
    // 103 / 1.77², from the readings as the story prints them, so a reader who calculates with
    // those numbers gets the same answer.
    EXPECT_NEAR(v.at("RL"), 32.877, 5e-4);
    EXPECT_EQ(fl::fmtNum(v.at("RL"), 5), "32,877");
    std::vector<std::string> labels;
    for (const auto& s : t.steps)
        labels.push_back(s.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// The attempt loop, over entry lists made for it.
fl::TekstGen oneStep(const std::string& expression,
                     std::function<std::string(const fl::TekstValues&)> explain = {}) {
    fl::TekstGen g;
    // Two equal values make it easy to write expressions that come out as zero or divide by zero.
    g.values = {{"a", 2}, {"b", 2}};
    g.givens = {{"V", 2, "a"}, {"V", 2, "b"}};
    g.story = "Historie.";
    g.steps = {{"Hvad er x?", "x", expression, "V", "Prøv."}};
    // Left empty by default, and then the working opens with the hint.
    g.steps[0].explain = std::move(explain);
    return g;
}

TEST_F(TekstMaking, FailingAttemptsGiveTheDefaultTaskAndNothingEscapes) {
    struct Case {
        const char* name;
        std::function<fl::TekstGen()> make;
    };
    // With a = b = 2 the first four give 0, −2, 2e-13 and a division by zero. Each is a reason to
    // reject the attempt, as are unknown names, broken syntax, exceptions of any type and too many
    // steps.
    const Case cases[] = {
        {"value 0", [] { return oneStep("a-b"); }},
        {"negative", [] { return oneStep("b-2*a"); }},
        {"below 1e-12", [] { return oneStep("a*1e-13"); }},
        {"not finite", [] { return oneStep("a/(b-2)"); }},
        {"missing name", [] { return oneStep("a*zz"); }},
        {"unreadable", [] { return oneStep("a*(b"); }},
        {"explanation out_of_range",
         [] {
             return oneStep("a*b", [](const fl::TekstValues& v) { return fl::polePairText(v); });
         }},
        {"explanation throws something else",
         [] { return oneStep("a*b", [](const fl::TekstValues&) -> std::string { throw 7; }); }},
        {"generator throws", []() -> fl::TekstGen { throw std::logic_error("x"); }},
        {"no generator", {}},
        {"nine steps",
         [] {
             fl::TekstGen g = oneStep("a");
             // Adds eight valid steps to the first one, so only the number of steps can be the
             // reason for the failure.
             for (int i = 1; i < 9; ++i)
                 g.steps.push_back({"?", "x" + std::to_string(i), "a", "V", ""});
             return g;
         }},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const std::vector<fl::TekstEntry> entries{{"t", "Test", [&] {
                                                       ++calls;
                                                       return c.make ? c.make() : fl::TekstGen{};
                                                   }}};
        // A list of its own, because the counting wrapper above is always callable, and the empty
        // draw it would return is accepted as a task.
        const std::vector<fl::TekstEntry> noMake{{"t", "Test", {}}};
        fl::TekstTask t;
        EXPECT_NO_THROW(
            t = fl::makeTekstTask("", std::string(c.name) == "no generator" ? noMake : entries))
            << c.name;
        EXPECT_FALSE(t.ok) << c.name;
        EXPECT_TRUE(t.id.empty() && t.title.empty() && t.story.empty() && t.givens.empty() &&
                    t.steps.empty() && t.images.formulas.empty())
            << c.name;
        if (std::string(c.name) != "no generator") {
            // All 30 attempts must be used before giving up. Without a generator there is nothing
            // that could count.
            EXPECT_EQ(calls, 30) << c.name;
        }
        EXPECT_TRUE(fl::sheetImages().formulas.empty()) << c.name << ": no stray images";
    }
}

TEST_F(TekstMaking, AnEntryThatFailsTwiceThenSucceeds) {
    int calls = 0;
    // The first two attempts give 2 / 2 − 1 = 0 and are rejected; the third gives 2 / 2 + 2 = 3.
    const std::vector<fl::TekstEntry> entries{{"t", "Test", [&] {
                                                   ++calls;
                                                   // The failures register fractions too, before
                                                   // they come out 0.
                                                   return oneStep(calls <= 2 ? "a/b-1" : "a/b+a");
                                               }}};
    const fl::TekstTask t = fl::makeTekstTask("t", entries);
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.id, "t");
    EXPECT_EQ(t.title, "Test");
    EXPECT_EQ(t.story, "Historie.");
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.steps[0].value, 3);
    EXPECT_EQ(t.steps[0].label, "a");
    // Only the successful attempt's formulas are kept, at the positions its working names.
    const std::string& html = t.steps[0].workedHtml;
    // Numbering starts at 0. Fractions left over from the two failed attempts would push these
    // positions up and add to the count below.
    EXPECT_NE(html.find("src=\"m:0\""), std::string::npos);
    EXPECT_NE(html.find("src=\"m:1\""), std::string::npos);
    EXPECT_EQ(html.find("src=\"m:2\""), std::string::npos);
    EXPECT_EQ(t.images.formulas.size(), 2u);
}

// The explanation sees the givens and the answers of the earlier steps.
TEST_F(TekstMaking, ExplanationSeesEarlierAnswers) {
    const std::vector<fl::TekstEntry> entries{
        {"t", "Test", [] {
             fl::TekstGen g = oneStep("a+b");
             // The second step uses x, the key of the first, by name: x is 2 + 2 = 4 and y is 4 ·
             // 2 = 8.
             g.steps.push_back({"Og y?", "y", "x*a", "", ""});
             g.steps[1].explain = [](const fl::TekstValues& v) {
                 return "x er " + fl::fmtNum(v.at("x"), 5);
             };
             return g;
         }}};
    const fl::TekstTask t = fl::makeTekstTask("", entries);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.steps[1].workedHtml.rfind("<p class=\"hint0\">x er 4</p><table", 0), 0u);
    EXPECT_EQ(t.steps[1].value, 8);
}

TEST_F(TekstMaking, EveryTypeClosedFallsBackToAllEntries) {
    const std::vector<fl::TekstEntry> entries{
        {"spole", "A", [] { return oneStep("a"); }},
        {"trafo", "B", [] { return oneStep("b"); }},
    };
    // Closes both types in the list, so no open type is left to draw from.
    AreasLockScope off({"ac_rlc", "ac_trafo"});
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(fl::makeTekstTask("spole", entries).id);
    // The requested spole is not honoured when it is closed, even here: the draw goes over the
    // whole list, so trafo turns up as well.
    EXPECT_EQ(seen, (std::set<std::string>{"spole", "trafo"}));
    // With no entries at all there is nothing to fall back on, and the default task is returned.
    EXPECT_FALSE(fl::makeTekstTask("", {}).ok);
}

} // namespace
