// The worksheet of a drawn alternating-current circuit solved end to end, shown in a sheet
// view: an ammeter in the supply line, a voltmeter across the parallel group and a capacitor
// found by the numeric search from its current. Saves PNGs in $AMPELORA_SHOT_DIR, when set,
// for a look by eye.

#include <QDir>
#include <QtTest>

#include <charconv>
#include <complex>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_solve.h"
#include "theme/theme.h"

namespace {

// The value is text, as typed into the drawing; an empty one means that none is given, as for the
// meters and the unknown capacitor.
fl::CNodePtr leaf(const std::string& kind, const std::string& value) {
    auto n = fl::makeNode(kind);
    n->value = value;
    return n;
}

// A1, R1 = 30 Ω, then (R2 = 20 Ω + L1 = 0.1 H) ∥ C1 ∥ V1 at 230 V, 50 Hz; C1 = 47 µF is left
// out and the task gives its current instead.
void drawCircuit() {
    // Works the circuit forward with the true 47 µF to get a current that fits it. The meters are
    // left out of the sum as ideal. With zc ≈ −j67.7 Ω and |zp| ≈ 60.8 Ω the supply gives about
    // 2.60 A, the group gets about 158 V, and C1 carries about 2.34 A.
    const double w = 2 * M_PI * 50;
    const std::complex<double> branch(20, w * 0.1), zc(0, -1 / (w * 47e-6));
    const std::complex<double> zp = 1.0 / (1.0 / branch + 1.0 / zc);
    const std::complex<double> current = 230.0 / (30.0 + zp);
    const double ic = std::abs(current * zp / zc);
    char text[32];
    // to_chars writes a decimal point in any locale and adds no closing zero, so the string below
    // is cut at end.ptr. Ten decimals keep the rounded current very near the one 47 µF gives.
    const auto end = std::to_chars(text, text + sizeof text, ic, std::chars_format::fixed, 10);

    // C1 has no value, only its current, which leaves the solver to find the capacitance.
    auto c1 = leaf("C", "");
    c1->givenI = std::string(text, end.ptr);
    fl::Circuit c;
    c.mode = "ac";
    c.src["U"] = "230";
    c.src["f"] = "50";
    c.root = fl::makeGroup(
        "S", {leaf("A", ""), leaf("R", "30"),
              fl::makeGroup("P", {fl::makeGroup("S", {leaf("R", "20"), leaf("L", "0.1")}), c1,
                                  leaf("V", "")})});
    c.root->id = "root";
    // Renumbering takes no circuit and works on the current one, so the circuit must be set first.
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
}

// The view's provider. A message or an exception takes the place of the worksheet as a box, so a
// failed solve shows up as text in the view and the phrase check below prints it.
std::string solvedSheet() {
    try {
        fl::CircuitSolution s = fl::solveCurrentCircuit();
        return s.message.empty() ? s.worksheet : fl::msgBox(s.message, true);
    } catch (const std::exception& e) {
        return fl::msgBox(e.what(), true);
    }
}

} // namespace

class TestCircuitSolveSheet : public QObject {
    Q_OBJECT

private slots:
    // Theme and circuit are shared state that outlives the views, so both are put back after the
    // last row.
    void cleanupTestCase() {
        app::setThemeMode(0);
        fl::resetCircuitState();
    }

    void showsTrialTableAndMeterReadings_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << 1 << "solve-ac-meters-light";
        QTest::newRow("dark") << 2 << "solve-ac-meters-dark";
    }

    void showsTrialTableAndMeterReadings() {
        QFETCH(int, mode);
        QFETCH(QString, file);
        app::setThemeMode(mode);
        drawCircuit();
        // Keeps the root alive and remembers which object it is, for the comparison after solving.
        const fl::CNodePtr full = fl::currentCircuit().root;
        app::SheetView view;
        view.resize(760, 100);
        view.setProvider(solvedSheet);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        apptest::settle();
        // Compares pointers, not contents: after the solve the very same tree must be current, and
        // an equal copy would fail.
        QCOMPARE(fl::currentCircuit().root, full);

        const QString text = view.toPlainText();
        // The search for the unknown must come before the calculation of the whole circuit, and
        // the meter readings before the final check.
        const QStringList order{"Regneark · Vekselstrøm",
                                "Givet",
                                "De ukendte findes ved at prøve sig frem",
                                "Forsøg",
                                "Resultat",
                                "passer med alle opgivne værdier",
                                "Nu kendes alle komponentværdier – hele kredsen regnes igennem",
                                "Amperemeteret A1 sidder i serie og viser strømmen dér",
                                "Voltmeteret V1 sidder parallelt og viser spændingen dér",
                                "Kontrol"};
        qsizetype at = 0;
        for (const QString& part : order) {
            const qsizetype next = text.indexOf(part, at);
            // Only the first 3000 characters go into the failure message, as the worksheet is
            // long.
            QVERIFY2(next >= 0, qPrintable(part + "\n" + text.left(3000)));
            at = next;
        }
        QVERIFY(!text.contains("passer ikke sammen"));
        // The class name is markup and does not show in the plain text, so the HTML is searched.
        QVERIFY(!QString::fromStdString(view.html()).contains("msg bad"));

        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // Saves slices of 1200 px, the last of which may reach past the view's lower edge.
        for (int y = 0, k = 1; !dir.isEmpty() && y < view.height(); y += 1200, ++k)
            QVERIFY(view.grab(QRect(0, y, view.width(), 1200))
                        .save(QDir(dir).filePath(QString("%1-%2.png").arg(file).arg(k))));
    }
};

QTEST_MAIN(TestCircuitSolveSheet)
#include "tst_circuit_solve_sheet.moc"
