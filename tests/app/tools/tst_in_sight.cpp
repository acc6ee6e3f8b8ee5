#include <functional>
#include <utility>

#include <QDir>
#include <QScrollBar>
#include <QtTest>

#include "core/text_util.h"
#include "sheet_fit.h"
#include "shell/startup.h"
#include "theme/theme.h"
#include "tools/page_driver.h"

using namespace pagedriver;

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
            QVERIFY2(fl::contains(notes(page)->html, "skal være større end 0 V"), r.how);
            if (std::exchange(first, false))
                QVERIFY(!shelltest::wholeInView(page, notes(page)));
            QTRY_VERIFY2(shelltest::wholeInView(page, notes(page)), r.how);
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
