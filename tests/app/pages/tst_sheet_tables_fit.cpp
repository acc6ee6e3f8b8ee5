#include <cmath>
#include <memory>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "circuit/circuit_model.h"
#include "formula_lines.h"
#include "pages/formula_page.h"
#include "pages/result_area.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/page.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

namespace {

// R1 in series with R2 ∥ R3 (a coil and a capacitor on the alternating-current pages), with the
// source's voltage given: enough for a whole worksheet with its tables.
fl::Circuit groupedCircuit(const std::string& mode) {
    const bool ac = mode == "ac";
    const auto leaf = [](const char* kind, const char* value) {
        fl::CNodePtr node = fl::makeNode(kind);
        node->value = value;
        return node;
    };
    fl::Circuit circuit;
    circuit.mode = mode;
    circuit.root = fl::makeGroup(
        "S", {leaf("R", "4"), fl::makeGroup("P", {leaf(ac ? "L" : "R", ac ? "0,1" : "12"),
                                                  leaf(ac ? "C" : "R", ac ? "47" : "6")})});
    circuit.root->id = "root";
    circuit.src["U"] = ac ? "230" : "24";
    return circuit;
}

// The formula's other values filled in with whole numbers, the first one left to find, and
// solved.
void solveWithWholeNumbers(app::FormulaPage* page) {
    const std::string target = page->formula()->solved.front().first;
    double next = 3;
    for (app::ValueField* field : page->findChild<app::Card*>()->fields()) {
        field->setText(field->symbol.toStdString() == target ? QString() : QString::number(next));
        next += 1;
    }
    page->findChild<QPushButton*>(QStringLiteral("solve"))->click();
}

// The text of the first blocks of the laid-out document that reach past x = right, to say in
// a fault what is too wide.
QString pastTheView(const QTextDocument* document, double right) {
    QStringList found;
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid() && found.size() < 3;
         block = block.next()) {
        const QTextLayout* lines = block.layout();
        const QRectF box = layout->blockBoundingRect(block);
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            // An empty line stands at its frame's edge, wherever what widens the frame is.
            if (lines->lineAt(i).naturalTextWidth() > 0 &&
                box.x() + lines->lineAt(i).x() + lines->lineAt(i).naturalTextWidth() > right + 1) {
                found << QStringLiteral("\"%1\" to %2")
                             .arg(block.text().left(50))
                             .arg(box.x() + lines->lineAt(i).x() +
                                  lines->lineAt(i).naturalTextWidth());
                break;
            }
    }
    return found.join(QStringLiteral(", "));
}

} // namespace

// Sheets whose tables are wider than a small window's page at the largest text: tile grids,
// boxes of values, tables with a header row and the circuit worksheets. Each keeps its text and
// tables inside its own view, instead of scrolling sideways with its text cut at the right.
class TestSheetTablesFit : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        shell.startInMemory();
        app::configureApplication(*qApp);
    }

    void cleanup() { shelltest::resetDisplayState(); }

    void tablesKeepToTheirView_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void tablesKeepToTheirView() {
        QFETCH(bool, dark);
        app::setTextScale(1.3);
        app::setThemeMode(dark ? 2 : 1);
        app::MainWindow window;
        window.resize(880, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setStepMode(true);
        window.navigate(QStringLiteral("hjem"));
        apptest::settle();
        const QSize pageSize = window.cachedPage(QStringLiteral("hjem"))->size();
        QStringList faults;
        int sheets = 0;
        for (const char* id : {"hjem", "finder", "acdemo", "formelkort", "insttest", "kreds",
                               "kredsguide", "kredsac", "install", "heron", "ordliste"}) {
            const std::string name(id);
            std::unique_ptr<app::Page> page(app::makePage(name, &window));
            QVERIFY(page);
            page->setAttribute(Qt::WA_DontShowOnScreen);
            page->resize(pageSize);
            page->show();
            page->onShown();
            if (name.starts_with("kreds")) {
                fl::setCurrentCircuit(groupedCircuit(fl::currentCircuit().mode));
                page->onShown();
                for (QPushButton* button : page->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("Beregn") ||
                        button->text() == QStringLiteral("Vis fremgangsmåden"))
                        button->click();
            }
            // A formula's whole working, as "Vis alle trin" shows it.
            if (auto* formula = qobject_cast<app::FormulaPage*>(page.get())) {
                solveWithWholeNumbers(formula);
                apptest::settle();
                app::SheetBox* box = formula->findChild<app::ResultArea*>()->sheetBox();
                QVERIFY(!box->stepBar->isHidden());
                box->allButton->click();
            }
            apptest::settle();
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
                page->widget()->grab().save(QStringLiteral("%1/tables-%2%3.png")
                                                .arg(dir, QString::fromStdString(name))
                                                .arg(dark ? QStringLiteral("-dark") : QString()));
            for (const app::SheetView* sheet : page->findChildren<app::SheetView*>()) {
                if (!sheet->isVisibleTo(page.get()) || sheet->html().empty())
                    continue;
                ++sheets;
                const QString where = QStringLiteral("%1 %2").arg(id, sheet->objectName());
                const double wide = sheet->document()->size().width();
                if (int(std::ceil(wide)) > sheet->viewport()->width() + 1)
                    faults << QStringLiteral("%1: laid out %2 wide in %3: %4")
                                  .arg(where)
                                  .arg(wide)
                                  .arg(sheet->viewport()->width())
                                  .arg(pastTheView(sheet->document(), sheet->viewport()->width()));
                for (const QString& fault : formulalines::overflowingLines(sheet->document()))
                    faults << where + QStringLiteral(": ") + fault;
            }
        }
        QVERIFY(sheets >= 8);
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
    }
};

QTEST_MAIN(TestSheetTablesFit)
#include "tst_sheet_tables_fit.moc"
