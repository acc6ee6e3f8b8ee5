/*
 * Drives the statistics page inside a real main window and checks what it shows, where its links
 * lead and what its reset deletes. Tests put answers, exams or settings in the store, build a
 * Stats object that opens the page, and then read the sheet's text or click its links. Order
 * matters: the page is drawn when it is opened, so later changes to the store show only after
 * something makes it draw again. The shell and the practice statistics are shared and reset before
 * each test, while each window lives for one test. Questions to the user are answered by handlers
 * set up before the click that opens them.
 */
#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "core/settings.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn/progress/exam_history.h"
#include "learn/topics.h"
#include "learn_fixture.h"
#include "loopback_server.h"
#include "modal_steps.h"
#include "painted_contrast.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

// A window open at the statistics page. The page belongs to the window, which may drop it, as the
// policy test shows; the plain pointer here must not be used after that.
struct Stats {
    app::MainWindow window;
    app::Page* page = nullptr;

    Stats() {
        window.resize(1100, 900);
        window.show();
        window.navigate(QStringLiteral("statistik"));
        page = window.cachedPage(QStringLiteral("statistik"));
    }
    app::SheetView* sheet() const { return view(page, "stats"); }
    QString html() const { return htmlOf(page, "stats"); }
    QString text() const { return sheet()->toPlainText(); }
    // Clicks a link where it stands, or the chip of an untried topic that leads there.
    void click(const QString& href) const {
        // The link in the sheet comes first; the chips are separate buttons beside it and are
        // searched only when the sheet has no such link.
        if (clickLink(sheet(), href))
            return;
        for (QPushButton* chip : page->findChildren<QPushButton*>())
            if (chip->isVisibleTo(page) && chip->property("href").toString() == href) {
                // Returns at once, because the click may lead to another page and the list of
                // buttons should not be used further.
                chip->click();
                return;
            }
        // Ends only this function: the calling test is marked as failed but goes on to its next
        // line.
        QFAIL(qPrintable(href));
    }
};

// Gives the first topic key that starts with prefix and names a topic after a bar, so keys without
// a bar are passed over. With "circ:dc|" it finds the first direct-current circuit; with no match
// it returns an empty string.
std::string firstKey(const char* prefix) {
    for (const std::string& key : fl::topicKeys())
        if (key.rfind(prefix, 0) == 0 && key.find('|') != std::string::npos)
            return key;
    return {};
}

// Kept as UTF-8 bytes, so the tests convert it with fromUtf8 before they search the page's text.
const char* const kNotice = "Klassestatistik er slået til af din lærer";

} // namespace

class TestStatistikPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        // Set before the shell starts, so that local dates do not depend on the machine's time
        // zone.
        qputenv("TZ", "Europe/Copenhagen");
        shell.startInMemory();
    }
    void init() {
        shell.reset();
        fl::resetStats();
    }

    void emptyStoreShowsOnlyTheStart() {
        // In place before the window is built, since the click at the end opens the exercise page.
        FixedTasks tasks({currentExercise()});
        Stats s;
        QVERIFY(s.text().contains(QStringLiteral("Du har ikke svaret på nogen opgaver endnu.")));
        // With nothing recorded there is nothing to delete, so the reset link must be absent.
        QVERIFY(!s.html().contains(QStringLiteral("act:streset")));
        QVERIFY(!s.text().contains(QString::fromUtf8(kNotice)));
        s.click(QStringLiteral("go:ovelser"));
        QCOMPARE(s.window.currentPageId(), QStringLiteral("ovelser"));
    }

    void classNotice_data() {
        // The stored value as JSON text; empty means that the key is not written at all. Only the
        // JSON value true switches the notice on: the number 1 and the string "true" do not.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("server"); // a class server set up
        QTest::addColumn<bool>("shown");
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("false") << "false" << true << false;
        QTest::newRow("absent") << "" << true << false;
        QTest::newRow("number 1") << "1" << true << false;
        QTest::newRow("string") << "\"true\"" << true << false;
        QTest::newRow("true, no server") << "true" << false << true;
        QTest::newRow("false, no server") << "false" << false << false;
    }
    void classNotice() {
        QFETCH(QString, stored);
        QFETCH(bool, server);
        QFETCH(bool, shown);
        // Optional, so that rows without a server start none, and declared out here so that it
        // outlives the if block and still runs while the page is drawn.
        std::optional<shelltest::LoopbackServer> classServer;
        if (server) {
            classServer.emplace(
                [](const shelltest::HttpRequest&) { return shelltest::HttpAnswer(); });
            classServer->pointClients();
        }
        if (!stored.isEmpty())
            fl::KeyValueStore::instance().set("class_stats",
                                              fl::parseJsonOrThrow(stored.toStdString()));
        Stats s;
        QCOMPARE(s.text().contains(QString::fromUtf8(kNotice)), shown);
        // Nothing is said to be sent where nothing can be; and the page's own line, that the
        // statistics are kept here, is then the whole truth.
        const QString sent = QStringLiteral("sendes til lærersiden");
        const QString nothingSent = QStringLiteral("der er ikke sat nogen klasseserver op, så "
                                                   "intet sendes");
        // Both sentences belong to the notice and exclude each other. In the row "true, no server"
        // the second one shows; in the row "false" neither does.
        QCOMPARE(s.text().contains(sent), shown && server);
        QCOMPARE(s.text().contains(nothingSent), shown && !server);
        // The page's hint says the same as the box.
        const QString kept = QStringLiteral("Statistikken gemmes kun på denne computer.");
        const QString alsoSent = QStringLiteral("Statistikken gemmes på denne computer, og dine "
                                                "samlede tal sendes også til lærersiden (se "
                                                "ovenfor).");
        // The page claims to keep the numbers here only, unless the notice is on and a server is
        // set up. The two hints differ by the word "kun", so neither text is found inside the
        // other.
        QCOMPARE(s.text().contains(kept), !(shown && server));
        QCOMPARE(s.text().contains(alsoSent), shown && server);
        // Above the sheet's first card.
        if (shown)
            QVERIFY(s.text().indexOf(QString::fromUtf8(kNotice)) <
                    s.text().indexOf(QStringLiteral("Statistik")));
    }

    // After an alternating-current circuit, the formula topic "Vekselstrøm" still untried stands
    // under the formula set it belongs to, each set's name once, in menu order.
    void untriedChipsStandUnderTheirSet() {
        FixedTasks tasks({currentExercise()});
        // Answers a circuit topic whose name also exists among the formulas, so a mix-up by name
        // alone would remove the wrong chip.
        fl::recordAnswer("circ:ac|Kompensering", "", true);
        Stats s;
        QStringList order; // captions as "#name", chips as their text, in reading order
        QWidget* chips = nullptr;
        // Goes from a topic chip up to its row and from there to the box that holds captions and
        // rows. A change in that nesting breaks this step.
        for (QPushButton* chip : s.page->findChildren<QPushButton*>())
            if (chip->property("href").toString().startsWith(QStringLiteral("ov:sub:")))
                chips = chip->parentWidget()->parentWidget();
        QVERIFY(chips);
        // Children are listed in the order they were added, which is taken here as the reading
        // order.
        for (QObject* child : chips->children()) {
            // The label is tested first because a QLabel is a QWidget too and would otherwise be
            // treated as a row of chips.
            if (auto* caption = qobject_cast<QLabel*>(child))
                order << "#" + caption->text();
            else if (auto* row = qobject_cast<QWidget*>(child))
                for (QPushButton* chip : row->findChildren<QPushButton*>())
                    order << chip->text();
        }
        const QStringList captions = order.filter(QRegularExpression(QStringLiteral("^#")));
        QCOMPARE(captions,
                 QStringList({"#Formler – el-lære", "#Formler – trefaset", "#Formler – matematik",
                              "#Kredsløb – jævnstrøm", "#Kredsløb – vekselstrøm"}));
        const qsizetype ac = order.indexOf(QStringLiteral("Vekselstrøm"));
        // Also fails when the chip is missing: indexOf then gives -1, which is not greater than
        // the caption's position.
        QVERIFY(ac > order.indexOf(QStringLiteral("#Formler – el-lære")));
        QVERIFY(ac < order.indexOf(QStringLiteral("#Formler – trefaset")));
        // The answered circuit topic has lost its chip, while the formula topic of the same name
        // keeps its own. The words in brackets tell the two apart.
        QVERIFY(!order.contains(QStringLiteral("Kompensering (kredsløb)")));
        QVERIFY(order.contains(QStringLiteral("Kompensering (formler)")));
    }

    // The practice links keep their key whole, "|" and letters such as "æ" included.
    void practiceLinks_data() {
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("href");
        // A pair "store key=value" that the click must leave in the store; the test splits it
        // again.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");
        const QString sub = QString::fromStdString(firstKey("sub:"));
        const QString circ = QString::fromStdString(firstKey("circ:dc|"));
        QTest::newRow("topic row") << sub << "ov:" + sub << "ov_cat=" + sub << "ovelser";
        // An untried circuit topic is offered as a chip.
        QTest::newRow("circuit chip") << sub << "ov:" + circ << "ov_cat=" + circ << "ovelser";
        QTest::newRow("weak topics") << sub << "ov:svag"
                                     << "ov_cat=svag"
                                     << "ovelser";
        // A text task has its own page and store key, and loses its prefix on the way:
        // "ov:tekst:kedel" stores "kedel" under tx_tpl.
        QTest::newRow("text task") << "tekst:kedel"
                                   << "ov:tekst:kedel"
                                   << "tx_tpl=kedel"
                                   << "tekstopgaver";
    }
    void practiceLinks() {
        QFETCH(QString, answered);
        QFETCH(QString, href);
        QFETCH(QString, key);
        QFETCH(QString, target);
        // Checks the row itself: a link to a formula topic must hold a bar, or the test would not
        // show that the bar survives.
        QVERIFY(href.contains(QLatin1Char('|')) || !href.contains(QStringLiteral(":sub")));
        FixedTasks tasks({currentExercise()});
        fl::recordAnswer(answered.toStdString(), "", false);
        Stats s;
        s.click(href);
        QCOMPARE(s.window.currentPageId(), target);
        const QString storeKey = key.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value may hold that sign itself.
        const QString value = key.section(QLatin1Char('='), 1);
        QCOMPARE(QString::fromStdString(shelltest::stored(storeKey.toStdString()).str()), value);
        if (target == QStringLiteral("ovelser")) {
            auto* box = s.window.cachedPage(target)->findChild<QComboBox*>();
            QCOMPARE(box->currentData().toString(), value);
            // The stored choice must also be used: the last exercise asked for has to come from
            // the topic that the link names.
            QCOMPARE(QString::fromStdString(tasks.exerciseKeys.back()), value);
        }
    }

    void formulaLinkOpensTheFormula() {
        // The second argument files the answer under a formula as well, which gives the page its
        // link to "ohm".
        fl::recordAnswer(firstKey("sub:"), "ohm", false);
        Stats s;
        s.click(QStringLiteral("go:ohm"));
        QCOMPARE(s.window.currentPageId(), QStringLiteral("ohm"));
    }

    void otherLinksAreIgnored() {
        fl::recordAnswer(firstKey("sub:"), "", true);
        Stats s;
        // Set up after the window has opened the page, so that first navigation is not counted.
        QSignalSpy navigated(&s.window, &app::MainWindow::navigated);
        // The signal is sent by hand, as these links do not stand on the page. "OV:svag" differs
        // from a working link only in its capitals, so the prefix must match case.
        for (const char* href : {"gl:Spænding", "act:other", "OV:svag", "https://x"})
            emit s.sheet()->action(QString::fromUtf8(href));
        QCOMPARE(navigated.count(), 0);
        QCOMPARE(s.window.currentPageId(), QStringLiteral("statistik"));
    }

    void reset() {
        fl::recordAnswer(firstKey("sub:"), "", true);
        fl::ExamEntry exam;
        exam.date = "1.12.2026";
        exam.topic = "Alt";
        exam.right = 3;
        exam.total = 4;
        exam.time = "1:05";
        exam.save();
        Stats s;
        QVERIFY(s.text().contains(QStringLiteral("Dine seneste eksamener")));
        const QString before = s.html();
        // The store is compared as well as the page, so an answer of "Nej" that deleted quietly,
        // without drawing the page again, would be caught.
        const std::string stored = shelltest::stored("ov_stats").dump();
        QString asked;
        {
            // This handler ends with the block, so the second question below is met by the handler
            // that answers "Ja" and not by this one.
            modaltest::OnModal no([&](QWidget* m) {
                asked = modaltest::boxText(m);
                modaltest::press(m, QStringLiteral("Nej"));
            });
            s.click(QStringLiteral("act:streset"));
        }
        // The question names all it deletes, and all it names is deleted: the exam list too.
        QCOMPARE(asked, QStringLiteral("Vil du slette al din statistik – dine svar i Øvelser, "
                                       "Tekstopgaver og Eksamen og listen over dine seneste "
                                       "eksamener? Det kan ikke fortrydes."));
        QCOMPARE(s.html(), before);
        QCOMPARE(shelltest::stored("ov_stats").dump(), stored);
        QCOMPARE(fl::loadExamHistory().size(), std::size_t(1));
        modaltest::OnModal yes([](QWidget* m) { modaltest::press(m, QStringLiteral("Ja")); });
        s.click(QStringLiteral("act:streset"));
        QVERIFY(s.text().contains(QStringLiteral("Du har ikke svaret på nogen opgaver endnu.")));
        QVERIFY(fl::loadExamHistory().empty());
        // The next answer brings back no old exam.
        fl::recordAnswer(firstKey("sub:"), "", true);
        // Draws the page again; without it the check below would read the sheet from before the
        // new answer.
        s.page->onShown();
        QVERIFY(!s.text().contains(QStringLiteral("Dine seneste eksamener")));
    }

    // A policy change while the question is open drops the page only after the answer.
    void policyWaitsForTheQuestion() {
        fl::recordAnswer(firstKey("sub:"), "", true);
        Stats s;
        // Turns null when the page is destroyed, which lets the test watch for that without
        // touching a dead object.
        QPointer<app::Page> page(s.page);
        bool kept = false;
        // Runs while the question is open, inside the click further down. The wait lets the event
        // loop turn, so a page that was to be dropped too early would be gone before kept is read.
        modaltest::OnModal step([&](QWidget* m) {
            fl::settings().profile = "andet";
            s.window.applyPolicy();
            QTest::qWait(200);
            kept = page && s.window.cachedPage(QStringLiteral("statistik")) == page.data();
            modaltest::press(m, QStringLiteral("Ja"));
        });
        s.click(QStringLiteral("act:streset"));
        QVERIFY(kept);
        // The answer "Ja" still takes effect, although the policy changed while the question stood
        // open.
        QVERIFY(fl::practiceStats().t.empty());
        // The page goes when the event loop gets to it, not necessarily before the click returns,
        // so this waits instead of checking once.
        QTRY_VERIFY(page.isNull());
        // The settings are shared, so the profile is cleared for the tests that follow.
        fl::settings().profile.clear();
    }

    void storedExamTextsAreText() {
        // An answer is needed too, because a page without any shows only the invitation to start.
        fl::recordAnswer(firstKey("sub:"), "", true);
        // Written straight to the store, under the short names of the saved form, to stand for
        // whatever text may be stored there.
        fl::JsonValue entry = fl::JsonValue::makeObject();
        entry["d"] = "<b>x";
        entry["c"] = "Alt";
        entry["s"] = 3;
        entry["n"] = 4;
        entry["t"] = "1:05";
        fl::JsonValue list = fl::JsonValue::makeArray();
        list.asArray().push_back(entry);
        fl::KeyValueStore::instance().set("exam_hist", list);
        Stats s;
        // The plain text holds the tag only when it was escaped; read as markup, it would vanish
        // and leave a bold "x".
        QVERIFY2(s.text().contains(QStringLiteral("<b>x")), qPrintable(s.text()));
        QVERIFY(s.text().contains(QStringLiteral("Dine seneste eksamener")));
    }

    // The levels of the topic table read at 4,5 : 1 on their ground in both themes, the amber
    // "På vej" as well as the others.
    void levelsRead() {
        const std::vector<std::string> keys = fl::topicKeys();
        // Stærk, På vej, Svag and For få svar.
        const std::pair<int, int> answers[] = {{6, 6}, {3, 4}, {1, 4}, {1, 1}};
        for (std::size_t i = 0; i < std::size(answers); ++i)
            for (int n = 0; n < answers[i].second; ++n)
                fl::recordAnswer(keys.at(i), "", n < answers[i].first);
        app::setThemeMode(1);
        Stats s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        for (const bool dark : {false, true}) {
            // setTheme moves on from the current theme without taking a target, so it is called
            // until the palette is the wanted one.
            while (fl::palette().dark != dark)
                s.window.setTheme();
            app::SheetView* sheet = s.sheet();
            // Scrolls the sheet into view before its viewport is painted to the image.
            s.page->ensureWidgetVisible(sheet);
            const QImage image = contrasttest::painted(sheet->viewport());
            for (const char* level : {"Stærk", "På vej", "Svag", "For få svar"}) {
                // Whole words in exact case, so "Svag" is not found inside words such as
                // "svageste".
                const QTextCursor found = sheet->document()->find(
                    QString::fromUtf8(level), 0,
                    QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
                QVERIFY2(!found.isNull(), level);
                // The found cursor stands at the end of the word. This copy is moved to its start,
                // and the two cursor rectangles together span the word.
                QTextCursor start = found;
                start.setPosition(found.selectionStart());
                // One pixel is taken off the top and bottom, so that lines at the row's edge do
                // not count as text. The rectangle fits the image because both use viewport
                // coordinates.
                const QRect region =
                    sheet->cursorRect(start).united(sheet->cursorRect(found)).adjusted(0, 1, 0, -1);
                const double contrast = contrasttest::textContrast(image, region);
                const QByteArray about = QByteArray(level) + (dark ? " dark: " : " light: ") +
                                         QByteArray::number(contrast, 'f', 2);
                QVERIFY2(contrast >= 4.5, about.constData());
            }
            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty())
                QVERIFY(
                    s.window.grab().save(dir + (dark ? QStringLiteral("/statistik-dark.png")
                                                     : QStringLiteral("/statistik-light.png"))));
        }
    }

    void themeChangeRendersAgain() {
        fl::recordAnswer(firstKey("sub:"), "", true);
        Stats s;
        // Recorded behind the page's back: the sheet still shows one answer, so the number 2 can
        // only come from drawing it again.
        fl::recordAnswer(firstKey("sub:"), "", true);
        app::setThemeMode(2);
        // Sent by hand, since setThemeMode is called here without going through the window.
        emit s.window.themeChanged();
        QVERIFY(s.text().contains(QStringLiteral("Opgaver besvaret")));
        QVERIFY(s.html().contains(QStringLiteral(">2<")));
    }
};

// Supplies main. The class is declared in a .cpp file, so its generated meta-object code has to be
// included below it.
QTEST_MAIN(TestStatistikPage)
#include "tst_statistik_page.moc"
