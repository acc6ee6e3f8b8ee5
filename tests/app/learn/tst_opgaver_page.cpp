/*
 * Tests the page where a student sees the teacher's tasks: fetching the list, handing in answers,
 * and viewing or opening an attached circuit. Most tests seed the key-value store, build a
 * TeacherTasks, which opens the page in a real main window, and then press its buttons and type in
 * its fields. Tests of the network start a loopback HTTP server and aim the client at it before
 * the page is built. Results are read from visible labels, from the requests the server received
 * and from the JSON left in the store. The store, the feature locks and the working circuit are
 * shared between tests, so their setup has to come before the window that reads them.
 */
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn_fixture.h"
#include "loopback_server.h"
#include "modal_steps.h"
#include "server/server_client.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/card.h"
#include "widgets/message_dialog.h"
#include "widgets/page.h"

using namespace learntest;
using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;

namespace {

// 14 March 2025, 09:05 in Copenhagen.
constexpr std::int64_t kNow = 1'741'939'500'000;

fl::KeyValueStore& store() {
    return fl::KeyValueStore::instance();
}

fl::JsonValue json(const std::string& text) {
    return fl::parseJsonOrThrow(text);
}

// A resistor circuit of its mode with one value typed.
fl::JsonValue circuitJson(const std::string& mode, const std::string& value) {
    fl::Circuit c = fl::newCircuit();
    c.mode = mode;
    // The value lands on the root's first child, so newCircuit() has to supply one. The tests that
    // open a circuit read it back from the same place.
    c.root->children.front()->value = value;
    c.src["U"] = "12";
    return fl::circuitToJson(c);
}

// Optional parts are left out rather than stored empty. An empty due date adds no "due" key, and a
// circuit that isn't a JSON object adds no "circuit" key, so passing {} gives a task without a
// drawing.
fl::JsonValue task(const std::string& id, const std::string& title, const fl::JsonValue& circuit,
                   const std::string& mode = "both", const std::string& due = "") {
    fl::JsonValue t = fl::JsonValue::makeObject();
    t["id"] = id;
    t["title"] = title;
    t["text"] = "Find strømmen.";
    if (!due.empty())
        t["due"] = due;
    t["mode"] = mode;
    if (circuit.kind == fl::JsonValue::Object)
        t["circuit"] = circuit;
    return t;
}

// Seeds the same two keys that a successful download fills. The number goes both inside the list
// and under "tasks_updated", and a test that swaps the list under an existing page passes a new
// number along with it.
void storeTasks(std::vector<fl::JsonValue> tasks, double updated = 1) {
    fl::JsonValue reply = fl::JsonValue::makeObject();
    reply["tasks"] = fl::JsonValue::makeArray();
    for (fl::JsonValue& t : tasks)
        reply["tasks"].asArray().push_back(t);
    reply["updated"] = updated;
    store().set("class_tasks", reply);
    store().set("tasks_updated", updated);
}

// Serialised form of a stored value, used to compare the store before and after an action. A
// missing key gives the dump of a default value, so absence can be compared like anything else.
std::string dumpOf(const std::string& key) {
    return store().get(key, fl::JsonValue()).dump();
}

// Opens the task page and offers lookups on it. The clock is declared before the window so that
// the fixed time is in place while the window is built and outlives it. Seed tasks, locks and
// server addresses before constructing this, since the constructor already navigates to the page.
struct TeacherTasks {
    fl::ClockOverride clock{[] { return kNow; }};
    app::MainWindow window;
    app::Page* page = nullptr;

