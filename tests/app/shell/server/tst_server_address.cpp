/*
 * Checks where the class server's address comes from and what a client does with it: how
 * server.conf is parsed, which names count as no server, and how the environment variable ranks
 * over the file. The variable, the client seam and the shared folder outlive a single test, so
 * init() clears them before each one. The last two tests run a loopback server and read its
 * recorded requests, which shows what was sent and not only what was returned.
 */
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "loopback_server.h"
#include "server/https_post.h"
#include "server/server_address.h"
#include "server/server_client.h"

using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;

namespace {

// Truncates, so nothing of an earlier server.conf survives a second call. The local QFile flushes
// and closes on return, and the caller can read the file at once.
void writeConf(const QString& folder, const QByteArray& text) {
    QFile file(folder + QStringLiteral("/server.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

// The program ships without a class server: nothing leaves the machine until one is set up.
class TestServerAddress : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    std::string dataFolder() const { return folder.path().toStdString(); }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        app::initNetwork();
    }

    // setenv changes the whole process, so a variable set by one test, or inherited from the
    // shell, would win over the file in the next.
    void init() {
        unsetenv(app::serverVariable);
        QFile::remove(folder.path() + QStringLiteral("/server.conf"));
        app::ServerClientSeam::reset();
    }

    void confLines() {
        struct Case {
            const char* text;
            const char* want;
        };
        // Blanks and the carriage return around key and value go, but a trailing slash stays at
        // this stage. The last server line wins, and a key must match whole and in lower case:
        // neither "servers" nor "SERVER" counts.
        const Case cases[] = {
            {"", ""},
            {"server=https://klasse.skolen.dk\n", "https://klasse.skolen.dk"},
            {"  server = https://klasse.skolen.dk/  \r\n", "https://klasse.skolen.dk/"},
            {"# server=https://gammel.dk\n", ""},
            {"server=https://a.dk\nserver=https://b.dk", "https://b.dk"},
            {"servers=https://a.dk\nSERVER=https://b.dk\n", ""},
            {"web=https://a.dk\n\nserver=https://b.dk:8443/ampelora\n",
             "https://b.dk:8443/ampelora"},
        };
        for (const Case& c : cases)
            QCOMPARE(app::serverFromConf(c.text), std::string(c.want));
    }

    void reservedNames() {
        struct Case {
            const char* address;
            bool reserved;
        };
        // Only the last label of the host decides, whatever its case, port or path:
        // "a.b.invalid:443" is reserved, while "invalid.dk" has the word in another place and
        // "x.invalidx" merely starts with it.
        const Case cases[] = {
            {"https://ampelora.invalid", true},  {"https://AMPELORA.INVALID/api", true},
            {"https://invalid", true},           {"https://a.b.invalid:443/x", true},
            {"https://klasse.skolen.dk", false}, {"https://invalid.dk", false},
            {"https://x.invalidx", false},       {"", false},
        };
        for (const Case& c : cases)
            QVERIFY2(app::isReservedAddress(c.address) == c.reserved, c.address);
    }

    void theVariableBeforeTheFile() {
        QCOMPARE(app::configuredServer(dataFolder()), std::string());
        writeConf(folder.path(), "server=https://fil.skolen.dk/\n");
        // The slash that serverFromConf() keeps is gone here, so configuredServer() is the step
        // that drops it.
        QCOMPARE(app::configuredServer(dataFolder()), std::string("https://fil.skolen.dk"));
        setenv(app::serverVariable, " https://miljoe.skolen.dk ", 1);
        QCOMPARE(app::configuredServer(dataFolder()), std::string("https://miljoe.skolen.dk"));
        // An empty variable leaves the file in force; a reserved name counts as none.
        setenv(app::serverVariable, "", 1);
        QCOMPARE(app::configuredServer(dataFolder()), std::string("https://fil.skolen.dk"));
        // A reserved name in the variable does not fall back to the file: server.conf still names
        // fil.skolen.dk, yet the result is empty.
        setenv(app::serverVariable, "https://klasse.invalid", 1);
        QCOMPARE(app::configuredServer(dataFolder()), std::string());
    }

    void withoutAServerNothingIsSent() {
        // A server listens on loopback, but no client is pointed at it.
        LoopbackServer server([](const HttpRequest&) { return HttpAnswer(); });
        // The null pass must come first, while the variable is still unset from init(). The cast
        // gives both elements one type, without which the braced list would not compile.
        for (const char* set : {static_cast<const char*>(nullptr), "https://skole.invalid"}) {
            if (set)
                setenv(app::serverVariable, set, 1);
            app::ServerClient client(dataFolder());
            QVERIFY(!client.isConfigured());
            std::string reply, error, version, url;
            QVERIFY(!client.post("/x", "{}", reply, error));
            QCOMPARE(error, std::string("Der er ikke sat nogen klasseserver op."));
            error.clear();
            QVERIFY(!client.sendBugReport(R"({"text":"fejl"})", error));
            QCOMPARE(error, std::string(app::serverText::notConfigured));
            QVERIFY(!client.checkVersion(version, url, error));
            QVERIFY(!client.sendTaskAnswers("{}", error));
            QVERIFY(!client.sendTelemetry("{}", error));
            QVERIFY(!client.fetchTasks(reply, error));
            QCOMPARE(error, std::string(app::serverText::notConfigured));
        }
        // Gives a stray request time to arrive before the list is checked.
        QTest::qWait(100);
        QVERIFY(server.requests().empty());
    }

    void aServerSetUpIsUsed() {
        // Plain http is refused before anything is sent, so the address set up is shown to be
        // the one used without any request leaving the machine.
        LoopbackServer server([](const HttpRequest&) { return HttpAnswer(); });
        const std::string plain = "http://127.0.0.1:" + std::to_string(server.port);
        writeConf(folder.path(), QByteArray::fromStdString("server=" + plain + "\n"));
        app::ServerClient fromFile(dataFolder());
        // Plain http counts as configured; it is post() that refuses it.
        QVERIFY(fromFile.isConfigured());
        std::string reply, error;
        QVERIFY(!fromFile.post("/version", "{}", reply, error));
        QCOMPARE(error, std::string(app::serverText::badAddress));
        QVERIFY(server.requests().empty());

        // The test seam still points clients at the loopback server, over any setting.
        server.pointClients();
        // server.conf still holds the plain address, so only the seam can explain that the same
        // kind of post now succeeds. The "/api" in the recorded path comes from the seam too, as
        // the address in the file has none.
        app::ServerClient seamed(dataFolder());
        QVERIFY(seamed.isConfigured());
        QVERIFY(seamed.post("/version", "{}", reply, error));
        QCOMPARE(server.requests().at(0).path, std::string("/api/version"));
    }
};

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_server_address.moc"
