/*
 * Pins the engine's text helpers to exact strings: join and split, trim, replace, the two escapes,
 * counting words, snapping tiny numbers to zero and writing dates. The date tests share a fixture
 * that fixes the process's time zone first, since the expected texts are local times. Date calls
 * without a moment read the program clock, which one test replaces for the length of a scope.
 */
#include "core/clock.h"
#include "core/text_util.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using Pieces = std::vector<std::string>;

TEST(TextUtil, JoinAndSplit) {
    EXPECT_EQ(fl::join({}, ", "), "");
    EXPECT_EQ(fl::join({"x"}, ", "), "x");
    EXPECT_EQ(fl::join({"R1", "R2", "R3"}, " + "), "R1 + R2 + R3");
    EXPECT_EQ(fl::join({"", ""}, ","), ",");
    EXPECT_EQ(fl::joinParts({}), "");
    EXPECT_EQ(fl::joinParts({"R", "<sub>1</sub>", " + R"}), "R<sub>1</sub> + R");

    struct Case {
        const char* in;
        Pieces want;
    };
    // Split gives one piece more than there are commas: "a,,b" has two commas and gives three
    // pieces, and the empty text gives one empty piece, not none. The last row checks that letters
    // of several bytes come through whole.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}}, {"", {""}},       {"a,", {"a", ""}},          {",a", {"", "a"}},
        {",", {"", ""}},          {"abc", {"abc"}}, {"æ,ø,å", {"æ", "ø", "å"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const Pieces got = fl::split(c.in, ',');
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(fl::join(got, ","), c.in); // split and join are inverse
    }
}

TEST(TextUtil, TrimLowerReplace) {
    struct Case {
        std::string got;
        const char* want;
    };
    // Replacing goes from left to right and does not scan what it has put in, so "aaa" with a to
    // aa stops at six letters, and "aaa" with aa to b leaves the last letter over. An empty search
    // text changes nothing. Lower-casing leaves ÆØÅ as they are.
    const Case cases[] = {
        {fl::trim("\t  \n"), ""},
        {fl::trim(""), ""},
        {fl::trim(" Ω "), "Ω"},
        {fl::trim("\x01 a b \r\n"), "a b"},
        {fl::trim("µ"), "µ"},
        {fl::lower("ÆØÅ ABC"), "ÆØÅ abc"},
        {fl::lower("Ohms Lov 2"), "ohms lov 2"},
        {fl::replaceAll("aaa", "a", "aa"), "aaaaaa"},
        {fl::replaceAll("aaa", "", "x"), "aaa"},
        {fl::replaceAll("aaaa", "aa", "b"), "bb"},
        {fl::replaceAll("aaa", "aa", "b"), "ba"},
        {fl::replaceAll("a&b&", "&", "&amp;"), "a&amp;b&amp;"},
        {fl::replaceAll("U_1 U_2", "_", ""), "U1 U2"},
        {fl::replaceAll("", "a", "b"), ""},
        {fl::htmlEscape("a<b & c>d"), "a&lt;b &amp; c>d"},
        {fl::htmlEscape("&lt;\"'"), "&amp;lt;\"'"},
        {fl::dropUnknowns("U = ? V"), "U V"},
        {fl::dropUnknowns("I = ? A, R = 5 Ω"), "I A, R = 5 Ω"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// A message of a megabyte with a hit every few letters is escaped whole, each hit once.
TEST(TextUtil, EscapesMegabytesWithManyHits) {
    std::string text;
    for (int i = 0; i < 100'000; ++i)
        text += "R & L<2 ";
    const std::string escaped = fl::htmlEscape(text);
    // Each 8-character repeat grows by 7, 4 for the ampersand and 3 for the less-than sign, so
    // 800,000 characters become 1,500,000.
    ASSERT_EQ(escaped.size(), text.size() + 100'000 * 7);
    // An escaped repeat is 15 characters long, so 35 characters hold two whole ones and the first
    // five of the third.
    EXPECT_EQ(escaped.substr(0, 35), "R &amp; L&lt;2 R &amp; L&lt;2 R &am");
    EXPECT_EQ(escaped.substr(escaped.size() - 15), "R &amp; L&lt;2 ");
}

TEST(TextUtil, AttributeEscape) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Unlike htmlEscape, this one also escapes the greater-than sign and both quotes. Text that is
    // already escaped is escaped once more.
    const Case cases[] = {
        {"", ""},
        {"R1", "R1"},
        {"<b>\"", "&lt;b&gt;&quot;"},
        {"it's", "it&#39;s"},
        {"&amp;", "&amp;amp;"},
        {"fix:comp|n3|4,7u", "fix:comp|n3|4,7u"},
        {"Ω µ æ", "Ω µ æ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::htmlAttrEscape(c.in), c.want) << c.in;

    // Whatever the text, the escaped form cannot end a quoted attribute or open a tag.
    const std::string nasty = "\" onclick='x' <script>&";
    const std::string escaped = fl::htmlAttrEscape(nasty);
    for (const char c : {'"', '\'', '<', '>'})
        EXPECT_EQ(escaped.find(c), std::string::npos) << c;
}

TEST(TextUtil, PrefixAndPart) {
    EXPECT_TRUE(fl::startsWith("cosphi_2", "cosphi_"));
    EXPECT_TRUE(fl::startsWith("abc", ""));
    EXPECT_TRUE(fl::startsWith("", ""));
    EXPECT_FALSE(fl::startsWith("ab", "abc"));
    EXPECT_FALSE(fl::startsWith("xabc", "abc"));
    EXPECT_TRUE(fl::contains("modstand", "stand"));
    EXPECT_TRUE(fl::contains("", ""));
    EXPECT_FALSE(fl::contains("modstand", "Stand"));
}

TEST(TextUtil, CountText) {
    EXPECT_EQ(fl::countText(0, "formel", "formler"), "0 formler");
    EXPECT_EQ(fl::countText(1, "formel", "formler"), "1 formel");
    EXPECT_EQ(fl::countText(7, "emne", "emner"), "7 emner");
}

TEST(TextUtil, SnapZero) {
    EXPECT_EQ(fl::snapZero(-1e-13), 0.0);
    // 0.0 equals −0.0 in a comparison, so the line above cannot tell them apart; the sign bit
    // shows that no minus is left to print.
    EXPECT_FALSE(std::signbit(fl::snapZero(-1e-13)));
    EXPECT_FALSE(std::signbit(fl::snapZero(-0.0)));
    EXPECT_EQ(fl::snapZero(1e-12), 1e-12);
    EXPECT_EQ(fl::snapZero(-3.5), -3.5);
    EXPECT_TRUE(std::isnan(fl::snapZero(NAN)));
}

class TextUtilDates : public testing::Test {
protected:
    void SetUp() override {
        // The expected texts are Danish local time, summer time included.
        setenv("TZ", "Europe/Copenhagen", 1);
        // Makes the C library read TZ again; conversions such as localtime_r need not do so by
        // themselves.
        tzset();
    }
};

TEST_F(TextUtilDates, LocalDateAndStamp) {
    struct Case {
        std::time_t utc;
        const char* today;
        const char* stamp;
    };
    // The date has no leading zeros, the stamp has them. 1767225599 is one second before the new
    // year in UTC, 00:59:59 in Denmark, and the seconds are dropped, not rounded.
    const Case cases[] = {
        {1741180020, "5.3.2025", "2025-03-05 14.07"}, // 13:07 UTC, winter time
        {1751371200, "1.7.2025", "2025-07-01 14.00"}, // 12:00 UTC, summer time
        {1767223800, "1.1.2026", "2026-01-01 00.30"}, // 23:30 UTC on 31 December
        {1767225599, "1.1.2026", "2026-01-01 00.59"},
        {1765149300, "8.12.2025", "2025-12-08 00.15"}, // still the 7th in UTC
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.utc);
        EXPECT_EQ(fl::todayText(c.utc), c.today);
        EXPECT_EQ(fl::nowStampText(c.utc), c.stamp);
    }
}

TEST_F(TextUtilDates, NowIsTheCurrentLocalTime) {
    const std::time_t before = std::time(nullptr);
    const std::string today = fl::todayText();
    const std::string stamp = fl::nowStampText();
    const std::time_t after = std::time(nullptr);
    // A minute may turn between the readings.
    EXPECT_TRUE(today == fl::todayText(before) || today == fl::todayText(after)) << today;
    EXPECT_TRUE(stamp == fl::nowStampText(before) || stamp == fl::nowStampText(after)) << stamp;
}

TEST_F(TextUtilDates, NowFollowsTheProgramClock) {
    {
        // The cast comes before the multiplication because 1741180020 × 1000 does not fit in a
        // 32-bit int. The 999 ms must show in nowMs() but leave both texts as they are.
        const fl::ClockOverride fixed([] { return std::int64_t(1741180020) * 1000 + 999; });
        EXPECT_EQ(fl::nowMs(), 1741180020999);
        EXPECT_EQ(fl::todayText(), "5.3.2025");
        EXPECT_EQ(fl::nowStampText(), "2025-03-05 14.07");
    }
    // Gone with its scope: the system clock again.
    EXPECT_GT(fl::nowMs(), std::int64_t(1741180020999));
}

TEST_F(TextUtilDates, SafeFromSeveralThreads) {
    // Two moments that differ in every field; with a shared conversion buffer the
    // threads would read each other's dates.
    const std::time_t a = 1741180020; // 5.3.2025 14.07
    const std::time_t b = 1767225599; // 1.1.2026 00.59
    std::vector<std::thread> threads;
    // One counter for each thread, so that no two write to the same element and no lock is needed.
    // They are read only after the threads have been joined.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop changes it while the threads run. Odd threads
        // take a and even ones b, two of each.
        threads.emplace_back([&, t] {
            const std::time_t when = t % 2 ? a : b;
            const char* want = t % 2 ? "2025-03-05 14.07" : "2026-01-01 00.59";
            for (int i = 0; i < 2000; ++i)
                if (fl::nowStampText(when) != want)
                    ++wrong[t];
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
