/*
 * Fills in and sends reports through the bug report dialog, and checks both what the user sees and
 * the JSON that reaches a loopback server. Form holds one dialog with shortcuts to its widgets,
 * and body parses a request the server has kept. A test that sends must call pointClients before
 * it makes the Form, because a dialog built without a server has its send button turned off. Text
 * size and theme are shared by the whole program, so the tests that change them set them again at
 * the end.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSysInfo>
#include <QThreadPool>
#include <QtTest>

#include "core/json.h"
#include "core/palette.h"
#include "loopback_server.h"
#include "server/https_post.h"
#include "shell/dialogs/bug_report_dialog.h"
#include "shell_fixture.h"
#include "theme/theme.h"

using shelltest::HttpAnswer;
using shelltest::HttpRequest;
using shelltest::LoopbackServer;
using shelltest::served;

namespace {

// One dialog opened from the page "ohm", which the report should then carry. The description and
// the contact field are found by type alone, so a second QLineEdit placed before the contact field
// would receive the contact text instead. The lookups are used without a null test.
struct Form {
    app::BugReportDialog dialog{QStringLiteral("ohm"), nullptr};
    QPushButton* send() { return dialog.findChild<QPushButton*>(QStringLiteral("send")); }
    QString status() { return dialog.findChild<QLabel*>(QStringLiteral("status"))->text(); }
    // The status line's colour: the theme's, so it follows a switch.
    bool statusIn(const std::string& colour) {
        // Compares the colour in the label's palette, not painted pixels, so the dialog need not
        // be shown. Callers pass the theme's current value, such as fl::palette().bad.
        return dialog.findChild<QLabel*>(QStringLiteral("status"))
                   ->palette()
                   .color(QPalette::WindowText) == app::toColor(colour);
    }
    // Sends and waits until the answer is shown (the request runs off the GUI thread).
    void sendAndWait() {
        // The button must be off straight after the click. Without that check the wait below could
        // pass at once, before anything had been sent. The text must therefore be long enough to
        // send, and a server must be set. A check that fails here returns only from this helper,
        // not from the test that called it.
        send()->click();
        QVERIFY(!send()->isEnabled());
        QTRY_VERIFY(send()->isEnabled());
    }
    // Replaces what was in both fields. Called with one argument, it also empties the contact
    // field.
    void fill(const QString& text, const QString& contact = QString()) {
        dialog.findChild<QPlainTextEdit*>()->setPlainText(text);
        dialog.findChild<QLineEdit*>()->setText(contact);
    }
};

// Kept as UTF-8 because of the Danish letters, so it goes through fromUtf8 before it is compared.
const char* const kNoServer =
    "Der er ikke sat nogen klasseserver op, så rapporten kan ikke sendes herfra.";

// The label that says so, wherever the dialog shows it; null when none does.
QLabel* labelSaying(QWidget* dialog, const QString& text) {
    // The whole text must match. A label that only contains the sentence is not found.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// Parses the body of request number i, counted from 0, so a test that sends twice reads the second
// report with i = 1. The request must already have arrived, which sendAndWait sees to.
fl::JsonValue body(const LoopbackServer& server, std::size_t i = 0) {
    fl::JsonValue v;
    fl::parseJson(server.requests().at(i).body, v);
    return v;
}

} // namespace

// The shell is shared by the tests, while nearly everything else, from the server to the dialog,
// is made anew inside each one.
class TestBugReportDialog : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // No class server is the starting point. The tests of the dialog without a server rely on it,
    // and the others put up their own.
    void initTestCase() {
        shell.start();
        shell.withoutServer();
        app::initNetwork();
    }

    // Runs before each test and also before each data row, so the test of three text sizes gets it
    // three times.
    void init() { shell.reset(); }

    void layoutTexts() {
        // A server is set although nothing is sent here, because without one the send button would
        // be off and the dialog would show a notice.
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        Form f;
        QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Rapportér en fejl"));
        QCOMPARE(f.dialog.minimumWidth(), 520);
        QCOMPARE(f.dialog.findChild<QPlainTextEdit*>()->placeholderText(),
                 QStringLiteral("Fx: Jeg trykkede Beregn på et kredsløb med to spoler, og så …"));
        QCOMPARE(f.dialog.findChild<QLineEdit*>()->placeholderText(),
                 QStringLiteral("E-mail eller navn, hvis vi må skrive tilbage (valgfrit)"));
        QVERIFY(f.dialog.findChild<QCheckBox*>()->isChecked());
        QCOMPARE(f.send()->text(), QStringLiteral("Send rapporten"));
        // As the default button it is pressed by Enter from the contact field.
        QVERIFY(f.send()->isDefault());
        QVERIFY(f.send()->isEnabled());
        QVERIFY(f.status().isEmpty());
    }

    // The keyboard goes through the form and back without writing anything in it.
    void tabWalksTheFormWithoutWriting() {
        // No server is needed, as the fields take text and focus without one.
        Form f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        auto* description = f.dialog.findChild<QPlainTextEdit*>();
        auto* contact = f.dialog.findChild<QLineEdit*>();
        QTRY_COMPARE(QApplication::focusWidget(), description);
        QTest::keyClicks(description, QStringLiteral("Fejl"));
        // A QPlainTextEdit normally takes Tab as a character to write. The dialog must let the key
        // move on instead, or the keyboard could not get out of the description.
        QTest::keyClick(description, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), contact);
        // Shift and Tab together reach a Qt widget as Key_Backtab, so that is the key to send.
        QTest::keyClick(contact, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), description);
        // Had either key been written into the description, a tab character would stand after the
        // word.
        QCOMPARE(description->toPlainText(), QStringLiteral("Fejl"));
    }

    // Each field that has the keys shows it by the accent frame, the description as the contact
    // field, in both themes.
    void theFieldWithTheKeysIsFramed() {
        for (const bool dark : {false, true}) {
            app::setThemeMode(dark ? 2 : 1);
            app::applyTheme();
            Form f;
            f.dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
            // Read after the theme is applied, since each theme may have an accent of its own.
            const QColor accent = app::toColor(fl::palette().accent);
            // The casts give both fields one common type, which the braced list needs.
            for (QWidget* field : {static_cast<QWidget*>(f.dialog.findChild<QPlainTextEdit*>()),
                                   static_cast<QWidget*>(f.dialog.findChild<QLineEdit*>())}) {
                field->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(field->hasFocus());
                const QImage shown = field->grab().toImage();
                // The middle of the left edge, clear of the rounded corners.
                QCOMPARE(shown.pixelColor(0, shown.height() / 2), accent);
                // The second column is checked too, so the frame has to be at least 2 pixels wide.
                QCOMPARE(shown.pixelColor(1, shown.height() / 2), accent);
            }
        }
        app::setThemeMode(1);
        app::applyTheme();
    }

    void tooShortIsNotSent() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        Form f;
        // Nine characters are left when the spaces and the line break around them are trimmed, one
        // fewer than needed. The text below has ten inside its spaces and goes through, so the
        // limit counts trimmed text. That trimmed text is also what is sent.
        f.fill(QStringLiteral("   123456789 \n "));
        // Clicked directly and not through sendAndWait, because a refused text starts no request
        // and the button never turns off.
        f.send()->click();
        QCOMPARE(f.status(), QStringLiteral("Skriv lidt mere om fejlen, så vi kan finde den."));
        QVERIFY(f.statusIn(fl::palette().bad));
        QVERIFY(server.requests().empty());
        f.fill(QStringLiteral(" 1234567890 "));
        f.sendAndWait();
        QCOMPARE(server.requests().size(), std::size_t(1));
        QCOMPARE(body(server).member("text").str(), std::string("1234567890"));
    }

    void bodyFields() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        Form f;
        // Both texts are longer than the report takes: of 5000 characters 4000 are sent, and of
        // 200 in the contact field 120. The letters are ASCII, so the byte counts below equal the
        // character counts.
        f.fill(QString(5000, QLatin1Char('a')), QString(200, QLatin1Char('k')));
        f.sendAndWait();
        fl::JsonValue b = body(server);
        QCOMPARE(b.member("text").str().size(), std::size_t(4000));
        QCOMPARE(b.member("contact").str().size(), std::size_t(120));
        QCOMPARE(b.member("version").str(), std::string("1.0.30"));
        QCOMPARE(b.member("page").str(), std::string("ohm"));
        // Built here in the same form as the report has it: the system's name and version, then
        // the architecture in parentheses.
        const QString os = QSysInfo::prettyProductName() + QStringLiteral(" (") +
                           QSysInfo::currentCpuArchitecture() + QStringLiteral(")");
        QCOMPARE(QString::fromStdString(b.member("os").str()), os);
        // Only the length of the computer's id is checked, since its value belongs to the machine
        // the test runs on.
        QCOMPARE(b.member("machine").str().size(), std::size_t(32));

        // The same server gets this second report, so it is read with index 1 below.
        Form bare;
        bare.dialog.findChild<QCheckBox*>()->setChecked(false);
        bare.fill(QStringLiteral("Programmet lukker ned"));
        bare.sendAndWait();
        b = body(server, 1);
        QCOMPARE(b.objectValue.size(), std::size_t(4)); // text, contact, version, machine
        // An empty contact is still sent, as an empty string, while a page that is left out reads
        // as Null. The two cases can therefore be told apart.
        QCOMPARE(b.member("contact").kind, fl::JsonValue::String);
        QCOMPARE(b.member("contact").str(), std::string());
        QCOMPARE(b.member("page").kind, fl::JsonValue::Null);
    }

    // What the dialog says goes with a report is what goes, with the box on and off: the box
    // adds the page and the system, and the version and the computer's id always go.
    void theDialogSaysWhatTheBodyHolds() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        for (const bool on : {true, false}) {
            Form f;
            auto* box = f.dialog.findChild<QCheckBox*>(QStringLiteral("technical"));
            // The words beside the box are read from the first label under the box's parent, not
            // from the checkbox itself.
            const QString boxText = box->parentWidget()->findChild<QLabel*>()->text();
            QLabel* alwaysLabel = f.dialog.findChild<QLabel*>(QStringLiteral("always"));
            const QString always = alwaysLabel->text();
            box->setChecked(on);
            f.fill(QStringLiteral("Beregn giver forkert svar"));
            f.sendAndWait();
            // Both rounds send to the same server, so the last request is the one from this round.
            const fl::JsonValue b = body(server, server.requests().size() - 1);
            // The keys are collected in a set, so their order in the JSON does not matter. Because
            // the sets must be equal, a field sent without being announced fails just as a missing
            // one does.
            std::set<std::string> keys;
            for (const auto& [key, value] : b.objectValue)
                keys.insert(key);
            std::set<std::string> want{"text", "contact", "version", "machine"};
            if (on)
                want.insert({"page", "os"});
            QCOMPARE(keys, want);
            // Said always, beside the box: the version and an anonymous computer id.
            QVERIFY2(always.contains(QStringLiteral("Programmets version")), qPrintable(always));
            QVERIFY2(always.contains(QStringLiteral("anonymt id for computeren")),
                     qPrintable(always));
            QVERIFY2(always.contains(QStringLiteral("altid")), qPrintable(always));
            // The box names only what it adds.
            QVERIFY2(boxText.contains(QStringLiteral("den side, du var på")), qPrintable(boxText));
            QVERIFY2(boxText.contains(QStringLiteral("styresystemets navn og version")),
                     qPrintable(boxText));
            // The version is sent with the box off as well, so naming it at the box would make the
            // user think it could be left out.
            QVERIFY2(!boxText.contains(QStringLiteral("programmets"), Qt::CaseInsensitive),
                     qPrintable(boxText));
            // The architecture sent is named in the box as it is sent.
            const QString arch = QSysInfo::currentCpuArchitecture();
            QVERIFY2(boxText.contains(QStringLiteral("computerens arkitektur (") + arch +
                                      QStringLiteral(")")),
                     qPrintable(boxText));
            // With the box on, the architecture named in the dialog must be the very one that ends
            // the "os" field.
            if (on)
                QVERIFY(QString::fromStdString(b.member("os").str())
                            .endsWith(QStringLiteral("(") + arch + QStringLiteral(")")));
            // Where it goes: the class server the school set up, here the loopback one.
            const QString intro = f.dialog.findChild<QLabel*>(QStringLiteral("intro"))->text();
            QVERIFY2(intro.contains(QStringLiteral("Rapporten sendes til den klasseserver, din "
                                                   "skole har sat op (127.0.0.1).")),
                     qPrintable(intro));
            QVERIFY2(!intro.contains(QStringLiteral("laver Ampelora")), qPrintable(intro));
            // Prints the dialog's words beside the body that was sent, so a reader of the log can
            // compare them. Nothing is checked here.
            std::printf("box %s\n  dialog: %s\n  box:    %s\n  always: %s\n  body:   %s\n",
                        on ? "on" : "off", qPrintable(intro), qPrintable(boxText),
                        qPrintable(always), b.dump(0).c_str());
            QCOMPARE(QString::fromStdString(b.member("version").str()), QStringLiteral("1.0.30"));
            // The dialog is never shown in this test, so isVisible would be false. isVisibleTo
            // asks whether the label would show if the dialog did.
            QVERIFY2(alwaysLabel->isVisibleTo(&f.dialog), "the line is shown");
        }
    }

    void cutsKeepSurrogatePairsWhole() {
        // This character lies outside the 16-bit range and takes two UTF-16 units, a surrogate
        // pair.
        const QString smile = QString::fromUtf8("😀");
        // Three letters and the pair make five units. A cut at 4 would fall inside the pair, so
        // the whole pair goes and three letters are left. With two letters the pair ends exactly
        // at 4 and stays.
        QCOMPARE(app::cutUtf16(QString(3, QLatin1Char('a')) + smile, 4), QStringLiteral("aaa"));
        QCOMPARE(app::cutUtf16(QString(2, QLatin1Char('a')) + smile, 4),
                 QStringLiteral("aa") + smile);
        QCOMPARE(app::cutUtf16(QStringLiteral("abc"), 4), QStringLiteral("abc"));

        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        Form f;
        // 3999 letters, the pair and one more letter make 4002 units. The limit of 4000 falls
        // between the halves of the pair, so 3999 letters are sent. Half a pair has no valid form
        // in UTF-8.
        f.fill(QString(3999, QLatin1Char('a')) + smile + QStringLiteral("b"));
        f.sendAndWait();
        QCOMPARE(body(server).member("text").str(), std::string(3999, 'a'));
    }

    void successTurnsSendIntoClose() {
        LoopbackServer server([](const HttpRequest&) { return served(200, "{}"); });
        server.pointClients();
        Form f;
        f.fill(QStringLiteral("Beregn giver forkert svar"));
        f.sendAndWait();
        QCOMPARE(f.status(), QStringLiteral("✓ Tak – rapporten er sendt."));
        QVERIFY(f.statusIn(fl::palette().ok));
        QCOMPARE(f.send()->text(), QStringLiteral("Luk"));
        QVERIFY(f.send()->isEnabled());
        // The spy must be in place before the click, as it counts only signals sent after it was
        // made.
        QSignalSpy finished(&f.dialog, &QDialog::finished);
        // The same button now has its second role: it closes the dialog with Accepted, so the
        // caller can tell a sent report from a cancelled one.
        f.send()->click();
        QCOMPARE(server.requests().size(), std::size_t(1)); // closes, sends nothing more
        QCOMPARE(finished.count(), 1);
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    }

    void failuresShowPlainTextAndKeepTheForm() {
        struct Case {
            int status;
            const char* reply;
            const char* shown;
        };
        // An "error" field makes even a 200 answer a failure, and its text is escaped before it is
        // shown. A body that is not JSON, or an object without "error", falls back to a sentence
        // with the status number.
        const Case cases[] = {
            {200, R"({"error":"Fejl <&> her"})", "Fejl &lt;&amp;&gt; her"},
            {404, "ikke fundet", "Serveren svarede med en fejl (404)."},
            {500, "{}", "Serveren svarede med en fejl (500)."},
        };
        for (const Case& c : cases) {
            LoopbackServer server([&](const HttpRequest&) { return served(c.status, c.reply); });
            server.pointClients();
            Form f;
            f.fill(QStringLiteral("Beregn giver forkert svar"), QStringLiteral("ida@skole.dk"));
            f.sendAndWait();
            QCOMPARE(f.status(), QString::fromUtf8(c.shown));
            QVERIFY(f.statusIn(fl::palette().bad));
            QCOMPARE(f.send()->text(), QStringLiteral("Send rapporten"));
            QVERIFY(f.send()->isEnabled());
            // What the user typed must survive the failure, so that the report can be sent again
            // without writing it anew.
            QCOMPARE(f.dialog.findChild<QLineEdit*>()->text(), QStringLiteral("ida@skole.dk"));
            // A second request must really reach the server, so the failure has left the dialog in
            // its first role and not in the closing one.
            f.sendAndWait(); // still sends
            QCOMPARE(server.requests().size(), std::size_t(2));
        }
    }

    void withoutAServerNothingCanBeSent() {
        Form f;
        // The notice is there as soon as the dialog is built, before any attempt to send.
        QVERIFY(labelSaying(&f.dialog, QString::fromUtf8(kNoServer)));
        QVERIFY(!f.send()->isEnabled());
        // Typing still works, and cancelling still closes.
        f.fill(QStringLiteral("Beregn giver forkert svar"));
        QCOMPARE(f.dialog.findChild<QPlainTextEdit*>()->toPlainText(),
                 QStringLiteral("Beregn giver forkert svar"));
        f.dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    }

    // Without a server the dialog says so first, above the fields, before anything is typed;
    // at the largest text size every text of it is whole, the fields' examples too.
    void theNoticeComesFirstAndTextsAreWholeAtTheLargestSize() {
        app::setTextScale(1.3);
        app::applyTheme();
        // A failed check returns from the function at once, so the size is put back by a guard and
        // not by lines at the end. Otherwise the large text would carry over to later tests.
        const auto restore = qScopeGuard([] {
            app::setTextScale(1.0);
            app::applyTheme();
        });
        Form f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        QLabel* notice = labelSaying(&f.dialog, QString::fromUtf8(kNoServer));
        QVERIFY(notice && notice->isVisible());
        // Heights are mapped to the dialog, because a widget's own y counts from its parent, which
        // need not be the same for both.
        const auto top = [&f](const QWidget* w) { return w->mapTo(&f.dialog, QPoint()).y(); };
        QVERIFY(top(notice) < top(f.dialog.findChild<QPlainTextEdit*>()));
        for (const QCheckBox* box : f.dialog.findChildren<QCheckBox*>())
            QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
        for (QLineEdit* edit : f.dialog.findChildren<QLineEdit*>()) {
            // Its text goes inside the style's frame and padding, 2 px in from either side.
            QStyleOptionFrame option;
            // Copies the field's state and size into the option, from which the style works out
            // where the text may stand.
            option.initFrom(edit);
            // If this room were 300 px wide, the example text could be at most 296 px.
            const int room =
                edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width();
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) <= room - 4,
                     qPrintable(edit->placeholderText()));
        }
        for (const QLabel* label : f.dialog.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QString name = label->text().left(40);
            // The label's right edge must lie inside the dialog, or the end of its text would be
            // cut off even though the label itself is wide enough.
            QVERIFY2(label->mapTo(&f.dialog, QPoint(label->width(), 0)).x() <= f.dialog.width(),
                     qPrintable(name));
            // A wrapped label can lose lines at the bottom, so its height is checked. A label on
            // one line can lose its end, so its width is.
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(name));
            else
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
        }
    }

    // At every text size the dialog is as tall as its wrapped lines need: each field and line
    // stands below the one above it, none drawn over the description, and the dialog fits
    // the screen.
    void nothingIsDrawnOverAnother_data() {
        // Each row runs the test once with its own text size. The name and type of the column must
        // match the QFETCH in the test.
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("115 %") << 1.15;
        QTest::newRow("130 %") << 1.3;
    }
    void nothingIsDrawnOverAnother() {
        QFETCH(double, scale);
        app::setTextScale(scale);
        app::applyTheme();
        const auto restore = qScopeGuard([] {
            app::setTextScale(1.0);
            app::applyTheme();
        });
        Form f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        // The dialog may grow to its minimum height only after it is shown, so this is polled.
        QTRY_VERIFY(f.dialog.height() >= f.dialog.minimumHeight());
        // Handles the layout requests still waiting, for all objects as the receiver is null, so
        // the positions read below are the final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The shown widgets straight in the dialog, top to bottom.
        QList<QWidget*> column;
        // Only direct children are taken, since their positions all count from the dialog's corner
        // and can be compared as they are. Children that are windows of their own are left out.
        for (QWidget* w : f.dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->isWindow())
                column << w;
        // The order of the children need not be their order on the screen, so they are sorted by
        // their top edge before neighbours are compared.
        std::sort(column.begin(), column.end(),
                  [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        for (qsizetype i = 1; i < column.size(); ++i) {
            const QRect above = column[i - 1]->geometry();
            const QRect below = column[i]->geometry();
            // QRect::right is the last column inside the rectangle, so a smaller value than the
            // other's left means that they share no column.
            if (above.right() < below.left() || below.right() < above.left())
                continue; // side by side (the buttons)
            // bottom is the last row inside as well: a field at y 10 with height 20 ends at 29, so
            // the next one may start at 30.
            QVERIFY2(
                above.bottom() < below.top(),
                qPrintable(QStringLiteral("%1 (to %2) over %3 (from %4)")
                               .arg(column[i - 1]->objectName(), QString::number(above.bottom()),
                                    column[i]->objectName(), QString::number(below.top()))));
        }
        // The available geometry leaves out task bars and the like, where part of the dialog could
        // be hidden.
        const QRect screen = f.dialog.screen()->availableGeometry();
        QVERIFY2(f.dialog.height() <= screen.height(),
                 qPrintable(QString::number(f.dialog.height())));
    }

    void cancellingGivesTheSendingUp() {
        // The 1.5 s delay leaves time to cancel or delete the dialog while its request is under
        // way.
        LoopbackServer server([](const HttpRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return served(200, "{}");
        });
        server.pointClients();
        // Cancelled, and then gone, while the server still thinks: nothing may reach the
        // dialog, and the window answers meanwhile.
        for (bool destroy : {false, true}) {
            // Made with new because one round has to destroy the form in the middle of a request,
            // and the other only after the answer is due.
            auto* f = new Form;
            f->dialog.show();
            f->fill(QStringLiteral("Beregn giver forkert svar"), QStringLiteral("ida@skole.dk"));
            QElapsedTimer clock;
            clock.start();
            f->send()->click();
            // The click may only start the sending. Waiting for the server inside it would take at
            // least 1.5 s.
            QVERIFY(clock.elapsed() < 500);
            QCOMPARE(f->status(), QStringLiteral("Sender…"));
            QPointer<QLabel> status = f->dialog.findChild<QLabel*>(QStringLiteral("status"));
            // The request must have arrived before the dialog goes, or the test would only show
            // that an unsent report is not sent. The count runs over both rounds.
            QTRY_COMPARE(server.requests().size(), std::size_t(destroy ? 2 : 1));
            if (destroy) {
                delete f;
            } else {
                f->dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
                QCOMPARE(f->dialog.result(), int(QDialog::Rejected));
            }
            // Longer than the server's delay, with events running, so an answer that was still let
            // through would have changed the dialog by now.
            QTest::qWait(2500);
            if (!destroy) {
                // A finished request turns the button on again and replaces the status text. Both
                // standing still shows that the cancelled dialog took no notice of the answer.
                QCOMPARE(f->status(), QStringLiteral("Sender…"));
                QVERIFY(!f->send()->isEnabled());
                delete f;
            }
            QVERIFY(status.isNull());
        }
        // Lets work left in the global thread pool end, for up to 10 s, before the server is
        // destroyed at the end of the function.
        QThreadPool::globalInstance()->waitForDone(10000);
    }

    void cancelRejects() {
        Form f;
        f.dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    }
};

// Provides main with a QApplication for this class. The moc output is included below it, as the
// class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestBugReportDialog)
#include "tst_bug_report_dialog.moc"
