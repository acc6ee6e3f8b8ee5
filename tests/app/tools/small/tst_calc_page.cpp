#include <algorithm>
#include <utility>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "sheet/sheet_view.h"
#include "sheet/tab_order.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "small_fixture.h"
#include "tools/small/calc_page.h"
#include "widgets/calc/calc_panel.h"

class TestCalcPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

    static void evaluate(app::CalcPage* page, const QString& expression) {
        QLineEdit* input = page->inputLine();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Delete);
        QTest::keyClicks(input, expression);
        QTest::keyClick(input, Qt::Key_Return);
    }

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void everyShowingFocusesTheInput() {
        app::MainWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* page = smalltest::open<app::CalcPage>(window, "calc");
        QVERIFY(page);
        QCOMPARE(QApplication::focusWidget(), page->inputLine());
        window.navigate(QStringLiteral("hjem"));
        QVERIFY(!page->inputLine()->hasFocus());
        smalltest::open<app::CalcPage>(window, "calc");
        QCOMPARE(QApplication::focusWidget(), page->inputLine());
    }

    // One Tab stop for each thing that acts: the input line and "=", and the history under
    // the keys only once it holds a calculation to read.
    void tabStopsAreWhatActs() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        auto* page = smalltest::open<app::CalcPage>(window, "calc");
        const auto stops = [page] {
            QStringList names;
            for (const QWidget* stop : app::tabStops(page))
                names << (stop->objectName().isEmpty() ? stop->metaObject()->className()
                                                       : stop->objectName());
            return names.join(QStringLiteral(", "));
        };
        QCOMPARE(stops(), QStringLiteral("calcInput, calcEquals"));
        evaluate(page, QStringLiteral("2+3"));
        QCOMPARE(stops(), QStringLiteral("calcInput, calcEquals, calcHistory"));
        page->findChild<app::CalcPanel*>()->clear();
        QCOMPARE(stops(), QStringLiteral("calcInput, calcEquals"));
    }

    // Enter shows the new answer's line, low on the page in a small window (1366 × 768 at
    // 150 %, in the pixels Qt lays out in), and leaves the keys in the line for the next sum.
    void theNewAnswerLineComesIntoViewWithTheKeysInTheLine() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(903, 476)));
        auto* page = smalltest::open<app::CalcPage>(window, "calc");
        QCOMPARE(QApplication::focusWidget(), page->inputLine());
        auto* history = page->findChild<app::SheetView*>(QStringLiteral("calcHistory"));
        // Where the line with this answer is drawn, on the page's view.
        const auto answerOnPage = [history, page](const QString& answer) {
            const QTextCursor found = history->document()->find(answer);
            QTextCursor start(found);
            start.setPosition(found.selectionStart());
            const QRect line = history->cursorRect(start) | history->cursorRect(found);
            return QRect(history->viewport()->mapTo(page->viewport(), line.topLeft()), line.size());
        };
        for (const auto& [sum, answer] :
             {std::pair{"230/47", "4,893617"}, std::pair{"2*(3+4)", "14"}}) {
            evaluate(page, QString::fromUtf8(sum));
            QVERIFY2(!history->document()->find(QString::fromUtf8(answer)).isNull(), answer);
            QTRY_VERIFY2(page->viewport()->rect().contains(answerOnPage(QString::fromUtf8(answer))),
                         sum);
            QCOMPARE(QApplication::focusWidget(), page->inputLine());
            QVERIFY(shelltest::wholeInView(page, page->inputLine()));
        }
        // A line of 999 characters makes a history row taller than the view: the line being
        // typed stays in sight all the same, and the row's sum, 500, below it.
        QString sum = QStringLiteral("1");
        while (sum.size() < 999)
            sum += QStringLiteral("+1");
        page->inputLine()->setText(sum);
        QTest::keyClick(page->inputLine(), Qt::Key_Return);
        QTRY_VERIFY(page->viewport()->rect().intersects(answerOnPage(QStringLiteral("= 500"))));
        QTest::qWait(100);
        QVERIFY(shelltest::wholeInView(page, page->inputLine()));
    }

    // Up and Down past either end of the calculations leave the line as it is, and the page too;
    // so they do before anything has been computed.
    void upAndDownMoveNoPage() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(903, 476)));
        auto* page = smalltest::open<app::CalcPage>(window, "calc");
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Scrolled half way, with the line still in view: either key could move the page.
        bar->setValue(
            std::min(bar->maximum() / 2, page->inputLine()->mapTo(page->widget(), QPoint()).y()));
        const int before = bar->value();
        QVERIFY(before > 0 && before < bar->maximum());
        QTest::keyClicks(page->inputLine(), QStringLiteral("3*4"));
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(page->inputLine(), key);
            QCOMPARE(page->inputLine()->text(), QStringLiteral("3*4"));
            QCOMPARE(bar->value(), before);
        }
        page->inputLine()->clear();
        evaluate(page, QStringLiteral("1+1"));
        evaluate(page, QStringLiteral("2+2"));
        QTest::qWait(300); // the new answer's line has come into view
        const int scrolled = page->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        const struct {
            Qt::Key key;
            const char* line;
        } steps[] = {{Qt::Key_Up, "2+2"},   {Qt::Key_Up, "1+1"}, {Qt::Key_Up, "1+1"},
                     {Qt::Key_Down, "2+2"}, {Qt::Key_Down, ""},  {Qt::Key_Down, ""}};
        for (const auto& step : steps) {
            QTest::keyClick(page->inputLine(), step.key);
            QCOMPARE(page->inputLine()->text(), QString::fromUtf8(step.line));
            QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        }
    }

    void resultsGoToTheResultsList() {
        app::MainWindow window;
        auto* page = smalltest::open<app::CalcPage>(window, "calc");
        evaluate(page, QStringLiteral("2+3"));
        QCOMPARE(window.resultList().size(), std::size_t(1));
        QCOMPARE(window.resultList().front().name, std::string("ans"));
        QCOMPARE(window.resultList().front().value, 5.0);
        QCOMPARE(window.resultList().front().unit, std::string());

        // The live line shows only while something is typed.
        auto* live = page->findChild<app::SheetView*>(QStringLiteral("calcLive"));
        QVERIFY(live->isHidden());
        QTest::keyClicks(page->inputLine(), QStringLiteral("1+"));
        QVERIFY(!live->isHidden());

        // No real answer: nothing is added.
        evaluate(page, QStringLiteral("sqrt(-1)"));
        QCOMPARE(window.resultList().size(), std::size_t(1));

        // Eleven results leave the newest ten.
        for (int i = 1; i <= 11; ++i)
            evaluate(page, QStringLiteral("%1*7").arg(i));
        QCOMPARE(window.resultList().size(), std::size_t(10));
        QCOMPARE(window.resultList().front().value, 77.0);
        QCOMPARE(window.resultList().back().value, 14.0);
    }
};

QTEST_MAIN(TestCalcPage)
#include "tst_calc_page.moc"
