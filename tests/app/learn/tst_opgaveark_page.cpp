/*
 * Drives the worksheet page through its own widgets and checks the stored choices, the making of a
 * sheet, the showing of its facit and the saved PDF. Tests that need known exercises put a
 * FixedTasks list in place before the button is pressed, then open a Sheet, which owns the window
 * and finds the page's controls. Results are read from the sheet's HTML or plain text, and calls
 * to the exercise source are counted through exerciseKeys. The PDF tests send the saved file
 * through pdftotext, two of them with the box of each word, and are skipped where that program is
 * missing. The shell is reset before each test, as the stored choices outlive a window.
 */
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/opgaveark_page.h"
#include "learn_fixture.h"
#include "pages/result_area.h"
#include "print/pdf_export.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

// A shown main window standing on the worksheet page, with short names for the page's controls.
// The page belongs to the window, so pointers taken from here must not outlive the Sheet. Controls
// are looked up afresh at each call.
struct Sheet {
    app::MainWindow window;
    app::Page* page = nullptr;

    Sheet() {
        window.resize(1100, 900);
        window.show();
        window.navigate(QStringLiteral("opgaveark"));
        page = window.cachedPage(QStringLiteral("opgaveark"));
    }
    // Found by position among the page's combo boxes: topic, count, facit. A box added ahead of
    // them would shift all three names.
    QComboBox* box(int i) const { return page->findChildren<QComboBox*>().at(i); }
    QComboBox* topics() const { return box(0); }
    QComboBox* counts() const { return box(1); }
    QComboBox* facit() const { return box(2); }
    QCheckBox* space() const { return page->findChild<QCheckBox*>(); }
    // Picks by the entry's data, not its visible text. If the value is missing, QVERIFY returns
    // from this helper only, so the box keeps its entry and the test goes on with a recorded
    // failure. Choosing the entry already current emits no change signal.
    void choose(QComboBox* b, const QString& value) const {
        const int i = b->findData(value);
        QVERIFY(i >= 0);
        b->setCurrentIndex(i);
    }
    void make() const { button(page, QStringLiteral("Lav nyt opgaveark"))->click(); }
    // Gives the first sheet view found, or null when there is none; html() and text() need one to
    // exist.
    app::SheetView* sheet() const {
        for (app::SheetView* v : page->findChildren<app::SheetView*>())
            return v;
        return nullptr;
    }
    QString html() const { return QString::fromStdString(sheet()->html()); }
    // A word joiner within a phrase is invisible but would make a search for that phrase miss it.
    QString text() const {
        return sheet()->toPlainText().remove(QChar(0x2060));
    } // as read, word joiners left out
};

// Exercises numbered from 0 to n - 1, the number standing in the question as "(nr. 0)" and so on,
// which lets the tests tell which ones a sheet took. For n = 0 the list is empty.
std::vector<fl::Exercise> distinct(int n) {
    std::vector<fl::Exercise> out;
    for (int i = 0; i < n; ++i)
        out.push_back(currentExercise(i));
    return out;
}

// The final "-" makes pdftotext write to standard output, and the options must come before the
// path. If the program does not start, or writes nothing, the result is an empty string, which the
// callers' checks then report. Pages are parted by form feeds in the plain output.
QString pdfText(const QString& path, const QStringList& options = {}) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of a PDF page and its box, in points from the page's top left.
struct Word {
    QString text;
    double top;
    double bottom;
    double left = 0;
    double right = 0;
};

// The words of every page in reading order, and the pages' height (and width).
std::vector<std::vector<Word>> pdfWords(const QString& path, double& pageHeight,
                                        double* pageWidth = nullptr) {
    // Both patterns are static, so they are compiled once. They depend on the order of the
    // attributes as -bbox writes them.
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<std::vector<Word>> pages;
    for (const QString& line : pdfText(path, {QStringLiteral("-bbox")}).split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch()) {
            // Each page overwrites the height and width, so the caller gets those of the last
            // page; this fits a file whose pages are all one size. With no page found they keep
            // the caller's values.
            pageHeight = m.captured(2).toDouble();
            if (pageWidth)
                *pageWidth = m.captured(1).toDouble();
            pages.emplace_back();
        } else if (const QRegularExpressionMatch w = word.match(line);
                   w.hasMatch() && !pages.empty()) {
            // The pattern captures left, top, right, bottom and text as 1 to 5, while Word takes
            // text, top, bottom, left and right, hence the order 5, 2, 4, 1, 3.
            pages.back().push_back({w.captured(5), w.captured(2).toDouble(),
                                    w.captured(4).toDouble(), w.captured(1).toDouble(),
                                    w.captured(3).toDouble()});
        }
    }
    return pages;
}

