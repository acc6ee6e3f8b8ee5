/*
 * Tests the statistics page and the class payload, both built from the shared practice record and
 * the exam history. A test seeds the record as raw "ov_stats" JSON, with topics under t, formulas
 * under f and days under d, or lets recordAnswer() and recordUnanswered() fill it. It then builds
 * the page and compares the HTML and the SVG chart with values worked out separately. Days follow
 * the local calendar, so the zone must be Copenhagen and most chart tests pin the clock. The last
 * part builds payloads on one thread while another records answers.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../catalogue/areas_lock_scope.h"
#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/palette.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "figures/svg_style.h"
#include "learn/exercise_making.h"
#include "learn/practice_stats.h"
#include "learn/progress/exam_history.h"
#include "learn/progress/stats_page.h"
#include "learn/topics.h"
#include "store_fixture.h"

namespace {

// The head of the page when nothing is sent to the class page. The card's div is left open, so a
// test can append what should follow inside the same card.
const std::string kHead =
    "<div class=\"card\"><div class=\"crumb\">Øv dig</div><h2>Statistik</h2><p class=\"hint\">Her "
    "kan du se, hvordan det går i Øvelser, Tekstopgaver og Eksamen – og hvilke emner du skal øve "
    "mere. I Øvelser og Tekstopgaver tæller hver opgave – og hver del af en tekstopgave – én "
    "gang: med dit første svar, der kan læses i den enhed, der spørges om. I en afleveret Eksamen "
    "tæller hver opgave med det svar, du afleverede; en opgave uden svar, eller med et svar der "
    "ikke kan læses, tæller som forkert. \"Mine svage emner\" giver dig flest opgaver i dem, du "
    "oftest regner forkert. "
    "Statistikken gemmes kun på denne computer.</p>";

// Milliseconds of a local Copenhagen wall-clock time (TZ is set by CTest).
std::int64_t localMs(int y, int mo, int d, int h, int mi) {
    // Seconds stay zero, and the month is given as 1 to 12 and shifted to the 0 to 11 that tm
    // uses.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // Leaves it to mktime() to find out whether summer time holds; a fixed 0 would move every
    // summer time by an hour.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// The practice record is shared by the whole process, like the list of sheet images, so each test
// has to load the one and reset the other before it reads anything from them.
class StatsPageTest : public ProgressStoreTest {
protected:
    void SetUp() override {
        ProgressStoreTest::SetUp();
        // With another zone the dates below would be off and the failures hard to read. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_STREQ(std::getenv("TZ"), "Europe/Copenhagen");
        reload();
    }
    void TearDown() override {
        // The key goes first, so that the reload finds nothing and leaves an empty record for the
        // next test.
        store().remove("ov_stats");
        reload();
        ProgressStoreTest::TearDown();
    }
    // Reads the stored text into the record, so what a test sees afterwards has been through the
    // store.
    static void reload() { fl::loadPracticeStats(fl::practiceStats()); }
    // Hand-written "ov_stats" JSON, loaded into the record.
    void seed(const std::string& json) {
        putText("ov_stats", json);
        reload();
    }
    static std::string page() {
        // Pictures are numbered in the order they are made. Starting afresh makes the chart "f:0"
        // in the HTML and figures.at(0) in the tests.
        fl::resetSheetImages();
        return fl::statsPageHtml(false);
    }
    // The chart's date labels in slot order.
    static std::vector<std::string> chartDates() {
        // Called only for the chart it leaves among the sheet images. at(0) throws if the page
        // drew none, so the record needs at least one answer.
        page();
        const std::string& svg = fl::sheetImages().figures.at(0);
        // Matches only labels of the form day/month that end a text element, which leaves out the
        // numbers above the bars.
        const std::regex label(">([0-9]+/[0-9]+)</text>");
        std::vector<std::string> dates;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
             it != std::sregex_iterator(); ++it)
            if (dates.empty() || dates.back() != (*it)[1]) // the halo copy repeats each label
                dates.push_back((*it)[1]);
        return dates;
    }
};

TEST_F(StatsPageTest, NoAnswersShowOnlyTheHeadAndTheWayToExercises) {
    fl::ExamEntry{"1.5.2024", "Alt blandet", 3, 5, "2:00"}.save();
    // A topic with n = 0 has been stored but not answered, so it does not count. The saved exam
    // does not bring out the statistics either.
    seed(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":0,"n":0,"last":0}},"f":{},"d":{}})");
    EXPECT_EQ(page(), kHead +
                          "<div class=\"msg\">Du har ikke svaret på nogen opgaver endnu. Lav "
                          "nogle Øvelser, Tekstopgaver eller en Eksamen, så dukker din statistik "
                          "op her.</div>"
                          "<p><a class=\"btn primary\" href=\"go:ovelser\">Gå til Øvelser</a></p>"
                          "</div>");
    EXPECT_TRUE(fl::sheetImages().figures.empty());
}

// With the class statistics sent, the hint no longer says the numbers stay on this computer.
TEST_F(StatsPageTest, HintSaysWhereTheNumbersGo) {
    fl::resetSheetImages();
    const std::string sent = fl::statsPageHtml(true);
    EXPECT_NE(sent.find("Statistikken gemmes på denne computer, og dine samlede tal sendes også "
                        "til lærersiden (se ovenfor).</p>"),
              std::string::npos);
    // The two versions of the hint exclude each other: the sent one must not claim the numbers
    // stay here, and the plain page must still start with kHead.
    EXPECT_EQ(sent.find("kun på denne computer"), std::string::npos);
    EXPECT_EQ(page().substr(0, kHead.size()), kHead);
}

TEST_F(StatsPageTest, OneAnswerTodayTilesAndChart) {
    const std::int64_t now = localMs(2024, 5, 3, 12, 0);
    fl::ClockOverride clock([now] { return now; });
    // The key under d is the local date of the pinned clock, so the answer falls in the last slot
    // of the chart.
    seed(
        R"({"t":{"sub:El-lære|Jævnstrøm":{"r":1,"n":1,"last":1}},"f":{"ohm":{"r":1,"n":1,"last":1}},)"
        R"("d":{"2024-05-03":{"r":1,"n":1,"last":1}}})");
    const std::string html = page();
    const std::string tiles = fl::kvGrid({{"<span>Opgaver besvaret</span>", 1, ""},
                                          {"<span>Rigtige</span>", 1, ""},
                                          {"<span>Rigtige i procent</span>", 100, "%"},
                                          {"<span>Emner øvet</span>", 1, ""},
                                          {"<span>Dage med øvelser</span>", 1, ""}});
    // Only the start is compared, because the tables of topics and formulas follow after the
    // chart.
    ASSERT_TRUE(fl::startsWith(
        html, kHead + tiles +
                  "<p><a class=\"btn primary\" href=\"ov:svag\">Øv mine svage emner</a> &nbsp; "
                  "<a class=\"btn ghost\" href=\"act:streset\">Nulstil statistik</a></p></div>"
                  "<div class=\"card\"><h3 class=\"sh\">De sidste 14 dage</h3><p class=\"fig\">"
                  "<img src=\"f:0\" width=\"600\" height=\"156\"></p><p class=\"figcap\">Grøn = "
                  "rigtige, rød = forkerte</p></div>"))
        << html;

    // The chart body, written out from the geometry: 20 April to 3 May, one bar pair today.
    const fl::Palette& pal = fl::palette();
    // The base line lies at y = 130 and a full bar is 110 high, so the tallest one starts at y =
    // 20.
    std::string body =
        "<line" + fl::svgStyleAttrs("ln") + " x1=\"24\" y1=\"130\" x2=\"590\" y2=\"130\"/>";
    const char* dates[] = {"20/4", "21/4", "22/4", "23/4", "24/4", "25/4", "26/4",
                           "27/4", "28/4", "29/4", "30/4", "1/5",  "2/5",  "3/5"};
    for (int i = 0; i < 14; ++i) {
        // Slots are 40 wide from x = 30, so today, slot 13, starts at 30 + 40 * 13 = 550. Bars are
        // 26 wide, which puts the text 13 further in, at 563.
        const int x = 30 + 40 * i;
        // The red bar stands for all answers and is drawn first; the green one for the right
        // answers covers it from the bottom. With 1 of 1 right they are equally high.
        if (i == 13)
            body += "<rect x=\"550\" y=\"20\" width=\"26\" height=\"110\" rx=\"3\" fill=\"" +
                    pal.bad +
                    "\" fill-opacity=\"0.55\"/><rect x=\"550\" y=\"20\" width=\"26\" "
                    "height=\"110\" rx=\"3\" fill=\"" +
                    pal.ok + "\"/>" + fl::svgText(563, 12, "1", "middle", "mut");
        // Each slot has its date, also the thirteen without bars, and the date is written after
        // the bars of its slot.
        body += fl::svgText(x + 13, 146, dates[i], "middle", "mut");
    }
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    EXPECT_NE(fl::sheetImages().figures[0].find(">" + body + "</svg>"), std::string::npos)
        << fl::sheetImages().figures[0];
}

TEST_F(StatsPageTest, BarsScaleToTheBusiestDayAndOldDaysCountOnlyInTheTile) {
    fl::ClockOverride clock([] { return localMs(2024, 5, 3, 12, 0); });
    // The chart begins on 20 April, so 19 April just misses it. The 7 answers from 2023 must not
    // set the scale either: the busiest day shown has 4.
    seed(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":5,"n":9,"last":1}},"f":{},"d":{)"
         R"("2024-05-01":{"r":1,"n":4,"last":1},"2024-05-03":{"r":3,"n":3,"last":1},)"
         R"("2024-04-19":{"r":1,"n":2,"last":1},"2023-01-01":{"r":0,"n":7,"last":1}}})");
    const std::string html = page();
    // All four days count in the tile, also the two that lie before the chart.
    EXPECT_NE(html.find("<span class=\"k\"><span>Dage med øvelser</span></span><br><span "
                        "class=\"val\">4</span>"),
              std::string::npos)
        << html;
    const std::string& svg = fl::sheetImages().figures.at(0);
    // 1 May is slot 11 (x 470): 4 answers fill 110, 1 right is 27.5 high. 3 May: 3 of 4 → 82.5.
    EXPECT_NE(svg.find("<rect x=\"470\" y=\"20\" width=\"26\" height=\"110\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"470\" y=\"102.5\" width=\"26\" height=\"27.5\""),
              std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"550\" y=\"47.5\" width=\"26\" height=\"82.5\""),
              std::string::npos);
    // A day with answers gives two rectangles and a day without gives none, so two active days
    // make four.
    int rects = 0;
    for (std::size_t at = svg.find("<rect "); at != std::string::npos;
         at = svg.find("<rect ", at + 1))
        ++rects;
    EXPECT_EQ(rects, 4);
}

TEST_F(StatsPageTest, FourteenDistinctDaysAcrossBothClockChanges) {
    struct Case {
        std::int64_t now;
        std::vector<std::string> want;
    };
    // Going back in steps of 24 hours would fail here. From 00:30 on 1 April it lands at 23:30 on
    // 30 March and skips the 31st; from 23:30 on 27 October it lands at 00:30 on the same day and
    // shows it twice.
    const Case cases[] = {
        // 00:30 on 1 April 2024: the day before began 23 hours earlier.
        {localMs(2024, 4, 1, 0, 30),
         {"19/3", "20/3", "21/3", "22/3", "23/3", "24/3", "25/3", "26/3", "27/3", "28/3", "29/3",
          "30/3", "31/3", "1/4"}},
        // 23:30 on 27 October 2024: that day had 25 hours.
        {localMs(2024, 10, 27, 23, 30),
         {"14/10", "15/10", "16/10", "17/10", "18/10", "19/10", "20/10", "21/10", "22/10", "23/10",
          "24/10", "25/10", "26/10", "27/10"}},
        {localMs(2024, 3, 31, 3, 0),
         {"18/3", "19/3", "20/3", "21/3", "22/3", "23/3", "24/3", "25/3", "26/3", "27/3", "28/3",
          "29/3", "30/3", "31/3"}},
        {localMs(2025, 1, 2, 0, 0),
         {"20/12", "21/12", "22/12", "23/12", "24/12", "25/12", "26/12", "27/12", "28/12", "29/12",
          "30/12", "31/12", "1/1", "2/1"}},
    };
    // One answered topic is enough to get the chart. The empty d leaves it without bars, so only
    // the dates are tested.
    seed(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":1,"n":1,"last":1}},"f":{},"d":{}})");
    for (const Case& c : cases) {
        fl::ClockOverride clock([&c] { return c.now; });
        // chartDates() drops a label equal to the one before it, so a day shown twice would come
        // out as too few dates and still fail.
        EXPECT_EQ(chartDates(), c.want) << c.now;
    }
}

TEST_F(StatsPageTest, TopicsWeakestFirstWithLevelsAndEscapedLinks) {
    // Scores (n − r + 0.5) / (n + 1), worked out here: 0.7727, 0.5, 0.4167, 0.1364, 0.0455.
    seed(R"({"t":{)"
         R"("sub:El-lære|Jævnstrøm":{"r":2,"n":10,"last":1},)"
         R"("sub:Matematik|Trigonometri":{"r":10,"n":10,"last":1},)"
         R"("circ:dc|Serie":{"r":1,"n":2,"last":1},)"
         R"("sub:A&B|<x> \"q\"":{"r":8,"n":10,"last":1},)"
         R"("tekst:trafo":{"r":1,"n":1,"last":1}},"f":{},"d":{}})");
    // The scores are 0.773, 0.045, 0.5, 0.227 and 0.25. The added 0.5 and 1 keep few answers from
    // weighing too much: 1 of 1 right scores 0.25, worse than 0.045 for 10 of 10.
    const std::map<std::string, double> score = {{"sub:El-lære|Jævnstrøm", 8.5 / 11},
                                                 {"sub:Matematik|Trigonometri", 0.5 / 11},
                                                 {"circ:dc|Serie", 1.5 / 3},
                                                 {"sub:A&B|<x> \"q\"", 2.5 / 11},
                                                 {"tekst:trafo", 0.5 / 2}};
    std::vector<std::string> want;
    for (const auto& [k, s] : score)
        want.push_back(k);
    // Highest score first, which is the weakest topic. The five scores all differ, so the order is
    // fixed.
    std::sort(want.begin(), want.end(), [&](const std::string& a, const std::string& b) {
        return score.at(a) > score.at(b);
    });

    const std::string html = page();
    std::vector<std::string> got;
    // Captures the level's class, its text and the key in the link. The lazy .*? stops at the
    // first cell end that lets the rest match, so one match stays within one row.
    const std::regex link("<tr><td>.*?</td><td>[0-9]+</td><td>[0-9]+ %</td><td><span class=\"lvl "
                          "([a-z]+)\">([^<]+)</span></td><td><a class=\"chip big\" href=\"ov:"
                          "([^\"]*)\">Øv</a></td></tr>");
    std::vector<std::string> levels;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
         it != std::sregex_iterator(); ++it) {
        got.push_back((*it)[3]);
        levels.push_back(std::string((*it)[1]) + " " + std::string((*it)[2]));
    }
    std::vector<std::string> wantLinks;
    // The key sits in an href, so the page has to write it escaped, and the comparison is made
    // with the escaped form.
    for (const std::string& k : want)
        wantLinks.push_back(fl::htmlAttrEscape(k));
    EXPECT_EQ(got, wantLinks);
    // With 1 of 2 and 1 of 1 there are too few answers to judge, whatever the percentage. 20 % is
    // weak, 80 % is on the way and 100 % is strong.
    EXPECT_EQ(levels, (std::vector<std::string>{"svag Svag", "ny For få svar", "ny For få svar",
                                                "mid På vej", "god Stærk"}));
    EXPECT_NE(html.find("href=\"ov:sub:A&amp;B|&lt;x&gt; &quot;q&quot;\""), std::string::npos);
    EXPECT_NE(html.find("<td>&lt;x&gt; &quot;q&quot; <span class=\"crumb\">"), std::string::npos)
        << html;
    // The topic name holds "<x>" itself, so finding it raw anywhere would mean that one place
    // forgot to escape it.
    EXPECT_EQ(html.find("<x>"), std::string::npos);
    EXPECT_NE(html.find("<td>10</td><td>20 %</td>"), std::string::npos);
}

TEST_F(StatsPageTest, FormulaTableMostWrongFirstAtMostEight) {
    std::string f;
    // Each pair is right answers and answers in all, so {1, 9} is 8 wrong.
    const std::vector<std::pair<std::string, std::pair<int, int>>> counts = {
        {"ohm", {1, 9}},    {"power", {0, 3}}, {"powerR", {5, 6}}, {"powerU", {2, 2}},
        {"formod", {2, 5}}, {"vd1", {0, 3}},   {"vd2", {4, 8}},    {"S", {1, 2}},
        {"ULX", {0, 1}},    {"UCX", {1, 3}},   {"cosZ", {3, 4}},   {"nosuch", {0, 50}},
        {"cosU", {0, 2}}};
    for (const auto& [id, rn] : counts)
        f += (f.empty() ? "" : ",") + std::string("\"") + id +
             "\":{\"r\":" + std::to_string(rn.first) + ",\"n\":" + std::to_string(rn.second) +
             ",\"last\":1}";
    seed(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":1,"n":2,"last":1}},"f":{)" + f + R"(},"d":{}})");
    // Wrong answers: ohm 8, vd2 4, power 3, vd1 3 (power and vd1 tie on score), formod 3,
    // UCX 2, cosU 2, S 1, ULX 1, powerR 1, cosZ 1; powerU none; "nosuch" unknown.
    const std::string html = page();
    // The link to the formula is found once in each row, so the captures give the formula ids in
    // table order.
    const std::regex row("href=\"go:([A-Za-z0-9]+)\">Se formlen");
    std::vector<std::string> got;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it)
        got.push_back((*it)[1]);
    // Eleven known formulas have wrong answers, so three must be cut. "nosuch" has the most of all
    // and still gets no row, since there is no formula to link to.
    ASSERT_EQ(got.size(), 8u);
    // The number of wrong answers decides first and the score only among equals: vd2 with 4 wrong
    // of 8 stands above power, which was wrong every time but only 3 times.
    EXPECT_EQ(got[0], "ohm");
    EXPECT_EQ(got[1], "vd2");
    // Three wrong of 3 answers scores 3.5/4 and beats 3 wrong of 5 (3.5/6).
    EXPECT_EQ(std::set<std::string>(got.begin() + 2, got.begin() + 4),
              (std::set<std::string>{"power", "vd1"}));
    EXPECT_EQ(got[4], "formod");
    // cosU 2 of 2 wrong (2.5/3) before UCX 2 of 3 (2.5/4).
    EXPECT_EQ(got[5], "cosU");
    EXPECT_EQ(got[6], "UCX");
    // Then one wrong: ULX 1 of 1 (1.5/2) first.
    EXPECT_EQ(got[7], "ULX");
    // The ohm row shows wrong answers before answers in all.
    EXPECT_NE(html.find("<td>8</td><td>9</td>"), std::string::npos);

    // With ohm right both times and wrong answers only for an id without a formula, there is no
    // row left, and the heading must go as well.
    seed(
        R"({"t":{"sub:El-lære|Jævnstrøm":{"r":1,"n":2,"last":1}},"f":{"ohm":{"r":2,"n":2,"last":1},"x":{"r":0,"n":2,"last":1}},"d":{}})");
    EXPECT_EQ(page().find("Formler du oftest regner forkert"), std::string::npos);
}

TEST_F(StatsPageTest, UntriedTopicsAndRecentExams) {
    // Nothing answered yet: the start shows no topics to try.
    seed(R"({"t":{},"f":{},"d":{}})");
    // Before the first answer every topic is untried, so a list of them would say nothing.
    EXPECT_TRUE(fl::untriedTopics().empty());

    seed(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":1,"n":2,"last":1}},"f":{},"d":{}})");
    std::string html = page();
    // The expected pairs follow the order of topicKeys(), with the label that topicLabel() gives,
    // and leave out just the one answered topic.
    std::vector<std::pair<std::string, std::string>> want;
    for (const std::string& k : fl::topicKeys())
        if (k != "sub:El-lære|Jævnstrøm")
            want.emplace_back(k, fl::topicLabel(k, true));
    EXPECT_EQ(fl::untriedTopics(), want);
    // The page shows them as chips of their own, not in the sheet.
    EXPECT_EQ(html.find("Emner du ikke har prøvet endnu"), std::string::npos);
    // The card with exams is left out while the history is empty and appears after the first save
    // below.
    EXPECT_EQ(html.find("Dine seneste eksamener"), std::string::npos);

    fl::ExamEntry{"1.5.2024", "Alt blandet", 3, 5, "2:00"}.save();
    html = page();
    // The page must use the same table as the history itself, so the test builds it with the same
    // call instead of writing it out.
    EXPECT_TRUE(fl::contains(html, "<div class=\"card\"><h3 class=\"sh\">Dine seneste "
                                   "eksamener</h3>" +
                                       fl::examHistoryTable(fl::loadExamHistory()) + "</div>"));
    EXPECT_TRUE(fl::contains(html, "3 af 5 (60 %)"));
}

// The labels the page offers as untried chips.
std::vector<std::string> untriedChips() {
    std::vector<std::string> out;
    for (const auto& [key, label] : fl::untriedTopics())
        out.push_back(label);
    return out;
}

// One answer to an exercise made for each topic in turn, recorded as the pages record it: the
// topic leaves the untried card, and no chip left there reads like a topic already practised.
TEST_F(StatsPageTest, PractisedTopicsNeverShowAsUntried) {
    seed("{}");
    // A fixed seed gives the same exercises in each run, so a failure can be repeated.
    fl::rng().seed(7);
    std::set<std::string> practised;
    const std::vector<std::string> keys = fl::topicKeys();
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const fl::Exercise ex = fl::makeExerciseForTopic(key);
        ASSERT_TRUE(ex.valid);
        // Uses the topic key of the exercise and not the one asked for. If the two differed, the
        // wrong topic would leave the list, which the next check catches.
        fl::recordAnswer(ex.topicKey, ex.formulaId, true);
        EXPECT_EQ(ex.topicKey, key);
        practised.insert(fl::topicLabel(key, true));
        const std::vector<std::string> chips = untriedChips();
        // practised holds labels and not keys, so the sum only works out if no two topics share a
        // label.
        EXPECT_EQ(chips.size(), keys.size() - practised.size());
        for (const std::string& label : chips)
            EXPECT_FALSE(practised.contains(label)) << label;
        // Two chips with the same text could not be told apart by the student.
        EXPECT_EQ(std::set<std::string>(chips.begin(), chips.end()).size(), chips.size());
    }
    EXPECT_TRUE(untriedChips().empty());
}

TEST_F(StatsPageTest, CompensationAsACircuitLeavesTheFormulaTopicNamedApart) {
    seed("{}");
    // The circuit topic and the formula topic have the same short name, and only the circuit one
    // is answered here.
    fl::recordAnswer("circ:ac|Kompensering", "", true);
    const std::string html = page();
    const std::vector<std::string> chips = untriedChips();
    // The formula topic is still offered, but with the addition "(formler)", since the bare name
    // would read like the circuit topic just practised. The circuit topic's own chip is gone.
    EXPECT_NE(std::find(chips.begin(), chips.end(), "Kompensering (formler)"), chips.end());
    EXPECT_EQ(std::find(chips.begin(), chips.end(), "Kompensering"), chips.end());
    EXPECT_EQ(std::find(chips.begin(), chips.end(), "Kompensering (kredsløb)"), chips.end());
    EXPECT_TRUE(fl::contains(html, "<tr><td>Kredsløb (vekselstrøm): Kompensering</td>"));
}

// Both counts are the largest a 32-bit int holds. Their sum, 4294967294, only comes out right if
// it is made in a wider type; half of the answers are right, which gives 50 %.
TEST_F(StatsPageTest, HugeCountsSumWithoutOverflow) {
    seed(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":2147483647,"n":2147483647,"last":1},)"
         R"("sub:El-lære|Vekselstrøm":{"r":0,"n":2147483647,"last":1}},"f":{},"d":{}})");
    const std::string html = page();
    const std::string tiles = fl::kvGrid({{"<span>Opgaver besvaret</span>", 4294967294.0, ""},
                                          {"<span>Rigtige</span>", 2147483647.0, ""},
                                          {"<span>Rigtige i procent</span>", 50, "%"},
                                          {"<span>Emner øvet</span>", 2, ""},
                                          {"<span>Dage med øvelser</span>", 0, ""}});
    EXPECT_TRUE(fl::contains(html, tiles)) << html;
}

// Exam tasks handed in blank count as wrong but are not called answered: the tiles say how
// many were answered and how many count, so does each topic's row, and a blank is worked
// with no formula, so it puts none in the list of formulas answered wrong.
TEST_F(StatsPageTest, BlankExamTasksCountButAreNotAnswered) {
    fl::ClockOverride clock([] { return localMs(2024, 5, 3, 12, 0); });
    seed(R"({"t":{},"f":{},"d":{}})");
    struct Event {
        const char* topic;
        const char* formula;
        char outcome; // 'r' right, 'w' wrong, '-' handed in blank
        int times;
    };
    // Adds up to 17 answered, 11 of them right, and 10 blank. The last topic has blanks only, so
    // it gets a row but does not count as practised.
    const Event events[] = {
        {"sub:El-lære|Jævnstrøm", "ohm", 'r', 9},    {"sub:El-lære|Jævnstrøm", "ohm", 'w', 3},
        {"sub:El-lære|Jævnstrøm", "ohm", '-', 2},    {"sub:El-lære|Effekt", "power", 'r', 2},
        {"sub:El-lære|Effekt", "power", 'w', 3},     {"sub:El-lære|Effekt", "power", '-', 3},
        {"circ:dc|Serieforbindelse", "vd1", '-', 5},
    };
    // Answered, right and blank per topic, counted here as the events go.
    std::map<std::string, std::array<int, 3>> topics;
    std::array<int, 3> all{};
    for (const Event& e : events)
        for (int i = 0; i < e.times; ++i) {
            if (e.outcome == '-')
                fl::recordUnanswered(e.topic);
            else
                fl::recordAnswer(e.topic, e.formula, e.outcome == 'r');
            // The order is answered, right, blank. A blank adds to the last only, so answered plus
            // blank is the number of tasks that count.
            const std::array<int, 3> one = {e.outcome != '-', e.outcome == 'r', e.outcome == '-'};
            for (std::size_t k = 0; k < 3; ++k) {
                topics[e.topic][k] += one[k];
                all[k] += one[k];
            }
        }
    const auto [answered, right, blank] = all;
    ASSERT_EQ(answered, 17);
    ASSERT_EQ(blank, 10);
    // Two of the three topics, since a topic with nothing but blanks has not been practised.
    int topicsAnswered = 0;
    for (const auto& [key, c] : topics)
        topicsAnswered += c[0] > 0;

    // The first pass reads the record as the calls left it. The reload at its end makes the second
    // one read the stored form, which must hold the blanks as well.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as recorded" : "loaded from the store");
        const std::string html = page();
        const std::string counted = std::to_string(answered + blank);
        // 11 right of 27 that count is 40.7, shown as 41. Divided by the 17 answered it would have
        // been 65, which is why the hint explains the number.
        const std::string tiles =
            fl::kvGrid({{"<span>Opgaver besvaret</span>", double(answered), ""},
                        {"<span>Eksamensopgaver uden svar</span>", double(blank), ""},
                        {"<span>Rigtige</span>", double(right), ""},
                        {"<span>Rigtige i procent</span>",
                         std::round(right * 100.0 / (answered + blank)), "%"},
                        {"<span>Emner øvet</span>", double(topicsAnswered), ""},
                        {"<span>Dage med øvelser</span>", 1, ""}});
        EXPECT_TRUE(fl::contains(
            html, tiles + "<p class=\"hint\">Rigtige i procent regnes af " + counted +
                      " opgaver: de " + std::to_string(answered) + ", du har besvaret, og " +
                      std::to_string(blank) +
                      " eksamensopgaver, du afleverede uden svar – de tæller som forkerte.</p>"))
            << html;
        // The rows for the three topics read 12 + 2 with 64 %, 5 + 3 with 25 % and 0 + 5 with 0 %.
        for (const auto& [key, c] : topics)
            EXPECT_TRUE(fl::contains(html, "<td>" + std::to_string(c[0]) + " + " +
                                               std::to_string(c[2]) + " uden svar</td><td>" +
                                               std::to_string(fl::percent(c[1], c[0] + c[2])) +
                                               " %</td>"))
                << key;
        // Formulas by their answers alone: ohm 3 wrong of 12, power 3 of 5; vd1 only blank.
        EXPECT_TRUE(fl::contains(html, "<td>3</td><td>12</td>"));
        EXPECT_TRUE(fl::contains(html, "<td>3</td><td>5</td>"));
        // No formula was recorded for the blanks, so nothing on the page may link to vd1.
        EXPECT_FALSE(fl::contains(html, "go:vd1"));
        reload();
    }
    // A stored count of blanks is untrusted: at most the wrong answers.
    seed(R"({"t":{"x":{"r":2,"n":5,"b":9,"last":1}},"f":{},"d":{}})");
    // n counts blanks as wrong answers, so b can be at most n - r = 5 - 2 = 3, and the stored 9 is
    // cut to that.
    EXPECT_EQ(fl::practiceStats().t.at("x").blank, 3);
}

TEST_F(StatsPageTest, PayloadTopicsAndExamAverage) {
    // The second topic has no answers and must be missing from the payload.
    seed(
        R"({"t":{"sub:El-lære|Jævnstrøm":{"r":3,"n":4,"last":1},"circ:dc|Serie":{"r":0,"n":0,"last":1},)"
        R"("tekst:trafo":{"r":1,"n":2,"last":1}},"f":{},"d":{}})");
    // Without exams the average is 0 and not a division by zero. Each topic carries its short
    // name, so the receiver needs no list of keys.
    EXPECT_EQ(
        fl::classStatsPayload(),
        R"({"exams":{"avg":0,"n":0},"topics":{"sub:El-lære|Jævnstrøm":{"n":4,"name":"Jævnstrøm","r":3},"tekst:trafo":{"n":2,"name":")" +
            fl::topicLabel("tekst:trafo", true) + R"(","r":1}}})");
    fl::ExamEntry{"1.5.2024", "A", 8, 10, "1:00"}.save();
    // An exam with no tasks has no percentage, so it is left out of both the average and the
    // count: three are saved, but n is 2.
    fl::ExamEntry{"1.5.2024", "A", 0, 0, "1:00"}.save();
    fl::ExamEntry{"1.5.2024", "A", 2, 3, "1:00"}.save();
    const std::string payload = fl::classStatsPayload();
    // The average of the percentages, 80 and 66.67, and not of all points together, which would
    // give 10 of 13 or 76.9.
    EXPECT_TRUE(fl::startsWith(payload, R"({"exams":{"avg":73.33333333333334,"n":2},"topics":)"))
        << payload;
    fl::JsonValue parsed;
    ASSERT_TRUE(fl::parseJson(payload, parsed));
    // Compared without a tolerance: the average is sent unrounded, and writing and parsing it must
    // give back the same double.
    EXPECT_EQ(parsed.member("exams").member("avg").numberValue, (80.0 + 200.0 / 3) / 2);

    seed(R"({"t":{"circ:dc|Serie":{"r":0,"n":0,"last":1}},"f":{},"d":{}})");
    // Must stay an empty object, so that the receiver finds the same type with and without topics.
    EXPECT_TRUE(fl::contains(fl::classStatsPayload(), R"("topics":{})"));
}

// Run under the sanitizers: the synchronisation thread builds payloads while the GUI thread
// records answers and hands in exams.
TEST_F(StatsPageTest, PayloadWhileAnswersAndExamsAreSaved) {
    std::atomic<bool> done{false};
    std::atomic<int> built{0};
    // Builds payloads without a pause and parses each one, so a text put together from a
    // half-finished change would show as invalid JSON.
    std::thread sync([&] {
        while (!done.load()) {
            fl::JsonValue doc;
            EXPECT_TRUE(fl::parseJson(fl::classStatsPayload(), doc));
            ++built;
        }
    });
    // The two topics take turns and get 30 answers each, while the exams overwrite the same stored
    // list 60 times.
    for (int i = 0; i < 60; ++i) {
        fl::recordAnswer(i % 2 ? "sub:El-lære|Jævnstrøm" : "circ:dc|Serie", "ohm", i % 3 != 0);
        fl::ExamEntry{"1.5.2024", "Alt blandet", i % 7, 6, "1:00"}.save();
    }
    // Recording may be over before the other thread has got going, so the test waits until at
    // least three payloads are built.
    while (built.load() < 3)
        std::this_thread::yield();
    done = true;
    // The thread has to end before the fixture takes down the store it reads, and before the final
    // payload is checked.
    sync.join();
    const std::string payload = fl::classStatsPayload();
    // Of the 60 exams saved, the history keeps ten.
    EXPECT_TRUE(fl::contains(payload, R"("n":10})")) << payload;
    // This topic has the odd i. The multiples of 3 are wrong, and 3, 9, 15 up to 57 make ten of
    // them, so 20 of 30 are right.
    EXPECT_TRUE(
        fl::contains(payload, R"("sub:El-lære|Jævnstrøm":{"n":30,"name":"Jævnstrøm","r":20})"))
        << payload;
}

} // namespace

// The page says where the levels change, and each row's level agrees with the percentage it
// shows; at an equal score a weak topic stands above one with too few answers.
TEST_F(StatsPageTest, LevelsAreStatedAndAgreeWithTheShownPercentage) {
    // Chosen around the limits. 25 of 42 is 59.5 %, shown as 60 and therefore "På vej"; 11 of 13
    // is 84.6 %, shown as 85 and therefore "Stærk". Judged by the exact share, both would
    // contradict the number beside them. 2 of 2 is 100 % but has too few answers.
    seed(R"({"t":{)"
         R"("circ:dc|Serie":{"r":1,"n":2,"last":1},)"
         R"("sub:El-lære|Jævnstrøm":{"r":5,"n":10,"last":1},)"
         R"("sub:El-lære|Effekt":{"r":25,"n":42,"last":1},)"
         R"("sub:Trefaset|Effekt":{"r":11,"n":13,"last":1},)"
         R"("sub:Matematik|Trigonometri":{"r":2,"n":2,"last":1},)"
         R"("sub:Matematik|Procent":{"r":17,"n":20,"last":1}},"f":{},"d":{}})");
    const std::string html = page();
    EXPECT_NE(html.find("<p class=\"hint\">\"Svag\": under 60 % rigtige. \"På vej\": 60 % til 84 "
                        "%. \"Stærk\": 85 % eller mere. \"For få svar\": færre end 3 svar i "
                        "emnet.</p>"),
              std::string::npos);
    const std::regex row("<tr><td>.*?</td><td>([0-9]+)</td><td>([0-9]+) %</td><td><span "
                         "class=\"lvl [a-z]+\">([^<]+)</span></td><td><a class=\"chip big\" "
                         "href=\"ov:([^\"]*)\">");
    std::vector<std::string> got;
    // Prints the rows to the test log, so the levels can be read next to the percentages when a
    // limit is changed.
    std::printf("%-28s %6s %6s  %s\n", "topic", "svar", "%", "level");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it) {
        const int n = std::stoi((*it)[1]);
        const int pct = std::stoi((*it)[2]);
        const std::string level = (*it)[3];
        std::printf("%-28s %6d %6d  %s\n", std::string((*it)[4]).c_str(), n, pct, level.c_str());
        got.push_back(std::string((*it)[4]) + " " + level);
        // The stated limits, read off the row as the student reads it.
        const std::string stated = n < 3      ? "For få svar"
                                   : pct < 60 ? "Svag"
                                   : pct < 85 ? "På vej"
                                              : "Stærk";
        EXPECT_EQ(level, stated) << (*it)[4];
    }
    // Scores: 5 of 10 and 1 of 2 both 0,5; 25 of 42 0,4; 11 of 13 0,179; 17 of 20 0,167;
    // 2 of 2 0,167.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "sub:El-lære|Jævnstrøm Svag", "circ:dc|Serie For få svar",
                       "sub:El-lære|Effekt På vej", "sub:Trefaset|Effekt Stærk",
                       "sub:Matematik|Procent Stærk", "sub:Matematik|Trigonometri For få svar"}));
}
