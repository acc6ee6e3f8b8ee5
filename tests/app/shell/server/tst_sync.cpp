/*
 * Runs the startup sync against a loopback HTTP server and checks what is sent, what is stored and
 * which notices the main window then shows. Typically a test scripts the server with a handler,
 * points the clients at it, runs the whole sync or one of its steps, and compares the recorded
 * requests, the key-value store and the notice strip's text. The sync works on a thread of its own
 * and its result is handled in the GUI thread's event loop, so events must run before the window
 * is looked at. Store, settings and stop flag are shared by the process, so they are reset before
 * each test and the store again in several case loops. The clock stands still at one instant,
 * which makes stamps and times exact.
 */
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <cstdio>

#include <mutex>
#include <thread>

#include "core/clock.h"
#include "core/json.h"
#include "core/safe_html.h"
#include "core/settings.h"
#include "loopback_server.h"
#include "server/class_settings.h"
#include "server/server_client.h"
#include "shell/main_window.h"
#include "shell/notice_bar.h"
#include "shell/server/sync.h"
#include "shell/server/sync_result.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/message_dialog.h"

using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;
using shelltest::stored;

namespace {

// Seconds, while the clock override returns milliseconds. The 64-bit type holds the product with
// 1000, and the value itself is below 2147483647, so int(nowSec) in the comparisons loses nothing.
// The instant is 22:13:20 UTC, so the 23:13 in the expected texts needs a local zone one hour
// ahead.
constexpr std::int64_t nowSec = 1700000000; // 23:13 in Copenhagen

// Sets the body alone; status and mode keep their defaults, which the tests count on as a
// successful reply.
HttpAnswer ok(const std::string& body) {
    HttpAnswer a;
    a.body = body;
    return a;
}

// The parse result is dropped, so a slip in a literal shows up as a failed comparison later. Where
// validity itself is being tested, as in crashReportIsCappedValidText, parseJson is called
// directly.
fl::JsonValue json(const std::string& text) {
    fl::JsonValue v;
    fl::parseJson(text, v);
    return v;
}

// A payload with something to report, one topic with 3 right in 4 tries. uploadClassStats sends
// this one, while app::emptyClassStats or text that is not JSON sends nothing.
std::string practised() {
    return R"({"exams":{},"topics":{"ohm":{"right":3,"tries":4}}})";
}

// Reads the label whether or not the strip is visible, so a test that cares whether a notice is up
// also has to check isHidden.
QString noticeText(const app::MainWindow& window) {
    return window.findChild<QFrame*>(QStringLiteral("notice"))->findChild<QLabel*>()->text();
}

// Clicks the first QPushButton found under the strip, so the close button has to come before any
// other push button there. The click is handled before it returns, and the next waiting notice can
// be read at once.
void closeNotice(const app::MainWindow& window) {
    window.findChild<QFrame*>(QStringLiteral("notice"))->findChild<QPushButton*>()->click();
}

// Pixels of pure red, the colour a restyled or an image notice would bring.
int redPixels(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The bool adds 0 or 1. Pure red (255, 0, 0) counts; a smoothed edge halfway to white,
            // about (255, 128, 128), does not, since its green is not below 60.
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return count;
}

// Words up to about size bytes, ending at a word.
std::string longText(std::size_t size) {
    std::string text =
        "Husk rapporten om kortslutningsstrøm & sløjfeimpedans (Z < 1 Ω) på fredag. ";
    // Doubling reaches megabytes in a few steps, and stops at the first length that is at least
    // size.
    while (text.size() < size)
        text += text;
    // rfind looks backwards from index size, so the text ends just before a space and is at most
    // size bytes long. Cutting at a space cannot split a UTF-8 letter. size must be at least 4,
    // the index of the first space; below that rfind finds nothing and resize throws.
    text.resize(text.rfind(' ', size));
    return text;
}

// Keeps the order of the requests, so comparing the whole vector checks the sequence of a run and
// that nothing extra was asked.
std::vector<std::string> paths(const LoopbackServer& server) {
    std::vector<std::string> out;
    for (const HttpRequest& r : server.requests())
        out.push_back(r.path);
    return out;
}

// Exactly 24 lower-case hex digits. The kind is tested first, so a key that was never stored,
// which reads as Null, fails as well.
bool isHexId(const fl::JsonValue& v) {
    return v.kind == fl::JsonValue::String && v.stringValue.size() == 24 &&
           v.stringValue.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, apart from initTestCase,
// which runs once first, and init and cleanup, which run around each test. The members live
// through all of them, so whatever a test changes must be put right in init.
class TestSync : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    // Set once in initTestCase. The sync functions get it as their data folder and look for
    // crash.txt in it.
    std::string dataFolder;
    // Held by pointer so that a test can put a later time in place halfway, as
    // dataNoticeComesFirst does.
    std::unique_ptr<fl::ClockOverride> clock;

    std::string crashPath() const { return dataFolder + "/crash.txt"; }
    void writeCrash(const QByteArray& bytes) {
        QFile f(QString::fromStdString(crashPath()));
        // A failed check returns from this helper only: the test is marked as failed but its next
        // lines still run. Opening for writing empties an older log, and the file is closed on
        // return, so the bytes are on disk before an upload reads them.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool crashExists() const { return QFile::exists(QString::fromStdString(crashPath())); }

    // One run on a thread of its own; returns once its result has been handled here.
    void runSync(app::MainWindow& window, bool manual,
                 const app::ClassStatsPayload& payload = app::emptyClassStats) {
        // Counts settingsChanged, the sign that a result has been handled. It is expected exactly
        // once per run, even when no server is set up or the policy is unchanged.
        int handled = 0;
        QThread* gui = QThread::currentThread();
        bool onGui = false;
        auto c = connect(&window, &app::MainWindow::settingsChanged, this, [&] {
            ++handled;
            onGui = QThread::currentThread() == gui;
        });
        std::thread worker([&] { app::runStartupSync(dataFolder, &window, manual, payload); });
        // The join blocks the GUI thread, so its event loop stands still for the whole run. A sync
        // that waited for an answer from the GUI would hang here, and a result it posts cannot be
        // handled until the event loop runs again below.
        worker.join();
        QCOMPARE(handled, 0); // handed over, not run on the worker
        // Lets events run until the posted result has been handled, or fails after the macro's
        // time limit.
        QTRY_COMPARE(handled, 1);
        QVERIFY(onGui);
        // The lambda refers to locals of this call, while the window lives on and may go through
        // another run. The connection must be gone before they are.
        disconnect(c);
    }

private slots:
    void initTestCase() {
        shell.start();
        shell.withoutServer();
        dataFolder = shell.path().toStdString();
        // Called once for the whole process, before the first client is made.
        app::initNetwork();
    }

    void init() {
        shell.reset();
        // Locking "opgaver" locally keeps the task notice away, so tests about other notices need
        // not close it first. Tests that want the task notice clear this set.
        fl::settings().lockedFeaturesLocal.insert("opgaver");
        // Time does not move during a test, so each stamp written in it equals nowSec, however
        // long the test takes.
        clock = std::make_unique<fl::ClockOverride>([] { return nowSec * 1000; });
        QFile::remove(QString::fromStdString(crashPath()));
        // The flag is shared by the process, and one left raised would stop the runs of later
        // tests. quittingStopsAHangingRun lowers it too, but only if it gets to its last line.
        app::syncStopFlag() = false;
    }

    // Qt Test calls this after a failed test as well, so the fixed time does not outlive the test
    // that asked for it.
    void cleanup() { clock.reset(); }

    void automaticRunTalksToEveryPath() {
        LoopbackServer server([](const HttpRequest& r) {
            // One reply that sets every step going: class_stats turns the statistics on, and stamp
            // 5 is new to an empty store, so the tasks are fetched. The version answered further
            // down equals the running one, so no version notice joins the queue.
            if (r.path == "/api/class")
                return ok(R"({"locked":["calc"],"profile":"p1","class_stats":true,)"
                          R"("tasks_updated":5,"message":"Husk lektier","message_id":"m1"})");
            if (r.path == "/api/tasks")
                return ok(R"({"tasks":[{"id":"t1","title":"Ohms lov"},{"id":"t2"}]})");
            if (r.path == "/api/version")
                return ok(R"({"version":"1.0.30"})");
            return ok("{}");
        });
        server.pointClients();
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        store.set("telemetry", true);
        store.set("usage", json(R"({"Forside":2})"));
        store.set("usage_starts", 3);
        // The log gives the run a second telemetry report of its own, beside the usage report.
        writeCrash("Ampelora 1.0.30 crash: signal 11\n");
        // Made before the run because the window counts a visit to its first page: the stored 2
        // for "Forside" becomes the 3 expected in the report.
        app::MainWindow window;
        runSync(window, false, practised);

        // The order is part of the check. The class settings come first, since they decide on
        // statistics and tasks, and of the two telemetry requests the first is usage and the
        // second the crash log.
        QCOMPARE(paths(server),
                 (std::vector<std::string>{"/api/class", "/api/classstats", "/api/tasks",
                                           "/api/version", "/api/telemetry", "/api/telemetry"}));
        const auto req = server.requests();
        const fl::JsonValue stats = json(req[1].body);
        QCOMPARE(stats.member("uid").str(), stored("class_uid").str());
        QCOMPARE(stats.member("version").str(), std::string("1.0.30"));
        QCOMPARE(stats.member("topics").member("ohm").member("right").intOr(0), 3);
        const fl::JsonValue usage = json(req[4].body);
        // Compared as a whole, so an extra member in the usage report would fail too. The starts
        // are the stored 3, since opening a window does not count as a start.
        QCOMPARE(
            QString::fromStdString(usage.dump(0)),
            QString::fromStdString(R"({"kind":"usage","pages":{"Forside":3},"starts":3,"uid":")" +
                                   stored("telemetry_uid").str() + R"(","version":"1.0.30"})"));
        const fl::JsonValue crash = json(req[5].body);
        QCOMPARE(crash.member("kind").str(), std::string("crash"));
        QCOMPARE(crash.member("text").str(), std::string("Ampelora 1.0.30 crash: signal 11\n"));

        QVERIFY(isHexId(stored("class_uid")));
        QVERIFY(isHexId(stored("telemetry_uid")));
        // The class id and the telemetry id must differ, so that the two kinds of report cannot be
        // matched by their uid.
        QVERIFY(stored("class_uid").str() != stored("telemetry_uid").str());
        QCOMPARE(stored("class_stats").kind, fl::JsonValue::Bool);
        QCOMPARE(stored("class_stats_last").intOr(0), int(nowSec));
        QCOMPARE(stored("telemetry_last").intOr(0), int(nowSec));
        QCOMPARE(stored("tasks_updated").intOr(0), 5);
        // Both tasks are kept, also the one without a title.
        QCOMPARE(stored("class_tasks").member("tasks").arrayValue.size(), std::size_t(2));
        // The 3 reported visits have been taken off the count, and the 1 that is left was counted
        // after the report was put together.
        QCOMPARE(stored("usage").dump(0), std::string(R"({"Forside":1})")); // the GUI's own visit
        QCOMPARE(stored("usage_starts").intOr(-1), 0);
        // The log is deleted once it has been delivered; failedReportsKeepWhatWasNotSent covers
        // the opposite case.
        QVERIFY(!crashExists());
        // The policy is in force and kept for the next start.
        QCOMPARE(fl::settings().lockedFeatures, (std::set<std::string>{"calc"}));
        QCOMPARE(fl::settings().profile, std::string("p1"));
        // Of the class reply only these two members are kept as the policy; the message and the
        // statistics switch are not part of it.
        QCOMPARE(stored(app::policyStoreKey).dump(0),
                 std::string(R"({"locked":["calc"],"profile":"p1"})"));
        // Class statistics went in the run that turned them on: the student is told first.
        QCOMPARE(noticeText(window), QString::fromStdString(app::classStatsStartedNotice()));
        closeNotice(window);
        // "opgaver" is off, so no task notice: the teacher's message shows.
        QCOMPARE(noticeText(window), QStringLiteral("<b>Besked fra din lærer:</b> Husk lektier"));
    }

    void manualRunSendsNoReports() {
        LoopbackServer server([](const HttpRequest&) { return ok(R"({"class_stats":true})"); });
        server.pointClients();
        // With consent given and statistics switched on by the reply, the missing uploads below
        // can only be due to the run being manual.
        fl::KeyValueStore::instance().set("telemetry", true);
        app::MainWindow window;
        runSync(window, true, practised);
        QCOMPARE(paths(server), (std::vector<std::string>{"/api/class", "/api/version"}));
        QVERIFY(!window.findChild<QFrame*>(QStringLiteral("notice"))->isHidden());
        // Checked from both ends because the text is built from parts: the time first, then the
        // line for an unchanged policy, which keeps its trailing space.
        QVERIFY(noticeText(window).startsWith(QStringLiteral("<b>Opdateret 23:13.</b> ")));
        QVERIFY(noticeText(window).endsWith(QStringLiteral("Ingen ændringer fra din lærer. ")));
    }

    // A reply is taken whole or not at all. Members may be missing, but one of the wrong type
    // rejects everything: ["calc",3] is not cut down to "calc". The policy stored on disk is read
    // more leniently, see storedPolicyAtStart.
    void classSettingsReplies() {
        struct Case {
            const char* reply;
            bool received;
        };
        const Case cases[] = {
            {"{}", true},
            {R"({"locked":[],"profile":"","class_stats":false,"tasks_updated":0})", true},
            {R"({"locked":"calc"})", false},
            {R"({"locked":["calc",3]})", false},
            {R"({"class_stats":"ja"})", false},
            {R"({"tasks_updated":"5"})", false},
            {R"({"message":7})", false},
            {R"({"notice_id":{}})", false},
            {"[]", false},
            {"ikke json", false},
        };
        for (const Case& c : cases) {
            const app::ClassSettings s = app::readClassSettings(c.reply);
            QVERIFY2(s.received == c.received, c.reply);
            if (!c.received)
                QCOMPARE(s.error, std::string("Uventet svar fra serveren."));
        }
        // A number out of range does not reject the reply. Both 1e300 and -4 become stamp 0, for
        // which taskDownloads expects no request.
        QCOMPARE(app::readClassSettings(R"({"tasks_updated":1e300})").tasksStamp, 0.0);
        QCOMPARE(app::readClassSettings(R"({"tasks_updated":-4})").tasksStamp, 0.0);
    }

    // A stored policy is read piece by piece: in the second case 5 and null are dropped from the
    // list while "calc" stays, and the profile 3 becomes empty. A policy that cannot be used at
    // all locks nothing.
    void storedPolicyAtStart() {
        struct Case {
            const char* stored;
            std::set<std::string> locked;
            std::string profile;
        };
        const Case cases[] = {
            {R"({"locked":["calc","smaa"],"profile":"p1"})", {"calc", "smaa"}, "p1"},
            {R"({"locked":["calc",5,null],"profile":3})", {"calc"}, ""},
            {R"({"locked":"calc"})", {}, ""},
            {R"("x")", {}, ""},
        };
        for (const Case& c : cases) {
            fl::KeyValueStore::instance().set(app::policyStoreKey, json(c.stored));
            // A value no case expects, so that an empty result proves the old set was replaced.
            // The profile is covered in the same way by the "p1" the first case leaves behind.
            fl::settings().lockedFeatures = {"old"};
            app::applyStoredPolicy();
            QCOMPARE(fl::settings().lockedFeatures, c.locked);
            QCOMPARE(fl::settings().profile, c.profile);
        }
    }

    // Both reports wait 20 hours, 72000 seconds, but differ on the boundary: at exactly 72000 the
    // class statistics go and the usage report does not. A stamp in the future counts as due,
    // otherwise a clock once set wrong would hold the reports back until that time came.
    void reportIntervals() {
        struct Case {
            const char* name;
            double classLast; // seconds before now; negative: in the future
            bool classSent;
            double usageLast;
            bool usageSent;
        };
        const Case cases[] = {
            {"exactly 20 h", 72000, true, 72000, false},
            {"just short", 71999, false, 71999, false},
            {"just over", 72001, true, 72001, true},
            {"in the future", -5000, true, -5000, true},
        };
        for (const Case& c : cases) {
            // Removes the stamps and ids written by the case before, and the consent with them, so
            // consent is given again below.
            shelltest::clearStore();
            LoopbackServer server([](const HttpRequest&) { return ok("{}"); });
            server.pointClients();
            fl::KeyValueStore& store = fl::KeyValueStore::instance();
            store.set("telemetry", true);
            // One start gives the usage report something to say; with nothing to report no request
            // is made, whatever the stamp.
            store.set("usage_starts", 1);
            // For the case in the future, nowSec - (-5000) gives 1700005000, a stamp 5000 seconds
            // ahead of the fixed clock.
            store.set("class_stats_last", double(nowSec - c.classLast));
            store.set("telemetry_last", double(nowSec - c.usageLast));
            app::ServerClient client(dataFolder);
            app::uploadClassStats(client, true, practised);
            app::uploadTelemetry(client, dataFolder);
            const auto got = paths(server);
            QVERIFY2((std::count(got.begin(), got.end(), "/api/classstats") == 1) == c.classSent,
                     c.name);
            QVERIFY2((std::count(got.begin(), got.end(), "/api/telemetry") == 1) == c.usageSent,
                     c.name);
        }
    }

    // Only the JSON value true is consent. A missing key, false, the string "true" and the number
    // 1 all lead to the log being deleted unsent.
    void noConsentDeletesTheCrashLog() {
        for (const char* consent : {"absent", "false", "\"true\"", "1"}) {
            shelltest::clearStore();
            // "absent" is a mark for this loop and not a value to store: the key is left out
            // altogether.
            if (std::string(consent) != "absent")
                fl::KeyValueStore::instance().set("telemetry", json(consent));
            writeCrash("crash");
            LoopbackServer server([](const HttpRequest&) { return ok("{}"); });
            server.pointClients();
            app::ServerClient client(dataFolder);
            app::uploadTelemetry(client, dataFolder);
            QVERIFY2(!crashExists(), consent);
            QVERIFY(server.requests().empty());
            // No id is made for someone who has not agreed to send anything.
            QCOMPARE(stored("telemetry_uid").kind, fl::JsonValue::Null);
        }
    }

    void failedReportsKeepWhatWasNotSent() {
        LoopbackServer server([](const HttpRequest&) {
            HttpAnswer a;
            a.status = 500;
            return a;
        });
        server.pointClients();
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        store.set("telemetry", true);
        store.set("usage", json(R"({"Forside":2})"));
        store.set("usage_starts", 3);
        // So long ago that the statistics are due, and different from nowSec, so that an untouched
        // stamp can be told from a new one.
        store.set("class_stats_last", 5);
        writeCrash("crash");
        app::ServerClient client(dataFolder);
        app::uploadClassStats(client, true, practised);
        app::uploadTelemetry(client, dataFolder);
        // The statistics, the usage report and the crash log are each tried once; one that fails
        // does not keep the next from being sent.
        QCOMPARE(server.requests().size(), std::size_t(3));
        QCOMPARE(stored("class_stats_last").intOr(0), 5);
        // The two stamps behave differently on failure. The class stamp stays at 5, so the
        // statistics are tried again on the next run. The usage stamp has moved already, so that
        // report waits out its 20 hours, with its counts kept until then.
        QCOMPARE(stored("telemetry_last").intOr(0), int(nowSec)); // moved before the send
        QCOMPARE(stored("usage").dump(0), std::string(R"({"Forside":2})"));
        QCOMPARE(stored("usage_starts").intOr(0), 3);
        QVERIFY(crashExists());
        // Within 20 h: no usage report, but the crash log goes again.
        app::uploadTelemetry(client, dataFolder);
        // The clock has not moved, so 0 seconds have passed since the usage stamp. The crash log
        // has no such interval and is offered as long as the file exists.
        QCOMPARE(paths(server).back(), std::string("/api/telemetry"));
        QCOMPARE(json(server.requests().back().body).member("kind").str(), std::string("crash"));
    }

    void nothingPractisedSendsNoStatistics() {
        LoopbackServer server([](const HttpRequest&) { return ok("{}"); });
        server.pointClients();
        app::ServerClient client(dataFolder);
        // Neither payload is sent, but the statistics are still noted as on and the id is made.
        // That must not depend on having practised something.
        app::uploadClassStats(client, true, app::emptyClassStats);
        app::uploadClassStats(client, true, [] { return std::string("ikke json"); });
        QVERIFY(server.requests().empty());
        QCOMPARE(stored("class_stats").boolOr(false), true);
        QVERIFY(isHexId(stored("class_uid")));
        const std::string uid = stored("class_uid").str();
        // Switched off, the flag is updated and nothing sent, even with a full payload. The id
        // stays, so switching on again does not turn the student into a new one.
        app::uploadClassStats(client, false, practised);
        QVERIFY(server.requests().empty());
        QCOMPARE(stored("class_stats").boolOr(true), false);
        QCOMPARE(stored("class_uid").str(), uid); // made once
    }

    // A stored number of the wrong type, below zero or far too large counts as nothing: the usage
    // report has no starts to tell, and a task stamp is not taken as current.
    void storedNumbersAreUntrusted() {
        for (const char* bad : {R"("3")", "1e300", "-2", "true"}) {
            shelltest::clearStore();
            LoopbackServer server([](const HttpRequest&) { return ok("{}"); });
            server.pointClients();
            fl::KeyValueStore& store = fl::KeyValueStore::instance();
            store.set("telemetry", true);
            store.set("usage_starts", json(bad));
            app::ServerClient client(dataFolder);
            app::uploadTelemetry(client, dataFolder);
            QVERIFY2(server.requests().empty(), bad); // nothing to report
            store.set("tasks_updated", json(bad));
            // With a copy of the tasks in place, only the stamp can cause the download below; a
            // missing copy would cause one by itself.
            store.set("class_tasks", json("{}"));
            // The same stamp as a garbled stored one is not taken as current.
            QVERIFY(app::fetchNewTasks(client, 7).empty());
            // The one request on record is the task download, which also confirms that the
            // telemetry upload before it sent nothing.
            QCOMPARE(paths(server), (std::vector<std::string>{"/api/tasks"}));
        }
    }

    void taskDownloads() {
        struct Case {
            const char* name;
            const char* reply;
            bool stored;
            std::vector<std::string> titles;
        };
        // With "s" seen already, the first reply gives two titles: "Ohm" for a and an empty one
        // for b, which has none. The entry without an id is passed over. A reply that is not an
        // object with a task array leaves both the stamp and the stored copy alone, so the same
        // stamp is fetched again next time.
        const Case cases[] = {
            {"two new, one seen",
             R"({"tasks":[{"id":"a","title":"Ohm"},{"id":"s"},{"id":"b"},{"title":"x"}]})",
             true,
             {"Ohm", ""}},
            {"all seen", R"({"tasks":[{"id":"s","title":"Set"}]})", true, {}},
            {"not JSON", "tasks", false, {}},
            {"an array", "[]", false, {}},
            {"tasks not an array", R"({"tasks":{}})", false, {}},
        };
        for (const Case& c : cases) {
            shelltest::clearStore();
            fl::KeyValueStore::instance().set("tasks_seen", json(R"({"s":true})"));
            LoopbackServer server([&](const HttpRequest&) { return ok(c.reply); });
            server.pointClients();
            app::ServerClient client(dataFolder);
            QVERIFY2(app::fetchNewTasks(client, 9) == c.titles, c.name);
            // Stamp and copy have to move together. A new stamp without its copy, or the reverse,
            // would make the stored tasks look current when they are not, or stale when they are
            // current.
            QVERIFY2((stored("tasks_updated").intOr(0) == 9) == c.stored, c.name);
            QVERIFY2((stored("class_tasks").kind == fl::JsonValue::Object) == c.stored, c.name);
        }
        // Current tasks are not fetched again; a missing copy is.
        LoopbackServer server([](const HttpRequest&) { return ok(R"({"tasks":[]})"); });
        server.pointClients();
        app::ServerClient client(dataFolder);
        fl::KeyValueStore::instance().set("tasks_updated", 9);
        fl::KeyValueStore::instance().set("class_tasks", json(R"({"tasks":[]})"));
        // Stamp 0 asks for nothing, and 9 equals the stored stamp while a copy is there. Without
        // that copy the same 9 leads to a download, as the last lines check.
        QVERIFY(app::fetchNewTasks(client, 0).empty());
        QVERIFY(app::fetchNewTasks(client, 9).empty());
        QVERIFY(server.requests().empty());
        fl::KeyValueStore::instance().remove("class_tasks");
        app::fetchNewTasks(client, 9);
        QCOMPARE(server.requests().size(), std::size_t(1));
    }

    // Pages visited while the report is on its way stay counted.
    void usageCountedDuringTheReportIsKept() {
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        // The handler runs while uploadTelemetry is still waiting for its reply, just the moment
        // when a visit could be lost.
        LoopbackServer server([&](const HttpRequest&) {
            store.update("usage", fl::JsonValue(), [](fl::JsonValue& u) {
                u["Forside"] = fl::JsonValue(u["Forside"].numberOr(0) + 1);
                u["Ohms lov"] = fl::JsonValue(1);
                return true;
            });
            store.update("usage_starts", fl::JsonValue(0), [](fl::JsonValue& s) {
                s = fl::JsonValue(s.numberOr(0) + 1);
                return true;
            });
            return ok("{}");
        });
        server.pointClients();
        store.set("telemetry", true);
        store.set("usage", json(R"({"Forside":2})"));
        store.set("usage_starts", 1);
        app::ServerClient client(dataFolder);
        app::uploadTelemetry(client, dataFolder);
        // "Forside" is sent as 2, rises to 3 during the request and ends at 3 - 2 = 1. "Ohms lov"
        // was not in the report, so its 1 stays. Clearing the counters after a successful send
        // would lose both.
        QCOMPARE(stored("usage").dump(0), std::string(R"({"Forside":1,"Ohms lov":1})"));
        // The same sum for the starts: 1 sent, 2 during the request, 1 left.
        QCOMPARE(stored("usage_starts").intOr(0), 1);
    }

    // Reports sent while the GUI thread navigates: every visit is either sent or still counted.
    void navigationDuringReportsLosesNoVisit() {
        // The handler adds to the sum on another thread than the test's. The final read takes no
        // lock, as by then the worker has been joined and no request is under way.
        std::mutex sentMutex;
        double sent = 0;
        LoopbackServer server([&](const HttpRequest& r) {
            const fl::JsonValue report = json(r.body);
            std::lock_guard lock(sentMutex);
            for (const auto& [page, n] : report.member("pages").objectValue)
                sent += n.numberOr(0);
            return ok("{}");
        });
        server.pointClients();
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        store.set("telemetry", true);
        app::MainWindow window; // counts its first visit
        std::atomic<bool> done{false};
        std::thread worker([&] {
            // Made inside the thread, so the client is used by the worker alone.
            app::ServerClient client(dataFolder);
            while (!done) {
                // Takes the 20-hour wait away, so that each turn of the loop may send a report and
                // many of them meet the navigation.
                store.set("telemetry_last", 0);
                app::uploadTelemetry(client, dataFolder);
            }
        });
        constexpr int visits = 60;
        // Alternates between two pages, so that each call is a real change of page.
        for (int i = 0; i < visits; ++i)
            window.navigate(QString::fromLatin1(i % 2 ? "hjem" : "calc"));
        done = true;
        // Must come before the counts are read. A report already delivered but not yet taken off
        // the stored counts would otherwise be counted both as sent and as left.
        worker.join();
        double left = 0;
        for (const auto& [page, n] : stored("usage").objectValue)
            left += n.numberOr(0);
        // Without this the test could pass with nothing sent at all, since all the visits would
        // then simply be left in the store.
        QVERIFY(server.requests().size() > 0);
        // 60 navigations and the visit the window counted when it opened make 61, however they are
        // split between sent and left.
        QCOMPARE(sent + left, double(visits + 1));
    }

    void crashReportIsCappedValidText() {
        LoopbackServer server([](const HttpRequest&) { return ok("{}"); });
        server.pointClients();
        fl::KeyValueStore::instance().set("telemetry", true);
        // A usage stamp of right now holds that report back, so the single request is the crash
        // log.
        fl::KeyValueStore::instance().set("telemetry_last", double(nowSec));
        QByteArray bytes("bad \xff\xfe bytes\n");
        // Well over the 64 KB limit, so the log has to be cut.
        bytes += QByteArray(100000, 'x');
        writeCrash(bytes);
        app::ServerClient client(dataFolder);
        app::uploadTelemetry(client, dataFolder);
        QCOMPARE(server.requests().size(), std::size_t(1));
        fl::JsonValue body;
        // Parsed with the result checked, since stray bytes copied as they are would not make
        // valid JSON text.
        QVERIFY(fl::parseJson(server.requests()[0].body, body));
        const QString text = QString::fromStdString(body.member("text").str());
        QVERIFY(text.startsWith(QStringLiteral("bad \uFFFD\uFFFD bytes\n")));
        // Each stray byte becomes U+FFFD, one byte in the file but three in UTF-8, so the two of
        // them add 4 bytes. The 8 leave room for that on top of the cap.
        QVERIFY(body.member("text").str().size() <= 64 * 1024 + 8);
        QVERIFY(!crashExists());
    }

    void withoutAServerARunAsksNothing() {
        app::MainWindow window;
        auto* notice = window.findChild<QFrame*>(QStringLiteral("notice"));
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        // Consent is given, so it is the missing server alone that keeps the log from being sent.
        store.set("telemetry", fl::JsonValue(true));
        writeCrash("Ampelora 1.0.30 crash\n");
        runSync(window, false);
        // Silent, nothing stamped or made for a report that cannot go; the log waits for a
        // server set up later.
        QVERIFY(notice->isHidden());
        QVERIFY(crashExists());
        for (const char* key : {"telemetry_uid", "telemetry_last", "class_uid", "class_stats"})
            QVERIFY2(stored(key).kind == fl::JsonValue::Null, key);
        // Without consent the log goes all the same.
        store.set("telemetry", fl::JsonValue(false));
        runSync(window, false);
        QVERIFY(!crashExists());

        auto* button = window.findChild<QPushButton*>(QStringLiteral("refresh"));
        // An empty refresh lets the click put the button in its waiting state without starting a
        // run; runSync then plays the run that should end it.
        window.refresh = [] {};
        button->click();
        runSync(window, true);
        QVERIFY(button->isEnabled());
        QCOMPARE(noticeText(window), QStringLiteral("Der er ikke sat nogen klasseserver op, så der "
                                                    "er ingen lærerindstillinger at hente."));
    }

    void manualRefreshTexts() {
        fl::settings().lockedFeaturesLocal.clear(); // the task line needs "opgaver" open
        // The policy in force before the result arrives. The notice is the difference between this
        // set and the one stored below.
        fl::settings().lockedFeatures = {"calc", "smaa"};
        app::MainWindow window;
        auto* button = window.findChild<QPushButton*>(QStringLiteral("refresh"));
        window.refresh = [] {};
        button->click();
        QVERIFY(!button->isEnabled());
        // Stands for what the run would have stored. showSyncResult takes the new policy from
        // here: "calc" and "smaa" are no longer locked and are told as opened, and "ovelser" is
        // told as switched off.
        fl::KeyValueStore::instance().set(app::policyStoreKey, json(R"({"locked":["ovelser"]})"));
        app::SyncResult r;
        r.window = &window;
        r.manual = true;
        r.ok = true;
        r.newTasks = {"Ohm & <co>", "Effekt"};
        r.teacherMessage = "Prøve <i>fredag</i>";
        // The server's notice and the new version are filled in but do not appear in the text
        // expected below: that holds the time, the policy, the tasks and the teacher's message
        // only.
        r.serverNotice = "server";
        r.newVersion = true;
        r.version = "2.0";
        app::showSyncResult(r);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("↻  Opdatér"));
        // Titles and message are plain text and come out escaped: "<" and "&" are replaced while
        // ">" stays. The link comes from the notice itself and stays a link.
        QCOMPARE(noticeText(window),
                 QStringLiteral("<b>Opdateret 23:13.</b> Din lærer har åbnet: Lommeregner, "
                                "Småværktøjer. Slået fra: Øvelser. Nye opgaver: Ohm &amp; &lt;co> "
                                "· Effekt – <a href=\"go:opgaver\">Åbn</a>. <b>Besked fra din "
                                "lærer:</b> Prøve &lt;i>fredag&lt;/i>"));

        r.ok = false;
        r.error = "Fejl <&>";
        // Puts the button back in its waiting state, so the check below shows that a failed run
        // frees it as well.
        button->click();
        app::showSyncResult(r);
        QCOMPARE(noticeText(window),
                 QStringLiteral("<b>Kunne ikke hente lærerens indstillinger.</b> Fejl &lt;&amp;>"));
        QVERIFY(button->isEnabled());
        // Nothing received: the policy stays.
        QCOMPARE(fl::settings().lockedFeatures, (std::set<std::string>{"ovelser"}));
    }

