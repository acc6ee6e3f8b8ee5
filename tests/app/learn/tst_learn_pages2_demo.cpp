// Drives the statistics, formula-card, worksheet and teacher-task pages with the engine's own
// content in the light and the dark theme, as a student meets them. Saves the window as PNG
// files in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include "catalogue/random_values.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "core/clock.h"
#include "core/store.h"
#include "learn/formula_exercise.h"
#include "learn/practice_stats.h"
#include "learn/progress/card_progress.h"
#include "learn/progress/exam_history.h"
#include "learn/topics.h"
#include "learn_fixture.h"
#include "loopback_server.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/card.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

// The first wait runs with or without a picture, so the page's pending events are handled in both
// cases; the longer one is spent only when a directory is set. The directory must exist already,
// since saving does not create it. A failed QVERIFY here returns from this helper only: the
// failure is recorded, but pages() goes on.
void shootAfterFadeIn(QWidget* window, const QString& name) {
    QTest::qWait(80);
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (!dir.isEmpty()) {
        QTest::qWait(220); // past the page's fade-in
        QVERIFY(window->grab().save(QDir(dir).filePath(name + ".png")));
    }
}

// The position is taken relative to the page's content, not the viewport, so the result does not
// depend on how far the page is scrolled now. w must lie inside page->widget(). The scroll bar
// clamps values outside its range.
void scrollTo(app::Page* page, QWidget* w) {
    QTest::qWait(50);
    page->verticalScrollBar()->setValue(w->mapTo(page->widget(), QPoint(0, 0)).y() - 12);
}

} // namespace

