#include <string>

#include <map>
#include <optional>
#include <vector>

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/worked_solution.h"
#include "core/palette.h"
#include "core/sheet_images.h"
#include "sheet/formula_spaces.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_styles.h"
#include "sheet/table_fit.h"
#include "theme/theme.h"

namespace {

const std::string kCardHead =
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"14\" border=\"1\" "
    "bordercolor=\"#d3d9e1\" style=\"border-collapse:collapse;margin-top:6px;margin-bottom:14px\">"
    "<tr><td bgcolor=\"#ffffff\" align=\"left\" style=\"text-align:left;border:1px solid "
    "#d3d9e1\">";
const std::string kTail = "</td></tr></table>";

std::string boxHead(const std::string& bg, const std::string& fg) {
    std::string head =
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\" "
        "style=\"margin-top:6px;margin-bottom:6px\"><tr><td align=\"left\" bgcolor=\"" +
        bg + "\" style=\"text-align:left";
    if (!fg.empty())
        head += ";color:" + fg;
    return head + "\">";
}

std::string stepTable(const std::string& badge, const std::string& body) {
    return "<table class=\"stept\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
           "style=\"margin-top:6px\"><tr><td class=\"stline\" colspan=\"2\" height=\"1\" "
           "bgcolor=\"#d3d9e1\"></td></tr><tr><td class=\"stbadge\" width=\"34\" valign=\"top\">"
           "<span class=\"stnum\">&nbsp;" +
           badge + "&nbsp;</span></td><td class=\"stbody\" valign=\"top\">" + body + kTail;
}

QByteArray b(const std::string& s) {
    return QByteArray::fromStdString(s);
}

} // namespace

class TestSheetRewrite : public QObject {
    Q_OBJECT

private slots:
    void init() { fl::palette() = fl::Palette(); }
    void cleanupTestCase() { fl::palette() = fl::Palette(); }

    void findsBlocksByWholeClassWords() {
        struct Case {
            const char* html;
            const char* word;
            bool found;
        };
        const Case cases[] = {
            {"<div class=\"card\">x</div>", "card", true},
            {"<div class=\"note card\">x</div>", "card", true},
            {"<div class=\"cards\">x</div>", "card", false},
            {"<div class=\"spoilers\">x</div>", "spoiler", false},
            {"<div class=\"nospoiler\">x</div>", "spoiler", false},
            {"<div class=\"a  spoiler\">x</div>", "spoiler", true},
            {"<div>x</div>", "card", false},
            {"<div class=\"card\"", "card", false},
            {"<p class=\"card\">x</p>", "card", false},
        };
        for (const Case& c : cases) {
            const app::DivMatch m = app::findDivByClass(c.html, 0, c.word);
            QVERIFY2(m.found == c.found, c.html);
        }
        const std::string nested = "<div class=\"a\"><div class=\"b\">x</div></div>tail";
        QCOMPARE(app::divEnd(nested, 0), nested.size() - 4);
        QCOMPARE(app::divEnd(nested, 15), nested.size() - 10);
        QCOMPARE(app::divEnd("<div class=\"a\">open", 0), std::size_t(19));
        QVERIFY(!app::hasClassWord("", "card"));
        QVERIFY(app::hasClassWord("card sheet", "card"));
    }

    void cardsBecomeBorderedTables() {
        const std::string in = "<div class=\"card sheet\"><div class=\"note\">N</div></div>";
        const std::string want = kCardHead + boxHead("#e7edfc", "") + "N" + kTail + kTail;
        QCOMPARE(b(app::rewriteBoxes(app::rewriteCards(in))), b(want));
        // A card inside a card is rewritten too.
        const std::string nested = "<div class=\"card\">a<div class=\"card\">b</div>c</div>";
        QCOMPARE(b(app::rewriteCards(nested)),
                 b(kCardHead + "a" + kCardHead + "b" + kTail + "c" + kTail));
        QCOMPARE(b(app::rewriteCards("<div class=\"cards\">x</div>")),
                 b("<div class=\"cards\">x</div>"));
    }

    // Boxes among other blocks, inside each other and after stray or missing ends: each box's
    // own tags become the table's, whatever lies around them stays.
    void boxesKeepTheirPlaceAmongOtherBlocks() {
        const std::string h = boxHead("#222222", "");
        struct Case {
            std::string in;
            std::string want;
        };
        const Case cases[] = {
            {"<div class=\"note\">a<div>x</div>b</div><p>c</p><div class=\"note\">d</div>",
             h + "a<div>x</div>b" + kTail + "<p>c</p>" + h + "d" + kTail},
            {"<div class=\"note\">a<div class=\"note\">b</div>c</div>",
             h + "a" + h + "b" + kTail + "c" + kTail},
            {"<div><div class=\"note\">a</div>b</div>", "<div>" + h + "a" + kTail + "b</div>"},
            {"</div><div class=\"note\">a</div></div>", "</div>" + h + "a" + kTail + "</div>"},
            // Unclosed: the last end closes the outer box, the inner one runs to the end.
            {"<div class=\"note\">a<div class=\"note\">b</div>", h + "a" + h + "b" + kTail + kTail},
            {"<div class=\"note\">a", h + "a" + kTail},
            {"<p>x</p><div>y</div>", "<p>x</p><div>y</div>"},
        };
        for (const Case& c : cases)
            QCOMPARE(b(app::boxToTable(c.in, "note", "#222222", "")), b(c.want));
    }

    void aSheetThatIsOneCardGivesItsContent() {
        struct Case {
            const char* in;
            std::optional<std::string> want;
        };
        const Case cases[] = {
            {"<div class=\"card sheet\"><h2>T</h2><div>a</div></div>", "<h2>T</h2><div>a</div>"},
            {"\n <div class=\"card\">x</div> \n", "x"},
            {"<div class=\"card\"></div>", ""},
            {"<div class=\"card\">x</div><p>y</p>", std::nullopt},
            {"<p>y</p><div class=\"card\">x</div>", std::nullopt},
            {"<div class=\"card\">a</div><div class=\"card\">b</div>", std::nullopt},
            {"<div class=\"card\">unclosed", std::nullopt},
            {"<div class=\"cards\">x</div>", std::nullopt},
            {"", std::nullopt},
        };
        for (const Case& c : cases)
            QCOMPARE(app::soleCardContent(c.in), c.want);
    }