    void automaticNoticesInTurn() {
        fl::settings().lockedFeaturesLocal.clear();
        // The stamp becomes part of the key the task notice is remembered by, "tasks:42", so a
        // later stamp gives a notice of its own.
        fl::KeyValueStore::instance().set("tasks_updated", 42);
        app::SyncResult r;
        r.ok = true;
        r.teacherMessage = "Husk lektier";
        r.newTasks = {"Ohm"};
        r.serverNotice = "<b>Server</b> nede lørdag";
        r.newVersion = true;
        r.version = "1.1";
        // The "&" has to come out as "&amp;" inside the href.
        r.url = "https://example.dk/hent?a=1&b=2";
        const QString version =
            QStringLiteral("<b>Ny version 1.1 af Ampelora findes.</b> Du har 1.0.30. <a "
                           "href=\"https://example.dk/hent?a=1&amp;b=2\">Hent den her</a>.");
        const QString expected[] = {
            version,
            QStringLiteral("<b>Server</b> nede lørdag"),
            QStringLiteral("<b>Ny opgave fra din lærer:</b> Ohm – <a href=\"go:opgaver\">Åbn "
                           "Opgaver fra læreren</a>"),
            QStringLiteral("<b>Besked fra din lærer:</b> Husk lektier"),
        };
        // All in one run: each comes when the one before is closed, none is lost.
        app::MainWindow window;
        r.window = &window;
        app::showSyncResult(r);
        // The same four notices are offered twice but may not queue twice: after four closings the
        // strip must be hidden.
        app::showSyncResult(r); // the next run offers them again while they wait
        for (const QString& want : expected) {
            QCOMPARE(noticeText(window), want);
            closeNotice(window);
        }
        QVERIFY(window.findChild<app::NoticeBar*>()->isHidden());
        // Notices without an id are remembered by their text, the teacher's with "class:" in
        // front. Version and tasks have keys of their own, and the list follows the order of
        // closing.
        QCOMPARE(stored("notice_seen").dump(0),
                 std::string(
                     R"(["ver:1.1","<b>Server</b> nede lørdag","tasks:42","class:Husk lektier"])"));
    }

