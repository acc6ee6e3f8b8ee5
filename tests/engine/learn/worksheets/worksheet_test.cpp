/*
 * Checks the printable worksheet and the helpers that shorten solution sheets for it. Two
 * hand-made exercises go through fl::worksheetHtml in each facit mode, and the result is compared
 * with HTML put together from the same pieces. The tables for fl::sheetParts and the div helpers
 * pin what is cut, unwrapped or kept. The last test joins both halves by generating real exercises
 * and checking that their shortened solutions leave the sheet's outer card intact. The fixture
 * forces the decimal comma, which the expected numbers depend on.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "core/settings.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "learn/exercise_making.h"
#include "learn/topics.h"
#include "learn/worksheets/worksheet.h"

namespace {

// The spacing and the underscores belong to the expected output, as the sheet is compared as one
// exact string.
const std::string kNameLine = "<p class=\"wsname\">Navn:&nbsp;______________________ &nbsp;&nbsp; "
                              "Klasse:&nbsp;______________ "
                              "&nbsp;&nbsp; Dato:&nbsp;______________</p>";
// Five blank paragraphs make up the writing space, which is present when the space option is set.
const std::string kBox = "<div class=\"wsbox\"><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;"
                         "</p><p>&nbsp;</p></div>";

// The two exercises differ on purpose: the first has no scale and a solution with a head and ids,
// the second has a scaled unit and a facit block to be cut away.
std::vector<fl::Exercise> twoExercises() {
    fl::Exercise a;
    a.valid = true;
    a.title = "Ohms lov";
    a.crumb = "Formelsamling s. 3";
    a.questionHtml = "<p>Find I.</p>";
    a.answer = 2.5;
    a.unit = "A";
    a.solutionHtml = "<div class=\"sheet-head\" id=\"h\"><h2>Ohm</h2></div><div class=\"steps\" "
                     "id=\"s1\"><p>I = U / R = 2,5 A</p></div>";
    fl::Exercise b;
    b.valid = true;
    b.title = "Kapacitiv reaktans";
    b.crumb = "Formelsamling s. 9";
    b.questionHtml = "<p>Find C.</p>";
    b.answer = 2.2e-5;
    // The answer is stored in base units and shown divided by the scale: 2.2e-5 / 1e-6 = 22 µF.
    b.scale = 1e-6;
    b.unit = "µF";
    b.solutionHtml = "<div class=\"facit\"><p>22 µF</p></div><p>C = 22 µF</p>";
    return {a, b};
}

// The expected problem blocks for twoExercises. The answer line carries the unit but no number, so
// the result is not given away.
std::string problems(bool space) {
    const std::string box = space ? kBox : "";
    return "<div class=\"wsprob\"><p class=\"h4\">Opgave 1: Ohms lov <span class=\"crumb\">· "
           "Formelsamling s. 3</span></p><p>Find I.</p>" +
           box +
           "<p class=\"wsans\">Svar: ______________________ A</p></div>"
           "<div class=\"wsprob\"><p class=\"h4\">Opgave 2: Kapacitiv reaktans <span "
           "class=\"crumb\">· Formelsamling s. 9</span></p><p>Find C.</p>" +
           box + "<p class=\"wsans\">Svar: ______________________ µF</p></div>";
}

class WorksheetTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings are shared by the whole program, so a copy is kept and put back in
        // TearDown. Otherwise the decimal comma would leak into later tests.
        saved_ = fl::settings();
        fl::settings().decimalComma = true;
    }
    void TearDown() override { fl::settings() = saved_; }
    fl::Settings saved_;
};

TEST_F(WorksheetTest, ModesTimesShowFacit) {
    // Ends inside an open paragraph, because the sentence about the facit follows in some modes.
    // The comparison below adds that sentence and the closing tag.
    const std::string head =
        "<div class=\"card sheet\" id=\"wssheet\"><div class=\"sheet-head\"><div "
        "class=\"crumb\">Opgaveark · Formler – el-lære · 3.5.2024 · 2 opgaver</div>"
        "<h2>Opgaveark</h2></div>" +
        kNameLine +
        "<p class=\"hint0\">Regn opgaverne, og skriv svaret med enhed. Vis dine mellemregninger.";
    // Leaves the wsfac div open, so that the solutions can follow inside it. The cases add its
    // closing tag.
    const std::string table =
        "<div class=\"wsfac\"><h3 class=\"sh pdf-break\">Facit</h3><div class=\"tbl\"><table "
        "class=\"wsfact\"><tr><th>Opgave</th><th>Emne</th><th>Facit</th></tr><tr><td>1</td><td "
        "align=\"left\">Ohms lov</td><td><b>2,5 A</b></td></tr><tr><td>2</td><td "
        "align=\"left\">Kapacitiv reaktans</td><td>"
        "<b>22 µF</b></td></tr></table></div>";
    // These are the solutions after sheetParts: the head, the ids and the facit block are gone,
    // and the steps and the plain paragraph remain.
    const std::string solutions =
        "<h3 class=\"sh\">Løsning til opgave 1: Ohms lov <span class=\"crumb\">(facit 2,5 A)"
        "</span></h3><div class=\"steps\"><p>I = U / R = 2,5 A</p></div>"
        "<h3 class=\"sh\">Løsning til opgave 2: Kapacitiv reaktans <span class=\"crumb\">(facit "
        "22 µF)</span></h3><p>C = 22 µF</p>";
    struct Case {
        const char* mode;
        bool show;
        bool space;
        std::string after;
        std::string facit;
    };
    // An unknown mode such as andet acts like svar. The full solutions need both the losning mode
    // and show, and without show even that mode prints no facit.
    const Case cases[] = {
        {"svar", true, true, " Facit står bagerst.", table + "</div>"},
        // Without the facit the sheet does not promise it.
        {"svar", false, true, "", ""},
        {"losning", true, true, " Facit står bagerst.",
         table + fl::kCarriedDigitsNote + solutions + "</div>"},
        {"losning", false, false, "", ""},
        {"ingen", true, true, "", ""},
        {"ingen", false, true, "", ""},
        {"andet", true, false, " Facit står bagerst.", table + "</div>"},
    };
    for (const Case& c : cases) {
        fl::WorksheetOptions opt;
        // The category affects the heading alone here, since the exercises are passed in ready
        // made. The option n is left at its default of 10, yet the heading says 2, so the count
        // comes from the list.
        opt.cat = "el";
        opt.facit = c.mode;
        opt.space = c.space;
        EXPECT_EQ(fl::worksheetHtml(twoExercises(), opt, "3.5.2024", c.show),
                  head + c.after + "</p>" + problems(c.space) + c.facit + "</div>")
            << c.mode << " " << c.show;
    }
}

TEST_F(WorksheetTest, EmptyListAndDefaults) {
    const fl::WorksheetOptions opt;
    EXPECT_EQ(opt.cat, "alle");
    EXPECT_EQ(opt.n, 10);
    EXPECT_EQ(opt.facit, "svar");
    EXPECT_TRUE(opt.space);
    // With no exercises the facit table still appears, but it holds nothing beyond its header row.
    const std::string html = fl::worksheetHtml({}, opt, "1.7.2024", true);
    EXPECT_TRUE(fl::contains(html, "Opgaveark · Alt blandet · 1.7.2024 · 0 opgaver"));
    EXPECT_TRUE(fl::contains(html, "<tr><th>Opgave</th><th>Emne</th><th>Facit</th></tr></table>"));
    EXPECT_FALSE(fl::contains(html, "wsprob"));
}

TEST(SheetParts, CutsSolutionSheetsDown) {
    struct Case {
        const char* name;
        const char* in;
        const char* want;
    };
    // A Givet section ends at the next h3 or at the end of its enclosing block, whichever comes
    // first, so a second Givet survives. A Grafik section runs to the end of its block, and a
    // spoiler left empty is unwrapped to nothing. A block that never closes is cut to the end of
    // the text. A facit tag that begins with its id is kept and loses just the id.
    const Case cases[] = {
        {"givet cut before next heading",
         R"(<h3 class="sh">Givet</h3><p>U = 230 V</p><h3 class="sh">Udregning</h3><p>x</p>)",
         R"(<h3 class="sh">Udregning</h3><p>x</p>)"},
        {"givet cut to its block end",
         R"(<div class="card"><div class="k"><h3 class="sh">Givet</h3><p>U</p></div></div><h3>N</h3>)",
         R"(<div class="card"><div class="k"></div></div><h3>N</h3>)"},
        {"givet with nested blocks cut whole",
         R"(<div class="card"><h3 class="sh">Givet</h3><div class="known"><div>U</div></div><h3 class="sh">Udregning</h3><div class="steps">s</div></div>)",
         R"(<div class="card"><h3 class="sh">Udregning</h3><div class="steps">s</div></div>)"},
        {"grafik with nested figures cut to its block end",
         R"(<div class="card"><div class="spoiler"><h3 class="sh">Grafik</h3><div class="fig"><div>f</div></div><p>t</p></div></div><p>next</p>)",
         R"(<div class="card"></div><p>next</p>)"},
        {"grafik to the end", R"(<p>a</p><h3 class="sh">Grafik</h3><p>fig</p>)", R"(<p>a</p>)"},
        {"only the first givet",
         R"(<h3 class="sh">Givet</h3><p>1</p><h3 class="sh">Givet</h3><p>2</p>)",
         R"(<h3 class="sh">Givet</h3><p>2</p>)"},
        {"nested divs go with their block",
         R"(<div class="no-print x"><div><div>a</div></div>b</div><p>after</p>)",
         R"(<p>after</p>)"},
        {"facit never matches wsfac",
         R"(<div class="wsfac">keep</div><div class="facit big">drop</div>)",
         R"(<div class="wsfac">keep</div>)"},
        {"spoiler-alt removed, spoiler unwrapped",
         R"(<div class="spoiler-alt"><p>Vis løsning</p></div><div class="spoiler"><div class="steps"><p>s</p></div></div><p>end</p>)",
         R"(<div class="steps"><p>s</p></div><p>end</p>)"},
        {"class not first in the tag", R"(<div id="q" class="facit">x</div>)",
         R"(<div class="facit">x</div>)"},
        {"ids removed", R"(<div class="steps" id="a1"><p id="p">x</p></div>)",
         R"(<div class="steps"><p>x</p></div>)"},
        {"head removed", R"(<div class="card sheet-head"><h2>T</h2></div><p>x</p>)", R"(<p>x</p>)"},
        {"removed block without its end runs to the end", R"(<p>a</p><div class="facit"><p>b</p>)",
         R"(<p>a</p>)"},
        {"unwrapped spoiler without its end keeps the rest",
         R"(<p>a</p><div class="spoiler"><p>solution</p>)", R"(<p>a</p><p>solution</p>)"},
        {"untouched", R"(<p>plain</p>)", R"(<p>plain</p>)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::sheetParts(c.in), c.want) << c.name;
}

TEST(SheetParts, DivBlockHelpers) {
    // The end tag that is dropped must be the matching one: the inner block keeps its own, and the
    // y after it stays.
    EXPECT_EQ(fl::unwrapDivBlocks(R"(<div class="a b"><div class="c">x</div>y</div>z)", "a"),
              R"(<div class="c">x</div>yz)");
    // Without an end tag, just the opening tag goes and the content stays.
    EXPECT_EQ(fl::unwrapDivBlocks(R"(x<div class="a">y)", "a"), "xy");
    // A nested block of the same class is unwrapped too, so both pairs of tags disappear.
    EXPECT_EQ(fl::unwrapDivBlocks(R"(<div class="a"><div class="a">1</div>2</div>)", "a"), "12");
    EXPECT_EQ(fl::removeDivBlocks(R"(1<div class="a">2</div>3<div class="a">4</div>5)", "a"),
              "135");
    // A class must match as a whole word, so a does not match ab.
    EXPECT_EQ(fl::removeDivBlocks(R"(<div class="ab">keep</div>)", "a"),
              R"(<div class="ab">keep</div>)");
    // An underscore counts as part of the word, so neither a_b nor ba matches.
    EXPECT_EQ(fl::removeDivBlocks(R"(<div class="a_b ba">keep</div>)", "a"),
              R"(<div class="a_b ba">keep</div>)");
    // A hyphen does end a word, so b-a matches a. Another class before it or an attribute after it
    // makes no difference.
    EXPECT_EQ(fl::removeDivBlocks(R"(<div class="x b-a" title="t">go</div>k)", "a"), "k");
    EXPECT_EQ(fl::removeDivBlocks(R"(<div class="a">open)", "a"), "");
    // The dot is taken literally: x.y removes the first block, while xzy stays, as it would not if
    // the name were read as a pattern.
    EXPECT_EQ(fl::removeDivBlocks(R"(<div class="x.y">k</div><div class="xzy">k</div>)", "x.y"),
              R"(<div class="xzy">k</div>)");
}

TEST(SolutionCard, FramesTheSolution) {
    // The note about carried digits comes after the solution here, whereas on the worksheet it
    // stands before the solutions.
    EXPECT_EQ(fl::solutionCard("<p>x</p>"),
              "<div class=\"card\"><h3 class=\"sh\">Løsning</h3><p>x</p>" +
                  std::string(fl::kCarriedDigitsNote) + "</div>");
}

} // namespace

namespace {

std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    // The search resumes one character after each hit, which is enough because the tags counted
    // here cannot overlap.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Where the div that opens the text closes, by counting; npos when it never does.
std::size_t firstDivEnd(const std::string& html) {
    int depth = 0;
    // Each tag start is visited once. The result lies just past the closing tag, so it equals the
    // length of the text when the first div closes at the very end.
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 4, "<div") == 0)
            ++depth;
        else if (html.compare(at, 6, "</div>") == 0 && --depth == 0)
            return at + 6;
    }
    return std::string::npos;
}

} // namespace

// Every kind of task's full solution, cut down, leaves no div open or closed too often, so the
// worksheet's card holds the tasks, the facit and every solution and ends with the sheet.
TEST_F(WorksheetTest, SolutionsCutDownKeepTheCardWhole) {
    // A fixed seed makes the same exercises come back on each run, so that a failure can be
    // repeated.
    fl::rng().seed(11);
    std::vector<fl::Exercise> exercises;
    for (const std::string& key : fl::topicKeys()) {
        fl::Exercise ex = fl::makeExerciseForTopic(key);
        if (!ex.valid)
            continue;
        const std::string parts = fl::sheetParts(ex.solutionHtml);
        // Counting per topic lets the message name the topic whose solution is out of balance,
        // which the check on the whole sheet cannot do.
        EXPECT_EQ(occurrences(parts, "<div"), occurrences(parts, "</div>")) << key;
        exercises.push_back(std::move(ex));
    }
    // Topics without a valid exercise are skipped above, so this keeps the test from passing on a
    // nearly empty list.
    ASSERT_GT(exercises.size(), 20u);
    fl::WorksheetOptions options;
    options.facit = "losning";
    const std::string sheet = fl::worksheetHtml(exercises, options, "15.12.2026", true);
    // One closing tag too many would end the card early and give a smaller position, and one too
    // few would give npos.
    EXPECT_EQ(firstDivEnd(sheet), sheet.size());
}
