/*
 * Checks the random draws and the two rounding helpers. The draws share one engine, fl::rng(), so
 * the tests that count or predict draws seed it first and give the same result on every run. Those
 * tests combine hard limits on each draw with a check that the whole range is reached. The
 * rounding tests compare doubles exactly, because a rounded value must be the double its decimal
 * text stands for.
 */
#include "catalogue/random_values.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

TEST(RandomDraws, UniformStaysInItsInterval) {
    fl::rng().seed(12345);
    // Both start on the wrong side of the interval from 2 to 8, so the first draw replaces them.
    double lowest = 10, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const double x = fl::uniform(2, 8);
        ASSERT_GE(x, 2);
        ASSERT_LT(x, 8);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    // With 20000 draws over a width of 6, about 33 are expected within 0.01 of each end.
    EXPECT_LT(lowest, 2.01);
    EXPECT_GT(highest, 7.99);
    // An interval of no width gives its bound exactly, with no rounding error, also for a negative
    // one.
    EXPECT_EQ(fl::uniform(3.5, 3.5), 3.5);
    EXPECT_EQ(fl::uniform(-1, -1), -1);
}

TEST(RandomDraws, UniformUsesTwoDrawsOfTheEngine) {
    // d1 first, d2 second: k = d2 * 2^21 + (d1 >> 11), scaled by 2^-53.
    fl::rng().seed(7);
    // The copy runs ahead to predict the two outputs. Comparing the engines at the end proves that
    // uniform took exactly two, which matters because another count would shift all later draws
    // for a given seed.
    std::mt19937 copy = fl::rng();
    const double d1 = copy(), d2 = copy();
    // The 32 bits of d2 and the top 21 bits of d1 form a 53-bit integer, which a double holds
    // exactly. Its largest value is 2^53 − 1, so the result stays below 1.
    const double want = (d2 * 2097152.0 + std::floor(d1 / 2048.0)) / 9007199254740992.0;
    EXPECT_EQ(fl::uniform(0, 1), want);
    EXPECT_EQ(fl::rng(), copy);
}

TEST(RandomDraws, RandomPickReachesEveryElement) {
    fl::rng().seed(99);
    const std::vector<double> values{50, 50, 60, 100};
    std::map<double, int> seen;
    for (int i = 0; i < 4000; ++i) {
        const double& picked = fl::randomPick(values);
        // The reference must point into the caller's vector, not at a copy of the element.
        ASSERT_GE(&picked, values.data());
        ASSERT_LT(&picked, values.data() + values.size());
        ++seen[picked];
    }
    ASSERT_EQ(seen.size(), 3u);
    // 50 stands twice, so it comes about twice as often as each other value.
    EXPECT_NEAR(seen[50] / 4000.0, 0.5, 0.05);
    EXPECT_NEAR(seen[60] / 4000.0, 0.25, 0.05);
    // An empty list has no element to refer to, so it throws.
    EXPECT_THROW(fl::randomPick({}), std::invalid_argument);
}

TEST(RandomDraws, StandardValues) {
    EXPECT_EQ(fl::e12Base(), (std::vector<double>{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}));

    struct Case {
        double lo, hi, want;
    };
    // These ranges leave no choice. Between 4.8 and 5.5 there is no standard value, as the
    // neighbours are 4.7 and 5.6, so the lower limit itself comes back. From 0.5 to 0.9 it does
    // too, which shows that values below 1, such as 0.56, are not candidates.
    const Case fixed[] = {{1000, 1000, 1000}, {4.8, 5.5, 4.8}, {0.5, 0.9, 0.5}, {1.2, 1.2, 1.2}};
    for (const Case& c : fixed) {
        SCOPED_TRACE(testing::Message() << c.lo << " … " << c.hi);
        EXPECT_EQ(fl::randomStandardValue(c.lo, c.hi), c.want);
    }

    fl::rng().seed(4242);
    std::set<double> seen;
    for (int i = 0; i < 5000; ++i) {
        const double v = fl::randomStandardValue(1, 8200);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 8200);
        seen.insert(v);
    }
    // Twelve base values in four decades, from 1 to 8.2 up to 1000 to 8200, make 48. Rounding
    // noise would add near-duplicates to the set and raise the count.
    EXPECT_EQ(seen.size(), 48u);
    EXPECT_EQ(*seen.begin(), 1.0);
    EXPECT_EQ(*seen.rbegin(), 8200.0);
    // The noise of 0.1 * 12 is gone: the value is the double nearest 1.2.
    EXPECT_EQ(seen.count(1.2), 1u);
    EXPECT_EQ(seen.count(3.3), 1u);
    EXPECT_EQ(seen.count(0.1 * 33), 0u);
}

