// The guide sheet "Fremgangsmåde" and the task sheet "Opgaveark" of an alternating-current
// circuit with an ammeter and one unknown resistor, shown in a sheet view in the light and the
// dark theme. Saves PNGs in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QDir>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include "circuit/circuit_model.h"
#include "circuit_trees.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_guide_sheet.h"
#include "solve/circuit_task_sheet.h"
#include "theme/theme.h"

namespace {

using sheettest::part;

// R1 unknown in series with L1 = 0,1 H on 230 V, 50 Hz; the ammeter A1 reads 2 A.
void useMeterCircuit() {
    // Builds the state both sheets start from: their providers take no arguments, so the circuit
    // has to be made the current one before the view asks for its content.
    fl::Circuit c;
    c.mode = "ac";
    c.root = std::make_shared<fl::CNode>();
    c.root->kind = "S";
    c.root->id = "root";
    c.root->isGroup = true;
    // The third argument is the value as typed, and the empty one leaves R1 to be found. Z = 230 V
    // / 2 A = 115 Ω and XL1 = 2π · 50 · 0.1 ≈ 31.4 Ω, so R1 = √(115² − 31.4²) ≈ 110.6 Ω, the
    // number the test looks for below.
    c.root->children = {part("R", "n1", ""), part("L", "n2", "0.1"), part("A", "n3", "2")};
    // Only U is set here. The frequency stays as a fresh fl::Circuit has it, and the 110.6 Ω holds
    // only at 50 Hz.
    c.src["U"] = "230";
    fl::setCurrentCircuit(c);
}

} // namespace

// One test runs once per data row. The theme and the current circuit outlive each view, so every
// row sets both again and does not lean on the row before it.
class TestCircuitGuideSheets : public QObject {
    Q_OBJECT

private slots:
    // Runs once after the last row, not between rows.
    void cleanupTestCase() {
        app::setThemeMode(0);
        fl::resetCircuitState();
    }

    void showsGuideAndTaskSheet_data() {
        QTest::addColumn<bool>("guide");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        // Mode 1 is the light theme and 2 the dark one; the last column becomes the start of the
        // PNG names.
        QTest::newRow("guide light") << true << 1 << "guide-ac-light";
        QTest::newRow("guide dark") << true << 2 << "guide-ac-dark";
        QTest::newRow("task light") << false << 1 << "task-ac-light";
        QTest::newRow("task dark") << false << 2 << "task-ac-dark";
    }

