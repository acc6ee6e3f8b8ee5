/*
 * Checks the page that totals the energy use and cost of a table of appliances and compares two
 * powers, by driving its fields and buttons as a user would and reading back the table, the result
 * sheet, the notes and the stored JSON. Small helpers turn the page into plain strings, so a whole
 * table or comparison can be matched against one list of expected values. The settings store is
 * the state that matters: the page reads it when opened and writes it on a calculation. A test
 * that preloads values must therefore store them before the page is opened.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "small_fixture.h"
#include "tools/small/energi_page.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace {

// Columns 0 to 3 hold line edits for name, power, hours and days. Column 4 holds the remove
// button, so the cast gives null there and callers keep to the first four.
QLineEdit* cell(app::EnergiPage* page, int row, int col) {
    return qobject_cast<QLineEdit*>(page->applianceTable()->cellWidget(row, col));
}

// The table as shown: one "name|power|hours|days" line per row.
QStringList tableText(app::EnergiPage* page) {
    QStringList out;
    for (int row = 0; row < page->applianceTable()->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < 4; ++col)
            cells << cell(page, row, col)->text();
        // A cell with no text still takes its place between the bars: a new row with only its days
        // filled reads "|||365".
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Reads the four comparison fields from the first card found under the page, in the order they are
// stored under "cmp", so the list can be held against both the defaults and the stored array.
QStringList comparisonText(app::EnergiPage* page) {
    QStringList out;
    for (const char* symbol : {"P1w", "P2w", "tt", "Inv"})
        out << page->findChild<app::Card*>()->field(QString::fromLatin1(symbol))->text();
    return out;
}

// An empty string means that no result is shown, which is how the tests tell a refused calculation
// from a completed one.
std::string result(app::EnergiPage* page) {
    return page->resultArea()->view()->html();
}

// Expected both on a first opening and when the stored rows are unusable or an empty list.
const QStringList kDefaultRows = {"Køleskab|100|24|365", "LED-pære|8|5|365",
                                  "Elradiator|1000|6|120"};
const QStringList kDefaultComparison = {"60", "8", "1500", "40"};

} // namespace

// One shell serves all the tests and is reset before each of them, so what one test stores does
// not reach the next.
class TestEnergiPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // Qt Test knows these two by name: initTestCase runs once before the first test, init before
    // each test function.
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void defaultsCalculate() {
        app::MainWindow window;
        auto* page = smalltest::open<app::EnergiPage>(window, "energi");
        QVERIFY(page);
        QCOMPARE(page->priceField()->text(), QStringLiteral("2,50"));
        QCOMPARE(tableText(page), kDefaultRows);
        // a cell too narrow for its name shows how the name begins
        for (int row = 0; row < kDefaultRows.size(); ++row)
            QCOMPARE(cell(page, row, 0)->cursorPosition(), 0);
        QCOMPARE(comparisonText(page), kDefaultComparison);
        // Three rows of 38 pixels plus 40 make 154.
        QCOMPARE(page->applianceTable()->minimumHeight(), 154);
        // Opening the page must write nothing: the entry is still JSON null until a calculation is
        // run.
        QCOMPARE(smalltest::stored("energi"), std::string("null"));
        QVERIFY(page->resultArea()->isHidden());

        smalltest::click(page, "Beregn");
        // Σ P·h·d = 100·24·365 + 8·5·365 + 1000·6·120 Wh.
        QCOMPARE(100 * 24 * 365 + 8 * 5 * 365 + 1000 * 6 * 120, 1610600);
        // 1610600 Wh is 1610,6 kWh, and 1610,6 · 2,50 kr = 4026,5 kr.
        QVERIFY(fl::contains(result(page), "4026,5 kr"));
        QVERIFY(fl::contains(result(page), "i alt for 1610,6 kWh"));
        // (60 − 8) W · 1500 h = 78 kWh at 2,50 kr; 40 kr / 195 kr a year.
        QVERIFY(fl::contains(result(page), "195 kr"));
        QVERIFY(fl::contains(result(page), "78 kWh"));
        // 40 / 195 = 0,205128…, shown with five significant digits.
        QVERIFY(fl::contains(result(page), "0,20513 år"));
        QVERIFY(page->notes()->isHidden());
        // A calculation here adds nothing to the window's results list.
        QVERIFY(window.resultList().empty());
        // The whole string is compared, so key order counts as well as content. Numbers are stored
        // as the text in the fields, decimal comma included, not as JSON numbers.
        QCOMPARE(smalltest::stored("energi"),
                 std::string(R"({"cmp":["60","8","1500","40"],"pris":"2,50","rows":[["Køleskab",)"
                             R"("100","24","365"],["LED-pære","8","5","365"],["Elradiator",)"
                             R"("1000","6","120"]]})"));
    }

    void failureShowsInTheNotesAndStillStores() {
        app::MainWindow window;
        auto* page = smalltest::open<app::EnergiPage>(window, "energi");
        // A good run comes first, so that the empty sheet further down shows an old result being
        // removed and not merely one that never appeared.
        smalltest::click(page, "Beregn");
        QVERIFY(!result(page).empty());
        page->priceField()->edit->selectAll();
        QTest::keyClick(page->priceField()->edit, Qt::Key_Delete);
        QTest::keyClicks(page->priceField()->edit, QStringLiteral("0"));
        // Return in the price field calculates just as the button does.
        QTest::keyClick(page->priceField()->edit, Qt::Key_Return);
        QVERIFY(result(page).empty());
        QVERIFY(page->resultArea()->isHidden());
        QVERIFY(!page->notes()->isHidden());
        QVERIFY(fl::contains(page->notes()->html(), "class=\"msg bad\""));
        QVERIFY(fl::contains(smalltest::stored("energi"), R"("pris":"0")"));
        // An empty price is a separate case from a price of 0: the message asks for the price to
        // be written.
        page->priceField()->edit->clear();
        smalltest::click(page, "Beregn");
        QVERIFY2(fl::contains(page->notes()->html(), "Skriv elprisen i kr/kWh."),
                 page->notes()->html().c_str());
    }

    // 30 hours a day: the message names the appliance and its hours cell is marked; typing in
    // the cell removes the mark, and a good run leaves none.
    void hoursBeyondTheDayMarkTheirCell() {
        app::MainWindow window;
        auto* page = smalltest::open<app::EnergiPage>(window, "energi");
        // Lists the cells whose "class" property is "err" as "row,column", both counted from 0, so
        // the hours of the second appliance read "1,2".
        const auto markedCells = [page] {
            QStringList out;
            for (int row = 0; row < page->applianceTable()->rowCount(); ++row)
                for (int col = 0; col < 4; ++col)
                    if (cell(page, row, col)->property("class").toString() == QStringLiteral("err"))
                        out << QStringLiteral("%1,%2").arg(row).arg(col);
            return out;
        };
        cell(page, 1, 2)->setText(QStringLiteral("30"));
        smalltest::click(page, "Beregn");
        QVERIFY(result(page).empty());
        QVERIFY(!page->notes()->isHidden());
        QVERIFY2(fl::contains(page->notes()->html(),
                              "Timer pr. dag skal være mere end 0 og højst 24, for et døgn har 24 "
                              "timer. Ret tallet for „LED-pære“."),
                 page->notes()->html().c_str());
        QCOMPARE(markedCells(), QStringList{QStringLiteral("1,2")});
        // The input is kept as typed, refused or not.
        QVERIFY(fl::contains(smalltest::stored("energi"), R"(["LED-pære","8","30","365"])"));

        // A real key press is needed here, because setText does not emit textEdited. Backspace
        // turns 30 into 3, which is within the day, so this row no longer stops the later runs.
        QTest::keyClick(cell(page, 1, 2), Qt::Key_Backspace);
        QVERIFY(markedCells().isEmpty());
        // Two negative factors give a positive product, −1000 · 6 · −120 = 720000, so the total
        // alone would look sound. Each cell has to be judged by itself, and both are marked in the
        // same run.
        cell(page, 2, 1)->setText(QStringLiteral("-1000"));
        cell(page, 2, 3)->setText(QStringLiteral("-120"));
        smalltest::click(page, "Beregn");
        QCOMPARE(markedCells(), (QStringList{QStringLiteral("2,1"), QStringLiteral("2,3")}));

        cell(page, 2, 1)->setText(QStringLiteral("1000"));
        cell(page, 2, 3)->setText(QStringLiteral("120"));
        smalltest::click(page, "Beregn");
        QVERIFY(page->notes()->isHidden());
        QVERIFY(!result(page).empty());
        QVERIFY(markedCells().isEmpty());

        // A power that cannot be read leaves its row out of the totals: the sheet says which
        // and why, the total how many rows it covers, and the cell is marked.
        cell(page, 1, 1)->setText(QStringLiteral("abc"));
        smalltest::click(page, "Beregn");
        // An unreadable power does not stop the calculation as hours beyond the day do: the notes
        // stay hidden and the remaining rows are still totalled.
        QVERIFY(page->notes()->isHidden());
        QVERIFY2(fl::contains(result(page), "„LED-pære“: effekten „abc“ kan ikke læses."),
                 result(page).c_str());
        // Without the LED row, 876000 Wh + 720000 Wh = 1596 kWh.
        QVERIFY(fl::contains(result(page), "i alt for 1596 kWh – 2 af 3 apparater"));
        QCOMPARE(markedCells(), QStringList{QStringLiteral("1,1")});
    }

    // The inner block destroys the first window before the second is opened. The store is not
    // reset in between, so the second page starts from what the first one wrote.
    void rowsComeAndGo() {
        {
            app::MainWindow window;
            auto* page = smalltest::open<app::EnergiPage>(window, "energi");
            smalltest::click(page, "+ Tilføj apparat");
            // A new row comes with 365 days filled in and its other fields empty.
            QCOMPARE(tableText(page).last(), QStringLiteral("|||365"));
            QCOMPARE(page->applianceTable()->minimumHeight(), 38 * 4 + 40);
            QTest::keyClicks(cell(page, 3, 0), QStringLiteral("Kaffemaskine"));
            QTest::keyClicks(cell(page, 3, 1), QStringLiteral("1000"));
            QTest::keyClicks(cell(page, 3, 2), QStringLiteral("0,5"));
            QTest::keyClick(cell(page, 3, 2), Qt::Key_Return);
            QVERIFY(fl::contains(smalltest::stored("energi"),
                                 R"(["Kaffemaskine","1000","0,5","365"])"));
            QVERIFY(!result(page).empty());
            for (int i = 0; i < 8; ++i)
                smalltest::click(page, "+ Tilføj apparat");
            // Twelve rows would need 38 · 12 + 40 = 496 pixels, but the minimum height stops at
            // 400.
            QCOMPARE(page->applianceTable()->minimumHeight(), 400);
            // Every "×" removes its own row; the table keeps its height.
            while (page->applianceTable()->rowCount() > 0) {
                // The button is fetched anew on each pass, since removing row 0 moves the next row
                // up into its place.
                auto* remove = qobject_cast<QPushButton*>(page->applianceTable()->cellWidget(0, 4));
                QCOMPARE(remove->text(), QStringLiteral("×"));
                QTest::mouseClick(remove, Qt::LeftButton);
            }
            QCOMPARE(page->applianceTable()->minimumHeight(), 400);
            smalltest::click(page, "Beregn");
            // An empty table is stored as an empty list even though the run ends with a message in
            // the notes.
            QVERIFY(fl::contains(smalltest::stored("energi"), R"("rows":[])"));
            QVERIFY(!page->notes()->isHidden());
        }
        app::MainWindow window;
        auto* page = smalltest::open<app::EnergiPage>(window, "energi");
        // The stored empty list does not bring back an empty table: the page opens with the
        // default rows and their height.
        QCOMPARE(tableText(page), kDefaultRows);
        QCOMPARE(page->applianceTable()->minimumHeight(), 154);
    }

    // At every text size each row is as high as its fields need: none is cut at the bottom,
    // also after a switch to the largest text with the page open.
    void rowsHoldTheirFields() {
        app::MainWindow window;
        auto* page = smalltest::open<app::EnergiPage>(window, "energi");
        auto* sizes = window.findChild<QComboBox*>(QStringLiteral("textSize"));
        for (const int size : {0, 2}) {
            sizes->setCurrentIndex(size);
            // Lets pending layout work finish, so that the row heights measured below belong to
            // the new text size.
            QCoreApplication::processEvents();
            QTableWidget* table = page->applianceTable();
            for (int row = 0; row < table->rowCount(); ++row)
                for (int col = 0; col < table->columnCount(); ++col) {
                    QWidget* w = table->cellWidget(row, col);
                    QVERIFY2(table->rowHeight(row) >= w->sizeHint().height(),
                             qPrintable(QStringLiteral("text size %1, row %2, column %3: %4 of %5")
                                            .arg(size)
                                            .arg(row)
                                            .arg(col)
                                            .arg(table->rowHeight(row))
                                            .arg(w->sizeHint().height())));
                }
        }
    }

    // Stored values the page never writes read member by member, never past a short row.
    void hostileStore() {
        // One stored text and what the page should show after reading it. A null rows, price or
        // comparison never occurs: where a member is unusable, the defaults are written out as the
        // expected values.
        struct Case {
            const char* json;
            const char* price;
            QStringList rows;
            QStringList comparison;
        };
        // A member of the wrong type falls back to its default alone, while the others are still
        // used. Inside a row, a missing or non-string value becomes an empty cell and values past
        // the fourth are dropped, so ["a",1,"2","3","4","5"] reads "a||2|3". The comparison is
        // taken only with exactly four entries: three or five give the defaults, but four with a
        // number among them leave just that field blank.
        const Case cases[] = {
            {"17", "2,50", kDefaultRows, kDefaultComparison},
            {"[1,2]", "2,50", kDefaultRows, kDefaultComparison},
            {R"({"pris":3,"rows":"x","cmp":"y"})", "2,50", kDefaultRows, kDefaultComparison},
            {R"({"pris":"3","rows":[["a","1"]]})", "3", {"a|1||"}, kDefaultComparison},
            {R"({"rows":[5,null,["a",1,"2","3","4","5"]]})",
             "2,50",
             {"|||", "|||", "a||2|3"},
             kDefaultComparison},
            {R"({"rows":{"0":["a","1","2","3"]}})", "2,50", kDefaultRows, kDefaultComparison},
            {R"({"cmp":["1","2","3"]})", "2,50", kDefaultRows, kDefaultComparison},
            {R"({"cmp":["1","2","3","4","5"]})", "2,50", kDefaultRows, kDefaultComparison},
            {R"({"cmp":["1",2,"3",null]})", "2,50", kDefaultRows, {"1", "", "3", ""}},
        };
        for (const Case& c : cases) {
            // Clears what the calculation at the end of the previous case stored. The new value
            // must then be in place before the window and page are made.
            shell.reset();
            smalltest::store("energi", c.json);
            app::MainWindow window;
            auto* page = smalltest::open<app::EnergiPage>(window, "energi");
            QCOMPARE(page->priceField()->text(), QString::fromUtf8(c.price));
            QCOMPARE(tableText(page), c.rows);
            QCOMPARE(comparisonText(page), c.comparison);
            // The outcome is not compared; the run takes the odd rows, blank cells included,
            // through the calculation and the storing too.
            smalltest::click(page, "Beregn");
        }
    }
};

// Supplies a main that creates the QApplication the widgets need and runs the private slots. The
// moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestEnergiPage)
#include "tst_energi_page.moc"
