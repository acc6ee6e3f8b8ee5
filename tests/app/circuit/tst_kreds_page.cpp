/*
 * Drives the circuit pages through a real main window with simulated mouse and keys, and checks
 * what the page shows against the drawing in memory, the key-value store and, after a reload, the
 * file on disk. The drawing and the store are shared by the whole process, so both are reset
 * before each test. Tests that imitate a restart destroy the window in an inner scope, load the
 * store again and clear the drawing in memory before opening a new window. Questions are answered
 * by a reply set up before the click that raises them.
 */
#include <functional>

#include <QComboBox>
#include <QLabel>

#include "circuit/circuit_edit.h"
#include "circuit/circuit_store.h"
#include "core/palette.h"
#include "core/store.h"
#include "header_fit.h"
#include "kreds_fixture.h"
#include "settle.h"

using namespace kredstest;

namespace {

// Pending events run first, so that a redraw queued by the click just made is done before the row
// is read. A page without a tool row gives "<no row>", which keeps it apart from a row that is
// there but offers no buttons, an empty list.
QStringList editButtons(app::KredsPage* page) {
    QCoreApplication::processEvents();
    QWidget* row = toolRowOf(page);
    return row ? buttonTexts(row) : QStringList{QStringLiteral("<no row>")};
}

// Returns the first label of the tool row that is not hidden, as its source with the markup in it,
// so callers compare against texts such as "Valgt: <b>hele kredsen</b>". If all labels are hidden
// the result is an empty string.
QString selectedLabel(app::KredsPage* page) {
    QCoreApplication::processEvents();
    for (QLabel* l : toolRowOf(page)->findChildren<QLabel*>())
        if (!l->isHidden())
            return app::labelSource(l);
    return {};
}

using apptest::settle;

// Column labels of the component table that are cut, and columns that reach past the table's
// view or the table past the page's right edge.
QStringList tableFaults(app::KredsPage* page) {
    // An empty list means the table fits. Each fault carries its measured numbers, so a failing
    // run tells how far off the layout is.
    QTableWidget* components = table(page);
    QStringList faults = shelltest::cutHeaderLabels(components->horizontalHeader());
    // The header's length is the sum of its column widths, also of what is scrolled out of view,
    // so a table that would need sideways scrolling shows up as length > viewport width.
    const int columns = components->horizontalHeader()->length();
    if (columns > components->viewport()->width())
        faults << QStringLiteral("columns %1 wide in a view of %2")
                      .arg(columns)
                      .arg(components->viewport()->width());
    // The table's right edge is mapped into the page's viewport, so both numbers in the comparison
    // are in the same coordinates. An edge exactly at the viewport's width still counts as inside.
    const int edge = components->mapTo(page->viewport(), QPoint(components->width(), 0)).x();
    if (edge > page->viewport()->width())
        faults << QStringLiteral("table ends at %1 of %2").arg(edge).arg(page->viewport()->width());
    return faults;
}

} // namespace

class TestKredsPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    // Qt Test calls this before each test function and also before each data row, so the rows of a
    // data-driven test do not see each other's drawings.
    void init() {
        shell.reset();
        freshCircuitState();
    }

    // The window is not shown here, so labels and buttons are looked up among the page's children,
    // not by what is visible on screen. One window goes through all four variants in turn.
    void headingsAndButtonsPerVariant() {
        struct Case {
            const char* id;
            const char* crumb;
            const char* heading;
            const char* primary;
        } cases[] = {
            {"kreds", "Kredsløb – jævnstrøm", "Tegn et kredsløb, jævnstrøm", "Beregn"},
            {"kredsguide", "Kredsløb – jævnstrøm", "Kredsløb – fremgangsmåde, jævnstrøm",
             "Vis fremgangsmåden"},
            {"kredsac", "Kredsløb – vekselstrøm", "Tegn et kredsløb, vekselstrøm", "Beregn"},
            {"kredsguideac", "Kredsløb – vekselstrøm", "Kredsløb – fremgangsmåde, vekselstrøm",
             "Vis fremgangsmåden"},
        };
        app::MainWindow window;
        for (const Case& c : cases) {
            app::KredsPage* page = open(window, c.id);
            QVERIFY2(page, c.id);
            QStringList labels;
            // The texts are gathered once per page, and the crumb and the heading are each matched
            // as a whole label text, so a label merely containing the words does not count.
            for (QLabel* l : page->findChildren<QLabel*>())
                labels << l->text();
            QVERIFY2(labels.contains(QString::fromUtf8(c.crumb)), c.id);
            QVERIFY2(labels.contains(QString::fromUtf8(c.heading)), c.id);
            for (const char* b : {"Opgaveark", "Kopiér kredsløb", "Indsæt kredsløb",
                                  "Vælg hele kredsen", "Start forfra", "Åbn", "Gem som…", "Omdøb"})
                QVERIFY2(button(page, QString::fromUtf8(b)), b);
            QVERIFY2(button(page, QString::fromUtf8(c.primary)), c.id);
        }
    }

    // Tries a list of symbols on each page and keeps those that have a field. The list mixes
    // symbols of both kinds, so the comparison also catches a field that turns up on the wrong
    // page. The order of the result is that of the tried list, not of the layout.
    void sourceFieldsByKind() {
        app::MainWindow window;
        app::KredsPage* dc = open(window, "kreds");
        QStringList dcFields;
        for (const char* s : {"U", "I", "P_tot", "R_tot", "f", "Z", "cosphi", "P"})
            if (source(dc, QString::fromLatin1(s)))
                dcFields << QString::fromLatin1(s);
        QCOMPARE(dcFields, (QStringList{"U", "I", "P_tot", "R_tot"}));
        // P_tot and R_tot are stored under "P" and "R".
        QTest::keyClicks(source(dc, "P_tot")->edit, "100");
        QTest::keyClicks(source(dc, "R_tot")->edit, "5");
        // The two totals are typed under their field names and read back under the shorter keys.
        // The stored members are compared as strings, since the typed text is what is kept, not a
        // number made from it.
        const fl::JsonValue src = shelltest::stored("kreds").member("src");
        QCOMPARE(src.member("P").str(), std::string("100"));
        QCOMPARE(src.member("R").str(), std::string("5"));

        app::KredsPage* acPage = open(window, "kredsac");
        QStringList acFields;
        for (const char* s : {"U", "f", "I", "Z", "P", "cosphi", "P_tot", "R_tot"})
            if (source(acPage, QString::fromLatin1(s)))
                acFields << QString::fromLatin1(s);
        QCOMPARE(acFields, (QStringList{"U", "f", "I", "Z", "P", "cosphi"}));
        // Nothing has been typed on this page yet, so 50 is the value the field starts with.
        QCOMPARE(source(acPage, "f")->text(), QStringLiteral("50"));
    }

    // Walks the selection from nothing to a part in the root, a part in a group, the group itself
    // and the whole circuit, and checks the label and the buttons on the way. The buttons are
    // compared in order, so moving one in the row fails the test.
    void inspectorOffersWhatFitsTheSelection() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QCOMPARE(editButtons(page), QStringList{});
        QVERIFY(selectedLabel(page).startsWith(QStringLiteral("Klik på en komponent")));
        pasteCircuit(page, kGroupCircuit);

        clickNode(page, "R1"); // directly in the root
        QCOMPARE(selectedLabel(page), QStringLiteral("Valgt: <b>R<sub>1</sub> (modstand)</b>"));
        QCOMPARE(editButtons(page),
                 (QStringList{"+ Modstand i serie", "+ Modstand parallelt", "+ Amperemeter i serie",
                              "+ Voltmeter parallelt", "Slet"}));
        clickNode(page, "R2"); // inside a parallel group
        // Compared with R1 in the root there is one button more, "Vælg gruppen udenom", because R2
        // has a group around it to step out to.
        QCOMPARE(editButtons(page),
                 (QStringList{"+ Modstand i serie", "+ Modstand parallelt", "+ Amperemeter i serie",
                              "+ Voltmeter parallelt", "Vælg gruppen udenom", "Slet"}));
        click(page, QStringLiteral("Vælg gruppen udenom"));
        QCOMPARE(selectedLabel(page), QStringLiteral("Valgt: <b>parallelgruppe A</b>"));
        click(page, QStringLiteral("Vælg hele kredsen"));
        QCOMPARE(selectedLabel(page), QStringLiteral("Valgt: <b>hele kredsen</b>"));
        // The root emptied: only the series additions and "Slet" are left, and the picture
        // gives way to the empty hint.
        answer(QStringLiteral("Ja"));
        clickTool(page, QStringLiteral("Slet"));
        // The whole circuit is selected again after the deletion, since the buttons depend on the
        // selection. "Slet" stays on offer even with nothing left in the circuit.
        click(page, QStringLiteral("Vælg hele kredsen"));
        QCOMPARE(editButtons(page),
                 (QStringList{"+ Modstand i serie", "+ Amperemeter i serie", "Slet"}));
        QVERIFY(editor(page)->isHidden());
        // The hint must be shown, not merely exist: a hidden label with the same text does not set
        // the flag.
        bool hint = false;
        for (QLabel* l : page->findChildren<QLabel*>())
            hint |= !l->isHidden() && l->text().startsWith(QStringLiteral("Kredsen er tom."));
        QVERIFY(hint);

        app::KredsPage* acPage = open(window, "kredsac");
        click(acPage, QStringLiteral("Vælg hele kredsen"));
        answer(QStringLiteral("Ja"));
        clickTool(acPage, QStringLiteral("Slet"));
        click(acPage, QStringLiteral("Vælg hele kredsen"));
        // The emptied alternating-current circuit offers coil and capacitor besides the resistor.
        // As on the direct-current page, the parallel additions and the voltmeter are gone, since
        // there is no part to put them across.
        QCOMPARE(editButtons(acPage),
                 (QStringList{"+ Modstand i serie", "+ Spole i serie", "+ Kondensator i serie",
                              "+ Amperemeter i serie", "Slet"}));
    }

    void tableColumnsAndCells() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QCOMPARE(headers(page), (QStringList{"Navn", "Type", "Værdi", "Kendt U [V]", "Kendt I [A]",
                                             "Kendt P [W]"}));
        clickNode(page, "R1");
        click(page, QStringLiteral("+ Amperemeter i serie"));
        // One meter in the circuit changes the headings for the whole table: "Værdi" becomes
        // "Værdi / måler viser", and a column for the meter's inner resistance comes in after it,
        // so six columns become seven.
        QCOMPARE(headers(page),
                 (QStringList{"Navn", "Type", "Værdi / måler viser", "Målerens indre R [Ω]",
                              "Kendt U [V]", "Kendt I [A]", "Kendt P [W]"}));
        QCOMPARE(cell(page, "A1", "Værdi")->placeholderText(), QStringLiteral("viser (kendt) [A]"));
        QCOMPARE(cell(page, "A1", "Målerens")->placeholderText(), QStringLiteral("tom = ideel"));
        // A null cell means that the row has no editor in that column. The ammeter takes no known
        // voltage, and the resistor has no inner resistance of a meter.
        QVERIFY(!cell(page, "A1", "Kendt U"));
        QVERIFY(!cell(page, "R1", "Målerens"));
        QCOMPARE(cell(page, "R1", "Værdi")->placeholderText(), QStringLiteral("Ω"));

        answer(QStringLiteral("Ja")); // the drawing with the ammeter is replaced
        pasteCircuit(page, kGroupCircuit);
        // A group's row on a direct-current page: R, U, I, P editors.
        QCOMPARE(cell(page, "A", "Værdi")->placeholderText(), QStringLiteral("R [Ω]"));
        QVERIFY(cell(page, "A", "Kendt P"));

        app::KredsPage* acPage = open(window, "kredsac");
        // Makes an alternating-current circuit out of the direct-current text by editing it in
        // place. If a searched piece were not in the text, find would give npos and replace would
        // throw, so a change to the shared circuit text cannot pass unnoticed here.
        std::string acJson = kGroupCircuit;
        acJson.replace(acJson.find("\"dc\""), 4, "\"ac\"");
        // The search includes the id to hit node n4 alone, but only the first 7 characters,
        // "k":"R" with its quotes, are replaced, so the id stays. The node then shows up in the
        // table as L1.
        acJson.replace(acJson.find("\"k\":\"R\",\"id\":\"n4\""), 7, "\"k\":\"L\"");
        pasteCircuit(acPage, acJson);
        QCOMPARE(headers(acPage), (QStringList{"Navn", "Type", "Værdi", "Egen R [Ω]", "Kendt U [V]",
                                               "Kendt I [A]"}));
        QVERIFY(cell(acPage, "L1", "Egen R"));
        QVERIFY(!cell(acPage, "R1", "Egen R"));
        QVERIFY(!cell(acPage, "A", "Værdi"));
        QVERIFY(!cell(acPage, "A", "Kendt U"));
        // Column 2 is "Værdi", counted from 0 after "Navn" and "Type". On this page a group has no
        // value editor, so the cell is a plain table item with a dash.
        QCOMPARE(table(acPage)->item(rowOf(acPage, "A"), 2)->text(), QStringLiteral("—"));
    }

    // Types each text into a cell and compares the cell's whole style sheet, which is either
    // exactly the red border or empty. The same text can be judged differently by column: "0" is
    // red as a value of L1 but accepted as its own resistance, and "?" is red under "Værdi" but
    // accepted under "Egen R".
    void unreadableTextsGetTheRedBorder() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kredsac");
        clickNode(page, "R1");
        click(page, QStringLiteral("+ Spole i serie"));
        const QString bad = QStringLiteral("border:1px solid ") + app::toQ(fl::palette().bad);
        struct Case {
            const char* label;
            const char* column;
            const char* text;
            bool red;
        } cases[] = {
            {"R1", "Værdi", "470", false},
            {"R1", "Værdi", "=R1", false},
            {"R1", "Værdi", "", false},
            {"R1", "Værdi", "?", true},
            {"L1", "Egen R", "?", false},
            {"L1", "Egen R", "abc", true},
            {"R1", "Værdi", "4,7k", false},
            // A resistance as students type it in any value field: K is kilo there.
            {"R1", "Værdi", "2,2 K", false},
            {"R1", "Værdi", "2,2K", false},
            {"R1", "Værdi", "2k2", false},
            {"R1", "Værdi", "2,2 KV", true},
            // A reference stands for a value, not for a known voltage.
            {"R1", "Kendt U", "=R1", true},
            {"R1", "Kendt U", "1/0", true},
            // Numbers the quantity cannot have.
            {"R1", "Værdi", "-220", true},
            {"R1", "Værdi", "0", true},
            {"L1", "Værdi", "0", true},
            {"L1", "Egen R", "-5", true},
            {"L1", "Egen R", "0", false},
            {"R1", "Værdi", "220", false},
        };
        for (const Case& c : cases) {
            QLineEdit* edit = cell(page, c.label, c.column);
            QVERIFY2(edit, c.text);
            // The old text is removed as a user would do it, by selecting and deleting. In the
            // case with an empty text no key follows, so the deletion alone has to leave the cell
            // with its plain look.
            edit->selectAll();
            edit->del();
            QTest::keyClicks(edit, QString::fromUtf8(c.text));
            QCOMPARE(edit->styleSheet(), c.red ? bad : QString());
        }
        // Stored as typed, also the unreadable text.
        const std::string stored = storedCircuit("kreds_ac");
        // "1/0" is the last text typed into R1's "Kendt U"; the cases after it use other columns,
        // so it is still in the drawing when the loop ends.
        QVERIFY(stored.find("\"U\":\"1/0\"") != std::string::npos);
    }

    // 20 rows give a minimum height of 600 and 5 rows give 230, so the height must also shrink
    // when a smaller circuit takes the place of a larger one.
    void tableHeightFollowsTheRows() {
        app::MainWindow window;
        app::KredsPage* page = open(window, "kreds");
        pasteCircuit(page, resistorsInSeries(20));
        QCOMPARE(table(page)->rowCount(), 20);
        // a cell narrower than its value shows how the value begins
        int filled = 0;
        // Cells without text are skipped, and the counter goes up inside the condition for the
        // others. A cursor at position 0 keeps the start of a long value in view.
        for (QLineEdit* edit : table(page)->findChildren<QLineEdit*>())
            if (!edit->text().isEmpty() && ++filled)
                QCOMPARE(edit->cursorPosition(), 0);
        // Without this the loop above would pass just as well on a table where all cells are
        // empty.
        QVERIFY(filled > 0);
        QCOMPARE(table(page)->minimumHeight(), 600);
        answer(QStringLiteral("Ja"));
        pasteCircuit(page, resistorsInSeries(5));
        QCOMPARE(table(page)->rowCount(), 5);
        QCOMPARE(table(page)->minimumHeight(), 230);
    }

    // Uses the mouse highlight as a probe for redrawing: a new picture drops it and hoverIndex
    // falls to -1, while an edit that leaves the picture alone keeps it at 0 or more. The
    // highlight therefore has to be lit again after each edit that redraws.
    void editsRedrawWithoutRebuildingTheTable() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        app::CircuitEditor* view = editor(page);
        const QPoint r1 = view->regionRect(QString::fromStdString(idOf("R1"))).center().toPoint();
        // Away and back, since a move to where the mouse already is sends nothing.
        auto lit = [&] {
            QTest::mouseMove(view, QPoint(1, 1));
            QTest::mouseMove(view, r1);
            QTRY_VERIFY(view->hoverIndex() >= 0);
        };
        // A value typed into a cell: the picture is drawn anew (the highlight drops), the same
        // editor keeps the focus and the text is stored at once.
        QLineEdit* value = cell(page, "R1", "Værdi");
        value->setFocus();
        lit();
        QTest::keyClicks(value, QStringLiteral("47"));
        QCOMPARE(view->hoverIndex(), -1);
        // Compares the pointers: the cell looked up again must be the very same widget, so the
        // typing did not make the table anew.
        QCOMPARE(cell(page, "R1", "Værdi"), value);
        QVERIFY(value->hasFocus());
        QVERIFY(storedCircuit("kreds").find("\"v\":\"47\"") != std::string::npos);
        // "Kendt U" is not drawn.
        lit();
        QTest::keyClicks(cell(page, "R1", "Kendt U"), QStringLiteral("5"));
        QVERIFY(view->hoverIndex() >= 0);
        // Source fields: U redraws, P_tot does not.
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("9"));
        QCOMPARE(view->hoverIndex(), -1);
        lit();
        QTest::keyClicks(source(page, "P_tot")->edit, QStringLiteral("9"));
        QVERIFY(view->hoverIndex() >= 0);

        app::KredsPage* acPage = open(window, "kredsac");
        app::CircuitEditor* acView = editor(acPage);
        // The position is looked up after the alternating-current page is opened, because that
        // page has its own drawing and its own editor.
        const QPoint acR1 =
            acView->regionRect(QString::fromStdString(idOf("R1"))).center().toPoint();
        for (const char* key : {"Z", "f"}) {
            QTest::mouseMove(acView, QPoint(1, 1));
            QTest::mouseMove(acView, acR1);
            QTRY_VERIFY(acView->hoverIndex() >= 0);
            QTest::keyClicks(source(acPage, key)->edit, QStringLiteral("1"));
            // Both keys are covered by one comparison: for "Z" the highlight must stay, for "f" it
            // must be gone, since the frequency is part of the picture and the impedance field is
            // not.
            QCOMPARE(acView->hoverIndex() >= 0, std::string(key) == "Z");
        }
    }

    // Typed values are written once the typing pauses; a program closed right after typing
    // still leaves them in the file.
    void typedValueIsInTheFileAfterAQuitRightAfterTyping_data() {
        QTest::addColumn<bool>("inCell");
        QTest::newRow("value cell") << true;
        QTest::newRow("source field") << false;
    }
    // Ends the window's life right after the last key, with no waiting in between. A settle or a
    // wait here would let the delayed write run on its own, and the test would no longer show that
    // closing the window writes what is pending.
    void typedValueIsInTheFileAfterAQuitRightAfterTyping() {
        QFETCH(bool, inCell);
        {
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, "kreds");
            QLineEdit* field = inCell ? cell(page, "R1", "Værdi") : source(page, "U")->edit;
            QVERIFY(field);
            field->clear();
            QTest::keyClicks(field, QStringLiteral("68"));
        }
        // A second store object reads the same path, so the check sees what is on disk and not
        // what the shared instance still holds in memory.
        fl::KeyValueStore file;
        file.path = fl::KeyValueStore::instance().path;
        QVERIFY(file.load());
        const std::string stored = file.get("kreds", fl::JsonValue()).dump(0);
        // The searched text ends with the closing quote, so it matches a stored string ending in
        // 68. It does not name the member, and so serves both the cell's value and the source
        // field.
        QVERIFY2(stored.find("68\"") != std::string::npos, stored.c_str());
    }

    // A value is typed first so that there is a stored drawing to compare with. After that,
    // selecting in the picture or in the table changes the selection in memory while the stored
    // text stays the same.
    void selectionAloneIsNotStored() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("1"));
        const std::string before = storedCircuit("kreds");
        clickNode(page, "R1");
        QCOMPARE(fl::currentCircuit().sel, idOf("R1"));
        QCOMPARE(storedCircuit("kreds"), before);
        // The name button in the table selects too.
        click(page, QStringLiteral("Vælg hele kredsen"));
        // Row 0, column 0 is the name button of R1, the one component of the starting drawing. The
        // whole circuit was selected just before, so that this click really has to change the
        // selection.
        QTest::mouseClick(qobject_cast<QPushButton*>(table(page)->cellWidget(0, 0)),
                          Qt::LeftButton);
        QCOMPARE(fl::currentCircuit().sel, idOf("R1"));
        QCOMPARE(storedCircuit("kreds"), before);
        // Showing the other kind stores the drawing, selection included.
        const std::string r1 = idOf("R1");
        // Opening the other kind swaps the current drawing, so R1's id is taken beforehand. The
        // assertion then reads the direct-current drawing's stored selection.
        open(window, "kredsac");
        QCOMPARE(shelltest::stored("kreds").member("sel").str(), r1);
    }

    // The two direct-current pages show one drawing, and the alternating-current page another,
    // where R2 is unknown and its row is -1.
    void pagesOfAKindShareTheDrawingAcrossARestart() {
        {
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, "kreds");
            clickNode(page, "R1");
            click(page, QStringLiteral("+ Modstand i serie"));
            typeInto(cell(page, "R2", "Værdi"), QStringLiteral("33"));
            app::KredsPage* guide = open(window, "kredsguide");
            QCOMPARE(rowOf(guide, "R2") >= 0, true);
            QCOMPARE(cell(guide, "R2", "Værdi")->text(), QStringLiteral("33"));
            // The alternating-current pages have their own drawing.
            app::KredsPage* acPage = open(window, "kredsac");
            QCOMPARE(rowOf(acPage, "R2"), -1);
        }
        // Loading replaces the store's content with the file's, and the reset drops the drawing in
        // memory, so the 33 found below can only have come from the file.
        QVERIFY(fl::KeyValueStore::instance().load());
        freshCircuitState();
        app::MainWindow window;
        app::KredsPage* page = open(window, "kreds");
        QCOMPARE(cell(page, "R2", "Værdi")->text(), QStringLiteral("33"));
    }

    // Built past both limits, most of it through the edit commands and the last step through
    // the page's button: what the editor let through comes back whole after a restart, and
    // the step it refused says why and changes nothing.
    void drawingPastTheLimitsComesBackWhole() {
        // Declared outside the scope so that the text of the drawing outlives the first window and
        // can be compared after the restart.
        std::string built;
        {
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, "kreds");
            clickNode(page, "R1");
            int refused = 0;
            // An edit returns an empty text when it is accepted and a reason when it is refused,
            // so the sum counts the refusals. Switching between parallel and series is what makes
            // each step open a new group: a series step inside a series group would just lengthen
            // it.
            for (int i = 0; i < 80; ++i) // each a group deeper, beside the newest
                refused += !fl::applyEdit(i % 2 ? "ser" : "par", "R").empty();
            QVERIFY(refused > 0);
            // Back to the root for the second limit: series additions there make the circuit wider
            // but not deeper, so they run until the number of nodes stops them. 520 attempts are
            // more than the 500 nodes allowed.
            fl::currentCircuit().sel = "root";
            refused = 0;
            for (int i = 0; i < 520; ++i)
                refused += !fl::applyEdit("ser", "R").empty();
            QVERIFY(refused > 0);
            // The limits must be met exactly. A smaller size would mean that steps were refused
            // too early, a larger one that a step slipped past the limit.
            const fl::CircuitSize size = fl::measureCircuit(fl::currentCircuit().root);
            QCOMPARE(size.nodes, fl::maxCircuitNodes);
            QCOMPARE(size.groupDepth, fl::maxCircuitGroupDepth);
            fl::saveCurrentCircuit();
            // The edits above went straight to the drawing, without the page. Saving it and
            // opening the page again brings the table and the picture in line with it before the
            // button is used.
            open(window, "hjem");
            page = open(window, "kreds");
            built = working();
            QCOMPARE(storedCircuit("kreds"), built);

            clickTool(page, QStringLiteral("+ Modstand i serie"));
            auto* notice = page->findChild<QLabel*>(QStringLiteral("editNotice"));
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->text(), QStringLiteral("Kredsløbet kan højst have 500 komponenter, "
                                                    "målere og grupper. Slet noget, før du "
                                                    "tilføjer mere."));
            // The refused step must leave both the drawing in memory and the stored one untouched,
            // character for character.
            QCOMPARE(working(), built);
            QCOMPARE(storedCircuit("kreds"), built);
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
                page->ensureWidgetVisible(notice);
                QTest::qWait(100);
                window.grab().save(dir + QStringLiteral("/kreds-edit-refused.png"));
            }
            // Any other step takes the notice away.
            click(page, QStringLiteral("Vælg hele kredsen"));
            QVERIFY(notice->isHidden());
        }
        QVERIFY(fl::KeyValueStore::instance().load());
        freshCircuitState();
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QCOMPARE(working(), built);
        // Groups have table rows of their own, so the 500 rows are components and groups together,
        // the same count the notice speaks of.
        QCOMPARE(table(page)->rowCount(), 500);
        // No message means that the reader took the drawing at the limits without putting it
        // aside.
        QVERIFY(messages(page)->isHidden());
    }

    // A stored drawing and a saved list the reader refuses are put aside whole, the page says
    // so once, and a new drawing is started.
    void refusedStoredTextsAreKeptAsideAndToldOnce() {
        // Both texts go into the store before a window exists, since the page reads them when it
        // is opened. The drawing is well-formed but has 501 resistors, one more than allowed, and
        // the list is a string where a list is expected.
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        fl::JsonValue tooBig;
        QVERIFY(fl::parseJson(resistorsInSeries(501), tooBig));
        store.set("kreds", tooBig);
        store.set("kreds_saved", fl::JsonValue("ikke en liste"));
        // Finds the name a refused text was put aside under, or an empty string if there is none.
        // The match is at the start of the name, and "_bad-" follows the key directly, so looking
        // for "kreds" does not pick up the copy made for "kreds_saved".
        auto asideOf = [&store](const std::string& key) {
            for (const std::string& name : store.keys())
                if (name.rfind(key + "_bad-", 0) == 0)
                    return name;
            return std::string();
        };
        {
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, "kreds");
            const std::string drawing = asideOf("kreds");
            const std::string saved = asideOf("kreds_saved");
            QVERIFY(!drawing.empty() && !saved.empty());
            // The copy is compared with the refused text in full, so a copy cut down to what the
            // reader accepts would fail.
            QCOMPARE(shelltest::stored(drawing).dump(0), tooBig.dump(0));
            QCOMPARE(shelltest::stored(saved).str(), std::string("ikke en liste"));
            QVERIFY(messages(page)->isVisible());
            const QString told = messages(page)->document()->toPlainText();
            for (const QString& sentence :
                 {QStringLiteral("Den gemte tegning kunne ikke læses, så der er startet en ny. Den "
                                 "gamle er ikke slettet, men lagt til side i dine data under "
                                 "navnet \"%1\".")
                      .arg(QString::fromStdString(drawing)),
                  QStringLiteral("De gemte kredsløb kunne ikke læses, så listen er startet forfra. "
                                 "Den gamle er ikke slettet, men lagt til side i dine data under "
                                 "navnet \"%1\".")
                      .arg(QString::fromStdString(saved))})
                QVERIFY2(told.contains(sentence), qPrintable(told));
            // Both sentences stand in the same message, the one about the drawing before the one
            // about the list.
            QVERIFY(told.indexOf(QStringLiteral("tegning")) <
                    told.indexOf(QStringLiteral("listen")));
            QCOMPARE(table(page)->rowCount(), 1);
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
                QTest::qWait(100);
                window.grab().save(dir + QStringLiteral("/kreds-kept-aside.png"));
            }

            // Once: showing the page again says nothing more.
            messages(page)->hide();
            open(window, "kredsac");
            page = open(window, "kreds");
            QVERIFY(messages(page)->isHidden());
        }
        QVERIFY(store.load());
        freshCircuitState();
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QVERIFY(messages(page)->isHidden());
        // The restart stays silent, but the copy put aside is still in the file.
        QVERIFY(!asideOf("kreds").empty());
    }

    // "Start forfra" and "Slet" with the whole circuit selected both ask the one question
    // first: "Nej" leaves drawing, store and worksheet alone, "Ja" takes the drawing (a fresh
    // resistor, or nothing at all) and the worksheet with it. One component goes at a click.
    void wholeDrawingGoesOnlyAfterTheQuestion() {
        // The expected number of members in the root tells the two buttons apart: "Start forfra"
        // leaves one fresh resistor, "Slet" leaves an empty circuit.
        struct Case {
            const char* button;
            const char* title;
            std::size_t membersAfter;
        } cases[] = {
            {"Start forfra", "Start forfra", 1},
            {"Slet", "Slet", 0},
        };
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kredsguideac");
        for (const Case& c : cases) {
            answer(QStringLiteral("Ja"));
            click(page, QStringLiteral("Start forfra"));
            clickNode(page, "R1");
            click(page, QStringLiteral("+ Kondensator i serie"));
            click(page, QStringLiteral("Vis fremgangsmåden"));
            QVERIFY(!result(page)->view()->html().empty());
            // The same steps are run twice per case, first answered with "Nej", then with "Ja".
            // "Slet" needs the whole circuit selected first, as with a single part selected it
            // would delete that part without asking.
            auto press = [&] {
                if (std::string(c.button) == "Slet") {
                    click(page, QStringLiteral("Vælg hele kredsen"));
                    clickTool(page, QStringLiteral("Slet"));
                } else {
                    click(page, QStringLiteral("Start forfra"));
                }
            };
            // Taken before the whole circuit is selected. That does not disturb the comparison
            // after "Nej", since a selection alone is not stored.
            const std::string before = storedCircuit("kreds_ac");
            QString question;
            answer(QStringLiteral("Nej"), &question);
            press();
            QCOMPARE(question, QStringLiteral("Vil du slette tegningen og starte forfra?"));
            QCOMPARE(storedCircuit("kreds_ac"), before);
            QCOMPARE(rowOf(page, "C1") >= 0, true);
            QVERIFY(!result(page)->view()->html().empty());

            QString title;
            // Handles the dialog by hand instead of through answer, because its title is wanted as
            // well. The title is read before "Ja" is clicked, since the click closes the dialog.
            whenModal(
                [&title](QWidget* dialog) {
                    title = dialog->windowTitle();
                    for (QAbstractButton* b : qobject_cast<QMessageBox*>(dialog)->buttons())
                        if (b->text() == QStringLiteral("Ja"))
                            b->click();
                },
                isMessageBox);
            press();
            QCOMPARE(title, QString::fromUtf8(c.title));
            const fl::JsonValue stored = shelltest::stored("kreds_ac");
            QCOMPARE(stored.member("mode").str(), std::string("ac"));
            const auto& members = stored.member("root").member("ch").arrayValue;
            QCOMPARE(members.size(), c.membersAfter);
            if (!members.empty())
                QCOMPARE(members[0].member("k").str(), std::string("R"));
            // Rows and root members can be compared directly because there are no groups here; a
            // group would add a row for itself and for each part in it.
            QCOMPARE(std::size_t(table(page)->rowCount()), c.membersAfter);
            QVERIFY(result(page)->view()->html().empty());
        }

        // One component: no question.
        answer(QStringLiteral("Ja"));
        click(page, QStringLiteral("Start forfra"));
        clickNode(page, "R1");
        click(page, QStringLiteral("+ Modstand i serie"));
        QPushButton* remove = nullptr;
        QCoreApplication::processEvents();
        for (QPushButton* b : toolRowOf(page)->findChildren<QPushButton*>())
            if (!b->isHidden() && b->text() == QStringLiteral("Slet"))
                remove = b;
        QVERIFY(remove);
        bool asked = false;
        // The timer is set before the click. If a question did open, its own event loop would run
        // the timer, which notes the dialog and closes it so that the test does not hang. If none
        // opens, the timer runs in processEvents below, finds no modal window and leaves the flag
        // false.
        QTimer::singleShot(0, [&asked] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked = true;
                modal->close();
            }
        });
        QTest::mouseClick(remove, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        // R2 is the part that goes, which also shows that a newly added part becomes the selected
        // one.
        QCOMPARE(rowOf(page, "R2"), -1);
        QCOMPARE(rowOf(page, "R1") >= 0, true);
    }

    // A group goes with every part and value in it, so "Slet" asks first, naming how many
    // parts go; "Nej" leaves the drawing and its values as they were. A single part goes at once.
    void deletingAGroupAsksNamingItsParts() {
        // Values are typed into both parts of the group, so that "Nej" can be seen to keep them
        // and the question's warning about written values applies.
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        pasteCircuit(page, kGroupCircuit);
        typeInto(cell(page, "R2", "Værdi"), QStringLiteral("33"));
        typeInto(cell(page, "R3", "Værdi"), QStringLiteral("47"));
        clickNode(page, "R2");
        click(page, QStringLiteral("Vælg gruppen udenom"));
        const std::string before = storedCircuit("kreds");
        QString question;
        answerAndKeep(QStringLiteral("Nej"), &question, qEnvironmentVariable("AMPELORA_SHOT_DIR"),
                      QStringLiteral("group_delete_question"));
        clickTool(page, QStringLiteral("Slet"));
        // The two components are R2 and R3; the group itself is named but not counted.
        QCOMPARE(question, QStringLiteral("Vil du slette parallelgruppe A med 2 komponenter? "
                                          "Værdierne, der er skrevet i dem, slettes også."));
        QCOMPARE(storedCircuit("kreds"), before);
        QCOMPARE(cell(page, "R3", "Værdi")->text(), QStringLiteral("47"));

        answer(QStringLiteral("Ja"));
        // The group is still selected after "Nej", so the same button asks about the same group
        // again.
        clickTool(page, QStringLiteral("Slet"));
        QCOMPARE(rowOf(page, "R2"), -1);
        QCOMPARE(rowOf(page, "R1") >= 0, true);
        // Just R1 is left in the root, so the group went as a whole and left no empty shell
        // behind.
        QCOMPARE(shelltest::stored("kreds").member("root").member("ch").arrayValue.size(),
                 std::size_t(1));

        // One part alone: no question.
        clickNode(page, "R1");
        click(page, QStringLiteral("+ Modstand i serie"));
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked = true;
                modal->close();
            }
        });
        clickTool(page, QStringLiteral("Slet"));
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        QCOMPARE(rowOf(page, "R2"), -1);
    }

    // The table's cells are made for the circuit: a text-size or theme switch and the page
    // opened again keep them, its rows fitted to the larger letters; a change of the circuit
    // (another part selected) makes them anew.
    void tableKeptWhileItsCircuitIs() {
        // Remembers the address of one cell editor and looks the cell up again after each step:
        // the same address means that the table was kept.
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        pasteCircuit(page, resistorsInSeries(3));
        settle();
        QLineEdit* const made = cell(page, "R2", "Værdi");
        QVERIFY(made);
        const int rowHeight = table(page)->rowHeight(1);
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        // The steps run in this order in one window and build on each other: the larger text set
        // first is still in force when the row height is compared after the loop.
        const Step steps[] = {
            {"text size",
             [&] { window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(2); }},
            {"theme", [&] { window.setTheme(); }},
            {"opened again", [&] {
                 window.navigate(QStringLiteral("hjem"));
                 open(window, "kreds");
             }}};
        for (const Step& step : steps) {
            step.act();
            settle();
            QVERIFY2(cell(page, "R2", "Værdi") == made, step.what);
        }
        QVERIFY(table(page)->rowHeight(1) > rowHeight);
        QCOMPARE(made->text(), QStringLiteral("1"));
        clickNode(page, "R1");
        settle();
        // By now the old editor may have been deleted, so its pointer is just compared and not
        // used.
        QVERIFY(cell(page, "R2", "Værdi") != made);
    }

    void tableFitsItsPage_data() { shelltest::addWindowAndTextSizeRows(); }

    // The component table on its page's first showing and after a meter adds a column: every
    // column label shows whole and the columns stay inside the page, in the narrowest window
    // and with the largest text.
    void tableFitsItsPage() {
        QFETCH(QSize, size);
        QFETCH(int, textSize);
        app::MainWindow window;
        // The size is set before the window is shown, and the text size before the page is opened,
        // so the table's first layout already happens under the conditions of the row.
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(textSize);
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        for (const char* id : {"kreds", "kredsac"}) {
            app::KredsPage* page = open(window, id);
            // "first" measures the table as it opens. "meter" goes on with the same page and adds
            // an ammeter, which brings in one more column and a longer heading to fit in the same
            // width.
            for (const char* when : {"first", "meter"}) {
                if (std::string(when) == "meter") {
                    clickNode(page, "R1");
                    click(page, QStringLiteral("+ Amperemeter i serie"));
                }
                settle();
                const QStringList faults = tableFaults(page);
                // The picture is saved before the check, so a row that fails leaves its picture
                // too. The file name holds page, step, window size and text size, which keeps the
                // rows from overwriting each other.
                if (!dir.isEmpty())
                    table(page)->grab().save(
                        QStringLiteral("%1/%2-%3-%4x%5-%6.png")
                            .arg(dir, QString::fromLatin1(id), QString::fromLatin1(when))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(textSize));
                QVERIFY2(faults.isEmpty(),
                         qPrintable(QStringLiteral("%1, %2: %3")
                                        .arg(QString::fromLatin1(id), QString::fromLatin1(when),
                                             faults.join(QStringLiteral("; ")))));
            }
        }
    }
};

// Makes a main function with a QApplication and runs the slots above. The moc file is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestKredsPage)
#include "tst_kreds_page.moc"