    void boxesTakeTheirColours() {
        struct Case {
            const char* in;
            std::string want;
        };
        const Case cases[] = {
            {"<div class=\"msg\">m</div>", boxHead("#eef1f5", "") + "m" + kTail},
            {"<div class=\"msg bad\">m</div>", boxHead("#eef1f5", "#c62828") + "m" + kTail},
            {"<div class=\"msg ok-box\">m</div>", boxHead("#e7edfc", "#17772f") + "m" + kTail},
            {"<div class=\"note\">m</div>", boxHead("#e7edfc", "") + "m" + kTail},
            {"<div class=\"facit\">m</div>", boxHead("#e7edfc", "") + "m" + kTail},
            {"<div class=\"txstory\">m</div>", boxHead("#eef1f5", "") + "m" + kTail},
            {"<div class=\"wsbox\">m</div>", boxHead("#eef1f5", "") + "m" + kTail},
            {"<div class=\"other\">m</div>", "<div class=\"other\">m</div>"},
            {"<p>plain æøå</p>", "<p>plain æøå</p>"},
        };
        for (const Case& c : cases)
            QCOMPARE(b(app::rewriteBoxes(c.in)), b(c.want));
        // The "bad" word only colours message boxes.
        QCOMPARE(b(app::boxToTable("<div class=\"note bad\">m</div>", "note", "#111111", "")),
                 b(boxHead("#111111", "") + "m" + kTail));
    }

    void dataTablesAreClassedAlignedAndStriped() {
        const std::string in = "<div class=\"tbl\"><table class=\"x\"><tr><th>h</th><th>g</th></tr>"
                               "<tr><td>1</td><td>a</td></tr>"
                               "<tr><td>2</td></tr>"
                               "<tr bgcolor=\"#123456\"><td>3</td></tr>"
                               "<tr><td>4</td></tr></table></div>";
        const std::string want =
            "<div class=\"tbl\"><table class=\"data x\"><tr><th "
            "align=\"left\">h</th><th>g</th></tr>"
            "<tr><td align=\"left\">1</td><td>a</td></tr>"
            "<tr bgcolor=\"#f4f6f9\"><td align=\"left\">2</td></tr>"
            "<tr bgcolor=\"#123456\"><td align=\"left\">3</td></tr>"
            "<tr bgcolor=\"#f4f6f9\"><td align=\"left\">4</td></tr></table></div>";
        QCOMPARE(b(app::rewriteDataTables(in)), b(want));

        fl::palette() = fl::Palette::makeDark();
        const std::string dark = app::rewriteDataTables(
            "<div class=\"tbl\"><table><tr><td>1</td></tr><tr><td>2</td></tr></table></div>");
        QCOMPARE(b(dark),
                 b("<div class=\"tbl\"><table class=\"data\"><tr><td align=\"left\">1</td>"
                   "</tr><tr bgcolor=\"#1f232a\"><td align=\"left\">2</td></tr></table></div>"));
        fl::palette() = fl::Palette();

        // White space between the wrapper and its table: not a data table.
        const std::string spaced = "<div class=\"tbl\"> <table><tr><td>1</td></tr></table></div>";
        QCOMPARE(b(app::rewriteDataTables(spaced)), b(spaced));
        // No "</table>": the pass ends there and later text stays as it was.
        const std::string open = "<div class=\"tbl\"><table><tr><td>1</td></tr>";
        QCOMPARE(b(app::rewriteDataTables(open)),
                 b("<div class=\"tbl\"><table class=\"data\"><tr><td>1</td></tr>"));
        // Two tables in a row are both rewritten.
        const std::string two = "<div class=\"tbl\"><table><tr><td>1</td></tr></table></div>"
                                "<div class=\"tbl\"><table><tr><td>2</td></tr></table></div>";
        QCOMPARE(b(app::rewriteDataTables(two)),
                 b("<div class=\"tbl\"><table class=\"data\"><tr><td align=\"left\">1</td></tr>"
                   "</table></div><div class=\"tbl\"><table class=\"data\"><tr><td "
                   "align=\"left\">2</td></tr></table></div>"));
    }

    void headersFollowTheirColumns() {
        // Columns: first (set left by the pass), text set left, numbers, mixed, a spanned row.
        const std::string in =
            "<div class=\"tbl\"><table><tr><th>Leder</th><th>Farve</th><th>A</th><th>B</th>"
            "<th style=\"text-align:right\">C</th></tr>"
            "<tr><td>L1</td><td style=\"text-align:left\">brun</td><td>16</td>"
            "<td align=\"left\">x</td><td style=\"text-align: left\">y</td></tr>"
            "<tr><td>L2</td><td style=\"text-align:left\">sort</td><td>20</td><td>3</td>"
            "<td align=\"left\">z</td></tr>"
            "<tr><td colspan=\"2\">sum</td><td>36</td></tr></table></div>";
        const std::string out = app::rewriteDataTables(in);
        const std::string head = out.substr(0, out.find("</tr>"));
        QCOMPARE(b(head),
                 b("<div class=\"tbl\"><table class=\"data\"><tr><th align=\"left\">Leder</th>"
                   "<th align=\"left\">Farve</th><th>A</th><th>B</th>"
                   "<th style=\"text-align:right\">C</th>"));
        QVERIFY(out.find("<td>16</td><td align=\"left\">x</td>") != std::string::npos);
        QVERIFY(out.find("<td align=\"left\" colspan=\"2\">sum</td>") != std::string::npos);

        // A header row below the first and a header over an empty column.
        const std::string later =
            "<div class=\"tbl\"><table><tr><td>a</td><td style=\"text-align:left\">b</td></tr>"
            "<tr><th>x</th><th>y</th><th>z</th></tr></table></div>";
        QVERIFY(app::rewriteDataTables(later).find("<th align=\"left\">x</th>") !=
                std::string::npos);
        QVERIFY(app::rewriteDataTables(later).find("<th align=\"left\">y</th><th>z</th>") !=
                std::string::npos);
    }

