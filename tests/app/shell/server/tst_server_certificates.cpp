#include <thread>

#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include "loopback_server.h"
#include "server/https_post.h"
#include "server/server_client.h"
#include "shell/dialogs/about_dialog.h"
#include "shell/main_window.h"
#include "shell/server/sync.h"
#include "shell_fixture.h"
#include "tls_loopback_server.h"

using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;
using shelltest::served;
using shelltest::TestAuthority;
using shelltest::TlsLoopbackServer;

namespace {

// The sentences of a message, tags left out; a sentence said twice is a fault.
QStringList repeatedSentences(const QString& message) {
    QString text = message;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QStringList seen, twice;
    for (QString sentence : text.split(QRegularExpression(QStringLiteral("(?<=[.!?])\\s+")))) {
        sentence = sentence.trimmed();
        if (sentence.isEmpty())
            continue;
        if (seen.contains(sentence))
            twice << sentence;
        seen << sentence;
    }
    return twice;
}

QString certNoticeText(const app::MainWindow& window) {
    return window.findChild<QFrame*>(QStringLiteral("notice"))->findChild<QLabel*>()->text();
}

} // namespace

class TestServerCertificates : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    QTemporaryDir folder;
    std::unique_ptr<TestAuthority> authority;

    // A manual refresh against the server the clients point at, as the window then says it.
    void refreshMessage(QString& said) {
        app::MainWindow window;
        window.refresh = [] {};
        const QString before = certNoticeText(window);
        std::thread worker([&] { app::runStartupSync(shell.path().toStdString(), &window, true); });
        worker.join();
        QTRY_VERIFY(certNoticeText(window) != before);
        said = certNoticeText(window);
    }

private slots:
    void initTestCase() {
        shell.start();
        shell.withoutServer();
        app::initNetwork();
        QVERIFY(folder.isValid());
        authority = std::make_unique<TestAuthority>(folder.filePath("ca.pem").toStdString());
    }

    void init() { shell.reset(); }

    // The test authority's own certificate is trusted: the request goes through, so the
    // refusals below are the certificates' doing.
    void aGoodCertificateIsAccepted() {
        TlsLoopbackServer server(authority->issue(TestAuthority::Good));
        server.pointClients(authority->path, LoopbackServer::shortLimits());
        app::ServerClient client("/tmp");
        std::string version, url, error;
        QVERIFY2(client.checkVersion(version, url, error), error.c_str());
        QCOMPARE(server.requests().size(), std::size_t(1));
    }

    // A certificate that cannot be trusted stops the request before anything is sent, and
    // every message built on it says so once, with the reason libcurl gives.
    void untrustedCertificatesAreNamedOnce_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("expired") << int(TestAuthority::Expired) << "det er udløbet";
        QTest::newRow("self-signed") << int(TestAuthority::SelfSigned) << "det er selvsigneret";
        QTest::newRow("other host")
            << int(TestAuthority::OtherHost) << "det er udstedt til et andet navn end serverens";
    }

    void untrustedCertificatesAreNamedOnce() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        TlsLoopbackServer server(authority->issue(TestAuthority::Kind(kind)));
        server.pointClients(authority->path, LoopbackServer::shortLimits());

        app::ServerClient client("/tmp");
        std::string error;
        QVERIFY(!client.sendBugReport(R"({"text":"Beregn hænger"})", error));
        const QString said = QString::fromStdString(error);
        QVERIFY2(said.startsWith(QStringLiteral("Serverens certifikat kunne ikke godkendes (") +
                                 reason + QStringLiteral("), så der er ikke sendt noget.")),
                 qPrintable(said));
        // libcurl's own words follow, for whoever looks after the server.
        QVERIFY2(said.contains(QStringLiteral("(SSL")), qPrintable(said));
        QCOMPARE(said.count(QStringLiteral("certifikat")), 1);

        const QString about = app::AboutDialog::updateStatus(false, {}, {}, error);
        QString refreshed;
        refreshMessage(refreshed);
        for (const QString& message : {said, about, refreshed}) {
            QVERIFY2(repeatedSentences(message).isEmpty(), qPrintable(message));
            QCOMPARE(message.count(QStringLiteral("certifikat kunne ikke godkendes")), 1);
        }
        QVERIFY2(refreshed.startsWith(
                     QStringLiteral("<b>Kunne ikke hente lærerens indstillinger.</b> Serverens "
                                    "certifikat")),
                 qPrintable(refreshed));
        // Not a byte of the report reached the server (a wrong host is found only once the
        // encryption is set up, before anything is sent).
        QVERIFY(server.requests().empty());
    }

    // A server that never answers: the advice to check the internet stands once.
    void aTimeOutIsSaidOnce() {
        LoopbackServer server(
            [](const HttpRequest&) { return served(200, "", HttpAnswer::Silent); });
        app::HttpLimits quick;
        quick.connectMs = 1000;
        quick.stallSeconds = 1;
        quick.totalMs = 1000;
        server.pointClients(quick);
        QString refreshed;
        refreshMessage(refreshed);
        QCOMPARE(refreshed, QStringLiteral("<b>Kunne ikke hente lærerens indstillinger.</b> "
                                           "Intet svar fra serveren. Tjek internettet, og prøv "
                                           "igen."));
        app::ServerClient client("/tmp");
        std::string version, url, error;
        QVERIFY(!client.checkVersion(version, url, error));
        const QString about = app::AboutDialog::updateStatus(false, {}, {}, error);
        QVERIFY2(repeatedSentences(about).isEmpty(), qPrintable(about));
    }
};

QTEST_MAIN(TestServerCertificates)
#include "tst_server_certificates.moc"
