/*
 * Clicks and tabs through the About dialog and checks its texts, key order, layout, colours and
 * the answers of its update check. One shell fixture is started once and reset before each test. A
 * test that needs a class server puts up a loopback server with its own handler and calls
 * pointClients before it builds the dialog. A click on the button "update" then puts a progress
 * text in the status label, and the answer replaces it later from the event loop, so the tests
 * poll that label with the QTRY macros. The rules for versions and links are also checked directly
 * on functions that need no dialog.
 */
#include <chrono>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include "core/json.h"
#include "core/palette.h"
#include "loopback_server.h"
#include "painted_contrast.h"
#include "server/https_post.h"
#include "shell/dialogs/about_dialog.h"
#include "shell/dialogs/bug_report_dialog.h"
#include "shell/dialogs/maker_info.h"
#include "shell/main_window.h"
#include "shell/web_link.h"
#include "shell_fixture.h"
#include "theme/theme.h"

using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;
using shelltest::served;

namespace {

// Looks the label up anew on each call, so a QTRY macro that repeats the call sees the text
// change. The label must exist, as the pointer is used without a null test. What comes back is the
// label's source text, with tags such as <b> and escapes such as &amp; still in it.
QString statusOf(const app::AboutDialog& d) {
    return d.findChild<QLabel*>(QStringLiteral("status"))->text();
}

} // namespace

