// The worked steps of a mixed direct-current circuit shown in a sheet view: the steps come in a
// teacher's order with their page references and typeset formulas. Saves a PNG in
// $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QDir>
#include <QtTest>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit_trees.h"
#include "core/sheet_blocks.h"
#include "explain/dc_steps.h"
#include "sheet/sheet_view.h"

namespace {

using sheettest::node;

// R1 in series with a parallel group of R2 and a series branch R3 + R4, at 30 V.
std::string mixedCircuitSteps() {
    fl::Circuit c;
    c.root = node(
        "S", "root",
        {node("R", "n1"),
         node("P", "n2", {node("R", "n3"), node("S", "n4", {node("R", "n5"), node("R", "n6")})})});
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    fl::ValuesMap v{{"U", 30}, {"R1", 4}, {"R2", 12}, {"R3", 2}, {"R4", 4}};
    const auto solution = fl::solveSteps(fl::dcSteps(), v, {});
    return "<div class=\"card sheet\"><h2>Blandet jævnstrømskreds</h2>" +
           fl::stepsHtmlWithRefs(solution.solved, true) + "</div>";
}

} // namespace

class TestCircuitStepsSheet : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { fl::resetCircuitState(); }

    void showsTheStepsInOrder() {
        app::SheetView view;
        view.resize(720, 100);
        view.setProvider(mixedCircuitSteps);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const QString text = view.toPlainText();
        // Inner group first, then its parent, then the whole circuit and Ohm's law.
        const QStringList order = {"Serieforbindelse (seriegruppe B)",
                                   "Parallelforbindelse (parallelgruppe A)",
                                   "Serieforbindelse (hele kredsen)",
                                   "Ohms lov for hele kredsen",
                                   "Serie: strømmen er den samme gennem R1 som gennem hele kredsen",
                                   "Ohms lov for parallelgruppe A"};
        qsizetype at = 0;
        for (const QString& title : order) {
            const qsizetype next = text.indexOf(title, at);
            QVERIFY2(next >= 0, qPrintable(title));
            at = next;
        }
        QVERIFY(text.contains("formelsamlingen s. 4"));
        QVERIFY(!text.contains("reelt svar"));
        QVERIFY(!view.images().formulas.empty());
        QVERIFY(view.height() > 1000);

        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // In slices of 1200 pixels, so each can be read at full size.
        for (int y = 0, k = 1; !dir.isEmpty() && y < view.height(); y += 1200, ++k)
            QVERIFY(view.grab(QRect(0, y, view.width(), 1200))
                        .save(QDir(dir).filePath(QString("dc-steps-%1.png").arg(k))));
    }
};

QTEST_MAIN(TestCircuitStepsSheet)
#include "tst_circuit_steps_sheet.moc"