TEST(RandomDraws, MotorSpeeds) {
    fl::rng().seed(2026);
    std::set<double> seen;
    for (int i = 0; i < 5000; ++i) {
        const double n = fl::randomMotorSpeed();
        ASSERT_GE(n, 700);
        ASSERT_LE(n, 2940);
        ASSERT_EQ(std::fmod(n, 5), 0) << n;
        // The first three bands are 93 to 98 percent of 3000, 1500 and 1000. For 750 that gives
        // 697.5 to 735, and the lower end is widened to 695 to allow for rounding to a multiple of
        // 5.
        const bool nearSynchronous = (n >= 2790 && n <= 2940) || (n >= 1395 && n <= 1470) ||
                                     (n >= 930 && n <= 980) || (n >= 695 && n <= 735);
        EXPECT_TRUE(nearSynchronous) << n;
        seen.insert(n);
    }
    // The widest band has only 31 multiples of 5, so more than 40 different speeds cannot come
    // from one band alone.
    EXPECT_GT(seen.size(), 40u);
}

TEST(RandomRounding, Round3) {
    struct Case {
        double in, want;
    };
    // Three significant digits are kept at any magnitude and sign. 9.996 carries over into a new
    // digit and becomes 10.0.
    const Case cases[] = {
        {0.0012345, 0.00123}, {123456, 123000}, {-98765, -98800},      {1, 1},
        {2.345, 2.35},        {9.996, 10.0},    {1e300 / 3, 3.33e299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::round3(c.in), c.want);
    }
    // Zero has no leading digit to count from, and infinity and NaN have no digits at all; each
    // must come back as it is.
    EXPECT_EQ(fl::round3(0), 0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fl::round3(inf), inf);
    EXPECT_EQ(fl::round3(-inf), -inf);
    EXPECT_TRUE(std::isnan(fl::round3(std::nan(""))));
}

TEST(RandomRounding, RoundTo) {
    struct Case {
        double in;
        unsigned n;
        double want;
    };
    const Case cases[] = {
        // As doubles 2.345 lies just above the half and 0.855 just below; exact halves go to even,
        // as "%.*f" prints them.
        {2.345, 2, 2.35}, {0.855, 2, 0.85}, {0.8512, 2, 0.85},   {2.5, 0, 2},
        {-2.5, 0, -2},    {3.5, 0, 4},      {3.14159, 3, 3.142}, {1234.5678, 1, 1234.6},
        {0.004, 2, 0},    {42, 5, 42},      {0.125, 2, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " to " << c.n);
        EXPECT_EQ(fl::roundTo(c.in, c.n), c.want);
    }

    // Huge magnitudes print with over 300 digits and must come back whole.
    EXPECT_EQ(fl::roundTo(1e300, 2), 1e300);
    EXPECT_EQ(fl::roundTo(-1e300, 0), -1e300);
    EXPECT_EQ(fl::roundTo(std::numeric_limits<double>::max(), 3),
              std::numeric_limits<double>::max());
    // The smallest positive double has 1074 decimals, so rounding to 2000 keeps it whole while
    // rounding to 10 leaves nothing.
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(fl::roundTo(tiny, 2000), tiny);
    EXPECT_EQ(fl::roundTo(tiny, 10), 0);
    EXPECT_EQ(fl::roundTo(1.5, 4000000000u), 1.5); // more decimals than a double holds
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fl::roundTo(inf, 2), inf);
    EXPECT_TRUE(std::isnan(fl::roundTo(std::nan(""), 2)));
}
