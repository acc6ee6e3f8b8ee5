// The sheets of the glossary, the finder and the own formula sheet, each produced inside the
// sheet builder as the pages do.

#include <QRegularExpression>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "core/case_fold.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "reference/finder_page.h"
#include "reference/glossary_search.h"
#include "reference/minform_page.h"
#include "reference/ordliste.h"
#include "sheet/sheet_view.h"
#include "shell_fixture.h"

namespace {

// Trimming turns a search of blanks alone into the empty query, which shows the chosen topic.
// Folding makes "OHM" and "ohm" the same search.
std::string glossary(const char* typed, const char* topic) {
    const std::string query = fl::foldCase(fl::trim(typed));
    return app::buildSheet([&] { return app::glossarySearch(query, topic); }).html;
}

// The path is "" for the top level, "dc" for a group and "dc/ohm" for a topic within it. The flag
// switches a topic's content from formula cards to calculator tiles.
std::string topicSheet(const std::string& path, bool calculators) {
    return app::buildSheet([&] { return app::FinderPage::renderTopic(path, calculators); }).html;
}

// `forms` adds the lines with the formula solved for its other quantities, `legend` the lines that
// explain the letters.
std::string formulaSheet(const std::set<std::string>& chosen, bool forms, bool legend) {
    return app::buildSheet([&] { return app::MinformPage::renderSheet(chosen, forms, legend); })
        .html;
}

// Moves on one character after each hit, so overlapping hits would count separately; the tags
// counted here cannot overlap.
int count(const std::string& html, const std::string& part) {
    int n = 0;
    for (std::size_t at = html.find(part); at != std::string::npos; at = html.find(part, at + 1))
        ++n;
    return n;
}

// Returns the first group of each match, in the order of the sheet. With `[^<]*` as the group,
// text that holds a further tag does not match.
QStringList captures(const std::string& html, const char* pattern) {
    QStringList out;
    const QRegularExpression re(QString::fromUtf8(pattern));
    for (const QRegularExpressionMatch& m : re.globalMatch(QString::fromStdString(html)))
        out << m.captured(1);
    return out;
}

} // namespace

