/*
 * Tests how practice answers are counted by topic, formula and day, how those counts are saved and
 * loaded, and how they steer the choice of the next topic. The record and the store behind it are
 * shared by the whole program, so the fixture gives each of its tests a temporary file and an
 * empty record. Answers go in through recordAnswer and are checked both in memory and as the saved
 * JSON text. Damaged input goes in through the saved file instead, by way of loadText. The topic
 * draw is compared with shares worked out separately in the test.
 */
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/feature_areas.h"
#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/practice_stats.h"
#include "learn/topics.h"

namespace {

// The program's store saving into a temporary folder, without statistics, and the record
// reloaded from it.
class StatsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in this buffer, so afterwards tmpl holds the name of the
        // folder really created.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "ampelora-stats-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        savedPath_ = store().path;
        store().path = (dir_ / "data.json").string();
        // The keys must go before the reload, which would otherwise fill the record again from
        // what the previous user of the store left there.
        clearKeys();
        reload();
        fl::rng().seed(7);
    }
    void TearDown() override {
        // Emptying the store alone would leave the counts in memory, so the record is reloaded as
        // well. The folder is deleted last, once the store no longer points into it.
        clearKeys();
        reload();
        store().path = savedPath_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void clearKeys() {
        store().remove("ov_stats");
        store().remove("ov_stats_bad");
    }
    static void reload() { fl::loadPracticeStats(fl::practiceStats()); }
    static fl::KeyValueStore& store() { return fl::KeyValueStore::instance(); }
    // A missing key gives "absent" with its JSON quotes, which cannot be confused with a stored
    // object or array.
    static std::string stored(const std::string& key) {
        return store().get(key, fl::JsonValue("absent")).dump();
    }
    // Puts JSON text under "ov_stats" as a saved file holds it, numbers JSON cannot carry
    // through a JsonValue (1e400) included, and loads the record from it.
    void loadText(const std::string& text) {
        // A placeholder number goes through a normal save first, so that the file gets its usual
        // layout. The text under test then takes the place of the digits.
        store().set("ov_stats", fl::JsonValue(777.0));
        ASSERT_TRUE(store().save());
        std::ifstream in(store().path);
        std::stringstream buf;
        buf << in.rdbuf();
        std::string doc = buf.str();
        std::string quoted;
        fl::jsonQuote(quoted, text);
        // The file keeps the value as JSON text inside a string, so 777 already stands between
        // quotes. Only the escaped inside is wanted: {"a":7} goes in as {\"a\":7}.
        quoted = quoted.substr(1, quoted.size() - 2);
        // Every 777 in the file is replaced, so nothing else in the store may contain those
        // digits, a copy under "ov_stats_bad" included.
        doc = fl::replaceAll(doc, "777", quoted);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // load() reads it.
        std::ofstream(store().path) << doc;
        ASSERT_TRUE(store().load());
        reload();
    }

    std::filesystem::path dir_;
    std::string savedPath_;
};

TEST_F(StatsTest, TwoRightAnswersStoredExactly) {
    fl::ClockOverride clock([] { return std::int64_t{1714730400000}; });
    fl::recordAnswer("sub:El-lære|Jævnstrøm", "ohm", true);
    fl::recordAnswer("sub:El-lære|Jævnstrøm", "ohm", true);
    // One text serves three times, since the same two answers are counted under the day, the
    // formula and the topic. Keys are written in alphabetical order and the time as whole
    // milliseconds.
    const std::string c = R"({"last":1714730400000,"n":2,"r":2})";
    EXPECT_EQ(stored("ov_stats"), R"({"d":{"2024-05-03":)" + c + R"(},"f":{"ohm":)" + c +
                                      R"(},"t":{"sub:El-lære|Jævnstrøm":)" + c + "}}");
    // and back through a load
    reload();
    const fl::StatCount& t = fl::practiceStats().t.at("sub:El-lære|Jævnstrøm");
    EXPECT_EQ(t.n, 2);
    EXPECT_EQ(t.r, 2);
    EXPECT_EQ(t.last, 1714730400000.0);
}

TEST_F(StatsTest, DayKeysFollowTheClockInLocalTime) {
    // 23:30 UTC on 3 May is 01:30 on 4 May in Copenhagen
    fl::ClockOverride clock([] { return std::int64_t{1714779000000}; });
    // Without a formula id the answer still counts for its topic and day, but leaves the formula
    // map empty.
    fl::recordAnswer("circ:dc|Serieforbindelse", "", false);
    const fl::PracticeStats s = fl::practiceStatsSnapshot();
    ASSERT_EQ(s.d.size(), 1u);
    EXPECT_EQ(s.d.begin()->first, "2024-05-04");
    EXPECT_EQ(s.d.begin()->second.r, 0);
    EXPECT_TRUE(s.f.empty());
    // dayKey takes seconds, while the clock gives milliseconds: this is the same moment as in the
    // test above, midday in Copenhagen.
    EXPECT_EQ(fl::dayKey(1714730400), "2024-05-03");
}

