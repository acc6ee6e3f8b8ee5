/*
 * Checks the yes/no and text prompts, the names made for PDF files and the link from a sheet view
 * to the main window. The prompts block in an event loop of their own, so a dialog test first
 * queues its answer with whenModal and then makes the call; the queued step runs inside that loop,
 * inspects the dialog and ends it. The file name tests compare returned strings and need no
 * dialog.
 */
#include <QApplication>
#include <QDateTime>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

#include "core/clock.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page_dialogs.h"
#include "widgets/route_links.h"

namespace {

// Runs act on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> act) {
    // The zero timer fires once an event loop runs, here the dialog's own, so whenModal has to
    // come before the blocking call. The act must end the dialog, or that call does not return.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        act(dialog);
    });
}

void pressKey(QWidget* dialog, Qt::Key key) {
    // Keys go to the child that has the focus, as they would for a user; a dialog without one gets
    // them itself.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

} // namespace

// One shell serves the whole class: Qt Test calls initTestCase once before the first test and init
// before each one, so every test begins from a reset shell.
class TestPageDialogs : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    // Return presses the default button, Nej, and Escape counts as no too; a click on Ja gives
    // true.
    void yesNoButtonsAndSafeDefault() {
        whenModal([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Slet"));
            QCOMPARE(box->text(), QStringLiteral("Slette kredsløbet?"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            const auto buttons = box->buttons();
            QCOMPARE(buttons.size(), 2);
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("Nej"));
            pressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(
            !app::askYesNo(nullptr, QStringLiteral("Slet"), QStringLiteral("Slette kredsløbet?")));

        whenModal([](QWidget* dialog) { pressKey(dialog, Qt::Key_Escape); });
        QVERIFY(
            !app::askYesNo(nullptr, QStringLiteral("Slet"), QStringLiteral("Slette kredsløbet?")));

        whenModal([](QWidget* dialog) {
            // The button is picked by its text, so the order of the buttons does not matter.
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Ja"))
                    b->click();
        });
        QVERIFY(
            app::askYesNo(nullptr, QStringLiteral("Slet"), QStringLiteral("Slette kredsløbet?")));
    }

    void askTextKeepsBlanksAndReportsCancel() {
        whenModal([](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input);
            QCOMPARE(input->labelText(), QStringLiteral("Navn:"));
            QCOMPARE(input->okButtonText(), QStringLiteral("OK"));
            QCOMPARE(input->cancelButtonText(), QStringLiteral("Annuller"));
            input->setTextValue(QStringLiteral("  Min kreds  "));
            input->accept();
        });
        bool ok = false;
        QCOMPARE(app::askText(nullptr, QStringLiteral("Gem"), QStringLiteral("Navn:"),
                              QStringLiteral("Kreds 1"), &ok),
                 QStringLiteral("  Min kreds  "));
        QVERIFY(ok);

        whenModal([](QWidget* dialog) { qobject_cast<QInputDialog*>(dialog)->reject(); });
        // ok is still true from the first call, so the check below shows that a cancel writes
        // false to it.
        QCOMPARE(app::askText(nullptr, QStringLiteral("Gem"), QStringLiteral("Navn:"),
                              QStringLiteral("Kreds 1"), &ok),
                 QString());
        QVERIFY(!ok);
    }

    void pdfFileNameHasTheLocalMinute() {
        // 09:07 on 3 March 2025 in Copenhagen (the tests run with TZ=Europe/Copenhagen).
        const fl::ClockOverride fixed([] { return std::int64_t(1740989220) * 1000; });
        // The fixed clock gives 08:07 UTC in milliseconds. The name has local winter time, one
        // hour ahead, with a point between hours and minutes instead of a colon.
        QCOMPARE(app::pdfFileName(QStringLiteral("Formel")),
                 QStringLiteral("Formel 2025-03-03 09.07.pdf"));
    }

    // A title becomes a name every system's files can hold, read as the title reads.
    void safeFileNames() {
        struct Case {
            const char* title;
            const char* name;
        };
        const Case cases[] = {
            {"Ohms lov", "Ohms lov"},
            {"Virkningsgrad (η = P_ud / P_ind)", "Virkningsgrad (η = P_ud ÷ P_ind)"},
            {"Kompensering: Q", "Kompensering – Q"},
            {"a\\b|c*d\"e<f>g?", "a-b-c·d'e‹f›g"},
            {"..skjult.", "skjult"},
            {"  to   mellemrum\tog\nlinjer ", "to mellemrum og linjer"},
            {"/", "÷"},
            {"", "Ampelora"},
            {"???", "Ampelora"},
        };
        for (const Case& c : cases)
            QCOMPARE(app::safeFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name));
        // Long titles are cut, never inside a character, to leave room in 255 bytes.
        const QString longName = app::safeFileName(QString(100, QChar(u'æ')));
        // The size counts UTF-16 units: 100 letters are cut to 70, which take 140 bytes in UTF-8.
        // A space, the date, the time and the suffix add 21, so the 161 bytes stay under the limit
        // of 245 below.
        QCOMPARE(longName.size(), 70);
        QVERIFY(app::pdfFileName(QString(100, QChar(u'æ'))).toUtf8().size() <= 255 - 10);
        // 35 letters and 30 emoji of two units each make 95 units. A plain cut at 70 would fall 35
        // units into the emoji, in the middle of the 18th pair.
        const QString smiles =
            app::safeFileName(QString(35, QLatin1Char('a')) + QString::fromUtf8("😀").repeated(30));
        QVERIFY(!smiles.back().isHighSurrogate());
        QVERIFY(!app::pdfFileName(QStringLiteral("a/b")).contains(QLatin1Char('/')));
    }

    void pdfSuffixIsAddedOnce() {
        struct Case {
            const char* typed;
            const char* path;
        };
        // A final .pdf counts in upper or lower case. The 05 after the last point of a time is not
        // taken for a suffix, and an empty path stays empty.
        const Case cases[] = {
            {"/tmp/svar", "/tmp/svar.pdf"},
            {"/tmp/svar.pdf", "/tmp/svar.pdf"},
            {"/tmp/svar.PDF", "/tmp/svar.PDF"},
            {"/tmp/Formel 2025-03-03 14.05", "/tmp/Formel 2025-03-03 14.05.pdf"},
            {"/tmp/svar.pdf.txt", "/tmp/svar.pdf.txt.pdf"},
            {"", ""},
        };
        for (const Case& c : cases)
            QCOMPARE(app::withPdfSuffix(QString::fromUtf8(c.typed)), QString::fromUtf8(c.path));
    }

    void routedLinksReachTheWindowUntilTheViewGoes() {
        app::MainWindow window;
        auto* view = new app::SheetView;
        app::routeLinks(view, &window);
        QSignalSpy navigated(&window, &app::MainWindow::navigated);
        emit view->action(QStringLiteral("go:calc"));
        QCOMPARE(window.currentPageId(), QStringLiteral("calc"));
        QCOMPARE(navigated.size(), 1);
        // The view has no parent, so the test owns it and deletes it while the window it is linked
        // to still exists.
        delete view;
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc code is included below, after the
// class.
QTEST_MAIN(TestPageDialogs)
#include "tst_page_dialogs.moc"