    void figuresAreFittedToTheWidth() {
        struct Case {
            int w, h, max;
            const char* want; // width and height after scaling
        };
        const Case cases[] = {
            {600, 300, 450, "width=\"450\" height=\"225\""},
            {600, 301, 450, "width=\"450\" height=\"226\""},
            {600, 299, 450, "width=\"450\" height=\"224\""},
            {400, 101, 200, "width=\"200\" height=\"51\""},
            {450, 300, 450, "width=\"450\" height=\"300\""},
            {300, 300, 450, "width=\"300\" height=\"300\""},
            {600, 300, 0, "width=\"600\" height=\"300\""},
        };
        for (const Case& c : cases) {
            const std::string in = "<p class=\"fig\"><img src=\"f:12\" width=\"" +
                                   std::to_string(c.w) + "\" height=\"" + std::to_string(c.h) +
                                   "\"></p>";
            const std::string want =
                std::string("<p class=\"fig\"><img src=\"f:12\" ") + c.want + "></p>";
            QCOMPARE(b(app::scaleFigures(in, c.max)), b(want));
        }
        // Formula images and other forms are never scaled.
        const std::string other = "<img class=\"math\" src=\"m:0\"><img src=\"f:1\" height=\"9\" "
                                  "width=\"900\">";
        QCOMPARE(b(app::scaleFigures(other, 100)), b(other));
        const std::string two = "<img src=\"f:0\" width=\"800\" height=\"400\"> <img src=\"f:x\" "
                                "width=\"800\" height=\"400\"><img src=\"f:1\" width=\"80\" "
                                "height=\"40\"><img src=\"f:2\" width=\"400\" height=\"400\">";
        QCOMPARE(b(app::scaleFigures(two, 200)),
                 b("<img src=\"f:0\" width=\"200\" height=\"100\"> <img src=\"f:x\" "
                   "width=\"800\" height=\"400\"><img src=\"f:1\" width=\"80\" "
                   "height=\"40\"><img src=\"f:2\" width=\"200\" height=\"200\">"));
    }

    // A figure's source names the width its tag shows it at; other images and tags stay.
    void figureSourcesNameTheirWidth() {
        const std::string in =
            "<img src=\"f:0\" width=\"720\" height=\"400\"> <img src=\"f:x\" width=\"80\" "
            "height=\"40\"><img class=\"math\" src=\"m:0\"><img src=\"f:12\" width=\"9\" "
            "height=\"9\"><img src=\"f:3\"><img src=\"f:4\" width=\"\" height=\"1\">";
        QCOMPARE(b(app::nameFigureWidths(in)),
                 b("<img src=\"f:0@720\" width=\"720\" height=\"400\"> <img src=\"f:x\" "
                   "width=\"80\" height=\"40\"><img class=\"math\" src=\"m:0\"><img "
                   "src=\"f:12@9\" width=\"9\" height=\"9\"><img src=\"f:3\"><img src=\"f:4\" "
                   "width=\"\" height=\"1\">"));
        QCOMPARE(b(app::nameFigureWidths("")), b(""));
    }

    void stepsBecomeNumberedTables() {
        const std::string in = "<div class=\"steps\"><div class=\"step\"><p class=\"h4\"><span "
                               "class=\"stnum\">3</span> Det kender vi</p></div>"
                               "<div class=\"step\"><p>uden nummer</p></div></div>";
        const std::string want = "<div class=\"steps\">" +
                                 stepTable("3", "<p class=\"h4\"> Det kender vi</p>") +
                                 stepTable("2", "<p>uden nummer</p>") + "</div>";
        QCOMPARE(b(app::stepTables(in)), b(want));
        // A stnum span without its end keeps the counter as badge and the body as it was.
        const std::string broken = "<div class=\"step\"><span class=\"stnum\">7</div>";
        QCOMPARE(b(app::stepTables(broken)), b(stepTable("1", "<span class=\"stnum\">7")));

        const auto steps = app::splitSteps(in);
        QCOMPARE(steps.size(), std::size_t(2));
        QCOMPARE(in.substr(steps[0].first, 18), std::string("<div class=\"step\">"));
        QCOMPARE(in.substr(steps[1].second), std::string("</div>"));
        // Steps inside a step are not listed.
        QCOMPARE(app::splitSteps("<div class=\"step\"><div class=\"step\">x</div></div>").size(),
                 std::size_t(1));
    }

    void spoilersAreHiddenOrRevealed() {
        const std::string in = "<div class=\"spoiler\"><b>svar</b></div>"
                               "<div class=\"spoiler-alt\"><i>skjult</i></div>"
                               "<div class=\"spoilers\">s</div><div class=\"nospoiler\">n</div>";
        const QString tail = "<div class=\"spoilers\">s</div><div class=\"nospoiler\">n</div>";
        QCOMPARE(app::resolveSpoilers(in, true), "<b>svar</b>" + tail);
        QCOMPARE(app::resolveSpoilers(in, false), "<i>skjult</i>" + tail);
        // A facit box inside a revealed spoiler is still boxed.
        QCOMPARE(
            app::resolveSpoilers("<div class=\"spoiler\"><div class=\"facit\">F</div></div>", true),
            QString::fromStdString(boxHead("#e7edfc", "") + "F" + kTail));
        QCOMPARE(app::unwrapDivs("<div class=\"x\">a<div class=\"x\">b</div></div>", "x"),
                 std::string("ab"));
        QCOMPARE(app::removeDivs("1<div class=\"x\">a<div>b</div></div>2", "x"), std::string("12"));
    }

