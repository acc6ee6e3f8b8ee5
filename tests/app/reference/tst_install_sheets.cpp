/*
 * Renders the installation sections to HTML without a window and checks fixed fragments, counts
 * and links in the result. sheet() runs a section through buildSheet and keeps the HTML; tests
 * that also need the figures call buildSheet themselves and count its images. The output depends
 * on the global settings and palette, which init() puts back to their defaults and which some
 * tests change before rendering again. The last test goes a step further: it lays the symbol
 * sheets out for print and follows each figure to the page slice that holds it.
 */
#include <set>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "catalogue/protection_facts.h"
#include "core/palette.h"
#include "core/settings.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "inst_fixture.h"
#include "print/page_cuts.h"
#include "print/sheet_print.h"
#include "reference/inst_tables.h"
#include "reference/install_page.h"
#include "reference/ip_code.h"
#include "reference/measuring_categories.h"
#include "reference/network_figures.h"
#include "reference/symbols.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

// Each call renders anew, so a changed setting or palette shows in the next call but not in a
// string kept from an earlier one.
std::string sheet(const std::string& id, const std::string& code = "IP44") {
    return app::buildSheet([&] { return app::InstallPage::renderSection(id, code); }).html;
}

} // namespace

class TestInstallSheets : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and data row. fusesSection switches the decimal comma off and
    // symbolGrids leaves the dark palette in place; without the reset, later tests would compare
    // against the wrong numbers and colours.
    void init() {
        fl::settings() = fl::Settings();
        fl::palette() = fl::Palette();
    }

    void everySectionEndsInItsDeckButton() {
        struct Case {
            const char* id;
            const char* button;
        };
        const Case cases[] = {
            {"farve", "Øv ledningsfarver med kort"}, {"ip", "Øv ip-koder med kort"},
            {"sym", "Øv el-symboler med kort"},      {"plan", "Øv plantegning med kort"},
            {"sikring", "Øv sikringer med kort"},    {"maal", "Øv måling med kort"},
        };
        for (const Case& c : cases) {
            const std::string link = std::string("<p><a class=\"btn primary\" href=\"cards:") +
                                     c.id + "\">" + c.button + "</a></p>";
            QCOMPARE(app::InstallPage::cardsLink(c.id), link);
            const std::string html = sheet(c.id);
            QVERIFY2(html.ends_with(link + "</div>"), c.id);
            QCOMPARE(insttest::count(html, "href=\"cards:"), 1);
            // Every card closes.
            QCOMPARE(insttest::count(html, "<div"), insttest::count(html, "</div>"));
        }
        // Any other id is the symbols sheet.
        for (const char* other : {"", "zz", "SYM", "farve "})
            QCOMPARE(sheet(other), sheet("sym"));
    }

    void digitRowsLinkTheCodeTheyWouldShow() {
        // Renders one row of table 1 (first digits) or table 2 (second digits), with first and
        // second as the digits in force. Indexing by digit relies on both tables being listed in
        // order from 0.
        const auto row = [](int table, int digit, const std::string& first,
                            const std::string& second) {
            const auto& rows = table == 1 ? fl::ipFirstDigits : fl::ipSecondDigits;
            return app::InstallPage::ipTableRows(table, rows[std::size_t(digit)], first, second);
        };
        // Digit 4 is the first digit in force, so the row is marked calc and links the code
        // already shown. Its examples follow the link in a crumb span.
        QCOMPARE(row(1, 4, "4", "4"),
                 std::string("<tr class=\"calc\"><td><a href=\"ip:IP44\"><b>4</b></a></td><td "
                             "style=\"text-align:left\"><a href=\"ip:IP44\">Faste genstande over "
                             "1 mm</a> <span class=\"crumb\">– fx tynde ledninger, tråd og små "
                             "skruer</span></td></tr>"));
        // An X matches no row, so nothing is marked, and the digit of the other table stays X in
        // the link: IP0X.
        QCOMPARE(row(1, 0, "X", "X"),
                 std::string("<tr><td><a href=\"ip:IP0X\"><b>0</b></a></td><td "
                             "style=\"text-align:left\"><a href=\"ip:IP0X\">Ingen "
                             "beskyttelse</a></td></tr>"));
        // A link replaces the digit of its own table and keeps the other: from 4 and 4, row 6 of
        // table 1 gives IP64 and row 5 of table 2 gives IP45.
        QVERIFY(row(1, 6, "4", "4").starts_with("<tr><td><a href=\"ip:IP64\">"));
        QVERIFY(row(2, 5, "4", "4").starts_with("<tr><td><a href=\"ip:IP45\">"));
        QVERIFY(row(1, 6, "X", "X").starts_with("<tr><td><a href=\"ip:IP6X\">"));
        QVERIFY(row(2, 5, "X", "X").starts_with("<tr><td><a href=\"ip:IPX5\">"));
    }

    void codeTextOnTheIpSheet() {
        struct Case {
            const char* code;
            const char* explained; // the code line of the explanation, or "" for none
            bool bad;
            const char* marked; // the marked rows' links, "" for none
        };
        // The marked column lists first-digit rows before second-digit rows. With IP44 both marked
        // rows link to the code itself, hence the same link twice. IPX5/IPX7 is marked from its
        // first code: X matches no row of the first table, 5 marks one in the second, and the 7
        // marks none. Blank text is no error, merely nothing to read.
        const Case cases[] = {
            {"IP44", "IP44", false, "ip:IP44 ip:IP44"},
            {"ip 44", "IP44", false, "ip:IP44 ip:IP44"},
            {"IP-44D", "IP44D", false, "ip:IP44 ip:IP44"},
            {"IPX5/IPX7", "IPX5", false, "ip:IPX5"},
            // The reader gets IP44 but fails on IP7: the whole text is unreadable.
            {"IP44/IP7", "", true, ""},
            {"IP7X", "", true, ""},
            {"", "", false, ""},
            {"   ", "", false, ""},
            {"<b>IP44</b>\"&", "", true, ""},
            {"IP69K", "", true, ""},
        };
        for (const Case& c : cases) {
            const std::string html = sheet("ip", c.code);
            QCOMPARE(fl::contains(html, fl::msgBox(fl::ipReadFault(c.code), true)), c.bad);
            // The class text is left open at the end, so it matches msg and msg bad alike: a
            // readable or blank code shows no message of either kind.
            QCOMPARE(fl::contains(html, "class=\"msg"), c.bad);
            std::string marked;
            for (std::size_t at = html.find("<tr class=\"calc\"><td><a href=\"");
                 at != std::string::npos;
                 at = html.find("<tr class=\"calc\"><td><a href=\"", at + 1)) {
                // 30 is the length of the search text: 17 for the row tag, 4 for the cell tag and
                // 9 for the start of the link. The two must change together.
                const std::size_t from = at + 30;
                marked +=
                    (marked.empty() ? "" : " ") + html.substr(from, html.find('"', from) - from);
            }
            QCOMPARE(marked, std::string(c.marked));
            if (*c.explained) {
                // The text is parsed here as well, so the sheet is checked against ipExplain() of
                // the same codes. With several codes just the first is compared by name: IPX5 of
                // IPX5/IPX7.
                std::vector<fl::IpCode> codes;
                QVERIFY(fl::ipParse(c.code, codes));
                QVERIFY(fl::contains(html, fl::ipExplain(codes)));
                QCOMPARE(codes.front().code, std::string(c.explained));
            } else {
                // Unread: the lines change one digit of "XX".
                QVERIFY2(fl::contains(html, "href=\"ip:IP6X\""), c.code);
                QVERIFY(fl::contains(html, "href=\"ip:IPX5\""));
            }
        }
        QCOMPARE(sheet("ip", "ip 44"), sheet("ip", "IP44"));
        QCOMPARE(sheet("ip", "IP-44"), sheet("ip", "IP44"));
        // D adds nothing to a first digit of 4, and the sheet says so under the letter.
        QVERIFY(fl::contains(sheet("ip", "IP44D"), "Tilføjer intet: 1. ciffer 4 betyder allerede"));
        QCOMPARE(sheet("ip", "   "), sheet("ip", ""));
        // A refused code names what cannot be read; typed text reaches the sheet escaped.
        QVERIFY(fl::contains(sheet("ip", "IP69K"), "<div class=\"msg bad\">Jeg kan ikke læse „K“ i "
                                                   "„IP69K“: K efter cifrene hører til "
                                                   "køretøjsstandarden ISO 20653"));
        QVERIFY(!fl::contains(sheet("ip", "IP69K"), "første ciffer 0–6, andet ciffer 0–9"));
        const std::string markup = sheet("ip", "<b>IP44</b>\"&");
        // The slash separates codes, as in IPX5/IPX7, so the quotation ends just before the slash
        // of the closing tag. The text is upper-cased, and the less-than sign is escaped while the
        // greater-than sign stays, which is enough to keep a tag from forming.
        QVERIFY(fl::contains(
            markup, "Jeg kan ikke læse „&lt;B>IP44&lt;“: første ciffer kan ikke være „&lt;“"));
        QVERIFY(!fl::contains(markup, "<B>IP44"));
        const std::string empty = sheet("ip", "");
        QVERIFY(empty.starts_with("<div class=\"card\"><p class=\"crumb\">IP = \"International "
                                  "Protection\"."));
        // Read codes mark the other table from their own digits.
        const std::string ip44 = sheet("ip", "IP44");
        QVERIFY(fl::contains(ip44, "<tr><td><a href=\"ip:IP64\"><b>6</b>"));
        QVERIFY(fl::contains(ip44, "<tr><td><a href=\"ip:IP45\"><b>5</b>"));
    }

    void symbolGrids() {
        struct Case {
            const char* id;
            int cells;
            int rowEnds;
        };
        // 24 symbols fill eight rows; 16 leave one cell in a sixth row with its own end.
        for (const Case& c : {Case{"sym", 24, 8}, Case{"plan", 16, 6}}) {
            for (bool dark : {false, true}) {
                // The palette is set before rendering because the border colour is written into
                // the HTML of the cells.
                fl::palette() = dark ? fl::Palette::makeDark() : fl::Palette();
                const app::SheetContent content =
                    app::buildSheet([&] { return app::InstallPage::renderSection(c.id, ""); });
                const std::string cell =
                    "<td class=\"tile\" style=\"vertical-align:top;border:1px solid " +
                    fl::palette().line + "\" width=\"33%\"><p class=\"center\">";
                QCOMPARE(insttest::count(content.html, cell), c.cells);
                QCOMPARE(insttest::count(content.html, "</tr>"), c.rowEnds);
                // Three cells to a row, rounded up in whole numbers: (24 + 2) / 3 = 8 and (16 + 2)
                // / 3 = 6.
                QCOMPARE(insttest::count(content.html, "<tr>"), (c.cells + 2) / 3);
                QCOMPARE(int(content.images.figures.size()), c.cells);
                QVERIFY(fl::contains(content.html, "width=\"150\" height=\"75\""));
            }
        }
        QCOMPARE(int(fl::circuitSymbols.size()), 24);
        QCOMPARE(int(fl::planSymbols.size()), 16);
    }

    void coloursSection() {
        const std::string html = sheet("farve");
        QVERIFY(fl::contains(html, "<h3 class=\"sh\">Ledernes farver</h3>"));
        QVERIFY(fl::contains(html, fl::colourSwatch("gy", 34) + fl::colourSwatch("blå", 14) + " "));
        QVERIFY(fl::contains(html,
                             "<p class=\"hint0\"><b>Enfaset:</b> fase (L) brun, nul (N) lyseblå og "
                             "jord (PE) grøn-gul.</p>"));
        // Pins 1 to 8 with each wiring's colour and pair, in order: the orange and green
        // pairs change pins between B and A.
        const char* const pairsB[] = {"2 (orange)", "2 (orange)", "3 (grøn)", "1 (blå)",
                                      "1 (blå)",    "3 (grøn)",   "4 (brun)", "4 (brun)"};
        const char* const pairsA[] = {"3 (grøn)", "3 (grøn)",   "2 (orange)", "1 (blå)",
                                      "1 (blå)",  "2 (orange)", "4 (brun)",   "4 (brun)"};
        std::size_t at =
            html.find("<th>Ben</th><th>T-568B</th><th>Par i B</th><th>T-568A</th><th>Par i A</th>");
        QVERIFY(at != std::string::npos);
        const auto cell = [](const std::string& text) {
            return "<td style=\"text-align:left\">" + text + "</td>";
        };
        for (std::size_t pin = 0; pin < 8; ++pin) {
            // The search goes on from the last position found, so the rows must come in pin order
            // and a like row above this table cannot match. The arrays count from 0, the pins from
            // 1.
            at = html.find("<tr><td><b>" + std::to_string(pin + 1) + "</b></td>", at);
            QVERIFY(at != std::string::npos);
            // Cut just before the row's end tag, so that ends_with below can pin down the last
            // cell.
            const std::string row = html.substr(at, html.find("</tr>", at) - at);
            const std::string b = fl::wireColourName(fl::rj45T568B[pin]);
            const std::string a = fl::wireColourName(fl::rj45T568A[pin]);
            QVERIFY2(fl::contains(row, " " + b + "</td>" + cell(pairsB[pin]) + "<td"), row.c_str());
            QVERIFY2(row.ends_with(" " + a + "</td>" + cell(pairsA[pin])), row.c_str());
        }
        // A straight cable may be A or B; only A against B is a crossover.
        QVERIFY(fl::contains(html, "et kabel med T-568A i begge ender er lige så godt"));
        QVERIFY(fl::contains(html,
                             "T-568A bytter det orange og det grønne par (1–2 grøn, 3–6 orange)"));
        // The PoE modes name their pins; where the power comes from is another matter.
        QVERIFY(fl::contains(html, "<li><b>Mode A</b> bruger dataparrene, ben 1–2 og 3–6"));
        QVERIFY(fl::contains(
            html, "<li><b>Mode B</b> bruger de ledige par, som 10/100 Mbit/s ikke sender "
                  "data på: ben 4–5 (+) og 7–8 (−)."));
        QVERIFY(fl::contains(html,
                             "<li><b>Endspan og midspan</b> siger, hvor strømmen kommer fra – ikke "
                             "hvilke par den går på. En endspan er en PoE-switch, der selv sender "
                             "strømmen; den kan bruge Mode A eller Mode B."));
        // Each item is cut out alone, as the sheet does name endspan and midspan elsewhere. Either
        // word inside a mode's item would tie its pin pairs to a kind of equipment.
        for (const char* mode : {"Mode A", "Mode B"}) {
            const std::size_t item = html.find(std::string("<li><b>") + mode + "</b>");
            const std::string text = html.substr(item, html.find("</li>", item) - item);
            QVERIFY2(!fl::contains(text, "endspan") && !fl::contains(text, "midspan"),
                     text.c_str());
        }
        // The three figures: conductors, plug and PoE.
        const app::SheetContent content =
            app::buildSheet([] { return app::InstallPage::renderSection("farve", ""); });
        QCOMPARE(int(content.images.figures.size()), 3);
        QVERIFY(fl::contains(html,
                             "<td><b>802.3bt</b> (2018)</td><td style=\"text-align:left\">PoE++, "
                             "Type 4</td><td>90 W</td><td>71 W</td>"));
    }

    void fusesSection() {
        // Rendered with the decimal comma on and kept, so the checks further down still see this
        // text after the setting is switched off.
        const std::string comma = sheet("sikring");
        // The third column is the upper end of the range in the second, and the impedance table
        // divides by it: 5 for B, 10 for C, 20 for D.
        QVERIFY(fl::contains(comma, "<tr><td><b>B</b></td><td>3–5 × I<sub>n</sub></td><td>5 × "
                                    "I<sub>n</sub></td><td style=\"text-align:left\">"));
        QVERIFY(fl::contains(comma, "<tr><td><b>C</b></td><td>5–10 × I<sub>n</sub></td><td>10 × "
                                    "I<sub>n</sub></td>"));
        QVERIFY(fl::contains(comma, "<tr><td><b>D</b></td><td>10–20 × I<sub>n</sub></td><td>20 × "
                                    "I<sub>n</sub></td>"));
        // Z_s = 230 / (I_n · k), here for 16 A: 230/80, 230/160, 230/320.
        QCOMPARE(230.0 / 80, 2.875);
        QVERIFY(fl::contains(comma,
                             "<tr><td><b>16 A</b></td><td>2,875 Ω</td><td>1,4375 Ω</td><td>0,71875 "
                             "Ω</td></tr>"));
        // 230 / (6 · 5) = 7,66666…, shown to five significant digits, which is also enough to
        // print 0,71875 in full.
        QVERIFY(fl::contains(comma, "<tr><td><b>6 A</b></td><td>7,6667 Ω</td>"));
        QVERIFY(fl::contains(comma,
                             "<tr><td><b>40 A</b></td><td>1,15 Ω</td><td>0,575 Ω</td><td>0,2875 "
                             "Ω</td></tr>"));
        // Eight rated currents have a row. The D-fuse currents stand in header cells without bold
        // type, so this pattern does not count them.
        QCOMPARE(insttest::count(comma, " A</b></td><td>"), 8);
        fl::settings().decimalComma = false;
        QVERIFY(fl::contains(sheet("sikring"), "<tr><td><b>16 A</b></td><td>2.875 Ω</td><td>1.4375 "
                                               "Ω</td><td>0.71875 Ω</td></tr>"));
        for (const char* chip : {"go:instZs", "go:instIa", "go:insttest"})
            QVERIFY(fl::contains(comma, std::string("<a class=\"chip\" href=\"") + chip + "\">→ "));
        QVERIFY(fl::contains(comma, "<tr><th>D-sikring</th><th>2 A</th><th>4 A</th>"));
        QVERIFY(fl::contains(comma,
                             "<th>63 A</th></tr><tr><td style=\"text-align:left\">Farve</td><td>"
                             "rosa</td><td>brun</td>"));
        QVERIFY(fl::contains(comma, "<td>kobber</td></tr></table></div></div>"));
        // The facts in the glossary's and the flash cards' words: the disconnection times with
        // their systems, the 1,6 ratio for fuses only, the arc the breaking capacity quenches.
        for (const char* fact :
             {fl::disconnectionTimesText, fl::fuseSelectivityText, fl::breakingCapacityText})
            QVERIFY2(fl::contains(comma, fact), fact);
        QCOMPARE(insttest::count(comma, "0,4 s"), 1);
        QVERIFY(!fl::contains(comma, "uden at tage skade"));
    }

    // A 3½-digit display ends its 200 V range at 199,9 V; 229,8 V takes four thousand counts.
    void measureSection() {
        const std::string html = sheet("maal");
        // In steps of 0,1 V, 229,8 V is 2298 counts: within 4000 but beyond the 1999 of a 3½-digit
        // display.
        QVERIFY(fl::contains(html, "3¾ cifre (4000 tællinger) viser fx 229,8 V"));
        QVERIFY(fl::contains(html, "3½ cifre tæller til 1999"));
        QVERIFY(!fl::contains(html, "3½ cifre viser"));
        QVERIFY(
            fl::contains(html, "<tr><td><b>A</b> strøm</td><td style=\"text-align:left\">i serie"));
        // Every sign has a glyph in the program's fonts.
        QVERIFY(fl::contains(html, "<b>V=</b> jævnspænding"));
        QVERIFY(!fl::contains(html, "⎓"));
        const app::SheetContent content =
            app::buildSheet([] { return app::InstallPage::renderSection("maal", ""); });
        QCOMPARE(int(content.images.figures.size()), 1);
        // The categories in the glossary's and the flash card's words: boards are CAT III.
        QVERIFY(fl::contains(html, fl::measuringCategoriesText));
        QVERIFY(!fl::contains(html, "<b>CAT IV</b> stikledningen"));
    }

    // On paper the symbols keep the canvas they are drawn in, as on screen: cut to their ink
    // each would stand at a height of its own, and the names under them would not line up. Each
    // is printed whole and once, its row never cut by a page's edge.
    void printedSymbolsLineUpWhole_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("textScale");
        for (const char* id : {"sym", "plan"})
            for (const double scale : {1.0, 1.3})
                QTest::addRow("%s, text %d %%", id, qRound(scale * 100)) << id << scale;
    }
    void printedSymbolsLineUpWhole() {
        QFETCH(QString, id);
        QFETCH(double, textScale);
        // A failed QVERIFY returns from the function at once; the guard still puts the text scale
        // back, which init() does not touch.
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        app::setTextScale(textScale);
        const app::SheetContent content = app::buildSheet(
            [&] { return app::InstallPage::renderSection(id.toStdString(), ""); });
        const app::PrintLayout print =
            app::layOutForPrint(content, app::printBodySize(), Qt::black);
        QAbstractTextDocumentLayout* layout = print.document->documentLayout();
        // Holds one entry per distinct height, so a single symbol cut to its ink would add a
        // second.
        std::set<qreal> heights;
        std::size_t figures = 0;
        for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                if (!image.isValid() || !image.name().startsWith(QLatin1String("f:")))
                    continue;
                ++figures;
                heights.insert(image.height());
                // The line's rectangle is relative to its block, so it is moved by the block's
                // place in the document to share coordinates with the slices. This takes the
                // picture to stand on the first line of its block.
                const QRectF drawn = b.layout()->lineAt(0).rect().translated(
                    layout->blockBoundingRect(b).topLeft());
                int whole = 0;
                for (const app::PrintPage& page : print.pages)
                    for (const app::PrintSlice& slice : page) {
                        const bool holds = slice.top <= drawn.top() + 0.5 &&
                                           drawn.bottom() <= slice.bottom + 0.5;
                        // A slice cuts the line when the two overlap by more than the slack of 0.5
                        // and the slice does not hold it. For a line from 690 to 720, a slice from
                        // 0 to 700 cuts it, while one from 0 to 690.3 merely touches it.
                        const bool cuts = !holds && slice.top < drawn.bottom() - 0.5 &&
                                          slice.bottom > drawn.top() + 0.5;
                        QVERIFY2(!cuts, qPrintable(image.name()));
                        // holds adds 1 or 0, so whole is the number of slices that show the full
                        // line: 0 means a lost symbol, 2 one printed twice.
                        whole += holds;
                    }
                QVERIFY2(whole == 1, qPrintable(image.name()));
            }
        // Makes sure the loop met all the figures; had it matched none, the checks inside it would
        // have proved nothing.
        QCOMPARE(figures, content.images.figures.size());
        QCOMPARE(heights.size(), std::size_t(1));
    }
};

// The Q_OBJECT class is defined in this source file rather than in a header, so its moc output is
// included below, where the full class is known.
QTEST_MAIN(TestInstallSheets)
#include "tst_install_sheets.moc"
