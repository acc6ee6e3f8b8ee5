#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/number_format.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/opgaveark_page.h"
#include "learn_fixture.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

struct Sheet {
    app::MainWindow window;
    app::Page* page = nullptr;

    Sheet() {
        window.resize(1100, 900);
        window.show();
        window.navigate(QStringLiteral("opgaveark"));
        page = window.cachedPage(QStringLiteral("opgaveark"));
    }
    QComboBox* box(int i) const { return page->findChildren<QComboBox*>().at(i); }
    QComboBox* topics() const { return box(0); }
    QComboBox* counts() const { return box(1); }
    QComboBox* facit() const { return box(2); }
    QCheckBox* space() const { return page->findChild<QCheckBox*>(); }
    void choose(QComboBox* b, const QString& value) const {
        const int i = b->findData(value);
        QVERIFY(i >= 0);
        b->setCurrentIndex(i);
    }
    void make() const { button(page, QStringLiteral("Lav nyt opgaveark"))->click(); }
    app::SheetView* sheet() const {
        for (app::SheetView* v : page->findChildren<app::SheetView*>())
            return v;
        return nullptr;
    }
    QString html() const { return QString::fromStdString(sheet()->html); }
    QString text() const { return sheet()->toPlainText(); }
};

std::vector<fl::Exercise> distinct(int n) {
    std::vector<fl::Exercise> out;
    for (int i = 0; i < n; ++i)
        out.push_back(currentExercise(i));
    return out;
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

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
        QVERIFY(shelltest::showActive(s.window));
        QPushButton* make = button(s.page, QStringLiteral("Lav nyt opgaveark"));
        shelltest::pressSpace(make);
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
        QCOMPARE(shelltest::stored("ws_opt").kind, fl::JsonValue::Null);
        s.space()->setChecked(false);
        QCOMPARE(shelltest::stored("ws_opt").dump(),
                 std::string(R"({"cat":"alle","facit":"svar","n":"10","space":false})"));
    }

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
        QTest::newRow("just past int") << "2147483648"
                                       << "10";
        QTest::newRow("20 after zeros") << "0000000000000000000020"
                                        << "20";
    }
    void storedCount() {
        QFETCH(QString, n);
        QFETCH(QString, shown);
        fl::JsonValue opt = fl::JsonValue::makeObject();
        opt["n"] = n.toStdString();
        fl::KeyValueStore::instance().set("ws_opt", opt);
        Sheet s;
        QCOMPARE(s.counts()->currentText(), shown);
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
        if (withInvalid)
            list.push_back(fl::Exercise());
        FixedTasks tasks(list);
        Sheet s;
        s.choose(s.counts(), QStringLiteral("5"));
        s.make();
        QCOMPARE(int(tasks.exerciseKeys.size()), tries);
        QCOMPARE(int(s.html().count(QStringLiteral("class=\"wsprob\""))), kept);
        for (int i = 0; i < kept; ++i)
            QCOMPARE(s.html().count(QStringLiteral("(nr. %1)").arg(i)), 1);
        if (kept == 0)
            QVERIFY(s.text().contains(QStringLiteral(
                "Kunne ikke lave opgaver i det emne – prøv igen eller vælg et andet.")));
        QCOMPARE(button(s.page, QStringLiteral("Lav nyt opgaveark"))->isEnabled(), true);
    }

    void withoutFacit() {
        FixedTasks tasks(distinct(10));
        Sheet s;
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
        button(s.page, QStringLiteral("Vis facit"))->click();
        QVERIFY(s.text().contains(QStringLiteral("Løsning til opgave 1")));
        QVERIFY(s.text().contains(QStringLiteral("Løsning til opgave 10")));
        QVERIFY(s.html().contains(QStringLiteral("(nr. 9)")));
        QCOMPARE(int(tasks.exerciseKeys.size()), 10);

        // A new sheet starts without the facit.
        s.make();
        QVERIFY(button(s.page, QStringLiteral("Vis facit")));
        QVERIFY(!s.html().contains(QStringLiteral(">Facit</h3>")));
    }

    // One sheet, one decimal sign: drawn again after a switch it keeps the sign it was made
    // in, facit included; a new sheet takes the sign chosen now.
    void oneDecimalSignPerSheet() {
        FixedTasks tasks({});
        int made = 0;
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

        s.window.setDecimalComma(false);
        QVERIFY(s.text().contains(QStringLiteral("U = 0,5 V")));
        QVERIFY2(s.text().contains(QStringLiteral("0,146 A")), qPrintable(s.text()));
        QVERIFY(!s.text().contains(QStringLiteral("0.146")));

        s.make();
        button(s.page, QStringLiteral("Vis facit"))->click();
        QVERIFY(s.text().contains(QStringLiteral("U = 0.5 V")));
        QVERIFY(s.text().contains(QStringLiteral("0.146 A")));
        QVERIFY(!s.text().contains(QStringLiteral("0,146")));
        QCOMPARE(fl::settings().decimalComma, false); // the drawing leaves the setting alone
    }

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
        s.window.saveFileDialog = [&](const QString&, const QString&, const QString&) {
            return path;
        };
        button(s.page, QStringLiteral("Hent som PDF"))->click();
        QTRY_VERIFY(QFile::exists(path));
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'));
        int facitPage = -1;
        for (int i = 0; i < pages.size(); ++i) {
            // Below the running header the page's first line.
            QStringList lines = pages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() > 1 && lines[1].trimmed() == QStringLiteral("Facit"))
                facitPage = i;
        }
        QVERIFY2(facitPage > 0, qPrintable(pages.join(QStringLiteral("\n=====\n"))));
    }
};

QTEST_MAIN(TestOpgavearkPage)
#include "tst_opgaveark_page.moc"
