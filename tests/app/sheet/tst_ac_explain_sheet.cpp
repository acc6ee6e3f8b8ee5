// The AC explanations shown in a sheet view: a parallel circuit with a capacitive series
// branch worked branch by branch, and a resistor before a coil parallel to a capacitor worked
// with complex numbers. Saves PNGs in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <algorithm>

#include <QDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_walks.h"
#include "circuit_trees.h"
#include "core/sheet_blocks.h"
#include "explain/circuit_steps.h"
#include "explain/explain_keys.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

using sheettest::node;

// Chooses and solves as the circuit solver does, then adds the branch rows and powers.
std::string explained(std::vector<fl::CNodePtr> row, const fl::ValuesMap& given,
                      const std::string& title) {
    fl::Circuit c;
    c.mode = "ac";
    c.root = node("S", "root", std::move(row));
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    std::set<std::string> degrees{"phi"};
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const fl::CNodePtr& n) { fl::collectAngleKeys(n, degrees); });
    const fl::CNodePtr top = fl::topParallelGroup();
    fl::CircuitSteps out = fl::buildCircuitSteps(top ? "par" : "mixed", top, given, degrees, {});
    std::vector<fl::SheetStep> steps = out.solved;
    for (auto& s : fl::acClosingRows(out.values, degrees, out.info))
        steps.push_back(std::move(s));
    return "<div class=\"card sheet\"><h2>" + title + "</h2>" + fl::stepsHtmlWithRefs(steps, true) +
           "</div>";
}

std::string parallelWithCapacitiveBranch() {
    return explained(
        {node("P", "p", {node("R", "a"), node("S", "s", {node("R", "b"), node("C", "c")})})},
        {{"U", 230}, {"f", 50}, {"R1", 150}, {"R2", 40}, {"C1", 50e-6}}, "R1 parallel med R2 + C1");
}

std::string resistorBeforeParallel() {
    return explained({node("R", "a"), node("P", "p", {node("L", "b"), node("C", "c")})},
                     {{"U", 230}, {"f", 50}, {"R1", 50}, {"L1", 0.2}, {"C1", 30e-6}},
                     "R1 i serie med L1 parallel med C1");
}

void show(app::SheetView& view, std::string (*provider)()) {
    view.resize(760, 100);
    view.setProvider(provider);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

void save(app::SheetView& view, const QString& name) {
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    for (int y = 0, k = 1; !dir.isEmpty() && y < view.height(); y += 1200, ++k)
        QVERIFY(view.grab(QRect(0, y, view.width(), 1200))
                    .save(QDir(dir).filePath(QString("%1-%2.png").arg(name).arg(k))));
}

// The x of each row's "=" in every formula table of the view, table by table.
QList<QList<int>> equalsColumns(app::SheetView& view) {
    QList<QList<int>> tables;
    QList<QTextFrame*> frames{view.document()->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        frames += frame->childFrames();
        auto* table = qobject_cast<QTextTable*>(frame);
        // Equation tables: left side, "=", right side, and the notes unless all are empty.
        if (!table || table->columns() < 3 || table->columns() > 4)
            continue;
        QList<int> xs;
        for (int r = 0; r < table->rows(); ++r) {
            const QTextTableCell cell = table->cellAt(r, 1);
            QTextCursor at = cell.firstCursorPosition();
            const int end = cell.lastCursorPosition().position();
            for (; at.position() < end; at.movePosition(QTextCursor::NextCharacter))
                if (view.document()->characterAt(at.position()) == QLatin1Char('='))
                    break;
            if (at.position() < end)
                xs << view.cursorRect(at).x();
        }
        if (xs.size() > 1)
            tables << xs;
    }
    return tables;
}

} // namespace

class TestAcExplainSheet : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { fl::resetCircuitState(); }

    void parallelBranchByBranch() {
        app::SheetView view;
        show(view, parallelWithCapacitiveBranch);
        const QString text = view.toPlainText();
        QVERIFY(text.contains("Gren 2: seriegren B (R2 + C1, kapacitiv) – strøm og effekt"));
        QVERIFY(text.contains("strømmen er forskudt φ før U (kapacitiv)"));
        QVERIFY(text.contains("Grenene lagt sammen"));
        QVERIFY(text.contains("Parallel s. 5–10, s. 13"));
        QVERIFY(!text.contains("reelt svar"));
        save(view, "ac-parallel");
    }

    void mixedWithComplexNumbers() {
        app::SheetView view;
        show(view, resistorBeforeParallel);
        // Word joiners (which keep "1/z" on one line) are no characters of the text.
        const QString text = view.toPlainText().remove(QChar(0x2060));
        QVERIFY(text.contains("Parallel (parallelgruppe A): z = (1/z₁ + 1/z₂ + …)⁻¹ med komplekse "
                              "tal"));
        QVERIFY(text.contains("1 / (z∠φ) = (1/z)∠−φ"));
        QVERIFY(text.contains("z∠φ: gruppen virker induktivt"));
        QVERIFY(text.contains("kondensator: z∠−90°"));
        QVERIFY(!text.contains("reelt svar"));
        save(view, "ac-mixed");
    }

    // The rows of one working block put their "=" below one another, whatever the left side
    // holds: "cos φ" with a fraction after it, a subscript or nothing.
    void equalsSignsOfABlockLineUp_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("theme");
        QTest::newRow("normal, light") << 1.0 << 1;
        QTest::newRow("130 %, dark") << 1.3 << 2;
    }
    void equalsSignsOfABlockLineUp() {
        QFETCH(double, scale);
        QFETCH(int, theme);
        app::setTextScale(scale);
        app::setThemeMode(theme);
        const auto reset = qScopeGuard([] {
            app::setTextScale(1.0);
            app::setThemeMode(0);
        });
        for (auto* provider : {parallelWithCapacitiveBranch, resistorBeforeParallel}) {
            app::SheetView view;
            show(view, provider);
            const QList<QList<int>> tables = equalsColumns(view);
            QVERIFY(tables.size() > 5);
            for (const QList<int>& xs : tables) {
                const auto [least, most] = std::minmax_element(xs.begin(), xs.end());
                QVERIFY2(*most - *least <= 1, qPrintable(QStringLiteral("= at %1").arg([&xs] {
                    QStringList all;
                    for (int x : xs)
                        all << QString::number(x);
                    return all.join(QLatin1Char(' '));
                }())));
            }
        }
    }
};

QTEST_MAIN(TestAcExplainSheet)
#include "tst_ac_explain_sheet.moc"