    void formulasAreCentredOnTheirLine() {
        const std::string row = "<table class=\"eqs\"><tr><td class=\"l\">R</td><td "
                                "class=\"m\">=</td><td class=\"r\"><img class=\"math\" "
                                "src=\"m:0\"></td><td class=\"n\">Gang med <img class=\"math\" "
                                "src=\"m:1\"></td></tr></table>";
        QCOMPARE(b(app::alignFormulas(row)),
                 b("<table class=\"eqs\"><tr><td class=\"l\" valign=\"middle\">R</td><td "
                   "class=\"m\" valign=\"middle\">=</td><td class=\"r\" valign=\"middle\"><img "
                   "class=\"math\" align=\"middle\" src=\"m:0\"></td><td class=\"n\" "
                   "valign=\"middle\">Gang med <img class=\"math\" align=\"middle\" "
                   "src=\"m:1\"></td></tr></table>"));
        // A formula cell that spans the note column as well.
        QCOMPARE(b(app::alignFormulas("<td class=\"r\" colspan=\"2\">x</td>")),
                 b("<td class=\"r\" colspan=\"2\" valign=\"middle\">x</td>"));
        // Figures, other cells and other classes stay as they are.
        const std::string other = "<img src=\"f:0\" width=\"10\" height=\"10\"><td class=\"ls\">"
                                  "<td class=\"stbadge\" width=\"34\" valign=\"top\">";
        QCOMPARE(b(app::alignFormulas(other)), b(other));
    }

    void emptyNoteColumnsGo() {
        const auto row = [](const std::string& note) {
            return "<tr><td class=\"l\">U</td><td class=\"m\">=</td><td class=\"r\">2 V</td><td "
                   "class=\"n\">" +
                   note + "</td></tr>";
        };
        const auto bare = "<tr><td class=\"l\">U</td><td class=\"m\">=</td><td "
                          "class=\"r\">2 V</td></tr>";
        const auto spanning = "<tr><td class=\"l\">U</td><td class=\"m\">=</td><td "
                              "class=\"r\" colspan=\"2\">2 V</td></tr>";
        const auto eqs = [](const std::string& rows) {
            return "<table class=\"eqs\">" + rows + "</table>";
        };
        struct Case {
            std::string html;
            std::string expected;
        };
        const Case cases[] = {
            {eqs(row("") + row("")), eqs(std::string(bare) + bare)},
            // One note with text keeps the column in its table only, and the formula of every
            // other row spans it: Qt would share the table's width out to the column in every
            // row, and a long formula line wrapped beside an empty note.
            {eqs(row("") + row("Formlen")) + eqs(row("")),
             eqs(std::string(spanning) + row("Formlen")) + eqs(bare)},
            {eqs(row("Formlen") + row("") + row("")), eqs(row("Formlen") + spanning + spanning)},
            // Other tables and a table inside a cell stay.
            {"<table class=\"data\">" + row("") + "</table>",
             "<table class=\"data\">" + row("") + "</table>"},
            {"<table class=\"eqs\"><tr><td class=\"n\"></td><td><table>" + row("") +
                 "</table></td></tr></table>",
             "<table class=\"eqs\"><tr><td class=\"n\"></td><td><table>" + row("") +
                 "</table></td></tr></table>"},
            {eqs(""), eqs("")},
        };
        for (const Case& c : cases)
            QCOMPARE(b(app::dropEmptyNotes(c.html)), b(c.expected));
    }

