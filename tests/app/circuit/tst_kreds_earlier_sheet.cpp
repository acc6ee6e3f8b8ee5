// A sheet made by "Beregn", "Vis fremgangsmåden" or "Opgaveark" never stands under a drawing it
// was not made for: once the drawing changes it is marked as the earlier circuit's (a note with
// a button that makes it again, the sheet veiled, no PDF), until it is made again or the
// drawing is that circuit again. A theme or settings change in between never shows the changed
// circuit's numbers.

#include <cmath>
#include <complex>
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>

#include "core/palette.h"
#include "kreds_fixture.h"
#include "painted_contrast.h"
#include "theme/theme.h"

using namespace kredstest;

// A helper's failed check ends the test there.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

// R1 = 100 Ω, L1 = 0,2 H and C1 = 20 µF in series at 230 V, 50 Hz.
const char* const kSeriesRlc =
    "{\"mode\":\"ac\",\"src\":{\"U\":\"230\",\"f\":\"50\"},\"sel\":null,\"root\":{\"k\":\"S\","
    "\"id\":\"root\",\"ch\":[{\"k\":\"R\",\"id\":\"n1\",\"v\":\"100\"},{\"k\":\"L\",\"id\":\"n2\","
    "\"v\":\"0,2\"},{\"k\":\"C\",\"id\":\"n3\",\"v\":\"20u\"}]}}";

// R1 = 10 Ω and R2 = 15 Ω in series at 50 V: I = 2 A.
const char* const kSeriesDc =
    "{\"mode\":\"dc\",\"src\":{\"U\":\"50\"},\"sel\":null,\"root\":{\"k\":\"S\",\"id\":\"root\","
    "\"ch\":[{\"k\":\"R\",\"id\":\"n1\",\"v\":\"10\"},{\"k\":\"R\",\"id\":\"n2\",\"v\":\"15\"}]}}";

// The current of a series circuit worked out here with complex numbers, not by the solver.
double seriesCurrent(double u, double f, double r, double l, double c) {
    const double w = 2 * M_PI * f;
    std::complex<double> z(r, 0);
    if (l > 0)
        z += std::complex<double>(0, w * l);
    if (c > 0)
        z += std::complex<double>(0, -1 / (w * c));
    return u / std::abs(z);
}

std::string sheet(app::KredsPage* page) {
    return result(page)->view()->html();
}

QWidget* note(app::KredsPage* page) {
    return result(page)->findChild<QWidget*>(QStringLiteral("outdated"));
}

bool marked(app::KredsPage* page) {
    QWidget* n = note(page);
    return n && !n->isHidden();
}

QString noteText(app::KredsPage* page) {
    QLabel* label = note(page) ? note(page)->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

QPushButton* redoButton(app::KredsPage* page) {
    return note(page) ? note(page)->findChild<QPushButton*>() : nullptr;
}

bool pdfOffered(app::KredsPage* page) {
    QPushButton* pdf = result(page)->findChild<QPushButton*>(QStringLiteral("pdf"));
    return pdf && !pdf->parentWidget()->isHidden();
}

// The veil over the sheet: shown, and covering the sheet exactly.
bool veiled(app::KredsPage* page) {
    QWidget* veil = result(page)->findChild<QWidget*>(QStringLiteral("outdatedVeil"));
    return veil && veil->isVisible() && veil->geometry() == result(page)->view()->geometry();
}

// Marked as the earlier circuit's in every way a student meets it.
void checkMarked(app::KredsPage* page, const char* what) {
    QCoreApplication::processEvents();
    QVERIFY2(marked(page), what);
    QVERIFY2(noteText(page).startsWith(QStringLiteral("<b>Kredsløbet er ændret.</b>")), what);
    QVERIFY2(veiled(page), what);
    QVERIFY2(!pdfOffered(page), what);
}

void checkNotMarked(app::KredsPage* page, const char* what) {
    QCoreApplication::processEvents();
    QVERIFY2(!marked(page), what);
    QVERIFY2(!veiled(page), what);
    QVERIFY2(pdfOffered(page), what);
}

app::KredsPage* pastedAndComputed(app::MainWindow& window, const char* id, const char* circuit) {
    app::KredsPage* page = open(window, id);
    pasteCircuit(page, circuit);
    click(page, QStringLiteral("Beregn"));
    return page;
}

bool has(const std::string& html, const char* text) {
    return html.find(text) != std::string::npos;
}

} // namespace