class TestReferenceSheets : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() {
        shell.reset();
        fl::settings().lockedFeatures.clear();
    }
    // Runs after a failed test too, so a lock set halfway through does not outlast it.
    void cleanup() { fl::settings().lockedFeatures.clear(); }

    void glossarySearches() {
        const std::string all = glossary("", "");
        // With neither search nor topic, every entry is listed under its topic's heading, and the
        // line that counts hits is left out.
        QCOMPARE(count(all, "<div class=\"card\">"), 163);
        QCOMPARE(count(all, "<h3 class=\"sh\">"), 7);
        QVERIFY(!fl::contains(all, "matcher"));
        // Blanks count as no search: the chosen topic is shown.
        const std::string dc = glossary("   ", "Jævnstrøm");
        QCOMPARE(captures(dc, "<h3 class=\"sh\">([^<]*)</h3>"), QStringList{"Jævnstrøm"});
        QCOMPARE(count(dc, "<div class=\"card\">"), 20);

        // The search ignores the chosen topic and lists every topic's hits under its heading.
        const std::string power = glossary("effekt", "Jævnstrøm");
        // More than one heading proves that hits came from outside the chosen topic.
        QVERIFY(captures(power, "<h3 class=\"sh\">([^<]*)</h3>").size() > 1);
        // The number expected in the hit line is taken from the cards themselves, so new entries
        // that match do not break the test.
        const int hits = count(power, "<div class=\"card\">");
        QVERIFY(fl::contains(power, "<p class=\"hint0\">" + std::to_string(hits) +
                                        " ord i alle emner matcher \"effekt\".</p>"));

        struct Case {
            const char* typed;
            const char* findsTerm; // a term among the hits
        } cases[] = {
            {"OHM", "Ohms lov"},
            {"øjeblik", "Øjebliksværdi"},
            {"ØJEBLIK", "Øjebliksværdi"},
            // A keyboard without æ, ø and å; symbols as shown or typed; common names.
            {"fejlstrom", "Fejlstrømsafbryder (RCD)"},
            {"spaendingsfald", "Spændingsfald"},
            {"HPFI", "Fejlstrømsafbryder (RCD)"},
            {"jordfejl", "Fejlstrømsafbryder (RCD)"},
            {"XL", "Induktiv reaktans"},
            {"X_L", "Induktiv reaktans"},
            {"cos phi", "Effektfaktor"},
            {"Zs", "Jordsløjfeimpedans"},
        };
        for (const Case& c : cases) {
            const std::string html = glossary(c.typed, "");
            // The tags on both sides make the term match whole: a longer term that merely begins
            // with "Ohms lov" would not do.
            QVERIFY2(fl::contains(html, std::string("<b class=\"glterm\">") + c.findsTerm + "</b>"),
                     c.typed);
        }
        // Markup is no text: no word holds "sub", and tags around a word find the word. The
        // search text is shown escaped.
        QCOMPARE(glossary("sub", ""), std::string("<p class=\"hint\">Ingen resultater.</p>"));
        // The tags are dropped for the matching, so there are as many cards as for "ohm". In the
        // line shown, only "<" is escaped and ">" stays as it is.
        const std::string tagged = glossary("<i>ohm</i>", "");
        QVERIFY(fl::contains(tagged, "matcher \"&lt;i>ohm&lt;/i>\".</p>"));
        QCOMPARE(count(tagged, "<div class=\"card\">"),
                 count(glossary("ohm", ""), "<div class=\"card\">"));
        QCOMPARE(glossary("xyzzy", ""), std::string("<p class=\"hint\">Ingen resultater.</p>"));
    }

    // The entry that names the query comes first, before those that only mention it; the
    // search's text arrives folded as the page hands it on.
    void glossaryListsTheNamedEntryFirst() {
        struct Case {
            const char* typed;
            const char* first;
        } cases[] = {
            {"rcd", "Fejlstrømsafbryder (RCD)"},
            {"hpfi", "Fejlstrømsafbryder (RCD)"},
            {"impedans", "Impedans"},
            {"spændingsfald", "Spændingsfald"},
        };
        for (const Case& c : cases) {
            // The terms come in sheet order across all headings, so the named entry has to be the
            // first card of the whole sheet, not merely the first under its own topic.
            const QStringList terms =
                captures(glossary(c.typed, ""), "<b class=\"glterm\">([^<]*)</b>");
            // Taking the front of an empty list is undefined, so a search without hits must fail
            // here first.
            QVERIFY2(!terms.isEmpty(), c.typed);
            QCOMPARE(terms.front(), QString::fromUtf8(c.first));
        }
    }

    void glossaryCardByteForByte() {
        const std::string html = glossary("", "");
        QVERIFY(fl::contains(html,
                             "<div class=\"card\"><p><b class=\"glterm\">Spænding</b> <span "
                             "class=\"glsymb\">U <span class=\"crumb\">[V]</span></span></p>"));
        QVERIFY(fl::contains(html, "<a class=\"chip\" href=\"go:ohm\">→ Ohms lov</a> &nbsp; "));
    }

    void finderLevels() {
        // The levels above a topic's own content are expected to read the same with formulas and
        // with calculators, so both go through the same checks.
        for (bool calculators : {false, true}) {
            QCOMPARE(topicSheet("zz", calculators), fl::msgBox("Emnet findes ikke.", true));
            const std::string root = topicSheet("", calculators);
            QVERIFY(fl::contains(root, "5 emner · 16 formler ›"));
            QVERIFY(fl::contains(root, "8 emner · 49 formler ›"));
            // The ">" before the number rules out both "17 formler" and a tile that counts
            // subtopics first, as "5 emner · 16 formler" does.
            QVERIFY(fl::contains(root, ">7 formler ›"));
            QCOMPARE(count(root, "class=\"tile\""), 6);
            // The top level has no introduction; a group opens with its blurb, as checked for "dc"
            // below.
            QVERIFY(!fl::contains(root, "<p class=\"hint\">"));

            const std::string dc = topicSheet("dc", calculators);
            QVERIFY(fl::contains(dc, "<p class=\"hint\">" + fl::findFormulaGroup("dc")->blurb +
                                         "</p>"));
            QVERIFY(fl::contains(dc, "href=\"fm:dc/ohm\""));
        }
        const std::string ohm = topicSheet("dc/ohm", false);
        QVERIFY(fl::contains(ohm, "<h3 class=\"sh\">Formler <span class=\"crumb\">("));
        QVERIFY(fl::contains(ohm, "<a class=\"chip\" href=\"go:ohm\">→ Åbn udregneren</a>"));
        QVERIFY(fl::contains(ohm, "<b>Det betyder bogstaverne:</b>"));
        QVERIFY(fl::contains(ohm, "Omskrevet til hver størrelse:"));
        // A formula card is one Tab stop: its "Åbn udregneren", and no second link beside it
        // that does the same. Likewise a calculator tile.
        for (bool calculators : {false, true}) {
            const std::string level = topicSheet("dc/ohm", calculators);
            // The closing quote in the pattern keeps an id from also counting links to longer ids
            // that begin the same way.
            for (const std::string& id : fl::findFormulaGroup("dc/ohm")->formulaIds)
                QVERIFY2(count(level, "href=\"go:" + id + "\"") == 1, id.c_str());
        }
        const std::string ohmTiles = topicSheet("dc/ohm", true);
        QVERIFY(fl::contains(ohmTiles, "<h3 class=\"sh\">Udregnere <span class=\"crumb\">("));
        QVERIFY(fl::contains(ohmTiles,
                             ") – klik på en, skriv det du kender, og lad det du søger stå "
                             "tomt</span></h3>"));
        QVERIFY(fl::contains(ohmTiles, "<a href=\"go:ohm\">"));
        QVERIFY(fl::contains(ohmTiles, "Åbn udregneren ›"));
        // The two forms exclude each other: with calculators, no formula card is left on the
        // sheet.
        QVERIFY(!fl::contains(ohmTiles, "<div class=\"card\">"));
        // One formula: the bare heading.
        QVERIFY(fl::contains(topicSheet("dc/mod", false), "<h3 class=\"sh\">Formler</h3>"));
    }

    void finderUnderAPolicy() {
        fl::settings().lockedFeatures = {"ac_trefase"};
        for (bool calculators : {false, true}) {
            const std::string root = topicSheet("", calculators);
            QCOMPARE(count(root, "class=\"tile\""), 5);
            // Tiles stand three to a row. The usual six fill two rows; five leave the second row
            // one short, and a single blank cell fills it so that the columns keep their width.
            QCOMPARE(count(root, "<td width=\"33%\"></td>"), 1);
            const std::string yd = topicSheet("tf/yd", calculators);
            // A locked topic can still be opened by its path. Comparing the whole sheet shows that
            // it then holds the blurb and the message and no formulas.
            QCOMPARE(yd, "<p class=\"hint\">" + fl::findFormulaGroup("tf/yd")->blurb + "</p>" +
                             fl::msgBox("Din lærer har slået dette emne fra.", false));
        }
    }

    void ownFormulaSheet() {
        // The sheet prints a local date, so the zone is fixed before the clock is. The instant
        // below is 09:00 UTC, one hour behind Copenhagen in December. `tzset` makes the C library
        // read the changed variable.
        qputenv("TZ", "Europe/Copenhagen");
        tzset();
        // 9 December 2026, 10:00 local time.
        fl::ClockOverride clock([] { return std::int64_t(1796806800000); });
        // The set sorts capitals before small letters, so "Pac" comes first in it, yet the sheet
        // opens with "ohm": the order comes from the catalogue, not from the choice.
        const std::set<std::string> nine = {"Pac",   "XC",   "XL",  "ZRLC", "ohm",
                                            "power", "tfID", "tfP", "tfUY"};
        const std::string sheet = formulaSheet(nine, true, true);
        QVERIFY(fl::contains(
            sheet, "<div class=\"crumb\">Min formelsamling · 9.12.2026 · 9 formler</div>"));
        QVERIFY(fl::contains(sheet,
                             "<p class=\"crumb\"><span class=\"v\">U</span> = spænding [V] · <span "
                             "class=\"v\">I</span> = strøm [A] · <span class=\"v\">R</span> = "
                             "modstand [Ω]</p>"));
        // The "ohm" block, the first of the sheet, kept whole on a printed page.
        QVERIFY(fl::contains(
            sheet, "</div><h3 class=\"sh\">El-lære – Jævnstrøm</h3><div class=\"keep\"><p "
                   "class=\"mftitle\">Ohms lov "
                   "<span class=\"crumb\">(formelsamlingen s. 3)</span></p><p "
                   "class=\"eqsheet\"><span class=\"v\">U</span> = <span "
                   "class=\"v\">I</span> · <span class=\"v\">R</span></p><p "
                   "class=\"mfforms\"><span class=\"v\">I</span> = <img class=\"math\" "
                   "src=\"m:1\"> &nbsp;&nbsp;·&nbsp;&nbsp; <span class=\"v\">R</span> = <img "
                   "class=\"math\" src=\"m:3\"></p><p class=\"crumb\"><span class=\"v\">U</span> "
                   "= spænding [V] · <span class=\"v\">I</span> = strøm [A] · <span "
                   "class=\"v\">R</span> = modstand [Ω]</p></div><div class=\"keep\"><p "
                   "class=\"mftitle\">"));
        // Each comparison adds 0 or 1. Only a formula with at least two solved forms is expected
        // to get a line of them, and every id here must exist, since the lookup is dereferenced
        // directly.
        int manyForms = 0;
        for (const std::string& id : nine)
            manyForms += fl::findFormula(id)->solved.size() >= 2;
        QCOMPARE(count(sheet, "<p class=\"mfforms\">"), manyForms);
        // Each option is switched off alone, to show that it removes its own lines.
        QVERIFY(!fl::contains(formulaSheet(nine, false, true), "mfforms"));
        QVERIFY(!fl::contains(formulaSheet(nine, true, false), "= spænding"));
        // Unknown ids and closed formulas are not listed nor counted.
        QCOMPARE(formulaSheet({"", "nope"}, true, true),
                 std::string("<p class=\"hint\">Vælg mindst én formel.</p>"));
        // Choosing nothing and choosing only ids that match nothing end in the same hint.
        QCOMPARE(formulaSheet({}, true, true),
                 std::string("<p class=\"hint\">Vælg mindst én formel.</p>"));
        // A heading each time group and category change in catalogue order.
        std::set<std::string> every;
        int changes = 0;
        std::string previous;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            every.insert(entry.id);
            // A formula without a category goes under "Andet" within its group.
            const std::string heading =
                entry.group + " – " + (entry.category.empty() ? "Andet" : entry.category);
            // Counts changes, not different headings: the run A, A, B, A gives 3. `previous`
            // starts empty, so the first entry always counts as a change.
            changes += heading != previous;
            previous = heading;
        }
        QCOMPARE(count(formulaSheet(every, false, false), "<h3 class=\"sh\">"), changes);
        fl::settings().lockedFeatures = {"ac_trefase"};
        // The lock closes the three ids that begin with "tf", and 9 − 3 = 6.
        QVERIFY(fl::contains(formulaSheet(nine, true, true), "· 6 formler</div>"));
        // A single formula takes the singular word in the heading.
        QVERIFY(fl::contains(formulaSheet({"ohm"}, true, true), "· 1 formel</div>"));
    }
};

QTEST_MAIN(TestReferenceSheets)
#include "tst_reference_sheets.moc"
