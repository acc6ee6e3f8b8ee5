/*
 * Runs the class server client against loopback servers and checks both ends: the requests the
 * server recorded, and the reply, values and error text the caller gets back. A typical test
 * builds a server from a lambda that decides the answer, points the clients at it through the
 * seam, and then constructs the client. Output strings are often filled with a marker first, to
 * tell a value left alone from one overwritten with nothing. The last three tests need no server
 * and check the computer id, the hex digits and the version comparison directly.
 */
#include <QElapsedTimer>
#include <QtTest>

#include "core/json.h"
#include "loopback_server.h"
#include "server/computer_id.h"
#include "server/https_post.h"
#include "server/server_client.h"
#include "shell/server/program_version.h"

using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;
using shelltest::served;

class TestServerClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::initNetwork(); }

    void everyOperationPostsItsPathAndBody() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        app::ServerClient client("/tmp");
        std::string error, reply, version, url;
        QVERIFY(client.sendBugReport(R"({"text":"Beregn hænger","version":"1.0.30"})", error));
        QVERIFY(client.sendTaskAnswers("[1,2]", error));
        QVERIFY(client.sendClassStats(R"({ "uid" : "ab",  "topics":{}})", error));
        QVERIFY(client.fetchTasks(reply, error));
        QVERIFY(client.sendTelemetry(R"({"kind": "usage"})", error));
        QVERIFY(client.checkVersion(version, url, error));
        QVERIFY(client.fetchClassSettings(reply, error));

        const std::vector<HttpRequest> got = server.requests();
        QCOMPARE(got.size(), std::size_t(7));
        // In the order of the calls above, since requests are matched by index. The "/api" part
        // comes from the base address that pointClients() sets.
        const char* paths[] = {"/api/bug",   "/api/tasks/answer", "/api/classstats",
                               "/api/tasks", "/api/telemetry",    "/api/version",
                               "/api/class"};
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].method, std::string("POST"));
            QCOMPARE(got[i].path, std::string(paths[i]));
            QCOMPARE(got[i].headers.at("user-agent"), std::string("Ampelora/1.0"));
            QCOMPARE(got[i].headers.at("content-type"), std::string("application/json"));
            // libcurl can add "Expect: 100-continue" to a POST and then hold the body back until
            // the server replies to it, so the header has to be absent.
            QVERIFY(!got[i].headers.count("expect"));
        }
        const std::string machine = client.computerId;
        // The report is parsed and written again with the computer's id added under "machine".
        QCOMPARE(got[0].body, "{\"machine\":\"" + machine +
                                  "\",\"text\":\"Beregn hænger\",\"version\":\"1.0.30\"}");
        // An answer that is no object is sent as an object holding only the machine.
        QCOMPARE(got[1].body, "{\"machine\":\"" + machine + "\"}");
        // Class statistics are also written anew, without spaces and with "topics" before "uid",
        // but no machine id is added to them.
        QCOMPARE(got[2].body, std::string(R"({"topics":{},"uid":"ab"})"));
        QCOMPARE(got[3].body, std::string("{}"));
        // Telemetry goes out as the caller wrote it: the space after the colon is still there.
        QCOMPARE(got[4].body, std::string(R"({"kind": "usage"})"));
        QCOMPARE(got[5].body, std::string("{}"));
        QCOMPARE(got[6].body, std::string("{}"));
    }

    void oneSlashBetweenBaseAndPath() {
        // Joined naively with "/version", these bases would give "/api//version" and
        // "/api///version".
        for (const char* base : {"/api/", "/api//"}) {
            LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
            server.pointClients(LoopbackServer::shortLimits(), base);
            app::ServerClient client("/tmp");
            std::string reply, error;
            QVERIFY(client.post("/version", "{}", reply, error));
            QCOMPARE(server.requests().at(0).path, std::string("/api/version"));
        }
    }

    void callersTextThatIsNotJsonIsNotSent() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        app::ServerClient client("/tmp");
        // Nothing, an unclosed object and a bare word all fail to parse. This differs from the
        // "[1,2]" above, which is valid JSON and is sent, though reduced to the machine id. The
        // error is cleared between calls so that each must set its own.
        for (const char* text : {"", "{", "tekst"}) {
            std::string error;
            QVERIFY(!client.sendBugReport(text, error));
            QCOMPARE(error, std::string("bad json"));
            error.clear();
            QVERIFY(!client.sendTaskAnswers(text, error));
            QCOMPARE(error, std::string("bad json"));
            error.clear();
            QVERIFY(!client.sendClassStats(text, error));
            QCOMPARE(error, std::string("bad json"));
        }
        QVERIFY(server.requests().empty());
    }

    // Only a complete 2xx reply counts as sent.
    void statusAndReplyCases() {
        struct Case {
            int status;
            const char* body;
            bool postOk;
            const char* postError;
            bool bugOk;
            const char* bugError;
        };
        // Each reply is judged twice. post() looks at the status alone, so a 200 holding an
        // "error" member succeeds there, while sendBugReport() fails on it. With {"error":5} the
        // report still fails, but the text is empty because the member is no string. On a failing
        // status, an "error" string in the body replaces the general sentence with the number, as
        // "Ukendt sti" does for 404.
        const Case cases[] = {
            {200, "tak", true, "", true, ""},
            {201, "{}", true, "", true, ""},
            {200, R"({"error":"Kvote opbrugt"})", true, "", false, "Kvote opbrugt"},
            {200, R"({"error":5})", true, "", false, ""},
            {404, "<html>not found</html>", false, "Serveren svarede med en fejl (404).", false,
             "Serveren svarede med en fejl (404)."},
            {404, R"({"error":"Ukendt sti"})", false, "Ukendt sti", false, "Ukendt sti"},
            {500, "Intern fejl", false, "Serveren svarede med en fejl (500).", false,
             "Serveren svarede med en fejl (500)."},
            {302, "", false, "Serveren svarede med en fejl (302).", false,
             "Serveren svarede med en fejl (302)."},
        };
        for (const Case& c : cases) {
            LoopbackServer server([&](const HttpRequest&) { return served(c.status, c.body); });
            server.pointClients();
            app::ServerClient client("/tmp");
            // The marker shows that success leaves error untouched, whereas the {"error":5} case
            // really overwrites it with an empty string.
            std::string reply, error = "unchanged";
            QCOMPARE(client.post("/x", "{}", reply, error), c.postOk);
            QCOMPARE(reply, std::string(c.body)); // the body stays readable also on failure
            QCOMPARE(error, std::string(c.postOk ? "unchanged" : c.postError));
            error = "unchanged";
            QCOMPARE(client.sendBugReport("{}", error), c.bugOk);
            QCOMPARE(error, std::string(c.bugOk ? "unchanged" : c.bugError));
        }
    }

    void versionReplies() {
        struct Case {
            int status;
            const char* body;
            bool ok;
            const char* version;
            const char* url;
            const char* error;
        };
        // Any JSON object is a valid answer: a member that is missing or no string gives an empty
        // value, as with 7 and null. A reply that is not an object fails and leaves both outputs
        // at "før". For 404 the status is reported, not the unreadable body.
        const Case cases[] = {
            {200, "{}", true, "", "", ""},
            {200, R"({"version":"1.0.31","url":""})", true, "1.0.31", "", ""},
            {200, R"({"version":"1.1","url":"https://x.dk/hent"})", true, "1.1",
             "https://x.dk/hent", ""},
            {200, R"({"version":7,"url":null})", true, "", "", ""},
            {200, "ikke json", false, "før", "før", "Uventet svar fra serveren."},
            {200, "[\"1.1\"]", false, "før", "før", "Uventet svar fra serveren."},
            {200, "\"1.1\"", false, "før", "før", "Uventet svar fra serveren."},
            {404, "ikke json", false, "før", "før", "Serveren svarede med en fejl (404)."},
        };
        for (const Case& c : cases) {
            LoopbackServer server([&](const HttpRequest&) { return served(c.status, c.body); });
            server.pointClients();
            app::ServerClient client("/tmp");
            std::string version = "før", url = "før", error;
            QCOMPARE(client.checkVersion(version, url, error), c.ok);
            QCOMPARE(version, std::string(c.version));
            QCOMPARE(url, std::string(c.url));
            QCOMPARE(error, std::string(c.error));
        }
    }

    // A server that answers badly ends the request within the limits, never hangs it.
    void badServersFailWithinTheLimit() {
        struct Case {
            const char* name;
            HttpAnswer::Mode mode;
            std::string body;
            const char* error;
        };
        // The truncated body looks like a usable answer but is refused because the reply never
        // completed. The oversized one is 4194305 bytes, one more than the cap of 4 << 20.
        const Case cases[] = {
            {"silent", HttpAnswer::Silent, "", app::serverText::noAnswer},
            {"trickling", HttpAnswer::Trickle, "", app::serverText::noAnswer},
            {"truncated", HttpAnswer::Truncated, R"({"version":"1.1"})", app::serverText::noAnswer},
            {"oversized", HttpAnswer::Normal, std::string((4 << 20) + 1, ' '),
             app::serverText::tooLarge},
        };
        for (const Case& c : cases) {
            // The lambda holds c by reference, which works because the server is destroyed at the
            // end of each pass, before c moves on.
            LoopbackServer server([&](const HttpRequest&) { return served(200, c.body, c.mode); });
            server.pointClients();
            app::ServerClient client("/tmp");
            std::string reply = "unchanged", error;
            QElapsedTimer timer;
            timer.start();
            QVERIFY2(!client.post("/version", "{}", reply, error), c.name);
            // Five times the limit leaves room for a slow machine and still catches a request that
            // hangs.
            QVERIFY2(timer.elapsed() < 15000, c.name); // the overall limit is 3 s here
            QCOMPARE(error, std::string(c.error));
            // With no complete reply the output is not touched, unlike a 404 or 500, whose body is
            // handed over.
            QCOMPARE(reply, std::string("unchanged"));
        }
    }

    void replyAtTheCapIsAccepted() {
        // Exactly 4194304 bytes. Together with the oversized case above, this fixes the cap to the
        // byte.
        const std::string body((4 << 20), ' ');
        LoopbackServer server([&](const HttpRequest&) { return served(200, body); });
        server.pointClients();
        app::ServerClient client("/tmp");
        std::string reply, error;
        QVERIFY(client.post("/tasks", "{}", reply, error));
        QCOMPARE(reply.size(), body.size());
    }

    void noServerListening() {
        std::uint16_t port = 0;
        {
            // Lives only long enough to lend its port number. After the inner scope nobody listens
            // there, so connecting fails at once, with another message than a server that stays
            // silent.
            LoopbackServer gone([](const HttpRequest&) { return served(200, "{}"); });
            port = gone.port;
        }
        app::ServerClientSeam::pointAtLoopback(port, LoopbackServer::shortLimits());
        app::ServerClient client("/tmp");
        std::string reply, error;
        QVERIFY(!client.post("/version", "{}", reply, error));
        QCOMPARE(error, std::string("Ingen forbindelse til serveren."));
        // The seam was set by hand here, so it is cleared by hand too; otherwise later clients
        // would still be sent to the dead port.
        app::ServerClientSeam::reset();
    }

    void stopFlagEndsAHangingRequest() {
        LoopbackServer server(
            [](const HttpRequest&) { return served(200, "", HttpAnswer::Silent); });
        app::HttpLimits limits;
        limits.totalMs = 60000; // only the flag can end it early
        server.pointClients(limits);
        app::ServerClient client("/tmp");
        std::atomic<bool> stop{false};
        // The client keeps the pointer and looks at the flag during the request, so stop has to
        // outlive the post below.
        client.setStopFlag(&stop);
        // Waits until the server has recorded the request, so the flag is raised while post() is
        // waiting for the answer and not before it has begun.
        std::thread setter([&] {
            while (server.requests().empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            stop = true;
        });
        QElapsedTimer timer;
        timer.start();
        std::string reply, error;
        QVERIFY(!client.post("/version", "{}", reply, error));
        setter.join();
        // Far below the 60 s total, so a pass means the flag ended the request and not the time
        // limit.
        QVERIFY(timer.elapsed() < 20000);
        QCOMPARE(error, std::string(app::serverText::stopped));
    }

    // Without the seam only https is spoken; with it only plain http to 127.0.0.1.
    void onlyHttpsOrTheLoopbackSeam() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        const std::string loopback = "http://127.0.0.1:" + std::to_string(server.port) + "/api/x";
        const app::HttpLimits limits = LoopbackServer::shortLimits();
        // The fourth argument is what permits plain http. This same address is accepted in the
        // last check, where only that argument differs.
        QCOMPARE(app::httpPost(loopback, "{}", limits, false, nullptr).kind,
                 app::HttpOutcome::BadAddress);
        QCOMPARE(app::httpPost("http://localhost:" + std::to_string(server.port) + "/api/x", "{}",
                               limits, true, nullptr)
                     .kind,
                 app::HttpOutcome::BadAddress);
        QCOMPARE(app::httpPost("file:///etc/passwd", "{}", limits, true, nullptr).kind,
                 app::HttpOutcome::BadAddress);
        QVERIFY(server.requests().empty());
        QCOMPARE(app::httpPost(loopback, "{}", limits, true, nullptr).kind, app::HttpOutcome::Ok);
    }

    void computerIdIsAStableHash() {
        // Fixed results pin the derivation: a change to it would give every computer a new id, and
        // the server could no longer match its earlier reports. Empty inputs still give a full id.
        QCOMPARE(app::computerIdFrom("0123456789abcdef0123456789abcdef", "klasse-pc"),
                 std::string("efa8b5d9a832afe273f9b1acbb7fc398"));
        QCOMPARE(app::computerIdFrom("", ""), std::string("6f254f9fb9a7438a6882017da466257a"));
        const std::string id = app::computerId();
        QCOMPARE(id, app::computerId());
        QCOMPARE(id.size(), std::size_t(32));
        QVERIFY(id.find_first_not_of("0123456789abcdef") == std::string::npos);
        // The client carries this same id, which is the one the bug report test finds in the body.
        QCOMPARE(app::ServerClient("/tmp").computerId, id);
    }

    void hexDigits() {
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end. Each byte gives two digits: 0x0f keeps its leading zero, and 0xff must not be
        // widened as a negative char.
        QCOMPARE(app::toHex(std::string("\x00\x0f\xa5\xff", 4)), std::string("000fa5ff"));
        QCOMPARE(app::toHex(""), std::string());
    }

    void versionOrder() {
        struct Case {
            const char* reported;
            bool newer;
        };
        const Case cases[] = {
            {"1.0.31", true},    {"1.1", true},      {"2", true},       {" 1.0.31\n", true},
            {"1.0.30", false},   {"1.0.30 ", false}, {"1.0.29", false}, {"1.0.3", false},
            {"1.0.30.0", false}, {"1.0.30.1", true}, {"", false},       {"1.0.x", false},
            {"v1.1", false},     {"1..2", false},    {"-1", false},     {"99999999999", false},
        };
        for (const Case& c : cases)
            QVERIFY2(app::isNewerVersion(c.reported) == c.newer, c.reported);
    }
};

// Starts a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestServerClient)
#include "tst_server_client.moc"
