/*
 * Drives a tool page from the outside through a small subclass whose outcome a test can choose. A
 * test sets the mode, fills fields and starts a calculation by click, Enter or a direct run; the
 * subclass records what it saw, and the test reads back the sheet, the notes, the counters and the
 * window's results list. The page is given a pointer to the window, so the window is declared
 * first and outlives it. The busy wrapper and the figure helpers are also called directly, without
 * a page.
 */
#include <stdexcept>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include "core/palette.h"
#include "core/sheet_blocks.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tools/figure_helpers.h"
#include "tools/tool_page.h"
#include "widgets/busy_button.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace {

// A calculator of its own: U and f fields ("50" to start with), one field added after the
// buttons, and a calculate that notes what the busy state looked like and does what it is
// told.
class ProbePage : public app::ToolPage {
public:
    // Ok fills a sheet and three values, Fail returns a message without a result, FailQuiet
    // returns neither, and Throw leaves calculate by an exception.
    enum class Mode { Ok, Fail, FailQuiet, Throw };

    // The order of the calls matters: U and f exist when the buttons are added, R does not. The
    // Enter test relies on this, since Return calculates from U but not from R.
    explicit ProbePage(app::MainWindow* window)
        : ToolPage(window, QStringLiteral("Værktøj"), QStringLiteral("Prøve"), QString(),
                   QStringLiteral("Prøve")) {
        form->addField(QStringLiteral("U"), "Spænding", "V", QString());
        form->addField(QStringLiteral("f"), "Frekvens", "Hz", QStringLiteral("50"));
        addButtons(QStringLiteral("Beregn"), true, QStringLiteral("Eksempel"));
        late = form->addField(QStringLiteral("R"), "Modstand", "Ω", QString());
    }

    // Counts the call and notes the busy state before it looks at the mode, so a failing or
    // throwing run is recorded too.
    fl::ToolOut calculate() override {
        ++calls;
        // The primary button is looked up by its busy caption. When Enter starts the run no button
        // has that caption, the pointer is null and busySeen becomes false. It is assigned on each
        // call, so it describes the latest run.
        auto* button = findButton(QStringLiteral("Regner…"));
        busySeen = button && !button->isEnabled() && QApplication::overrideCursor() &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        fl::ToolOut out;
        const std::string u = form->texts().at("U");
        switch (mode) {
        case Mode::Throw:
            // The text holds "<" and "&" so that the test can see whether it is escaped on its way
            // into the notes.
            throw std::runtime_error("a < b & c");
        case Mode::Fail:
            out.message = fl::msgBox("Udfyld U.", true);
            return out;
        case Mode::FailQuiet:
            return out;
        case Mode::Ok:
            break;
        }
        out.html = "<p>U er " + u + "</p>";
        // Different numbers each run, so the results list keeps every entry.
        out.values = {{"V", calls + 0.1, "U"}, {"A", calls + 0.2, "I"}, {"Ω", calls + 0.3, "R"}};
        out.ok = true;
        return out;
    }
    void onCleared() override { ++cleared; }
    void fillExample() override { ++examples; }

    // Matches the exact caption and gives null when no button has it. The caption changes while
    // the page is busy, so tests fetch the primary button before they click it.
    QPushButton* findButton(const QString& text) const {
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    app::SheetView* notesView() const { return notes; }
    app::ResultArea* area() const { return resultArea; }
    app::Card* card() const { return form; }
    QVBoxLayout* pageColumn() const { return column; }

    // Public and changeable, so one page can succeed, fail and succeed again within a test.
    Mode mode = Mode::Ok;
    int calls = 0;
    int cleared = 0;
    int examples = 0;
    bool busySeen = false;
    app::ValueField* late;
};

// The source of the result sheet; the failure tests take an empty string to mean that no result is
// left.
std::string shown(ProbePage& page) {
    return page.area()->view()->html();
}

std::string notesHtml(ProbePage& page) {
    return page.notesView()->html();
}

} // namespace