    TeacherTasks() {
        window.resize(1100, 900);
        // A Qt widget counts as visible only when its ancestors are shown too, so without this the
        // visibility checks on the drawing would fail.
        window.show();
        window.navigate(QStringLiteral("opgaver"));
        page = window.cachedPage(QStringLiteral("opgaver"));
    }
    // Skips cards that sit directly on the page's own widget and keeps the ones nested deeper,
    // which are the task cards: one stored task gives a size of 1.
    std::vector<app::Card*> cards() const {
        std::vector<app::Card*> out;
        for (app::Card* c : shown<app::Card>(page))
            if (c->parentWidget() != page->widget())
                out.push_back(c);
        return out;
    }
    // Looks the card up afresh at each call, so it still works after a download has rebuilt the
    // list. With too few cards, at() throws instead of reading past the end.
    app::Card* card(int i = 0) const { return cards().at(std::size_t(i)); }
    QLineEdit* name() const { return page->findChild<QLineEdit*>(QStringLiteral("studentName")); }
    QLabel* pageStatus() const { return page->findChild<QLabel*>(QStringLiteral("pageStatus")); }
    QLabel* taskStatus(int i = 0) const {
        return card(i)->findChild<QLabel*>(QStringLiteral("taskStatus"));
    }
    // The first visible line edit on the card is taken as the answer field, so a new field placed
    // ahead of it would break the sending tests.
    QLineEdit* answer(int i = 0) const { return shown<QLineEdit>(card(i)).at(0); }
    QStringList labels(QWidget* c) const {
        QStringList out;
        for (QLabel* l : shown<QLabel>(c))
            out << l->text();
        return out;
    }
    // Marks a primary button with a trailing "*", so that one list comparison checks texts, order
    // and emphasis together.
    QStringList buttons(app::Card* c) const {
        QStringList out;
        for (QPushButton* b : shown<QPushButton>(c))
            out << b->text() + (b->property("class").toString() == QStringLiteral("primary")
                                    ? QStringLiteral("*")
                                    : QString());
        return out;
    }
    // Types with key events instead of setText(), because QLineEdit emits textEdited for typing
    // but not for setText().
    void typeName(const QString& text) const {
        name()->setFocus();
        name()->clear();
        QTest::keyClicks(name(), text);
    }
    // Replaces the answer on card i and presses the button labelled by how. Callers read the
    // status label straight afterwards, so they rely on the outcome being there when click()
    // returns.
    void send(const QString& text, const QString& how = QStringLiteral("Aflever som løst"),
              int i = 0) const {
        answer(i)->clear();
        QTest::keyClicks(answer(i), text);
        button(card(i), how)->click();
    }
};

// Makes the request directly, without the page, and returns the client's own error text. Expected
// messages are built from it, so a test checks that the page passes the reason on and doesn't
// depend on its wording. The client must already point at the test's server or port.
QString clientError(bool fetch) {
    app::ServerClient client("");
    std::string reply;
    std::string error;
    if (fetch)
        client.fetchTasks(reply, error);
    else
        client.sendTaskAnswers("{}", error);
    return QString::fromStdString(error);
}

} // namespace

class TestOpgaverPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        // Fixes the zone before any time is formatted, so that kNow reads 09:05 whatever zone the
        // machine is in.
        qputenv("TZ", "Europe/Copenhagen");
        // Moves Qt's standard paths to test locations before the shell starts, which keeps the
        // user's own files out of the run.
        QStandardPaths::setTestModeEnabled(true);
        shell.start();
    }
    void init() {
        shell.reset();
        fl::settings().lockedFeatures.clear();
        fl::resetCircuitState();
    }
    // QVERIFY and QCOMPARE leave a test early when they fail. Clearing the locks here means they
    // are lifted in that case too.
    void cleanup() { fl::settings().lockedFeatures.clear(); }

    // Tells two empty states apart: no list has been stored yet, and a list was stored but holds
    // no tasks.
    void nothingStored() {
        TeacherTasks t;
        QVERIFY(t.labels(t.page).contains(
            QStringLiteral("Ingen opgaver endnu. Opgaverne hentes, når programmet starter med "
                           "internet – eller tryk \"Hent opgaver igen\".")));
        storeTasks({}, 2);
        // The page is already open, so it is told directly that it is shown, which makes it pick
        // up the list stored a moment ago.
        t.page->onShown();
        QVERIFY(t.labels(t.page).contains(
            QStringLiteral("Din lærer har ikke sendt nogen opgaver lige nu.")));
    }

    // An empty "shown" means the expected text can't be written down here and is built in
    // download() from the client's error. Two of the rows answer 200 with an unusable body, which
    // tests the check of the content apart from the check of the status.
    void download_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tasks") << 200 << R"({"tasks":[{"id":"t1","title":"Ohm"}],"updated":7})"
                               << "Opgaverne er hentet 09:05.";
        QTest::newRow("tasks not a list") << 200 << R"({"tasks":"x"})"
                                          << "Uventet svar fra serveren.";
        QTest::newRow("not json") << 200 << "<html>"
                                  << "Uventet svar fra serveren.";
        QTest::newRow("server error") << 500 << R"({"error":"Fejl <b>x</b>"})"
                                      << "";
    }
    void download() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, shown);
        // An older list is in place first, so that a failed download has something it could
        // wrongly overwrite.
        storeTasks({task("old", "Gammel", {})}, 3);
        const std::string before = dumpOf("class_tasks");
        LoopbackServer server([&](const HttpRequest&) {
            HttpAnswer a;
            a.status = status;
            a.body = body.toStdString();
            return a;
        });
        server.pointClients();
        TeacherTasks t;
        // This sends a request of its own, but before the button is pressed, so requests().back()
        // below is still the one from the page.
        if (shown.isEmpty())
            shown = QStringLiteral("Kunne ikke hente opgaverne: ") + clientError(true);
        button(t.page, QStringLiteral("Hent opgaver igen"))->click();
        QCOMPARE(t.pageStatus()->text(), shown);
        // The server error row carries "<b>" in its message, so the label must be plain text or
        // the tag would be rendered.
        QCOMPARE(t.pageStatus()->textFormat(), Qt::PlainText);
        QCOMPARE(server.requests().back().path, std::string("/api/tasks"));
        QVERIFY(button(t.page, QStringLiteral("Hent opgaver igen"))->isEnabled());
        if (status == 200 && body.contains(QStringLiteral("t1"))) {
            QCOMPARE(t.cards().size(), std::size_t(1));
            QVERIFY(t.labels(t.card()).contains(QStringLiteral("Ohm")));
            // "old" was marked as seen when the page opened with the stored list, and the download
            // adds "t1" to it instead of starting over.
            QCOMPARE(dumpOf("tasks_seen"), std::string(R"({"old":true,"t1":true})"));
            QCOMPARE(dumpOf("tasks_updated"), std::string("7"));
        } else {
            // A failed fetch leaves the stored list untouched and the old task on the page.
            QCOMPARE(dumpOf("class_tasks"), before);
            QVERIFY(t.labels(t.card()).contains(QStringLiteral("Gammel")));
        }
    }

    void closedPort() {
        std::uint16_t port = 0;
        {
            // Borrows a port number from a server that is gone by the end of the block, so nothing
            // is listening there when the client connects.
            LoopbackServer gone([](const HttpRequest&) { return HttpAnswer(); });
            port = gone.port;
        }
        app::ServerClientSeam::pointAtLoopback(port, LoopbackServer::shortLimits());
        const QString expected = QStringLiteral("Kunne ikke hente opgaverne: ") + clientError(true);
        TeacherTasks t;
        button(t.page, QStringLiteral("Hent opgaver igen"))->click();
        QCOMPARE(t.pageStatus()->text(), expected);
        // The fixed prefix is 28 characters long, so more than 30 means the client added at least
        // three of its own. Without this, an empty error would match on both sides and pass.
        QVERIFY(expected.size() > 30);
        app::ServerClientSeam::reset();
    }

    void sending() {
        // The handler captures this by reference, so assigning to it later changes what the server
        // answers from then on.
        std::string reply = "{}";
        LoopbackServer server([&](const HttpRequest&) {
            HttpAnswer a;
            a.body = reply;
            return a;
        });
        server.pointClients();
        storeTasks({task("t1", "Ohm", {})});
        {
            TeacherTasks t;
            // Sending without a name is stopped on the page: the status asks for one, the focus
            // moves to the name field and no request goes out.
            t.send(QStringLiteral("x"));
            QCOMPARE(t.taskStatus()->text(), QStringLiteral("Skriv dit navn øverst først."));
            QCOMPARE(t.window.focusWidget(), t.name());
            QVERIFY(server.requests().empty());

            t.typeName(QStringLiteral("Elev A"));
            // The spaces around the answer are trimmed before sending, so the server receives "I =
            // 2 A".
            t.send(QStringLiteral("  I = 2 A  "));
            QCOMPARE(t.taskStatus()->text(), QStringLiteral("Afleveret 14.3.2025 09:05"));
            QCOMPARE(server.requests().size(), std::size_t(1));
            const HttpRequest sent = server.requests().back();
            QCOMPARE(sent.path, std::string("/api/tasks/answer"));
            const fl::JsonValue body = json(sent.body);
            QCOMPARE(body.member("answer").str(), std::string("I = 2 A"));
            QCOMPARE(body.member("status").str(), std::string("done"));
            QCOMPARE(body.member("name").str(), std::string("Elev A"));
            QCOMPARE(body.member("id").str(), std::string("t1"));
            const QString uid = QString::fromStdString(body.member("uid").str());
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(uid).hasMatch());
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                        .match(QString::fromStdString(body.member("machine").str()))
                        .hasMatch());
            // The id sent as "uid" is also kept in the store, where the dump adds the JSON quotes.
            // The question sent next must carry the same id.
            QCOMPARE(QString::fromStdString(dumpOf("class_uid")), '"' + uid + '"');

            t.send(QStringLiteral("Hvad med P?"), QStringLiteral("Send som spørgsmål"));
            QCOMPARE(t.taskStatus()->text(), QStringLiteral("Sendt som spørgsmål 14.3.2025 09:05"));
            QCOMPARE(json(server.requests().back().body).member("uid").str(), uid.toStdString());

            // A refusal stores nothing.
            const std::string answers = dumpOf("task_answers");
            // The reply now holds an error, and its text must appear after the page's own prefix.
            reply = R"({"error":"Lukket"})";
            t.send(QStringLiteral("igen"));
            QCOMPARE(t.taskStatus()->text(), QStringLiteral("Kunne ikke sende: Lukket"));
            QCOMPARE(dumpOf("task_answers"), answers);
        }
        // After a restart the stored answer and its state come back.
        store().load();
        TeacherTasks again;
        QCOMPARE(again.taskStatus()->text(), QStringLiteral("Sendt som spørgsmål 14.3.2025 09:05"));
        QCOMPARE(again.answer()->text(), QStringLiteral("Hvad med P?"));
        QCOMPARE(again.name()->text(), QStringLiteral("Elev A"));
    }

    // Texts from the server and the store show as typed.
    void serverTextsAreText() {
        // The due date is split at its dashes and turned round without checking the parts, so
        // "2025-<i>-1" becomes "1.<i>.2025". It therefore has to be shown as plain text like the
        // title.
        fl::JsonValue t = task("t1", "<b>T</b>", circuitJson("dc", "10"), "both", "2025-<i>-1");
        t["text"] = "a<b\nnæste linje";
        storeTasks({t});
        store().set("task_answers", json(R"({"t1":{"status":"done","answer":"x","at":"<b>y"}})"));
        TeacherTasks p;
        const QStringList labels = p.labels(p.card());
        QVERIFY2(labels.contains(QStringLiteral("<b>T</b>")), qPrintable(labels.join('\n')));
        QVERIFY(labels.contains(
            QStringLiteral("Afleveres 1.<i>.2025 · Kredsløb vedhæftet (jævnstrøm)")));
        // The task text is the exception: it is escaped and its line breaks become <br>, so "a<b"
        // turns into "a&lt;b".
        QVERIFY(labels.contains(QStringLiteral("a&lt;b<br>næste linje")));
        QCOMPARE(p.taskStatus()->text(), QStringLiteral("Afleveret <b>y"));
        // Any other label that contains "<" must be plain text. Labels with <br> are skipped
        // because they were escaped on purpose.
        for (QLabel* l : shown<QLabel>(p.card()))
            if (l->text().contains(QLatin1Char('<')) && !l->text().contains(QStringLiteral("<br>")))
                QCOMPARE(l->textFormat(), Qt::PlainText);
    }

    // A task of megabytes shows its start on the card and the whole in a view that scrolls;
    // an overlong title or date ends in "…".
    void longTaskText() {
        // Doubles the sentence until it passes a million characters, then cuts at the last space
        // at or before that position. The text thus ends on a whole word with no trailing space.
        std::string text = "Beregn kortslutningsstrømmen i punkt B, og vis dine mellemregninger. ";
        while (text.size() < 1'000'000)
            text += text;
        text.resize(text.rfind(' ', 1'000'000));
        fl::JsonValue t = task("t1", std::string(300, 'T'), fl::JsonValue());
        t["text"] = text;
        t["due"] = text;
        storeTasks({t});
        TeacherTasks p;
        const QStringList labels = p.labels(p.card());
        // A title of 300 characters is cut to its first 200 plus the ellipsis.
        QVERIFY(labels.contains(QString(200, QLatin1Char('T')) + QStringLiteral("…")));
        // The task text and the due date are both about a million characters here, so this limit
        // fails if either reaches a label uncut.
        for (const QString& label : labels)
            QVERIFY2(label.size() < 2000, qPrintable(QString::number(label.size())));
        QPushButton* whole = nullptr;
        for (QPushButton* b : shown<QPushButton>(p.card()))
            if (b->text() == QStringLiteral("Vis hele opgaven"))
                whole = b;
        QVERIFY(whole);
        whole->click();
        auto* view = p.page->findChild<app::MessageDialog*>();
        QVERIFY(view);
        // The view may hold line breaks where the text has spaces. Turning them back one for one
        // leaves the length unchanged and lets the whole text be compared.
        QCOMPARE(view->viewText().replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 QString::fromStdString(text));
        delete view;
    }

    void crumbs() {
        // Three cards for three forms of the line under the title: date and circuit, circuit
        // alone, and neither. The third has mode "both" but no circuit, so it gets the two sending
        // buttons and none for a drawing.
        storeTasks({task("a", "A", circuitJson("dc", "10"), "both", "2025-03-14"),
                    task("b", "B", circuitJson("ac", "10")), task("c", "C", {}, "both")});
        TeacherTasks t;
        QVERIFY(t.labels(t.card(0)).contains(
            QStringLiteral("Afleveres 14.03.2025 · Kredsløb vedhæftet (jævnstrøm)")));
        QVERIFY(t.labels(t.card(1)).contains(QStringLiteral("Kredsløb vedhæftet (vekselstrøm)")));
        QCOMPARE(t.buttons(t.card(2)), QStringList({"Aflever som løst*", "Send som spørgsmål"}));
    }

    // Each row gives a task mode, a locked feature if there is one, the buttons expected in order
    // and whether the notice appears. The "*" moves with the mode: "view" puts it on the drawing,
    // while "both" puts it on the first of the two ways to open. The unknown mode "x" still offers
    // the guide, here without emphasis because the other way is locked. The notice is expected
    // where a lock leaves nothing but the drawing.
    void modes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QStringList>("shownButtons");
        QTest::addColumn<bool>("notice");
        QTest::newRow("view") << "view"
                              << "" << QStringList{"Vis tegningen*"} << false;
        QTest::newRow("full") << "full"
                              << "" << QStringList{"Vis tegningen", "Åbn i Tegn et kredsløb*"}
                              << false;
        QTest::newRow("guide") << "guide"
                               << "" << QStringList{"Vis tegningen", "Åbn fremgangsmåden*"}
                               << false;
        QTest::newRow("both") << "both"
                              << ""
                              << QStringList{"Vis tegningen", "Åbn i Tegn et kredsløb*",
                                             "Åbn fremgangsmåden"}
                              << false;
        QTest::newRow("other") << "x"
                               << "kreds" << QStringList{"Vis tegningen", "Åbn fremgangsmåden"}
                               << false;
        QTest::newRow("guide switched off") << "guide"
                                            << "kredsguide" << QStringList{"Vis tegningen"} << true;
    }
    void modes() {
        QFETCH(QString, mode);
        QFETCH(QString, locked);
        QFETCH(QStringList, shownButtons);
        QFETCH(bool, notice);
        if (!locked.isEmpty())
            fl::settings().lockedFeatures = {locked.toStdString()};
        storeTasks({task("t", "T", circuitJson("dc", "10"), mode.toStdString())});
        TeacherTasks t;
        QStringList got = t.buttons(t.card());
        // The sending buttons don't depend on the mode, so they are taken out before the
        // comparison.
        got.removeAll(QStringLiteral("Aflever som løst*"));
        got.removeAll(QStringLiteral("Send som spørgsmål"));
        QCOMPARE(got, shownButtons);
        QCOMPARE(t.labels(t.card()).contains(
                     QStringLiteral("Din lærer har slået jævnstrøm i Tegn et kredsløb fra lige nu, "
                                    "så kredsløbet kan kun vises som tegning.")),
                 notice);
    }

    // Showing the sheet borrows the working circuit and stores nothing.
    void showDrawingTwice() {
        // Both stored drawings differ in value from the task's 10, so an overwrite by the task
        // would show in the comparison.
        store().set("kreds", circuitJson("dc", "47"));
        store().set("kreds_ac", circuitJson("ac", "22"));
        storeTasks({task("t", "T", circuitJson("dc", "10"))});
        TeacherTasks t;
        // Taken after the page is built, so any later difference comes from showing the drawing.
        const std::string working = fl::circuitToJson(fl::currentCircuit()).dump();
        const std::string dc = dumpOf("kreds");
        const std::string ac = dumpOf("kreds_ac");
        button(t.card(), QStringLiteral("Vis tegningen"))->click();
        auto* sheet = t.card()->findChild<app::SheetView*>(QStringLiteral("taskCircuit"));
        QVERIFY(sheet->isVisible());
        QVERIFY(button(t.card(), QStringLiteral("Skjul tegningen")));
        const QString html = QString::fromStdString(sheet->html());
        QVERIFY2(html.contains(QStringLiteral("Det er opgivet")), qPrintable(html));
        QVERIFY(!sheet->toPlainText().contains(QStringLiteral("kunne ikke")));
        button(t.card(), QStringLiteral("Skjul tegningen"))->click();
        QVERIFY(!sheet->isVisible());
        // Shows the sheet a second time before comparing, which covers reopening as well as the
        // first render.
        button(t.card(), QStringLiteral("Vis tegningen"))->click();
        QCOMPARE(fl::circuitToJson(fl::currentCircuit()).dump(), working);
        QCOMPARE(dumpOf("kreds"), dc);
        QCOMPARE(dumpOf("kreds_ac"), ac);
    }

    void unreadableCircuit() {
        // A JSON object, so task() attaches it and the card offers its buttons, but it can't be
        // read as a circuit. The drawing shows the message in its sheet, while opening shows it in
        // the page status and stays on the page.
        storeTasks({task("t", "T", json(R"({"root":1})"))});
        TeacherTasks t;
        button(t.card(), QStringLiteral("Vis tegningen"))->click();
        auto* sheet = t.card()->findChild<app::SheetView*>(QStringLiteral("taskCircuit"));
        QVERIFY(sheet->toPlainText().contains(QStringLiteral("Kredsløbet kunne ikke læses.")));
        button(t.card(), QStringLiteral("Åbn i Tegn et kredsløb"))->click();
        QCOMPARE(t.pageStatus()->text(), QStringLiteral("Kredsløbet kunne ikke læses."));
        QCOMPARE(t.window.currentPageId(), QStringLiteral("opgaver"));
    }

    // The circuit's mode picks both the page and the store key: "ac" leads to "kredsac" and
    // "kreds_ac". No drawing is stored beforehand, so no question is expected and no dialog
    // handler is set up.
    void openAcCircuit() {
        const fl::JsonValue circuit = circuitJson("ac", "33");
        storeTasks({task("t", "T", circuit)});
        TeacherTasks t;
        button(t.card(), QStringLiteral("Åbn i Tegn et kredsløb"))->click();
        QCOMPARE(t.window.currentPageId(), QStringLiteral("kredsac"));
        fl::Circuit stored;
        QVERIFY(fl::circuitFromJson(store().get("kreds_ac", fl::JsonValue()), stored));
        QCOMPARE(stored.root->children.front()->value, std::string("33"));
        QCOMPARE(stored.mode, std::string("ac"));
    }

    void openLockedCircuit() {
        // This lock is in place before the list is built, so the guide button is missing and the
        // lookup finds nothing.
        fl::settings().lockedFeatures = {"kredsguide"};
        store().set("kreds", circuitJson("dc", "47"));
        const std::string dc = dumpOf("kreds");
        storeTasks({task("t", "T", circuitJson("dc", "10"), "both")});
        TeacherTasks t;
        QVERIFY(!button(t.card(), QStringLiteral("Åbn fremgangsmåden")));
        // The page closed after the list was built: the lock page, the drawing kept.
        fl::settings().lockedFeatures = {"kreds"};
        // The button was made before the lock changed, so the lock has to take effect at the
        // click. It must do so before the task's circuit is stored, or the student's 47 would be
        // lost.
        button(t.card(), QStringLiteral("Åbn i Tegn et kredsløb"))->click();
        QCOMPARE(t.window.currentPageId(), QStringLiteral("laast"));
        QCOMPARE(dumpOf("kreds"), dc);
    }

    // A drawing of the student's own is replaced only after a yes.
    void replacingADrawingIsAsked() {
        store().set("kreds", circuitJson("dc", "47"));
        const std::string own = dumpOf("kreds");
        storeTasks({task("t", "T", circuitJson("dc", "10"))});
        TeacherTasks t;
        QString asked;
        {
            modaltest::OnModal no([&](QWidget* m) {
                asked = modaltest::boxText(m);
                modaltest::press(m, QStringLiteral("Nej"));
            });
            button(t.card(), QStringLiteral("Åbn i Tegn et kredsløb"))->click();
        }
        // After a no, the student's drawing is unchanged and the task page stays open.
        QCOMPARE(asked,
                 QStringLiteral("Lærerens kredsløb erstatter din egen tegning. Vil du fortsætte?"));
        QCOMPARE(dumpOf("kreds"), own);
        QCOMPARE(t.window.currentPageId(), QStringLiteral("opgaver"));

        modaltest::OnModal yes([](QWidget* m) { modaltest::press(m, QStringLiteral("Ja")); });
        button(t.card(), QStringLiteral("Åbn i Tegn et kredsløb"))->click();
        QCOMPARE(t.window.currentPageId(), QStringLiteral("kreds"));
        fl::Circuit stored;
        QVERIFY(fl::circuitFromJson(store().get("kreds", fl::JsonValue()), stored));
        QCOMPARE(stored.root->children.front()->value, std::string("10"));

        // The same circuit again: nothing to lose, nothing asked.
        t.window.navigate(QStringLiteral("opgaver"));
        // Set to answer no, so an unexpected question would set ran and keep the task page open
        // instead of hanging the test on a dialog.
        modaltest::OnModal none([](QWidget* m) { modaltest::press(m, QStringLiteral("Nej")); });
        button(t.card(), QStringLiteral("Åbn i Tegn et kredsløb"))->click();
        QVERIFY(!none.ran);
        QCOMPARE(t.window.currentPageId(), QStringLiteral("kreds"));
    }

    // Leaves the page and returns twice. With the update number still 4 the same card object must
    // remain, though "tasks_seen" is written again. With 5 and a second task the list is rebuilt.
    void shownAgainOnlyRendersNewTasks() {
        storeTasks({task("t1", "A", {})}, 4);
        TeacherTasks t;
        // QPointer becomes null when its object is destroyed, so it can tell a card that was kept
        // from one that was replaced.
        QPointer<app::Card> first(t.card());
        t.window.navigate(QStringLiteral("hjem"));
        store().remove("tasks_seen");
        t.window.navigate(QStringLiteral("opgaver"));
        QCOMPARE(t.card(), first.data());
        QCOMPARE(dumpOf("tasks_seen"), std::string(R"({"t1":true})"));
        t.window.navigate(QStringLiteral("hjem"));
        storeTasks({task("t1", "A", {}), task("t2", "B", {})}, 5);
        t.window.navigate(QStringLiteral("opgaver"));
        QCOMPARE(t.cards().size(), std::size_t(2));
        // Waits with events running, since a widget removed with deleteLater() is destroyed only
        // when the event loop gets to it.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(dumpOf("tasks_seen"), std::string(R"({"t1":true,"t2":true})"));
    }
};

// Supplies main() and runs the private slots as tests. The class has Q_OBJECT inside a .cpp file,
// so the generated .moc has to be included after it.
QTEST_MAIN(TestOpgaverPage)
#include "tst_opgaver_page.moc"
