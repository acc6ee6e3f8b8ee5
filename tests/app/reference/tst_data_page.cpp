/*
 * Tests the page where a user exports the stored data to a file and imports it again, driving the
 * real page, file dialogs and message boxes in a main window. A dialog blocks the click that opens
 * it, so the answers are scheduled on timers first, in the order the dialogs will come, and the
 * results are read once the click returns. Most tests run in this one process, where starting the
 * program again is replaced by a counter. One test starts this same executable as child processes
 * instead, to follow a real import from one run to the next. The tests share one store and one
 * data folder, set back before each test.
 */
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <signal.h>
#include <sys/resource.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "core/clock.h"
#include "core/json.h"
#include "core/palette.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn/progress/card_progress.h"
#include "learn/stored_parts.h"
#include "painted_contrast.h"
#include "reference/data_page.h"
#include "reference_fixture.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "theme/theme.h"

namespace {

// While alive, no file of this process may grow past `bytes`: a full disk without filling one.
class FileSizeLimit {
public:
    // Without SIG_IGN the first write past the limit would end the process with SIGXFSZ; ignored,
    // the write fails with an error the code under test can report. The signal is therefore
    // ignored before the limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Copied from the old limits so that just the soft limit changes. The hard limit stays as
        // it was, which lets an ordinary process raise the soft one again in the destructor.
        rlimit lowered = before;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in the opposite order: the limit goes up first, so there is no moment when a long
    // write meets a low limit with the signal's earlier handling back in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit before{};
    void (*previousHandler)(int) = nullptr;
};

// A file that cannot be opened gives "<missing>" and an empty one gives "", so the two differ. A
// before-and-after comparison also holds when the file exists at neither time.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The checks return from this helper alone: on failure the test is marked failed but its next
// lines still run. The file is closed, and so flushed, when the helper returns.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Null when the cached page is absent or of another type. The tests navigate to "minedata" first,
// and most callers use the result unchecked.
app::DataPage* dataOf(const app::MainWindow& window) {
    return qobject_cast<app::DataPage*>(window.cachedPage(QStringLiteral("minedata")));
}

// Finds the button by its object name, not its text, so the wording on the page can change without
// touching the callers.
QPushButton* buttonOf(app::MainWindow& window, const char* name) {
    return dataOf(window)->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Answers a file dialog by typing the path and pressing its accept button; a question about
// replacing a file is answered yes.
void answerFileDialog(const QString& path) {
    // Call this before the click that opens the dialog. The handler runs from a timer while the
    // dialog is up.
    reftest::whenModal([path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY2(files, qPrintable(dialog->metaObject()->className()));
        // "fileNameEdit" and "buttonBox" are object names inside Qt's own file dialog; a native
        // dialog has no such children, so this needs the widget version.
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // The same helper serves export and import: the dialog's accept mode tells whether the
        // button to press is Save or Open.
        QPushButton* accept = buttons->button(files->acceptMode() == QFileDialog::AcceptSave
                                                  ? QDialogButtonBox::Save
                                                  : QDialogButtonBox::Open);
        // Has to be scheduled before the click below, since the question about replacing comes up
        // during that click. When the 10 ms timer fires, the question is the active modal widget
        // and no longer the file dialog.
        if (files->acceptMode() == QFileDialog::AcceptSave && QFile::exists(path))
            reftest::whenModal([](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                QVERIFY(box && box->button(QMessageBox::Yes));
                box->button(QMessageBox::Yes)->click();
            });
        QTest::mouseClick(accept, Qt::LeftButton);
    });
}

// A picture of a box in $AMPELORA_SHOT_DIR, when set, named for the test, for a look by eye.
void saveShot(QWidget* box, const char* what) {
    // With the variable set, a question box in exportThenImport becomes
    // exportThenImport-question.png. The data row is not part of the name, so a later row's
    // picture replaces an earlier one's.
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (!dir.isEmpty())
        box->grab().save(
            QDir(dir).filePath(QStringLiteral("%1-%2.png")
                                   .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                        QString::fromLatin1(what))));
}

// The question box: its text and format are handed to check, then the button is clicked (or
// Escape pressed for an empty button text).
void answerQuestion(QString* text, Qt::TextFormat* format, const QString& button,
                    std::function<void()> meanwhile = {}) {
    // The lambda copies the two pointers, not what they point to, so the caller's variables must
    // live until the box has been answered.
    reftest::whenModal([=](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        *text = box->text();
        *format = box->textFormat();
        saveShot(box, "question");
        // Runs while the box is still open and after its text was read. Tests use this moment to
        // change the program under the question or to schedule an answer for a box that comes
        // later.
        if (meanwhile)
            meanwhile();
        if (button.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QVERIFY(reftest::clickButton(box, button));
    });
}

// Answers the information box after an import and keeps its text.
void answerInformation(QString* text) {
    // Works for any message box with an OK button, and so also answers the box about a failed
    // start.
    reftest::whenModal([text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        *text = box->text();
        saveShot(box, "info");
        box->button(QMessageBox::Ok)->click();
    });
}

// This test program started again as a run of the program that imports a file and then
// ends as the program does, and as the run that an import starts in its place. The new run
// writes what it found to the report file named by AMPELORA_TEST_REPORT and stays until a
// file of the same name plus ".stop" appears.
const char* const importChild = "--import-and-end";

// Arguments: argv[2] is the file to import and argv[3] the milliseconds to leave the information
// box open. Returns 3 when another run holds the data or an argument is lacking, otherwise the
// event loop's own code.
int runImportAndEnd(int argc, char** argv) {
    QApplication application(argc, argv);
    const app::StartupState state = app::runStartup(application);
    if (state.alreadyRunning || argc < 4)
        return 3;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int holdMs = std::atoi(argv[3]);
    app::MainWindow window;
    window.navigate(QStringLiteral("minedata"));
    // Each dialog answered as a user would; the information box left open for holdMs.
    bool holding = false;
    // One repeating timer plays the user for the whole run: each tick deals with whichever dialog
    // is modal at that moment, so the order of the dialogs need not be known here.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Open)
                ->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The question has a "Ja" button and is closed by this loop. The information box has
            // none, so it is still visible below, and that is how the two are told apart.
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Ja"))
                    button->click();
            // Ticks go on every 20 ms while the box is held, about 200 of them in 4000 ms. The
            // flag lets the first one alone start the closing timer.
            if (box->isVisible() && !holding) {
                holding = true;
                // With the box as context the timer is dropped if the box goes away first, so the
                // captured pointer is not used after that.
                QTimer::singleShot(holdMs, box, [box] {
                    // std::endl flushes, so the line is in the pipe before the process ends; the
                    // parent test looks for it.
                    std::cout << "box closed" << std::endl;
                    box->button(QMessageBox::Ok)->click();
                });
            }
        }
    });
    user.start(20);
    // Posted so that the click happens inside exec(). The user timer is started before it, because
    // the click stays in the dialogs until somebody answers them.
    QTimer::singleShot(0, &window, [&window] {
        dataOf(window)->findChild<QPushButton*>(QStringLiteral("dataImport"))->click();
    });
    const int code = QApplication::exec();
    // As the program ends: the import has stopped all saving, so nothing is written.
    fl::KeyValueStore::instance().save();
    return code;
}