// QtTest runs the private slots as tests, apart from initTestCase, which runs once first, and
// init, which runs before each test.
class TestToolPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void buttonsNotesAndResultAreaInPlace() {
        app::MainWindow window;
        ProbePage page(&window);
        QPushButton* primary = page.findButton(QStringLiteral("Beregn"));
        // QVERIFY leaves the test function on failure, so a missing button is reported here and
        // not dereferenced on the next line.
        QVERIFY(primary);
        QCOMPARE(primary->property("class").toString(), QStringLiteral("primary"));
        QVERIFY(page.findButton(QStringLiteral("Ryd")));
        // Ryd must not be styled as a primary button; an unset class and an empty one both count
        // as plain.
        QVERIFY(!page.findButton(QStringLiteral("Ryd"))->property("class").isValid() ||
                page.findButton(QStringLiteral("Ryd"))->property("class").toString().isEmpty());
        QVERIFY(page.notesView()->isHidden());
        QCOMPARE(page.notesView()->maximumHeight(), 200);
        QCOMPARE(page.notesView()->parentWidget(), page.card());
        // The result area sits just before the column's trailing stretch.
        QVBoxLayout* column = page.pageColumn();
        // The stretch is itself an item of the layout, so with count() items it sits at count() -
        // 1 and the result area at count() - 2.
        QCOMPARE(column->indexOf(page.area()), column->count() - 2);
        QCOMPARE(column->indexOf(page.card()), 0);
        QCOMPARE(column->stretch(column->count() - 2), 1);
        QVERIFY(page.area()->isHidden()); // until there is a result
        QTest::mouseClick(page.findButton(QStringLiteral("Eksempel")), Qt::LeftButton);
        QCOMPARE(page.examples, 1);
    }

    void primaryButtonIsBusyOnlyWhileCalculating() {
        app::MainWindow window;
        ProbePage page(&window);
        QPushButton* primary = page.findButton(QStringLiteral("Beregn"));
        QTest::mouseClick(primary, Qt::LeftButton);
        QCOMPARE(page.calls, 1);
        // busySeen was set inside calculate, while the click was still being handled; the checks
        // below look at the state after it has returned.
        QVERIFY(page.busySeen);
        QCOMPARE(primary->text(), QStringLiteral("Beregn"));
        QVERIFY(primary->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void enterRunsWithoutBusyOnlyInEarlierFields() {
        app::MainWindow window;
        ProbePage page(&window);
        QTest::keyClick(page.card()->field(QStringLiteral("U"))->edit, Qt::Key_Return);
        QCOMPARE(page.calls, 1);
        QVERIFY(!page.busySeen);
        // The count stays at 1, so Return in the field added after the buttons starts nothing.
        QTest::keyClick(page.late->edit, Qt::Key_Return);
        QCOMPARE(page.calls, 1);
    }

    void runBusyRestoresAfterAThrow() {
        QPushButton button(QStringLiteral("Løs"));
        bool threw = false;
        try {
            // The exception has to pass through runBusy to the caller, and the caption, the
            // enabled state and the cursor must be restored on the way out.
            app::runBusy(&button, [] { throw std::runtime_error("fejl"); });
        } catch (const std::runtime_error&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(button.text(), QStringLiteral("Løs"));
        QVERIFY(button.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void throwingCalculationIsAMessage() {
        app::MainWindow window;
        ProbePage page(&window);
        page.show();
        page.mode = ProbePage::Mode::Throw;
        QPushButton* primary = page.findButton(QStringLiteral("Beregn"));
        QTest::mouseClick(primary, Qt::LeftButton);
        QVERIFY(primary->isEnabled());
        QCOMPARE(primary->text(), QStringLiteral("Beregn"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!page.notesView()->isHidden());
        // The page catches the exception itself and shows its text as a crumb: "a < b & c" arrives
        // as "a &lt; b &amp; c", while the span around it stays markup.
        QCOMPARE(notesHtml(page),
                 fl::msgBox("Noget passer ikke – tjek værdierne. <span class=\"crumb\">a &lt; b "
                            "&amp; c</span>",
                            true));
        QCOMPARE(shown(page), std::string());
        QVERIFY(window.resultList().empty());
    }

    void successFailureAndSuccessAgain() {
        app::MainWindow window;
        ProbePage page(&window);
        page.show();
        page.card()->field(QStringLiteral("U"))->setText(QStringLiteral("230"));
        page.run();
        QCOMPARE(shown(page), std::string("<p>U er 230</p>"));
        QVERIFY(!page.area()->isHidden());
        QCOMPARE(window.resultList().size(), std::size_t(3));
        // The newest entry comes first: calculate lists U, I, R, so R is at index 0 and U at index
        // 2.
        QCOMPARE(window.resultList()[0].name, std::string("R"));
        QCOMPARE(window.resultList()[2].name, std::string("U"));
        QVERIFY(page.notesView()->isHidden());

        page.mode = ProbePage::Mode::Fail;
        page.run();
        QCOMPARE(shown(page), std::string());
        QVERIFY(page.area()->isHidden());
        QVERIFY(!page.notesView()->isHidden());
        QCOMPARE(notesHtml(page), fl::msgBox("Udfyld U.", true));
        // A failed run empties the sheet but leaves the three earlier results in the list.
        QCOMPARE(window.resultList().size(), std::size_t(3));

        page.mode = ProbePage::Mode::Ok;
        page.run();
        QVERIFY(page.notesView()->isHidden());
        // This is the third call, so the values are 3.1, 3.2 and 3.3 against 1.1, 1.2 and 1.3 from
        // the first, and three new entries join the old ones.
        QCOMPARE(window.resultList().size(), std::size_t(6));

        page.mode = ProbePage::Mode::FailQuiet;
        page.run();
        // A failure without a message opens no notes, yet the sheet is still emptied.
        QVERIFY(page.notesView()->isHidden());
        QCOMPARE(shown(page), std::string());
    }

    void refreshRecomputesFromTheFieldsAsTheyStand() {
        app::MainWindow window;
        ProbePage page(&window);
        page.card()->field(QStringLiteral("U"))->setText(QStringLiteral("230"));
        page.run();
        page.card()->field(QStringLiteral("U"))->setText(QStringLiteral("400"));
        // No run in between: the settings change alone must pick up the edited 400.
        page.onSettingsChanged();
        QCOMPARE(shown(page), std::string("<p>U er 400</p>"));
        page.onThemeChanged();
        QCOMPARE(shown(page), std::string("<p>U er 400</p>"));
        // A recalculation yields different numbers, 2.1 instead of 1.1 for U, so a refresh that
        // added its results would show up as a longer list.
        QCOMPARE(window.resultList().size(), std::size_t(3));
        // A refresh that fails leaves an empty sheet and the notes alone.
        page.mode = ProbePage::Mode::Fail;
        page.onSettingsChanged();
        QCOMPARE(shown(page), std::string());
        QVERIFY(page.notesView()->isHidden());
    }

    void clearPutsDefaultsBack() {
        app::MainWindow window;
        ProbePage page(&window);
        page.show();
        page.card()->field(QStringLiteral("U"))->setText(QStringLiteral("230"));
        page.card()->field(QStringLiteral("f"))->setText(QStringLiteral("60"));
        // Fail is chosen so that the notes are open before Ryd is clicked and their closing can be
        // seen.
        page.mode = ProbePage::Mode::Fail;
        page.run();
        QTest::mouseClick(page.findButton(QStringLiteral("Ryd")), Qt::LeftButton);
        QCOMPARE(page.card()->field(QStringLiteral("U"))->text(), QString());
        // Clearing means going back to the starting text given to addField: f returns from "60" to
        // "50", while U, which started empty, becomes empty.
        QCOMPARE(page.card()->field(QStringLiteral("f"))->text(), QStringLiteral("50"));
        QVERIFY(page.notesView()->isHidden());
        QCOMPARE(shown(page), std::string());
        QCOMPARE(page.cleared, 1);
    }

    void shownFocusesTheFirstEmptyField() {
        app::MainWindow window;
        ProbePage page(&window);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page) || true);
        page.onShown();
        // U and R are both empty and f holds "50"; U comes first, so it gets the focus.
        QCOMPARE(QApplication::focusWidget(), page.card()->field(QStringLiteral("U"))->edit);
    }

    void figureFrameAndEmptyKnownCallback() {
        app::SheetView view;
        app::styleFigureView(&view);
        const fl::Palette& p = fl::palette();
        QCOMPARE(view.styleSheet(),
                 QString::fromStdString("QTextBrowser { background: " + p.bg +
                                        "; border: 1px solid " + p.line +
                                        "; border-radius: 10px; padding: 6px; }"));
        QCOMPARE(view.document()->documentMargin(), 10.0);
        // noK gives a callback that answers with an empty string, both for a real key and for an
        // empty one.
        const auto k = fl::noK();
        QCOMPARE(k("U_P"), std::string());
        QCOMPARE(k(""), std::string());
    }
};

// Creates the QApplication before the test object. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestToolPage)
#include "tst_tool_page.moc"
