#include <QDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QtTest>

#include "formula_lines.h"
#include "settle.h"
#include "shell/startup.h"
#include "theme/theme.h"
#include "tools/page_driver.h"

using namespace pagedriver;

class TestTableFit : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        shell.start();
        // The program's style and font, which decide every width here.
        app::configureApplication(*qApp);
    }
    void init() { shell.reset(); }
    void cleanup() { shelltest::resetDisplayState(); }

    // Half a laptop screen at the largest text: the voltage drop's limit table and its worked
    // formulas' notes held the sheet wider than its view, which then scrolled sideways. The
    // tables give way (labels above values, notes below them), the sheet reflows into the view
    // and its numbers stay whole. At 1000 px, where the form leaves the sheet less room than
    // at 880 px, the step's √ rows were drawn smaller and still ran out of the view, and once
    // broken after an operator, its first row pushed the "=" over "ΔU_net": every row now
    // breaks at full size and no text runs over its neighbour.
    void theVoltageDropReflowsInAHalfScreenWindow() {
        for (const auto& [width, dark] : {std::pair{880, false}, {880, true}, {1000, false}}) {
            app::setTextScale(1.3); // before the window, which styles itself once
            app::setThemeMode(dark ? 2 : 1);
            app::MainWindow window;
            window.resize(width, 860);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            app::ToolPage* page = open(window, "sf3");
            for (const auto& [key, value] :
                 {std::pair{"I_B", "16"}, std::pair{"l", "25"}, std::pair{"cosphi", "0,8"}})
                type(page, key, value);
            click(page, "Beregn");
            apptest::settle();
            app::SheetView* view = page->findChild<app::ResultArea*>()->view();
            const QString shown = view->toPlainText();
            QVERIFY(shown.contains(QStringLiteral("Anden anvendelse")));
            QVERIFY(shown.contains(QStringLiteral("dimensioneringsstrømmen")));
            QVERIFY2(view->document()->size().width() <= view->viewport()->width() + 1,
                     qPrintable(QStringLiteral("%1 px in %2")
                                    .arg(view->document()->size().width())
                                    .arg(view->viewport()->width())));
            QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QStringList bad = formulalines::proseBadBreaks(view->document());
            bad << formulalines::overflowingLines(view->document());
            QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
            // No formula drawn smaller than typeset: the rows break instead.
            for (QTextBlock block = view->document()->begin(); block.isValid();
                 block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                    QVERIFY2(!image.isValid() || !image.name().startsWith(QLatin1String("m:")) ||
                                 !image.hasProperty(QTextFormat::ImageWidth),
                             qPrintable(block.text()));
                }
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
                QVERIFY(view->grab().save(QDir(dir).filePath(
                    QStringLiteral("drop3-%1-%2.png").arg(width).arg(dark ? "dark" : "light"))));
            // In a wide window the labels stand beside their values again.
            const QString labelAbove = QStringLiteral("<td colspan=\"2\" align=\"left\"");
            QCOMPARE(view->composeHtml().contains(labelAbove), width == 880);
            window.resize(1280, 860);
            apptest::settle();
            QVERIFY(!view->composeHtml().contains(labelAbove));
            QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
    }
};

QTEST_MAIN(TestTableFit)
#include "tst_table_fit.moc"
