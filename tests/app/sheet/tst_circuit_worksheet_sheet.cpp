// Whole circuit worksheets shown in a sheet view, in the light and the dark theme: a mixed
// direct-current circuit and an alternating-current parallel circuit, explained as the solver
// does. Saves PNGs in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <optional>

#include <QDir>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_walks.h"
#include "circuit_trees.h"
#include "core/number_format.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "explain/circuit_steps.h"
#include "explain/circuit_worksheet.h"
#include "explain/explain_keys.h"
#include "settle.h"
#include "sheet/sheet_recolour.h"
#include "sheet/sheet_styles.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_solve.h"
#include "theme/theme.h"

namespace {

using sheettest::node;
using sheettest::part;

// Chooses, solves and writes the worksheet as the circuit solver does.
std::string worksheet(const std::string& mode, std::vector<fl::CNodePtr> row,
                      const fl::ValuesMap& given) {
    fl::Circuit c;
    c.mode = mode;
    c.root = node("S", "root", std::move(row));
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    const bool ac = mode == "ac";
    std::set<std::string> degrees{"phi"};
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const fl::CNodePtr& n) { fl::collectAngleKeys(n, degrees); });
    const fl::CNodePtr top = ac ? fl::topParallelGroup() : nullptr;
    fl::CircuitSteps out = fl::buildCircuitSteps(!ac   ? "dc"
                                                 : top ? "par"
                                                       : "mixed",
                                                 top, given, degrees, {});
    std::vector<fl::SheetStep> steps = out.solved;
    if (ac)
        for (auto& s : fl::acClosingRows(out.values, degrees, out.info))
            steps.push_back(std::move(s));
    std::set<std::string> givenKeys;
    std::vector<std::string> lines;
    for (const auto& [key, value] : given) {
        givenKeys.insert(key);
        lines.push_back(fl::knownRow(key, "", value, key == "f" ? "Hz" : fl::unitOfKey(key), ""));
    }
    return fl::circuitWorksheet(out.values, givenKeys, lines, steps, out.notFound, {}, out.stopped,
                                out.info, {}, {});
}

// R1 in series with R2 parallel to R3 + R4, at 30 V: R_tot 8 Ω, I 3,75 A.
std::string dcMixed() {
    return worksheet(
        "dc",
        {node("R", "n1"),
         node("P", "n2", {node("R", "n3"), node("S", "n4", {node("R", "n5"), node("R", "n6")})})},
        {{"U", 30}, {"R1", 4}, {"R2", 12}, {"R3", 2}, {"R4", 4}});
}

// R1 parallel to R2 + L1 at 230 V, 50 Hz.
std::string acParallel() {
    return worksheet(
        "ac", {node("P", "p", {node("R", "a"), node("S", "s", {node("R", "b"), node("L", "c")})})},
        {{"U", 230}, {"f", 50}, {"R1", 150}, {"R2", 40}, {"L1", 0.2}});
}

// R1 in series with R2 parallel to R3, at 30 V: every figure and colour of the mixed sheet above
// in fewer steps.
std::string dcSmall() {
    return worksheet("dc", {node("R", "n1"), node("P", "n2", {node("R", "n3"), node("R", "n4")})},
                     {{"U", 30}, {"R1", 4}, {"R2", 12}, {"R3", 6}});
}

// R1 parallel to L1 at 230 V, 50 Hz: every figure and colour of the parallel sheet above in
// fewer steps.
std::string acSmall() {
    return worksheet("ac", {node("P", "p", {node("R", "a"), node("L", "c")})},
                     {{"U", 230}, {"f", 50}, {"R1", 150}, {"L1", 0.2}});
}

// Eight resistors in series with six parallel branches of two each, at 230 V.
std::string dcWide() {
    std::vector<fl::CNodePtr> row;
    fl::ValuesMap given{{"U", 230}};
    int id = 1;
    const auto resistor = [&] { return node("R", "n" + std::to_string(id++)); };
    for (int i = 0; i < 8; ++i)
        row.push_back(resistor());
    std::vector<fl::CNodePtr> branches;
    for (int i = 0; i < 6; ++i)
        branches.push_back(node("S", "n" + std::to_string(id++), {resistor(), resistor()}));
    row.push_back(node("P", "n" + std::to_string(id++), std::move(branches)));
    for (int i = 1; i <= 20; ++i)
        given["R" + std::to_string(i)] = 10.0 * i;
    return worksheet("dc", std::move(row), given);
}

