/*
 * Tests the start-up by writing a data file under the fixture's data home, running the start-up in
 * this process, and comparing the settings, the notices and the saved file with what is expected.
 * What takes several running programs is tested by starting this executable again with a flag that
 * turns it into a copy of the program. Such a copy reports on its first line of output whether it
 * got the data folder, and ends when its input is closed. The copies work in a temporary data
 * home, apart from the fixture's. The stored count of starts runs through many tests as proof of
 * which starts were allowed to save.
 */
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QSemaphore>
#include <QStyle>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "widgets/run_handover.h"

namespace {

// Replaces what the file held. The bytes are flushed when the QFile is destroyed on return, so a
// start-up called next reads the whole document. A failed open marks the test as failed but
// returns only from this helper, not from the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    // Opening a file for writing does not create missing folders, and before the first start the
    // data folder may not be there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A store document holding each name with its value's JSON text.
QByteArray storeDoc(std::initializer_list<std::pair<const char*, const char*>> entries) {
    // The JSON text is kept as a string: the pair rund and "d2" becomes the member fs_rund, whose
    // string value still includes the quotes around d2. The names sit at the top level, without
    // the app and data members that some tests write; the start-up has to read both shapes.
    fl::JsonValue doc = fl::JsonValue::makeObject();
    for (const auto& [name, text] : entries)
        doc[std::string("fs_") + name] = fl::JsonValue(text);
    return QByteArray::fromStdString(doc.dump(0));
}

// A file that cannot be opened reads as empty, so a missing file fails the content checks instead
// of stopping the test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This test program started again as a copy of the program: the start-up runs as in main(),
// then the copy says "running" and stays until its input is closed, or says "already running"
// and ends with 3.
const char* const childFlag = "--run-as-program";

int runAsProgram(int argc, char** argv) {
    // A tenth of the program's own pause: 300 looks, the old fixed limit, take 3 s.
    app::setLockPollInterval(10);
    // The copy needs an application object of its own, since it runs in place of the test run and
    // not inside it.
    QApplication application(argc, argv);
    const app::StartupState state = app::runStartup(application);
    if (state.alreadyRunning) {
        std::cout << "already running" << std::endl;
        return 3;
    }
    // std::endl flushes. Output to a pipe is otherwise held in a buffer, and the parent would wait
    // for a line while this copy waits for its input.
    std::cout << "running" << std::endl;
    std::string line;
    // Blocks until the parent closes the write channel, which gives end of input. The return that
    // follows is the orderly end, in contrast to a killed copy.
    std::getline(std::cin, line);
    return 0;
}

// A copy of the program on the data folder under dataHome; true once it has started. A copy
// after an earlier run is started as an import starts it.
bool startCopy(QProcess& copy, const QString& dataHome, qint64 earlierRun = 0) {
    // The copy inherits the environment except for two settings: the data home, which keeps it
    // away from the fixture's files, and the offscreen platform, which lets it run without a
    // display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    copy.setProcessEnvironment(env);
    QStringList args{QString::fromLatin1(childFlag)};
    // 0 stands for no earlier run and leaves the option out, matching earlierRunId(), which gives
    // 0 when the option is absent.
    if (earlierRun)
        args << QStringLiteral("--after-run") << QString::number(earlierRun);
    copy.start(QCoreApplication::applicationFilePath(), args);
    // True says only that the process exists. Use firstLine() to learn that its start-up has
    // finished and how it went.
    return copy.waitForStarted(30000);
}

// The copy's first line of output, once it is there.
QByteArray firstLine(QProcess& copy) {
    // Ready data may be less than a line, so the loop goes on until a line is complete or the copy
    // has ended. A copy that ends without printing gives an empty array, which then fails the
    // caller's comparison.
    while (!copy.canReadLine() && copy.state() == QProcess::Running)
        copy.waitForReadyRead(30000);
    return copy.readLine().trimmed();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

    // The folder of the present program; the one below belongs to the earlier program, whose data
    // file a first start copies.
    QString ampeloraFolder() const { return shell.dataHome() + QStringLiteral("/Ampelora"); }
    QString kvantiroFolder() const { return shell.dataHome() + QStringLiteral("/Kvantiro"); }

    // Each call stands for a new run of the program: it reads the data file again and adds one to
    // the count of starts. Tests that need a second start simply call it twice in the same
    // process.
    app::StartupState start() {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        return app::runStartup(*application);
    }

private slots:
    void initTestCase() { shell.startInOwnHome(); }
    void init() { shell.reset(); }

    void namesTheApplicationAndKeepsThePoint() {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        QVERIFY(application);
        app::configureApplication(*application);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Ampelora"));
        // The theme's style sheet wraps the style; without it the style shows its own name.
        application->setStyleSheet(QString());
        // Fusion, inside the proxy that draws the message-box signs in the theme's colours.
        auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(proxy);
        QCOMPARE(proxy->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(QApplication::font().pointSizeF(), 10.5);
        // printf takes its decimal sign from the C locale, which on Unix QApplication sets from
        // the environment. Under a Danish locale 2.5 would print as 2,5, so start-up has to keep
        // the point for code that formats numbers this way.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
        QCOMPARE(QByteArray(buffer), QByteArray("2.5"));
    }

    void firstStartTakesOverTheEarlierDataFile() {
        writeFile(kvantiroFolder() + QStringLiteral("/data.json"),
                  storeDoc({{"komma", "false"}, {"usage_starts", "4"}}));
        const app::StartupState state = start();
        QCOMPARE(state.dataFolder, ampeloraFolder());
        QVERIFY(QFile::exists(ampeloraFolder() + QStringLiteral("/data.json")));
        QVERIFY(!state.loadReport.damaged);
        QCOMPARE(fl::settings().decimalComma, false);
        // The copied file brought 4 and this start added 1. A start that ignored the earlier file
        // would give 1.
        QCOMPARE(shelltest::stored("usage_starts").numberValue, 5.0);
        // The count is on disk before any window exists.
        QVERIFY(readFile(ampeloraFolder() + QStringLiteral("/data.json"))
                    .contains("\"fs_usage_starts\": \"5\""));
        // The earlier program's file is only copied.
        QVERIFY(QFile::exists(kvantiroFolder() + QStringLiteral("/data.json")));
    }

    void anExistingDataFileIsNeverReplaced() {
        writeFile(ampeloraFolder() + QStringLiteral("/data.json"), storeDoc({{"rund", "\"d2\""}}));
        writeFile(kvantiroFolder() + QStringLiteral("/data.json"), storeDoc({{"rund", "\"p5\""}}));
        start();
        // The two files differ in rounding, so the value shows which one was read. p5 would mean
        // that the earlier program's file won, or that the default was used.
        QCOMPARE(fl::settings().rounding, std::string("d2"));
    }

    void storedSettingsAndTheirDefaults_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<double>("scale");
        // The theme is 1 for light and 2 for dark. It is 0 when nothing is stored or the name does
        // not match exactly, as with Dark.
        QTest::addColumn<int>("theme");
        // No file: every default, and the first start is counted.
        QTest::newRow("nothing stored") << QByteArray() << true << "p5" << false << 1.0 << 0;
        QTest::newRow("all set") << storeDoc({{"komma", "false"},
                                              {"rund", "\"d2\""},
                                              {"trinvis", "true"},
                                              {"tekst", "1.3"},
                                              {"theme", "\"dark\""}})
                                 << false << "d2" << true << 1.3 << 2;
        // The text "nej" is not a JSON boolean, so it does not count as false; the default, true,
        // stands.
        QTest::newRow("komma as text")
            << storeDoc({{"komma", "\"nej\""}}) << true << "p5" << false << 1.0 << 0;
        // Any string is accepted as rounding, even one that is not known. Only a value of another
        // type, such as the number 5 in the next row, falls back to p5.
        QTest::newRow("unknown rounding kept")
            << storeDoc({{"rund", "\"x\""}}) << true << "x" << false << 1.0 << 0;
        QTest::newRow("rounding not a string")
            << storeDoc({{"rund", "5"}}) << true << "p5" << false << 1.0 << 0;
        QTest::newRow("text scale 1.2")
            << storeDoc({{"tekst", "1.2"}}) << true << "p5" << false << 1.2 << 0;
        // Written as a plain number, or as a percentage, by someone editing the file.
        QTest::newRow("text scale as a plain number")
            << QByteArray("{\"app\":\"Kvantiro\",\"data\":{\"fs_tekst\":1.3}}") << true << "p5"
            << false << 1.3 << 0;
        // 115 is far too large as a factor, so it is taken as a percentage: 115 / 100 = 1.15.
        QTest::newRow("text scale as a percentage")
            << storeDoc({{"tekst", "115"}}) << true << "p5" << false << 1.15 << 0;
        // A scale out of range goes back to 1.0; it is not moved to the nearest allowed value.
        QTest::newRow("text scale too small")
            << storeDoc({{"tekst", "0.3"}}) << true << "p5" << false << 1.0 << 0;
        // 40 fails under both readings: as a factor it is too large, and as a percentage it gives
        // 0.4, which is too small.
        QTest::newRow("text scale absurd")
            << storeDoc({{"tekst", "40"}}) << true << "p5" << false << 1.0 << 0;
        // 1e999 is beyond the largest double, about 1.8e308, so the number cannot be held as a
        // finite value and the default is used.
        QTest::newRow("text scale overflowing")
            << storeDoc({{"tekst", "1e999"}}) << true << "p5" << false << 1.0 << 0;
        QTest::newRow("text scale as text")
            << storeDoc({{"tekst", "\"1.3\""}}) << true << "p5" << false << 1.0 << 0;
        QTest::newRow("theme light")
            << storeDoc({{"theme", "\"light\""}}) << true << "p5" << false << 1.0 << 1;
        QTest::newRow("theme with a capital")
            << storeDoc({{"theme", "\"Dark\""}}) << true << "p5" << false << 1.0 << 0;
    }

    void storedSettingsAndTheirDefaults() {
        QFETCH(QByteArray, document);
        QFETCH(bool, comma);
        QFETCH(QString, rounding);
        QFETCH(bool, steps);
        QFETCH(double, scale);
        QFETCH(int, theme);
        // An empty document means that no file is written at all, so the first row tests a missing
        // file and not an empty one.
        if (!document.isEmpty())
            writeFile(ampeloraFolder() + QStringLiteral("/data.json"), document);
        start();
        const fl::Settings& settings = fl::settings();
        QCOMPARE(settings.decimalComma, comma);
        QCOMPARE(QString::fromStdString(settings.rounding), rounding);
        QCOMPARE(settings.stepMode, steps);
        QCOMPARE(app::textScale(), scale);
        QCOMPARE(app::themeMode(), theme);
        // No row stores a count, so each must end at 1, also when another value in the document
        // was refused.
        QCOMPARE(shelltest::stored("usage_starts").numberValue, 1.0);
        // No row stores this either, so it has to come from the defaults.
        QVERIFY(settings.lockedFeaturesLocal.contains("opgaver"));
    }

    void eachStartCountsOnce() {
        start();
        start();
        start();
        // Each start has to read the count the one before it saved, so three starts give 3. A
        // count kept only from the first read would stay at 1.
        QCOMPARE(shelltest::stored("usage_starts").numberValue, 3.0);
    }

    void aDamagedDataFileIsKeptAndReportedOnce() {
        const QString path = ampeloraFolder() + QStringLiteral("/data.json");
        writeFile(path, "{ \"fs_komma\": broken");
        const app::StartupState state = start();
        QVERIFY(state.loadReport.damaged);
        const QString movedTo = QString::fromStdString(state.loadReport.movedTo);
        QVERIFY(movedTo.startsWith(path + QStringLiteral(".bad-")));
        // The moved file must hold the very bytes that could not be read, so that nothing of the
        // student's is lost.
        QCOMPARE(readFile(movedTo), QByteArray("{ \"fs_komma\": broken"));
        // The fresh document saved at once holds only the new count.
        QVERIFY(readFile(path).contains("\"fs_usage_starts\": \"1\""));

        const QString notice = app::damagedStoreNotice(state.loadReport);
        QVERIFY(notice.startsWith(QStringLiteral("<b>Dine gemte data kunne ikke læses.</b>")));
        // The notice is rich text, so the path appears in it in escaped form.
        QVERIFY(notice.contains(movedTo.toHtmlEscaped()));
        app::MainWindow window;
        auto* bar = window.findChild<QFrame*>(QStringLiteral("notice"));
        // isHidden() tells the bar's own state. The window is never shown here, so isVisible()
        // would be false both before and after the notice.
        QVERIFY(bar && bar->isHidden());
        window.showNotice(notice, QString());
        QVERIFY(!bar->isHidden());

        // The next start finds the fresh file: nothing to tell.
        const app::StartupState next = start();
        QVERIFY(!next.loadReport.damaged);
        QVERIFY(app::damagedStoreNotice(next.loadReport).isEmpty());
        // The damaged start wrote 1 in the fresh file and this one adds 1, which shows that the
        // fresh file was read back.
        QCOMPARE(shelltest::stored("usage_starts").numberValue, 2.0);
    }

    // Parts of a file edited while the program was closed that cannot be read are put aside
    // before anything can save over them, and the student is told once what went where; what
    // this version does not know stays.
    void damagedPartsAreKeptAsideAndToldOnce() {
        const QString path = ampeloraFolder() + QStringLiteral("/data.json");
        // The values fail in different ways. fc is cut-off JSON; exam_hist, kreds_saved and
        // ov_stats are valid JSON of the wrong kind; tekst is a number that gives no usable scale,
        // neither as the factor 7 nor as 7 %, which is 0.07. The order of the entries matters,
        // because the loop below compares entry i with part i of what the start-up reports.
        const struct Part {
            const char* key;
            const char* text;
            const char* what;
        } parts[] = {
            {"exam_hist", "{\"d\":\"1.1.2025\"}", "listen over dine eksamener"},
            {"fc", "{\"ohm\":{\"b\":2,", "formelkortene (hvor langt du er med hvert kort)"},
            {"kreds_saved", "\"tekst\"", "de gemte kredsløb"},
            {"ov_stats", "[1,2]", "statistikken fra dine øvelser"},
            {"tekst", "7", "tekststørrelsen"},
        };
        fl::JsonValue doc = fl::JsonValue::makeObject();
        doc["app"] = "Kvantiro";
        // This refers into doc, so what is written through it ends up in the document dumped
        // below. The app member is added before the reference is taken.
        fl::JsonValue& data = doc["data"];
        for (const Part& p : parts)
            data[std::string("fs_") + p.key] = p.text;
        data["later"] = "kept";
        writeFile(path, QByteArray::fromStdString(doc.dump(1)));

        const app::StartupState state = start();
        // Checked before the loop, which indexes setAside by the position in parts.
        QCOMPARE(state.setAside.size(), std::size(parts));
        const QString notice = app::startupNotice(state);
        QVERIFY(
            notice.startsWith(QStringLiteral("<b>Noget af dine gemte data kunne ikke læses.</b>")));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(path).toHtmlEscaped()),
                 qPrintable(notice));
        // Read from disk and not from memory, to show that the parts set aside were also saved.
        const fl::JsonValue saved =
            fl::parseJsonOrThrow(readFile(path).toStdString()).member("data");
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const Part& p = parts[i];
            const fl::SetAsidePart& aside = state.setAside[i];
            QCOMPARE(aside.what, std::string(p.what));
            // rfind with position 0 looks only at the start of the string, so this is a test for
            // the prefix, such as fc_bad-. What follows the prefix is left open.
            QVERIFY(aside.name.rfind(std::string(p.key) + "_bad-", 0) == 0);
            // The whole phrase is looked for, so that each description must stand beside its own
            // new name. Finding the two separately would not catch names that had been swapped.
            QVERIFY2(notice.contains(QString::fromStdString(aside.what).toHtmlEscaped() +
                                     QStringLiteral(" under navnet \"") +
                                     QString::fromStdString(aside.name) + QStringLiteral("\"")),
                     qPrintable(notice));
            QCOMPARE(saved.member("fs_" + aside.name).str(), std::string(p.text));
            // With the old name reading as null, the next start finds nothing there to set aside
            // again. For fc, the cut-off text now lives only under its fc_bad- name.
            QCOMPARE(saved.member(std::string("fs_") + p.key).kind, fl::JsonValue::Null);
        }
        QCOMPARE(saved.member("later").str(), std::string("kept"));
        QCOMPARE(app::textScale(), 1.0);
        app::MainWindow window;
        auto* bar = window.findChild<QFrame*>(QStringLiteral("notice"));
        window.showNotice(notice, QString());
        QVERIFY(!bar->isHidden());
        // Pictures are taken only when the variable names a folder; in a plain run this block does
        // nothing.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
            window.resize(900, 640);
            window.show();
            for (int theme : {1, 2}) {
                app::setThemeMode(theme);
                app::setTextScale(1.3);
                // Lets the window take in the new theme and text size before it is grabbed.
                QCoreApplication::processEvents();
                window.grab().save(dir + QStringLiteral("/set-aside-notice-%1.png").arg(theme));
            }
            // Puts the text size back, so the start below does not run with the enlarged one.
            app::setTextScale(1.0);
        }

        // Told once: the next start reads all it finds.
        QVERIFY(app::startupNotice(start()).isEmpty());
    }

    void noticeWhenTheDamagedFileCouldNotBeMoved() {
        // movedTo is left empty, which stands for a damaged file that could not be moved away. The
        // notice must then say that the program saves nothing, since a save would overwrite the
        // only copy.
        fl::StoreLoadReport report;
        report.damaged = true;
        QVERIFY(app::damagedStoreNotice(report).contains(QStringLiteral("gemmer intet")));
    }

    void showsTheMainWindow() {
        app::MainWindow window;
        window.show();
        // Being exposed is enough here: no key is sent, so the window need not be active.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ampelora"));
    }

    void qtsOwnDialogsSpeakDanish() {
        start();
        // Built after start(), so the translator is already in place when the button texts are
        // set.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ampelora"), QStringLiteral("?"),
                        QMessageBox::Save | QMessageBox::Cancel | QMessageBox::Yes |
                            QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("Gem"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annuller"));
        // The mnemonic sign & may be part of a translated text, so it is removed before comparing.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Nej"));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Close);
        QCOMPARE(buttons.button(QDialogButtonBox::Close)->text().remove('&'),
                 QStringLiteral("Luk"));
        // Loaded once however often the start-up runs.
        start();
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        QCOMPARE(application->findChildren<QTranslator*>().size(), qsizetype(1));
    }

    void oneRunningCopyPerDataFolder() {
        // The copies share this home, so they compete for one data folder, and the file in the
        // fixture's home is not touched.
        QTemporaryDir copiesHome;
        QVERIFY(copiesHome.isValid());
        const QString folder = copiesHome.path() + QStringLiteral("/Ampelora");
        const QString data = folder + QStringLiteral("/data.json");
        const QString lock = folder + QStringLiteral("/ampelora.lock");

        QProcess first;
        QVERIFY(startCopy(first, copiesHome.path()));
        QCOMPARE(firstLine(first), QByteArray("running"));
        // The copy prints its line only after start-up has returned, so the count is already on
        // disk and this text can serve as the reference for the second copy.
        const QByteArray saved = readFile(data);
        QVERIFY(saved.contains("\"fs_usage_starts\": \"1\""));
        QVERIFY(QFile::exists(lock));

        // The second copy ends at once and leaves the data file as the first one wrote it.
        QProcess second;
        QVERIFY(startCopy(second, copiesHome.path()));
        QCOMPARE(firstLine(second), QByteArray("already running"));
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(readFile(data), saved);
        QVERIFY(!QFile::exists(data + QStringLiteral(".tmp")));

        // A copy that dies keeps its lock file; the next start takes it over.
        first.kill();
        QVERIFY(first.waitForFinished(30000));
        QVERIFY(QFile::exists(lock));
        QProcess third;
        QVERIFY(startCopy(third, copiesHome.path()));
        QCOMPARE(firstLine(third), QByteArray("running"));
        // The first and third copies count, giving 2. A count of 3 would mean that the refused
        // second copy had saved as well.
        QVERIFY(readFile(data).contains("\"fs_usage_starts\": \"2\""));
        // A copy that ends in order lets go of the folder.
        third.closeWriteChannel();
        QVERIFY(third.waitForFinished(30000));
        QCOMPARE(third.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }

    void earlierRunFromTheArguments() {
        struct Case {
            QStringList args;
            qint64 want;
        };
        // The number must follow the option directly, consist of digits alone, be above 0 and fit
        // in 64 bits; otherwise the result is 0. Qt's own conversion accepts a leading space or
        // plus sign, so those two rows hold the parser to a stricter rule.
        const Case cases[] = {
            {{"ampelora"}, 0},
            {{"ampelora", "--after-run", "4711"}, 4711},
            {{"ampelora", "--run-as-program", "--after-run", "77"}, 77},
            {{"ampelora", "--after-run"}, 0},
            {{"ampelora", "--after-run", "0"}, 0},
            {{"ampelora", "--after-run", "-5"}, 0},
            {{"ampelora", "--after-run", "+5"}, 0},
            {{"ampelora", "--after-run", "12x"}, 0},
            {{"ampelora", "--after-run", " 12"}, 0},
            {{"ampelora", "--after-run", "99999999999999999999999"}, 0},
            {{"--after-run", "12"}, 0}, // the program's own name is never an option
            {{"ampelora", "4711"}, 0},
        };
        for (const Case& c : cases)
            QVERIFY2(app::earlierRunId(c.args) == c.want, qPrintable(c.args.join(' ')));
        // The arguments one run hands to the next must be read back as this run's process id. A
        // program name is put in front because the first entry is skipped.
        const QStringList own = app::afterThisRunArguments();
        QCOMPARE(app::earlierRunId(QStringList{"ampelora"} + own),
                 QCoreApplication::applicationPid());
    }

    void aRunAfterAnImportWaitsAsLongAsTheEarlierOneLives() {
        QTemporaryDir copiesHome;
        QVERIFY(copiesHome.isValid());
        const QString data = copiesHome.path() + QStringLiteral("/Ampelora/data.json");

        QProcess earlier;
        QVERIFY(startCopy(earlier, copiesHome.path()));
        QCOMPARE(firstLine(earlier), QByteArray("running"));
        QProcess next;
        // The first line is not read here: this copy should stay silent while the earlier one
        // lives, and firstLine() would block.
        QVERIFY(startCopy(next, copiesHome.path(), earlier.processId()));
        // Held past 300 looks (the old fixed limit of the helper that started the new run),
        // the new run still waits and has touched nothing.
        QElapsedTimer held;
        // With a pause of 10 ms, 300 looks take 3 s, so holding the folder for 4 s goes past that
        // limit.
        held.start();
        while (held.elapsed() < 4000) {
            // False means that nothing was printed within 200 ms, but also that the copy has
            // ended. The state check after it rules out the second case.
            QVERIFY(!next.waitForReadyRead(200));
            QCOMPARE(next.state(), QProcess::Running);
        }
        // Still 1: the waiting run has not counted itself, so it has not saved before getting the
        // folder.
        QVERIFY(readFile(data).contains("\"fs_usage_starts\": \"1\""));
        // The earlier run ends in order, and the new one takes over at once.
        earlier.closeWriteChannel();
        QVERIFY(earlier.waitForFinished(30000));
        QCOMPARE(firstLine(next), QByteArray("running"));
        QVERIFY(readFile(data).contains("\"fs_usage_starts\": \"2\""));

        // The earlier run gone but the folder held by another copy: that copy is left alone.
        QProcess gone;
        QVERIFY(startCopy(gone, copiesHome.path()));
        // Taken while the copy is still known to run, because QProcess gives 0 as the id once the
        // process has ended.
        const qint64 goneId = gone.processId();
        QCOMPARE(firstLine(gone), QByteArray("already running"));
        QVERIFY(gone.waitForFinished(30000));
        QProcess late;
        QElapsedTimer clock;
        clock.start();
        // The id belongs to a run that is over, while next holds the folder. There is no earlier
        // run left to wait for, so this copy has to give up like any other second copy.
        QVERIFY(startCopy(late, copiesHome.path(), goneId));
        QCOMPARE(firstLine(late), QByteArray("already running"));
        QVERIFY(late.waitForFinished(30000));
        QCOMPARE(late.exitCode(), 3);
        // Neither refused copy has counted itself.
        QVERIFY(readFile(data).contains("\"fs_usage_starts\": \"2\""));

        next.closeWriteChannel();
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitCode(), 0);
    }

    void aSecondCopySaysSo() {
        QCOMPARE(app::alreadyRunningText(),
                 QStringLiteral("Ampelora er allerede åben. Skift til det åbne vindue."));
        QString shown;
        // Queued before the box opens, because showAlreadyRunning() returns only when the box is
        // closed. The timer fires inside the box's own event loop, notes what it shows and accepts
        // it, which lets the call below return.
        QTimer::singleShot(0, this, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        app::showAlreadyRunning();
        QCOMPARE(shown, QStringLiteral("Ampelora|") + app::alreadyRunningText());
    }

    void aHangingThreadIsLeftAloneAtShutdown() {
        // Starts with nothing to acquire, so the thread that asks for it blocks until release() is
        // called near the end of the test.
        QSemaphore release;
        // A QPointer turns null when its object is deleted, which is how the checks below see
        // whether finishThreads() deleted a thread.
        QPointer<QThread> hanging = QThread::create([&release] { release.acquire(); });
        QPointer<QThread> done = QThread::create([] {});
        std::vector<QThread*> threads{done, hanging};
        done->start();
        hanging->start();
        // Makes sure this thread is over before the clock starts, so only the hanging one can use
        // up the time limit.
        QVERIFY(done->wait(5000));

        QElapsedTimer clock;
        clock.start();
        app::finishThreads(threads, 100);
        // Far above the limit of 100 ms, to leave room for a slow machine, yet it still fails if
        // the call waits for the hanging thread to end.
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(done.isNull());
        // The finished thread is deleted and taken out of the list. The hanging one stays in it
        // and is not deleted, since destroying a QThread that still runs aborts the program.
        QCOMPARE(threads.size(), std::size_t(1));
        QCOMPARE(threads.front(), hanging.data());
        QVERIFY(hanging->isRunning());

        // Now the thread can end, and the second call clears it away. This has to happen before
        // the test returns, because the thread uses the semaphore by reference.
        release.release();
        app::finishThreads(threads, 5000);
        QVERIFY(threads.empty());
        QVERIFY(hanging.isNull());
    }
};

// Initialised before main() runs, so the flag and its function are registered by the time the
// program starts. The variable is there only to make the call happen and is not read, hence the
// attribute.
[[maybe_unused]] static const bool programChild = apptest::registerChild(childFlag, runAsProgram);

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