TEST_F(StatsTest, EmptyTopicChangesNothing) {
    // The whole answer is dropped, its formula included, and nothing is written to the store.
    fl::recordAnswer("", "ohm", true);
    EXPECT_EQ(stored("ov_stats"), "\"absent\"");
    EXPECT_TRUE(fl::practiceStats().f.empty());
}

TEST_F(StatsTest, UntrustedCountsLoadClamped) {
    loadText(R"({"t":{"a":{"n":3.9,"r":"x"},"b":5,"c":{"n":1e400,"r":1e400,"last":1e400},)"
             R"("d":{"n":1e12,"r":3},"e":{"n":3,"r":5,"last":12},"g":{"n":-1,"r":-4},)"
             R"("h":{"n":4,"r":-2}},"f":{"ohm":{"n":2,"r":1,"last":5}}})");
    const auto& t = fl::practiceStats().t;
    struct Want {
        const char* key;
        int n, r;
        double last;
    };
    // Fractions are cut off (3.9 gives 3). Text, negative numbers and numbers too large for an int
    // give 0 rather than the nearest limit. The right answers are then held to the number of
    // answers: 5 of 3 becomes 3 of 3, and 3 of 1e12 becomes 0 of 0.
    const Want wants[] = {{"a", 3, 0, 0},  {"b", 0, 0, 0}, {"c", 0, 0, 0}, {"d", 0, 0, 0},
                          {"e", 3, 3, 12}, {"g", 0, 0, 0}, {"h", 4, 0, 0}};
    // An unusable entry such as "b" stays in the map as a zero count instead of disappearing.
    ASSERT_EQ(t.size(), 7u);
    for (const Want& w : wants) {
        ASSERT_TRUE(t.contains(w.key)) << w.key;
        EXPECT_EQ(t.at(w.key).n, w.n) << w.key;
        EXPECT_EQ(t.at(w.key).r, w.r) << w.key;
        EXPECT_EQ(t.at(w.key).last, w.last) << w.key;
    }
    EXPECT_EQ(fl::practiceStats().f.at("ohm").r, 1);
    for (const auto& [key, c] : t) {
        EXPECT_GE(fl::weaknessScore(c), 0.0) << key;
        EXPECT_LE(fl::weaknessScore(c), 1.0) << key;
    }
}

TEST_F(StatsTest, CountsSaturate) {
    // Both counts start at INT_MAX, where adding one more would overflow. They stay there through
    // a right and a wrong answer, so r never passes n.
    loadText(R"({"t":{"x":{"n":2147483647,"r":2147483647}},"f":{},"d":{}})");
    fl::recordAnswer("x", "", true);
    fl::recordAnswer("x", "", false);
    EXPECT_EQ(fl::practiceStats().t.at("x").n, INT_MAX);
    EXPECT_EQ(fl::practiceStats().t.at("x").r, INT_MAX);
}

TEST_F(StatsTest, WrongShapeIsKeptBeforeTheNextSave) {
    // Each pair is the text loaded and the copy expected. The copy holds the whole value, written
    // out again with sorted keys, not just the part with the wrong shape.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1,2,3])", R"([1,2,3])"},
        {R"({"t":[1],"f":{},"d":{}})", R"({"d":{},"f":{},"t":[1]})"},
        {R"({"t":{},"f":"x","d":{}})", R"({"d":{},"f":"x","t":{}})"},
        {R"({"t":{"a":7}})", R"({"t":{"a":7}})"},
    };
    for (const auto& [text, copy] : cases) {
        // An earlier copy is never replaced, so the one from the previous case has to go first.
        clearKeys();
        loadText(text);
        EXPECT_TRUE(fl::practiceStats().f.empty());
        fl::recordAnswer("sub:Trefaset|Fejl", "", true);
        EXPECT_EQ(stored("ov_stats_bad"), copy) << text;
        // Counting begins again from zero: the new answer is the only one.
        EXPECT_EQ(fl::practiceStats().t.at("sub:Trefaset|Fejl").n, 1);
        // a second bad value never overwrites the first copy
        loadText("17");
        EXPECT_EQ(stored("ov_stats_bad"), copy) << text;
    }
    // a sound value makes no copy
    clearKeys();
    loadText(R"({"t":{},"f":{},"d":{}})");
    EXPECT_EQ(stored("ov_stats_bad"), "\"absent\"");
}

