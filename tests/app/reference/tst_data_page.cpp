#include <csignal>
#include <sys/resource.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include "core/clock.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/progress/card_progress.h"
#include "reference/data_page.h"
#include "reference_fixture.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace {

// While alive, no file of this process may grow past `bytes`: a full disk without filling one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = before;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit before{};
    void (*previousHandler)(int) = nullptr;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

app::DataPage* dataOf(const app::MainWindow& window) {
    return qobject_cast<app::DataPage*>(window.cachedPage(QStringLiteral("minedata")));
}

QPushButton* buttonOf(app::MainWindow& window, const char* name) {
    return dataOf(window)->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Answers a file dialog by typing the path and pressing its accept button; a question about
// replacing a file is answered yes.
void answerFileDialog(const QString& path) {
    reftest::whenModal([path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY2(files, qPrintable(dialog->metaObject()->className()));
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* accept = buttons->button(files->acceptMode() == QFileDialog::AcceptSave
                                                  ? QDialogButtonBox::Save
                                                  : QDialogButtonBox::Open);
        if (files->acceptMode() == QFileDialog::AcceptSave && QFile::exists(path))
            reftest::whenModal([](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                QVERIFY(box && box->button(QMessageBox::Yes));
                box->button(QMessageBox::Yes)->click();
            });
        QTest::mouseClick(accept, Qt::LeftButton);
    });
}

// The question box: its text and format are handed to check, then the button is clicked (or
// Escape pressed for an empty button text).
void answerQuestion(QString* text, Qt::TextFormat* format, const QString& button,
                    std::function<void()> meanwhile = {}) {
    reftest::whenModal([=](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        *text = box->text();
        *format = box->textFormat();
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
    reftest::whenModal([text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class TestDataPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    int restarts = 0;
    bool restartWorks = true;

    QString dataFile() const { return shell.path() + QStringLiteral("/data.json"); }
    QString file(const char* name) const { return shell.path() + QLatin1Char('/') + name; }

    // Import of the file through the dialogs; the question is answered with button.
    QString importFile(app::MainWindow& window, const QString& path, const QString& button,
                       QString* info = nullptr, std::function<void()> meanwhile = {}) {
        QString question;
        Qt::TextFormat format = Qt::AutoText;
        answerFileDialog(path);
        answerQuestion(&question, &format, button, meanwhile);
        if (info)
            answerInformation(info);
        QTest::mouseClick(buttonOf(window, "dataImport"), Qt::LeftButton);
        return question;
    }

private slots:
    void initTestCase() {
        shell.start();
        qputenv("TZ", "Europe/Copenhagen");
        tzset();
        app::DataPage::startNewRun = [this] {
            ++restarts;
            return restartWorks;
        };
    }
    void init() {
        shell.reset();
        // An import of an earlier test stopped all saving until the file is read again.
        fl::KeyValueStore::instance().load();
        shelltest::clearStore();
        fl::KeyValueStore::instance().set("komma", fl::JsonValue(true));
        restarts = 0;
        restartWorks = true;
        fl::settings().lockedFeatures.clear();
    }

    void exportThenImport() {
        fl::ClockOverride clock([] { return std::int64_t(1709681400000); }); // 5.3. 23:30 UTC
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        store.set("minform", fl::JsonValue("gemt"));
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        const QString target = file("Ampelora data 2024-03-06.json");
        QString suggested;
        reftest::whenModal([&suggested, target](QWidget* dialog) {
            suggested = qobject_cast<QFileDialog*>(dialog)->selectedFiles().value(0);
            qobject_cast<QFileDialog*>(dialog)->reject();
        });
        QTest::mouseClick(buttonOf(window, "dataExport"), Qt::LeftButton);
        QVERIFY2(suggested.endsWith("/Ampelora data 2024-03-06.json"), qPrintable(suggested));
        QVERIFY(dataOf(window)->noticeLabel()->isHidden()); // cancelled: no notice

        answerFileDialog(target);
        QTest::mouseClick(buttonOf(window, "dataExport"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(store.exportDocument()),
                 QString::fromUtf8(readAll(target)));
        QCOMPARE(dataOf(window)->noticeLabel()->text(),
                 "✓ Gemt som <b>" + target.toHtmlEscaped() +
                     "</b>. Gem filen et sikkert sted – fx sammen med programmet.");
        QVERIFY(dataOf(window)->noticeLabel()->isVisible() ||
                !dataOf(window)->noticeLabel()->isHidden());

        store.set("minform", fl::JsonValue("senere"));
        QString info;
        const QString question = importFile(window, target, "Ja", &info);
        QCOMPARE(question, QStringLiteral("Dine nuværende data (statistik, formelkort, eksamener, "
                                          "kredsløb og indstillinger) bliver erstattet af dem i "
                                          "filen fra 5.3.2024. Fortsæt?"));
        QCOMPARE(info, QStringLiteral("Dine data er hentet. Programmet starter forfra, så alt "
                                      "bliver vist."));
        QCOMPARE(restarts, 1);
        const QByteArray imported = readAll(dataFile());
        QCOMPARE(
            fl::parseJsonOrThrow(imported.toStdString()).member("data").member("fs_minform").str(),
            std::string("\"gemt\""));
        // Nothing this run does afterwards reaches the file, the shutdown save included.
        store.set("minform", fl::JsonValue("gammel kørsel"));
        QVERIFY(!store.save());
        QCOMPARE(readAll(dataFile()), imported);
    }

    void aFailedStartIsSaid() {
        writeAll(file("in.json"), "{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\"}}");
        restartWorks = false;
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        QString info;
        importFile(window, file("in.json"), "Ja", &info);
        QCOMPARE(info,
                 QStringLiteral("Dine data er hentet. Start programmet igen, så alt bliver vist."));
        QCOMPARE(restarts, 1);
    }

    void failedExportsAreSaid_data() {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("missing folder") << true;
        QTest::newRow("full disk") << false;
    }

    void failedExportsAreSaid() {
        QFETCH(bool, missingFolder);
        const QString target =
            missingFolder ? file("gone/data export.json") : file("data export.json");
        const QByteArray earlier = "{\"tidligere\": true}";
        if (!missingFolder)
            writeAll(target, earlier);
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (!missingFolder)
                limit = std::make_unique<FileSizeLimit>(40);
            answerFileDialog(target);
            QTest::mouseClick(buttonOf(window, "dataExport"), Qt::LeftButton);
        }
        QCOMPARE(dataOf(window)->noticeLabel()->text(), QStringLiteral("Filen kunne ikke gemmes."));
        QVERIFY(dataOf(window)->noticeLabel()->styleSheet().contains("color:"));
        if (missingFolder)
            QVERIFY(!QFile::exists(target));
        else
            QCOMPARE(readAll(target), earlier);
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
        QTest::newRow("data an array")
            << QByteArray("{\"app\":\"Kvantiro\",\"data\":[]}") << notOurs;
        QTest::newRow("deeply nested") << QByteArray(100000, '[') << notOurs;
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
        const QByteArray before = readAll(dataFile());
        answerFileDialog(file("in.json"));
        QTest::mouseClick(buttonOf(window, "dataImport"), Qt::LeftButton);
        QCOMPARE(dataOf(window)->noticeLabel()->text(), notice);
        QCOMPARE(readAll(dataFile()), before);
        QCOMPARE(restarts, 0);
        QFile::remove(file("in.json"));
    }

    void acceptedFilesTakeOnlyStoredValues_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("data");
        QTest::newRow("empty data") << QByteArray("{\"app\":\"Ampelora\",\"data\":{}}") << "{}";
        QTest::newRow("foreign members dropped")
            << QByteArray("{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\",\"b\":\"2\",\"fs_c\":3}}")
            << "{\"fs_a\":\"1\"}";
    }

    void acceptedFilesTakeOnlyStoredValues() {
        QFETCH(QByteArray, content);
        QFETCH(QString, data);
        writeAll(file("in.json"), content);
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        QString info;
        importFile(window, file("in.json"), "Ja", &info);
        QCOMPARE(QString::fromStdString(
                     fl::parseJsonOrThrow(readAll(dataFile()).toStdString()).member("data").dump()),
                 data);
        QCOMPARE(restarts, 1);
    }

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
        answerFileDialog(file("in.json"));
        answerQuestion(&question, &format, button);
        QTest::mouseClick(buttonOf(window, "dataImport"), Qt::LeftButton);
        QVERIFY2(question.endsWith(shown), qPrintable(question));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(readAll(dataFile()), before);
        QCOMPARE(shelltest::stored("minform").str(), std::string("bliver"));
        QCOMPARE(restarts, 0);
        QVERIFY(dataOf(window)->noticeLabel()->isHidden());
    }

    void anImportThatCannotBeSavedChangesNothing() {
        writeAll(file("in.json"),
                 "{\"app\":\"Kvantiro\",\"data\":{\"fs_minform\":\"\\\"ny\\\"\"}}");
        fl::KeyValueStore::instance().set("minform", fl::JsonValue("gammel"));
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        const QByteArray before = readAll(dataFile());
        {
            FileSizeLimit limit(40);
            importFile(window, file("in.json"), "Ja");
        }
        QCOMPARE(dataOf(window)->noticeLabel()->text(),
                 QStringLiteral("Dataene kunne ikke gemmes. Dine nuværende data er uændrede."));
        QCOMPARE(readAll(dataFile()), before);
        QCOMPARE(shelltest::stored("minform").str(), std::string("gammel"));
        QCOMPARE(restarts, 0);
        // Saving still works afterwards.
        fl::KeyValueStore::instance().set("minform", fl::JsonValue("videre"));
        QVERIFY(readAll(dataFile()) != before);
    }

    // A policy change under the question drops the page; the answer is still carried out.
    void aPolicyChangeWithTheQuestionOpen() {
        writeAll(file("in.json"),
                 "{\"app\":\"Kvantiro\",\"data\":{\"fs_minform\":\"\\\"ny\\\"\"}}");
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        QPointer<app::DataPage> first = dataOf(window);
        QString info;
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
        QTRY_VERIFY(!first);
        fl::settings().lockedFeatures.clear();
    }

    void summaryAndConsent() {
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        fl::JsonValue exams = fl::JsonValue::makeArray();
        for (int i = 0; i < 3; ++i)
            exams.asArray().push_back(fl::JsonValue::makeObject());
        store.set("exam_hist", exams);
        fl::JsonValue cards;
        fl::parseJson("{\"ohm\":{\"b\":1},\"XL\":{\"b\":3},\"gl:Effekt\":{\"b\":5}}", cards);
        store.set("fc", cards);
        // Card progress is read once per run, as at a fresh start.
        fl::cardProgress() = fl::loadCardProgress();
        app::MainWindow window;
        window.navigate(QStringLiteral("minedata"));
        app::DataPage* page = dataOf(window);
        const std::string html = page->summaryView()->html;
        for (const char* label :
             {"Opgaver besvaret", "Eksamener", "Formelkort øvet", "Formelkort lært (kasse 3+)",
              "Komponenter i dit kredsløb", "Gemte ting i alt"})
            QVERIFY2(html.find(std::string("<span>") + label + "</span>") != std::string::npos,
                     label);
        const auto valueAfter = [&html](const char* label) {
            const std::size_t at = html.find(label);
            const std::size_t val = html.find("class=\"val\">", at);
            return html.substr(val + 12, html.find('<', val + 12) - val - 12);
        };
        QCOMPARE(valueAfter("Eksamener"), std::string("3"));
        QCOMPARE(valueAfter("Formelkort øvet"), std::string("3"));
        QCOMPARE(valueAfter("Formelkort lært"), std::string("2"));
        QCOMPARE(valueAfter("Gemte ting i alt"), std::to_string(store.count()));
        // The six tiles are shown whole, also in a narrow window.
        for (int width : {1100, 700}) {
            window.resize(width, 800);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            app::SheetView* view = page->summaryView();
            QTRY_VERIFY(view->height() > 40);
            QTRY_VERIFY(view->viewport()->height() >= int(view->document()->size().height()));
        }

        // Shown again: counted again.
        store.set("exam_hist", fl::JsonValue::makeArray());
        window.navigate(QStringLiteral("hjem"));
        window.navigate(QStringLiteral("minedata"));
        const std::string again = page->summaryView()->html;
        const std::size_t examsAt = again.find("Eksamener");
        QCOMPARE(again.substr(again.find("class=\"val\">", examsAt) + 12, 1), std::string("0"));

        auto* consent = page->findChild<QCheckBox*>(QStringLiteral("dataTelemetry"));
        QVERIFY(!consent->isChecked());
        QVERIFY(shelltest::stored("telemetry").kind == fl::JsonValue::Null);
        consent->click();
        QCOMPARE(shelltest::stored("telemetry").dump(), std::string("true"));
        consent->click();
        QCOMPARE(shelltest::stored("telemetry").dump(), std::string("false"));
    }
};

QTEST_MAIN(TestDataPage)
#include "tst_data_page.moc"