    // Every combination of a data notice (class statistics started), the server's notice, a
    // new version and the teacher's message in one run: all show, one after the other, the
    // data notice first and the teacher's message last.
    void everyCombinationOfNoticesShowsInTurn() {
        struct Kind {
            char name;
            const char* shows;
        };
        // The position is both the bit in the mask and the place in the queue, so collecting
        // letters from bit 0 upwards gives the expected order. Mask 13 is 8 + 4 + 1 and must show
        // D, S, T.
        const Kind kinds[] = {{'D', "klassestatistik til"},
                              {'V', "Ny version 1.1"},
                              {'S', "nede lørdag"},
                              {'T', "Besked fra din lærer"}};
        std::printf("offered  shown in turn\n");
        for (int mask = 0; mask < 16; ++mask) {
            // The closings of the mask before are remembered in the store and would keep the same
            // notices from showing again.
            fl::KeyValueStore::instance().set("notice_seen", fl::JsonValue::makeArray());
            app::SyncResult r;
            r.ok = true;
            r.classStatsStarted = mask & 1;
            r.serverNotice = mask & 4 ? "<b>Server</b> nede lørdag" : "";
            r.newVersion = mask & 2;
            r.version = "1.1";
            r.teacherMessage = mask & 8 ? "Husk lektier" : "";
            std::string offered, want;
            for (int bit = 0; bit < 4; ++bit)
                if (mask & (1 << bit)) {
                    offered += kinds[bit].name;
                    want += kinds[bit].name;
                }
            app::MainWindow window;
            r.window = &window;
            app::showSyncResult(r);
            std::string shown;
            auto* bar = window.findChild<app::NoticeBar*>();
            // More turns than the four possible notices, so one shown twice ends up in the result,
            // while a strip that never closes still ends the loop.
            for (int guard = 0; !bar->isHidden() && guard < 10; ++guard) {
                const QString text = noticeText(window);
                // A text that matches no kind leaves "?" in the result, which cannot equal the
                // expected letters.
                char which = '?';
                for (const Kind& k : kinds)
                    if (text.contains(QString::fromUtf8(k.shows)))
                        which = k.name;
                shown += which;
                closeNotice(window);
            }
            std::printf("%-8s %s\n", offered.empty() ? "-" : offered.c_str(),
                        shown.empty() ? "-" : shown.c_str());
            QCOMPARE(shown, want);
        }
    }