class TestKredsEarlierSheet : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        freshCircuitState();
    }

    // The series R-L-C, then C1 deleted: the worksheet of the three parts is marked, keeps its
    // numbers through a theme and a settings change, and "Beregn igen" gives the new circuit's.
    void deletingAPartMarksTheWorksheet() {
        // Checked by hand: X_L = 62,832 Ω, X_C = 159,15 Ω, Z = 138,84 Ω, I = 1,6565 A; without
        // C1, Z = 118,1 Ω and I = 1,9475 A.
        QVERIFY(std::abs(seriesCurrent(230, 50, 100, 0.2, 20e-6) - 1.6565) < 5e-5);
        QVERIFY(std::abs(seriesCurrent(230, 50, 100, 0.2, 0) - 1.9475) < 5e-5);
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = pastedAndComputed(window, "kredsac", kSeriesRlc);
        QVERIFY(has(sheet(page), "1,6565 A"));
        CHECKED(checkNotMarked(page, "computed"));

        clickNode(page, "C1");
        clickTool(page, QStringLiteral("Slet"));
        QCOMPARE(idOf("C1"), std::string());
        CHECKED(checkMarked(page, "C1 deleted"));
        QVERIFY(noteText(page).contains(QStringLiteral("da du trykkede <b>Beregn</b>")));
        QVERIFY(has(sheet(page), "1,6565 A"));

        // Redrawn in the other theme and with other rounding: still the computed circuit's
        // numbers, never the changed circuit's, and still marked.
        window.setTheme();
        CHECKED(checkMarked(page, "after a theme change"));
        QVERIFY(has(sheet(page), "1,6565 A"));
        QVERIFY(!has(sheet(page), "1,9475"));
        window.findChild<QComboBox*>(QStringLiteral("rounding"))->setCurrentIndex(1);
        CHECKED(checkMarked(page, "after a settings change"));
        QVERIFY(!has(sheet(page), "1,9475"));
        window.findChild<QComboBox*>(QStringLiteral("rounding"))->setCurrentIndex(0);
        QVERIFY(has(sheet(page), "1,6565 A"));

        QCOMPARE(redoButton(page)->text(), QStringLiteral("Beregn igen"));
        QTest::mouseClick(redoButton(page), Qt::LeftButton);
        CHECKED(checkNotMarked(page, "computed again"));
        // The new sheet is shown from its top, and the keyboard goes with the eye: "Beregn"
        // is scrolled away, so the sheet shown has the focus.
        QTRY_COMPARE(page->verticalScrollBar()->value(),
                     result(page)->mapTo(page->widget(), QPoint()).y() - 12);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(result(page)->view()));
        QVERIFY(has(sheet(page), "1,9475 A"));
        QVERIFY(!has(sheet(page), "1,6565"));
        QVERIFY(!has(sheet(page), "C<sub>1</sub>"));
        QVERIFY(messages(page)->isHidden());
    }

    // Every kind of change to the drawing marks the sheet, on both kinds of page; the sheet
    // on show stays the one computed, also when a theme change after a value change redraws
    // it. One window a page: each change starts from the computed circuit.
    void everyChangeMarksTheWorksheet_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("vekselstrøm") << QStringLiteral("kredsac");
        QTest::newRow("jævnstrøm") << QStringLiteral("kreds");
    }

    void everyChangeMarksTheWorksheet() {
        QFETCH(QString, page);
        const bool ac = page == QStringLiteral("kredsac");
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* shown = open(window, qPrintable(page));
        struct Change {
            const char* name;
            std::function<void()> make;
        };
        const Change changes[] = {
            {"slet",
             [&] {
                 clickNode(shown, "R1");
                 clickTool(shown, QStringLiteral("Slet"));
             }},
            {"værdi", [&] { typeInto(cell(shown, "R1", "Værdi"), QStringLiteral("120")); }},
            {"kilde", [&] { typeInto(source(shown, "U")->edit, QStringLiteral("400")); }},
            {"kendt U", [&] { typeInto(cell(shown, "R1", "Kendt U"), QStringLiteral("5")); }},
            {"tilføj i serie",
             [&] {
                 clickNode(shown, "R1");
                 clickTool(shown, QStringLiteral("+ Modstand i serie"));
             }},
            {"tilføj parallelt",
             [&] {
                 clickNode(shown, "R1");
                 clickTool(shown, QStringLiteral("+ Modstand parallelt"));
             }},
        };
        for (const Change& change : changes) {
            // After the first change the drawing is worth keeping, and the paste asks.
            if (&change != changes)
                answer(QStringLiteral("Ja"));
            pasteCircuit(shown, ac ? kSeriesRlc : kSeriesDc);
            click(shown, QStringLiteral("Beregn"));
            const std::string before = sheet(shown);
            QVERIFY2(has(before, ac ? "1,6565 A" : "2 A"), change.name);
            CHECKED(checkNotMarked(shown, change.name));
            change.make();
            CHECKED(checkMarked(shown, change.name));
            QVERIFY2(sheet(shown) == before, change.name);
            if (std::string(change.name) == "værdi") {
                window.setTheme();
                CHECKED(checkMarked(shown, "theme"));
                QVERIFY(sheet(shown) == before);
            }
            // "Beregn" makes the sheet of the drawing on show.
            click(shown, QStringLiteral("Beregn"));
            QVERIFY2(!marked(shown), change.name);
            QVERIFY2(sheet(shown) != before, change.name);
        }
    }

    // The guide and the task sheet are marked alike, each with its own words and button.
    void guideAndTaskSheetAreMarkedToo_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("redo");
        QTest::newRow("guide") << "kredsguideac"
                               << "Vis fremgangsmåden"
                               << "Fremgangsmåden herunder hører til"
                               << "Vis fremgangsmåden igen";
        QTest::newRow("task sheet, direct current") << "kreds"
                                                    << "Opgaveark"
                                                    << "Opgavearket herunder viser"
                                                    << "Lav opgavearket igen";
        QTest::newRow("task sheet, guide") << "kredsguide"
                                           << "Opgaveark"
                                           << "Opgavearket herunder viser"
                                           << "Lav opgavearket igen";
    }

    void guideAndTaskSheetAreMarkedToo() {
        QFETCH(QString, page);
        QFETCH(QString, make);
        QFETCH(QString, words);
        QFETCH(QString, redo);
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* shown = open(window, qPrintable(page));
        pasteCircuit(shown, page.endsWith(QStringLiteral("ac")) ? kSeriesRlc : kSeriesDc);
        click(shown, make);
        const std::string before = sheet(shown);
        QVERIFY(!before.empty());
        QVERIFY(!marked(shown));
        typeInto(cell(shown, "R1", "Værdi"), QStringLiteral("470"));
        CHECKED(checkMarked(shown, qPrintable(make)));
        QVERIFY(noteText(shown).contains(words));
        QVERIFY(noteText(shown).contains(QStringLiteral("da du trykkede <b>") + make));
        QCOMPARE(redoButton(shown)->text(), redo);
        QTest::mouseClick(redoButton(shown), Qt::LeftButton);
        QVERIFY(!marked(shown));
        QVERIFY(!sheet(shown).empty());
        QVERIFY(sheet(shown) != before);
        QVERIFY(has(sheet(shown), "470"));
    }

    // A click that only selects changes nothing; a change undone by hand lifts the mark, and a
    // fix link computes again.
    void onlyARealChangeMarks() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = pastedAndComputed(window, "kreds", kSeriesDc);
        clickNode(page, "R2");
        click(page, QStringLiteral("Vælg hele kredsen"));
        CHECKED(checkNotMarked(page, "selection only"));
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("12"));
        CHECKED(checkMarked(page, "R1 = 12"));
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
        CHECKED(checkNotMarked(page, "R1 back to 10"));
        clickNode(page, "R2");
        clickTool(page, QStringLiteral("+ Modstand i serie"));
        CHECKED(checkMarked(page, "R3 added"));
        clickNode(page, "R3");
        clickTool(page, QStringLiteral("Slet"));
        CHECKED(checkNotMarked(page, "R3 deleted again"));
        QVERIFY(has(sheet(page), "2 A"));
    }

    // The drawing changed on the guide page of the same kind is marked on "kreds" when it is
    // shown again; a circuit pasted in, here or from the other kind's page, clears the sheet.
    void changesMadeElsewhere() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = pastedAndComputed(window, "kreds", kSeriesDc);
        app::KredsPage* guide = open(window, "kredsguide");
        typeInto(cell(guide, "R2", "Værdi"), QStringLiteral("40"));
        QCOMPARE(open(window, "kreds"), page);
        CHECKED(checkMarked(page, "changed on the guide page"));
        QVERIFY(has(sheet(page), "2 A"));

        click(page, QStringLiteral("Beregn"));
        CHECKED(checkNotMarked(page, "computed again"));
        // Pasted on the alternating-current page, opened here: the old sheet goes.
        app::KredsPage* acPage = open(window, "kredsac");
        answer(QStringLiteral("Ja"));
        pasteCircuit(acPage, kSeriesDc);
        QTRY_COMPARE(window.currentPageId(), QStringLiteral("kreds"));
        QVERIFY(sheet(page).empty());
        QVERIFY(!marked(page));
        click(page, QStringLiteral("Beregn"));
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("5"));
        CHECKED(checkMarked(page, "before a paste"));
        answer(QStringLiteral("Ja"));
        pasteCircuit(page, kSeriesDc);
        QVERIFY(sheet(page).empty());
        QVERIFY(!marked(page));
    }

    // The note reads in the light theme at 100 % and in the dark one at 130 %; with
    // AMPELORA_SHOT_DIR set, the page after a deletion is saved as a student sees it, in both
    // themes at both sizes.
    void theNoteReadsInBothThemes() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        for (double scale : {1.0, 1.3})
            for (int mode : {1, 2}) {
                if (dir.isEmpty() && (mode == 2) != (scale > 1))
                    continue;
                shell.reset();
                freshCircuitState();
                app::setTextScale(scale);
                app::setThemeMode(mode);
                const auto reset = qScopeGuard([] { shelltest::resetDisplayState(); });
                app::MainWindow window;
                window.resize(1280, 860);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                app::KredsPage* page = pastedAndComputed(window, "kredsac", kSeriesRlc);
                clickNode(page, "C1");
                clickTool(page, QStringLiteral("Slet"));
                CHECKED(checkMarked(page, "C1 deleted"));
                QTest::qWait(100);
                QLabel* label = note(page)->findChild<QLabel*>();
                const QImage shot = note(page)->grab().toImage();
                const QRect text = label->geometry();
                QVERIFY2(contrasttest::textContrast(shot, text) >= 4.5,
                         qPrintable(QString::number(contrasttest::textContrast(shot, text))));
                // Whole: the note's words are not cut at the page's width.
                QVERIFY(label->height() >= label->heightForWidth(label->width()));
                if (!dir.isEmpty()) {
                    // The table without C1 above the note and the veiled sheet, once the scroll
                    // to the computed sheet is done.
                    QTest::qWait(200);
                    page->verticalScrollBar()->setValue(
                        note(page)->mapTo(page->widget(), QPoint()).y() - 420);
                    QTest::qWait(100);
                    const QString name = QStringLiteral("%1/kredsac-slettet-%2-%3.png")
                                             .arg(dir, mode == 1 ? "lys" : "moerk")
                                             .arg(qRound(scale * 100));
                    QVERIFY(window.grab().save(name));
                    // And computed again: the sheet of the circuit without C1.
                    QTest::mouseClick(redoButton(page), Qt::LeftButton);
                    QTest::qWait(400);
                    QVERIFY(window.grab().save(QString(name).replace(
                        QStringLiteral("slettet"), QStringLiteral("beregnet-igen"))));
                }
            }
    }
};

QTEST_MAIN(TestKredsEarlierSheet)
#include "tst_kreds_earlier_sheet.moc"
