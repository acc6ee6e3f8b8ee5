/*
 * Drives the welcome dialog from outside, finding its widgets by type or object name, and checks
 * its Danish wording, its title sizes, the stepping between its four pages and the stored
 * "welcome_seen" value. Each test builds its own dialogs and clicks their buttons without showing
 * them; only the last goes through showWelcome and a running modal dialog. The tests share one
 * shell fixture, started once and reset before each test. Within the last two tests the store also
 * carries state from one step to the next.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "shell/dialogs/welcome_dialog.h"
#include "shell_fixture.h"
#include "text_sizes.h"
#include "theme/theme.h"

namespace {

// Gives null when no push button has that object name, so the names passed here must match those
// the dialog sets.
QPushButton* button(const QDialog& d, const char* name) {
    return d.findChild<QPushButton*>(QString::fromLatin1(name));
}

QString counter(const QDialog& d) {
    return d.findChild<QLabel*>(QStringLiteral("counter"))->text();
}

// Closes whatever modal dialog opens next, and says whether one did.
void closeNextDialog(bool* shown) {
    // Must be armed before the dialog opens: the zero timer fires once an event loop runs, here
    // the dialog's own. The flag is written through the pointer, so it has to outlive the timer.
    QTimer::singleShot(0, [shown] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            *shown = true;
            d->reject();
        }
    });
}

} // namespace

class TestWelcomeDialog : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    // Qt Test calls this before each test function; seenOnlyWhenTicked relies on starting with
    // nothing stored.
    void init() { shell.reset(); }

    void pagesWordForWord() {
        app::WelcomeDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sådan bruger du Ampelora"));
        QCOMPARE(dialog.minimumSize(), QSize(560, 420));
        auto* stack = dialog.findChild<QStackedWidget*>();
        QCOMPARE(stack->count(), 4);
        const char* titles[] = {"Velkommen til Ampelora", "Formler: udfyld det, du kender",
                                "Tegn et kredsløb", "Øv dig – og hold styr på det"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(stack->widget(i)->findChild<QLabel*>(QStringLiteral("title"))->text(),
                     QStringLiteral("<b style=\"font-size:12.5pt\">") +
                         QString::fromUtf8(titles[i]) + QStringLiteral("</b>"));
        // Searches from the page, not the dialog, because every page has a label named "body".
        auto body = [&](int i) {
            return stack->widget(i)->findChild<QLabel*>(QStringLiteral("body"))->text();
        };
        QCOMPARE(body(0), QStringLiteral("Formelsamling, lommeregner og opgavehjælper til "
                                         "el-faget.<br><br>Menuen til venstre har værktøjerne "
                                         "øverst, derefter øvelser, hjælp og alle formlerne. "
                                         "Forsiden viser det mest brugte. Søgefeltet (Ctrl+F) "
                                         "finder både formler og værktøjer."));
        QCOMPARE(body(1), QStringLiteral(
                              "Åbn en formel, skriv de værdier, du har, og lad den, du vil finde, "
                              "stå tom. Tryk Enter.<br><br>Programmet omskriver formlen, sætter "
                              "tallene ind og viser hvert trin – og tjekker resultatet. Du kan "
                              "skrive 0,5 · 9m · 50µ · 25e-6 · 230*√2.<br><br>\"Vis ét trin ad "
                              "gangen\" øverst skjuler facit, så du kan prøve selv først."));
        QCOMPARE(body(2),
                 QStringLiteral("Byg kredsløbet med knapperne under tegningen (serie, parallel, "
                                "spoler, kondensatorer, målere). Skriv de kendte værdier, og tryk "
                                "Beregn – programmet finder selv formlerne, også baglæns fra et "
                                "kendt resultat.<br><br>Gem kredsløb med navn, og hent dem som PDF "
                                "med hele udregningen."));
        QCOMPARE(body(3),
                 QStringLiteral("Øvelser laver tilfældige opgaver med svar-tjek og tips. Eksamen "
                                "tager tid med point og gennemgang. Tekstopgaver er som til "
                                "prøven. Formelkort lærer dig formlerne udenad, og Statistik viser "
                                "dine svage emner.<br><br>God fornøjelse!"));
        // Ticked is the starting state that later tests build on: closing an untouched dialog
        // counts as seen.
        QVERIFY(dialog.findChild<QCheckBox*>()->isChecked());
        QCOMPARE(dialog.findChild<QCheckBox*>()->text(), QStringLiteral("Vis ikke igen ved start"));
        QVERIFY(button(dialog, "next")->isDefault());
        QCOMPARE(button(dialog, "skip")->text(), QStringLiteral("Spring over"));
    }

    // A title's size sits in its markup, a body's in its font, so the title is laid out in a text
    // document to get a point size that can be compared. Equal sizes pass.
    void titlesStayAboveTheirTextAtEveryTextSize() {
        for (double scale : {1.0, 1.3}) {
            // Set before the dialog is built, so its pages are made at this scale.
            app::setTextScale(scale);
            app::setThemeMode(1);
            app::WelcomeDialog dialog(nullptr);
            auto* stack = dialog.findChild<QStackedWidget*>();
            for (int i = 0; i < stack->count(); ++i) {
                const auto* title = stack->widget(i)->findChild<QLabel*>(QStringLiteral("title"));
                auto* body = stack->widget(i)->findChild<QLabel*>(QStringLiteral("body"));
                // The dialog is never shown, and a style sheet's font reaches a label only when it
                // is polished; without this the size read below could be the unstyled one.
                body->ensurePolished();
                QTextDocument shown;
                shown.setHtml(title->text());
                const double titleSize =
                    shelltest::shownPointSize(&shown, shown.toPlainText().trimmed(), true);
                QVERIFY2(titleSize >= body->font().pointSizeF(),
                         qPrintable(QString("%1 pt over %2 pt at %3")
                                        .arg(titleSize)
                                        .arg(body->font().pointSizeF())
                                        .arg(scale)));
            }
        }
        // Scale and theme mode outlive the dialogs, so they are put back for the tests that
        // follow.
        shelltest::resetDisplayState();
    }

    void stepping() {
        app::WelcomeDialog dialog(nullptr);
        QCOMPARE(counter(dialog), QStringLiteral("● ○ ○ ○   1 af 4"));
        QVERIFY(!button(dialog, "back")->isEnabled());
        QCOMPARE(button(dialog, "next")->text(), QStringLiteral("Næste"));
        // A click on a disabled button does nothing, so the three steps below start from page 1
        // and end on page 4.
        button(dialog, "back")->click();
        for (int i = 0; i < 3; ++i)
            button(dialog, "next")->click();
        QCOMPARE(counter(dialog), QStringLiteral("○ ○ ○ ●   4 af 4"));
        QCOMPARE(button(dialog, "next")->text(), QStringLiteral("Start"));
        QVERIFY(button(dialog, "back")->isEnabled());
        button(dialog, "back")->click();
        QCOMPARE(counter(dialog), QStringLiteral("○ ○ ● ○   3 af 4"));
        QCOMPARE(button(dialog, "next")->text(), QStringLiteral("Næste"));
        button(dialog, "next")->click();
        // Attached on the last page, just before the closing click, so the count covers that click
        // alone.
        QSignalSpy finished(&dialog, &QDialog::finished);
        button(dialog, "next")->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The three dialogs share one store: the first leaves the key absent, the second stores a
    // value, and the third must not undo it.
    void seenOnlyWhenTicked() {
        {
            app::WelcomeDialog dialog(nullptr);
            dialog.findChild<QCheckBox*>()->setChecked(false);
            button(dialog, "skip")->click();
            // Null means nothing was written at all, as opposed to a stored false.
            QCOMPARE(shelltest::stored("welcome_seen").kind, fl::JsonValue::Null);
        }
        {
            app::WelcomeDialog dialog(nullptr);
            dialog.reject(); // Esc and the close button end the same way
            QCOMPARE(shelltest::stored("welcome_seen").kind, fl::JsonValue::Bool);
        }
        // Unticking later never clears a stored true.
        app::WelcomeDialog dialog(nullptr);
        dialog.findChild<QCheckBox*>()->setChecked(false);
        dialog.accept();
        QVERIFY(shelltest::stored("welcome_seen").boolOr(false));
    }

    void shownUnlessSeenIsTrue() {
        struct Case {
            const char* stored; // JSON, or null for absent
            bool shown;
        };
        // Only the JSON value true keeps the dialog away; the number 1 and the string "true" do
        // not count as seen.
        const Case cases[] = {
            {nullptr, true}, {"1", true}, {"\"true\"", true}, {"false", true}, {"true", false}};
        for (const Case& c : cases) {
            // Every case ends with true stored, which would otherwise hide the dialog in the next
            // one.
            shelltest::clearStore();
            if (c.stored) {
                fl::JsonValue v;
                QVERIFY(fl::parseJson(c.stored, v));
                fl::KeyValueStore::instance().set("welcome_seen", v);
            }
            bool shown = false;
            closeNextDialog(&shown);
            app::showWelcome(nullptr);
            QCOMPARE(shown, c.shown);
            // With no dialog, no event loop has run and the timer is still pending. It has to fire
            // now, while the flag it points to exists and before the next case opens a dialog.
            if (!shown)
                QTest::qWait(0); // the armed timer finds nothing
            // Holds for all five cases: four store it when the ticked dialog is rejected, and the
            // last had it from the start.
            QVERIFY(shelltest::stored("welcome_seen").boolOr(false));
        }
    }
};

QTEST_MAIN(TestWelcomeDialog)
#include "tst_welcome_dialog.moc"
