/*
 * Drives result areas inside a real main window and checks when the PDF bar shows, when the
 * sheet's producer runs again, how step mode reaches each area, when waiting callbacks run, and
 * what a PDF save shows and leaves on disk. Each test builds its own window first and puts its
 * areas on it afterwards, so the areas are destroyed before the window they point to. The one
 * object shared between tests is the shell fixture, started once and reset before each run. Tests
 * that reach the save dialog put a lambda in the window's saveFileDialog, which returns a fixed
 * answer and records what it was asked.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include "core/sheet_blocks.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page_dialogs.h"
#include "widgets/sheet_box.h"

namespace {

// Finds the button by its object name among the area's descendants. The result is null if nothing
// has that name, and callers use it unchecked.
QPushButton* pdfButton(const app::ResultArea& area) {
    return area.findChild<QPushButton*>(QStringLiteral("pdf"));
}

// The bar is the button's direct parent. isHidden() is used because most tests never show the
// area: isVisible() would then be false whatever the area had decided, while isHidden() still
// tells the bar's own state.
bool barShown(const app::ResultArea& area) {
    return !pdfButton(area)->parentWidget()->isHidden();
}

// Sets an environment variable for as long as it lives, then puts the old state back.
class EnvOverride {
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    EnvOverride(const char* name, const QString& value) : name(name), old(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~EnvOverride() {
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing. Testing isNull() keeps the two apart, so an empty variable
        // comes back empty and is not removed.
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }

private:
    // Only the pointer is kept, so the text must outlive the object, as a string literal does.
    const char* name;
    QByteArray old;
};

// A sheet with exactly three steps. The step tests count on that number: with step 1 shown from
// the start, the first press shows step 2 and the second shows step 3, the last.
const char* const resultSheet =
    "<div class=\"result\"><p>I = 0,23 A</p><div class=\"steps\">"
    "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span> Det kender vi</p></div>"
    "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">2</span> Regn ud</p></div>"
    "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">3</span> Kontrol</p></div>"
    "</div></div>";

} // namespace

class TestResultArea : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase() { shell.start(); }

    // Qt Test calls this before each test and, where a test has data rows, before each row.
    void init() { shell.reset(); }

    void pdfBarShowsForRealResults_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("always");
        QTest::addColumn<bool>("shown");
        QTest::newRow("result") << resultSheet << false << true;
        QTest::newRow("sheet card")
            << "<div class=\"card sheet\" id=\"x\"><h2>Ark</h2></div>" << false << true;
        // Built with fl::msgBox instead of written out, so the row follows that function's markup
        // if it changes.
        QTest::newRow("red message")
            << QString::fromStdString(fl::msgBox("Lad det felt, du vil finde, stå tomt.", true))
            << false << false;
        // Near misses: "results" and "sheets" begin with the class names that count, so a plain
        // search for "result" or "card sheet" in the text would wrongly show the bar.
        QTest::newRow("longer class") << "<div class=\"results\">x</div><div class=\"card "
                                         "sheets\">y</div>"
                                      << false << false;
        QTest::newRow("hint") << "<p class=\"hint0\">Skriv tallene</p>" << false << false;
        // The same HTML as the row above, so alwaysPdf alone makes the difference.
        QTest::newRow("hint, always") << "<p class=\"hint0\">Skriv tallene</p>" << true << true;
        // An empty sheet keeps the bar hidden even with alwaysPdf set.
        QTest::newRow("empty, always") << "" << true << false;
    }

    void pdfBarShowsForRealResults() {
        QFETCH(QString, html);
        QFETCH(bool, always);
        QFETCH(bool, shown);
        app::MainWindow window;
        app::ResultArea area(&window, QStringLiteral("Formel"), nullptr);
        // A new area starts without the bar, so a row that expects it must get it from setHtml.
        QVERIFY(!barShown(area));
        // Set before setHtml, so that the flag is in force when the sheet comes in.
        area.alwaysPdf = always;
        area.setHtml(html.toStdString());
        QCOMPARE(barShown(area), shown);
    }

    void clearHidesTheBarUntilTheNextResult() {
        app::MainWindow window;
        app::ResultArea area(&window, QStringLiteral("Formel"), nullptr);
        int runs = 0;
        // setProvider runs the lambda at once, which is why the bar can be checked straight after.
        // The refresh below makes the second run, so the count is 2, and it must still be 2 after
        // clear() and another refresh.
        area.setProvider([&runs] {
            ++runs;
            return std::string(resultSheet);
        });
        QVERIFY(barShown(area));
        area.view()->refresh();
        QCOMPARE(runs, 2);
        area.clear();
        QVERIFY(!barShown(area));
        QVERIFY(area.view()->html().empty());
        area.view()->refresh(); // the producer went with the sheet
        QCOMPARE(runs, 2);
        area.setHtml(resultSheet);
        QVERIFY(barShown(area));
    }

    // Covers both ways an area learns the mode: one area exists when the box is ticked and must be
    // told, the other is built while it is ticked and must pick it up at the start.
    void followsTheWindowsStepMode() {
        app::MainWindow window;
        app::ResultArea before(&window, QStringLiteral("Formel"), nullptr);
        before.setHtml(resultSheet);
        QVERIFY(before.sheetBox()->stepBar->isHidden());
        QCheckBox* stepMode = window.findChild<QCheckBox*>(QStringLiteral("stepMode"));
        stepMode->setChecked(true);
        QVERIFY(before.view()->stepMode());
        QVERIFY(!before.sheetBox()->stepBar->isHidden());
        app::ResultArea after(&window, QStringLiteral("Formel"), nullptr);
        QVERIFY(after.view()->stepMode());
        stepMode->setChecked(false);
        QVERIFY(!before.view()->stepMode() && !after.view()->stepMode());
        QVERIFY(before.sheetBox()->stepBar->isHidden());
    }

    // What repeats a sheet's answers runs only once the student sees them.
    void answersElsewhereWaitForTheLastStep_data() {
        QTest::addColumn<bool>("stepMode");
        QTest::addColumn<QString>("then");      // what happens after the sheet is shown
        QTest::addColumn<int>("shownAfterOne"); // runs after one press of "Vis næste trin"
        QTest::addColumn<int>("shownAtEnd");
        // Without step mode the answers are in view from the start, so the callback runs as soon
        // as it is handed over.
        QTest::newRow("no step mode") << false << "" << 1 << 1;
        // The first press shows step 2 and leaves the count at 0; the second shows step 3 and
        // brings it to 1.
        QTest::newRow("step by step") << true << "next" << 0 << 1;
        QTest::newRow("all at once") << true << "all" << 0 << 1;
        QTest::newRow("step mode off") << true << "off" << 0 << 1;
        // Replacing or clearing the sheet drops the waiting callback, so these two rows end at 0.
        QTest::newRow("new sheet first") << true << "new" << 0 << 0;
        QTest::newRow("cleared first") << true << "clear" << 0 << 0;
    }

    void answersElsewhereWaitForTheLastStep() {
        QFETCH(bool, stepMode);
        QFETCH(QString, then);
        QFETCH(int, shownAfterOne);
        QFETCH(int, shownAtEnd);
        app::MainWindow window;
        window.setStepMode(stepMode);
        app::ResultArea area(&window, QStringLiteral("Formel"), nullptr);
        area.setHtml(resultSheet); // three steps, the first always shown
        int runs = 0;
        // Registered after setHtml, since a new sheet discards callbacks that were waiting on the
        // one before.
        area.whenAnswersShown([&runs] { ++runs; });
        // All rows in step mode begin with this one press, which must not be enough to run the
        // callback.
        if (stepMode) {
            area.sheetBox()->nextButton->click();
            QCOMPARE(runs, shownAfterOne);
        }
        if (then == QLatin1String("next"))
            area.sheetBox()->nextButton->click();
        else if (then == QLatin1String("all"))
            area.sheetBox()->allButton->click();
        else if (then == QLatin1String("off"))
            window.setStepMode(false);
        else if (then == QLatin1String("new") || then == QLatin1String("clear")) {
            if (then == QLatin1String("new"))
                area.setHtml(resultSheet);
            else
                area.clear();
            // Goes on to reveal everything in both ways, so a callback that had outlived its sheet
            // would run here and be counted.
            window.setStepMode(false);
            area.sheetBox()->allButton->click();
        }
        QCOMPARE(runs, shownAtEnd);
    }

    void clickedLinksGoToTheWindow() {
        app::MainWindow window;
        app::ResultArea area(&window, QStringLiteral("Formel"), nullptr);
        // Emits the view's signal directly instead of clicking a rendered link. The part after
        // "go:" is the page id the window must end up on.
        emit area.view()->action(QStringLiteral("go:trafo"));
        QCOMPARE(window.currentPageId(), QStringLiteral("trafo"));
    }

    void askPdfPathSuggestsTheDownloadsFolder_data() {
        QTest::addColumn<bool>("downloadsThere");
        QTest::newRow("downloads folder") << true;
        // Not the working directory, where the dialog would open otherwise.
        QTest::newRow("no downloads folder") << false;
    }

    void askPdfPathSuggestsTheDownloadsFolder() {
        QFETCH(bool, downloadsThere);
        // A home of our own, without the user's folder settings.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Both overrides must stand before the downloads path is asked for below. They are undone
        // when the function is left, also when a failed check returns early.
        const EnvOverride homeVar("HOME", home.path());
        const EnvOverride configVar("XDG_CONFIG_HOME", home.path() + "/.config");
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (downloadsThere)
            QVERIFY(QDir().mkpath(downloads));
        // Without a downloads folder the dialog is expected to start in the home folder itself.
        const QString folder = downloadsThere ? downloads : home.path();

        app::MainWindow window;
        QString caption, start, filter;
        window.saveFileDialog = [&](const QString& c, const QString& s, const QString& f) {
            caption = c;
            start = s;
            filter = f;
            return QStringLiteral("/tmp/valgt.pdf");
        };
        // The suggested name can change from one call to the next, so it is taken both before and
        // after the dialog, and a match with either one passes.
        const QString before = app::pdfFileName(QStringLiteral("Formel"));
        const QString chosen = window.askPdfPath(QStringLiteral("Formel"));
        const QString after = app::pdfFileName(QStringLiteral("Formel"));
        QCOMPARE(chosen, QStringLiteral("/tmp/valgt.pdf"));
        QCOMPARE(caption, QStringLiteral("Gem som PDF"));
        QCOMPARE(filter, QStringLiteral("PDF (*.pdf)"));
        QVERIFY2(start == folder + "/" + before || start == folder + "/" + after,
                 qPrintable(start));
    }

    // A name typed without ".pdf" gets it, and a file of that name is not overwritten
    // without asking: "Nej" asks for another name.
    void aTypedNameGetsItsPdfSuffix() {
        QTemporaryDir out;
        app::MainWindow window;
        QStringList starts;
        // The first call to askPdfPath uses one answer. The second uses two: "svar", which is
        // refused because the file now exists, and then "andet".
        QStringList answers = {out.filePath("svar"), out.filePath("svar"), out.filePath("andet")};
        window.saveFileDialog = [&](const QString&, const QString& start, const QString&) {
            starts << start;
            return answers.takeFirst();
        };
        QCOMPARE(window.askPdfPath(QStringLiteral("Formel")), out.filePath("svar.pdf"));
        // askPdfPath only returns a path and writes nothing, so the test makes the file that the
        // second call must run into.
        QFile existing(out.filePath("svar.pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QString asked;
        // Must be queued before the call below, because the message box blocks there in its own
        // event loop, and the timer fires inside that loop. A failed QVERIFY in the lambda leaves
        // only the lambda, but the later comparison of the text then fails too.
        QTimer::singleShot(0, [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            asked = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Nej"))
                    b->click();
        });
        QCOMPARE(window.askPdfPath(QStringLiteral("Formel")), out.filePath("andet.pdf"));
        QCOMPARE(asked, QStringLiteral("Filen \"svar.pdf\" findes allerede. Vil du erstatte den?"));
        // One dialog for the first call and two for the second.
        QCOMPARE(starts.size(), 3);
        QCOMPARE(starts.last(), out.filePath("svar.pdf")); // asked again, from the name refused
    }

    void savingRunsThroughItsStates_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("doneText");
        QTest::newRow("saved") << "svar.pdf"
                               << "✓ PDF gemt";
        // A failed export must not look like a saved one.
        QTest::newRow("failed") << "mangler/svar.pdf"
                                << "✗ PDF ikke gemt";
    }

    void savingRunsThroughItsStates() {
        QFETCH(QString, file);
        QFETCH(QString, doneText);
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(file);
        app::MainWindow window;
        QString asked;
        window.saveFileDialog = [&](const QString&, const QString& start, const QString&) {
            asked = start;
            return path;
        };
        app::ResultArea area(&window, QStringLiteral("Ohms lov"), nullptr);
        area.setHtml(resultSheet);
        QPushButton* button = pdfButton(area);
        QCOMPARE(button->text(), QStringLiteral("Hent som PDF"));
        button->click();
        // Only the start of the suggested name is compared, as the rest varies.
        QVERIFY(QFileInfo(asked).fileName().startsWith(QStringLiteral("Ohms lov 20")));
        // Keeps the event loop running while it polls, so the export can go on, and gives up after
        // ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), doneText, 10000);
        // The outcome is shown on a button that is still disabled; it is enabled again only after
        // the pause waited for below.
        QVERIFY(!button->isEnabled());
        // The tick in the row's text decides which outcome the rest of the test expects.
        const bool saved = doneText.startsWith(QStringLiteral("✓"));
        QCOMPARE(QFile::exists(path), saved);
        // A failure is told in the page, where and why, not only on the button for a moment.
        auto* message = area.findChild<QLabel*>(QStringLiteral("pdfMessage"));
        QVERIFY(message);
        QCOMPARE(message->isHidden(), saved);
        if (!saved) {
            QVERIFY2(message->text().contains(QStringLiteral("kunne ikke gemmes")),
                     qPrintable(message->text()));
            QVERIFY2(message->text().contains(QStringLiteral("Vælg en anden mappe")),
                     qPrintable(message->text()));
        }
        // After the cool-down the button is ready again; the message stays until the next try.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QCOMPARE(button->text(), QStringLiteral("Hent som PDF"));
        QCOMPARE(message->isHidden(), saved);
    }

    // "Stop" beside the button while the pages are drawn: no file, and the page says nothing
    // went wrong.
    void stoppingSavesNothing() {
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(QStringLiteral("svar.pdf"));
        app::MainWindow window;
        window.saveFileDialog = [&](const QString&, const QString&, const QString&) {
            return path;
        };
        app::ResultArea area(&window, QStringLiteral("Ohms lov"), nullptr);
        area.setHtml(resultSheet);
        auto* stop = area.findChild<QPushButton*>(QStringLiteral("pdfStop"));
        QVERIFY(stop);
        QVERIFY(stop->isHidden());
        // The test runs no event loop of its own between this click and the one on "Stop", so the
        // stop comes while the save is still under way.
        pdfButton(area)->click();
        QVERIFY(!stop->isHidden());
        stop->click();
        QVERIFY(stop->isHidden());
        QCOMPARE(pdfButton(area)->text(), QStringLiteral("PDF stoppet"));
        QVERIFY(area.findChild<QLabel*>(QStringLiteral("pdfMessage"))->isHidden());
        // Waits until the button is ready before looking in the folder, so a file written late,
        // after the stop, would still be found.
        QTRY_VERIFY_WITH_TIMEOUT(pdfButton(area)->isEnabled(), 10000);
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    }

    // Saved by the keys: the button is disabled meanwhile, so the keys wait on "Stop" while it
    // shows and stand on the button again when it is ready, not on some control further on.
    void theKeysComeBackToTheButton() {
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(QStringLiteral("svar.pdf"));
        app::MainWindow window;
        window.saveFileDialog = [&](const QString&, const QString&, const QString&) {
            return path;
        };
        app::ResultArea area(&window, QStringLiteral("Ohms lov"), nullptr);
        area.setHtml(resultSheet);
        // Keyboard focus needs a shown, active window; without one QApplication::focusWidget() has
        // nothing to report.
        QVERIFY(shelltest::showActive(area, QSize(700, 500)));
        auto* stop = area.findChild<QPushButton*>(QStringLiteral("pdfStop"));
        QPushButton* button = pdfButton(area);
        // Focus must be on the button before the key press, as it is the place the focus has to
        // return to.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(!button->isEnabled());
        if (!stop->isHidden())
            QCOMPARE(QApplication::focusWidget(), stop);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(QFile::exists(path));
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void cancelledDialogChangesNothing() {
        app::MainWindow window;
        int asked = 0;
        window.saveFileDialog = [&](const QString&, const QString&, const QString&) {
            ++asked;
            // An empty path is how the dialog reports that it was cancelled.
            return QString();
        };
        app::ResultArea area(&window, QStringLiteral("Formel"), nullptr);
        area.setHtml(resultSheet);
        pdfButton(area)->click();
        // Proves that the click got as far as the dialog. Without this, the checks below would
        // also pass if the click had done nothing.
        QCOMPARE(asked, 1);
        QVERIFY(pdfButton(area)->isEnabled());
        QCOMPARE(pdfButton(area)->text(), QStringLiteral("Hent som PDF"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestResultArea)
#include "tst_result_area.moc"
