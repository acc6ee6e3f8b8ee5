#include <map>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "core/sheet_test.h"
#include "core/text_util.h"
#include "learn/exercise_making.h"
#include "learn/practice_stats.h"

namespace {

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
    const int draws = 1400;
    for (int i = 0; i < draws; ++i)
        seen[fl::drawSetKey("alle")]++;
    for (const char* set : {"el", "ma", "tf"})
        EXPECT_NEAR(seen[set] / double(draws), 1.0 / 7, 0.03) << set;
    for (const char* set : {"dc", "ac"})
        EXPECT_NEAR(seen[set] / double(draws), 2.0 / 7, 0.04) << set;
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(MakingTest, FallbacksBehaveLikeAll) {
    AreasLockScope open({});
    expectSameDraw("svag", "alle"); // nothing counted yet
    expectSameDraw("xyz", "alle");
    {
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
        const fl::Exercise ma = fl::makeExerciseForTopic("sub:Matematik");
        ASSERT_TRUE(ma.valid);
        EXPECT_TRUE(fl::startsWith(ma.topicKey, "sub:Matematik|"));
        const fl::Exercise el = fl::makeExercise("el");
        ASSERT_TRUE(el.valid);
        EXPECT_TRUE(fl::startsWith(el.topicKey, "sub:El-lære|"));
    }
    EXPECT_FALSE(fl::makeExerciseForTopic("tekst:kedel").valid);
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
    AreasLockScope closed({"ac_komp"});
    EXPECT_FALSE(fl::makeExerciseForTopic("circ:ac|Kompensering").valid);
}

TEST_F(MakingTest, WeakTopicsAreAimedAt) {
    AreasLockScope open({});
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
    EXPECT_NEAR(aimed / double(draws), expected, 0.08);
}

} // namespace
