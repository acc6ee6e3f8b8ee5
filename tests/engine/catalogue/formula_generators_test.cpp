/*
 * Draws many random value sets from the formula catalogue's generators and tests them against
 * ranges, fixed lists and the relations between the drawn values. The tests reach a generator by
 * formula id, mostly through draw(), which turns a missing generator into a test failure and an
 * empty map. The fixture reseeds the shared fl::rng() before each of its tests, so a test does not
 * depend on the ones run before it. The last test draws nothing and compares two tables of fixed
 * values.
 */
#include "catalogue/formula_generators.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"

namespace {

using Values = std::map<std::string, double>;

// The tolerances in WeightedPicks are worked out for this number of draws; with fewer draws the
// shares scatter more and those limits would have to be wider.
constexpr int kDraws = 3000;

// The comparison is exact, so it suits values taken straight from a list. A calculated value has
// to be rounded first, as the motI3 check does.
bool inList(double x, const std::vector<double>& list) {
    return std::find(list.begin(), list.end(), x) != list.end();
}

bool threeDigits(double x) {
    return fl::round3(x) == x;
}

bool twoDecimals(double x) {
    return std::abs(x * 100 - std::round(x * 100)) < 1e-9;
}

bool whole(double x) {
    return x == std::round(x);
}

// The speeds 60 · f / p for f = 50 and p = 1 to 4, the same values that motNs draws from.
const std::vector<double> kSync = {3000, 1500, 1000, 750};

// A rotor speed: a multiple of 5 that is a synchronous speed less 2–7 % slip.
bool rotorSpeedOf(double nr, double ns) {
    // The limits are rounded to multiples of 5 as well, so the slip can end slightly off 2 or 7 %.
    // For 1500 they are 1395 and 1470; for 750 the lower one is 697.5 / 5 = 139.5, rounded to 140,
    // which gives 700.
    return std::fmod(nr, 5) == 0 && nr >= 5 * std::round(0.93 * ns / 5) &&
           nr <= 5 * std::round(0.98 * ns / 5);
}

Values draw(const char* id) {
    const fl::FormulaEntry* e = fl::findFormula(id);
    // An entry may exist without a generator, so both are tested. ADD_FAILURE records the failure
    // without leaving the test, and the empty map lets the caller go on.
    if (!e || !e->generator) {
        ADD_FAILURE() << "no generator for " << id;
        return {};
    }
    return e->generator();
}

// Share of draws of key that equal value.
double share(const char* id, const char* key, double value) {
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) {
        // Each round makes a fresh draw. A key that is not in the map reads as 0 and so counts as
        // a miss for the non-zero values asked for here.
        hits += draw(id)[key] == value;
    }
    return static_cast<double>(hits) / kDraws;
}

class GeneratorsTest : public testing::Test {
protected:
    void SetUp() override { fl::rng().seed(20261212); }
};

} // namespace

// The formulas whose setting fixes their values; the rest draw by the unit of each variable.
TEST_F(GeneratorsTest, FormulasOfASettingHaveOne) {
    const std::set<std::string> want = {
        "ohm",    "power",  "powerR",   "powerU", "formod", "shunt",    "vd1",     "vd2",
        "vd3",    "batt",   "battE",    "ik",     "cells",  "trU",      "trI",     "trR",
        "S",      "eff",    "ZRL",      "ZRC",    "ZRLC",   "Zcoil",    "URL",     "URC",
        "URLC",   "ULX",    "UCX",      "cosZ",   "cosU",   "cosP",     "Pac",     "Qac",
        "QX",     "QUI",    "tfR",      "tfFY",   "tfFD1",  "tfFD2",    "kompQ",   "kompC",
        "enBes",  "acSS",   "acMid",    "acForm", "enEta",  "motNs",    "motSlip", "motFr",
        "motEta", "motTab", "motI3",    "motI1",  "motM",   "motStart", "motYD",   "acT",
        "acW",    "acInst", "acVinkel", "instRe", "instIa", "instZs"};
    std::set<std::string> got;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        if (e.generator) {
            got.insert(e.id);
        }
    }
    // Equality works both ways: a formula that gains a generator fails here just like one that
    // loses it, so the list above has to follow the catalogue.
    EXPECT_EQ(got, want);
    EXPECT_FALSE(fl::findFormula("par2")->generator);
}

