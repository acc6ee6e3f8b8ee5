#include <cstdlib>
#include <tuple>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include "catalogue/feature_areas.h"
#include "core/palette.h"
#include "core/settings.h"
#include "core/store.h"
#include "figures/svg_style.h"
#include "kreds_fixture.h"
#include "pdf_name.h"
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

void typeValues(app::KredsPage* page) {
    typeInto(cell(page, "R1", "Værdi"), QStringLiteral("4"));
    typeInto(cell(page, "R2", "Værdi"), QStringLiteral("12"));
    typeInto(cell(page, "R3", "Værdi"), QStringLiteral("6"));
    QTest::keyClicks(source(page, "U")->edit, QStringLiteral("24"));
}

// R1 + (L1 ∥ C1) on an alternating-current page, 47 typed for C1.
void drawResonantCircuit(app::KredsPage* page) {
    answer(QStringLiteral("Ja"));
    click(page, QStringLiteral("Start forfra"));
    clickNode(page, "R1");
    click(page, QStringLiteral("+ Spole i serie"));
    click(page, QStringLiteral("+ Kondensator parallelt"));
    typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
    typeInto(cell(page, "L1", "Værdi"), QStringLiteral("0,1"));
    typeInto(cell(page, "C1", "Værdi"), QStringLiteral("47"));
    QTest::keyClicks(source(page, "U")->edit, QStringLiteral("230"));
}

std::string resultHtml(app::KredsPage* page) {
    return result(page)->view()->html();
}