// Exit codes: 4 when the report cannot be opened, 3 when another run holds the data, 0 after the
// wait. No window is made; the run just starts up, reports and stays alive.
int runAfterImport(int argc, char** argv) {
    // A tenth of the program's pause: 300 looks, the old fixed limit, take 3 s.
    app::setLockPollInterval(10);
    QApplication application(argc, argv);
    const app::StartupState state = app::runStartup(application);
    const QString report = qEnvironmentVariable("AMPELORA_TEST_REPORT");
    // Append keeps what other runs wrote. Should an import start two runs, the report gets two
    // lines and the parent's check for a single line fails.
    QFile out(report);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return 4;
    if (state.alreadyRunning) {
        out.write("already running\n");
        return 3;
    }
    // One line of three words, for example "4711 running importeret": the process id, the state,
    // and the stored value that shows which data this run loaded.
    out.write(QByteArray::number(QCoreApplication::applicationPid()) + " running " +
              QByteArray::fromStdString(
                  fl::KeyValueStore::instance().get("minform", fl::JsonValue()).str()) +
              "\n");
    // Closing flushes the line now. Left open, it could sit in the buffer during the wait below
    // while the parent waits for it.
    out.close();
    // At most 1200 looks of 50 ms, about 60 s. If the parent fails before it writes the stop file,
    // this process still ends by itself.
    for (int i = 0; i < 1200 && !QFile::exists(report + QStringLiteral(".stop")); ++i)
        QThread::msleep(50);
    return 0;
}

} // namespace

// In-process imports never start a real program here: startNewRun is replaced by a function that
// counts the call and returns what the test has chosen. The fields below are that function's
// inputs and findings, reset by init() before each test.
class TestDataPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    // Calls of the replaced startNewRun in the current test: 1 after an import that went through,
    // 0 after one refused, declined or not saved.
    int restarts = 0;
    // What the replaced startNewRun returns; false plays a program that could not be started
    // again.
    bool restartWorks = true;
    // Whether a modal dialog was still up when the new run was asked for. init() sets it to true,
    // so a check that it is false also proves that the replacement was called.
    bool modalAtRestart = false;

    // The store's own file. Tests compare its bytes before and after to show that an import left
    // it alone.
    QString dataFile() const { return shell.path() + QStringLiteral("/data.json"); }
    QString file(const char* name) const { return shell.path() + QLatin1Char('/') + name; }

    // Import of the file through the dialogs; the question is answered with button.
    QString importFile(app::MainWindow& window, const QString& path, const QString& button,
                       QString* info = nullptr, std::function<void()> meanwhile = {}) {
        // The answers are scheduled in the order the dialogs come up. Each one looks for a modal
        // widget every 10 ms and takes the first it finds, so the first scheduled gets the file
        // dialog; with that closed, the others find nothing and look on until the question
        // appears, and so forth.
        QString question;
        Qt::TextFormat format = Qt::AutoText;
        answerFileDialog(path);
        answerQuestion(&question, &format, button, meanwhile);
        // Pass info only when an information box will come. An answer without its box would go on
        // looking for about 2 s and could take a dialog meant for something else.
        if (info)
            answerInformation(info);
        // Returns after the dialogs are answered, which is why the question can be returned by
        // value below.
        QTest::mouseClick(buttonOf(window, "dataImport"), Qt::LeftButton);
        return question;
    }