    // A sheet of several tables is stacked table by table: each comes out as it would alone,
    // counted by its place among all tables, and the text between them stays as it was.
    void tablesStackOneByOneAmongTheirText() {
        const std::vector<std::string> tables = {
            "<table class=\"eqs\"><tr><td class=\"l\">U</td><td class=\"m\">=</td><td "
            "class=\"r\">2 V</td><td class=\"n\">Ohms lov</td></tr></table>",
            "<table class=\"data\"><tr><td>R1</td><td>2 V</td><td>1 A</td></tr><tr><td>R2</td>"
            "<td>4 V</td><td>1 A</td></tr></table>",
            "<table><tr><td class=\"tile\">a</td><td class=\"tile\">b</td><td "
            "class=\"tile\">c</td></tr></table>",
            "<table class=\"data\"><tr><th>U</th><th>I</th></tr><tr><td>2 V</td><td>1 A</td>"
            "</tr></table>",
        };
        const std::vector<std::string> between = {"<p>før</p>", "mellem ", "<br>", "", "<p>efter</p>"};
        struct Case {
            std::map<int, int> narrowed; // by the table's place: how much narrower
        };
        const Case cases[] = {{{{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
                              {{{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
                              {{{1, 1}, {3, 2}}},
                              {{{0, 1}}},
                              {{}}};
        for (const Case& c : cases) {
            std::string sheet = between[0];
            std::string expected = between[0];
            for (std::size_t i = 0; i < tables.size(); ++i) {
                sheet += tables[i] + between[i + 1];
                const auto level = c.narrowed.find(int(i));
                const std::string alone =
                    level == c.narrowed.end()
                        ? tables[i]
                        : app::stackFirstColumns(tables[i], {{0, level->second}});
                // Each stacked table is changed, so the whole sheet shows where one went.
                QVERIFY(level == c.narrowed.end() || alone != tables[i]);
                expected += alone + between[i + 1];
            }
            QCOMPARE(b(app::stackFirstColumns(sheet, c.narrowed)), b(expected));
        }
        QCOMPARE(b(app::stackFirstColumns("<p>ingen tabel</p>", {{0, 1}})),
                 b("<p>ingen tabel</p>"));
    }

    // Qt ends a line at any blank; a formula line may end after an operator only.
    void formulaBlanksBindWhereNoLineMayBreak() {
        struct Case {
            const char* in;
            const char* want;
        };
        const Case cases[] = {
            // A function and its argument, as a symbol and as text, with an exponent.
            {"<span class=\"v\"><span class=\"fn\">cos</span> φ</span>",
             "<span class=\"v\"><span class=\"fn\">cos</span>&nbsp;φ</span>"},
            {"X<sub>l</sub> · sin φ)", "X<sub>l</sub>&nbsp;· sin&nbsp;φ)"},
            {"<span class=\"fn\">cos<sup>2</sup></span> φ",
             "<span class=\"fn\">cos<sup>2</sup></span>&nbsp;φ"},
            {"cos² φ<sub>1</sub>", "cos²&nbsp;φ<sub>1</sub>"},
            // Operators keep their left side; the break comes after them.
            {"16 · 0,025 · (12,1 · 0,8 + 0,108 · 0,6)",
             "16&nbsp;· 0,025&nbsp;· (12,1&nbsp;· 0,8&nbsp;+ 0,108&nbsp;· 0,6)"},
            {"a − b = c / d ≈ e", "a&nbsp;− b&nbsp;= c&nbsp;/ d&nbsp;≈ e"},
            {"a &lt; b", "a&nbsp;&lt; b"},
            // A negative number stays whole after its operator's blank.
            {"x = −3 + (−0,5)", "x&nbsp;= −3&nbsp;+ (−0,5)"},
            // A number and its unit, a power of ten and a percentage.
            {"<b>3,8912 V</b>", "<b>3,\u20608912&nbsp;V</b>"},
            {"U<sub>F</sub> = 230 V – fasespænding",
             "U<sub>F</sub>&nbsp;= 230&nbsp;V – fasespænding"},
            {"1,5·10³ Ω og 3,4 % og 12 mm²", "1,\u20605·10³&nbsp;Ω og 3,4&nbsp;% og 12&nbsp;mm²"},
            // A number times a power of ten is one number; a symbol times one is a product.
            {"1,5 · 10<sup>3</sup> + 2", "1,\u20605&nbsp;·&nbsp;10<sup>3</sup>&nbsp;+ 2"},
            {"4,7 × 10⁻⁶ F", "4,\u20607&nbsp;×&nbsp;10⁻⁶&nbsp;F"},
            {"x · 10<sup>3</sup> og 2 · 10 · 3", "x&nbsp;· 10<sup>3</sup> og 2&nbsp;· 10&nbsp;· 3"},
            // A page or table reference reads as one; a fraction written out keeps its sides
            // together, where Qt would end a line after the slash.
            {"(formelsamlingen s. 12)", "(formelsamlingen&nbsp;s.&nbsp;12)"},
            {"Installationstype (tabel G.52.1) og tabel 13",
             "Installationstype (tabel&nbsp;G.\u2060"
             "52.1) og tabel&nbsp;13"},
            {"U<sub>F</sub> = U<sub>N</sub>/√3.", "U<sub>F</sub>&nbsp;= U<sub>N</sub>/\u2060√3."},
            {"16/17, a / b og s. x", "16/17, a&nbsp;/ b og s. x"},
            {"leverer Q<sub>C</sub>/3 – i", "leverer Q<sub>C</sub>/\u20603 – i"},
            {"PoE++, Type 4", "PoE+\u2060+, Type 4"},
            // Qt ends a line after the comma or dot of a number whose one digit opens a
            // paragraph or a cell; anywhere else a number holds together as it stands.
            {"<td>0,77763</td><td>10,5</td><td> <b>3,4 %</b></td>",
             "<td>0,\u206077763</td><td>10,5</td><td> <b>3,\u20604&nbsp;%</b></td>"},
            {"<p>0,84211 år</p><p>= 0,84211 år</p>",
             "<p>0,\u206084211&nbsp;år</p><p>= 0,84211&nbsp;år</p>"},
            {"1.234,5 kr og 1.234,5 kr", "1.\u2060234,5&nbsp;kr og 1.234,5&nbsp;kr"},
            // What is no formula stays: a step's badge before its title, a subscript before a
            // word, Danish "sin", a dash, blanks at a cell's edge, tags and entities.
            {"<p class=\"h4\"><span class=\"stnum\">1</span> Dimensioneringsstrømmen</p>",
             "<p class=\"h4\"><span class=\"stnum\">1</span> Dimensioneringsstrømmen</p>"},
            {"U<sub>1</sub> og sin egen – nu", "U<sub>1</sub> og sin egen – nu"},
            {"<td>5 </td><td>A</td><td> = x</td>", "<td>5 </td><td>A</td><td> = x</td>"},
            {"<img class=\"math\" src=\"m:0\" title=\"2 V · 3\"> 2&nbsp;V",
             "<img class=\"math\" src=\"m:0\" title=\"2 V · 3\"> 2&nbsp;V"},
            {"", ""},
            {"a ·", "a&nbsp;·"},
            // A worked equation's right side ends a line only after an "=", between whole parts;
            // a part too long for a line breaks after its operators still.
            {"<td class=\"r\">U<sub>R14</sub> · I<sub>R14</sub> = 15,333 · 0,10952 = "
             "<b>1,6794 W</b></td>",
             "<td class=\"r\">U<sub>R14</sub>&nbsp;·&nbsp;I<sub>R14</sub>&nbsp;= "
             "15,333&nbsp;·&nbsp;0,10952&nbsp;= <b>1,6794&nbsp;W</b></td>"},
            {"<td class=\"r\">R1 + R2 + R3 + R4 + R5 + R6 + R7 + R8 + R9 + R10</td>",
             "<td class=\"r\">R1&nbsp;+ R2&nbsp;+ R3&nbsp;+ R4&nbsp;+ R5&nbsp;+ R6&nbsp;+ "
             "R7&nbsp;+ R8&nbsp;+ R9&nbsp;+ R10</td>"},
            // Only the right side: a left side or a paragraph may end a line after "·".
            {"<td class=\"l\">a · b</td><p>a · b = c</p>",
             "<td class=\"l\">a&nbsp;· b</td><p>a&nbsp;· b&nbsp;= c</p>"},
        };
        for (const Case& c : cases)
            QCOMPARE(b(app::bindFormulaSpaces(c.in)), b(c.want));
        // As Qt reads the result: no line may end inside a number, in any paragraph or cell.
        for (const Case& c : cases) {
            QTextDocument document;
            document.setHtml(QString::fromStdString(app::bindFormulaSpaces(c.in)));
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const QString text = block.text();
                QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
                for (int at = lines.toNextBoundary(); at > 0 && at < text.size();
                     at = lines.toNextBoundary())
                    QVERIFY2(!(at > 1 && text[at - 2].isDigit() && text[at].isDigit() &&
                               (text[at - 1] == u',' || text[at - 1] == u'.')),
                             qPrintable(text.left(at) + u'|' + text.mid(at)));
            }
        }
    }

    void swatchRunsBecomeFramedPictures() {
        const auto cell = [](const std::string& colour) {
            return "<span style=\"background-color:" + colour + "\">&nbsp;</span>";
        };
        struct Case {
            const char* name;
            bool dark;
        };
        for (const Case c : {Case{"light", false}, Case{"dark", true}}) {
            fl::palette() = c.dark ? fl::Palette::makeDark() : fl::Palette();
            const QColor line = app::toColor(fl::palette().muted);
            // A green-yellow run, a blank, a light-blue run: two pictures, the text between kept.
            const std::string in = "<p>" + cell("#2e9d3a") + cell("#f2d21b") + cell("#2e9d3a") +
                                   " " + cell("#4fa3e0") + " jord</p>";
            const QString out = QString::fromStdString(app::outlineSwatches(in));
            static const QRegularExpression picture(
                "<img src=\"data:image/svg\\+xml;base64,([A-Za-z0-9+/=]+)\" width=\"(\\d+)\" "
                "height=\"14\" align=\"middle\">");
            QList<QImage> images;
            QList<int> widths;
            for (const QRegularExpressionMatch& m : picture.globalMatch(out)) {
                images << QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "SVG");
                widths << m.captured(2).toInt();
            }
            QCOMPARE(widths, QList<int>({15, 5}));
            QCOMPARE(QString(out).replace(picture, "#"), QString("<p># # jord</p>"));
            for (const QImage& image : images)
                QVERIFY2(!image.isNull(), c.name);
            // Framed in the muted colour, each cell in its own colour inside.
            QCOMPARE(QColor(images[0].pixel(0, 0)), line);
            QCOMPARE(QColor(images[0].pixel(14, 13)), line);
            QCOMPARE(QColor(images[0].pixel(2, 7)), QColor("#2e9d3a"));
            QCOMPARE(QColor(images[0].pixel(7, 7)), QColor("#f2d21b"));
            QCOMPARE(QColor(images[0].pixel(12, 7)), QColor("#2e9d3a"));
            QCOMPARE(QColor(images[1].pixel(2, 7)), QColor("#4fa3e0"));
            QCOMPARE(QColor(images[1].pixel(4, 0)), line);
            // The frame stands out from the page, and from the black conductor's swatch on a
            // dark page and the white one's on a light page.
            for (const std::string& against : {fl::palette().bg, fl::palette().panel,
                                               std::string(c.dark ? "#1d1d1d" : "#f3f3f3")})
                QVERIFY2(fl::contrastRatio(fl::palette().muted, against) >= 3.0,
                         qPrintable(QString::fromStdString(against) + " " + c.name));
        }
        // Anything else with a background stays text: other styles, names, odd values.
        for (const std::string& other :
             {std::string("<span style=\"background-color:#fff;color:red\">&nbsp;</span>"),
              std::string("<span style=\"background-color:red\">&nbsp;</span>"),
              std::string("<span style=\"background-color:#12\">&nbsp;</span>"),
              std::string("<span style=\"background-color:#123456\">x</span>"),
              std::string("<span style=\"background-color:#123456\">&nbsp;"),
              std::string("<p>no swatch</p>")})
            QCOMPARE(b(app::outlineSwatches(other)), b(other));
    }

    void styleRulesFollowTheClassesInUse() {
        const QString css = "body { color: red; }\n"
                            ".a { color: blue; }\n"
                            "table.b td.c, .d { margin: 1px; }\n"
                            ".a .e { font-size: 2pt; }\n"
                            ".a.f { font-weight: bold; }\n"
                            "td[x] { padding: 0; }\n";
        struct Case {
            const char* html;
            QStringList kept;
        };
        const Case cases[] = {
            {"<p>plain</p>", {"body", "td[x]"}},
            {"<p class=\"a\">x</p>", {"body", ".a {", "td[x]"}},
            // A comma list stays when one of its selectors can apply.
            {"<td class=\"d\">", {"body", ".d", "td[x]"}},
            {"<table class=\"b\"><tr><td class=\"c\">", {"body", "td.c", "td[x]"}},
            {"<table class=\"b\"><tr><td>", {"body", "td[x]"}},
            // Several words, any case, single quotes, blanks around "=" and no quotes at all.
            {"<p class=\"f  a\">", {"body", ".a {", ".a.f", "td[x]"}},
            {"<p CLASS='A' class = E>", {"body", ".a {", ".a .e", "td[x]"}},
            {"<p class=\"ae\">", {"body", "td[x]"}},
        };
        for (const Case& c : cases) {
            const QString used = app::usedStyleRules(css, QString::fromUtf8(c.html));
            const QStringList rules = used.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(rules.size(), c.kept.size());
            for (int i = 0; i < rules.size(); ++i)
                QVERIFY2(rules[i].contains(c.kept[i]), qPrintable(rules[i]));
        }
        // What the pass cannot read it keeps whole.
        for (const QString odd : {"@media print { .a { color: red; } }", "/* .a */ .b { }"})
            QCOMPARE(app::usedStyleRules(odd, u"<p>"), odd);
    }

    // Qt must build the same document from the resolved HTML as from the HTML and the sheet.
    static void sameDocument(const QString& css, const QString& html) {
        QTextDocument whole;
        whole.setDefaultStyleSheet(css);
        whole.setHtml(html);
        QTextDocument used;
        used.setDefaultStyleSheet(app::usedStyleRules(css, html));
        used.setHtml(html);
        QCOMPARE(used.toHtml(), whole.toHtml());
        const std::optional<QString> inlined = app::inlineStyleRules(css, html);
        QVERIFY2(inlined, qPrintable(html.left(200)));
        QTextDocument bare;
        bare.setHtml(*inlined);
        QCOMPARE(bare.toHtml(), whole.toHtml());
    }

    void resolvedStylesMatchQtsOwnMatching() {
        const QString css = "body { color: red; }\n"
                            "p { margin-top: 3px; }\n"
                            ".x { color: #112233; background-color: #eeeeee; }\n"
                            ".y { background-color: #010101; background-color: #020202; }\n"
                            "td.x { padding: 4px; }\n"
                            "table.t td { border: 1px solid #445566; padding-left: 7px; }\n"
                            ".k .x { font-size: 20pt; }\n"
                            "span.x, .z { font-weight: bold; color: #0000ff; }\n"
                            ".z { color: #00ff00; }\n"
                            "a { color: #aa0000; text-decoration: none; }\n"
                            "sub { font-size: 80%; }\n"
                            ".r { text-align: right; font-weight: normal; font-style: normal; }\n"
                            ".q { font-size: 14pt; text-decoration: none; white-space: nowrap; }\n"
                            "table.t td.n { font-size: 9pt; color: #777777; }\n"
                            "h3 { font-size: 11pt; } h4 { font-size: 120%; }\n"
                            ".w { text-align: center; background-color: #abcdef; }\n"
                            ".v td { border: 2px solid #00ff00; font-family: \"A b\", serif; }\n";
        const char* cases[] = {
            "<p class=\"x\">a<span class=\"z\">b</span></p>",
            // Descendants and the background of an ancestor shown through its children.
            "<div class=\"k\"><p><span class=\"x y\">c<b>d</b></span></p></div>",
            "<div class=\"y\"><p class=\"x\">e</p><p>f<sub>2</sub></p></div>",
            // A rule whose two selectors both match; a class-only rule after it.
            "<p><span class=\"x z\">g</span><span class='z'>h</span></p>",
            // HTML attributes win over the sheet, a style attribute over both.
            "<table class=\"t\"><tr><td class=\"x\" bgcolor=\"#123456\">i</td>"
            "<td style=\"padding-left:1px;color:#999999\" class=x>j</td></tr></table>",
            "<p>k<br>l<img src=\"nothing\" width=\"3\" height=\"3\"/><a href=\"go:a/b\">m</a></p>",
            "plain <b>text</b>",
            // What ancestors hand on comes before the element's own standard styles.
            "<div class=\"r\"><table class=\"t\"><tr><th>n</th><td class=\"n\">o <span "
            "class=\"x\">p</span></td></tr></table><b>q</b> <i>r</i> <a href=\"s\">t</a></div>",
            "<div class=\"q\"><h2>u</h2><h3 "
            "class=\"r\">v</h3><h4>w</h4><p>x<sub>y</sub><sup>z</sup>"
            "<u>a</u><s>b</s><big>c</big><small>d</small><br>e<nobr>f</nobr></p><center>g</center>"
            "</div>",
            // Repeated chains, and a link beside an anchor without one in the same place.
            "<div class=\"k\"><p class=\"x\">a<a href=\"l\">b</a><a name=\"n\">c</a></p>"
            "<p class=\"x\">d<a name=\"n\">e</a><a href=\"l\">f</a></p></div>",
            // Values a parent already gives are not repeated: not past a style attribute of the
            // parent's own, a tag that sets fonts itself or a relative size.
            "<table class=\"t\"><tr><td class=\"n\"><span class=\"q\" style=\"color:#abcdef;"
            "font-size:7pt\">a<span class=\"x\">b<span>c</span></span></span></td></tr></table>",
            "<div class=\"q\"><p class=\"r\">a<sub>b<sub>c<span class=\"q\">d</span></sub></sub>"
            "<b>e<span class=\"r\">f</span></b><h4>g<span class=\"q\">h</span></h4></p></div>",
            "<div class=\"k\"><p><span class=\"x\">a<span class=\"x\">b</span><span "
            "class=\"z\">c<a href=\"l\">d<span class=\"z\">e</span></a></span></span></p></div>",
            // A closing tag no open element answers is ignored, as Qt ignores it.
            "<div class=\"k\"><p class=\"x\">a</p></div></div><p class=\"x\">b</span></p>",
            // Rows hand their cells nothing of the table's alignment; tables in cells.
            "<div class=\"q\"><table class=\"t\"><tr class=\"r\"><td>a<table class=\"v\"><tr>"
            "<td class=\"n\">b<span class=\"q\">c</span></td></tr></table></td><th>d<p>e</p></th>"
            "</tr></table><table class=\"r\"><tr><td>f<p>g</p></td><td class=\"q\">h</td></tr>"
            "</table></div>",
            // Scripts and images in cells, blocks inside inline elements and behind align.
            "<table class=\"t\"><tr><td class=\"r\"><span class=\"x\">a<sub>b<img src=\"nothing\" "
            "width=\"2\" height=\"2\"></sub><sup class=\"q\">c</sup></span><p>d</p></td>"
            "<td align=\"right\" class=\"r\"><span class=\"r\">e<p class=\"r\">f</p></span></td>"
            "<td class=\"q\" align=\"center\"><div>g</div><div "
            "class=\"r\">h</div></td></tr></table>",
            "<div class=\"r\"><span class=\"r\"><p>a</p></span><center><p "
            "class=\"r\">b</p></center>"
            "<p class=\"q\"><img src=\"nothing\" width=\"3\" height=\"3\"><b>c<img "
            "src=\"nothing\" width=\"3\" height=\"3\"></b><i class=\"r\">d<b>e</b></i></p></div>",
            // An own style attribute with the written one, or apart where that changes what Qt
            // builds: an attribute between that sets the same, a shorthand, a cell's borders.
            "<div class=\"q\"><p class=\"x\" style=\"margin-top:1px\">a</p><p class=\"q\" "
            "style=\"color:#123456\">b<span class=\"x\">c</span><span class=\"q\">d</span></p>"
            "<span class=\"x\" style=\"font: bold 9pt serif\">e<span class=\"z\">f</span></span>"
            "<div style=\"font-size:120%\"><span class=\"q\">g</span></div></div>",
            "<table><tr><td class=\"w\" align=\"left\" style=\"color:#111111\">a<p>b</p></td>"
            "<td class=\"w\" valign=\"top\" style=\"color:#111111\">c</td><td class=\"w\" "
            "bgcolor=\"#ff0000\" style=\"color:#111111\">d</td></tr></table><table class=\"v\">"
            "<tr><td class=\"w\" style=\"padding:1px\">e</td><td style=\"border-top:1px solid "
            "#000000\" class=\"x\">f</td></tr></table>",
        };
        for (const char* html : cases)
            sameDocument(css, QString::fromUtf8(html));
        // The same elements under another sheet, then under the first again.
        sameDocument(".x { color: #445566; } p .x { font-size: 15pt; }",
                     QString::fromUtf8(cases[0]));
        sameDocument(css, QString::fromUtf8(cases[0]));

        // What the pass does not model goes to Qt as it is.
        const char* unmodelled[] = {
            "<ul><li>a</li></ul>",
            "<p>a<p>b</p></p>",
            "<td>a</td>",
            "<p><!-- x --></p>",
            "<div><p>a</div>",
            "<div><style>p{}</style></div>",
            "a < b",
            "<p class=\"a<b\">c</p>",
        };
        for (const char* html : unmodelled)
            QVERIFY2(!app::inlineStyleRules(css, QString::fromUtf8(html)), html);
        for (const char* sheet :
             {"a > b { color: red; }", "a:hover { color: red; }", "* { color: red; }",
              "[x] { color: red; }", "a { color: red !important; }", "#x { color: red; }"})
            QVERIFY2(!app::inlineStyleRules(sheet, u"<p>a</p>"), sheet);
    }

    // What an element would get anyway is left out, and an own style attribute takes the written
    // declarations in front of its own.
    void resolvedStylesAreShort() {
        const QString css = "div, td { font-size: 10pt; color: #123456; }\n"
                            "td.c { font-family: \"A b\", \"C\", serif; padding: 2px; }\n"
                            "td.r { text-align: right; }\n";
        struct Case {
            const char* html;
            const char* inlined;
        };
        const Case cases[] = {
            {"<div><table><tr><td>a</td></tr></table></div>",
             "<div style='font-size:10pt;color:#123456'><table><tr><td>a</td></tr></table></div>"},
            {"<div><table><tr><td class=\"c\" style=\"color:#000000\">a<b>b</b></td></tr>"
             "</table></div>",
             "<div style='font-size:10pt;color:#123456'><table><tr><td style='font-family:\"A b\","
             "\"C\",serif;padding:2px;color:#000000'>a<b>b</b></td></tr></table></div>"},
            {"<div><table><tr><td class=\"r\"><span>a<img src=\"x\"></span><p>b</p></td>"
             "</tr></table></div>",
             "<div style='font-size:10pt;color:#123456'><table><tr><td style='text-align:right'>"
             "<span>a<img src=\"x\"></span><p>b</p></td></tr></table></div>"},
        };
        for (const Case& c : cases) {
            const std::optional<QString> inlined =
                app::inlineStyleRules(css, QString::fromUtf8(c.html));
            QVERIFY(inlined);
            QCOMPARE(*inlined, QString::fromUtf8(c.inlined));
            sameDocument(css, QString::fromUtf8(c.html));
        }
    }

    // The sheets as shown: worked formulas in both themes, answers hidden and shown.
    void sheetsLayOutAsWithTheWholeStyleSheet() {
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            const QString css = app::sheetCss();
            int sheets = 0;
            for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
                for (const auto& [target, form] : e.solved) {
                    if (sheets++ % 5 != 0)
                        continue;
                    std::map<std::string, double> given;
                    for (const fl::FormulaVar& var : e.vars)
                        if (var.symbol != target)
                            given[var.symbol] = 0.5;
                    fl::resetSheetImages();
                    std::string html;
                    try {
                        html = fl::explainFormula(e, given, {}, target).html;
                    } catch (const std::exception& error) {
                        html = error.what();
                    }
                    const std::string cards = app::alignFormulas(app::rewriteCards(html));
                    sameDocument(css, app::resolveSpoilers(cards, sheets % 2 == 0));
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
        app::setThemeMode(0);
    }

    void unclosedTextNeverLoops() {
        const std::string bad = "<div class=\"card\"><div class=\"step\"><div class=\"spoiler\">"
                                "<div class=\"tbl\"><table><tr";
        QVERIFY(!app::rewriteCards(bad).empty());
        QVERIFY(!app::rewriteBoxes(bad).empty());
        QVERIFY(!app::resolveSpoilers(bad, true).isEmpty());
        QVERIFY(!app::unwrapDivs(bad, "step").empty());
        QVERIFY(app::removeDivs(bad, "card").empty());
        QCOMPARE(app::splitSteps(bad).size(), std::size_t(1));
    }
};

QTEST_MAIN(TestSheetRewrite)
#include "tst_sheet_rewrite.moc"
