#include <functional>
#include <map>
#include <utility>

#include <QDir>
#include <QScrollBar>
#include <QtTest>

#include "core/text_util.h"
#include "pages/formula_page.h"
#include "sheet_fit.h"
#include "shell/startup.h"
#include "theme/theme.h"
#include "tools/page_driver.h"
#include "widgets/sheet_box.h"

using namespace pagedriver;

namespace {

// Whether the student sees w on the page: whole, or in part where it is taller than the view.
bool seenOnPage(QScrollArea* page, const QWidget* w) {
    if (!w || !w->isVisible())
        return false;
    const QRect view = page->viewport()->rect();
    const QRect r(w->mapTo(page->viewport(), QPoint(0, 0)), w->size());
    return r.height() > view.height() ? view.intersects(r) : view.contains(r);
}

// Waits for the page to come to rest after a glide to its result.
void settle(app::Page* page) {
    int before = -1;
    QTRY_VERIFY_WITH_TIMEOUT(std::exchange(before, page->verticalScrollBar()->value()) ==
                                 page->verticalScrollBar()->value(),
                             5000);
    QTest::qWait(300);
}

} // namespace

// What a calculator page shows stays within sight: a message comes into view when it appears,
// and a result sheet keeps to its view.
class TestInSight : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        shell.startInMemory();
        // The program's style and font, which decide every width here.
        app::configureApplication(*qApp);
    }
    void init() { shell.reset(); }
    void cleanup() { shelltest::resetDisplayState(); }

    // The message for a refused value stands under the long form, below the window's edge at
    // a laptop's size: it comes into view, after Enter in a field at the top as after the
    // button.
    void refusalComesIntoView() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        app::ToolPage* page = open(window, "ikmin");
        type(page, "I_Nks", "35");
        type(page, "l_stik", "20");
        type(page, "l_grp", "10");
        type(page, "U_F", "0");
        const struct {
            const char* how;
            std::function<void()> run;
        } runs[] = {
            {"Enter", [&] { QTest::keyClick(field(page, "U_F")->edit, Qt::Key_Return); }},
            {"Beregn", [&] { click(page, "Beregn"); }},
        };
        // Out of sight as the first message appears.
        bool first = true;
        for (const auto& r : runs) {
            notes(page)->hide();
            page->verticalScrollBar()->setValue(0);
            QTRY_COMPARE(page->verticalScrollBar()->value(), 0);
            r.run();
            QVERIFY2(fl::contains(notes(page)->html(), "skal være større end 0 V"), r.how);
            if (std::exchange(first, false))
                QVERIFY(!shelltest::wholeInView(page, notes(page)));
            QTRY_VERIFY2(shelltest::wholeInView(page, notes(page)), r.how);
        }
    }

    // The keyboard goes with the eye: Enter on the button scrolls the page to the result, and
    // where the button leaves the view the focus goes to the result's sheet, not left behind
    // out of sight. (A field keeps the focus for the next value, see tst_focus_after_edit.)
    void focusGoesToTheResult_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("control");
        QTest::newRow("trafo, Enter on Beregn")
            << QStringLiteral("trafo") << QStringLiteral("Beregn");
        QTest::newRow("formula ohm, Enter on Løs")
            << QStringLiteral("ohm") << QStringLiteral("Løs");
    }
    void focusGoesToTheResult() {
        QFETCH(QString, id);
        QFETCH(QString, control);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        window.navigate(id);
        auto* page = window.cachedPage(id);
        QVERIFY(page);
        auto* card = page->findChild<app::Card*>();
        const std::map<QString, QString> values =
            id == QLatin1String("trafo")
                ? std::map<QString, QString>{{"U_P", "230"}, {"U_S", "24"}, {"S", "100"}}
                : std::map<QString, QString>{{"U", "230"}, {"R", "100"}, {"I", ""}};
        for (const auto& [key, value] : values)
            card->field(key)->edit->setText(value);
        QWidget* used = card->field(control) ? static_cast<QWidget*>(card->field(control)->edit)
                                             : button(page, control.toUtf8().constData());
        QVERIFY(used);
        used->setFocus(Qt::TabFocusReason);
        QTest::keyClick(used, Qt::Key_Return);
        auto* area = page->findChild<app::ResultArea*>();
        QTRY_VERIFY(area->isVisible() && !area->view()->html().empty());
        settle(page);
        // The fault as it was: the control used stands out of sight. On a busy machine the
        // scroll can come after the page seemed to settle.
        QTRY_VERIFY2(!seenOnPage(page, used), "the page did not scroll away from the control");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(area->view()));
        QTRY_VERIFY(seenOnPage(page, QApplication::focusWidget()));
    }

    // A page opens with the keys on a control the student sees. In a window as small as a
    // laptop's at 150 % (1366 × 768), the first empty field of a form stands below a figure
    // that fills the view: the page shows the field, so a typed value goes where it is seen.
    void theFocusOpensInView_data() {
        QTest::addColumn<QString>("id");
        for (const char* id : {"trafo", "trefase", "motor", "ohm", "calc"})
            QTest::newRow(id) << QString::fromLatin1(id);
    }
    void theFocusOpensInView() {
        QFETCH(QString, id);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(910, 480)));
        window.navigate(QStringLiteral("hjem"));
        window.navigate(id);
        app::Page* page = window.cachedPage(id);
        QVERIFY(page);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && page->widget()->isAncestorOf(focused));
        QTRY_VERIFY2(shelltest::wholeInView(page, focused), focused->metaObject()->className());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // In step mode the last step's button and "Vis alle trin og facit" go with the bar they
    // stand in: the focus goes to the steps they revealed, in view, and Tab goes on from
    // there rather than from the top of the page.
    void focusStaysBesideTheRevealedSteps_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("id");
        QTest::newRow("trafo, Vis sidste trin og facit") << false << QStringLiteral("trafo");
        QTest::newRow("trafo, Vis alle trin og facit") << true << QStringLiteral("trafo");
        // A long sheet: the next stop past it is the window's ⚙, above the page.
        QTest::newRow("motor, Vis alle trin og facit") << true << QStringLiteral("motor");
    }
    void focusStaysBesideTheRevealedSteps() {
        QFETCH(bool, all);
        QFETCH(QString, id);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        window.setStepMode(true);
        app::ToolPage* page = open(window, id.toUtf8().constData());
        const std::map<const char*, const char*> values =
            id == QLatin1String("trafo")
                ? std::map<const char*, const char*>{{"U_P", "230"}, {"U_S", "24"}, {"S", "100"}}
                : std::map<const char*, const char*>{
                      {"I_N", "11"}, {"cosphi", "0,83"}, {"P_2", "5,5k"}};
        for (const auto& [key, value] : values)
            type(page, key, value);
        click(page, "Beregn");
        auto* box = page->findChild<app::ResultArea*>()->sheetBox();
        QTRY_VERIFY(box->stepBar->isVisible());
        QPushButton* used = all ? box->allButton : box->nextButton;
        for (int i = 0; i < 30 && box->stepBar->isVisible(); ++i) {
            used->setFocus(Qt::TabFocusReason);
            QTest::keyClick(used, Qt::Key_Return);
            if (!all && box->stepBar->isVisible())
                QVERIFY(used->hasFocus());
        }
        QVERIFY(box->stepBar->isHidden());
        settle(page);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box->view));
        QTRY_VERIFY(seenOnPage(page, box->view));
        // On from the revealed steps: to what follows them, on the page in view or past the
        // page, and not back to the top of the page; the page stays where it is unless the
        // next stop on it lies out of view.
        const int place = page->verticalScrollBar()->value();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle(page);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next);
        if (!page->isAncestorOf(next))
            QCOMPARE(page->verticalScrollBar()->value(), place);
        if (page->isAncestorOf(next)) {
            QVERIFY2(box->view->isAncestorOf(next) ||
                         next->mapTo(page->widget(), QPoint(0, 0)).y() >
                             box->view->mapTo(page->widget(), QPoint(0, 0)).y(),
                     qPrintable(next->objectName()));
            QVERIFY(seenOnPage(page, next));
        }
    }

    // Result sheets at the largest text size, in a narrow window and in a full one: a figure
    // that cannot get narrower and stay readable scrolls in a frame of its own, with its bar
    // right under it, rather than holding the whole sheet wider than its view.
    void resultSheetsKeepToTheirView_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("trafo, 880") << QStringLiteral("trafo") << 880 << false;
        QTest::newRow("trafo, 1280, dark") << QStringLiteral("trafo") << 1280 << true;
        QTest::newRow("kabel 3-faset, 880") << QStringLiteral("kabel") << 880 << false;
        QTest::newRow("ikmax, 880, dark") << QStringLiteral("ikmax") << 880 << true;
    }
    void resultSheetsKeepToTheirView() {
        QFETCH(QString, id);
        QFETCH(int, width);
        QFETCH(bool, dark);
        app::setTextScale(1.3);
        app::setThemeMode(dark ? 2 : 1);
        app::MainWindow window;
        window.resize(width, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::ToolPage* page = open(window, id.toLatin1().constData());
        QVERIFY(page);
        const std::function<void()> fill[] = {
            [&] {
                type(page, "U_P", "230");
                type(page, "U_S", "24");
                type(page, "S", "100");
            },
            [&] {
                choose(page, "System", "3-faset, symmetrisk belastning");
                type(page, "I", "16");
                type(page, "Lk", "25");
            },
            [&] { type(page, "l", "10"); },
        };
        fill[id == QLatin1String("trafo") ? 0 : id == QLatin1String("kabel") ? 1 : 2]();
        click(page, id == QLatin1String("kabel") ? "Find kablet" : "Beregn");
        QVERIFY(!result(page).empty());
        // Laid out at the page's width, then fitted to it.
        QTRY_VERIFY(page->findChild<app::ResultArea*>()->isVisible());
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
            page->widget()->grab().save(
                QDir(dir).filePath(QStringLiteral("wide-%1-%2%3.png")
                                       .arg(id)
                                       .arg(width)
                                       .arg(dark ? QStringLiteral("-dark") : QString())));
        const QStringList faults = sheetfit::sheetFaults(page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestInSight)
#include "tst_in_sight.moc"
