/*
 * Tests how an exercise is drawn from a topic key and how two exercises are recognised as the same
 * task. The draws come from one shared random generator, so each test seeds it before drawing and
 * the fixture gives it empty practice statistics. Expectations are of three kinds: equal seeds
 * giving equal exercises, shares over many draws within a tolerance, and properties that must hold
 * for each draw. The comparison of tasks is first tried on hand-built exercises, then on
 * worksheets filled the way it is meant to be used.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "core/sheet_test.h"
#include "core/text_util.h"
#include "learn/exercise_making.h"
#include "learn/practice_stats.h"
#include "learn/topics.h"

namespace {

// Swaps the global practice statistics for empty ones during each test, since the "svag" draw
// depends on them, and puts the saved ones back before the base class tears down.
class MakingTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        saved_ = std::exchange(fl::practiceStats(), fl::PracticeStats{});
    }
    void TearDown() override {
        fl::practiceStats() = std::move(saved_);
        SheetTest::TearDown();
    }
    // The exercise of one key after seeding, to compare two keys' draws.
    static fl::Exercise seeded(const std::string& key, unsigned seed) {
        fl::rng().seed(seed);
        return fl::makeExercise(key);
    }
    // Equal seeds give both keys the same random stream, so equal results over 20 seeds mean that
    // `key` takes the same path as `like`. An extra random number used on the way would shift the
    // stream and show up as a difference.
    static void expectSameDraw(const std::string& key, const std::string& like) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const fl::Exercise a = seeded(key, seed);
            const fl::Exercise b = seeded(like, seed);
            EXPECT_EQ(a.valid, b.valid) << key << " seed " << seed;
            EXPECT_EQ(a.formulaId, b.formulaId) << key << " seed " << seed;
            EXPECT_EQ(a.answer, b.answer) << key << " seed " << seed;
        }
    }

private:
    fl::PracticeStats saved_;
};

// The draw of a set is counted apart from the making: each of the five sets makes exercises of
// its own group or kind.
TEST_F(MakingTest, AllDrawsEachFormulaSetOnceAndEachCircuitKindTwiceInSeven) {
    AreasLockScope open({});
    // Expected group per set key. A formula exercise is looked up in the catalogue, while a
    // circuit exercise carries its group in the topic key before the bar:
    // "circ:dc|Serieforbindelse" gives "circ:dc".
    const std::map<std::string, std::string> groupOf = {{"el", "El-lære"},
                                                        {"ma", "Matematik"},
                                                        {"tf", "Trefaset"},
                                                        {"dc", "circ:dc"},
                                                        {"ac", "circ:ac"}};
    fl::rng().seed(99);
    for (const auto& [set, group] : groupOf)
        for (int i = 0; i < 4; ++i) {
            const fl::Exercise ex = fl::makeExercise(set);
            ASSERT_TRUE(ex.valid) << set;
            EXPECT_EQ(ex.kind == "kreds" ? ex.topicKey.substr(0, ex.topicKey.find('|'))
                                         : fl::findFormula(ex.formulaId)->group,
                      group)
                << set;
        }
    std::map<std::string, int> seen;
    // In sevenths, 1400 draws mean about 200 for each formula set and 400 for each circuit set.
    // The tolerances of 0.03 and 0.04 allow 42 and 56 draws either way, a little over three
    // standard deviations.
    const int draws = 1400;
    for (int i = 0; i < draws; ++i)
        seen[fl::drawSetKey("alle")]++;
    for (const char* set : {"el", "ma", "tf"})
        EXPECT_NEAR(seen[set] / double(draws), 1.0 / 7, 0.03) << set;
    for (const char* set : {"dc", "ac"})
        EXPECT_NEAR(seen[set] / double(draws), 2.0 / 7, 0.04) << set;
    // The lookups above have already inserted the five expected keys, so a larger size means that
    // a key outside them was drawn.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(MakingTest, FallbacksBehaveLikeAll) {
    AreasLockScope open({});
    expectSameDraw("svag", "alle"); // nothing counted yet
    expectSameDraw("xyz", "alle");
    {
        // With these areas closed the keys below have nothing of their own to draw. makeExercise
        // then draws as for "alle", whereas makeExerciseForTopic returns an invalid exercise.
        AreasLockScope closed({"ac_trefase", "ac_komp"});
        expectSameDraw("tf", "alle");
        expectSameDraw("circ:ac|Kompensering", "alle");
        expectSameDraw("sub:El-lære|Kompensering", "alle");
        EXPECT_FALSE(fl::makeExerciseForTopic("sub:El-lære|Kompensering").valid);
    }
}

TEST_F(MakingTest, SingleTopics) {
    AreasLockScope open({});
    fl::rng().seed(5);
    for (int i = 0; i < 20; ++i) {
        const fl::Exercise fejl = fl::makeExercise("sub:Trefaset|Fejl");
        ASSERT_TRUE(fejl.valid);
        EXPECT_EQ(fejl.topicKey, "sub:Trefaset|Fejl");
        // A key without a category covers its whole group; the exercise comes back with the full
        // key, category included.
        const fl::Exercise ma = fl::makeExerciseForTopic("sub:Matematik");
        ASSERT_TRUE(ma.valid);
        EXPECT_TRUE(fl::startsWith(ma.topicKey, "sub:Matematik|"));
        const fl::Exercise el = fl::makeExercise("el");
        ASSERT_TRUE(el.valid);
        EXPECT_TRUE(fl::startsWith(el.topicKey, "sub:El-lære|"));
    }
    EXPECT_FALSE(fl::makeExerciseForTopic("tekst:kedel").valid);
    // Unlike the unknown key "xyz", which makeExercise treats as "alle", a text task key gets no
    // substitute.
    EXPECT_FALSE(fl::makeExercise("tekst:kedel").valid); // no numeric exercise for a text task
    EXPECT_FALSE(fl::makeExerciseForTopic("xyz").valid);
}

TEST_F(MakingTest, CircuitTopicsAndSets) {
    AreasLockScope open({});
    fl::rng().seed(8);
    for (int i = 0; i < 10; ++i) {
        const fl::Exercise komp = fl::makeExercise("circ:ac|Kompensering");
        ASSERT_TRUE(komp.valid);
        EXPECT_EQ(komp.topicKey, "circ:ac|Kompensering");
        const fl::Exercise dc = fl::makeExerciseForTopic("circ:dc");
        ASSERT_TRUE(dc.valid);
        EXPECT_TRUE(fl::startsWith(dc.topicKey, "circ:dc|"));
        const fl::Exercise ac = fl::makeExercise("ac");
        ASSERT_TRUE(ac.valid);
        EXPECT_TRUE(fl::startsWith(ac.topicKey, "circ:ac|"));
    }
    // Declared after `open` in the same block, so it is destroyed first and the two scopes unwind
    // in reverse order.
    AreasLockScope closed({"ac_komp"});
    EXPECT_FALSE(fl::makeExerciseForTopic("circ:ac|Kompensering").valid);
}

TEST_F(MakingTest, WeakTopicsAreAimedAt) {
    AreasLockScope open({});
    // The only entry in the statistics, as SetUp emptied them.
    fl::practiceStats().t["sub:Matematik|Cirkler"] = {0, 30, 0};
    fl::rng().seed(11);
    int aimed = 0;
    const int draws = 300;
    for (int i = 0; i < draws; ++i)
        if (fl::makeExercise("svag").topicKey == "sub:Matematik|Cirkler")
            ++aimed;
    // The only weak topic gets the weak topics' three draws of four; the 26 untried share the
    // rest.
    const double expected = 0.75;
    // 0.75 of 300 is 225 aimed draws; the tolerance accepts 201 to 249.
    EXPECT_NEAR(aimed / double(draws), expected, 0.08);
}

} // namespace

namespace {

// The topic key is the same whatever the formula, so the cases below can differ only in formula
// id, givens and answer.
fl::Exercise formulaTask(const std::string& id, std::vector<fl::TekstGiven> givens, double answer) {
    fl::Exercise ex;
    ex.valid = true;
    ex.kind = "formel";
    ex.formulaId = id;
    ex.topicKey = "sub:Trefaset|Fejl";
    ex.givens = std::move(givens);
    ex.answer = answer;
    return ex;
}

// Here only the setting, the supply and the answer vary; the supply is the single given.
fl::Exercise circuitTask(const std::string& setting, double supply, double answer) {
    fl::Exercise ex;
    ex.valid = true;
    ex.kind = "kreds";
    ex.topicKey = "circ:dc|Serieforbindelse";
    ex.setting = setting;
    ex.givens = {{"V", supply, "U"}};
    ex.answer = answer;
    return ex;
}

} // namespace

// A task turned round gives the other's answer away; other numbers or another formula do not.
TEST(SameTask, TurnedRoundOrRepeatedButNotMerelyAlike) {
    using G = std::vector<fl::TekstGiven>;
    // Both hold the pair 2550 and 1700, a ratio of 1.5, with given and answer exchanged.
    const fl::Exercise full = formulaTask("tf23", G{{"W", 2550, "P"}}, 1700);
    const fl::Exercise turned = formulaTask("tf23", G{{"W", 1700, "P_fejl"}}, 2550);
    // Ohm's law turned round through a rounded current: 230 V / 47 Ω = 4,89 A, back 47,03 Ω.
    const fl::Exercise ohm = formulaTask("ohm", G{{"V", 230, "U"}, {"Ω", 47, "R"}}, 4.8936);
    // 230 / 4.89 = 47.035, so neither the current nor the resistance equals its partner in `ohm`
    // exactly; the match has to survive the rounding.
    const fl::Exercise ohmBack = formulaTask("ohm", G{{"V", 230, "U"}, {"A", 4.89, "I"}}, 47.035);
    // 24 V over 100 + 220 = 320 Ω gives 0.075 A. The case that asks for the 320 Ω instead is still
    // the same task.
    const fl::Exercise series = circuitTask("R1=100/;R2=220/;", 24, 0.075);
    struct Case {
        const char* name;
        fl::Exercise a;
        fl::Exercise b;
        bool same;
    };
    const Case cases[] = {
        {"the same task", full, full, true},
        {"turned round", full, turned, true},
        {"turned round through a rounding", ohm, ohmBack, true},
        {"other numbers", full, formulaTask("tf23", G{{"W", 2600, "P"}}, 1733.3), false},
        {"a number shared, not all", ohm,
         formulaTask("ohm", G{{"V", 12, "U"}, {"Ω", 47, "R"}}, 0.255), false},
        {"another formula, the same numbers", full,
         formulaTask("tfHalf", G{{"W", 2550, "P"}}, 1700), false},
        {"one circuit, another question", series, circuitTask("R1=100/;R2=220/;", 24, 320), true},
        {"another circuit", series, circuitTask("R1=100/;R2=270/;", 24, 0.065), false},
        {"the circuit on another supply", series, circuitTask("R1=100/;R2=220/;", 12, 0.0375),
         false},
    };
    for (const Case& c : cases) {
        // Checked both ways, since a worksheet compares a kept task with a new one in one order
        // only.
        EXPECT_EQ(fl::sameTask(c.a, c.b), c.same) << c.name;
        EXPECT_EQ(fl::sameTask(c.b, c.a), c.same) << c.name;
    }
}

namespace {

// The numbers of a formula task, given and found, to three digits and smallest first: a task
// turned round has the same.
std::vector<double> roundedNumbers(const fl::Exercise& ex) {
    std::vector<double> numbers;
    for (const fl::TekstGiven& g : ex.givens)
        numbers.push_back(fl::round3(g.value));
    numbers.push_back(fl::round3(ex.answer));
    // Sorting drops which number was the answer: 230, 47, 4.8936 and 230, 4.89, 47.035 both become
    // 4.89, 47, 230.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

// Twenty tasks of every topic set and every formula topic, kept as the worksheet keeps them:
// no formula is asked twice with the same numbers, turned round or not, and no circuit twice.
TEST_F(MakingTest, AWorksheetOfEveryTopicHoldsNoTaskTwice) {
    AreasLockScope open({});
    fl::rng().seed(91);
    // Circuit topics are reached through "alle", "dc" and "ac"; only the formula topics are added
    // one by one.
    std::vector<std::string> keys = {"alle", "el", "tf", "ma", "dc", "ac"};
    for (const std::string& key : fl::topicKeys())
        if (fl::startsWith(key, "sub:"))
            keys.push_back(key);
    constexpr int kTasks = 20;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        std::vector<fl::Exercise> kept;
        // At most 80 tries, invalid draws included, so a topic with few different tasks ends with
        // a shorter list instead of looping forever. That is why only an empty list fails below.
        for (int tries = 0; int(kept.size()) < kTasks && tries < 4 * kTasks; ++tries) {
            fl::Exercise ex = fl::makeExercise(key);
            if (!ex.valid)
                continue;
            const bool repeat = std::any_of(kept.begin(), kept.end(), [&](const fl::Exercise& k) {
                return fl::sameTask(k, ex);
            });
            if (!repeat)
                kept.push_back(std::move(ex));
        }
        EXPECT_FALSE(kept.empty());
        // Compares each pair again without sameTask, so a repeat that sameTask let through is
        // caught here.
        for (std::size_t i = 0; i < kept.size(); ++i)
            for (std::size_t j = i + 1; j < kept.size(); ++j) {
                const fl::Exercise& a = kept[i];
                const fl::Exercise& b = kept[j];
                if (a.kind == "kreds") {
                    // The asked value and the answer are left out on purpose: the same circuit on
                    // the same supply counts as a repeat even when the question differs.
                    const bool sameCircuit = a.topicKey == b.topicKey && a.setting == b.setting &&
                                             a.givens.front().value == b.givens.front().value;
                    EXPECT_FALSE(sameCircuit) << "tasks " << i + 1 << " and " << j + 1;
                } else {
                    const bool sameNumbers =
                        a.formulaId == b.formulaId && roundedNumbers(a) == roundedNumbers(b);
                    EXPECT_FALSE(sameNumbers)
                        << a.formulaId << ": tasks " << i + 1 << " and " << j + 1;
                }
            }
    }
}