// n resistors in parallel at 230 V, R_k = 100 + k Ω.
std::string dcParallel(int n) {
    std::vector<fl::CNodePtr> branches;
    fl::ValuesMap given{{"U", 230}};
    for (int i = 1; i <= n; ++i) {
        branches.push_back(node("R", "r" + std::to_string(i)));
        given["R" + std::to_string(i)] = 100.0 + i;
    }
    return worksheet("dc", {node("P", "p", std::move(branches))}, given);
}

// A circuit with typed values at 230 V, 50 Hz, solved by the circuit solver; its worksheet.
std::string solvedAc(std::vector<fl::CNodePtr> row) {
    fl::Circuit c;
    c.mode = "ac";
    c.root = node("S", "root", std::move(row));
    c.src["U"] = "230";
    c.src["f"] = "50";
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    return fl::solveCurrentCircuit().worksheet;
}

// (R1 + L1) ∥ (R2 + C1) ∥ (R3 + R4) at 230 V, 50 Hz.
std::string acThreeBranches() {
    return solvedAc({node("P", "n1",
                          {node("S", "n2", {part("R", "n3", "10"), part("L", "n4", "0.1")}),
                           node("S", "n5", {part("R", "n6", "20"), part("C", "n7", "100u")}),
                           node("S", "n8", {part("R", "n9", "30"), part("R", "n10", "40")})})});
}

// L 0,1 H ∥ C 100 µF at their resonance frequency.
std::string acParallelResonance() {
    fl::Circuit c;
    c.mode = "ac";
    c.root =
        node("S", "root", {node("P", "n1", {part("L", "n2", "0.1"), part("C", "n3", "100u")})});
    c.src["U"] = "230";
    c.src["f"] = "50.329212104487";
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    return fl::solveCurrentCircuit().worksheet;
}

// R 100 Ω, L 0,2 H and C 20 µF in series.
std::string acSeriesRlc() {
    return solvedAc({part("R", "n1", "100"), part("L", "n2", "0.2"), part("C", "n3", "20u")});
}

// R1 before a coil with its own resistance parallel with R2 + C1.
std::string acNested() {
    return solvedAc({part("R", "n1", "20"),
                     node("P", "n2",
                          {part("L", "n3", "0.1", "5"),
                           node("S", "n4", {part("R", "n5", "30"), part("C", "n6", "47u")})})});
}

} // namespace