// Qt Test runs each private slot as a test of its own, apart from initTestCase, which runs once
// before them, and init. The shell is a member, so the tests share it.
class TestAboutDialog : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // The tests count on no class server being set until one of them calls pointClients, so the
    // server is taken away here, right after the shell has started and before the network is set
    // up.
    void initTestCase() {
        shell.start();
        shell.withoutServer();
        app::initNetwork();
    }

    // Qt Test calls this before each test function, so a test does not build on what the one
    // before it did to the shell.
    void init() { shell.reset(); }

    void layoutTexts() {
        app::AboutDialog dialog(nullptr, QStringLiteral("hjem"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Om Ampelora"));
        // 520 px, or what the buttons' whole labels need where the fonts are wider.
        QVERIFY(dialog.minimumWidth() >= 520);
        // The layout's total minimum takes in the button row. A smaller minimum width would let
        // the user squeeze the dialog until the labels on the buttons were cut.
        QVERIFY(dialog.minimumWidth() >= dialog.layout()->totalMinimumSize().width());
        // No maker's address and no class server is set up: neither is offered.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("links"))->text(),
                 QStringLiteral("Ingen hjemmeside eller e-mailadresse er sat op.&nbsp;·&nbsp;"
                                "Ingen klasseserver er sat op."));
        // Ties the line above to its cause: the dialog offers no home page or e-mail because
        // hasContact says there is none.
        QVERIFY(!app::maker::hasContact());
        // The top-level domain .invalid is reserved so that it never resolves, so neither address
        // can lead to somebody's real site or mailbox. The address is also the failure message.
        for (const char* address : {app::maker::site, app::maker::email})
            QVERIFY2(QString::fromLatin1(address).endsWith(QStringLiteral(".invalid")), address);
        // No check has been asked for yet, so building the dialog must leave this line empty.
        QVERIFY(statusOf(dialog).isEmpty());
        // The list is compared whole, so an added, missing or moved button fails as well as a
        // changed label. The order is the one in which findChildren walks the object tree, not the
        // place on the screen.
        QStringList texts;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            texts << b->text();
        QCOMPARE(texts, (QStringList{"Rapportér en fejl", "Søg efter opdatering",
                                     "Vis introduktionen", "Luk"}));
    }

    // The keys start on "Luk", where Enter acts, and Tab stops only where something can be
    // done: a line without a link is no stop, as it would hold the keys with no mark to show.
    void keysStartOnCloseAndSkipPlainLines() {
        app::AboutDialog dialog(nullptr, QStringLiteral("hjem"));
        dialog.show();
        // Qt reports no focus widget while none of the program's windows is active, so the test
        // must wait for activation before it looks at the keys.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The button is found by its label, since the test knows no object name for it.
        QPushButton* close = nullptr;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Luk"))
                close = b;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(close));
        // The Tab bit is masked out and not compared with a whole policy, because StrongFocus and
        // WheelFocus hold that bit together with others.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            QVERIFY2(!(label->focusPolicy() & Qt::TabFocus), qPrintable(label->text()));
        // Once round the dialog by Tab meets only the buttons.
        QSet<QWidget*> met;
        // With four buttons, eight presses go round twice, which also leaves room to meet up to
        // four stops too many. Each press goes to the widget that has the keys at that moment, as
        // a user's would.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            met << QApplication::focusWidget();
        }
        // The set holds each widget once, however often Tab came by. On failure the class name
        // tells what kind of widget took the keys.
        for (QWidget* w : met)
            QVERIFY2(qobject_cast<QPushButton*>(w), w->metaObject()->className());
    }

    // Checks the sentence for each kind of answer on the static function alone, so neither a
    // server nor a dialog is needed.
    void updateStatusTexts() {
        struct Case {
            // When ok is true, version and url are what the server answered and error is empty.
            // When it is false, only error has a text to show.
            bool ok;
            const char* version;
            const char* url;
            const char* error;
            const char* want;
        };
        // The wanted texts are UTF-8 bytes with a tick and Danish letters, so the comparison below
        // turns them into QString with fromUtf8.
        const char* upToDate = "✓ Du har den nyeste version (1.0.30).";
        // The program's own version is 1.0.30 here. Version 1.1 is newer although it is shorter,
        // because the second part decides: 1 against 0. A newer version with a usable web address
        // gets a link, with & written as &amp; inside the href. An address with a quote mark,
        // which would end the href too early, or one that names a file gives the sentence about
        // the seller. An empty version means nothing new, even with an address beside it, and the
        // error text is escaped so that its < shows as a character.
        const Case cases[] = {
            {true, "1.0.30", "", "", upToDate},
            {true, "", "https://x.dk", "", upToDate},
            // Only a higher number is new: no downgrade, no garbled text.
            {true, "1.0.30 ", "", "", upToDate},
            {true, "1.0.29", "https://x.dk", "", upToDate},
            {true, "<b>2</b>", "", "", upToDate},
            {true, "1.1", "", "", "Ny version <b>1.1</b> findes. Kontakt sælgeren for at få den."},
            {true, "1.0.31", "https://x.dk/hent?a=1&b=\"2\"", "",
             "Ny version <b>1.0.31</b> findes. Kontakt sælgeren for at få den."},
            {true, "1.0.31", "https://x.dk/hent?a=1&b=2", "",
             "Ny version <b>1.0.31</b> findes. <a href=\"https://x.dk/hent?a=1&amp;b=2\">Hent den "
             "her</a>."},
            {true, "2.0", "file:///etc/passwd", "",
             "Ny version <b>2.0</b> findes. Kontakt sælgeren for at få den."},
            {false, "", "", "Fejl <&>", "Kunne ikke spørge serveren: Fejl &lt;&amp;&gt;"},
        };
        for (const Case& c : cases)
            QCOMPARE(app::AboutDialog::updateStatus(c.ok, c.version, c.url, c.error),
                     QString::fromUtf8(c.want));
    }

    void serverStatusLinkOnlyWithAServer() {
        // The link is the server's address with /status added. It takes the place of the words
        // about no class server, while the half about home page and e-mail stays as it is.
        QCOMPARE(app::AboutDialog::linksText("https://klasse.skolen.dk"),
                 QStringLiteral("Ingen hjemmeside eller e-mailadresse er sat op.&nbsp;·&nbsp;<a "
                                "href=\"https://klasse.skolen.dk/status\">Serverstatus</a>"));
        // An & is allowed in the address but must be escaped in the rich text: s&t becomes s&amp;t
        // in the href.
        QCOMPARE(app::AboutDialog::linksText("https://a.dk/s&t"),
                 QStringLiteral("Ingen hjemmeside eller e-mailadresse er sat op.&nbsp;·&nbsp;<a "
                                "href=\"https://a.dk/s&amp;t/status\">Serverstatus</a>"));
        // A quote mark or < could break out of the href, so such an address is treated as if no
        // server were set.
        QCOMPARE(app::AboutDialog::linksText("https://a.dk/\"<"),
                 QStringLiteral("Ingen hjemmeside eller e-mailadresse er sat op.&nbsp;·&nbsp;"
                                "Ingen klasseserver er sat op."));
        // A file address is no web address, so it too gives the text for no server and not a link.
        QCOMPARE(app::AboutDialog::linksText("file:///etc"),
                 QStringLiteral("Ingen hjemmeside eller e-mailadresse er sat op.&nbsp;·&nbsp;"
                                "Ingen klasseserver er sat op."));
    }

    // The failure is said in the theme's error colour, readable in the dark theme and after a
    // switch back to the light one.
    void withoutAServerTheCheckSaysSo() {
        // Mode 2 is the dark theme and mode 1 the light one. It is set before the dialog is built,
        // so the failure is first written under the dark theme.
        app::setThemeMode(2);
        app::AboutDialog dialog(nullptr, QStringLiteral("hjem"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* update = dialog.findChild<QPushButton*>(QStringLiteral("update"));
        update->click();
        QTRY_COMPARE(statusOf(dialog), QStringLiteral("Kunne ikke spørge serveren: Der er ikke sat "
                                                      "nogen klasseserver op."));
        // The button must come back after a failure too, or the user could not ask again without
        // opening a new dialog.
        QVERIFY(update->isEnabled());
        // The check is not repeated and the dialog is not rebuilt between the rounds, so the text
        // already shown has to change colour by itself when the theme does.
        for (const int mode : {2, 1}) {
            app::setThemeMode(mode);
            // The rectangle is in the coordinates of the label's parent, so it fits the dialog's
            // picture as long as the label stands directly in the dialog.
            const QRect line = dialog.findChild<QLabel*>(QStringLiteral("status"))->geometry();
            const QImage image = contrasttest::painted(&dialog);
            // The ground colour is found first, because the ink is then picked out against it
            // within the same rectangle.
            const QColor ground = contrasttest::ground(image, line);
            const QColor ink = contrasttest::ink(image, line, ground);
            const QByteArray about = ink.name().toLatin1() + " on " + ground.name().toLatin1();
            QVERIFY2(ground == app::toColor(fl::palette().bg), about.constData());
            QVERIFY2(ink == app::toColor(fl::palette().bad), about.constData());
            // WCAG asks for a contrast of at least 4.5 to 1 for text of normal size. Matching the
            // palette's colour is not enough if the palette itself is hard to read.
            QVERIFY2(contrasttest::ratio(ink, ground) >= 4.5, about.constData());
        }
    }

    // A check's answer that wraps over lines pushes what follows down: nothing overlaps the
    // heading with its rights line, and the whole answer shows, in both themes, at 100 % and
    // 130 % text.
    void aLongAnswerPushesTheRestDown() {
        // The server's own error text, long enough to wrap at either text size.
        LoopbackServer server([](const HttpRequest&) {
            // The two raw literals are joined into one JSON string. Status 500 makes the check
            // fail, so the sentence ends up after the dialog's own opening words.
            return served(500, R"({"error":"Serveren er ved at blive opdateret. Prøv igen om )"
                               R"(en halv time, eller spørg din lærer."})");
        });
        server.pointClients();
        // The guard runs whichever way the function ends. A failed QVERIFY returns at once, and
        // without the guard the large text and the theme would stay on for the tests that follow.
        // It must have a name, since an unnamed one would run straight away.
        const auto restore = qScopeGuard([] {
            app::setTextScale(1.0);
            app::setThemeMode(0);
            app::applyTheme();
        });
        for (const double scale : {1.0, 1.3})
            for (const int mode : {1, 2}) {
                // Size and theme are set and applied before the dialog is built, so it is laid out
                // with them from the start. The two loops give four dialogs in all.
                app::setTextScale(scale);
                app::setThemeMode(mode);
                app::applyTheme();
                app::AboutDialog dialog(nullptr, QStringLiteral("hjem"));
                dialog.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                dialog.findChild<QPushButton*>(QStringLiteral("update"))->click();
                // Only the start of the text is compared, to tell the answer from the progress
                // text that stands there first. The limit is 10 s, twice the usual limit of QTRY.
                QTRY_VERIFY_WITH_TIMEOUT(
                    statusOf(dialog).startsWith(QStringLiteral("Kunne ikke spørge serveren")),
                    10000);
                QCoreApplication::processEvents(); // the layout settles
                const QString name =
                    QStringLiteral("%1 % text, theme %2").arg(scale * 100).arg(mode);
                auto* status = dialog.findChild<QLabel*>(QStringLiteral("status"));
                // heightForWidth gives the height the text needs at the label's present width.
                // More than one line of the font means that it wraps. Without this check a short
                // answer would pass the rest without testing anything.
                QVERIFY2(status->heightForWidth(status->width()) > status->fontMetrics().height(),
                         qPrintable(name + ": the answer wraps"));
                QVERIFY2(status->height() >= status->heightForWidth(status->width()),
                         qPrintable(name + QStringLiteral(": the whole answer shows, %1 of %2 "
                                                          "high, dialog %3 of %4")
                                               .arg(status->height())
                                               .arg(status->heightForWidth(status->width()))
                                               .arg(dialog.height())
                                               .arg(dialog.heightForWidth(dialog.width()))));
                // In order down the dialog, each whole and clear of the next.
                QList<QWidget*> column;
                // An empty label has nothing that could be covered, so only visible labels with a
                // text are taken, plus the update button below. Every pair is compared, so their
                // order in the list does not matter.
                for (QLabel* label : dialog.findChildren<QLabel*>())
                    if (!label->text().isEmpty() && label->isVisible())
                        column << label;
                column << dialog.findChild<QPushButton*>(QStringLiteral("update"));
                for (QWidget* a : column)
                    for (QWidget* b : column) {
                        if (a == b)
                            continue;
                        // Both corners are mapped to the dialog, so widgets with different parents
                        // can be compared. Rectangles that only touch share no pixel and do not
                        // count as crossing.
                        const QRect ra(a->mapTo(&dialog, QPoint()), a->size());
                        const QRect rb(b->mapTo(&dialog, QPoint()), b->size());
                        QVERIFY2(!ra.intersects(rb), qPrintable(name + ": " + a->objectName() +
                                                                " over " + b->objectName()));
                    }
                for (QWidget* w : column) {
                    // The update button is in the list as well, gives null here and passes by both
                    // branches. A wrapped label's need depends on its width, while a label on one
                    // line is measured by its size hint.
                    auto* label = qobject_cast<QLabel*>(w);
                    if (label && label->wordWrap())
                        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                                 qPrintable(name + ": " + label->text().left(30)));
                    else if (label)
                        QVERIFY2(label->height() >= label->sizeHint().height(),
                                 qPrintable(name + ": " + label->text().left(30)));
                }
                for (const QPushButton* b : dialog.findChildren<QPushButton*>())
                    QVERIFY2(b->width() >= b->sizeHint().width(),
                             qPrintable(name + ": " + b->text() + " whole"));
                // Pictures are saved only when the variable names a directory. Scale 1.3 in mode 2
                // gives about-long-130-2.png.
                const QString shots = qEnvironmentVariable("AMPELORA_SHOT_DIR");
                if (!shots.isEmpty())
                    dialog.grab().save(QDir(shots).filePath(
                        QStringLiteral("about-long-%1-%2.png").arg(int(scale * 100)).arg(mode)));
            }
    }

    void theWindowStaysAliveWhileTheServerThinks() {
        // The answer is held back for 1.5 s, well over the 500 ms the click may take, so a request
        // that blocked the GUI thread would be caught.
        LoopbackServer server([](const HttpRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return served(200, R"({"version":"1.0.30"})");
        });
        server.pointClients();
        app::AboutDialog dialog(nullptr, QStringLiteral("hjem"));
        dialog.show();
        auto* update = dialog.findChild<QPushButton*>(QStringLiteral("update"));
        QElapsedTimer clock;
        clock.start();
        update->click();
        QVERIFY(clock.elapsed() < 500); // the click returns at once
        // Read straight after the click with no events run in between, so the click itself must
        // set the progress text and turn the button off.
        QCOMPARE(statusOf(dialog), QStringLiteral("Spørger serveren…"));
        QVERIFY(!update->isEnabled());
        // Events keep flowing meanwhile: a timer fires and the dialog paints.
        bool fired = false;
        QTimer::singleShot(50, [&fired] { fired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(fired, 1000);
        QVERIFY(!dialog.grab().isNull());
        // The check must still be waiting here. Had it already ended, the timer and the painting
        // would prove nothing about the time of waiting.
        QVERIFY(!update->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(dialog),
                                  QStringLiteral("✓ Du har den nyeste version (1.0.30)."), 10000);
        QVERIFY(update->isEnabled());
    }

    void closingGivesTheCheckUp() {
        // Version 9.9 is newer than the program's own, so an answer that slipped through would
        // change the label and be seen.
        LoopbackServer server([](const HttpRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return served(200, R"({"version":"9.9"})");
        });
        server.pointClients();
        // Closed, and then gone, while the server still thinks: nothing may reach the dialog.
        for (bool destroy : {false, true}) {
            auto* dialog = new app::AboutDialog(nullptr, QStringLiteral("hjem"));
            // QPointer turns null when the label is deleted, so the test can ask whether it is
            // gone without touching freed memory.
            QPointer<QLabel> status = dialog->findChild<QLabel*>(QStringLiteral("status"));
            dialog->show();
            dialog->findChild<QPushButton*>(QStringLiteral("update"))->click();
            // Waits until the request has reached the server, so that the dialog is closed in the
            // middle of a check and not before it. The server lives through both rounds, so the
            // count is 1 in the first and 2 in the second.
            QTRY_COMPARE(server.requests().size(), std::size_t(destroy ? 2 : 1));
            if (destroy) {
                delete dialog;
            } else {
                // Rejecting hides the dialog but does not delete it, so a late answer would still
                // have a label to write in.
                dialog->reject();
                QVERIFY(!dialog->isVisible());
            }
            // 2.5 s is longer than the server's 1.5 s, and qWait keeps running events, so the
            // answer has had its chance to arrive before the label is looked at.
            QTest::qWait(2500);
            if (!destroy) {
                QCOMPARE(status->text(), QStringLiteral("Spørger serveren…"));
                delete dialog;
            }
            QVERIFY(status.isNull());
        }
        // Gives work left in the global thread pool up to 10 s to end while the loopback server
        // still exists.
        QThreadPool::globalInstance()->waitForDone(10000);
    }

    void checkAsksTheServer() {
        struct Case {
            int status;
            const char* body;
            const char* want;
        };
        // An object without a version means nothing new. An array is valid JSON but not the object
        // expected, so it is an error. With status 404 the version in the body is ignored,
        // although 9 is higher than 1.0.30.
        const Case cases[] = {
            {200, R"({"version":"1.2","url":"https://x.dk/ny"})",
             "Ny version <b>1.2</b> findes. <a href=\"https://x.dk/ny\">Hent den her</a>."},
            {200, "{}", "✓ Du har den nyeste version (1.0.30)."},
            {200, "[]", "Kunne ikke spørge serveren: Uventet svar fra serveren."},
            {404, R"({"version":"9"})",
             "Kunne ikke spørge serveren: Serveren svarede med en fejl (404)."},
        };
        for (const Case& c : cases) {
            // Each case gets its own server, so its first request is the one this case sent. The
            // handler refers to c, which outlives the server within the round.
            LoopbackServer server([&](const HttpRequest&) { return served(c.status, c.body); });
            server.pointClients();
            app::AboutDialog dialog(nullptr, QStringLiteral("hjem"));
            auto* update = dialog.findChild<QPushButton*>(QStringLiteral("update"));
            update->click();
            QTRY_COMPARE(statusOf(dialog), QString::fromUtf8(c.want));
            QVERIFY(update->isEnabled());
            // Tab stops at the answer only for its link.
            const auto* status = dialog.findChild<QLabel*>(QStringLiteral("status"));
            // The expected value comes from the text itself: only the first case has a link, so
            // only there may Tab stop at the label.
            QCOMPARE(bool(status->focusPolicy() & Qt::TabFocus),
                     statusOf(dialog).contains(QStringLiteral("<a ")));
            QCOMPARE(server.requests().at(0).path, std::string("/api/version"));
        }
    }

    void reportCarriesThePageShown() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        app::MainWindow window;
        window.navigate(QStringLiteral("calc"));
        // The click on "about" further down returns only when the dialogs have closed. The steps
        // must therefore be queued before it, and they run inside the dialogs' own event loops.
        // The same goes for the inner timer and the click on "report".
        bool sent = false;
        // "Om", then "Rapportér en fejl", then a report sent and the dialogs closed.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<app::AboutDialog*>(QApplication::activeModalWidget());
            QVERIFY(about);
            QTimer::singleShot(0, [&, about] {
                QWidget* report = QApplication::activeModalWidget();
                QVERIFY(report && report != about);
                report->findChild<QPlainTextEdit*>()->setPlainText(
                    QStringLiteral("Lommeregneren regner forkert"));
                auto* send = report->findChild<QPushButton*>(QStringLiteral("send"));
                send->click();
                // The send button's label turns into "Luk" when the report has gone through, which
                // is the sign to wait for.
                QTRY_COMPARE(send->text(), QStringLiteral("Luk"));
                sent = true;
                // The report dialog lies on top and is closed first, then the About dialog, so the
                // nested event loops end from the inside out.
                qobject_cast<QDialog*>(report)->accept();
                about->accept();
            });
            about->findChild<QPushButton*>(QStringLiteral("report"))->click();
        });
        window.findChild<QPushButton*>(QStringLiteral("about"))->click();
        // A QVERIFY that fails inside a lambda returns only from that lambda, so the flag shows
        // whether the steps came to their end.
        QVERIFY(sent);
        fl::JsonValue body;
        QVERIFY(fl::parseJson(server.requests().at(0).body, body));
        // The page is the key given to navigate, carried from the main window through the About
        // dialog into the report.
        QCOMPARE(body.member("page").str(), std::string("calc"));
    }

    // Not a check: with AMPELORA_SHOT_DIR set, the About and bug-report dialogs without a
    // server and while a slow server thinks, in both themes.
    void screenshots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        const auto save = [&dir](QWidget& w, const QString& name) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
        };
        for (int mode : {1, 2}) {
            app::setThemeMode(mode);
            const QString theme = mode == 1 ? QStringLiteral("-light") : QStringLiteral("-dark");
            {
                // The inner block destroys both dialogs before a server is set up, so they are
                // shown in the state without one.
                app::AboutDialog about(nullptr, QStringLiteral("hjem"));
                about.findChild<QPushButton*>(QStringLiteral("update"))->click();
                QTRY_VERIFY(statusOf(about).contains(QStringLiteral("klasseserver")));
                save(about, QStringLiteral("about-no-server") + theme);
                app::BugReportDialog report(QStringLiteral("hjem"), nullptr);
                save(report, QStringLiteral("bug-no-server") + theme);
            }
            LoopbackServer server([](const HttpRequest&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                return served(200, "{}");
            });
            server.pointClients();
            app::AboutDialog about(nullptr, QStringLiteral("hjem"));
            about.findChild<QPushButton*>(QStringLiteral("update"))->click();
            // The picture is taken while the server is still sleeping, so it shows the progress
            // text and the button turned off.
            save(about, QStringLiteral("about-waiting") + theme);
            app::BugReportDialog report(QStringLiteral("hjem"), nullptr);
            report.findChild<QPlainTextEdit*>()->setPlainText(
                QStringLiteral("Beregn svarer forkert"));
            report.findChild<QPushButton*>(QStringLiteral("send"))->click();
            save(report, QStringLiteral("bug-sending") + theme);
            QTRY_VERIFY_WITH_TIMEOUT(
                report.findChild<QPushButton*>(QStringLiteral("send"))->text() ==
                    QStringLiteral("Luk"),
                10000);
            save(report, QStringLiteral("bug-sent") + theme);
        }
        app::setThemeMode(0);
    }

    void onlyWebLinksLeave() {
        struct Case {
            const char* link;
            bool web;
        };
        // Only http and https count, in capitals too. An address with a scheme but no host, or
        // with a host but no scheme, is refused.
        const Case cases[] = {
            {"https://x.dk/a", true},      {"http://x.dk", true},
            {"HTTPS://X.DK", true},        {"file:///etc/passwd", false},
            {"smb://server/share", false}, {"javascript:alert(1)", false},
            {"https://", false},           {"x.dk", false},
            {"mailto:a@b.dk", false},
        };
        for (const Case& c : cases)
            QVERIFY2(app::isWebLink(QString::fromLatin1(c.link)) == c.web, c.link);
    }
};

// Makes a main function that builds the QApplication and runs the test class. The class is
// declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestAboutDialog)
#include "tst_about_dialog.moc"