// Tasks whose question grows from one paragraph to four, one with a figure, so that the page
// edges fall at every part of a task: its heading, its givens, the room for the working, its
// answer line.
std::vector<fl::Exercise> unevenTasks() {
    std::vector<fl::Exercise> out;
    for (int i = 0; i < 10; ++i) {
        // Task 4 carries the figure. As 4 % 4 is 0 it gets no extra paragraph, so the figure alone
        // makes it tall.
        fl::Exercise ex = i == 4 ? figureExercise(i) : currentExercise(i);
        // The extra paragraphs run 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 over the ten tasks. With "Find I."
        // added to each, neighbours differ in height, and the page breaks cannot fall at the same
        // spot each time.
        for (int p = 0; p < i % 4; ++p)
            ex.questionHtml += "<p>Modstanden sidder i en lampe, som er tilsluttet 12 V. Der går "
                               "en strøm gennem den, og spændingen over den er kendt. (nr. " +
                               std::to_string(i) + ", del " + std::to_string(p) + ")</p>";
        ex.questionHtml += "<p>Find I.</p>";
        out.push_back(ex);
    }
    return out;
}

} // namespace

// The tests share one shell for the whole run, but each opens its own window, so a page is built
// anew from whatever is stored at that moment.
class TestOpgavearkPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Copenhagen");
        shell.start();
    }
    void init() { shell.reset(); }

    // The button keeps the keyboard's focus through making the sheet.
    void makingKeepsTheFocusOnTheButton() {
        FixedTasks tasks(distinct(12));
        Sheet s;
        // The window must be active, because QApplication::focusWidget() gives null when no window
        // of the program has the focus.
        QVERIFY(shelltest::showActive(s.window));
        QPushButton* make = button(s.page, QStringLiteral("Lav nyt opgaveark"));
        shelltest::pressSpace(make);
        // Proves that the key press did make a sheet; otherwise the focus check would pass
        // although nothing had happened.
        QVERIFY(!tasks.exerciseKeys.empty());
        QCOMPARE(QApplication::focusWidget(), make);
        QVERIFY(QApplication::focusWidget() != shelltest::gearButton(s.window));
    }

    void firstStartWritesNothing() {
        Sheet s;
        QCOMPARE(s.topics()->currentData().toString(), QStringLiteral("alle"));
        QCOMPARE(s.counts()->currentText(), QStringLiteral("10"));
        QCOMPARE(s.facit()->currentText(), QStringLiteral("Kun facit"));
        QVERIFY(s.space()->isChecked());
        QVERIFY(!button(s.page, QStringLiteral("Vis facit")));
        // Null means that no value is stored: opening the page and showing its defaults must not
        // write them.
        QCOMPARE(shelltest::stored("ws_opt").kind, fl::JsonValue::Null);
        // A single change writes all four choices at once, the untouched ones with their defaults.
        // The count is stored as text, not as a number.
        s.space()->setChecked(false);
        QCOMPARE(shelltest::stored("ws_opt").dump(),
                 std::string(R"({"cat":"alle","facit":"svar","n":"10","space":false})"));
    }

    // Pairs of a stored text and the count the box must show for it. Leading blanks, a plus sign
    // and trailing letters are tolerated, so " +15x" gives 15; a number the box does not offer,
    // such as 7 or -20, falls back to 10.
    void storedCount_data() {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blank sign junk") << " +15x"
                                         << "15";
        QTest::newRow("5") << "5"
                           << "5";
        QTest::newRow("not offered") << "7"
                                     << "10";
        QTest::newRow("no digit") << "abc"
                                  << "10";
        QTest::newRow("negative") << "-20"
                                  << "10";
        QTest::newRow("too long") << "99999999999999999999"
                                  << "10";
        // One more than the largest 32-bit int, 2147483647: it must fall back to 10 and not wrap
        // round.
        QTest::newRow("just past int") << "2147483648"
                                       << "10";
        // Leading zeros do not count towards the size, so a long text alone is no reason to fall
        // back.
        QTest::newRow("20 after zeros") << "0000000000000000000020"
                                        << "20";
    }
    void storedCount() {
        QFETCH(QString, n);
        QFETCH(QString, shown);
        fl::JsonValue opt = fl::JsonValue::makeObject();
        opt["n"] = n.toStdString();
        // Stored before the Sheet is built, since the page takes up its choices when it opens. The
        // other three are left out of the object.
        fl::KeyValueStore::instance().set("ws_opt", opt);
        Sheet s;
        QCOMPARE(s.counts()->currentText(), shown);
        // Thirty different exercises are more than the largest count tested, 20. No try is lost on
        // a repeat, and the number of tries equals the number of tasks wanted.
        FixedTasks tasks(distinct(30));
        s.make();
        QCOMPARE(int(tasks.exerciseKeys.size()), shown.toInt());
    }

    // At most n distinct exercises in at most 4 n tries.
    void making_data() {
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("withInvalid");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("tries");
        // The test asks for five tasks, so the limit is 4 × 5 = 20 tries. Nine different exercises
        // fill the sheet in five tries; two or three can never fill it, so all 20 are spent and
        // the sheet keeps what it has.
        QTest::newRow("enough") << 9 << false << 5 << 5;
        QTest::newRow("repeats") << 2 << false << 2 << 20;
        QTest::newRow("invalid between") << 3 << true << 3 << 20;
        QTest::newRow("none") << 0 << true << 0 << 20;
    }
    void making() {
        QFETCH(int, offered);
        QFETCH(bool, withInvalid);
        QFETCH(int, kept);
        QFETCH(int, tries);
        std::vector<fl::Exercise> list = distinct(offered);
        // A default-made Exercise is not valid; it costs a try but must not reach the sheet.
        if (withInvalid)
            list.push_back(fl::Exercise());
        FixedTasks tasks(list);
        Sheet s;
        s.choose(s.counts(), QStringLiteral("5"));
        s.make();
        // One key is recorded for each call to the source, so the size is the number of tries,
        // including those that gave a repeat or an invalid exercise.
        QCOMPARE(int(tasks.exerciseKeys.size()), tries);
        QCOMPARE(int(s.html().count(QStringLiteral("class=\"wsprob\""))), kept);
        // Each kept exercise stands on the sheet once, and they are the first ones offered: with
        // nine offered, numbers 0 to 4.
        for (int i = 0; i < kept; ++i)
            QCOMPARE(s.html().count(QStringLiteral("(nr. %1)").arg(i)), 1);
        if (kept == 0)
            QVERIFY(s.text().contains(QStringLiteral(
                "Kunne ikke lave opgaver i det emne – prøv igen eller vælg et andet.")));
        // The button must be usable again even when no task could be made, as the message asks the
        // user to try once more.
        QCOMPARE(button(s.page, QStringLiteral("Lav nyt opgaveark"))->isEnabled(), true);
    }

    // A task turned round (I asked from U and R, then R asked from U and I) gives the other's
    // answer away: the sheet keeps the first only.
    void aTaskTurnedRoundIsLeftOut() {
        // It starts as exercise 1, so its question differs from that of exercise 0, and comparing
        // the questions would not reveal the pair. The numbers agree with each other: 12 V / 3 A =
        // 4 Ω.
        fl::Exercise turned = currentExercise(1);
        turned.givens = {{"V", 12, "U"}, {"A", 3, "I"}};
        turned.answer = 4;
        turned.unit = "Ω";
        FixedTasks tasks({currentExercise(0), turned, currentExercise(2)});
        Sheet s;
        s.choose(s.counts(), QStringLiteral("5"));
        s.make();
        // Three are offered and five wanted, so the page has to try each of them; numbers 0 and 2
        // remain.
        QCOMPARE(int(s.html().count(QStringLiteral("class=\"wsprob\""))), 2);
        QCOMPARE(s.html().count(QStringLiteral("(nr. 0)")), 1);
        QCOMPARE(s.html().count(QStringLiteral("(nr. 1)")), 0);
        QCOMPARE(s.html().count(QStringLiteral("(nr. 2)")), 1);
    }

    void withoutFacit() {
        FixedTasks tasks(distinct(10));
        Sheet s;
        // Chosen before making: with this choice the page offers no button for the facit at all,
        // and button() finds none.
        s.choose(s.facit(), QStringLiteral("ingen"));
        s.make();
        QVERIFY(!button(s.page, QStringLiteral("Vis facit")));
        QVERIFY(!s.text().contains(QStringLiteral("Facit står bagerst.")));
        QVERIFY(s.text().contains(QStringLiteral("Vis dine mellemregninger.")));
    }

    void facitToggleAndSolutions() {
        FixedTasks tasks(distinct(10));
        Sheet s;
        s.make();
        // Kept as the measure for hiding: after showing and hiding the facit the HTML must be the
        // same to the letter.
        const QString plain = s.html();
        // Only a sheet that carries the facit says it is at the back.
        QVERIFY(!plain.contains(QStringLiteral("Facit står bagerst.")));
        QVERIFY(!plain.contains(QStringLiteral(">Facit</h3>")));
        button(s.page, QStringLiteral("Vis facit"))->click();
        QVERIFY(s.html().contains(QStringLiteral(">Facit</h3>")));
        QVERIFY(s.html().contains(QStringLiteral("Facit står bagerst.")));
        button(s.page, QStringLiteral("Skjul facit"))->click();
        QCOMPARE(s.html(), plain);

        // Full solutions chosen after making: the same exercises, now solved.
        s.choose(s.facit(), QStringLiteral("losning"));
        // The facit was hidden again above, so it has to be opened once more before the solutions
        // can be read.
        button(s.page, QStringLiteral("Vis facit"))->click();
        QVERIFY(s.text().contains(QStringLiteral("Løsning til opgave 1")));
        QVERIFY(s.text().contains(QStringLiteral("Løsning til opgave 10")));
        // The numbers start at 0, so this is the tenth exercise of the sheet already made.
        QVERIFY(s.html().contains(QStringLiteral("(nr. 9)")));
        // Still ten calls to the source: changing the choice drew the same exercises again and
        // asked for no new ones.
        QCOMPARE(int(tasks.exerciseKeys.size()), 10);

        // A new sheet starts without the facit.
        s.make();
        // The button is back to its "show" text, so the open facit of the former sheet has not
        // carried over.
        QVERIFY(button(s.page, QStringLiteral("Vis facit")));
        QVERIFY(!s.html().contains(QStringLiteral(">Facit</h3>")));
    }

    // Beside "Hent som PDF" a line says whether the facit goes with the file and how to add
    // it, true to the sheet the file is made from; the file's name says it too.
    void thePdfNoteSaysWhetherTheFacitGoesWith() {
        FixedTasks tasks(distinct(5));
        Sheet s;
        auto* area = s.page->findChild<app::ResultArea*>();
        auto* note = area->findChild<QLabel*>(QStringLiteral("pdfNote"));
        QPushButton* pdf = area->findChild<QPushButton*>(QStringLiteral("pdf"));
        // One step of the sequence: an optional choice, a button to press, and what the note, the
        // end of the PDF's title and the sheet must then say.
        struct Step {
            const char* facit; // chosen before the step, or null
            const char* press; // then pressed
            const char* note;
            const char* holds;
            bool facitInSheet;
        };
        // The steps build on each other and must keep their order. The third, for example, picks
        // the full solutions while the facit opened by the second is still showing, and only then
        // can "Skjul facit" be pressed.
        const Step steps[] = {
            {"svar", "Lav nyt opgaveark",
             "PDF'en får <b>ikke</b> facit med. Tryk <b>Vis facit</b> først, så kommer det "
             "bagerst.",
             "uden facit", false},
            {nullptr, "Vis facit", "Facit kommer med bagerst i PDF'en.", "med facit", true},
            {"losning", "Skjul facit",
             "PDF'en får <b>ikke</b> facit med. Tryk <b>Vis facit</b> først, så kommer det "
             "bagerst.",
             "uden facit", false},
            {nullptr, "Vis facit", "Facit og hele løsningen kommer med bagerst i PDF'en.",
             "med facit og løsninger", true},
            {"ingen", "Lav nyt opgaveark", "PDF'en bliver uden facit, som valgt under Facit.",
             "uden facit", false},
        };
        for (const Step& step : steps) {
            if (step.facit)
                s.choose(s.facit(), QString::fromLatin1(step.facit));
            button(s.page, QString::fromUtf8(step.press))->click();
            QCOMPARE(note->text(), QString::fromUtf8(step.note));
            QVERIFY(note->isVisible() && pdf->isVisible());
            // The same parent shows that the note sits in one container with the button it
            // explains.
            QCOMPARE(note->parentWidget(), pdf->parentWidget());
            QCOMPARE(s.html().contains(QStringLiteral(">Facit</h3>")), step.facitInSheet);
            QVERIFY2(area->pdfTitle().startsWith(QStringLiteral("Opgaveark – ")),
                     qPrintable(area->pdfTitle()));
            // The end is compared, not just any part, because "med facit og løsninger" also
            // contains "med facit".
            QVERIFY2(
                area->pdfTitle().endsWith(QStringLiteral(" – ") + QString::fromUtf8(step.holds)),
                qPrintable(area->pdfTitle()));
            // When a directory is set, each step saves its own picture, numbered 0 to 4 by its
            // place in the array.
            const QString shots = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!shots.isEmpty())
                pdf->parentWidget()->grab().save(
                    QDir(shots).filePath(QStringLiteral("pdf-note-%1.png").arg(&step - steps)));
        }
    }

    // One sheet, one decimal sign: drawn again after a switch it keeps the sign it was made
    // in, facit included; a new sheet takes the sign chosen now.
    void oneDecimalSignPerSheet() {
        // Declared before the source is set below, so that the lambda is the source in use.
        FixedTasks tasks({});
        int made = 0;
        // The question becomes finished text here, while the answer stays a number that is
        // formatted at each drawing. A sheet that did not remember its sign would therefore show
        // "0,5 V" beside "0.146 A" after a switch.
        fl::exerciseSource() = [&made](const std::string&) {
            fl::Exercise ex = currentExercise(made++);
            // as the makers write a question: in the sign of the moment
            ex.questionHtml = "<p>U = " + fl::fmtValUnit(0.5, "V") + ". Find I. (nr. " +
                              std::to_string(made) + ")</p>";
            ex.answer = 0.146;
            return ex;
        };
        Sheet s;
        s.choose(s.counts(), QStringLiteral("5"));
        s.make();
        button(s.page, QStringLiteral("Vis facit"))->click();
        QVERIFY(s.text().contains(QStringLiteral("U = 0,5 V")));
        QVERIFY(s.text().contains(QStringLiteral("0,146 A")));

        // Switches the running window to the decimal point while the sheet and its facit are open.
        s.window.setDecimalComma(false);
        QVERIFY(s.text().contains(QStringLiteral("U = 0,5 V")));
        QVERIFY2(s.text().contains(QStringLiteral("0,146 A")), qPrintable(s.text()));
        QVERIFY(!s.text().contains(QStringLiteral("0.146")));

        // A new sheet closes the facit, hence the second press. From here the question and the
        // answer must both use the point.
        s.make();
        button(s.page, QStringLiteral("Vis facit"))->click();
        QVERIFY(s.text().contains(QStringLiteral("U = 0.5 V")));
        QVERIFY(s.text().contains(QStringLiteral("0.146 A")));
        QVERIFY(!s.text().contains(QStringLiteral("0,146")));
        QCOMPARE(fl::settings().decimalComma, false); // the drawing leaves the setting alone
    }

    // With only an invalid exercise on offer the page shows its message instead of tasks. Pressing
    // the button then changes the button's text but leaves the message as it is.
    void messageStaysOnToggle() {
        FixedTasks tasks({fl::Exercise()});
        Sheet s;
        s.make();
        const QString message = s.html();
        button(s.page, QStringLiteral("Vis facit"))->click();
        QCOMPARE(s.html(), message);
        QVERIFY(button(s.page, QStringLiteral("Skjul facit")));
    }

    // The saved sheet starts its facit on a page of its own.
    void pdfFacitOnANewPage() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) not installed");
        FixedTasks tasks(distinct(10));
        Sheet s;
        s.make();
        button(s.page, QStringLiteral("Vis facit"))->click();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ark.pdf"));
        // Stands in for the file dialog, which would otherwise wait for a user, and answers with
        // the path in the temporary directory.
        s.window.saveFileDialog = [&](const QString&, const QString&, const QString&) {
            return path;
        };
        button(s.page, QStringLiteral("Hent som PDF"))->click();
        // The check is repeated for a while, so the file need not be there the moment the click
        // returns.
        QTRY_VERIFY(QFile::exists(path));
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'));
        int facitPage = -1;
        for (int i = 0; i < pages.size(); ++i) {
            // Below the running header the page's first line.
            QStringList lines = pages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The first line is the running header, the second the first of the body. The whole
            // line must equal "Facit", so the sentence "Facit står bagerst." on the first page
            // does not match.
            if (lines.size() > 1 && lines[1].trimmed() == QStringLiteral("Facit"))
                facitPage = i;
        }
        // Fails both when no such page was found (-1) and when the facit begins on the first page
        // (0).
        QVERIFY2(facitPage > 0, qPrintable(pages.join(QStringLiteral("\n=====\n"))));
    }

    // The saved sheet of ten tasks prints every task whole on one page, from its heading to its
    // answer line, and fills its pages: a page ends early only where the next task would not
    // fit on it, or before the facit, which starts a page of its own.
    void pdfKeepsEveryTaskWholeOnAPage() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) not installed");
        FixedTasks tasks(unevenTasks());
        Sheet s;
        s.make();
        button(s.page, QStringLiteral("Vis facit"))->click();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ark.pdf"));
        // Exports the sheet directly, without button or dialog, so the file can be read as soon as
        // the call returns.
        QVERIFY(app::exportPdf(s.sheet(), path, QStringLiteral("Opgaveark")));
        double height = 0;
        const std::vector<std::vector<Word>> pages = pdfWords(path, height);
        // At least two pages of tasks and one of facit are needed; with fewer there would be no
        // break between tasks to examine.
        QVERIFY(pages.size() >= 3);
        // The body between the running header and the footer, in points: margins 14 mm, the
        // header 22 px and the footer 20 px at 96 dpi.
        const double mm = 72 / 25.4;
        // One millimetre is about 2.83 points and one pixel at 96 dpi is 0.75 points, so the body
        // starts at about 39.7 + 16.5 = 56.2 points.
        const double bodyTop = 14 * mm + 22 * 0.75;
        const double bodyBottom = height - 14 * mm - 20 * 0.75;
        struct Task {
            double top = -1;    // its heading's top
            double bottom = -1; // its answer line's bottom
        };
        // One list of tasks for each page. A task is entered at its heading with bottom -1, and
        // its answer line fills in the bottom.
        std::vector<std::vector<Task>> tasksOn(pages.size());
        std::vector<double> lowest(pages.size(), 0); // the last line's bottom
        int facitPage = -1;
        int headings = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const std::vector<Word>& words = pages[p];
            // The first word at or below the body's top, with one point of tolerance for rounding.
            // If it is "Facit", the page opens the facit; only the first such page counts.
            const auto first = std::find_if(words.begin(), words.end(),
                                            [&](const Word& w) { return w.top >= bodyTop - 1; });
            if (facitPage < 0 && first != words.end() && first->text == QStringLiteral("Facit"))
                facitPage = int(p);
            for (std::size_t i = 0; i < words.size(); ++i) {
                const Word& w = words[i];
                // Words of the footer lie lower than this and are left out, as they would make
                // every page look full.
                if (w.bottom <= bodyBottom)
                    lowest[p] = std::max(lowest[p], w.bottom);
                // The next word must end in a colon, as in "Opgave 3:", so the word "Opgave" in
                // other text is not taken for a heading.
                const bool heading = w.text == QStringLiteral("Opgave") && i + 1 < words.size() &&
                                     words[i + 1].text.endsWith(QLatin1Char(':'));
                if (heading) {
                    ++headings;
                    tasksOn[p].push_back({w.top, -1});
                } else if (w.text == QStringLiteral("Svar:")) {
                    // The answer line must find an unfinished task on its own page. A task split
                    // over two pages fails either here or in the check after this loop, which
                    // finds a heading whose bottom is still -1.
                    QVERIFY2(!tasksOn[p].empty() && tasksOn[p].back().bottom < 0,
                             qPrintable(QStringLiteral("an answer line without its task on page %1")
                                            .arg(p + 1)));
                    tasksOn[p].back().bottom = w.bottom;
                }
            }
            for (const Task& t : tasksOn[p])
                QVERIFY2(t.bottom > 0, qPrintable(QStringLiteral("a task without its answer line "
                                                                 "on page %1")
                                                      .arg(p + 1)));
        }
        // Makes sure that the headings were recognised at all; without it the checks above would
        // pass on a file in which none was found.
        QCOMPARE(headings, 10);
        QVERIFY(facitPage > 0);
        // A page that ends early leaves less room than the first task of the next page needs.
        for (int p = 0; p + 1 < facitPage; ++p) {
            // No heading on the following page means there is no task height to compare with.
            if (tasksOn[std::size_t(p) + 1].empty())
                continue;
            const Task& next = tasksOn[std::size_t(p) + 1].front();
            // The room runs from the last line of this page to the end of the body. With 200
            // points left, a next task of 250 points explains the early end and one of 150 does
            // not. The last page of tasks is not tested, since the facit cuts it short.
            const double room = bodyBottom - lowest[std::size_t(p)];
            QVERIFY2(room < next.bottom - next.top,
                     qPrintable(QStringLiteral("page %1 leaves %2 pt, the next task needs %3 pt")
                                    .arg(p + 1)
                                    .arg(room)
                                    .arg(next.bottom - next.top)));
        }
    }

    // Worksheets of every topic saved at 100, 115 and 130 % text under the longest title the
    // page gives them (with their solutions): the running header stands whole within the page's
    // margins on every page, its date to the year; task 1 begins on page 1; and every task's
    // answer line is on the page of its heading.
    void pdfOfEveryTopicKeepsHeaderAndTasks() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) not installed");
        // The text scale is shared by the whole program. The guard sets it back even when a
        // failing check returns from the middle of the loops.
        const auto normalText = qScopeGuard([] { app::setTextScale(1.0); });
        // The locale is named outright, so the expected date is written in Danish whatever the
        // system's own language is.
        const QString date = QLocale(QLocale::Danish, QLocale::Denmark)
                                 .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
        QTemporaryDir dir;
        const double mm = 72 / 25.4;
        Sheet s;
        s.choose(s.counts(), QStringLiteral("5"));
        // The short facit is printed, which keeps the files small; the longer title that goes with
        // full solutions is put together at the export.
        s.choose(s.facit(), QStringLiteral("svar"));
        const auto* area = s.page->findChild<app::ResultArea*>();
        QVERIFY(area);
        for (const double scale : {1.0, 1.15, 1.3})
            for (const char* topic : {"el", "ma", "tf", "dc", "ac", "alle"}) {
                // Set before the sheet is made, so that it is laid out at this size. Three sizes
                // and six topics give 18 files.
                app::setTextScale(scale);
                // Seeded anew for each file, so the draws for one topic do not depend on the files
                // made before it.
                fl::rng().seed(7);
                s.choose(s.topics(), QString::fromLatin1(topic));
                s.make();
                button(s.page, QStringLiteral("Vis facit"))->click();
                const QString at = QStringLiteral("%1 at %2 %").arg(topic).arg(scale * 100);
                // Rounded, because 1.15 × 100 comes out slightly below 115 in floating point and
                // cutting it off would give 114.
                const QString path = dir.filePath(
                    QStringLiteral("ark-%1-%2.pdf").arg(topic).arg(std::lround(scale * 100)));
                // With the facit showing, the page's title ends in "med facit"; the added words
                // turn it into the ending used for full solutions.
                QVERIFY2(app::exportPdf(s.sheet(), path,
                                        area->pdfTitle() + QStringLiteral(" og løsninger")),
                         qPrintable(at));
                double height = 0;
                double width = 0;
                const std::vector<std::vector<Word>> pages = pdfWords(path, height, &width);
                QVERIFY2(pages.size() >= 2, qPrintable(at));
                // The header stands over its rule, 19 px at 100 % under the top margin.
                const double bodyTop = 14 * mm + 19 * 0.75 * scale;
                int task = 0;       // the number of the last task whose heading was read
                // Kept across pages and not reset for each one, so an answer line that slipped to
                // the next page can be reported with both page numbers.
                int open = -1;      // its page, until its answer line is read
                int firstTask = -1; // the page of task 1
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    QStringList header;
                    for (const Word& w : pages[p])
                        if (w.bottom < bodyTop) {
                            header << w.text;
                            // Each word of the header must stay within side margins of 16 mm, give
                            // or take one point; a title too long for its line would stick out
                            // here.
                            QVERIFY2(w.left >= 16 * mm - 1 && w.right <= width - 16 * mm + 1,
                                     qPrintable(QStringLiteral("%1, page %2: \"%3\" from %4 to "
                                                               "%5 pt")
                                                    .arg(at)
                                                    .arg(p + 1)
                                                    .arg(w.text)
                                                    .arg(w.left)
                                                    .arg(w.right)));
                        }
                    // The words are joined again to compare the ends of the line. A date cut
                    // before its year fails the second test, and a page without a header fails the
                    // first.
                    const QString line = header.join(QLatin1Char(' '));
                    QVERIFY2(
                        line.startsWith(QStringLiteral("Ampelora · Opgaveark")) &&
                            line.endsWith(QStringLiteral(" · ") + date),
                        qPrintable(QStringLiteral("%1, page %2: %3").arg(at).arg(p + 1).arg(line)));
                    const std::vector<Word>& words = pages[p];
                    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
                        if (words[i].bottom < bodyTop)
                            continue;
                        if (words[i].text == QStringLiteral("Opgave") &&
                            words[i + 1].text.endsWith(QLatin1Char(':'))) {
                            // A new heading while a task is still open means that the earlier one
                            // never got its answer line; task still holds that earlier number for
                            // the message.
                            QVERIFY2(open < 0, qPrintable(QStringLiteral("%1: task %2 has no "
                                                                         "answer line")
                                                              .arg(at)
                                                              .arg(task)));
                            // Drops the colon before converting, so "3:" becomes 3.
                            task = words[i + 1].text.chopped(1).toInt();
                            open = int(p);
                            if (task == 1)
                                firstTask = int(p);
                        } else if (words[i].text == QStringLiteral("Svar:") && open >= 0) {
                            QVERIFY2(open == int(p),
                                     qPrintable(QStringLiteral("%1: task %2 begins on page %3, its "
                                                               "answer line is on page %4")
                                                    .arg(at)
                                                    .arg(task)
                                                    .arg(open + 1)
                                                    .arg(p + 1)));
                            // Closed again, so later words "Svar:" are ignored until the next
                            // heading.
                            open = -1;
                        }
                    }
                }
                // The number of the last heading read must match the five tasks chosen above.
                QCOMPARE(task, 5);
                // Also fails when task 1 was never found; firstTask is then still -1 and the
                // message names page 0.
                QVERIFY2(firstTask == 0,
                         qPrintable(at + QStringLiteral(": task 1 on page %1").arg(firstTask + 1)));
            }
    }
};

QTEST_MAIN(TestOpgavearkPage)
#include "tst_opgaveark_page.moc"