// Keys are variables of the entry, never its principal quantity; values finite and positive.
TEST_F(GeneratorsTest, KeysAndValuesFitTheEntry) {
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        if (!e.generator) {
            continue;
        }
        SCOPED_TRACE(e.id);
        for (int i = 0; i < 200; ++i) {
            const Values v = e.generator();
            // An empty map would pass the checks below without testing a single value, so the test
            // stops here.
            ASSERT_FALSE(v.empty());
            // The principal quantity is identified in two ways, as the first variable and as the
            // first solved form, and neither may be given away among the drawn values.
            EXPECT_EQ(v.count(e.vars.front().symbol), 0u);
            EXPECT_EQ(v.count(e.solved.front().first), 0u);
            for (const auto& [key, value] : v) {
                EXPECT_NE(fl::findFormulaVar(e, key), nullptr) << key;
                // Infinity is greater than 0, so isfinite is needed as well; zero and negative
                // values fail the second part.
                EXPECT_TRUE(std::isfinite(value) && value > 0) << key << " " << value;
            }
        }
    }
}

TEST_F(GeneratorsTest, ValuesStayInTheirRanges) {
    const std::vector<double>& ratings = fl::motorRatings();
    // One formula with the exact set of keys a draw must hold and a check of the values. The check
    // takes a map it may change because operator[] does not work on a const one.
    struct Case {
        const char* id;
        std::set<std::string> keys;
        std::function<void(Values&)> check;
    };
    const Case cases[] = {
        {"enEta",
         {"P_ud", "P_ind"},
         [](Values& v) {
             EXPECT_GE(v["P_ud"], 100);
             EXPECT_LE(v["P_ud"], 5000);
             EXPECT_TRUE(threeDigits(v["P_ud"]) && threeDigits(v["P_ind"]));
             EXPECT_GT(v["P_ind"], v["P_ud"]);
             // P_ind is rounded to three digits after the division, so the ratio may leave
             // 0.6–0.97 by a little. With 100 and 0.97 the input is 103.09, rounded to 103, and
             // the ratio becomes 0.9709; the 1 % margin covers that.
             const double eta = v["P_ud"] / v["P_ind"];
             EXPECT_GE(eta, 0.6 * 0.99);
             EXPECT_LE(eta, 0.97 * 1.01);
         }},
        {"motNs",
         {"p", "f"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["p"], {1, 2, 3, 4}));
             EXPECT_EQ(v["f"], 50); // the Danish mains
         }},
        {"motSlip",
         {"n_s", "nr"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["n_s"], kSync));
             EXPECT_TRUE(rotorSpeedOf(v["nr"], v["n_s"])) << v["nr"] << " " << v["n_s"];
         }},
        {"motFr",
         {"s", "f"},
         [](Values& v) {
             EXPECT_GE(v["s"], 2);
             EXPECT_LE(v["s"], 8);
             EXPECT_TRUE(threeDigits(v["s"]));
             EXPECT_EQ(v["f"], 50);
         }},
        {"motI3",
         {"U_N", "I_N", "cosphi", "eta"},
         [&](Values& v) {
             EXPECT_EQ(v["U_N"], 400);
             // The limits enclose the extremes: 750 W at 0.9 and 0.93 draws about 1.29 A, and 22
             // 000 W at 0.75 and 0.78 about 54.3 A.
             EXPECT_GE(v["I_N"], 1.2);
             EXPECT_LE(v["I_N"], 55);
             // The plate's current gives a rated output back: 5,5 kW, not 5 510 W.
             const double p2 = std::sqrt(3.0) * 400 * v["I_N"] * v["cosphi"] * v["eta"];
             // Five digits leave little room for a rounded current. For 5500 W at 0.85 and 0.88
             // the current is 10.613 A; 10.6 A would give 5493.2 W, which is no rating.
             EXPECT_TRUE(inList(fl::roundSignificant(p2, 5), ratings)) << p2;
             EXPECT_TRUE(twoDecimals(v["cosphi"]) && twoDecimals(v["eta"]));
             EXPECT_GE(v["cosphi"], 0.75);
             EXPECT_LE(v["cosphi"], 0.9);
             EXPECT_GE(v["eta"], 0.78);
             EXPECT_LE(v["eta"], 0.93);
         }},
        {"motI1",
         {"U", "I", "cosphi", "eta"},
         [](Values& v) {
             EXPECT_EQ(v["U"], 230);
             // Here too the limits enclose the extremes: 250 W at 0.9 and 0.85 takes about 1.42 A,
             // 1500 W at 0.7 and 0.6 about 15.5 A.
             EXPECT_GE(v["I"], 1);
             EXPECT_LE(v["I"], 16);
             const double p2 = 230 * v["I"] * v["cosphi"] * v["eta"];
             EXPECT_TRUE(inList(fl::roundSignificant(p2, 5), {250, 370, 550, 750, 1100, 1500}))
                 << p2;
             EXPECT_TRUE(twoDecimals(v["cosphi"]) && twoDecimals(v["eta"]));
             EXPECT_GE(v["cosphi"], 0.7);
             EXPECT_LE(v["cosphi"], 0.9);
             EXPECT_GE(v["eta"], 0.6);
             EXPECT_LE(v["eta"], 0.85);
         }},
        {"motM",
         {"P_2", "nr"},
         [&](Values& v) {
             EXPECT_TRUE(inList(v["P_2"], ratings));
             // The draw does not tell which synchronous speed lies behind nr, so it is enough that
             // one of the four fits; 1400 fits 1500.
             EXPECT_TRUE(std::any_of(kSync.begin(), kSync.end(), [&](double ns) {
                 return rotorSpeedOf(v["nr"], ns);
             })) << v["nr"];
         }},
        {"motStart",
         {"k_st", "I_N"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["k_st"], {5, 5.5, 6, 6.5, 7, 7.5, 8}));
             EXPECT_GE(v["I_N"], 2);
             EXPECT_LE(v["I_N"], 40);
             EXPECT_TRUE(threeDigits(v["I_N"]));
         }},
        {"motYD",
         {"I_stD"},
         [](Values& v) {
             EXPECT_GE(v["I_stD"], 20);
             EXPECT_LE(v["I_stD"], 300);
             EXPECT_TRUE(threeDigits(v["I_stD"]));
         }},
        {"acT",
         {"f"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["f"], {50, 60, 100, 400, 1000}));
         }},
        {"acW",
         {"f"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["f"], {50, 60, 100, 400, 1000}));
         }},
        {"acInst",
         {"Umax", "alpha"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["Umax"], {325, 311, 170, 100, 24}));
             EXPECT_TRUE(whole(v["alpha"]));
             EXPECT_GE(v["alpha"], 5);
             EXPECT_LE(v["alpha"], 85);
         }},
        {"acVinkel",
         {"f", "t_s"},
         [](Values& v) {
             EXPECT_EQ(v["f"], 50);
             EXPECT_GE(v["t_s"], 0.001);
             EXPECT_LE(v["t_s"], 0.015);
             // Seconds become milliseconds with one decimal: 0.0025 gives 25 and then 2.5.
             // Rounding before the division removes the binary error, so that the exact search in
             // the list works.
             EXPECT_TRUE(inList(std::round(v["t_s"] * 10000) / 10,
                                {1, 2, 2.5, 3, 4, 5, 6, 7.5, 8, 10, 12, 15}));
         }},
        {"instRe",
         {"U_L", "I_dn"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["U_L"], {50, 25}));
             EXPECT_TRUE(inList(v["I_dn"], {0.03, 0.1, 0.3, 0.5})); // amperes, not mA
         }},
        {"instIa",
         {"k_a", "I_n"},
         [](Values& v) {
             EXPECT_TRUE(inList(v["k_a"], {5, 10, 20}));
             EXPECT_TRUE(inList(v["I_n"], {6, 10, 13, 16, 20, 25, 32}));
         }},
        {"instZs",
         {"U_0", "I_a"},
         [](Values& v) {
             EXPECT_EQ(v["U_0"], 230);
             // Each of these is a k_a times an I_n from the lists of instIa, such as 5 · 16 = 80
             // or 10 · 32 = 320.
             EXPECT_TRUE(inList(v["I_a"], {30, 50, 80, 100, 130, 160, 200, 320}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (int i = 0; i < kDraws; ++i) {
            Values v = draw(c.id);
            std::set<std::string> keys;
            for (const auto& kv : v) {
                keys.insert(kv.first);
            }
            // The keys must be right before the check runs, since operator[] would quietly add a
            // missing key with the value 0.
            ASSERT_EQ(keys, c.keys);
            c.check(v);
        }
    }
}

TEST_F(GeneratorsTest, MotorPowersShareOneGenerator) {
    for (const char* id : {"motEta", "motTab"}) {
        SCOPED_TRACE(id);
        std::set<double> ratingsSeen;
        for (int i = 0; i < kDraws; ++i) {
            Values v = draw(id);
            ASSERT_EQ(v.size(), 2u);
            EXPECT_TRUE(inList(v["P_2"], fl::motorRatings()));
            EXPECT_GT(v["P_1"], v["P_2"]);
            EXPECT_TRUE(threeDigits(v["P_1"]));
            // The band for one rating, worked out by hand: 750 / 1000 is an efficiency of 0.75,
            // and 750 / 806 is about 0.93.
            if (v["P_2"] == 750) {
                EXPECT_GE(v["P_1"], 806);
                EXPECT_LE(v["P_1"], 1000);
            }
            ratingsSeen.insert(v["P_2"]);
        }
        // Every value seen was found in the list above, so equal sizes mean that each rating has
        // turned up at least once.
        EXPECT_EQ(ratingsSeen.size(), fl::motorRatings().size());
    }
}

TEST_F(GeneratorsTest, SlipAtTheTwoCommonSpeeds) {
    std::set<double> seen;
    for (int i = 0; i < kDraws; ++i) {
        Values v = draw("motSlip");
        if (v["n_s"] == 1500) {
            // Plain numbers instead of rotorSpeedOf(), so that an error in the helper cannot hide:
            // 0.93 · 1500 = 1395 and 0.98 · 1500 = 1470.
            EXPECT_GE(v["nr"], 1395);
            EXPECT_LE(v["nr"], 1470);
        } else if (v["n_s"] == 3000) {
            EXPECT_GE(v["nr"], 2790);
            EXPECT_LE(v["nr"], 2940);
        }
        seen.insert(v["n_s"]);
    }
    EXPECT_EQ(seen.size(), 4u);
}

// Shares over many draws, with room for about five standard deviations.
TEST_F(GeneratorsTest, WeightedPicks) {
    for (const char* id : {"acT", "acW"}) {
        SCOPED_TRACE(id);
        // 50 stands twice among the six practice frequencies, hence 2/6. One standard deviation is
        // sqrt(1/3 · 2/3 / 3000), about 0.0086, and five of them make 0.043.
        EXPECT_NEAR(share(id, "f", 50), 1.0 / 3, 0.045);
        for (double f : {60, 100, 400, 1000}) {
            EXPECT_NEAR(share(id, "f", f), 1.0 / 6, 0.035) << f;
        }
    }
    EXPECT_NEAR(share("instRe", "U_L", 50), 0.5, 0.05);
}

TEST(GeneratorsTables, FixedLists) {
    // The repeated 50 is what gives the mains frequency its double weight; removing it would break
    // the shares tested in WeightedPicks.
    EXPECT_EQ(fl::practiceFrequencies(), (std::vector<double>{50, 50, 60, 100, 400, 1000}));
    EXPECT_EQ(fl::motorRatings(), (std::vector<double>{750, 1100, 1500, 2200, 3000, 4000, 5500,
                                                       7500, 11000, 15000, 18500, 22000}));
}
