#include <QScrollBar>

#include "catalogue/feature_areas.h"
#include "core/settings.h"
#include "core/store.h"
#include "kreds_fixture.h"
#include "solve/circuit_solve.h"
#include "theme/theme.h"

using namespace kredstest;

namespace {

// R1 + (R2 ∥ R3) and an ammeter A1 in series, drawn through the buttons.
void drawSeriesParallel(app::KredsPage* page) {
    answer(QStringLiteral("Ja"));
    click(page, QStringLiteral("Start forfra"));
    clickNode(page, "R1");
    click(page, QStringLiteral("+ Modstand i serie"));
    click(page, QStringLiteral("+ Modstand parallelt"));
    click(page, QStringLiteral("Vælg hele kredsen"));
    click(page, QStringLiteral("+ Amperemeter i serie"));
}

std::string resultHtml(app::KredsPage* page) {
    return result(page)->view()->html;
}

bool pdfBarShown(app::KredsPage* page) {
    QPushButton* pdf = result(page)->findChild<QPushButton*>(QStringLiteral("pdf"));
    return pdf && !pdf->parentWidget()->isHidden();
}

} // namespace

class TestKredsCompute : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        freshCircuitState();
    }

    void seriesParallelEndToEnd() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QVERIFY(page);
        drawSeriesParallel(page);
        QCOMPARE(rowOf(page, QStringLiteral("A1")) >= 0, true);
        typeInto(cell(page, QStringLiteral("R1"), QStringLiteral("Værdi")), QStringLiteral("4"));
        typeInto(cell(page, QStringLiteral("R2"), QStringLiteral("Værdi")), QStringLiteral("12"));
        typeInto(cell(page, QStringLiteral("R3"), QStringLiteral("Værdi")), QStringLiteral("6"));
        QTest::keyClicks(source(page, QStringLiteral("U"))->edit, QStringLiteral("24"));
        click(page, QStringLiteral("Beregn"));
        const std::string html = resultHtml(page);
        QFile out(QStringLiteral("/tmp/kreds_e2e.html"));
        if (out.open(QIODevice::WriteOnly))
            out.write(html.c_str());
        QVERIFY(!html.empty());
        QVERIFY(messages(page)->isHidden());
        QVERIFY(pdfBarShown(page));
        QCOMPARE(button(page, QStringLiteral("Beregn"))->isEnabled(), true);
        const fl::JsonValue stored = shelltest::stored("kreds");
        QCOMPARE(stored.member("root").member("ch").arrayValue.size(), std::size_t(3));
    }

    // Not a check: with AMPELORA_SHOT_DIR set, the pages as a student sees them.
    void screenshots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        for (int mode : {1, 2}) {
            app::setThemeMode(mode);
            freshCircuitState();
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, "kreds");
            drawSeriesParallel(page);
            typeInto(cell(page, QStringLiteral("R1"), QStringLiteral("Værdi")),
                     QStringLiteral("4"));
            typeInto(cell(page, QStringLiteral("R2"), QStringLiteral("Værdi")),
                     QStringLiteral("12"));
            typeInto(cell(page, QStringLiteral("R3"), QStringLiteral("Værdi")),
                     QStringLiteral("6"));
            QTest::keyClicks(source(page, QStringLiteral("U"))->edit, QStringLiteral("24"));
            clickNode(page, "R2");
            click(page, QStringLiteral("Beregn"));
            QTest::qWait(300);
            const QString suffix = mode == 1 ? QStringLiteral("_light") : QStringLiteral("_dark");
            page->verticalScrollBar()->setValue(0);
            QTest::qWait(100);
            QVERIFY(window.grab().save(dir + QStringLiteral("/kreds") + suffix + ".png"));
            QWidget* inner = page->widget();
            QVERIFY(inner->grab().save(dir + QStringLiteral("/kreds_full") + suffix + ".png"));
        }
    }
};

QTEST_MAIN(TestKredsCompute)
#include "tst_kreds_compute.moc"
