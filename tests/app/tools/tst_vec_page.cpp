/*
 * Tests the page that adds vectors given as length and angle in degrees. The tests type into the
 * page's rows, start the sum with the button or Return, and then read three places: the result
 * area, the notes for refusals, and the window's list of results, where "v" is the length of the
 * sum and "V" its angle. A new page has two empty rows, and an empty row is left out of the sum.
 */
#include <cmath>
#include <complex>
#include <numbers>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tools/page_driver.h"
#include "tools/vec_page.h"

using namespace pagedriver;

namespace {

// Navigation comes first, and the page is then fetched from the window's cache. The cast gives
// null for another kind of page, which the first test checks.
app::VecPage* openVec(app::MainWindow& window) {
    window.navigate(QStringLiteral("vec"));
    return qobject_cast<app::VecPage*>(window.cachedPage(QStringLiteral("vec")));
}

// Key clicks add to the text already there, so the fields should be empty, and the row must exist.
void fill(app::VecPage* page, std::size_t row, const char* length, const char* angle) {
    QTest::keyClicks(page->rows[row].length, QString::fromUtf8(length));
    QTest::keyClicks(page->rows[row].angle, QString::fromUtf8(angle));
}

// The row's name as shown: in the font of its class, which sets the size of its index.
QString label(const app::VecPage::Row& row) {
    QLabel* name = row.widget->findChild<QLabel*>();
    // These windows are never shown, so the polishing that normally comes with showing is asked
    // for by hand.
    name->ensurePolished();
    return name->text();
}

std::string vecResult(app::VecPage* page) {
    return page->resultArea->view()->html();
}

bool near(double got, double want) {
    // The tolerance is relative for large values and absolute for small ones: 5e-9 around 5, but
    // 1e-9 around 0.
    return std::abs(got - want) <= 1e-9 * std::max(1.0, std::abs(want));
}

} // namespace

class TestVecPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void rowsAreAddedRemovedAndRenumbered() {
        app::MainWindow window;
        app::VecPage* page = openVec(window);
        QVERIFY(page);
        QCOMPARE(page->rows.size(), std::size_t(2));
        QCOMPARE(label(page->rows[0]), QStringLiteral("<i>v</i><sub>1</sub>"));
        QCOMPARE(label(page->rows[1]), QStringLiteral("<i>v</i><sub>2</sub>"));
        QCOMPARE(page->rows[0].length->placeholderText(), QStringLiteral("længde"));
        QCOMPARE(page->rows[0].angle->placeholderText(), QStringLiteral("vinkel °"));
        QVERIFY(page->rows[0].length->text().isEmpty());

        click(page, "+ Tilføj vektor");
        QCOMPARE(page->rows.size(), std::size_t(3));
        QCOMPARE(label(page->rows[2]), QStringLiteral("<i>v</i><sub>3</sub>"));
        // Remembered to show that the row moving up is the same widget with a new number, not a
        // rebuilt one.
        QLineEdit* third = page->rows[2].length;

        // The search is limited to the row's own widget, since each row has a "×" button.
        click(page->rows[1].widget, "×");
        QCOMPARE(page->rows.size(), std::size_t(2));
        QCOMPARE(page->rows[1].length, third);
        QCOMPARE(label(page->rows[1]), QStringLiteral("<i>v</i><sub>2</sub>"));
        // Gives the event loop a turn, so that work left over from the removal is done before the
        // next ones.
        QTest::qWait(0);