class TestLearnPages2Demo : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // The time zone is set before the shell starts, because the fixed moment in pages() is 08:05
    // UTC and reads as 09:05 only in Copenhagen. The exercise source ignores the topic it is asked
    // for.
    void initTestCase() {
        qputenv("TZ", "Europe/Copenhagen");
        shell.startInMemory();
        fl::exerciseSource() = [](const std::string&) {
            return fl::makeFormulaExercise("El-lære", "");
        };
    }
    void cleanupTestCase() {
        fl::exerciseSource() = nullptr;
        app::setThemeMode(0);
    }
    // Runs before each theme's row, so practice recorded in the light run does not add to the
    // figures of the dark one.
    void init() {
        shell.reset();
        fl::resetStats();
        fl::cardProgress().clear();
        fl::resetCircuitState();
    }

    // The number goes to setThemeMode(); the text serves only as the ending of the picture names.
    void pages_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("dark") << 2 << "dark";
    }

    void pages() {
        QFETCH(int, mode);
        QFETCH(QString, theme);
        app::setThemeMode(mode);
        // A fixed seed, set again for each theme, lets the random draws repeat from run to run.
        fl::rng().seed(11);
        const std::int64_t now = 1'741'939'500'000; // 14.3.2025 09:05
        fl::ClockOverride clock([now] { return now; });
        app::MainWindow window;
        window.resize(1320, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Statistics after some practice.
        int i = 0;
        // Six topics at most get 3 + i % 4 answers each: 3, 4, 5, 6, 3 and 4, together 25. The
        // last argument is false when k + i divides by 3, so topic 0 records false, true, true and
        // the topics get different mixtures.
        for (const std::string& key : fl::topicKeys()) {
            for (int k = 0; k < 3 + i % 4; ++k)
                fl::recordAnswer(key, k % 2 ? "ohm" : "", (k + i) % 3 != 0);
            if (++i == 6)
                break;
        }
        // The exam and the value below are stored before navigating, so they are in place when the
        // page is shown.
        fl::ExamEntry exam{"12.3.2025", "El-lære", 7, 10, "8:14"};
        exam.save();
        fl::KeyValueStore::instance().set("class_stats", true);
        window.navigate(QStringLiteral("statistik"));
        shootAfterFadeIn(&window, "statistik-" + theme);

        // Formula cards: a front with its hint, a back, a finished pass.
        window.navigate(QStringLiteral("formelkort"));
        app::Page* page = window.cachedPage(QStringLiteral("formelkort"));
        button(page, QStringLiteral("Start"))->click();
        app::SheetView* face = view(page, "face");
        if (!clickLink(face, QStringLiteral("fc:hint")))
            qWarning("no hint link on the first card");
        shootAfterFadeIn(&window, "formelkort-front-" + theme);
        QTest::keyClick(page, Qt::Key_Space);
        shootAfterFadeIn(&window, "formelkort-back-" + theme);
        // Key 2 is pressed in rounds 0, 3, 6 and so on, key 3 in the others, so the pass holds
        // mixed marks. The button text must match to its two spaces. The cap of 40 keeps the loop
        // from running for ever.
        for (int n = 0; n < 40 && button(page, QStringLiteral("Spring over")) == nullptr &&
                        button(page, QStringLiteral("✓ Kunne den  [3]"));
             ++n) {
            QTest::keyClick(page, n % 3 == 0 ? Qt::Key_2 : Qt::Key_3);
            QTest::keyClick(page, Qt::Key_Space);
        }
        // Plays out what is left with key 3 alone until the card view shows the end of the round.
        // Reaching it is not asserted: after 40 tries the picture is taken as things stand.
        for (int n = 0; n < 40 && !face->toPlainText().contains(QStringLiteral("Runden")); ++n) {
            QTest::keyClick(page, Qt::Key_Space);
            QTest::keyClick(page, Qt::Key_3);
        }
        shootAfterFadeIn(&window, "formelkort-done-" + theme);

        // A worksheet of five with its facit.
        window.navigate(QStringLiteral("opgaveark"));
        page = window.cachedPage(QStringLiteral("opgaveark"));
        auto boxes = shown<QComboBox>(page);
        // Boxes are addressed by position, so a box placed ahead of this one would shift the
        // index.
        boxes.at(1)->setCurrentIndex(0);
        button(page, QStringLiteral("Lav nyt opgaveark"))->click();
        button(page, QStringLiteral("Vis facit"))->click();
        shootAfterFadeIn(&window, "opgaveark-" + theme);
        // The wait comes before the maximum is read, since the scroll range grows only once the
        // opened facit is laid out.
        QTest::qWait(200);
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        shootAfterFadeIn(&window, "opgaveark-facit-" + theme);

        // Teacher tasks: one with a circuit, its sheet open, and an answer sent.
        shelltest::LoopbackServer server(
            [](const shelltest::HttpRequest&) { return shelltest::HttpAnswer(); });
        // Done before the page opens and the answer is sent, so that the request goes to the local
        // server, which gives every request the same default answer.
        server.pointClients();
        fl::Circuit c = fl::newCircuit();
        // In series the two values add up to 147, so 230 V drives about 1.56 A, with some 73.5 V
        // and 156.5 V over them.
        c.root->children.front()->value = "47";
        fl::CNodePtr second = fl::makeNode("R");
        second->value = "100";
        c.root->children.push_back(second);
        c.src["U"] = "230";
        fl::JsonValue task = fl::JsonValue::makeObject();
        task["id"] = "t1";
        task["title"] = "Serieforbindelse";
        task["text"] = "Find strømmen i kredsløbet og spændingen over hver modstand.\nSkriv "
                       "svaret med enhed.";
        task["due"] = "2025-03-14";
        task["mode"] = "both";
        task["circuit"] = fl::circuitToJson(c);
        fl::JsonValue second_ = fl::JsonValue::makeObject();
        second_["id"] = "t2";
        second_["title"] = "Effekt i et varmelegeme";
        second_["text"] = "Et varmelegeme på 2000 W sluttes til 230 V. Find strømmen.";
        fl::JsonValue reply = fl::JsonValue::makeObject();
        reply["tasks"] = fl::JsonValue::makeArray();
        // The plain task goes in first: the steps below rely on cards[0] being this one and
        // cards[1] the one with the circuit.
        reply["tasks"].asArray().push_back(second_);
        reply["tasks"].asArray().push_back(task);
        reply["updated"] = 3;
        fl::KeyValueStore::instance().set("class_tasks", reply);
        fl::KeyValueStore::instance().set("tasks_updated", 3);
        window.navigate(QStringLiteral("opgaver"));
        page = window.cachedPage(QStringLiteral("opgaver"));
        auto* name = page->findChild<QLineEdit*>(QStringLiteral("studentName"));
        QTest::keyClicks(name, QStringLiteral("Elev A"));
        std::vector<app::Card*> cards;
        for (app::Card* card : shown<app::Card>(page))
            if (card->parentWidget() != page->widget())
                cards.push_back(card);
        // Guards the indexing below. The filter above drops cards that sit directly on the page's
        // content and keeps those nested deeper.
        QCOMPARE(cards.size(), std::size_t(2));
        QLineEdit* answer = shown<QLineEdit>(cards[0]).at(0);
        // 2000 W / 230 V is about 8.7 A, so the answer fits the task of the first card.
        QTest::keyClicks(answer, QStringLiteral("I = 8,7 A"));
        button(cards[0], QStringLiteral("Aflever som løst"))->click();
        button(cards[1], QStringLiteral("Vis tegningen"))->click();
        shootAfterFadeIn(&window, "opgaver-" + theme);
        scrollTo(page, cards[1]);
        shootAfterFadeIn(&window, "opgaver-kreds-" + theme);
    }
};

QTEST_MAIN(TestLearnPages2Demo)
#include "tst_learn_pages2_demo.moc"