// For looking at the sheets on paper: the sheet printed to dir/name.pdf when a folder is set.
void printSheet(app::MainWindow& window, app::KredsPage* page, const QString& dir,
                const QString& name) {
    if (dir.isEmpty())
        return;
    const QString path = dir + "/" + name + ".pdf";
    window.saveFileDialog = [path](const QString&, const QString&, const QString&) { return path; };
    QTest::qWait(300);
    QFile::remove(path);
    result(page)->findChild<QPushButton*>(QStringLiteral("pdf"))->click();
    window.saveFileDialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, 120000);
    // The job renames its file into place when done; a page switched meanwhile would stop it.
    QTRY_VERIFY_WITH_TIMEOUT(
        result(page)->findChild<QPushButton*>(QStringLiteral("pdf"))->isEnabled(), 120000);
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
        typeValues(page);
        click(page, QStringLiteral("Beregn"));
        // Checked by hand: R_tot = 4 + 12·6/(12 + 6) = 8 Ω, I = 24/8 = 3 A, the 12 V over the
        // parallel group gives 1 A through 12 Ω and 2 A through 6 Ω; the ammeter is in series.
        const std::string html = resultHtml(page);
        QVERIFY(html.find("<td>Hele kredsen</td><td class=\"calc\">8 Ω</td><td>24 V</td>"
                          "<td class=\"calc\">3 A</td>") != std::string::npos);
        QVERIFY(html.find("<td>12 Ω</td><td class=\"calc\">12 V</td><td class=\"calc\">1 A"
                          "</td>") != std::string::npos);
        QVERIFY(html.find("<td>6 Ω</td><td class=\"calc\">12 V</td><td class=\"calc\">2 A"
                          "</td>") != std::string::npos);
        QVERIFY(html.find("amperemeter</span></td><td class=\"mut\">—</td><td class=\"mut\">—"
                          "</td><td class=\"calc\">3 A</td>") != std::string::npos);
        QVERIFY(messages(page)->isHidden());
        QVERIFY(pdfBarShown(page));
        QCOMPARE(button(page, QStringLiteral("Beregn"))->isEnabled(), true);
        const fl::JsonValue stored = shelltest::stored("kreds");
        QCOMPARE(stored.member("root").member("ch").arrayValue.size(), std::size_t(3));
        QCOMPARE(stored.member("src").member("U").str(), std::string("24"));
        // Scrolled to the result.
        QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
    }

    // The worksheet and the task sheet (and so their PDFs) draw the circuit without the
    // editor's selection: the same figures as with nothing selected.
    void sheetsDrawNoSelection() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        drawSeriesParallel(page);
        typeValues(page);
        for (const char* sheet : {"Beregn", "Opgaveark"}) {
            clickNode(page, "R2");
            QVERIFY(!fl::currentCircuit().sel.empty());
            click(page, QString::fromUtf8(sheet));
            const std::vector<std::string> figures = result(page)->view()->images().figures;
            QVERIFY2(!figures.empty(), sheet);
            for (const std::string& svg : figures)
                for (const char* highlight : {"hit hsel", "comp hlc"})
                    QVERIFY2(svg.find(fl::svgStyleAttrs(highlight)) == std::string::npos,
                             highlight);
            fl::currentCircuit().sel.clear();
            click(page, QString::fromUtf8(sheet));
            QVERIFY2(result(page)->view()->images().figures == figures, sheet);
        }
    }

    // Four hundred resistors in parallel compute, but their picture would be a blurred strip
    // many screens tall: the worksheet and the task sheet say in one line why it is left out.
    void pictureTooLargeToReadIsLeftOut() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QGuiApplication::clipboard()->setText(QString::fromStdString(resistorsInParallel(400)));
        click(page, QStringLiteral("Indsæt kredsløb"));
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("10"));
        const std::string line = "Tegningen er udeladt: med 400 komponenter bliver den for stor "
                                 "til at kunne læses på arket.";
        for (const char* sheet : {"Beregn", "Opgaveark"}) {
            click(page, QString::fromUtf8(sheet));
            QVERIFY2(messages(page)->isHidden(), sheet);
            const std::string html = resultHtml(page);
            // The worksheet itself is whole: the table of results follows.
            if (std::string(sheet) == "Beregn")
                QVERIFY(html.find("<td>Hele kredsen</td>") != std::string::npos);
            QVERIFY2(html.find(line) != std::string::npos, sheet);
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
                result(page)
                    ->grab(QRect(0, 0, result(page)->width(), 800))
                    .save(QStringLiteral("%1/kreds-400-%2.png").arg(dir, QString::fromUtf8(sheet)));
            // Nothing on the sheet is drawn taller than it may be.
            for (QTextBlock block = result(page)->view()->document()->begin(); block.isValid();
                 block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat())
                        QVERIFY2(it.fragment().charFormat().toImageFormat().height() <= 2400,
                                 sheet);
        }
    }

    void unsolvableCircuitGoesToTheMessagePanel() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QTest::qWait(60);
        const int scrolled = page->verticalScrollBar()->value();
        click(page, QStringLiteral("Beregn"));
        QVERIFY(!messages(page)->isHidden());
        QVERIFY(messages(page)->html().find("<div class=\"msg bad\">") != std::string::npos);
        QVERIFY(resultHtml(page).empty());
        QVERIFY(!pdfBarShown(page));
        // The page goes only as far as the message needs: the button stays in view with it.
        QTRY_VERIFY(shelltest::wholeInView(page, messages(page)));
        QVERIFY(page->verticalScrollBar()->value() >= scrolled);
        QVERIFY(shelltest::wholeInView(page, button(page, QStringLiteral("Beregn"))));
        // The guide shows its sheet for the same circuit, problems inside it.
        app::KredsPage* guide = open(window, "kredsguide");
        click(guide, QStringLiteral("Vis fremgangsmåden"));
        QVERIFY(messages(guide)->isHidden());
        QVERIFY(!resultHtml(guide).empty());
    }

    void aNegativeResistanceIsRefusedByName() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        drawSeriesParallel(page);
        typeValues(page);
        const QString bad = QStringLiteral("border:1px solid ") + app::toQ(fl::palette().bad);
        typeInto(cell(page, "R3", "Værdi"), QStringLiteral("-220"));
        QCOMPARE(cell(page, "R3", "Værdi")->styleSheet(), bad);
        QCOMPARE(cell(page, "R2", "Værdi")->styleSheet(), QString());
        click(page, QStringLiteral("Beregn"));
        QVERIFY(!messages(page)->isHidden());
        QVERIFY2(messages(page)->html().find(
                     "<div class=\"msg bad\"><b><span class=\"v\">R<sub>3</sub></span> = −220 "
                     "Ω</b> kan ikke bruges – en modstand skal være større end 0 Ω.</div>") !=
                     std::string::npos,
                 messages(page)->html().c_str());
        QVERIFY(resultHtml(page).empty());
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(page->widget()->grab().save(dir + "/kreds_negative_full.png"));
        }
        // The field stays red after the page is drawn again, until the value is one a resistor
        // can have.
        QCOMPARE(cell(page, "R3", "Værdi")->styleSheet(), bad);
        typeInto(cell(page, "R3", "Værdi"), QStringLiteral("6"));
        QCOMPARE(cell(page, "R3", "Værdi")->styleSheet(), QString());
        click(page, QStringLiteral("Beregn"));
        QVERIFY(messages(page)->isHidden());
        QVERIFY(resultHtml(page).find("3 A") != std::string::npos);
    }

    // Givens no drawing of these parts can meet are refused with the reason, on the
    // direct-current page as on the alternating-current one; the refusal goes once a value is
    // corrected, and after "Start forfra".
    void impossibleGivensAreRefusedUntilCorrected() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        app::MainWindow window;
        showWindow(window);
        struct Case {
            const char* page;
            const char* json;
            const char* field;
            const char* because;
            const char* corrected;
        } cases[] = {
            {"kreds",
             "{\"mode\":\"dc\",\"src\":{\"U\":\"24\",\"P\":\"4\"},\"sel\":null,\"root\":"
             "{\"k\":\"S\",\"id\":\"root\",\"ch\":[{\"k\":\"R\",\"id\":\"n1\",\"v\":\"2\"},"
             "{\"k\":\"P\",\"id\":\"n2\",\"ch\":[{\"k\":\"R\",\"id\":\"n3\",\"v\":\"12\"},"
             "{\"k\":\"S\",\"id\":\"n4\",\"ch\":[{\"k\":\"R\",\"id\":\"n5\",\"v\":\"\"},"
             "{\"k\":\"R\",\"id\":\"n6\",\"v\":\"4\"}]}]}]}}",
             "P_tot", "kan kun blive mellem 5 Ω og 14 Ω", "64"},
            {"kredsac",
             "{\"mode\":\"ac\",\"src\":{\"U\":\"230\",\"f\":\"50\",\"I\":\"100\"},\"sel\":"
             "null,\"root\":{\"k\":\"S\",\"id\":\"root\",\"ch\":[{\"k\":\"R\",\"id\":\"n1\","
             "\"v\":\"\"},{\"k\":\"L\",\"id\":\"n2\",\"v\":\"0.1\"}]}}",
             "I", "kan ikke blive under 31,416 Ω", "2"},
        };
        for (const Case& c : cases) {
            app::KredsPage* page = open(window, c.page);
            pasteCircuit(page, c.json); // onto a fresh drawing: no question
            click(page, QStringLiteral("Beregn"));
            const std::string& html = messages(page)->html();
            QVERIFY(!messages(page)->isHidden());
            QVERIFY2(html.find("<div class=\"msg bad\">Programmet kunne ikke finde værdier, der "
                               "passer med alle de opgivne tal.") != std::string::npos,
                     html.c_str());
            QVERIFY2(html.find(c.because) != std::string::npos, html.c_str());
            QVERIFY(resultHtml(page).empty());
            if (!dir.isEmpty()) {
                QTest::qWait(200);
                QVERIFY(page->widget()->grab().save(dir + "/refused_" + c.page + ".png"));
            }
            // Corrected: the refusal goes at once, and Beregn works the circuit out.
            source(page, c.field)->edit->selectAll();
            QTest::keyClicks(source(page, c.field)->edit, QString::fromUtf8(c.corrected));
            QTRY_VERIFY(messages(page)->isHidden());
            click(page, QStringLiteral("Beregn"));
            QVERIFY(messages(page)->isHidden());
            QVERIFY(!resultHtml(page).empty());
            printSheet(window, page, dir, QStringLiteral("corrected_") + c.page);
            // Refused again, then started afresh: nothing of it stays.
            source(page, c.field)->edit->selectAll();
            QTest::keyClicks(source(page, c.field)->edit, QString::fromUtf8("100000"));
            click(page, QStringLiteral("Beregn"));
            QVERIFY(!messages(page)->isHidden());
            answer(QStringLiteral("Ja"));
            click(page, QStringLiteral("Start forfra"));
            QVERIFY(messages(page)->isHidden());
        }
    }

    // At U = 0 V an alternating-current circuit is worked out, impedances and all, as the
    // direct-current one is: no stuck working, no "no real answer".
    void zeroVoltsIsWorkedOut() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kredsac");
        pasteCircuit(
            page, "{\"mode\":\"ac\",\"src\":{\"U\":\"0\",\"f\":\"50\"},\"sel\":null,\"root\":{"
                  "\"k\":\"S\",\"id\":\"root\",\"ch\":[{\"k\":\"P\",\"id\":\"n1\",\"ch\":[{\"k\":"
                  "\"R\",\"id\":\"n2\",\"v\":\"100\"},{\"k\":\"S\",\"id\":\"n3\",\"ch\":[{\"k\":"
                  "\"L\",\"id\":\"n4\",\"v\":\"0.1\"},{\"k\":\"P\",\"id\":\"n5\",\"ch\":[{\"k\":"
                  "\"C\",\"id\":\"n6\",\"v\":\"10u\"},{\"k\":\"R\",\"id\":\"n7\",\"v\":\"50\"}]}"
                  "]}]}]}}");
        click(page, QStringLiteral("Beregn"));
        QVERIFY2(messages(page)->isHidden(), messages(page)->html().c_str());
        QTRY_VERIFY(!resultHtml(page).empty());
        QVERIFY(resultHtml(page).find("U = 0 V: der løber ingen strøm") != std::string::npos);
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(page->widget()->grab().save(dir + "/zero_volts.png"));
            printSheet(window, page, dir, QStringLiteral("zero_volts"));
            app::KredsPage* guide = open(window, "kredsguideac");
            source(guide, "U")->edit->selectAll();
            QTest::keyClicks(source(guide, "U")->edit, QStringLiteral("230"));
            click(guide, QStringLiteral("Vis fremgangsmåden"));
            printSheet(window, guide, dir, QStringLiteral("guide_ac"));
            source(guide, "U")->edit->selectAll();
            QTest::keyClicks(source(guide, "U")->edit, QStringLiteral("0"));
            page = open(window, "kredsac");
        }
        // 0 Hz is direct current, and the message says where that is drawn.
        source(page, "f")->edit->selectAll();
        QTest::keyClicks(source(page, "f")->edit, QStringLiteral("0"));
        click(page, QStringLiteral("Beregn"));
        QVERIFY(messages(page)->html().find("f = 0 Hz er jævnstrøm") != std::string::npos);
        QVERIFY(messages(page)->html().find("Kredsløb – jævnstrøm › Tegn et kredsløb") !=
                std::string::npos);
    }

    void aThrowShowsTheStuckMessageAndRestoresTheButton() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("230"));
        const std::string stored = storedCircuit("kreds");
        QPushButton* beregn = button(page, QStringLiteral("Beregn"));
        QString busyText;
        bool busyEnabled = true;
        bool waitCursor = false;
        fl::setSolveProbe([&] {
            busyText = beregn->text();
            busyEnabled = beregn->isEnabled();
            waitCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            throw std::runtime_error("probe");
        });
        QTest::mouseClick(beregn, Qt::LeftButton);
        fl::setSolveProbe({});
        QCOMPARE(busyText, QStringLiteral("Regner…"));
        QVERIFY(!busyEnabled);
        QVERIFY(waitCursor);
        QCOMPARE(beregn->text(), QStringLiteral("Beregn"));
        QVERIFY(beregn->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!messages(page)->isHidden());
        QVERIFY(messages(page)->html().find("Udregningen gik i stå – tjek værdierne.") !=
                std::string::npos);
        QVERIFY(resultHtml(page).empty());
        // The drawing is whole again, unchanged in the store, and solves.
        QCOMPARE(storedCircuit("kreds"), stored);
        click(page, QStringLiteral("Beregn"));
        QVERIFY(messages(page)->isHidden());
        QVERIFY(!resultHtml(page).empty());
    }

    void taskSheetAndWorksheetReplaceEachOther() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("230"));
        click(page, QStringLiteral("Beregn"));
        const std::string worksheet = resultHtml(page);
        QVERIFY(worksheet.find("23 A") != std::string::npos);
        click(page, QStringLiteral("Opgaveark"));
        const std::string task = resultHtml(page);
        QVERIFY(!task.empty());
        QVERIFY(task.find("23 A") == std::string::npos);
        click(page, QStringLiteral("Beregn"));
        QVERIFY(resultHtml(page).find("23 A") != std::string::npos);
    }

    // The task for a classmate and its full solution are saved under names that tell them
    // apart, as is the guide.
    void taskSheetAndWorksheetAreNamedApart() {
        struct Case {
            const char* page;
            const char* button;
            const char* name;
        };
        const Case cases[] = {
            {"kreds", "Beregn", "Kredsløb, jævnstrøm – udregning"},
            {"kreds", "Opgaveark", "Kredsløb, jævnstrøm – opgave uden facit"},
            {"kredsac", "Opgaveark", "Kredsløb, vekselstrøm – opgave uden facit"},
            {"kredsguide", "Vis fremgangsmåden", "Kredsløb, jævnstrøm – fremgangsmåde"},
        };
        app::MainWindow window;
        showWindow(window);
        for (const Case& c : cases) {
            app::KredsPage* page = open(window, c.page);
            if (std::string(c.page) == "kreds") {
                typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
                source(page, "U")->edit->setText(QStringLiteral("230"));
            }
            click(page, QString::fromUtf8(c.button));
            QVERIFY2(!resultHtml(page).empty(), c.name);
            QCOMPARE(result(page)->pdfTitle(), QString::fromUtf8(c.name));
            QCOMPARE(shelltest::nameBeforeDate(shelltest::suggestedPdfName(window, result(page))),
                     QString::fromUtf8(c.name));
        }
    }

    void fixChipCorrectsTheCapacitorAndComputes() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kredsac");
        drawResonantCircuit(page);
        click(page, QStringLiteral("Beregn"));
        app::SheetView* shown = messages(page)->isHidden() ? result(page)->view() : messages(page);
        const QString href = clickChip(shown, QStringLiteral("Ret til 47 µF"));
        QCOMPARE(href, QStringLiteral("fix:comp|") + QString::fromStdString(idOf("C1")) +
                           QStringLiteral("|47u"));
        QCOMPARE(cell(page, "C1", "Værdi")->text(), QStringLiteral("47u"));
        QVERIFY(storedCircuit("kreds_ac").find("\"v\":\"47u\"") != std::string::npos);
        // Computed again: solved, and no chip is offered any more.
        QVERIFY(messages(page)->isHidden());
        QVERIFY(!resultHtml(page).empty());
        QVERIFY(resultHtml(page).find("Ret til") == std::string::npos);

        // From the message panel: the same chip above an unsolvable circuit's message.
        typeInto(cell(page, "C1", "Værdi"), QStringLiteral("47"));
        cell(page, "L1", "Værdi")->clear();
        cell(page, "R1", "Værdi")->clear();
        click(page, QStringLiteral("Beregn"));
        QVERIFY(!messages(page)->isHidden());
        QVERIFY(!clickChip(messages(page), QStringLiteral("Ret til 47 µF")).isEmpty());
        QCOMPARE(cell(page, "C1", "Værdi")->text(), QStringLiteral("47u"));
    }

    void resultsDoNotChangeByThemselves() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("230"));
        click(page, QStringLiteral("Beregn"));
        QVERIFY(resultHtml(page).find("23 A") != std::string::npos);
        // An edit after computing, then a theme switch: the sheet stays the computed one.
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("46"));
        window.setTheme();
        QVERIFY(resultHtml(page).find("23 A") != std::string::npos);
        // Hidden while the other kind's drawing is the working circuit.
        open(window, "kredsac");
        window.setTheme();
        window.setRounding(2);
        app::KredsPage* back = open(window, "kreds");
        QCOMPARE(back, page);
        QVERIFY(resultHtml(page).find("23 A") != std::string::npos);
        QCOMPARE(cell(page, "R1", "Værdi")->text(), QStringLiteral("46"));
    }

    // A theme or text-size switch keeps the place on the page: the worksheet's line at the
    // top of the view stays there, as the student was reading it.
    void placeKeptOverASwitch() {
        app::setThemeMode(1);
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        drawSeriesParallel(page);
        typeValues(page);
        click(page, QStringLiteral("Beregn"));
        const auto settle = [] {
            for (int round = 0; round < 4; ++round) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        settle();
        app::SheetView* sheet = result(page)->view();
        QScrollBar* bar = page->verticalScrollBar();
        // Into the steps, once the sheet has grown to its full height.
        for (int height = -1; height != sheet->height();) {
            height = sheet->height();
            QTest::qWait(100);
        }
        bar->setValue(sheet->mapTo(page->widget(), QPoint(0, 0)).y() + sheet->height() / 2);
        settle();
        // The worksheet's line at the top edge of the view, and how far below that edge it starts.
        const auto topLine = [&] {
            const QPoint at =
                sheet->viewport()->mapFrom(page->viewport(), QPoint(sheet->width() / 2, 0));
            const QTextCursor cursor = sheet->cursorForPosition(at);
            const int offset =
                sheet->viewport()->mapTo(page->viewport(), sheet->cursorRect(cursor).topLeft()).y();
            return std::tuple(cursor.blockNumber(), cursor.positionInBlock(), offset);
        };
        const auto shown = topLine();
        const int value = bar->value();
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(window.grab().save(dir + QStringLiteral("/kreds-place-1-light.png")));
        window.setTheme();
        settle();
        if (!dir.isEmpty())
            QVERIFY(window.grab().save(dir + QStringLiteral("/kreds-place-2-dark.png")));
        QCOMPARE(bar->value(), value);
        QCOMPARE(topLine(), shown);
        window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(2);
        settle();
        if (!dir.isEmpty())
            QVERIFY(window.grab().save(dir + QStringLiteral("/kreds-place-3-dark-130.png")));
        // The line that stood at the top, now in larger letters, stands within a line of where
        // it stood, once the sheets have fitted their new letters (later on a busy machine).
        const auto now = [&] {
            QTextCursor line(sheet->document()->findBlockByNumber(std::get<0>(shown)));
            line.setPosition(line.position() + std::get<1>(shown));
            return sheet->viewport()
                ->mapTo(page->viewport(), sheet->cursorRect(line).topLeft())
                .y();
        };
        const int lineHeight = sheet->fontMetrics().lineSpacing();
        QTRY_VERIFY2_WITH_TIMEOUT(
            std::abs(now() - std::get<2>(shown)) <= lineHeight,
            qPrintable(
                QStringLiteral("%1 px from the top, was %2 px").arg(now()).arg(std::get<2>(shown))),
            20000);
    }

    // Not a check: with AMPELORA_SHOT_DIR set, the pages as a student sees them, solved, one
    // element selected, in both themes.
    void screenshots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        for (int mode : {1, 2}) {
            app::setThemeMode(mode);
            freshCircuitState();
            const QString suffix = mode == 1 ? QStringLiteral("_light") : QStringLiteral("_dark");
            app::MainWindow window;
            showWindow(window);
            auto save = [&](app::KredsPage* page, const QString& name) {
                QTest::qWait(200);
                page->verticalScrollBar()->setValue(0);
                QTest::qWait(100);
                QVERIFY(window.grab().save(dir + "/" + name + suffix + ".png"));
                QVERIFY(page->widget()->grab().save(dir + "/" + name + "_full" + suffix + ".png"));
            };
            app::KredsPage* page = open(window, "kreds");
            drawSeriesParallel(page);
            typeValues(page);
            clickNode(page, "R2");
            click(page, QStringLiteral("Beregn"));
            save(page, QStringLiteral("kreds"));

            app::KredsPage* acPage = open(window, "kredsac");
            drawResonantCircuit(acPage);
            typeInto(cell(acPage, "C1", "Værdi"), QStringLiteral("47u"));
            clickNode(acPage, "L1");
            click(acPage, QStringLiteral("+ Voltmeter parallelt"));
            clickNode(acPage, "C1");
            click(acPage, QStringLiteral("Beregn"));
            save(acPage, QStringLiteral("kredsac"));

            app::KredsPage* guide = open(window, "kredsguide");
            click(guide, QStringLiteral("Vis fremgangsmåden"));
            save(guide, QStringLiteral("kredsguide"));
        }
    }

    // Enter in a table cell low on the screen computes; the message it brings stands under
    // the buttons, below the window's edge, and comes into view.
    void enterLowOnTheScreenBringsTheMessageIntoView() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        drawSeriesParallel(page);
        typeValues(page);
        QLineEdit* r3 = cell(page, "R3", "Værdi");
        typeInto(r3, QStringLiteral("-220"));
        QCoreApplication::processEvents();
        const int cellBottom = r3->mapTo(page->widget(), QPoint(0, r3->height())).y();
        page->verticalScrollBar()->setValue(cellBottom + 8 - page->viewport()->height());
        QVERIFY(shelltest::wholeInView(page, r3));
        QTest::keyClick(r3, Qt::Key_Return);
        QVERIFY(!messages(page)->isHidden());
        QVERIFY(!shelltest::wholeInView(page, messages(page)));
        QTRY_VERIFY(shelltest::wholeInView(page, messages(page)));
    }

    // Enter in a value field computes and the page glides to the sheet: the focus goes with
    // it to the sheet, as after Beregn, rather than staying in the field above the view.
    void enterInAFieldHandsTheFocusToTheSheet() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        app::KredsPage* page = open(window, "kreds");
        drawSeriesParallel(page);
        typeValues(page);
        QLineEdit* r1 = cell(page, "R1", "Værdi");
        // The questions asked while drawing had the keys meanwhile.
        QApplication::setActiveWindow(&window);
        r1->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r1));
        QTest::keyClick(r1, Qt::Key_Return);
        QTRY_VERIFY(!resultHtml(page).empty());
        QTRY_VERIFY(!shelltest::wholeInView(page, r1));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(result(page)->view()));
        QTRY_VERIFY(page->viewport()->rect().intersects(
            QRect(result(page)->view()->mapTo(page->viewport(), QPoint(0, 0)),
                  result(page)->view()->size())));
    }

    // Enter in the source's field high on the page brings a message far below it: the keys go
    // with the eye to the message, and Tab goes on to the controls after it.
    void enterHighOnThePageHandsTheFocusToTheMessage() {
        app::MainWindow window;
        // Low enough that the field and the message do not fit in the view together.
        QVERIFY(shelltest::showActive(window, QSize(1280, 520)));
        app::KredsPage* page = open(window, "kreds");
        QLineEdit* u = source(page, QStringLiteral("U"))->edit;
        QApplication::setActiveWindow(&window);
        typeInto(u, QStringLiteral("230"));
        QTest::keyClick(u, Qt::Key_Return);
        QVERIFY(!messages(page)->isHidden());
        QTRY_VERIFY(shelltest::wholeInView(page, messages(page)));
        QTRY_VERIFY(!shelltest::wholeInView(page, u));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(messages(page)));
        QTest::keyClick(messages(page), Qt::Key_Backtab);
        QVERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        QVERIFY(shelltest::wholeInView(page, QApplication::focusWidget()));
    }

    // "Beregn" keeps the keyboard's focus, so the next Space computes again.
    void computeKeepsTheFocusOnTheButton() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        app::KredsPage* page = open(window, "kreds");
        drawSeriesParallel(page);
        typeValues(page);
        QPushButton* compute = button(page, QStringLiteral("Beregn"));
        shelltest::pressSpace(compute);
        QVERIFY(pdfBarShown(page));
        QCOMPARE(QApplication::focusWidget(), compute);
    }
};

QTEST_MAIN(TestKredsCompute)
#include "tst_kreds_compute.moc"