    // A notice that shows nothing to read opens no strip; the next one still shows.
    void emptyNoticesShowNothing() {
        // Blank in different ways: plain white space, tags with nothing in them, entities for
        // spaces, a comment, and the zero-width space as decimal and as hex (8203 is 0x200B). None
        // leaves anything to read.
        const std::string blanks[] = {
            "",        " \n\t ",       "<p> </p><br>&nbsp;",      "<p></p><ol></ol>",
            "&#8203;", "\u2003\u00a0", "<b> </b><i>&#x200B;</i>", "<!-- hej --><br/><br>",
        };
        for (const std::string& blank : blanks) {
            app::MainWindow window;
            app::SyncResult r;
            r.ok = true;
            r.window = &window;
            r.serverNotice = fl::safeHtml(blank);
            // The teacher's message is plain text: "&#8203;" there is read as written.
            r.teacherMessage =
                blank.find_first_of("<&") == std::string::npos ? blank : std::string(" ");
            app::showSyncResult(r);
            QVERIFY2(window.findChild<app::NoticeBar*>()->isHidden(), blank.c_str());
            // Given to the window directly, without safeHtml, so the strip has to recognise a
            // blank by itself.
            window.showNotice(blank, "x");
            QVERIFY2(window.findChild<app::NoticeBar*>()->isHidden(), blank.c_str());
            // Something to read still shows.
            window.showNotice(blank + "<p>Lukket fredag</p>", "y");
            QVERIFY(!window.findChild<app::NoticeBar*>()->isHidden());
        }
        // A notice passed over as blank is not put down as seen; that takes a closing.
        QVERIFY(stored("notice_seen").arrayValue.empty());
    }