private slots:
    void initTestCase() {
        shell.start();
        // Fixes the time zone, so that the local day in file names does not depend on the machine.
        // tzset() makes the C library read the changed variable.
        qputenv("TZ", "Europe/Copenhagen");
        tzset();
        // startNewRun is static and stays replaced for the rest of the program, so no test in this
        // process can start a second one by importing.
        app::DataPage::startNewRun = [this] {
            ++restarts;
            // The information box has been answered before the new run starts.
            modalAtRestart = QApplication::activeModalWidget() != nullptr;
            return restartWorks;
        };
    }
    void init() {
        // The order matters: the folder is reset first, load() then lifts the stop on saving that
        // an earlier import left, and after that clearing and setting can reach the file.
        shell.reset();
        // An import of an earlier test stopped all saving until the file is read again.
        fl::KeyValueStore::instance().load();
        shelltest::clearStore();
        fl::KeyValueStore::instance().set("komma", fl::JsonValue(true));
        restarts = 0;
        restartWorks = true;
        modalAtRestart = true;
        // A test that fails halfway does not reach its own clearing, so the locks are also lifted
        // here.
        fl::settings().lockedFeatures.clear();
    }

    // Three rounds through the page: an export cancelled to read the proposed name, an export that
    // is carried out, and an import of that very file.
    void exportThenImport() {
        // In Copenhagen this is 00:30 on 6 March, so the file name must carry the local day,
        // 2024-03-06. The import question further down names the same file's date as 5.3.2024, the
        // day in UTC.
        fl::ClockOverride clock([] { return std::int64_t(1709681400000); }); // 5.3. 23:30 UTC
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        store.set("minform", fl::JsonValue("gemt"));
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        const QString target = file("Ampelora data 2024-03-06.json");
        QString suggested;
        // Takes the proposed path and cancels. value(0) gives an empty string instead of failing
        // when nothing is selected.
        reftest::whenModal([&suggested, target](QWidget* dialog) {
            suggested = qobject_cast<QFileDialog*>(dialog)->selectedFiles().value(0);
            qobject_cast<QFileDialog*>(dialog)->reject();
        });
        QTest::mouseClick(buttonOf(window, "dataExport"), Qt::LeftButton);
        QVERIFY2(suggested.endsWith("/Ampelora data 2024-03-06.json"), qPrintable(suggested));
        QVERIFY(dataOf(window)->noticeLabel()->isHidden()); // cancelled: no notice

        answerFileDialog(target);
        QTest::mouseClick(buttonOf(window, "dataExport"), Qt::LeftButton);
        // The document is made again here and must equal the file's text. It can, since the clock
        // stands still and a time in it comes out the same both times.
        QCOMPARE(QString::fromStdString(store.exportDocument()),
                 QString::fromUtf8(readAll(target)));
        // The label shows rich text, hence the escaped path: a "&" or "<" in the folder name would
        // otherwise be read as markup.
        QCOMPARE(dataOf(window)->noticeLabel()->text(),
                 "✓ Gemt som <b>" + target.toHtmlEscaped() +
                     "</b>. Gem filen et sikkert sted – fx sammen med programmet.");
        // The window is never shown in this test, so isVisible() is false for its labels. Not
        // being hidden is what tells that the notice was put up.
        QVERIFY(dataOf(window)->noticeLabel()->isVisible() ||
                !dataOf(window)->noticeLabel()->isHidden());

        // Changed after the export, so the import has a newer value to replace and "gemt" in the
        // file can only come from the imported document.
        store.set("minform", fl::JsonValue("senere"));
        QString info;
        const QString question = importFile(window, target, "Ja", &info);
        QCOMPARE(question, QStringLiteral("Dine nuværende data (statistik, formelkort, eksamener, "
                                          "kredsløb og indstillinger) bliver erstattet af dem i "
                                          "filen fra 5.3.2024. Fortsæt?"));
        QCOMPARE(info, QStringLiteral("Dine data er hentet. Programmet starter forfra, så alt "
                                      "bliver vist."));
        QCOMPARE(restarts, 1);
        QVERIFY(!modalAtRestart);
        // In the data file a key has the prefix "fs_" and its value is JSON text inside a string:
        // minform = gemt is stored as "fs_minform": "\"gemt\"".
        const QByteArray imported = readAll(dataFile());
        QCOMPARE(
            fl::parseJsonOrThrow(imported.toStdString()).member("data").member("fs_minform").str(),
            std::string("\"gemt\""));
        // Nothing this run does afterwards reaches the file, the shutdown save included.
        store.set("minform", fl::JsonValue("gammel kørsel"));
        // A completed import stops saving for the rest of this run. Without that, the old values
        // in memory would overwrite the imported file when the program ends.
        QVERIFY(!store.save());
        QCOMPARE(readAll(dataFile()), imported);
    }

    void aFailedStartIsSaid() {
        // The smallest file that is accepted: an app name the import knows and an object under
        // "data".
        writeAll(file("in.json"), "{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\"}}");
        restartWorks = false;
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        QString info, failure;
        // The second box is answered once the first has been.
        importFile(window, file("in.json"), "Ja", nullptr, [&info, &failure] {
            // Scheduled from inside the question's handler, so it cannot take the question itself.
            // It in turn schedules the answer to the failure box before closing the first box,
            // since that closing is what lets the restart be tried.
            reftest::whenModal([&info, &failure](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                QVERIFY(box);
                info = box->text();
                answerInformation(&failure);
                box->button(QMessageBox::Ok)->click();
            });
        });
        QCOMPARE(info, QStringLiteral("Dine data er hentet. Programmet starter forfra, så alt "
                                      "bliver vist."));
        QCOMPARE(failure, QStringLiteral("Programmet kunne ikke starte forfra af sig selv. Start "
                                         "det igen, så alt bliver vist."));
        // One attempt and no second try; the user is asked to start the program instead.
        QCOMPARE(restarts, 1);
        QVERIFY(!modalAtRestart);
    }

    void failedExportsAreSaid_data() {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("missing folder") << true;
        QTest::newRow("full disk") << false;
    }

    // Both rows expect the same notice. The full disk row also has an earlier file at the target,
    // which must survive the failed export byte for byte.
    void failedExportsAreSaid() {
        QFETCH(bool, missingFolder);
        const QString target =
            missingFolder ? file("gone/data export.json") : file("data export.json");
        const QByteArray earlier = "{\"tidligere\": true}";
        // Written before the limit is set, as the file that the failing export is about to
        // replace.
        if (!missingFolder)
            writeAll(target, earlier);
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        {
            // The limit applies to all files this process writes, a test log included, so it ends
            // with this block and before any check can print. The pointer lets one row go without
            // it.
            std::unique_ptr<FileSizeLimit> limit;
            if (!missingFolder)
                limit = std::make_unique<FileSizeLimit>(40);
            answerFileDialog(target);
            QTest::mouseClick(buttonOf(window, "dataExport"), Qt::LeftButton);
        }
        QCOMPARE(dataOf(window)->noticeLabel()->text(), QStringLiteral("Filen kunne ikke gemmes."));
        // Failures are painted in the palette's "bad" colour, so the colour is checked along with
        // the words.
        QCOMPARE(dataOf(window)->noticeLabel()->palette().color(QPalette::WindowText),
                 app::toColor(fl::palette().bad));
        if (missingFolder)
            QVERIFY(!QFile::exists(target));
        else
            QCOMPARE(readAll(target), earlier);
        // The pattern "*.json*" also finds a half-written file with an added ending, such as "data
        // export.json.x". What may remain is the earlier file alone, or nothing when the folder
        // was missing.
        QCOMPARE(QDir(shell.path()).entryList({"*.json*"}, QDir::Files).filter("export").size(),
                 missingFolder ? 0 : 1);
    }

    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("notice");
        const QString notOurs = QStringLiteral("Det er ikke en datafil fra Ampelora.");
        QTest::newRow("another app") << QByteArray("{\"app\":\"Andet\",\"data\":{}}") << notOurs;
        QTest::newRow("not json") << QByteArray("data: ja") << notOurs;
        QTest::newRow("no data") << QByteArray("{\"app\":\"Ampelora\"}") << notOurs;
        // The app name is one that is accepted in other tests, so the array in place of an object
        // is what gets this file refused.
        QTest::newRow("data an array")
            << QByteArray("{\"app\":\"Kvantiro\",\"data\":[]}") << notOurs;
        // 100000 open brackets: a parser that calls itself for each level without a bound could
        // run out of stack here.
        QTest::newRow("deeply nested") << QByteArray(100000, '[') << notOurs;
        // Right size, wrong content: told from the first bytes, not after reading it all.
        QByteArray numbers = QByteArray("0,").repeated(2000000);
        // 2000000 times "0," is 4000000 bytes. The last comma becomes "]", so with a "[" in front
        // the text is a valid list of two million zeros.
        numbers[numbers.size() - 1] = ']';
        QTest::newRow("a long list of numbers") << QByteArray("[" + numbers) << notOurs;
        QTest::newRow("an object of something else")
            << QByteArray("{\"x\":[" + numbers + "}") << notOurs;
        // Valid JSON with both an accepted app name and a "data" object, yet refused, because the
        // long list stands between them.
        QTest::newRow("a data file's start, then numbers")
            << QByteArray("{\"app\":\"Kvantiro\",\"x\":[" + numbers + ",\"data\":{}}") << notOurs;
        // Spaces after a complete document are valid JSON, so size is the one thing that separates
        // this file from an acceptable one. It has its own notice for that reason.
        QByteArray huge(65 * 1024 * 1024, ' ');
        huge.prepend("{\"app\":\"Kvantiro\",\"data\":{}}");
        QTest::newRow("65 MB") << huge
                               << QStringLiteral(
                                      "Filen er for stor til at være en datafil fra Ampelora.");
    }

    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, notice);
        writeAll(file("in.json"), content);
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        // Read after the page is opened, so anything stored by opening it is not taken for a
        // change made by the import.
        const QByteArray before = readAll(dataFile());
        // Only the file dialog gets an answer: the refusal has to come before any question about
        // replacing the data.
        answerFileDialog(file("in.json"));
        QTest::mouseClick(buttonOf(window, "dataImport"), Qt::LeftButton);
        QCOMPARE(dataOf(window)->noticeLabel()->text(), notice);
        QCOMPARE(readAll(dataFile()), before);
        QCOMPARE(restarts, 0);
        // Some rows are megabytes long, so the input is removed at once.
        QFile::remove(file("in.json"));
    }

    void acceptedFilesTakeOnlyStoredValues_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("data");
        QTest::newRow("empty data") << QByteArray("{\"app\":\"Ampelora\",\"data\":{}}") << "{}";
        // Another version's members are kept as they came; a value written as itself is read.
        QTest::newRow("foreign members kept")
            << QByteArray("{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\",\"b\":\"2\",\"fs_c\":3}}")
            << "{\"b\":\"2\",\"fs_a\":\"1\",\"fs_c\":\"3\"}";
    }

    // Compares the whole "data" object of the written file, not single members, so a member lost
    // or added shows up as well.
    void acceptedFilesTakeOnlyStoredValues() {
        QFETCH(QByteArray, content);
        QFETCH(QString, data);
        writeAll(file("in.json"), content);
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        QString info;
        importFile(window, file("in.json"), "Ja", &info);
        // The dump lists the members by key, so "b" comes before "fs_a" although the input has
        // them the other way round. The number 3 under "fs_c" comes back as the string "3".
        QCOMPARE(QString::fromStdString(
                     fl::parseJsonOrThrow(readAll(dataFile()).toStdString()).member("data").dump()),
                 data);
        QCOMPARE(restarts, 1);
    }

    // Neither value of "saved" is a full date, so both are expected in the question just as
    // written. The rows also cover the two ways of declining: the "Nej" button and Escape.
    void theQuestionShowsTheFileAsItStands_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a year only, no") << "2024"
                                         << "Nej"
                                         << "fra 2024. Fortsæt?";
        QTest::newRow("markup, escape") << "<b>x</b>"
                                        << ""
                                        << "fra <b>x</b>. Fortsæt?";
    }

    void theQuestionShowsTheFileAsItStands() {
        QFETCH(QString, saved);
        QFETCH(QString, button);
        QFETCH(QString, shown);
        // Built and dumped as JSON, so the row's text is escaped properly whatever characters it
        // holds.
        fl::JsonValue doc = fl::JsonValue::makeObject();
        doc["app"] = "Kvantiro";
        doc["data"] = fl::JsonValue::makeObject();
        doc["saved"] = saved.toStdString();
        writeAll(file("in.json"), QByteArray::fromStdString(doc.dump()));
        fl::KeyValueStore::instance().set("minform", fl::JsonValue("bliver"));
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        const QByteArray before = readAll(dataFile());
        QString question;
        Qt::TextFormat format = Qt::AutoText;
        // The dialogs are answered step by step here and not through importFile(), because the
        // box's text format is needed too.
        answerFileDialog(file("in.json"));
        answerQuestion(&question, &format, button);
        QTest::mouseClick(buttonOf(window, "dataImport"), Qt::LeftButton);
        QVERIFY2(question.endsWith(shown), qPrintable(question));
        // Plain text is what keeps "<b>x</b>" from the file on screen as those characters; rich
        // text would turn it into a bold x.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(readAll(dataFile()), before);
        QCOMPARE(shelltest::stored("minform").str(), std::string("bliver"));
        QCOMPARE(restarts, 0);
        // Declining is no error, so no notice appears.
        QVERIFY(dataOf(window)->noticeLabel()->isHidden());
    }

    void anImportThatCannotBeSavedChangesNothing() {
        writeAll(file("in.json"),
                 "{\"app\":\"Kvantiro\",\"data\":{\"fs_minform\":\"\\\"ny\\\"\"}}");
        // Differs from the "ny" in the file, so the checks below can tell which of the two is in
        // the store.
        fl::KeyValueStore::instance().set("minform", fl::JsonValue("gammel"));
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        const QByteArray before = readAll(dataFile());
        {
            // The new data file would be longer than 40 bytes, so writing it fails. The limit also
            // covers reading the chosen file, which reads and so is not affected.
            FileSizeLimit limit(40);
            // No information box is scheduled: the failure is told by the notice on the page.
            importFile(window, file("in.json"), "Ja");
        }
        QCOMPARE(dataOf(window)->noticeLabel()->text(),
                 QStringLiteral("Dataene kunne ikke gemmes. Dine nuværende data er uændrede."));
        QCOMPARE(readAll(dataFile()), before);
        // The values in memory are checked besides the file: neither may have taken the import.
        QCOMPARE(shelltest::stored("minform").str(), std::string("gammel"));
        QCOMPARE(restarts, 0);
        // Saving still works afterwards.
        fl::KeyValueStore::instance().set("minform", fl::JsonValue("videre"));
        // set() is followed by no save() here, so it must reach the file on its own, which it does
        // only if the failed import left saving on.
        QVERIFY(readAll(dataFile()) != before);
    }

    // A policy change under the question drops the page; the answer is still carried out.
    void aPolicyChangeWithTheQuestionOpen() {
        writeAll(file("in.json"),
                 "{\"app\":\"Kvantiro\",\"data\":{\"fs_minform\":\"\\\"ny\\\"\"}}");
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        // A QPointer turns null when the page is destroyed, which a plain pointer could not show.
        QPointer<app::DataPage> first = dataOf(window);
        QString info;
        // Runs with the question open: the locked feature and applyPolicy() make the window drop
        // the page whose click is still waiting for the answer.
        importFile(window, file("in.json"), "Ja", &info, [&window] {
            fl::settings().lockedFeatures = {"ac_trefase"};
            window.applyPolicy();
        });
        QCOMPARE(restarts, 1);
        QCOMPARE(fl::parseJsonOrThrow(readAll(dataFile()).toStdString())
                     .member("data")
                     .member("fs_minform")
                     .str(),
                 std::string("\"ny\""));
        // Waits, as the page may still exist while its own click is being finished and goes once
        // the event loop runs.
        QTRY_VERIFY(!first);
        fl::settings().lockedFeatures.clear();
    }

    // The information box is held open past the old helper's 300 looks at the lock: the new
    // run starts only when it is closed and then waits for this run to let go, so one run is
    // left, on the imported data. The earlier run's output is a pipe that closes when it ends;
    // the new run must not die writing a warning to it.
    // An exam running when data is imported: the question says it is dropped, and "Ja" drops
    // it, so closing asks nothing and promises nothing; "Nej" leaves the exam and saving on.
    void anImportDuringAnExamSaysItIsDropped_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Ja") << QStringLiteral("Ja");
        QTest::newRow("Nej") << QStringLiteral("Nej");
    }
    void anImportDuringAnExamSaysItIsDropped() {
        QFETCH(QString, button);
        writeAll(file("in.json"),
                 "{\"app\":\"Kvantiro\",\"data\":{\"fs_minform\":\"\\\"hentet\\\"\"}}");
        app::MainWindow window;
        window.navigate(QStringLiteral("eksamen"));
        app::Page* exam = window.cachedPage(QStringLiteral("eksamen"));
        // Looks for a button by its text among those not hidden. isVisible() would not do, since
        // the window itself is never shown.
        const auto shownButton = [exam](const QString& text) {
            for (QPushButton* b : exam->findChildren<QPushButton*>())
                if (b->text() == text && !b->isHidden())
                    return b;
            // The cast gives both return statements the same type, which a lambda without a
            // declared return type needs.
            return static_cast<QPushButton*>(nullptr);
        };
        QVERIFY(shownButton(QStringLiteral("Start eksamen")));
        shownButton(QStringLiteral("Start eksamen"))->click();
        QLineEdit* field = nullptr;
        for (QLineEdit* edit : exam->findChildren<QLineEdit*>())
            if (edit->placeholderText() == QStringLiteral("Dit svar") && !edit->isHidden())
                field = edit;
        QVERIFY(field);
        // One answer typed and "Næste →" pressed put the exam under way, so there is something to
        // lose when the import asks.
        field->setText(QStringLiteral("12"));
        QVERIFY(shownButton(QStringLiteral("Næste →")));
        shownButton(QStringLiteral("Næste →"))->click();
        QVERIFY(exam->examRunning());

        // Leaving for the data page does not end the exam; the pointer to the cached exam page is
        // used again after the import.
        window.navigate(QStringLiteral("minedata"));
        QString info;
        const QString question =
            importFile(window, file("in.json"), button, button == "Ja" ? &info : nullptr);
        QVERIFY2(question.endsWith(QStringLiteral(" Den eksamen, du er i gang med, bliver ikke "
                                                  "afleveret og gemmes ikke. Fortsæt?")),
                 qPrintable(question));
        // Declined: the exam goes on, and save() returning true shows that the stop on saving has
        // not been set.
        if (button == "Nej") {
            QVERIFY(exam->examRunning());
            QCOMPARE(restarts, 0);
            QVERIFY(fl::KeyValueStore::instance().save());
            return;
        }
        QCOMPARE(info, QStringLiteral("Dine data er hentet. Programmet starter forfra, så alt "
                                      "bliver vist."));
        QCOMPARE(restarts, 1);
        QVERIFY(!exam->examRunning());
        // Closing asks nothing, so nothing is promised that a run without saving cannot keep.
        QStringList asked;
        // Any box that comes up during closing is noted and dismissed. The test then fails on the
        // list instead of hanging in a dialog nobody answers.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->reject();
            }
        });
        watch.start(10);
        // Sent directly, as the window is not on screen. sendEvent() returns after the window has
        // handled it, so the event then holds the answer.
        QCloseEvent close;
        QCoreApplication::sendEvent(&window, &close);
        QVERIFY(close.isAccepted());
        QCOMPARE(asked, QStringList());
        const fl::JsonValue data = fl::parseJsonOrThrow(readAll(dataFile()).toStdString());
        QCOMPARE(data.member("data").member("fs_minform").str(), std::string("\"hentet\""));
        // No exam history in the file: the dropped exam was not stored as a finished one, neither
        // by the import nor by the closing.
        QVERIFY(data.member("data").member("fs_exam_hist").kind == fl::JsonValue::Null);
    }

    // What of an imported file the program cannot use is told in the import's own box, once:
    // the next start finds nothing left to set aside.
    void whatCannotBeUsedIsToldAtTheImport() {
        fl::JsonValue data = fl::JsonValue::makeObject();
        // Valid JSON text but a string where a list belongs, so the whole value is moved to
        // another key.
        data["fs_exam_hist"] = "\"ikke en liste\"";
        // "ohm" is a card the program has and "ukendt" is not, which gives the "1 formelkort" in
        // the message.
        data["fs_fc"] = "{\"ohm\":{\"b\":3},\"ukendt\":{\"b\":3}}";
        // The two circuits differ only in the root's "k": "S" can be read and "X" cannot, so one
        // of them is counted in the message.
        data["fs_kreds_saved"] =
            "{\"godt\":{\"mode\":\"dc\",\"src\":{},\"root\":{\"k\":\"S\",\"ch\":[]}},"
            "\"skidt\":{\"mode\":\"dc\",\"src\":{},\"root\":{\"k\":\"X\",\"ch\":[]}}}";
        fl::JsonValue doc = fl::JsonValue::makeObject();
        doc["app"] = "Kvantiro";
        doc["data"] = data;
        writeAll(file("in.json"), QByteArray::fromStdString(doc.dump(1)));
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        QString info;
        importFile(window, file("in.json"), "Ja", &info);
        // The clock runs freely in this test, so the date and time in the new key are matched as
        // eight and six digits; the rest must agree word for word.
        const QRegularExpression told(QStringLiteral(
            "^Dine data er hentet\\. Programmet starter forfra, så alt bliver vist\\.\n\n"
            "Noget i filen kan programmet ikke bruge: listen over dine eksamener, lagt til side "
            "under navnet \"exam_hist_bad-[0-9]{8}-[0-9]{6}\"; 1 formelkort, som programmet "
            "ikke har; 1 af de gemte kredsløb, som ikke kan læses\\. Intet er slettet\\.$"));
        QVERIFY2(told.match(info).hasMatch(), qPrintable(info));
        QCOMPARE(restarts, 1);
        // The next start reads the file and has nothing more to tell.
        QVERIFY(fl::KeyValueStore::instance().load());
        // load() reads the file as a new start would. An empty result shows that the repair was
        // written with the import and will not be told twice.
        QVERIFY(fl::setAsideUnreadableParts().empty());
        // The cards are stored exactly as imported, the unknown one included, in keeping with the
        // message that nothing is deleted.
        QCOMPARE(shelltest::stored("fc").dump(0), std::string(data["fs_fc"].str()));
    }

    // Three processes take part: this test, the run it starts, and the run which that one's import
    // starts. The third is not a child of this test, so it is known only through the report file
    // and its process id.
    void anImportEndsWithOneRunOnTheImportedData() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString report = home.path() + QStringLiteral("/report.txt");
        const QString in = home.path() + QStringLiteral("/in.json");
        writeAll(in, "{\"app\":\"Kvantiro\",\"data\":{\"fs_minform\":\"\\\"importeret\\\"\"}}");
        QProcess earlier;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables point into the temporary folder, so the runs use a data folder and lock
        // of their own. The environment passes on from the second process to the third, the
        // report's name with it.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("AMPELORA_TEST_REPORT"), report);
        earlier.setProcessEnvironment(env);
        earlier.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(importChild), in, QStringLiteral("4000")});
        QVERIFY(earlier.waitForStarted(30000));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(earlier.waitForFinished(90000));
        QCOMPARE(earlier.exitStatus(), QProcess::NormalExit);
        QCOMPARE(earlier.exitCode(), 0);
        // The box is held for 4000 ms and the clock starts before it opens, so a shorter run would
        // mean the program ended without waiting for the box.
        QVERIFY(clock.elapsed() >= 4000);
        QVERIFY(earlier.readAllStandardOutput().contains("box closed"));

        // A line break at the end means the line is complete. Before the file exists readAll()
        // gives "<missing>", which has none, so the wait goes on.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(report).endsWith('\n'), 30000);
        const QList<QByteArray> lines = readAll(report).trimmed().split('\n');
        QCOMPARE(lines.size(), qsizetype(1));
        const QList<QByteArray> words = lines.front().split(' ');
        QCOMPARE(words.size(), qsizetype(3));
        QCOMPARE(words[1], QByteArray("running"));
        QCOMPARE(words[2], QByteArray("importeret"));
        const qint64 next = words[0].toLongLong();
        // A different process id shows that a new process took over and the first did not simply
        // carry on.
        QVERIFY(next > 0 && next != earlier.processId());
        // It holds the data folder.
        const QByteArray lock =
            readAll(home.path() + QStringLiteral("/share/Ampelora/ampelora.lock"));
        // The lock file's first line is the process id of its holder.
        QCOMPARE(lock.split('\n').value(0), words[0]);

        // Lets the waiting run finish. Without this file it would stay until its own limit of
        // about 60 s.
        writeAll(report + QStringLiteral(".stop"), "");
        // Signal 0 sends nothing and just tests whether the process exists; a result other than 0
        // means it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(kill(static_cast<pid_t>(next), 0) != 0, 30000);
    }

    // A notice shown in the light theme takes the dark theme's box and text after a switch and
    // reads at 4,5 : 1 there, a success and a failure alike.
    void noticesFollowAThemeSwitch() {
        using Role = std::string fl::Palette::*;
        // Pointers to palette members, not colours: they are applied to the palette in force after
        // the switch and so give the dark theme's values.
        struct Case {
            bool error;
            Role ground, ink;
        };
        const Case cases[] = {
            {false, &fl::Palette::soft, &fl::Palette::text},
            {true, &fl::Palette::chip, &fl::Palette::bad},
        };
        for (const Case& c : cases) {
            app::setThemeMode(1);
            app::MainWindow window;
            QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
            window.navigate(QStringLiteral("minedata"));
            QLabel* notice = dataOf(window)->noticeLabel();
            dataOf(window)->showNotice(c.error ? QStringLiteral("Filen kunne ikke gemmes.")
                                               : QStringLiteral("✓ Gemt som <b>data.json</b>."),
                                       c.error);
            // Repeated until the palette is dark, because a single call need not end in the dark
            // theme.
            do
                window.setTheme();
            while (!fl::palette().dark);
            QTest::qWait(1); // laid out as shown
            QVERIFY(notice->isVisible());
            // The parent is painted because the notice's geometry is given in the parent's
            // coordinates, so the same rectangle fits the image.
            const QImage image = contrasttest::painted(notice->parentWidget());
            const QColor ground = contrasttest::ground(image, notice->geometry());
            const QColor ink = contrasttest::ink(image, notice->geometry(), ground);
            const QByteArray about = ink.name().toLatin1() + " on " + ground.name().toLatin1();
            QVERIFY2(ground == app::toColor(fl::palette().*c.ground), about.constData());
            QVERIFY2(ink == app::toColor(fl::palette().*c.ink), about.constData());
            QVERIFY2(contrasttest::ratio(ink, ground) >= 4.5, about.constData());
        }
    }

    void summaryAndConsent() {
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        fl::JsonValue exams = fl::JsonValue::makeArray();
        // Three empty exams are enough, as the page counts the entries.
        for (int i = 0; i < 3; ++i)
            exams.asArray().push_back(fl::JsonValue::makeObject());
        store.set("exam_hist", exams);
        fl::JsonValue cards;
        // Cards the program does not have (from an imported file) count nowhere.
        fl::parseJson(
            "{\"ohm\":{\"b\":1},\"XL\":{\"b\":3},\"gl:Effekt\":{\"b\":5},"
            "\"ukendt\":{\"b\":3},\"gl:Intet ord\":{\"b\":4},\"in:farve:intet\":{\"b\":1}}",
            cards);
        // Three of the six cards exist: "ohm" in box 1, "XL" in 3 and "gl:Effekt" in 5. That makes
        // 3 practised and 2 learnt, counting from box 3 up.
        store.set("fc", cards);
        // Card progress is read once per run, as at a fresh start.
        fl::cardProgress() = fl::loadCardProgress();
        // Two answers and three exam tasks handed in blank: two answered.
        fl::resetStats();
        // A right and a wrong answer both count as answered, hence the 2 expected below.
        fl::recordAnswer("sub:El-lære|Jævnstrøm", "ohm", true);
        fl::recordAnswer("sub:El-lære|Jævnstrøm", "ohm", false);
        for (int i = 0; i < 3; ++i)
            fl::recordUnanswered("sub:El-lære|Effekt");
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        app::DataPage* page = dataOf(window);
        const std::string html = page->summaryView()->html();
        for (const char* label :
             {"Opgaver besvaret", "Eksamener", "Formelkort øvet", "Formelkort lært (kasse 3+)",
              "Komponenter i dit kredsløb", "Gemte ting i alt"})
            QVERIFY2(html.find(std::string("<span>") + label + "</span>") != std::string::npos,
                     label);
        // Reads the number in the tile after a label. The text class="val"> is 12 characters long,
        // so the value starts 12 after the match and runs to the next "<". The label must be
        // present, which the loop above has checked.
        const auto valueAfter = [&html](const char* label) {
            const std::size_t at = html.find(label);
            const std::size_t val = html.find("class=\"val\">", at);
            return html.substr(val + 12, html.find('<', val + 12) - val - 12);
        };
        QCOMPARE(valueAfter("Opgaver besvaret"), std::string("2"));
        QCOMPARE(valueAfter("Eksamener"), std::string("3"));
        QCOMPARE(valueAfter("Formelkort øvet"), std::string("3"));
        QCOMPARE(valueAfter("Formelkort lært"), std::string("2"));
        // Compared with the store's own count, since the number of keys depends on what the setup
        // and the calls above stored.
        QCOMPARE(valueAfter("Gemte ting i alt"), std::to_string(store.count()));
        // The six tiles are shown whole, also in a narrow window.
        for (int width : {1100, 700}) {
            window.resize(width, 800);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            app::SheetView* view = page->summaryView();
            // The layout settles over several events, so both checks are retried. The first rules
            // out a view that has no real height yet; the second asks that the whole sheet fits
            // without scrolling.
            QTRY_VERIFY(view->height() > 40);
            QTRY_VERIFY(view->viewport()->height() >= int(view->document()->size().height()));
        }

        // Shown again: counted again.
        store.set("exam_hist", fl::JsonValue::makeArray());
        // Leaves and returns to the same page object, so the changed number must come from
        // counting again and not from a new page.
        window.navigate(QStringLiteral("hjem"));
        window.navigate(QStringLiteral("minedata"));
        const std::string again = page->summaryView()->html();
        const std::size_t examsAt = again.find("Eksamener");
        QCOMPARE(again.substr(again.find("class=\"val\">", examsAt) + 12, 1), std::string("0"));

        // Without a stored choice the box is unticked and the key is absent. Taking consent back
        // stores false and does not remove the key, so a refusal can be told from no answer.
        auto* consent = page->findChild<QCheckBox*>(QStringLiteral("dataTelemetry"));
        QVERIFY(!consent->isChecked());
        QVERIFY(shelltest::stored("telemetry").kind == fl::JsonValue::Null);
        consent->click();
        QCOMPARE(shelltest::stored("telemetry").dump(), std::string("true"));
        consent->click();
        QCOMPARE(shelltest::stored("telemetry").dump(), std::string("false"));
    }
};

// These two run during static initialisation, so both child modes are registered before main()
// begins. The variables exist just to make the calls happen.
[[maybe_unused]] static const bool importRun = apptest::registerChild(importChild, runImportAndEnd);
[[maybe_unused]] static const bool afterRun = apptest::registerChild("--after-run", runAfterImport);

QTEST_MAIN(TestDataPage)
#include "tst_data_page.moc"