TEST(StatLevels, LevelsAndPercent) {
    // Each row is right answers, answers, key and label. Two answers are too few for a level even
    // when both are right. The level follows the rounded percentage: 11 of 13 is 84.6, shown as 85
    // and so "god"; 25 of 42 is 59.5, shown as 60 and so "mid"; 30 of 51 is 58.8, shown as 59 and
    // so "svag".
    const std::tuple<int, int, const char*, const char*> levels[] = {{2, 2, "ny", "For få svar"},
                                                                     {1, 3, "svag", "Svag"},
                                                                     {6, 10, "mid", "På vej"},
                                                                     {17, 20, "god", "Stærk"},
                                                                     {0, 0, "ny", "For få svar"},
                                                                     // by the percentage shown
                                                                     {11, 13, "god", "Stærk"},
                                                                     {25, 42, "mid", "På vej"},
                                                                     {30, 51, "svag", "Svag"}};
    for (const auto& [r, n, key, label] : levels) {
        const auto level = fl::statLevel({r, n, 0});
        EXPECT_EQ(level.first, key) << r << "/" << n;
        EXPECT_EQ(level.second, label);
    }
    // No answers give 0 instead of a division by zero. Halves round up: 12.5 gives 13 and 0.5
    // gives 1.
    EXPECT_EQ(fl::percent(0, 0), 0);
    EXPECT_EQ(fl::percent(1, 3), 33);
    EXPECT_EQ(fl::percent(2, 3), 67);
    EXPECT_EQ(fl::percent(1, 8), 13);
    EXPECT_EQ(fl::percent(1, 200), 1);
}

TEST_F(StatsTest, ResetEmptiesAndSaves) {
    fl::recordAnswer("sub:Trefaset|Fejl", "x", false);
    fl::resetStats();
    // A reset stores three empty maps; it does not remove the key.
    EXPECT_EQ(stored("ov_stats"), R"({"d":{},"f":{},"t":{}})");
    EXPECT_EQ(fl::pickWeakTopic(), "");
}

