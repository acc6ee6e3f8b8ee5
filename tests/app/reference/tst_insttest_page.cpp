/*
 * Checks the installation-test reference page through a real main window: its three tabs, the
 * links inside its sheets and its calculator. The sheet a tab shows is compared with renderTab's
 * output for the same key, and that output is checked against the test data and literal HTML. The
 * chosen tab travels through the key-value store as insttest_tab, so tests seed that key before
 * opening the page or read it after a click. The helpers act as a user would, with mouse clicks
 * and key presses, and read back HTML, marks and notes.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"
#include "inst_fixture.h"
#include "pages/result_area.h"
#include "reference/inst_tests.h"
#include "reference/insttest_page.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace {

// Navigating comes first, so that the page is in the window's cache when it is looked up. The cast
// gives null if the cached widget is absent or of another type; callers use the result unchecked.
app::InstTestPage* openInstTestPage(app::MainWindow& window) {
    window.navigate(QStringLiteral("insttest"));
    return qobject_cast<app::InstTestPage*>(window.cachedPage(QStringLiteral("insttest")));
}

// Returns the store keys of the marked tabs, not their captions. A list rather than one key lets a
// comparison catch no mark or two marks at once. A button that is missing or not styled as a tab
// yields "missing tab", which equals no expected list.
QStringList markedTabs(app::InstTestPage* page) {
    QStringList on;
    const char* const tabs[][2] = {
        {"hvad", "Forklaring"}, {"hvordan", "Sådan gør du"}, {"beregn", "Udregner"}};
    for (const auto& tab : tabs) {
        QPushButton* b = insttest::button(page, QString::fromUtf8(tab[1]));
        if (!b || b->property("class").toString() != QStringLiteral("tab"))
            return {QStringLiteral("missing tab")};
        // A property that was not set reads as an invalid variant, which counts as off.
        if (b->property("on").toBool())
            on << QString::fromUtf8(tab[0]);
    }
    return on;
}

// Renders a tab's sheet apart from any page, giving the text that page->tabSheet() must show for
// the same key.
std::string tabSheet(const std::string& key) {
    return app::buildSheet([&] { return app::InstTestPage::renderTab(key); }).html;
}

QLineEdit* edit(app::InstTestPage* page, const char* symbol) {
    return page->calculatorCard()->field(QString::fromLatin1(symbol))->edit;
}

// Types through key events, so the page reacts as it does to a user's typing. Selecting all and
// deleting first removes the old text; an empty text then sends no further keys and leaves the
// field empty.
void setText(app::InstTestPage* page, const char* symbol, const char* text) {
    QLineEdit* e = edit(page, symbol);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, QString::fromUtf8(text));
}

void click(app::InstTestPage* page, const char* text) {
    QTest::mouseClick(insttest::button(page, QString::fromUtf8(text)), Qt::LeftButton);
}

std::string result(app::InstTestPage* page) {
    return page->resultArea()->view()->html();
}

// A hidden note counts as no note, whatever text it may still hold, so callers compare with an
// empty string.
std::string note(app::InstTestPage* page) {
    return page->notes()->isHidden() ? std::string() : page->notes()->html();
}

} // namespace

// Qt Test runs the private slots as test functions, apart from initTestCase, which runs once at
// the start, and init, which runs before each test. The shell is shared by them all, hence the
// reset in init.
class TestInstTestPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void explanationTab() {
        const auto& tests = fl::instTests();
        const std::string html = tabSheet("hvad");
        QVERIFY(fl::contains(html,
                             "<tr><th>Nr.</th><th>Prøve</th><th>Kapitel</th><th>Tilstand</th><th>"
                             "Grænse (kort)</th></tr>"));
        // The position is carried from row to row, so each search starts at the previous hit. A
        // row that stands before its predecessor is not found, which makes this a check of order
        // as well as content.
        std::size_t at = 0;
        for (std::size_t i = 0; i < tests.size(); ++i) {
            at = html.find("<tr><td><b>" + std::to_string(i + 1) +
                               "</b></td><td style=\"text-align:left\"><a href=\"#t-" +
                               tests[i].id + "\">" + tests[i].title + "</a></td>",
                           at);
            // A failed check leaves the test function here, so the next search does not start from
            // npos. The message names the test whose row is missing.
            QVERIFY2(at != std::string::npos, tests[i].id.c_str());
            QVERIFY(fl::contains(html, "<a name=\"t-" + tests[i].id + "\"></a>"));
        }
        QCOMPARE(tests.size(), std::size_t(8));
        // Together with the count above, this shows that the table ends at row 8.
        QVERIFY(!fl::contains(html, "<td><b>9</b>"));
        QVERIFY(fl::contains(html, "Beskyttelsesledernes og udligningens forbindelse <span "
                                   "class=\"crumb\">· kapitel 6.4.3.2 · spændingsløs</span></h3>"));
        // Only "re" and "fald" carry more than the way to the procedure.
        QCOMPARE(insttest::count(html, "href=\"tab:hvordan\""), 8);
        // One chip for each of the eight tests leads to the procedure. The three extra ones match
        // the three links counted singly below: go:instRe, tab:beregn and go:kabel.
        QCOMPARE(insttest::count(html, "class=\"chip\""), 8 + 3);
        QCOMPARE(insttest::count(html, "href=\"go:instRe\""), 1);
        QCOMPARE(insttest::count(html, "href=\"tab:beregn\""), 1);
        QCOMPARE(insttest::count(html, "href=\"go:kabel\""), 1);
        QVERIFY(fl::contains(html, "<p><a class=\"btn primary\" href=\"cards:test\">Øv test af "
                                   "installation med kort</a></p>"));
        QVERIFY(fl::contains(html, "ikke bare \"OK\".</li>"));
    }

    void procedureTab() {
        const auto& tests = fl::instTests();
        const std::string html = tabSheet("hvordan");
        int tips = 0;
        for (std::size_t i = 0; i < tests.size(); ++i) {
            QVERIFY(fl::contains(html, "<h3 class=\"sh\">" + std::to_string(i + 1) + ". " +
                                           tests[i].title + " <span class=\"crumb\">· " +
                                           fl::lower(tests[i].state) + "</span></h3>"));
            // The expected number of tips is taken from the data, so a tip added to or removed
            // from a test needs no change here.
            tips += tests[i].tip.empty() ? 0 : 1;
        }
        // Without this, data with no tips and a sheet with no tips would agree at 0 and the next
        // comparison would prove nothing.
        QVERIFY(tips > 0);
        QCOMPARE(insttest::count(html, "<b>Tip:</b>"), tips);
        QCOMPARE(insttest::count(html, "<ol>"), 8);
        QCOMPARE(insttest::count(html, "href=\"tab:hvad\""), 8);
        QCOMPARE(insttest::count(html, "href=\"tab:beregn\""), 2);
        QVERIFY(fl::contains(html, "<tr><td>5 · IΔn</td><td>≤ 40 ms</td><td>50–150 ms</td></tr>"
                                   "</table></div>"));
        // Danish genitive: no apostrophe.
        QVERIFY(fl::contains(html, "(Metrels vejledning)"));
        QVERIFY(!fl::contains(html, "'s vejledning"));
        // Any other key shows the procedure.
        QCOMPARE(tabSheet("xyz"), html);
        QCOMPARE(tabSheet(""), html);
    }

    // Walks through the ways a tab gets chosen: the default on a first visit, a click, a key
    // stored while another page is shown, and an unknown key. After each, the mark, the stored key
    // or the visible part of the page must agree.
    void tabsFollowButtonsAndTheStore() {
        app::MainWindow window;
        app::InstTestPage* page = openInstTestPage(window);
        QCOMPARE(markedTabs(page), QStringList{"hvad"});
        QVERIFY(page->calculatorCard()->isHidden());
        QVERIFY(page->resultArea()->isHidden());
        QCOMPARE(page->tabSheet()->html(), tabSheet("hvad"));
        bool credited = false;
        // The credit is looked for in every label on the page, so the test does not depend on the
        // label's place or object name.
        for (const QLabel* label : page->findChildren<QLabel*>())
            credited |= label->text().contains(QStringLiteral("Bygger på Metrels vejledning til"));
        QVERIFY(credited);

        click(page, "Sådan gør du");
        QCOMPARE(markedTabs(page), QStringList{"hvordan"});
        QCOMPARE(insttest::storedText("insttest_tab"), std::string("hvordan"));
        QCOMPARE(page->tabSheet()->html(), tabSheet("hvordan"));

        // Another page stores a tab; showing the page follows it.
        window.navigate(QStringLiteral("hjem"));
        fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue("beregn"));
        // The returned pointer is dropped because page is still used below: coming back must
        // refresh the cached page, not replace it.
        openInstTestPage(window);
        QCOMPARE(markedTabs(page), QStringList{"beregn"});
        QVERIFY(!page->calculatorCard()->isHidden());
        QVERIFY(page->tabSheet()->isHidden());

        fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue("xyz"));
        // A second window has its own page, which meets the unknown key on its first showing. No
        // tab is marked, yet the procedure is shown, as renderTab does for a key it does not know.
        app::MainWindow other;
        app::InstTestPage* second = openInstTestPage(other);
        QCOMPARE(markedTabs(second), QStringList());
        QVERIFY(second->calculatorCard()->isHidden());
        QCOMPARE(second->tabSheet()->html(), tabSheet("hvordan"));
    }

    void titleScrollsToItsCard() {
        app::MainWindow window;
        // The height is kept low so that the sheet is taller than the view; without room to
        // scroll, the bar would stay at 0 and the checks below would fail.
        window.resize(1200, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::InstTestPage* page = openInstTestPage(window);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        QVERIFY(insttest::clickLink(page->tabSheet(), QStringLiteral("#t-re")));
        QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
        QTest::qWait(300); // the scroll animation
        QCOMPARE(markedTabs(page), QStringList{"hvad"});
        // Following a link within the sheet is no choice of tab, so the key must still be absent
        // from the store.
        QCOMPARE(insttest::storedText("insttest_tab"), std::string("<none>"));
        // Read after the wait, when the scroll has come to rest. A value caught midway could be
        // smaller than the final one and spoil the comparison with the position of the "pe" card,
        // which lies higher up.
        const int reached = page->verticalScrollBar()->value();
        QVERIFY(insttest::clickLink(page->tabSheet(), QStringLiteral("#t-pe")));
        QTRY_VERIFY(page->verticalScrollBar()->value() < reached);
    }

    void homeSearchChipOpensTheExplanation() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Starting on the calculator makes the switch visible: the hit must override both the
        // stored tab and the state of a page that is already cached.
        fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue("beregn"));
        app::InstTestPage* page = openInstTestPage(window);
        QCOMPARE(markedTabs(page), QStringList{"beregn"});
        window.navigate(QStringLiteral("hjem"));
        QWidget* home = window.cachedPage(QStringLiteral("hjem"));
        auto* search = home->findChild<QLineEdit*>(QStringLiteral("homeSearch"));
        QTest::keyClicks(search, QStringLiteral("lampeudtag"));
        auto* hits = home->findChild<app::SheetView*>(QStringLiteral("homeHits"));
        // The link is clicked in the hit list that the typed word has filled, so search, hit and
        // navigation are tested as one path.
        QVERIFY(insttest::clickLink(hits, QStringLiteral("it:pe")));
        QCOMPARE(window.currentPageId(), QStringLiteral("insttest"));
        QCOMPARE(markedTabs(page), QStringList{"hvad"});
        QVERIFY(!page->tabSheet()->isHidden());
    }

    void deckButton() {
        // Seeding an empty object makes the expected dump exact: after the click it holds the deck
        // and the mode and nothing else.
        fl::KeyValueStore::instance().set("fc_opt", fl::JsonValue::makeObject());
        // The explanation's card link is checked in explanationTab; starting here on the procedure
        // shows that this sheet carries a working one too.
        fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue("hvordan"));
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::InstTestPage* page = openInstTestPage(window);
        QVERIFY(insttest::clickLink(page->tabSheet(), QStringLiteral("cards:test")));
        QCOMPARE(shelltest::stored("fc_opt").dump(),
                 std::string(R"({"deck":"inst:test","mode":"nf"})"));
        QCOMPARE(window.currentPageId(), QStringLiteral("formelkort"));
    }

    void calculator() {
        app::MainWindow window;
        window.show();
        // The focus check below needs an active window, since QApplication::focusWidget() is null
        // while none of the program's windows has the focus.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        app::InstTestPage* page = openInstTestPage(window);
        click(page, "Udregner");
        QCOMPARE(insttest::storedText("insttest_tab"), std::string("beregn"));
        QCOMPARE(markedTabs(page), QStringList{"beregn"});
        QVERIFY(page->tabSheet()->isHidden());
        // The cursor is placed in U1, the one field that starts empty; the other three hold
        // examples, as the next comparison shows.
        QCOMPARE(QApplication::focusWidget(), edit(page, "U1"));
        QCOMPARE(page->calculatorCard()->texts(),
                 (std::map<std::string, std::string>{
                     {"I_dn", "30m"}, {"U0", "230"}, {"U1", ""}, {"U_L", "50"}}));
        // The outlet's field is named as the sheet and its messages name it.
        QVERIFY(page->calculatorCard()
                    ->field(QStringLiteral("U1"))
                    ->symbolLabel->text()
                    .contains(QStringLiteral("U<sub>udtag</sub>")));
        auto* group = page->calculatorCard()->findChild<QComboBox*>();
        QCOMPARE(group->currentText(), QStringLiteral("Andre grupper – grænse 5 %"));

        // One row is one press of "Beregn". The four texts are typed as they stand, with "" for an
        // empty field; shown and shown2 must both appear, and an empty shown2 asks for nothing
        // more.
        struct Case {
            const char* uL;
            const char* iDn;
            const char* u0;
            const char* u1;
            bool lighting;
            const char* shown; // in the result, or in the note when noted
            const char* shown2;
            bool noted;
            const char* marked = ""; // the fields the note is about, shown as wrong
        };
        // R_e = 50 / 0,03 = 1666,7 Ω; dU = 5 V of 230 V = 2,1739 %; 12 V = 5,2174 %.
        const Case cases[] = {
            {"50", "30m", "230", "225", true, "1666,7 Ω", "2,1739 % ≤ 3 %", false},
            {"50", "30m", "230", "218", false, "5,2174 % > 5 %", "<p class=\"bad\">✗ ", false},
            {"", "", "", "", false, "Udfyld tilladt berøringsspænding", "", true},
            // The field at fault is named and marked.
            {"50", "0", "", "", false, "skal være større end 0 A.", "I<sub>Δn</sub>", true, "I_dn"},
            {"0", "30m", "", "", false, "skal være større end 0 V.", "U<sub>L</sub>", true, "U_L"},
            {"", "", "0", "225", false, "skal være en forsyningsspænding",
             "U<sub>tilslutning</sub>", true, "U0"},
            // An outlet above the supply point is a measuring error, never within the limit.
            {"", "", "230", "240", false, "det er en måle- eller tastefejl", "", true, "U0 U1"},
            // The voltage to earth is no touch-voltage limit: no 7667 Ω in silence.
            {"230", "30m", "", "", false, "er ingen grænse for berøringsspændingen",
             "grænsen for jordsløjfeimpedansen", true, "U_L"},
        };
        // The rows run on the same page in this order, so each also checks that the outcome before
        // it is gone: the third row must clear the result of the second, and its own note must not
        // leave marks on the fourth.
        for (const Case& c : cases) {
            setText(page, "U_L", c.uL);
            setText(page, "I_dn", c.iDn);
            setText(page, "U0", c.u0);
            setText(page, "U1", c.u1);
            // Index 1 is the lighting group with its 3 % limit, index 0 the other groups with 5 %.
            // The same supply voltage can therefore pass or fail depending on this choice.
            group->setCurrentIndex(c.lighting ? 1 : 0);
            const std::size_t before = window.resultList().size();
            click(page, "Beregn");
            // Compares addresses to pick out the first row, as c refers into the array. In later
            // rows the list also holds earlier results, so the exact names could not be compared.
            if (&c == cases) {
                // R_e, dU and dUp offered in that order: the newest first.
                std::vector<std::string> names;
                for (const app::ResultEntry& e : window.resultList())
                    names.push_back(e.name);
                QCOMPARE(names, (std::vector<std::string>{"dUp", "dU", "R_e"}));
                // The oldest entry is last, so back() is R_e. It must hold the unrounded 1666.66…,
                // not the 1666,7 shown in the sheet.
                QCOMPARE(window.resultList().back().value, 50 / 0.03);
            }
            // Blanks around both strings make the search match whole symbols: "U0 U1" becomes " U0
            // U1 ", where " U1 " is found and " U_L " is not. Fields not listed must be unmarked,
            // so leftover marks fail too.
            for (const char* key : {"U_L", "I_dn", "U0", "U1"})
                QCOMPARE(
                    edit(page, key)->property("class").toString() == QStringLiteral("err"),
                    fl::contains(" " + std::string(c.marked) + " ", " " + std::string(key) + " "));
            if (c.noted) {
                QVERIFY2(fl::contains(note(page), c.shown), note(page).c_str());
                QVERIFY2(fl::contains(note(page), c.shown2), note(page).c_str());
                QCOMPARE(result(page), std::string());
                // A refused computation may not offer any value to the result list, not even one
                // from the part of the input that was in order.
                QCOMPARE(window.resultList().size(), before);
            } else {
                QVERIFY2(fl::contains(result(page), c.shown), result(page).c_str());
                QVERIFY(fl::contains(result(page), c.shown2));
                QCOMPARE(note(page), std::string());
            }
        }
        // Enter computes too, and a success hides the last note.
        setText(page, "U_L", "");
        setText(page, "I_dn", "30m");
        setText(page, "U0", "230");
        setText(page, "U1", "225");
        // The last row above ended with a note, so there is one to hide. U_L is empty here, which
        // leaves just the voltage drop: 5 V of 230 V, 2,1739 %.
        QTest::keyClick(edit(page, "U1"), Qt::Key_Return);
        QCOMPARE(note(page), std::string());
        QVERIFY(fl::contains(result(page), "2,1739 %"));
        QCOMPARE(window.resultList().front().name, std::string("dUp"));

        // A settings change reruns the texts of the last computation, not the edited ones.
        setText(page, "U1", "218");
        // The field now says 218, which would give 12 V or 5.2174 %. Seeing 2.1739 % with a point
        // shows that the stored texts were computed again in the new number format.
        window.setDecimalComma(false);
        QVERIFY2(fl::contains(result(page), "2.1739 %"), result(page).c_str());

        // "Ryd": the examples come back, the group stays.
        group->setCurrentIndex(1);
        click(page, "Ryd");
        QCOMPARE(page->calculatorCard()->texts(),
                 (std::map<std::string, std::string>{
                     {"I_dn", "30m"}, {"U0", "230"}, {"U1", ""}, {"U_L", "50"}}));
        QCOMPARE(group->currentIndex(), 1);
        QCOMPARE(result(page), std::string());
        QCOMPARE(note(page), std::string());
    }

    // A bare 30 for IΔn reads as 30 A, as every field reads a bare number; the field's line and
    // the sheet say so and what to type for 30 mA, and what they suggest reads as meant.
    void bareResidualCurrentIsSaid() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::InstTestPage* page = openInstTestPage(window);
        click(page, "Udregner");
        app::ValueField* field = page->calculatorCard()->field(QStringLiteral("I_dn"));
        setText(page, "U_L", "50");
        // With both voltages empty, the sheet and the newest entry in the result list come from
        // U_L and I_dn alone.
        setText(page, "U0", "");
        setText(page, "U1", "");
        setText(page, "I_dn", "30");
        // The reading appears while typing, before "Beregn" is pressed.
        QCOMPARE(field->interpLabel->text(),
                 QStringLiteral("= 30 A (mener du 30 mA, så skriv 30m)"));
        click(page, "Beregn");
        QVERIFY2(fl::contains(result(page), "er læst som <b>30 A</b>"), result(page).c_str());
        QVERIFY2(fl::contains(result(page), "1,6667 Ω"), result(page).c_str());
        // 50 V / 30 A = 1,6667 Ω: the bare number is computed as it is read and not quietly turned
        // into 30 mA, which would give a value 1000 times larger.
        QCOMPARE(window.resultList().front().value, 50 / 30.0);

        setText(page, "I_dn", "30m");
        QCOMPARE(field->interpLabel->text(), QStringLiteral("= 0,03"));
        click(page, "Beregn");
        // With the unit prefix typed, the remark must disappear from the sheet as well as from the
        // field's line.
        QVERIFY(!fl::contains(result(page), "er læst som"));
        QVERIFY2(fl::contains(result(page), "1666,7 Ω"), result(page).c_str());
        QCOMPARE(window.resultList().front().value, 50 / 0.03);
    }
};

// Supplies main() with a QApplication and runs the class. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInstTestPage)
#include "tst_insttest_page.moc"
