/*
 * Tests the list of handed-in exams from saving to the table the page shows. ExamEntry::save()
 * puts an entry first in the JSON list under "exam_hist" and keeps ten, loadExamHistory() turns
 * the list into entries with defaults for unusable fields, and examHistoryTable() writes them as
 * escaped HTML. formatMinSec() makes the time text that goes into an entry, so it is tested here
 * too.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "learn/progress/exam_history.h"
#include "store_fixture.h"

namespace {

using ExamHistoryTest = ProgressStoreTest;

// k sets the month, the points and the minutes alike, so an entry is recognised by any of them: 7
// gives "1.7.2025", 7 points and "7:00".
fl::ExamEntry examEntry(int k) {
    return {"1." + std::to_string(k) + ".2025", "Alt blandet", k, 10, fl::formatMinSec(60 * k)};
}

TEST_F(ExamHistoryTest, SaveStoresTheFiveMembersInKeyOrder) {
    fl::ExamEntry{"3.5.2025", "Alt blandet", 8, 10, fl::formatMinSec(725)}.save();
    // The keys stand for topic, date, total, right answers and time, in alphabetical order; 725
    // seconds is 12 minutes and 5 seconds.
    EXPECT_EQ(stored("exam_hist"),
              R"([{"c":"Alt blandet","d":"3.5.2025","n":10,"s":8,"t":"12:05"}])");
}

TEST_F(ExamHistoryTest, ElevenHandInsKeepTheTenNewestFirst) {
    for (int k = 1; k <= 11; ++k)
        examEntry(k).save();
    const std::vector<fl::ExamEntry> h = fl::loadExamHistory();
    ASSERT_EQ(h.size(), 10u);
    // Index 0 holds the last one saved, k = 11, and index 9 holds k = 2; the first, k = 1, has
    // dropped out.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(h[i].right, 11 - i);
        EXPECT_EQ(h[i].date, "1." + std::to_string(11 - i) + ".2025");
        EXPECT_EQ(h[i].time, std::to_string(11 - i) + ":00");
    }
}

TEST_F(ExamHistoryTest, WrongShapedHistoryIsKeptAsideOnceBeforeTheSaveReplacesIt) {
    putText("exam_hist", R"({"d":"1.1.2025","s":3})");
    EXPECT_TRUE(fl::loadExamHistory().empty());
    examEntry(1).save();
    // By the time the new list is written, the old value must already stand under the other key,
    // or it would be lost.
    EXPECT_EQ(stored("exam_hist_bad"), R"({"d":"1.1.2025","s":3})");
    ASSERT_EQ(fl::loadExamHistory().size(), 1u);

    // A later wrong value does not overwrite the first copy.
    putText("exam_hist", R"("junk")");
    examEntry(2).save();
    EXPECT_EQ(stored("exam_hist_bad"), R"({"d":"1.1.2025","s":3})");
    EXPECT_EQ(fl::loadExamHistory().size(), 1u);

    // A good history makes no copy.
    store().remove("exam_hist_bad");
    examEntry(3).save();
    EXPECT_EQ(stored("exam_hist_bad"), R"("absent")");
}

TEST_F(ExamHistoryTest, MalformedElementsLoadAsDefaultsAndSurviveTheNextSave) {
    // Fractions are cut towards zero, so 7.9 gives 7 and -7.9 gives -7. Texts, infinite numbers
    // and 3e9, which is too big for an int, give 0, and a date that is a number gives an empty
    // text.
    putText("exam_hist",
            R"(["x",{"s":7.9,"n":"ti","d":5},{"s":1e400,"n":-1e400,"c":"A"},{"s":-7.9,"n":3e9}])");
    const std::vector<fl::ExamEntry> h = fl::loadExamHistory();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].date, "");
    EXPECT_EQ(h[0].right, 0);
    EXPECT_EQ(h[0].total, 0);
    EXPECT_EQ(h[1].right, 7);
    EXPECT_EQ(h[1].total, 0);
    EXPECT_EQ(h[1].date, "");
    EXPECT_EQ(h[2].right, 0);
    EXPECT_EQ(h[2].total, 0);
    EXPECT_EQ(h[2].topic, "A");
    EXPECT_EQ(h[3].right, -7);
    EXPECT_EQ(h[3].total, 0);

    examEntry(1).save();
    const fl::JsonValue saved = store().get("exam_hist", {});
    // Saving adds to the raw JSON list and not to the parsed entries, so the four odd elements
    // keep their place and content behind the new one.
    ASSERT_EQ(saved.arrayValue.size(), 5u);
    EXPECT_EQ(saved.arrayValue[1].dump(), R"("x")");
    EXPECT_EQ(saved.arrayValue[2].dump(), R"({"d":5,"n":"ti","s":7.9})");
}

TEST_F(ExamHistoryTest, TableRowsWithPointsAndRoundedPercent) {
    struct Case {
        int right, total;
        const char* cell;
    };
    // Halves round away from zero, 12.5 to 13 and -12.5 to -13. A total of 0 is divided by as 1,
    // so 3 of 0 shows 300, and the last row needs more than 32 bits.
    const Case cases[] = {
        {7, 10, "7 af 10 (70 %)"},
        {2, 3, "2 af 3 (67 %)"},
        {0, 0, "0 af 0 (0 %)"},
        {1, 8, "1 af 8 (13 %)"},
        {1, 1, "1 af 1 (100 %)"},
        {-1, 8, "-1 af 8 (-13 %)"},
        {3, 0, "3 af 0 (300 %)"},
        {2147483647, 2147483647, "2147483647 af 2147483647 (100 %)"},
        {2147483647, 1, "2147483647 af 1 (214748364700 %)"},
    };
    for (const Case& c : cases) {
        const std::string html =
            fl::examHistoryTable({{"3.5.2025", "Alt blandet", c.right, c.total, "1:00"}});
        EXPECT_EQ(html, std::string("<div class=\"tbl\"><table><tr><th>Dato</th><th>Emne</th>"
                                    "<th>Point</th><th>Tid</th></tr><tr><td>3.5.2025</td><td>"
                                    "Alt blandet</td><td>") +
                            c.cell + "</td><td>1:00</td></tr></table></div>")
            << c.cell;
    }
    EXPECT_EQ(fl::examHistoryTable({}),
              "<div class=\"tbl\"><table><tr><th>Dato</th><th>Emne</th><th>Point</th>"
              "<th>Tid</th></tr></table></div>");
}

TEST_F(ExamHistoryTest, StoredTextsAreEscapedInTheTable) {
    putText("exam_hist", R"([{"d":"<i>1.1","c":"<b>&\"","t":"1:00\u003cscript>"}])");
    const std::string html = fl::examHistoryTable(fl::loadExamHistory());
    EXPECT_NE(html.find("<td>&lt;i&gt;1.1</td><td>&lt;b&gt;&amp;&quot;</td>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>1:00&lt;script&gt;</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
}

TEST(FormatMinSec, WholeSecondsHalvesUpAndNoNonsense) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        const char* want;
    };
    // Rounding comes before the split into minutes, so 59.5 gives "1:00" and never "0:60". Hours
    // are not split off. Huge values stop at 1e15 seconds, which is 16666666666666 minutes and 40
    // seconds.
    const Case cases[] = {
        {0, "0:00"},          {59.5, "1:00"}, {59.49, "0:59"},
        {125.4, "2:05"},      {725, "12:05"}, {3600, "60:00"},
        {-3, "0:00"},         {-0.4, "0:00"}, {std::nan(""), "0:00"},
        {inf, "0:00"},        {-inf, "0:00"}, {1e300, "16666666666666:40"},
        {3e9, "50000000:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::formatMinSec(c.in), c.want) << c.in;
}

} // namespace