TEST_F(StatsTest, WeakTopicsGetMostDrawsAndUntriedOnesFew) {
    AreasLockScope open({});
    EXPECT_EQ(fl::pickWeakTopic(), ""); // nothing counted yet
    const std::vector<std::string> keys = fl::topicKeys();
    ASSERT_EQ(keys.size(), 27u);
    // Histories by topic index as (right, answers); every other topic is untried.
    struct History {
        const char* what;
        std::map<std::size_t, std::pair<int, int>> counts;
    };
    std::map<std::size_t, std::pair<int, int>> allKnown;
    // Starting at 1 leaves topic 0 as the one untried topic.
    for (std::size_t i = 1; i < keys.size(); ++i)
        allKnown[i] = {10, 10};
    std::map<std::size_t, std::pair<int, int>> twoWeak = allKnown;
    twoWeak[0] = {2, 10};
    twoWeak[5] = {0, 1};
    twoWeak.erase(7);
    const History histories[] = {
        {"1 of 5 and 5 of 5, 25 untried", {{0, {1, 5}}, {1, {5, 5}}}},
        {"one answer wrong, 26 untried", {{3, {0, 1}}}},
        {"right once, 26 untried", {{3, {1, 1}}}},
        {"26 of 10 of 10, 1 untried", allKnown},
        {"2 of 10 and 0 of 1, 24 known, 1 untried", twoWeak},
        {"3 of 5 (60 %) and 1 of 2 (50 %), 25 untried", {{2, {3, 5}}, {4, {1, 2}}}},
        {"2 of 3, 17 of 20 and 0 of 4, 24 untried", {{0, {2, 3}}, {1, {17, 20}}, {2, {0, 4}}}},
    };
    std::printf("%-46s %8s %8s %8s\n", "history", "weak", "untried", "other");
    for (const History& h : histories) {
        auto& t = fl::practiceStats().t;
        t.clear();
        // Fifty wrong answers would make this the weakest topic of all, so it would show up at
        // once in the draws if stored keys outside topicKeys() could be picked.
        t["tekst:kedel"] = {0, 50, 0}; // never a candidate
        // What the draw should give, worked out here: three quarters to the topics under 60 %
        // right while there are others too, each group by (weakness score)^1.5, an untried
        // topic scoring 0.5.
        std::vector<double> weight(keys.size());
        std::vector<bool> weak(keys.size()), tried(keys.size());
        double weakSum = 0, restSum = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            int r = 0, n = 0;
            if (auto it = h.counts.find(i); it != h.counts.end()) {
                std::tie(r, n) = it->second;
                t[keys[i]] = {r, n, 0};
                tried[i] = true;
            }
            // The added half and one keep the score inside 0 to 1 and draw small samples towards
            // 0.5: untried gives 0.5, one wrong 0.75, one right 0.25, and 10 of 10 about 0.045.
            weight[i] = std::pow((n - r + 0.5) / (n + 1), 1.5);
            // Whole numbers avoid rounding trouble at the limit: 3 of 5 gives 600 against 595 and
            // is not weak, 1 of 2 gives 200 against 238 and is.
            weak[i] = n > 0 && 200 * r < 119 * n; // under 59,5 %: shown under 60 %
            (weak[i] ? weakSum : restSum) += weight[i];
        }
        // A group without topics gets no share. Its sum of 0 is never divided by below, because no
        // topic takes that branch.
        const double weakShare = weakSum == 0 ? 0 : restSum == 0 ? 1 : 0.75;
        std::vector<double> expected(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            expected[i] =
                weak[i] ? weakShare * weight[i] / weakSum : (1 - weakShare) * weight[i] / restSum;

        std::map<std::string, int> seen;
        const int seeds = 3, perSeed = 1000;
        for (int seed = 1; seed <= seeds; ++seed) {
            // Fixed seeds make the draws repeatable. With 3000 draws the standard deviation of a
            // share is at most about 0.009, well inside the 0.03 allowed below.
            fl::rng().seed(seed);
            for (int i = 0; i < perSeed; ++i)
                ++seen[fl::pickWeakTopic()];
        }
        const double draws = seeds * perSeed;
        double weakGot = 0, untriedGot = 0;
        double leastUntried = 1, mostRightOnce = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const double got = seen[keys[i]] / draws;
            EXPECT_NEAR(got, expected[i], 0.03) << h.what << ": " << keys[i];
            if (weak[i])
                weakGot += got;
            if (!tried[i]) {
                untriedGot += got;
                // This and the maximum below use the expected shares, not the draws, so chance
                // cannot upset their comparison. Their starting values of 1 and 0 let it hold when
                // a history has no such topic.
                leastUntried = std::min(leastUntried, expected[i]);
            }
            if (h.counts.contains(i) && h.counts.at(i) == std::pair{1, 1})
                mostRightOnce = std::max(mostRightOnce, expected[i]);
        }
        EXPECT_FALSE(seen.contains("tekst:kedel"));
        std::printf("%-46s %7.1f%% %7.1f%% %7.1f%%\n", h.what, 100 * weakGot, 100 * untriedGot,
                    100 * (1 - weakGot - untriedGot));
        // Without a weak topic the untried ones may take nearly everything, so these limits apply
        // only when there is one. Untried topics then share at most a quarter, plus a little for
        // chance.
        if (weakSum > 0) {
            EXPECT_GT(weakGot, 0.5) << h.what;
            EXPECT_LT(untriedGot, 0.26) << h.what;
        }
        EXPECT_LE(mostRightOnce, leastUntried) << h.what;
    }
}

TEST_F(StatsTest, ReaderThreadSeesWholeChanges) {
    std::thread writer([] {
        for (int i = 0; i < 300; ++i)
            fl::recordAnswer("sub:Trefaset|Fejl", i % 2 ? "tfP" : "", i % 3 == 0);
    });
    for (int i = 0; i < 300; ++i) {
        const fl::PracticeStats s = fl::practiceStatsSnapshot();
        // All answers go to one topic, so the days together must equal its count in any snapshot.
        // A difference would mean that a change was seen half done. Summing over days also covers
        // a run across midnight.
        int dayN = 0;
        for (const auto& [k, c] : s.d)
            dayN += c.n;
        const int topicN = s.t.contains("sub:Trefaset|Fejl") ? s.t.at("sub:Trefaset|Fejl").n : 0;
        EXPECT_EQ(dayN, topicN);
    }
    writer.join();
    // The record is read directly only after the join, when nothing writes to it any more. Of 300
    // answers, every third is right (100) and every odd one names the formula (150).
    EXPECT_EQ(fl::practiceStats().t.at("sub:Trefaset|Fejl").n, 300);
    EXPECT_EQ(fl::practiceStats().t.at("sub:Trefaset|Fejl").r, 100);
    EXPECT_EQ(fl::practiceStats().f.at("tfP").n, 150);
}

} // namespace