        // Removed from the back, so index 0 still names the remaining row.
        click(page->rows[1].widget, "×");
        click(page->rows[0].widget, "×");
        QVERIFY(page->rows.empty());
        click(page, "Læg sammen");
        QVERIFY(!page->notes->isHidden());
        QVERIFY(fl::contains(page->notes->html(), "Tilføj mindst én vektor."));
        QCOMPARE(vecResult(page), std::string());
        QVERIFY(window.resultList().empty());
    }

    void sumGoesToTheAreaAndTheResultsList() {
        app::MainWindow window;
        app::VecPage* page = openVec(window);
        // 3 along 0° and 4 along 90° make the point (3, 4): length 5 and angle 53.13°.
        fill(page, 0, "3", "0");
        fill(page, 1, "4", "90");
        click(page, "Læg sammen");
        QVERIFY(page->notes->isHidden());
        QVERIFY(fl::contains(vecResult(page), "FACIT"));
        QCOMPARE(window.resultList().size(), std::size_t(2));
        QVERIFY(near(listed(window, "v"), 5.0));
        QVERIFY(near(listed(window, "V"), std::atan2(4.0, 3.0) * 180 / std::numbers::pi));
        // The button must be back from its busy state, enabled and under its usual caption.
        QVERIFY(button(page, "Læg sammen")->isEnabled());
        QCOMPARE(button(page, "Regner…"), nullptr);
    }

    // Against the sum of std::polar terms, with one vector pointing left and an empty row
    // between the others.
    void threeVectorsMatchComplexSum() {
        app::MainWindow window;
        app::VecPage* page = openVec(window);
        // Two more rows give four. Index 2 stays empty and must not disturb the sum.
        click(page, "+ Tilføj vektor");
        click(page, "+ Tilføj vektor");
        fill(page, 0, "2", "150");
        fill(page, 1, "3", "20");
        fill(page, 3, "1,5", "250");
        // Return in a field starts the calculation just as the button does.
        QTest::keyClick(page->rows[3].angle, Qt::Key_Return);
        const double rad = std::numbers::pi / 180;
        const std::complex<double> sum =
            std::polar(2.0, 150 * rad) + std::polar(3.0, 20 * rad) + std::polar(1.5, 250 * rad);
        double angle = std::arg(sum) / rad;
        // std::arg answers from -180° to 180°, so a negative angle is moved up a full turn, as -90
        // to 270. This sum lies near (0.57, 0.62), about 47°, and stays as it is.
        if (angle < 0)
            angle += 360;
        QVERIFY(near(listed(window, "v"), std::abs(sum)));
        QVERIFY(near(listed(window, "V"), angle));
    }

    // Qt Test pairs this slot with the test of the same name by the _data ending and runs that
    // test once per row. Column names and types must match the QFETCH lines.
    void badRowsGiveTheMessageAndNoValues_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("marked"); // "length", "angle" or "" for none
        QTest::newRow("length only")
            << "3"
            << ""
            << "v<sub>2</sub></span> mangler en vinkel. Hver vektor skal have både en længde og "
               "en vinkel."
            << "angle";
        QTest::newRow("unreadable length") << "x"
                                           << "10"
                                           << "v<sub>2</sub></span> („x“) kan ikke læses."
                                           << "length";
        QTest::newRow("unreadable angle") << "3"
                                          << "abc"
                                          << "v<sub>2</sub></span> („abc“) kan ikke læses."
                                          << "angle";
        // 1e200 can be read as a double, but its square, 1e400, is beyond the largest one, about
        // 1.8e308.
        QTest::newRow("overflow") << "1e200"
                                  << "0"
                                  << "bliver tallene i udregningen for store til at regne med. "
                                     "Tjek <span class=\"v\">v<sub>2</sub></span>"
                                  << "length";
    }

    void badRowsGiveTheMessageAndNoValues() {
        QFETCH(QString, length);
        QFETCH(QString, angle);
        QFETCH(QString, message);
        QFETCH(QString, marked);
        app::MainWindow window;
        app::VecPage* page = openVec(window);
        // A good run comes first, so there is a result for the failing run to take away.
        fill(page, 0, "1", "0");
        click(page, "Læg sammen");
        QVERIFY(!vecResult(page).empty());
        QTest::keyClicks(page->rows[1].length, length);
        QTest::keyClicks(page->rows[1].angle, angle);
        QTest::keyClick(page->rows[1].length, Qt::Key_Return);
        QVERIFY(!page->notes->isHidden());
        QVERIFY2(fl::contains(page->notes->html(), message.toStdString()),
                 page->notes->html().c_str());
        QCOMPARE(vecResult(page), std::string());
        QVERIFY(page->resultArea->isHidden());
        // The two values are those of the good run: the failed one neither adds to the list nor
        // empties it.
        QCOMPARE(window.resultList().size(), std::size_t(2));
        const auto err = [](QLineEdit* edit) {
            return edit->property("class").toString() == QStringLiteral("err");
        };
        // Compared in both directions, so the wrong field being marked fails as well as the right
        // one being unmarked.
        QCOMPARE(err(page->rows[1].length), marked == QStringLiteral("length"));
        QCOMPARE(err(page->rows[1].angle), marked == QStringLiteral("angle"));
        QVERIFY(!err(page->rows[0].length) && !err(page->rows[0].angle));
        // Typing mends the look at once.
        QLineEdit* shown =
            marked == QStringLiteral("angle") ? page->rows[1].angle : page->rows[1].length;
        // The edit itself removes the mark, not a readable value: "x" becomes "x5", which is still
        // no number.
        QTest::keyClicks(shown, QStringLiteral("5"));
        QVERIFY(!err(shown));
    }

    // Vectors that cancel: the sum is 0 and no angle is given for it, nor offered.
    void zeroSumNamesNoAngle() {
        app::MainWindow window;
        app::VecPage* page = openVec(window);
        fill(page, 0, "5", "0");
        fill(page, 1, "5", "180");
        click(page, "Læg sammen");
        QVERIFY(fl::contains(vecResult(page), "| = 0</span> · vinklen er ikke bestemt"));
        QVERIFY(!fl::contains(vecResult(page), "ved 0°"));
        QCOMPARE(window.resultList().size(), std::size_t(1));
        // QCOMPARE compares doubles relatively, so against 0.0 nothing but an exact 0 passes.
        // Plain floating-point terms would leave about 6e-16, as the sine of 180° does not come
        // out as exactly 0.
        QCOMPARE(listed(window, "v"), 0.0);
    }

    void commaSwitchReformatsTheRowsOfTheRun() {
        app::MainWindow window;
        window.setDecimalComma(true);
        app::VecPage* page = openVec(window);
        fill(page, 0, "3", "0");
        fill(page, 1, "4", "90");
        click(page, "Læg sammen");
        QVERIFY(fl::contains(vecResult(page), "53,13"));
        // Changed after the run without calculating again. With 40 the angle would be about 85.7°,
        // so a 53.13 below shows that the rows of the run are used, not the ones now typed.
        page->rows[1].length->clear();
        QTest::keyClicks(page->rows[1].length, QStringLiteral("40"));
        window.setDecimalComma(false);
        QVERIFY(fl::contains(vecResult(page), "53.13"));
        QVERIFY(!fl::contains(vecResult(page), "53,13"));
        // Reformatting must not list the two values a second time.
        QCOMPARE(window.resultList().size(), std::size_t(2));
    }
};

QTEST_MAIN(TestVecPage)
#include "tst_vec_page.moc"