class TestCircuitWorksheetSheet : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() {
        app::setThemeMode(0);
        fl::resetCircuitState();
    }

    // A theme switch gives the laid-out worksheet the new colours in place: the same document,
    // height and picture as the worksheet made afresh in that theme, also laid out in steps.
    void recolouredWorksheetIsTheFreshOne_data() {
        QTest::addColumn<bool>("ac");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("stepped");
        QTest::newRow("dc light to dark") << false << 1 << false;
        QTest::newRow("ac dark to light, in steps") << true << 2 << true;
    }

    void recolouredWorksheetIsTheFreshOne() {
        QFETCH(bool, ac);
        QFETCH(int, from);
        QFETCH(bool, stepped);
        const qsizetype steppedLength = app::SheetView::steppedLayoutLength;
        app::SheetView::steppedLayoutLength = stepped ? 1000 : steppedLength;
        const auto shown = [&](app::SheetView& view) {
            view.setProperty("stepLongSheets", true);
            view.resize(760, 100);
            view.setProvider(ac ? acSmall : dcSmall);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QTRY_VERIFY_WITH_TIMEOUT(!view.layoutPending(), 30000);
            apptest::settle();
        };
        app::setThemeMode(from);
        app::SheetView switched;
        shown(switched);
        const QString before = switched.document()->toHtml();
        app::setThemeMode(from == 1 ? 2 : 1);
        QVERIFY(switched.outdated());
        QVERIFY(switched.recolour());
        QCOMPARE(switched.layoutPending(), stepped);
        QTRY_VERIFY_WITH_TIMEOUT(!switched.layoutPending() && !switched.drawingFigures(), 30000);
        apptest::settle();
        QVERIFY(!switched.outdated());
        app::SheetView fresh;
        shown(fresh);
        app::SheetView::steppedLayoutLength = steppedLength;
        QVERIFY(switched.document()->toHtml() != before);
        QCOMPARE(switched.document()->toHtml(), fresh.document()->toHtml());
        QCOMPARE(switched.height(), fresh.height());
        QCOMPARE(switched.grab().toImage(), fresh.grab().toImage());
        // Made anew later (another circuit), the sheet takes none of the images given in place.
        switched.setContent(app::buildSheet(dcSmall));
        fresh.setContent(app::buildSheet(dcSmall));
        QTRY_VERIFY_WITH_TIMEOUT(!switched.layoutPending() && !fresh.layoutPending(), 30000);
        apptest::settle();
        QCOMPARE(switched.grab().toImage(), fresh.grab().toImage());
    }

    // Colours are paired by their place in two texts alike but for them.
    void pairsColoursByPlace() {
        struct Case {
            const char* from;
            const char* to;
            bool paired;
            int pairs;
        };
        const Case cases[] = {
            {"<td bgcolor=\"#ffffff\">a</td>", "<td bgcolor=\"#1b1e23\">a</td>", true, 1},
            {"color:#2457d6;x;color:#2457d6", "color:#7ea5ff;x;color:#7ea5ff", true, 1},
            {"a&#160;b #abc", "a&#160;b #abc", true, 1},
            {"<p>a</p>", "<p>b</p>", false, 0},
            // Kept in one place and changed in another: the formats could not tell them apart.
            {"#ffffff #ffffff", "#ffffff #1b1e23", false, 0},
            {"#fff", "#1b1e23", true, 1},
        };
        for (const Case& c : cases) {
            const std::optional<app::ColourMap> map =
                app::colourChanges(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
            QVERIFY2(map.has_value() == c.paired, c.from);
            if (map)
                QVERIFY2(int(map->size()) == c.pairs, c.from);
        }
        const app::ColourMap a{{0xff000000, 0xffffffff}};
        QVERIFY(app::joinColourChanges(a, {{0xff000000, 0xffffffff}, {1, 2}}).has_value());
        QVERIFY(!app::joinColourChanges(a, {{0xff000000, 0xff111111}}).has_value());
    }

    void showsTheWholeWorksheet_data() {
        QTest::addColumn<bool>("ac");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("dc light") << false << 1 << "worksheet-dc-light";
        QTest::newRow("dc dark") << false << 2 << "worksheet-dc-dark";
        QTest::newRow("ac light") << true << 1 << "worksheet-ac-light";
        QTest::newRow("ac dark") << true << 2 << "worksheet-ac-dark";
    }

    void showsTheWholeWorksheet() {
        QFETCH(bool, ac);
        QFETCH(int, mode);
        QFETCH(QString, file);
        app::setThemeMode(mode);
        app::SheetView view;
        view.resize(760, 100);
        view.setProvider(ac ? acParallel : dcMixed);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        apptest::settle();

        const QString text = view.toPlainText();
        const QStringList order =
            ac ? QStringList{"Regneark · Vekselstrøm",
                             "Givet",
                             "Resultater",
                             "Effekt i hver gren",
                             "Kontrol",
                             "Alle formlerne passer",
                             "Summen af I² · R skal give P",
                             "Grafik",
                             "Vektordiagram: U ligger lodret",
                             "Strømtrekant"}
               : QStringList{"Regneark · Jævnstrøm",
                             "Givet",
                             "Resultater",
                             "Kontrol",
                             "Kirchhoffs 2. lov – spændingerne i hele kredsen",
                             "Kirchhoffs 1. lov – strømmene i parallelgruppe A",
                             "Grafik",
                             "Spændingsfordeling i serieforbindelsen",
                             "Strømfordeling i parallelgruppe A"};
        qsizetype at = 0;
        for (const QString& part : order) {
            const qsizetype next = text.indexOf(part, at);
            QVERIFY2(next >= 0, qPrintable(part));
            at = next;
        }
        QVERIFY(!text.contains("✗"));
        QVERIFY(!text.contains("passer ikke sammen"));
        // Every figure came out as an image, except the bare picture, which the view leaves
        // out once the whole sheet is shown.
        QVERIFY(view.images().figures.size() >= 4);
        for (std::size_t k = 0; k < view.images().figures.size(); ++k) {
            if (k == 1)
                continue;
            // Named with the width it is shown at: "f:2@720".
            const QString source = QString("f:%1@").arg(k);
            const auto it = view.drawnImages().lower_bound(source);
            QVERIFY2(it != view.drawnImages().end() && it->first.startsWith(source) &&
                         !it->second.isNull(),
                     qPrintable(QString::number(k)));
        }

        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        for (int y = 0, k = 1; !dir.isEmpty() && y < view.height(); y += 1200, ++k)
            QVERIFY(view.grab(QRect(0, y, view.width(), 1200))
                        .save(QDir(dir).filePath(QString("%1-%2.png").arg(file).arg(k))));
    }

    // The branch texts and the resonance sheet as the student sees them: each branch
    // described by what it holds, and parallel resonance explained without an angle.
    void branchTextsAndResonanceShow_data() {
        QTest::addColumn<bool>("resonance");
        QTest::addColumn<QString>("file");
        QTest::newRow("three branches") << false << "worksheet-ac-branches";
        QTest::newRow("parallel resonance") << true << "worksheet-ac-resonance";
    }
    void branchTextsAndResonanceShow() {
        QFETCH(bool, resonance);
        QFETCH(QString, file);
        app::setThemeMode(1);
        app::SheetView view;
        view.resize(900, 100);
        view.setProvider(resonance ? acParallelResonance : acThreeBranches);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        apptest::settle();
        const QString text = view.toPlainText().remove(QChar(0x2060));
        const QStringList shown =
            resonance ? QStringList{"Parallelresonans:", "kilden leverer ingen strøm",
                                    "ingen vinkel φ", "resonans"}
                      : QStringList{"forskudt φ efter U (induktiv)", "forskudt φ før U (kapacitiv)",
                                    "Grenen har kun ohmsk modstand, så strømmen er i fase med U",
                                    "al effekten bliver til varme i grenens modstande"};
        for (const QString& part : shown)
            QVERIFY2(text.contains(part), qPrintable(part));
        QVERIFY(!text.contains("ikke giver et reelt svar"));
        QVERIFY(!text.contains("Tjek de indtastede værdier"));
        QCOMPARE(text.count("Grenen har både R og X"), resonance ? 0 : 2);
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        for (int y = 0, k = 1; !dir.isEmpty() && y < view.height(); y += 1200, ++k)
            QVERIFY(view.grab(QRect(0, y, view.width(), 1200))
                        .save(QDir(dir).filePath(QString("%1-%2.png").arg(file).arg(k))));
    }

    void powerTableShowsEveryPart_data() {
        QTest::addColumn<bool>("nested");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("scale");
        QTest::newRow("series light") << false << 1 << 1.0;
        QTest::newRow("series dark") << false << 2 << 1.0;
        QTest::newRow("nested light") << true << 1 << 1.0;
        QTest::newRow("nested dark") << true << 2 << 1.0;
        QTest::newRow("nested dark 130") << true << 2 << 1.3;
    }
    // Every part has its row in "Effekt i hver gren", and a group's members stand visibly
    // indented under it.
    void powerTableShowsEveryPart() {
        QFETCH(bool, nested);
        QFETCH(int, mode);
        QFETCH(double, scale);
        app::setThemeMode(mode);
        app::setTextScale(scale);
        const auto reset = qScopeGuard([] { app::setTextScale(1.0); });
        app::SheetView view;
        // As wide as the sheet on the circuit page of a 1280 px window.
        view.resize(900, 100);
        view.setProvider(nested ? acNested : acSeriesRlc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QTextDocument* doc = view.document();
        const QTextCursor head = doc->find("Effekt i hver gren");
        QVERIFY(!head.isNull());
        const QTextCursor whole =
            doc->find("Hele kredsen", head, QTextDocument::FindCaseSensitively);
        const QTextCursor end = doc->find("faseforskudt.", head);
        QVERIFY(!whole.isNull() && !end.isNull());
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (!dir.isEmpty()) {
            const int top = view.cursorRect(head).top() - 12;
            const int bottom = view.cursorRect(end).bottom() + 12;
            QVERIFY(view.grab(QRect(0, top, view.width(), bottom - top))
                        .save(QDir(dir).filePath(QString("power-table-%1-%2-%3.png")
                                                     .arg(nested ? "nested" : "series")
                                                     .arg(mode == 2 ? "dark" : "light")
                                                     .arg(scale * 100))));
        }
        const QStringList rows = nested ? QStringList{"R1 modstand",
                                                      "Parallelgruppe A",
                                                      "L1 spole i parallelgruppe A",
                                                      "Seriegruppe B i parallelgruppe A",
                                                      "R2 modstand i seriegruppe B",
                                                      "C1 kondensator i seriegruppe B"}
                                        : QStringList{"R1 modstand", "L1 spole", "C1 kondensator"};
        // A found cursor stands at the end of the match: measure at its start.
        const auto startOf = [&](const QTextCursor& c) {
            QTextCursor at(c);
            at.setPosition(c.selectionStart());
            return view.cursorRect(at).left();
        };
        const int left = startOf(whole);
        for (const QString& row : rows) {
            const QTextCursor at = doc->find(row, whole);
            QVERIFY2(!at.isNull() && at.position() < end.position(), qPrintable(row));
            const int depth = row.count(" i ");
            const int x = startOf(at);
            // 16 px a level: well past the column's edge, never back at it.
            QVERIFY2(depth == 0 ? std::abs(x - left) <= 2 : x >= left + 12 * depth,
                     qPrintable(QString("%1: %2 against %3").arg(row).arg(x).arg(left)));
        }
    }

    // A long run of like branch steps shows as one step with a row per branch; every
    // branch's current and power stays on the sheet as the student sees it.
    void longRunsOfBranchesFold() {
        for (const int n : {8, 14}) {
            app::SheetView view;
            view.resize(760, 100);
            view.setProvider([n] { return dcParallel(n); });
            // The worked steps only: the results table below lists every value anyway. Read
            // as a student reads them: word joiners keep a cell's number whole, nothing more.
            const QString text = view.toPlainText().remove(QChar(0x2060));
            const QString steps = text.left(text.indexOf("Resultater"));
            QCOMPARE(steps.contains("Samme udregning for de øvrige"), n >= 10);
            // The whole circuit's, the group's, then each resistor's or the folded one.
            QCOMPARE(steps.count("Ohms lov for"), n >= 10 ? 3 : n + 2);
            for (int k = 1; k <= n; ++k) {
                const double current = 230 / (100.0 + k);
                for (const std::string& value :
                     {fl::fmtValUnit(current, "A"), fl::fmtValUnit(230 * current, "W")})
                    QVERIFY2(steps.contains(QString::fromStdString(value)),
                             qPrintable(QString("%1 of %2: %3")
                                            .arg(k)
                                            .arg(n)
                                            .arg(QString::fromStdString(value))));
            }
        }
    }

    // The styles written into the tags give the same document as the style sheet would.
    void inlinedStylesBuildTheSameDocument() {
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            for (auto* provider : {dcWide, dcMixed, acParallel, +[] { return dcParallel(12); }}) {
                app::SheetView view;
                view.resize(760, 100);
                view.setProvider(provider);
                const QString html = view.composeHtml();
                const QString css = app::sheetCss();
                QTextDocument whole;
                whole.setDefaultStyleSheet(css);
                whole.setHtml(html);
                const std::optional<QString> inlined = app::inlineStyleRules(css, html);
                QVERIFY(inlined);
                QTextDocument bare;
                bare.setHtml(*inlined);
                QCOMPARE(bare.toHtml(), whole.toHtml());
            }
        }
        app::setThemeMode(0);
    }

    void wideFormulasStayInsideTheView_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::newRow("760") << 760 << 1.0;
        QTest::newRow("1000") << 1000 << 1.0;
        QTest::newRow("760, 130 %") << 760 << 1.3;
    }
    // A typeset formula row as wide as the view, standing indented in a step, pushed the card
    // past its right edge.
    void wideFormulasStayInsideTheView() {
        QFETCH(int, width);
        QFETCH(double, scale);
        app::setTextScale(scale);
        const auto reset = qScopeGuard([] { app::setTextScale(1.0); });
        for (auto* provider : {dcWide, dcMixed, acParallel}) {
            app::SheetView view;
            view.resize(width, 100);
            view.setProvider(provider);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty() && provider == dcWide)
                QVERIFY(view.grab(QRect(0, 1800, view.width(), 900))
                            .save(QDir(dir).filePath(
                                QString("worksheet-wide-%1-%2.png").arg(width).arg(scale * 100))));
            // A formula that can neither shrink further and stay readable nor break after an
            // operator (a fraction over a long sum) scrolls sideways: then the scroll bar is there.
            const double over = view.document()->idealWidth() - view.viewport()->width();
            QVERIFY2(over <= 1 || (view.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
                                   view.horizontalScrollBar()->maximum() >= over - 1),
                     qPrintable(QString("%1 > %2")
                                    .arg(view.document()->idealWidth())
                                    .arg(view.viewport()->width())));
        }
    }

    // Every branch of a 200-resistor paste is worked to its end, and the 200-term sums stand on
    // a line: their first terms, "…" and the last.
    void hundredsOfBranchesAreWorkedWhole() {
        app::SheetView view;
        view.resize(760, 100);
        view.setProvider([] { return dcParallel(200); });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString text = view.toPlainText();
        QVERIFY(!text.contains(QStringLiteral("kunne ikke findes")));
        // I_R200 = 230 V / 300 Ω and P_R200 = 230 V · that, the last branch's last values.
        QVERIFY(text.contains(QString::fromStdString(fl::fmtValUnit(230.0 / 300, "A"))));
        QVERIFY(text.contains(QString::fromStdString(fl::fmtValUnit(230.0 * 230.0 / 300, "W"))));
        QVERIFY2(view.document()->idealWidth() <= view.viewport()->width() + 1,
                 qPrintable(QString::number(view.document()->idealWidth())));
    }
};

QTEST_MAIN(TestCircuitWorksheetSheet)
#include "tst_circuit_worksheet_sheet.moc"