    void showsGuideAndTaskSheet() {
        QFETCH(bool, guide);
        QFETCH(int, mode);
        QFETCH(QString, file);
        // Circuit and theme come before the view, so that the sheet is made from this row's state.
        useMeterCircuit();
        app::setThemeMode(mode);
        app::SheetView view;
        // The height of 100 is only a start; the picture loop at the end relies on view.height()
        // covering the whole sheet.
        view.resize(760, 100);
        view.setProvider(guide ? fl::circuitGuideSheet : fl::circuitTaskSheet);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        apptest::settle();

        const QString text = view.toPlainText();
        // The phrases stand in the order they must appear. In the guide "Find XL1" comes before
        // "Find R1", because the reactance is needed to get the resistance out of Z.
        const QStringList order = guide ? QStringList{"Fremgangsmåde · Vekselstrøm",
                                                      "Sådan regner du kredsløbet",
                                                      "Det du kender",
                                                      "amperemeter A1",
                                                      "Formlerne i den rækkefølge",
                                                      "Find XL1",
                                                      "Hvorfor:",
                                                      "Det skal du bruge:",
                                                      "(opgivet)",
                                                      "Find R1",
                                                      "(fra trin",
                                                      "Amperemeteret",
                                                      "Et amperemeter sidder i serie",
                                                      "Tjek dit resultat"}
                                        : QStringList{"Opgaveark · Vekselstrøm",
                                                      "Opgave: regn kredsløbet",
                                                      "Det er opgivet",
                                                      "amperemeter A1",
                                                      "Find",
                                                      "impedansen Z og vinklen φ",
                                                      "effekttrekanten",
                                                      "Din udregning",
                                                      "Tal ind og resultat",
                                                      "Facit kan ses i"};
        // Each search starts where the last phrase was found, so a phrase that stands only earlier
        // in the text fails. A miss gives -1, but QVERIFY2 leaves the test before that could
        // become the next start.
        qsizetype at = 0;
        for (const QString& part : order) {
            const qsizetype next = text.indexOf(part, at);
            QVERIFY2(next >= 0, qPrintable(part + "\n" + text));
            at = next;
        }
        // Numbers the student is to find stay off both sheets (R1 ≈ 110,6 Ω).
        QVERIFY(!text.contains("110,6"));
        QVERIFY(!text.contains("Programmet kunne ikke"));
        QCOMPARE(view.images().figures.size(), std::size_t(1));
        // Named with the width it is shown at ("f:0@720").
        const auto picture = view.drawnImages().lower_bound(QStringLiteral("f:0@"));
        // lower_bound gives the first key not below "f:0@", which may belong to another image or
        // be the end. The end is therefore ruled out first, then the prefix is checked, and only
        // then the image.
        QVERIFY(picture != view.drawnImages().end() && picture->first.startsWith("f:0@") &&
                !picture->second.isNull());
        // Every formula line of the guide came out as an image; the task sheet has none.
        const QString html = QString::fromStdString(view.html());
        // Captures the id of each formula image, such as "m:12", from the HTML.
        const QRegularExpression source("src=\"(m:\\d+)\"");
        int formulas = 0;
        for (auto it = source.globalMatch(html); it.hasNext(); ++formulas) {
            // The "@" closes the number: without it, "m:1" would also accept the image of "m:12".
            const QString id = it.next().captured(1) + "@";
            const auto image = view.drawnImages().lower_bound(id);
            QVERIFY2(image != view.drawnImages().end() && image->first.startsWith(id) &&
                         !image->second.isNull(),
                     qPrintable(id));
        }
        // Compares two truth values: the guide needs at least one formula, the task sheet exactly
        // none.
        QCOMPARE(formulas > 0, guide);
        // Every cell of the task sheet's working table, its header row too, has its frame.
        if (!guide) {
            const QTextTable* table = nullptr;
            // Walks the frames level by level, as tables may lie inside other frames. A QTextTable
            // is itself a QTextFrame, so the cast picks tables out of the same queue, and the
            // first with three columns ends the search.
            QList<QTextFrame*> frames{view.document()->rootFrame()};
            while (!frames.isEmpty() && !table) {
                QTextFrame* frame = frames.takeFirst();
                frames += frame->childFrames();
                if (auto* t = qobject_cast<QTextTable*>(frame); t && t->columns() == 3)
                    table = t;
            }
            QVERIFY(table);
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    // A border that is not set reads as 0, so a cell without its own left or top
                    // border fails here with its row and column.
                    const QTextTableCellFormat cell =
                        table->cellAt(r, c).format().toTableCellFormat();
                    QVERIFY2(cell.leftBorder() > 0 && cell.topBorder() > 0,
                             qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
                }
        }
        // Making a sheet must leave the drawn circuit as it was: resistor, coil and ammeter are
        // still the root's three children.
        QCOMPARE(fl::currentCircuit().root->children.size(), std::size_t(3));

        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // Without a directory the loop never runs. Otherwise a view 3000 px high gives slices from
        // 0, 1400 and 2800, numbered 1 to 3.
        for (int y = 0, k = 1; !dir.isEmpty() && y < view.height(); y += 1400, ++k)
            QVERIFY(view.grab(QRect(0, y, view.width(), 1400))
                        .save(QDir(dir).filePath(QString("%1-%2.png").arg(file).arg(k))));
    }
};

QTEST_MAIN(TestCircuitGuideSheets)
#include "tst_circuit_guide_sheets.moc"