    // A message or notice of megabytes: the bar lays out a few lines at once and stays within a
    // third of the window, keys are answered meanwhile, and the whole text opens in a view.
    void longServerTextStaysSmall() {
        struct Case {
            const char* member;
            std::size_t size;
        };
        const Case cases[] = {
            {"message", 1'000'000},
            {"message", 3'900'000},
            {"notice", 1'000'000},
            {"notice", 3'900'000},
        };
        // The handler reads the reply on another thread while the test writes a new one for each
        // case.
        std::mutex replyLock;
        std::string reply;
        LoopbackServer server([&](const HttpRequest& r) {
            std::lock_guard lock(replyLock);
            return r.path == "/api/class" ? ok(reply) : ok("{}");
        });
        app::HttpLimits limits = LoopbackServer::shortLimits();
        // Megabytes need more time than the short limits give; a timeout would look like a missing
        // notice.
        limits.totalMs = 30000;
        server.pointClients(limits);
        app::MainWindow window;
        window.resize(900, 700);
        // isVisible is true only when the parents are shown too, so this window has to be on
        // screen, unlike in most other tests.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<app::NoticeBar*>();
        auto* search = window.findChild<QLineEdit*>(QStringLiteral("navSearch"));

        for (const Case& c : cases) {
            const std::string text = longText(c.size);
            const std::string name = c.member;
            const QString tag = QStringLiteral("%1 of %2 bytes").arg(c.member).arg(text.size());
            {
                // Written by hand: the letters stay UTF-8, so the reply keeps under 4 MB.
                std::lock_guard lock(replyLock);
                // The text holds no quote or backslash, so it can stand between the quotes
                // unescaped. The id differs with the size, so the longer text is not taken for the
                // shorter one closed before it.
                reply = "{\"" + name + "\":\"" + text + "\",\"" + name + "_id\":\"" +
                        std::to_string(c.size) + "\"}";
            }
            // Not runSync, which handles the result itself: here that step is to be timed.
            std::thread worker(
                [&] { app::runStartupSync(dataFolder, &window, false, app::emptyClassStats); });
            worker.join();

            QElapsedTimer clock;
            clock.start();
            // Delivers only the calls queued for the window, so the first time covers the handling
            // of the result, while layout and painting fall in the second.
            QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall); // showSyncResult
            const double handledMs = double(clock.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
            window.grab(); // laid out and painted
            const double shownMs = double(clock.nsecsElapsed()) / 1e6;

            QVERIFY2(bar->isVisible(), qPrintable(tag));
            // The work is bounded by what is laid out: a few lines, not the megabytes.
            QVERIFY2(bar->label()->text().size() < 1000, qPrintable(tag));
            QVERIFY2(bar->label()->text().endsWith(QStringLiteral("…")), qPrintable(tag));
            QVERIFY2(bar->height() <= window.height() / 3, qPrintable(tag));
            QVERIFY2(bar->wholeButton()->isVisible(), qPrintable(tag));

            search->setFocus();
            search->clear();
            qint64 slowestKeyMs = 0;
            for (const char key : std::string("ohm")) {
                clock.restart();
                QTest::keyClick(search, key);
                // The event round and the repaint belong to the time of a key, as the strip would
                // slow down the painting more than the key itself. The times are only printed, not
                // checked.
                QCoreApplication::processEvents();
                window.repaint();
                slowestKeyMs = std::max(slowestKeyMs, clock.elapsed());
            }
            QCOMPARE(search->text(), QStringLiteral("ohm"));

            clock.restart();
            bar->wholeButton()->click();
            auto* whole = window.findChild<app::MessageDialog*>();
            QVERIFY2(whole, qPrintable(tag));
            QCoreApplication::processEvents();
            whole->grab();
            const qint64 wholeMs = clock.elapsed();
            // In the full view a teacher's message keeps its lead-in, while the server's notice
            // stands alone.
            const QString prefix =
                name == "message" ? QStringLiteral("Besked fra din lærer: ") : QString();
            // Checks the whole text, so that nothing is cut in the view. Line breaks there are
            // read as spaces before comparing.
            QVERIFY2(whole->viewText().replace(QLatin1Char('\n'), QLatin1Char(' ')) ==
                         prefix + QString::fromStdString(text).trimmed(),
                     qPrintable(tag));
            // Deleted at once, since findChild in the next case must find that case's dialog and
            // not this one.
            delete whole;
            closeNotice(window); // the next case's notice would wait behind it
            qInfo("%s: bar shown in %.1f ms (the result handled in %.1f ms), slowest key %lld ms, "
                  "whole text shown in %lld ms",
                  qPrintable(tag), shownMs, handledMs, slowestKeyMs, wholeMs);
        }
        // The last one's strip and its whole text, light and dark at 130 %, to look at.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
            window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(2);
            for (const int mode : {1, 2}) {
                if (mode == 2)
                    window.setTheme();
                QApplication::processEvents();
                window.grab().save(dir + QStringLiteral("/long-notice-%1.png").arg(mode));
                bar->openWhole();
                auto* whole = window.findChild<app::MessageDialog*>();
                QVERIFY(whole);
                whole->grab().save(dir + QStringLiteral("/long-notice-whole-%1.png").arg(mode));
                delete whole;
            }
            // Theme and text size belong to the whole process and would change the layout in the
            // tests that follow.
            app::setThemeMode(0);
            app::setTextScale(1.0);
        }
    }

    // A long message without an id is remembered by a digest once closed: a later save does
    // not write it again, and it stays closed; a key closed before in full stays closed too.
    void longDismissKeyStaysShort() {
        const std::string text = longText(100'000);
        app::SyncResult r;
        r.ok = true;
        r.teacherMessage = text;
        {
            // A window of its own, gone before the next is made, so that only the store can carry
            // the memory of the closing.
            app::MainWindow window;
            r.window = &window;
            app::showSyncResult(r);
            closeNotice(window);
        }
        const fl::JsonValue seen = stored("notice_seen");
        QCOMPARE(seen.arrayValue.size(), std::size_t(1));
        // "sha256:" and 64 hex digits make 71 characters, in place of some 100000.
        QVERIFY(seen.arrayValue[0].str().size() < 100);
        app::MainWindow again;
        r.window = &again;
        app::showSyncResult(r);
        QVERIFY(again.findChild<app::NoticeBar*>()->isHidden());

        // A changed text has another digest, so the entry from the first half cannot be what keeps
        // this message closed.
        r.teacherMessage += "!";
        // Stores the full text as the key, the form that is not a digest, and it has to be
        // recognised too.
        fl::KeyValueStore::instance().set("notice_seen",
                                          json("[\"class:" + r.teacherMessage + "\"]"));
        app::showSyncResult(r);
        QVERIFY(again.findChild<app::NoticeBar*>()->isHidden());
    }

    // A closed notice is remembered by the key it always had, however the text came: long
    // keys by the digest of the text as Qt writes it, stray bytes and all.
    void rememberedKeyIsTheOneStoredBefore() {
        // Over the 256 bytes up to which a key is stored as it stands, so the cases built on it go
        // by digest.
        const std::string danish = longText(1000);
        const struct {
            const char* name;
            std::string key;
        } cases[] = {
            {"short", "class:Husk lektier"},
            {"long Danish", "class:" + danish},
            {"byte order mark", "\xef\xbb\xbf" + danish},
            {"stray bytes", "class:\xff\xc3(" + danish + "\xe2\x82"},
            {"short stray bytes", "class:\xc0\xafx\xed\xa0\x80"},
            {"overlong and beyond U+10FFFF", "\xe0\x80\xaf\xf4\x90\x80\x80" + danish},
            {"noncharacters", "\xef\xbf\xbf\xef\xbf\xbe" + danish},
        };
        for (const auto& c : cases) {
            // The form used until now: through a QString, by the digest of its UTF-8 when long.
            const QByteArray bytes = QString::fromStdString(c.key).toUtf8();
            // Up to 256 bytes the key stays readable: "class:Husk lektier" is 18 bytes and is kept
            // as it is. Changing the limit or the prefix would bring back notices already closed.
            const std::string before =
                bytes.size() <= 256
                    ? bytes.toStdString()
                    : "sha256:" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)
                                      .toHex()
                                      .toStdString();
            QVERIFY2(app::rememberedNoticeKey(c.key) == before, c.name);
            // Text that has been through the conversion already must give the same key, so it does
            // not matter which form a caller holds.
            QVERIFY2(app::rememberedNoticeKey(bytes.toStdString()) == before, c.name);
        }
    }

    // A notice about the student's own data stays until it is closed; class statistics sent
    // for the first time are told next, and then the server's notices, in their own order.
    void dataNoticeComesFirst() {
        LoopbackServer server([](const HttpRequest& r) {
            if (r.path == "/api/class")
                return ok(R"({"class_stats":true,"message":"Husk lektier","message_id":"m1",)"
                          R"("notice":"<b>Server</b> nede","notice_id":"n1"})");
            if (r.path == "/api/version")
                return ok(R"({"version":"1.1"})");
            return ok("{}");
        });
        server.pointClients();
        app::MainWindow window;
        const QString data = app::setAsideNotice({{"formelkortene", "fc_opt_bad-20261215-080000"}},
                                                 QStringLiteral("/home/elev/Ampelora/data.json"));
        // Shown before the run, so the result arrives while the strip is taken; it must queue
        // behind and not replace what is there.
        window.showDataNotice(data);
        runSync(window, false, practised);
        QCOMPARE(noticeText(window), data);
        closeNotice(window);
        QCOMPARE(noticeText(window), QString::fromStdString(app::classStatsStartedNotice()));
        closeNotice(window);
        QVERIFY(noticeText(window).startsWith(QStringLiteral("<b>Ny version 1.1 af Ampelora")));
        closeNotice(window);
        // The server's notice and the teacher's message of the same run wait their turn.
        QCOMPARE(noticeText(window), QStringLiteral("<b>Server</b> nede"));
        closeNotice(window);
        QCOMPARE(noticeText(window), QStringLiteral("<b>Besked fra din lærer:</b> Husk lektier"));
        // Only the server's notices closed are remembered; the message comes on later starts.
        QCOMPARE(stored("notice_seen").dump(0), std::string(R"(["ver:1.1","n1"])"));

        // A day later the numbers go again, but they were on before: no word of them.
        clock = std::make_unique<fl::ClockOverride>([] { return (nowSec + 80000) * 1000; });
        app::MainWindow next;
        runSync(next, false, practised);
        // Three requests a run: class, statistics and version. Index 4 is therefore the statistics
        // request of the second run.
        QCOMPARE(server.requests().size(), std::size_t(6));
        QCOMPARE(server.requests()[4].path, std::string("/api/classstats"));
        // The version and the server's notice were closed and stay away, so the message, never
        // closed, is the first to show.
        QCOMPARE(noticeText(next), QStringLiteral("<b>Besked fra din lærer:</b> Husk lektier"));
    }

    // A notice that names a local image and restyles the text: neither reaches the screen.
    void noticeMarkupIsCutDown() {
        const QString picture = QString::fromStdString(dataFolder) + QStringLiteral("/red.png");
        QImage red(60, 60, QImage::Format_RGB32);
        // A real picture in pure red, so that loading it would show up in the pixel count.
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
        // The backslashes are doubled so that one of them reaches the JSON and keeps each quote
        // inside the string.
        const std::string notice =
            "<img src=\\\"file://" + picture.toStdString() +
            "\\\"><span style=\\\"font-size:40pt;color:red\\\">Stor</span> <font "
            "color=red>rød</font> <b>fed</b> <a href=\\\"go:ovelser\\\">Øv</a>";
        LoopbackServer server([&](const HttpRequest& r) {
            return r.path == "/api/class" ? ok("{\"notice\":\"" + notice + "\"}") : ok("{}");
        });
        server.pointClients();
        app::MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        runSync(window, false);
        auto* bar = window.findChild<app::NoticeBar*>();
        // Image, span and font tags are dropped but the words inside them stay; bold text and the
        // link to a page in the program survive.
        QCOMPARE(bar->label()->text(),
                 QStringLiteral("Stor rød <b>fed</b> <a href=\"go:ovelser\">Øv</a>"));
        QCOMPARE(redPixels(*bar), 0);
        // Text at 40 points would be far higher than three lines of the strip's own font, so the
        // height shows that the size was not taken over.
        QVERIFY(bar->height() < 3 * bar->fontMetrics().height());
        // The full view shows the notice in a widget of its own, so it has to be checked for the
        // picture and the colour separately.
        bar->openWhole();
        auto* whole = window.findChild<app::MessageDialog*>();
        QVERIFY(whole);
        QCOMPARE(redPixels(*whole), 0);
        whole->close();
        QFile::remove(picture);
    }

    void versionNoticeIsEscaped() {
        struct Case {
            const char* version;
            const char* url;
            const char* want;
        };
        // A link is made only from a usable web address. A script, a local file, a relative name
        // and an address with a quote in it all fall back to the text about contacting the seller.
        // The last case is accepted with its outer spaces trimmed and its "&" escaped.
        const Case cases[] = {
            {"1.1", "",
             "<b>Ny version 1.1 af Ampelora findes.</b> Du har 1.0.30. Kontakt "
             "sælgeren for at få den."},
            {"<img src=x>", "javascript:alert(1)",
             "<b>Ny version &lt;img src=x> af Ampelora findes.</b> Du har 1.0.30. Kontakt "
             "sælgeren for at få den."},
            {"1.1", "file:///etc/passwd",
             "<b>Ny version 1.1 af Ampelora findes.</b> Du har "
             "1.0.30. Kontakt sælgeren for at få den."},
            {"1.1", "hent.html",
             "<b>Ny version 1.1 af Ampelora findes.</b> Du har 1.0.30. "
             "Kontakt sælgeren for at få den."},
            {"1.1", "https://x.dk/a\"onmouseover=\"y",
             "<b>Ny version 1.1 af Ampelora findes.</b> Du har 1.0.30. Kontakt sælgeren for at "
             "få den."},
            {"1.1", " https://x.dk/ny?v=1&os=linux ",
             "<b>Ny version 1.1 af Ampelora findes.</b> Du har 1.0.30. <a "
             "href=\"https://x.dk/ny?v=1&amp;os=linux\">Hent den her</a>."},
        };
        for (const Case& c : cases)
            QCOMPARE(QString::fromStdString(app::newVersionNotice(c.version, c.url)),
                     QString::fromUtf8(c.want));
    }

    void policyChanges() {
        app::MainWindow window;
        window.navigate(QStringLiteral("calc"));
        // The pointer is kept to tell a page that was left alone from one that was made again.
        app::Page* calc = window.cachedPage(QStringLiteral("calc"));
        QVERIFY(calc);
        int changed = 0;
        connect(&window, &app::MainWindow::settingsChanged, this, [&] { ++changed; });

        // The same policy: nothing dropped, nothing navigated.
        QSignalSpy navigated(&window, &app::MainWindow::navigated);
        window.applyPolicy();
        // The signal comes even when nothing has changed; runSync relies on that to see that a
        // result was handled.
        QCOMPARE(changed, 1);
        QCOMPARE(window.cachedPage(QStringLiteral("calc")), calc);
        QCOMPARE(navigated.count(), 0);

        // A new profile alone makes the page on screen again.
        fl::settings().profile = "p2";
        window.applyPolicy();
        QCOMPARE(window.currentPageId(), QStringLiteral("calc"));
        QVERIFY(window.cachedPage(QStringLiteral("calc")) != calc);

        // Switching off the page on screen leaves for home.
        fl::settings().lockedFeatures = {"calc"};
        window.applyPolicy();
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));

        // On the lock page a policy that still blocks the page keeps it; one that opens it
        // goes straight to it.
        window.navigate(QStringLiteral("calc"));
        // A locked page leads to the lock page, which remembers what was asked for: once "calc" is
        // open again the window goes there by itself.
        QCOMPARE(window.currentPageId(), QStringLiteral("laast"));
        fl::settings().lockedFeatures = {"calc", "smaa"};
        window.applyPolicy();
        QCOMPARE(window.currentPageId(), QStringLiteral("laast"));
        fl::settings().lockedFeatures = {"smaa"};
        window.applyPolicy();
        QCOMPARE(window.currentPageId(), QStringLiteral("calc"));
    }

    void policyNoticeTexts() {
        app::MainWindow window;
        fl::settings().lockedFeatures = {};
        // The argument is the set that was locked before, compared with the settings now. Both
        // names are in the first and missing from the second, so they are told as opened.
        QCOMPARE(window.policyNotice({"calc", "smaa"}),
                 QStringLiteral("<b>Opdateret 23:13.</b> Din lærer har åbnet: Lommeregner, "
                                "Småværktøjer. "));
        // A changed profile alone is not told as a change.
        fl::settings().profile = "p9";
        QCOMPARE(window.policyNotice({}),
                 QStringLiteral("<b>Opdateret 23:13.</b> Ingen ændringer fra din lærer. "));
    }

    // Quitting during a hanging run: the request ends, nothing more is written, and the thread
    // is gone before the wait runs out.
    void quittingStopsAHangingRun() {
        LoopbackServer server([](const HttpRequest&) {
            HttpAnswer a;
            a.mode = HttpAnswer::Silent;
            return a;
        });
        // Both limits are 120 seconds, far beyond the 20 seconds waited below, so a thread that
        // ends in time was ended by the stop and not by a timeout.
        app::HttpLimits slow;
        slow.totalMs = 120000;
        slow.stallSeconds = 120;
        server.pointClients(slow);
        app::MainWindow window;
        std::vector<QThread*> threads;
        app::SyncStarter start = app::makeSyncStarter(dataFolder, &window, threads);
        start(false);
        // Waits until the request has reached the server, so the run is really hanging when it is
        // stopped.
        QTRY_VERIFY(!server.requests().empty());
        // Has to come before the wait, which would otherwise run its full time on a request that
        // gets no answer.
        app::stopSync();
        app::finishThreads(threads, 20000);
        QVERIFY(threads.empty()); // ended and deleted
        QCOMPARE(stored(app::policyStoreKey).kind, fl::JsonValue::Null);
        // The store must still be able to save after a run was broken off, as it has to when the
        // program quits.
        QVERIFY(fl::KeyValueStore::instance().save());
        app::syncStopFlag() = false;
    }
};

// Makes the application object and runs the slots. The generated moc code is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestSync)
#include "tst_sync.moc"
