/*
 * Drives the exercise page through a real main window and checks what a student sees: verdict,
 * score, sound, confetti, worked solution, focus and scroll position. A test first decides what
 * the exercise source hands out, then builds a Drill, because opening the page already asks for a
 * task; answers go in as key presses and come back as label text and sheet HTML. The exercise
 * source, statistics, key-value store, settings and text scale are global, so their order against
 * the Drill's lifetime matters: set before it is built, put back after it is gone. Expected
 * numbers in the data tables follow from the small tasks built by the helpers at the top.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtTest>

#include "catalogue/random_values.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/store.h"
#include "learn/answer_basis.h"
#include "learn/circuit_exercise.h"
#include "learn/circuit_kinds.h"
#include "learn/practice_stats.h"
#include "learn_fixture.h"
#include "pages/result_area.h"
#include "settle.h"
#include "sheet/tab_order.h"
#include "sheet_fit.h"
#include "shell/main_window.h"
#include "shell/return_key.h"
#include "shell_fixture.h"
#include "widgets/calc/calc_panel.h"
#include "widgets/confetti.h"
#include "widgets/page.h"
#include "widgets/sheet_box.h"
#include "widgets/sound.h"

using namespace learntest;

namespace {

// A main window opened on the exercise page. The constructor navigates, and that alone makes the
// page request its first task, so the source, stored counters and settings under test must be in
// place before a Drill is declared.
struct Drill {
    app::MainWindow window;
    app::Page* page = nullptr;

    Drill() {
        window.navigate(QStringLiteral("ovelser"));
        page = window.cachedPage(QStringLiteral("ovelser"));
    }
    // Looked up again at each call, so no pointer to the field is held across a new task or a
    // redraw. A task must have at least one answer field for this to be called.
    QLineEdit* field() const { return answerFields(page).at(0); }
    // The raw label text with its tags, which is why the expected scores are written with <b>.
    QString score() const { return page->findChild<QLabel*>(QStringLiteral("score"))->text(); }
    // Holds verdicts, error messages and the formula alike. Tests that expect it to be absent ask
    // view() for null instead.
    QString feedback() const { return htmlOf(page, "feedback"); }
    // No object name is given, so this takes the first combo box found under the page; one more
    // combo box added there could be picked up instead.
    QComboBox* topics() const { return page->findChild<QComboBox*>(); }
    // Types an answer and presses Return.
    void answer(const QString& text) const {
        // keyClicks inserts into the text that is there, so without clearing, a second answer "3"
        // after "2" would be read as "23".
        field()->clear();
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
    }
    void newTask() const { button(page, QStringLiteral("Ny opgave"))->click(); }
    // Counts the overlays that exist under the page, running or not, so the number adds up over a
    // test until the overlays are deleted.
    int confetti() const { return int(page->findChildren<app::ConfettiOverlay*>().size()); }
};

// Parallel-circuit tasks from one seed, worked in step mode with the largest text, while it
// lives.
struct SteppedCircuitTasks {
    // Build one before the Drill: the source has to be there for the first task, and being
    // destroyed last, after the window, also holds when a failed check returns early from the
    // test.
    SteppedCircuitTasks() {
        // Seeding inside the source rather than once outside gives the same circuit at each
        // request, however many random numbers were drawn in between.
        fl::exerciseSource() = [](const std::string&) {
            fl::rng().seed(5);
            return fl::makeCircuitExercise("dc", "Parallelforbindelse");
        };
        fl::settings().stepMode = true;
        app::setTextScale(1.3);
    }
    ~SteppedCircuitTasks() {
        fl::exerciseSource() = nullptr;
        shelltest::resetDisplayState();
    }
};

// A formula task worked as the makers work it: key from expression and the givens.
fl::Exercise formulaTask(const std::string& title, const std::string& topic, const std::string& key,
                         const std::string& unit, const std::string& expression,
                         std::vector<fl::TekstGiven> givens) {
    // Givens are written unit, value, symbol, as in {"A", 40, "I_stY"}. The same list feeds the
    // question text, the evaluation and the basis for the tips, so the three cannot drift apart.
    fl::Exercise ex;
    ex.valid = true;
    ex.kind = "formel";
    ex.title = title;
    ex.crumb = "Standardformel";
    ex.topicKey = topic;
    ex.unit = unit;
    ex.givens = givens;
    std::map<std::string, double> values;
    std::string question = "<p class=\"hint0\">Givet: ";
    for (const fl::TekstGiven& g : givens) {
        values[g.symbol] = g.value;
        question += fl::varSpan(g.symbol) + " = " + fl::fmtValUnit(g.value, g.unit) + " ";
    }
    ex.questionHtml = question + "</p><p class=\"hint0\">Find " + fl::varSpan(key) + ".</p>";
    // The answer is computed from the givens alone, and the key joins the values only afterwards,
    // so the basis sees givens and answer together. With I_stY = 40 the expression 3*I_stY gives
    // 120, stored under I_stD.
    ex.answer = fl::evaluate(fl::parse(expression), values);
    values[key] = ex.answer;
    ex.basis = fl::answerBasis({{key, expression}}, values);
    return ex;
}

// The tasks a teacher found marked or hinted wrong, by name.
fl::Exercise markedTask(const QString& name) {
    // The unknown capacitor is entered as 0 and is the one asked for. At 50 Hz the coil draws 3.66
    // A and cos 0.9 leaves 1.11 A of it uncompensated, so the capacitor takes 2.55 A and C1 is
    // 35.24 µF; overcompensating by the same 1.11 A gives 66.08 µF.
    if (name == QStringLiteral("Kompensering"))
        return learntest::circuitTask("ac", "Kompensering", "C1", {{"U", "230"}, {"cos", "0.9"}},
                           {fl::makeGroup("P", {fl::resistorNode(100), fl::coilNode(0.2, 0),
                                                fl::capacitorNode(0)})});
    if (name == QStringLiteral("R, L og C i serie"))
        return learntest::circuitTask(
            "ac", "R, L og C i serie", "I", {{"U", "230"}},
            {fl::resistorNode(180), fl::coilNode(0.2, 0), fl::capacitorNode(100e-6)});
    // Coil and capacitor nearly cancel: 31.4 Ω against 46.8 Ω at 50 Hz. The impedance is 180.7 Ω,
    // barely more than the 180 Ω resistor, so leaving the reactances out changes the current by
    // less than half a percent.
    if (name == QStringLiteral("near resonance"))
        return learntest::circuitTask("ac", "R, L og C i serie", "I", {{"U", "230"}},
                           {fl::resistorNode(180), fl::coilNode(0.1, 0), fl::capacitorNode(68e-6)});
    // The second resistor is a node without a value. 24 V / 0.11881 A is 202 Ω in all, and taking
    // away the known 82 Ω leaves 120 Ω.
    if (name == QStringLiteral("unknown resistor"))
        return learntest::circuitTask("dc", "Find den ukendte modstand", "R2", {{"U", "24"}, {"I", "0.11881"}},
                           {fl::resistorNode(82), fl::makeNode("R")});
    if (name == QStringLiteral("star-delta"))
        return formulaTask("Stjerne-trekant-start (I_start,Y = I_start,Δ / 3)", "sub:El-lære|Motor",
                           "I_stD", "A", "3*I_stY", {{"A", 40, "I_stY"}});
    // 230 · 5 is 1150, so the right answer is 1150 · sin 40° = 739 VAr, while cos 40° gives 881.
    if (name == QStringLiteral("reactive"))
        return formulaTask("Reaktiv effekt (Q = U·I·sin φ)", "sub:El-lære|Vekselstrøm", "Q", "VAr",
                           "U*I*sin(phi)", {{"V", 230, "U"}, {"A", 5, "I"}, {"°", 40, "phi"}});
    // Reached by "current" and by any name not tested above, so a misspelt name in a data row
    // quietly gets this task. 5000 / (√3 · 400 · 0.58) is 12.44 A. As √3 is 1.732 and 1 / 0.58 is
    // 1.724, a slip with either factor lands on nearly the same number.
    return formulaTask("Strøm i trefaset belastning", "sub:Trefaset|Effekt", "I", "A",
                       "P/(sqrt(3)*U*cosphi)",
                       {{"W", 5000, "P"}, {"V", 400, "U"}, {"", 0.58, "cosphi"}});
}

// Return presses a plain push button here only because initTestCase() installs
// letReturnPressButtons on the application; Qt itself reacts to Space outside dialogs. The focus
// is given with the Tab reason, as for a student working by keyboard, and settling comes last so
// that callers measure positions afterwards.
void pressEnter(QPushButton* b) {
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Return);
    apptest::settle();
}

// The task answered wrong and its solution shown by Enter: the box it is shown in.
app::SheetBox* solutionByEnter(const Drill& drill) {
    // The wrong answer puts a verdict on the page first, so the solution is opened in the state a
    // student would be in, with the keys moved from the field to the button.
    drill.answer(QStringLiteral("1"));
    pressEnter(button(drill.page, QStringLiteral("Vis løsning")));
    return drill.page->findChild<app::ResultArea*>()->sheetBox();
}

} // namespace

// One shell serves the whole class, while each test builds its own Drill and so its own window.
// State therefore passes between tests only through the globals, and init() runs before every data
// row as well as every plain test.
class TestOvelserPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    // Runs once. The Return handling is installed on the application object, so it covers the
    // windows created later by all the tests.
    void initTestCase() {
        shell.startInMemory();
        app::letReturnPressButtons(*qApp);
    }
    // The statistics are reset on top of the shell, since tests compare absolute counts such as 0
    // or 1 rather than differences.
    void init() {
        shell.reset();
        fl::resetStats();
    }

    // Only the first readable answer moves the score, the statistics and the sound.
    void typedAnswersToScore_data() {
        // "typed" is a list answered in order on one and the same task. "score" and "beeps" are
        // the totals after the last of them, and "last" is a piece of text the final feedback must
        // contain.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("score");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("last");
        // The closing tag is part of the expected text, so a rounding note after the verdict would
        // fail this row. The later rows look for the word alone.
        QTest::newRow("right") << QStringList{"3"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1
                               << "✓ <b>Rigtigt!</b></div>";
        // The first readable answer has already been counted as wrong, so the right one is praised
        // in the feedback but gives neither a point nor a sound.
        QTest::newRow("wrong then right")
            << QStringList{"2", "3"} << "Rigtige: <b>0</b> af 1 (0 %)" << 0 << "Rigtigt!";
        // An answer that cannot be read does not use up the first try, so the 3 after it still
        // counts in full.
        QTest::newRow("unreadable then right")
            << QStringList{"abc", "3"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("unreadable") << QStringList{"abc"} << "Rigtige: <b>0</b> af 0" << 0
                                    << "Jeg kan ikke læse „abc“ i dit svar. Skriv et tal i A, fx "
                                       "2,38 eller 2,38 A (eller med præfiks: 2,38 mA).";
        // As a teacher reads it: a full stop, K for kilo, the unit as a word.
        QTest::newRow("full stop")
            << QStringList{"3 A."} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("number and full stop")
            << QStringList{"3."} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        // 0.003 with the prefix read as a thousand is 3 A.
        QTest::newRow("capital K")
            << QStringList{"0,003 KA"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("unit as a word")
            << QStringList{"3 ampere"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("prefix and unit as words")
            << QStringList{"3000 milliampere."} << "Rigtige: <b>1</b> af 1 (100 %)" << 1
            << "Rigtigt!";
        QTest::newRow("other unit with a full stop")
            << QStringList{"3 V."} << "Rigtige: <b>0</b> af 0" << 0
            << "<div class=\"msg bad\">Enheden passer ikke til det, der spørges om: du har "
               "skrevet <b>V</b>, men svaret skal være i <b>A</b>.</div>";
        QTest::newRow("other unit as a word")
            << QStringList{"3 volt"} << "Rigtige: <b>0</b> af 0" << 0
            << "du har skrevet <b>volt</b>, men svaret skal være i <b>A</b>.";
        // A word close to a unit is reported as unreadable and not taken for the unit, so it costs
        // the student nothing in the score.
        QTest::newRow("unit not understood") << QStringList{"3 amperer"} << "Rigtige: <b>0</b> af 0"
                                             << 0 << "Jeg kan ikke læse „amperer“ i dit svar.";
        QTest::newRow("blanks") << QStringList{"   "} << "Rigtige: <b>0</b> af 0" << 0
                                << "Skriv et svar først – der er ikke noget at tjekke.";
        QTest::newRow("nothing") << QStringList{""} << "Rigtige: <b>0</b> af 0" << 0
                                 << "Skriv et svar først – der er ikke noget at tjekke.";
        QTest::newRow("nothing then right")
            << QStringList{"", "3"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        // The feedback follows the latest answer while the score stays with the first: "Ikke helt"
        // is shown beside 1 of 1.
        QTest::newRow("right then wrong")
            << QStringList{"3", "5"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Ikke helt";
        // With the unit, a prefix, or another unit, which is told and not counted.
        QTest::newRow("with its unit")
            << QStringList{"3 A"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("prefix without a blank")
            << QStringList{"3000mA"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("other unit")
            << QStringList{"3 V"} << "Rigtige: <b>0</b> af 0" << 0
            << "<div class=\"msg bad\">Enheden passer ikke til det, der spørges om: du har "
               "skrevet <b>V</b>, men svaret skal være i <b>A</b>.</div>";
        QTest::newRow("other unit then right")
            << QStringList{"3 V", "3 A"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1 << "Rigtigt!";
        QTest::newRow("unit written twice")
            << QStringList{"3 A A"} << "Rigtige: <b>0</b> af 0" << 0 << "Jeg kan ikke læse";
        // As students write it: the asked symbol or "=" before it, "ca."; another quantity's
        // symbol is told and not counted (the engine's table has every form).
        QTest::newRow("symbol =") << QStringList{"I = 3 A"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1
                                  << "Rigtigt!";
        QTest::newRow("= alone") << QStringList{"= 3 A"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1
                                 << "Rigtigt!";
        QTest::newRow("about") << QStringList{"ca. 3 A"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1
                               << "Rigtigt!";
        // The symbol is checked although the number and unit are right, and a mismatch is treated
        // like a wrong unit: explained, not counted.
        QTest::newRow("other symbol")
            << QStringList{"U = 3 A"} << "Rigtige: <b>0</b> af 0" << 0
            << "<div class=\"msg bad\">Du har skrevet svaret som <b>U =</b>, men der spørges om "
               "<b>I</b>. Skriv svaret for <b>I</b> – med eller uden „I =“ foran.</div>";
        QTest::newRow("other symbol then right")
            << QStringList{"U = 3 A", "I = 3 A"} << "Rigtige: <b>1</b> af 1 (100 %)" << 1
            << "Rigtigt!";
    }

    void typedAnswersToScore() {
        QFETCH(QStringList, typed);
        QFETCH(QString, score);
        QFETCH(int, beeps);
        QFETCH(QString, last);
        // Declared before the Drill, so the page's first request already gets this task. Every
        // typed answer then goes to it, as no new task is asked for.
        FixedTasks tasks({currentExercise()});
        Drill drill;
        // soundsPlayed() is a running total that is not reset between rows, so only the difference
        // counts.
        const int before = app::soundsPlayed();
        for (const QString& t : typed)
            drill.answer(t);
        QCOMPARE(drill.score(), score);
        QCOMPARE(app::soundsPlayed() - before, beeps);
        if (last.isEmpty())
            QVERIFY(!view(drill.page, "feedback"));
        else
            QVERIFY2(drill.feedback().contains(last), qPrintable(drill.feedback()));
        // The expected statistics are read off the expected score: "af 1" means one counted
        // answer, "af 0" none. A row whose total went beyond 1 would need another way to derive
        // this.
        const int counted = score.contains(QStringLiteral(" af 1")) ? 1 : 0;
        // The topic and the formula are counted separately, and both must move exactly when the
        // score does, so a refused answer may not leave a trace in either.
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, counted);
        QCOMPARE(fl::practiceStats().f["ohm"].n, counted);
    }

    // A power of ten, written as the program writes it or as it is typed, with or without the
    // unit and a prefix, is read as its value and counted; another unit after it is told.
    void powersOfTenAreRead() {
        FixedTasks tasks({powerExercise(0), powerExercise(1)});
        Drill drill;
        // All seven stand for 4520 W. The last two mix a power with a prefix: 4.52 · 1 kW, and
        // 4520 · 0.001 kW = 4.52 kW. Those without a unit are taken in the unit asked for.
        const char* right[] = {"4,52·10³ W", "4,52*10^3 W", "4,52x10^3",   "4,52·10³",
                               "4,52e3 W",   "4,52·10⁰ kW", "4520·10⁻³ kW"};
        for (const char* typed : right) {
            enterAnswer(drill.field(), QString::fromUtf8(typed));
            QVERIFY2(drill.feedback().contains(QStringLiteral("✓ <b>Rigtigt!</b></div>")), typed);
            // Only the first readable answer to a task counts, so without a new task here the
            // total would stop at 1 instead of reaching 7.
            drill.newTask();
        }
        enterAnswer(drill.field(), QStringLiteral("4,52·10³ A"));
        QVERIFY2(drill.feedback().contains(QStringLiteral("du har skrevet <b>A</b>, men svaret "
                                                          "skal være i <b>W</b>.")),
                 qPrintable(drill.feedback()));
        // Still 7 of 7: the answer in A was explained but not counted, though it was given to a
        // fresh eighth task.
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>7</b> af 7 (100 %)"));
    }

    // A right answer rounded coarser than the facit: the note gives the facit in the answer's
    // unit.
    void roundingNoteInTheAnswersUnit() {
        // Each case gets its own task and window below, so no answer is judged in the light of an
        // earlier one.
        struct Case {
            bool microfarad;
            const char* typed;
            const char* note; // "" for none
        };
        // A bare number in the capacitor task is read in µF. 3 is 1.3 % from 3.04 and 47 is 0.8 %
        // from 47.4: accepted, but with the note. 0.047 mF is the same 47 µF, so it gets the same
        // note, with the facit in µF and not in the typed mF.
        const Case cases[] = {
            {false, "3", " (lidt afrundingsforskel – det præcise facit er 3,04 A)"},
            {false, "3,04", ""},
            {true, "47,4", ""},
            {true, "47", " (lidt afrundingsforskel – det præcise facit er 47,4 µF)"},
            {true, "47,4u", ""},
            {true, "47,4 µF", ""},
            {true, "0,047 mF", " (lidt afrundingsforskel – det præcise facit er 47,4 µF)"},
        };
        for (const Case& c : cases) {
            fl::Exercise ex = c.microfarad ? capacitanceExercise() : currentExercise();
            // The key is held in base units, farad and ampere, whatever unit the answer is shown
            // or typed in.
            ex.answer = c.microfarad ? 47.4e-6 : 3.04;
            FixedTasks tasks({ex});
            Drill drill;
            drill.answer(QString::fromUtf8(c.typed));
            QVERIFY2(drill.feedback().contains(QStringLiteral("Rigtigt!")), c.typed);
            // The first character of the note is zero exactly when the note is empty, so this
            // demands the note where one is given and its absence elsewhere.
            QCOMPARE(drill.feedback().contains(QStringLiteral("afrundingsforskel")), *c.note != 0);
            if (*c.note)
                QVERIFY2(drill.feedback().contains(QString::fromUtf8(c.note)),
                         qPrintable(drill.feedback()));
        }
    }

    void wrongAnswerOffersTheSolution() {
        FixedTasks tasks({currentExercise()});
        Drill drill;
        // A thousand times the right 3 A is plainly wrong: a bare number is not taken as
        // milliampere.
        drill.answer(QStringLiteral("3000"));
        QVERIFY(drill.feedback().contains(
            QStringLiteral("✗ Ikke helt. Prøv igen – eller tryk \"Vis løsning\".")));
        // Showing the solution counts nothing; the next readable answer still does.
        button(drill.page, QStringLiteral("Ny opgave"))->click();
        // The solution is opened on an untouched task, so the total of 1 checked below can only
        // come from the 3000 answered before.
        button(drill.page, QStringLiteral("Vis løsning"))->click();
        bool solution = false;
        // Compared as a whole and not by a substring, so the card must consist of exactly this
        // heading, this line and the note on carried digits.
        for (app::SheetView* v : drill.page->findChildren<app::SheetView*>())
            solution |= v->html() == "<div class=\"card\"><h3 class=\"sh\">Løsning</h3><p>I = 12 V "
                                     "/ 4 Ω = 3 A</p>" +
                                         std::string(fl::kCarriedDigitsNote) + "</div>";
        QVERIFY(solution);
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>0</b> af 1 (0 %)"));
        // The right answer counts even though the solution is already on screen, which brings the
        // score to 1 of 2.
        drill.answer(QStringLiteral("3"));
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>1</b> af 2 (50 %)"));
    }

    void confettiOnEveryFifthRightInARow() {
        FixedTasks tasks({currentExercise()});
        Drill drill;
        // Each letter is a fresh task with one answer, 'r' right and anything else wrong. The
        // result is the number of overlays after each answer, so a burst shows as a step up in the
        // list.
        const auto run = [&](const char* answers) {
            std::vector<int> shown;
            for (const char* a = answers; *a; ++a) {
                drill.newTask();
                drill.answer(*a == 'r' ? QStringLiteral("3") : QStringLiteral("1"));
                shown.push_back(drill.confetti());
            }
            return shown;
        };
        // Five right, five more right: confetti on the 5th and the 10th.
        QCOMPARE(run("rrrrrrrrrr"), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
        // A wrong one starts the run again.
        for (auto* c : drill.page->findChildren<app::ConfettiOverlay*>())
            delete c;
        // The run stood at ten, so the four right ones bring it to 14. If the wrong answer did not
        // break it, the next right one would be the 15th and set off confetti; starting over, the
        // fifth after the mistake does, which is the tenth answer here.
        QCOMPARE(run("rrrrwrrrrr"), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    }

    void soundSwitchedOff() {
        FixedTasks tasks({currentExercise()});
        Drill drill;
        auto* sound = drill.page->findChild<QCheckBox*>();
        QVERIFY(sound->isChecked());
        sound->click();
        // The kind is checked as well, since the switch must be stored as a boolean and not as a
        // number or text.
        QCOMPARE(shelltest::stored("ov_lyd").kind, fl::JsonValue::Bool);
        const int before = app::soundsPlayed();
        drill.answer(QStringLiteral("3"));
        QCOMPARE(app::soundsPlayed(), before);
        // A second window, opened while the first still stands, has to find the switch off in the
        // store rather than in the first page's memory.
        Drill again;
        QVERIFY(!again.page->findChild<QCheckBox*>()->isChecked());
    }

    void scoreFromTheStore_data() {
        // The counters are given as doubles because the store holds JSON numbers, which may lie
        // outside what an int can hold.
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("score");
        QTest::newRow("2 of 3") << 2.0 << 3.0 << "Rigtige: <b>2</b> af 3 (67 %)";
        // 1 / 8 is 12.5 %, so this row pins the rounding of a half upwards to 13.
        QTest::newRow("1 of 8") << 1.0 << 8.0 << "Rigtige: <b>1</b> af 8 (13 %)";
        QTest::newRow("none") << 0.0 << 0.0 << "Rigtige: <b>0</b> af 0";
        // Too large for an int, so both counters are read as 0, and with a total of 0 no
        // percentage is shown.
        QTest::newRow("huge") << 1e300 << 1e300 << "Rigtige: <b>0</b> af 0";
        // The negative count is raised to 0 while the valid total of 4 is kept, so one bad counter
        // does not wipe out the other.
        QTest::newRow("negative") << -5.0 << 4.0 << "Rigtige: <b>0</b> af 4 (0 %)";
        // The largest int is still accepted as it is. It also gives the counting below its hardest
        // start, where one more right answer would go past the limit.
        QTest::newRow("int limit")
            << 2147483647.0 << 2147483647.0 << "Rigtige: <b>2147483647</b> af 2147483647 (100 %)";
    }

    void scoreFromTheStore() {
        QFETCH(double, right);
        QFETCH(double, total);
        QFETCH(QString, score);
        FixedTasks tasks({currentExercise()});
        // Written before the Drill is built, as the page takes its score from the store when it
        // opens.
        fl::KeyValueStore::instance().set("ov_right", fl::JsonValue(right));
        fl::KeyValueStore::instance().set("ov_total", fl::JsonValue(total));
        Drill drill;
        QCOMPARE(drill.score(), score);
        // Counting on from the stored counters never overflows.
        drill.answer(QStringLiteral("3"));
        // Only the start of the text is checked, because the row decides whether the counters move
        // on from here.
        QVERIFY(drill.score().startsWith(QStringLiteral("Rigtige: <b>")));
        button(drill.page, QStringLiteral("Nulstil"))->click();
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>0</b> af 0"));
        // The reset must reach the store too, or the old total would return with the next window.
        QCOMPARE(shelltest::stored("ov_total").numberValue, 0.0);
    }

    void topicFromAnotherPage() {
        FixedTasks tasks({currentExercise(1), currentExercise(2), currentExercise(3)});
        Drill drill;
        // One request already, made by building the Drill, with "alle" as the topic when none is
        // stored.
        QCOMPARE(tasks.exerciseKeys, (std::vector<std::string>{"alle"}));
        // Stands for another page choosing the topic: it writes the key and then navigates here.
        // The page has to compare the stored topic with its own when it is shown again, and ask
        // for a new task because they differ.
        fl::KeyValueStore::instance().set("ov_cat", fl::JsonValue("svag"));
        drill.window.navigate(QStringLiteral("hjem"));
        drill.window.navigate(QStringLiteral("ovelser"));
        QCOMPARE(drill.topics()->currentText(), QStringLiteral("Mine svage emner"));
        QCOMPARE(tasks.exerciseKeys, (std::vector<std::string>{"alle", "svag"}));
        QVERIFY(htmlOf(drill.page, "question").contains(QStringLiteral("nr. 2")));
        // A second visit keeps the question.
        drill.field()->setText(QStringLiteral("12"));
        drill.window.navigate(QStringLiteral("hjem"));
        drill.window.navigate(QStringLiteral("ovelser"));
        // The topic is unchanged this time, so no third request is made and the student returns to
        // the same question.
        QCOMPARE(tasks.exerciseKeys.size(), std::size_t(2));
        QVERIFY(htmlOf(drill.page, "question").contains(QStringLiteral("nr. 2")));
        // Choosing a topic stores it and makes a task at once.
        drill.topics()->setCurrentIndex(drill.topics()->findData(QStringLiteral("el")));
        QCOMPARE(tasks.exerciseKeys.back(), std::string("el"));
        QCOMPARE(shelltest::stored("ov_cat").str(), std::string("el"));
    }

    void noExerciseAndNoFormula() {
        FixedTasks tasks({fl::Exercise(), capacitanceExercise()});
        // A default-constructed exercise stands for a maker that found nothing. The second task
        // carries no formula, which the end of the test relies on.
        Drill drill;
        QVERIFY(
            htmlOf(drill.page, "question")
                .contains(QStringLiteral("Kunne ikke lave en opgave – tryk \"Ny opgave\" igen.")));
        drill.answer(QStringLiteral("3"));
        // With no task there is nothing to judge, so Return must leave both the feedback and the
        // score as they were.
        QVERIFY(!view(drill.page, "feedback"));
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>0</b> af 0"));
        drill.newTask();
        // The formula button is missing altogether for a task without a formula, rather than shown
        // and doing nothing.
        QVERIFY(!button(drill.page, QStringLiteral("Vis formlen")));
        QVERIFY(htmlOf(drill.page, "question").contains(QStringLiteral("<h2>Kondensator</h2>")));
    }

    void makerThatThrows() {
        FixedTasks tasks({currentExercise()});
        // Set after FixedTasks so that it replaces the source installed there. The exception has
        // to be caught on the way to the page and end in the same message as a task that could not
        // be made.
        fl::exerciseSource() = [](const std::string&) -> fl::Exercise {
            throw std::runtime_error("ingen opgaver");
        };
        Drill drill;
        QVERIFY(
            htmlOf(drill.page, "question")
                .contains(QStringLiteral("Kunne ikke lave en opgave – tryk \"Ny opgave\" igen.")));
        drill.answer(QStringLiteral("3"));
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>0</b> af 0"));
    }

    void calculatorFillsTheAnswer() {
        FixedTasks tasks({currentExercise()});
        Drill drill;
        // The history is searched for among visible sheets and its link is clicked, so the window
        // has to be on screen first.
        drill.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill.window));
        // The verdict on a wrong answer goes when "→ svar" writes a new one.
        drill.answer(QStringLiteral("99"));
        QVERIFY(view(drill.page, "feedback"));
        calculate(drill.page, QStringLiteral("12/4"));
        app::SheetView* history = nullptr;
        for (app::SheetView* v : shown<app::SheetView>(drill.page))
            if (v->objectName() == QStringLiteral("calcHistory"))
                history = v;
        QVERIFY(history);
        // "use:0" names the history entry by its index, here the only one, and its result 3 goes
        // into the answer field.
        QVERIFY(clickLink(history, QStringLiteral("use:0")));
        QCOMPARE(drill.field()->text(), QStringLiteral("3"));
        QVERIFY(!view(drill.page, "feedback"));
        drill.answer(drill.field()->text());
        QVERIFY(drill.feedback().contains(QStringLiteral("Rigtigt!")));
        // The 99 was the first readable answer to this task, so the right one is confirmed but the
        // score stays at 0 of 1.
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>0</b> af 1 (0 %)"));
        // The formula is no verdict: it stays while a new answer is written.
        button(drill.page, QStringLiteral("Vis formlen"))->click();
        QVERIFY(clickLink(history, QStringLiteral("use:0")));
        drill.field()->setText(QStringLiteral("2"));
        QVERIFY(drill.feedback().contains(QStringLiteral("Formlen:")));
    }

    // Beside the task, the calculator grows with its history and shows a message: the answer
    // field and its button stay where the student aims, by mouse or after a Tab.
    void answerFieldStaysWhileCalculating() {
        FixedTasks tasks({currentExercise()});
        Drill drill;
        drill.window.resize(1366, 900);
        drill.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill.window));
        QWidget* check = button(drill.page, QStringLiteral("Tjek svar"));
        QVERIFY(check);
        // Positions are measured in window coordinates, so a scroll or a layout change anywhere
        // above the widgets would show. One layout pass can request another, hence several rounds
        // before measuring.
        const auto places = [&] {
            for (int round = 0; round < 3; ++round) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
            return QList<QPoint>{drill.field()->mapTo(&drill.window, QPoint(0, 0)),
                                 check->mapTo(&drill.window, QPoint(0, 0))};
        };
        // The first call is thrown away: it lets the newly shown window finish its layout, so that
        // the start positions are final ones.
        places();
        const QList<QPoint> start = places();
        // Side by side, else the calculator is below the task and cannot move it anyway.
        QVERIFY(drill.page->findChild<app::CalcPanel*>()->mapTo(&drill.window, QPoint(0, 0)).x() >
                start[1].x());
        // An unfinished expression brings up the message without adding to the history; the count
        // at the end is therefore five after six calculations.
        calculate(drill.page, QStringLiteral("2*"));
        QCOMPARE(places(), start);
        for (const char* line : {"12/4", "230/47", "sin(30)", "(1/2)/(3/4)", "2+2"}) {
            calculate(drill.page, QString::fromUtf8(line));
            QCOMPARE(places(), start);
        }
        QCOMPARE(drill.page->findChild<app::CalcPanel*>()->entries().size(), std::size_t(5));
    }

    // "Tjek svar" on an empty field answers in one line and counts nothing.
    void checkButtonWithoutAnAnswer() {
        FixedTasks tasks({currentExercise()});
        Drill drill;
        button(drill.page, QStringLiteral("Tjek svar"))->click();
        QVERIFY2(drill.feedback().contains(
                     QStringLiteral("Skriv et svar først – der er ikke noget at tjekke.")),
                 qPrintable(drill.feedback()));
        QCOMPARE(drill.score(), QStringLiteral("Rigtige: <b>0</b> af 0"));
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 0);
        // The fallback of -1 keeps a missing or unreadable value from passing as the expected 0.
        QCOMPARE(shelltest::stored("ov_total").intOr(-1), 0);
    }

    // At a laptop's size, what Enter and the step buttons add is scrolled into view together
    // with the button that goes on.
    void answersAndStepsComeIntoView() {
        fl::Exercise ex = currentExercise();
        std::vector<std::pair<std::string, std::string>> steps;
        // Eight steps of three paragraphs make the solution much taller than the window, so the
        // buttons cannot stay in view without scrolling.
        for (int i = 1; i <= 8; ++i)
            steps.emplace_back("Trin " + std::to_string(i),
                               "<p>Første linje.</p><p>Anden linje.</p><p>Tredje linje.</p>");
        ex.solutionHtml = fl::stepsHtml(steps);
        FixedTasks tasks({ex});
        fl::settings().stepMode = true;
        Drill drill;
        QVERIFY(shelltest::showActive(drill.window));
        const auto inView = [&](QWidget* w) { return shelltest::wholeInView(drill.page, w); };
        // A wrong, an unreadable and an empty answer give three kinds of feedback. Scrolling to
        // the top before each makes sure that the page itself, and not the previous round, brought
        // it into view.
        for (const char* typed : {"2", "abc", ""}) {
            drill.page->verticalScrollBar()->setValue(0);
            drill.answer(QString::fromUtf8(typed));
            QTRY_VERIFY2(inView(view(drill.page, "feedback")) &&
                             inView(button(drill.page, QStringLiteral("Vis løsning"))),
                         typed);
        }
        button(drill.page, QStringLiteral("Vis løsning"))->click();
        // Seven presses for eight steps: the button goes away with the last step, so one press
        // fewer leaves it there to be checked.
        for (int shownSteps = 0; shownSteps < 7; ++shownSteps) {
            QPushButton* next = button(drill.page, QStringLiteral("Vis næste trin"));
            QVERIFY(next);
            shelltest::pressSpace(next);
            QTRY_VERIFY(inView(next));
            // Focus must stay on the button, or the next Space would press something else or
            // nothing.
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // A worked circuit solution in step mode on a laptop screen with the largest text: after
    // each step shown by Enter the button with the keys stands whole in view with the step
    // line, and after the last step, or all at once, the facit at the sheet's end does. The
    // sheet lies deep in the page, so its new height reaches the page's column late.
    void stepsByEnterKeepTheKeysInView_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("one step at a time") << false;
        QTest::newRow("all steps") << true;
    }
    void stepsByEnterKeepTheKeysInView() {
        QFETCH(bool, all);
        const SteppedCircuitTasks tasks;
        Drill drill;
        // The window a 1366 × 768 screen at 125 % holds.
        QVERIFY(shelltest::showActive(drill.window, QSize(1085, 578)));
        app::SheetBox* box = solutionByEnter(drill);
        QVERIFY(box->stepBar->isVisible());
        // With more than two steps the loop below passes through at least one state in the middle,
        // where the step bar is still there to check.
        QVERIFY(box->view->totalSteps() > 2);
        int steps = 0;
        while (box->stepBar->isVisible()) {
            QPushButton* used = all ? box->allButton : box->nextButton;
            pressEnter(used);
            ++steps;
            // After the last step the bar and its buttons are hidden, so the checks on them would
            // no longer mean anything; the sheet is checked instead.
            if (!box->stepBar->isVisible())
                break;
            const QString at = QStringLiteral("step %1").arg(steps);
            QCOMPARE(QApplication::focusWidget(), used);
            QVERIFY2(shelltest::wholeInView(drill.page, used), qPrintable(at));
            QVERIFY2(shelltest::wholeInView(drill.page, box->stepLabel), qPrintable(at));
        }
        // One press per step, or a single press for all of them. A press that showed two steps or
        // none would break the count.
        QCOMPARE(steps, all ? 1 : box->view->totalSteps());
        // The keys on the sheet, whose end with the facit stands in view.
        QCOMPARE(QApplication::focusWidget(), box->view);
        // The sheet's bottom edge in viewport coordinates: above 0 and at most the viewport height
        // means the end is on screen, even when the sheet is too tall to fit as a whole.
        const int end =
            box->view->mapTo(drill.page->viewport(), QPoint(0, box->view->height())).y();
        QVERIFY2(end > 0 && end <= drill.page->viewport()->height(),
                 qPrintable(QString::number(end)));
    }

    // Tab onto "Vis næste trin" below the view brings its step line into view with it, here
    // under the buttons (150 % scaling on a laptop screen, the largest text).
    void tabToTheStepButtonShowsItsLine() {
        const SteppedCircuitTasks tasks;
        Drill drill;
        QVERIFY(shelltest::showActive(drill.window, QSize(910, 480)));
        app::SheetBox* box = solutionByEnter(drill);
        QVERIFY(box->stepBar->isVisible());
        const QList<QWidget*> stops = app::tabStops(&drill.window);
        const qsizetype at = stops.indexOf(box->nextButton);
        // Rules out both a button that is not among the stops (-1) and one that comes first (0),
        // as the stop before it is needed next.
        QVERIFY(at > 0);
        QWidget* before = stops.at(at - 1);
        before->setFocus(Qt::TabFocusReason);
        // Done after the focus is set, because moving the focus may scroll the page by itself.
        drill.page->verticalScrollBar()->setValue(0);
        // A precondition rather than a result: if the line were already in view, the Tab below
        // would prove nothing.
        QVERIFY(!shelltest::wholeInView(drill.page, box->stepLabel));
        QVERIFY(app::focusNextInReadingOrder(&drill.window, true));
        QCOMPARE(QApplication::focusWidget(), box->nextButton);
        QVERIFY(shelltest::wholeInView(drill.page, box->nextButton));
        QVERIFY(shelltest::wholeInView(drill.page, box->stepLabel));
    }

    // On a laptop screen at 150 % with the largest text, the answer field that has the keys
    // stands in view when the page opens and after "Ny opgave".
    void theFieldWithTheKeysIsInView() {
        fl::Exercise ex = currentExercise();
        for (int line = 0; line < 12; ++line) // a question as long as one with its drawing
            ex.questionHtml += "<p>Kredsen er tegnet herover, med alle sine værdier.</p>";
        FixedTasks tasks({ex, ex});
        Drill drill;
        // Declared after the Drill, so it runs while the window still exists, and also when a
        // check fails and returns early.
        const auto normalText = qScopeGuard([&] { drill.window.setTextSize(0); });
        drill.window.setTextSize(2);
        QVERIFY(shelltest::showActive(drill.window));
        drill.window.resize(900, 470);
        const auto fieldInView = [&] {
            return QApplication::focusWidget() == drill.field() &&
                   shelltest::wholeInView(drill.page, drill.field());
        };
        // Leaving and coming back makes the page open again at the small size and large text; the
        // first opening took place before either was set.
        drill.window.navigate(QStringLiteral("hjem"));
        drill.window.navigate(QStringLiteral("ovelser"));
        QTRY_VERIFY2(fieldInView(), "opened");
        // From the top of the long question the field is out of reach, so the page must scroll to
        // it once the new task gives it the focus.
        drill.page->verticalScrollBar()->setValue(0);
        shelltest::pressSpace(button(drill.page, QStringLiteral("Ny opgave")));
        QTRY_VERIFY2(fieldInView(), "Ny opgave");
    }

    // Theme, text size and number settings redraw the exercise from what the page kept: the
    // figure takes the new colours, and the typed answer, the verdict and the calculator's
    // history stay.
    void settingsKeepTheStudentsPlace() {
        FixedTasks tasks({});
        int made = 0;
        // Replaces the empty task list with a source that counts its calls, which lets the test
        // tell a redraw from a new task.
        fl::exerciseSource() = [&made](const std::string&) {
            ++made;
            return figureExercise(1);
        };
        app::setThemeMode(1);
        Drill drill;
        calculate(drill.page, QStringLiteral("12/4"));
        drill.answer(QStringLiteral("2,9"));
        // Steps 0 and 2 both switch the theme, so it goes away from light and back again, once
        // before and once after the text size has changed. The final palette check relies on that
        // pair.
        const auto change = [&](int step) {
            switch (step) {
            case 0:
                return drill.window.setTheme();
            case 1:
                return drill.window.findChild<QComboBox*>(QStringLiteral("textSize"))
                    ->setCurrentIndex(2);
            case 2:
                return drill.window.setTheme();
            default:
                return drill.window.setDecimalComma(false);
            }
        };
        for (int step = 0; step < 4; ++step) {
            change(step);
            // Fetched again after each change, so it does not matter whether a redraw keeps the
            // sheet or replaces it.
            app::SheetView* question = view(drill.page, "question");
            QVERIFY(question);
            QVERIFY(QString::fromStdString(question->html()).contains(QStringLiteral("nr. 1")));
            app::SheetView* figures = view(drill.page, "figure");
            QVERIFY(figures);
            const std::string& figure = figures->images().figures.at(0);
            // The figure is drawn with colours written into it, so finding the current palette's
            // text colour proves that it was drawn anew and not merely shown again.
            QVERIFY2(figure.find(fl::palette().text) != std::string::npos, figure.c_str());
            // No sheet on the page may be left with an old look. The exception is a sheet with
            // neither content nor a provider, which has nothing to redraw.
            for (app::SheetView* v : drill.page->findChildren<app::SheetView*>())
                QVERIFY2(!v->outdated() || (v->html().empty() && !v->provider()),
                         qPrintable(v->objectName()));
            // The typed text is the student's own, so it keeps its comma even after the last step
            // has turned the decimal comma off.
            QCOMPARE(drill.field()->text(), QStringLiteral("2,9"));
            QVERIFY(drill.feedback().contains(QStringLiteral("Ikke helt")));
            QVERIFY(!drill.page->findChild<app::CalcPanel*>()->entries().empty());
        }
        QVERIFY(fl::palette().dark == false);
        // Four redraws and still one request: a second one would have given the student another
        // exercise in the middle of the work.
        QCOMPARE(made, 1);
    }

    // Marked as a teacher marks: 230/180 for the current of R 180 Ω, L 0,2 H and C 100 µF in
    // series lies within 2 % of 1,2592 A, yet leaves X_L and X_C out; the other capacitor of a
    // compensation that must stay inductive makes the circuit capacitive. Both are wrong with
    // their tip, and the honest roundings are right.
    void methodErrorsWithinTwoPercentAreWrong_data() {
        // "shown" is both a text the feedback must contain and the expected mark: the value
        // "Rigtigt!" means one point, any other text means none.
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // 230 / 180 rounds to 1.28, which is 1.7 % from 1.2592, so closeness alone would accept
        // it; 1.26 in the next row is the true value rounded.
        QTest::newRow("reactances left out")
            << "R, L og C i serie"
            << "1,28"
            << "udeladt X<sub>L</sub> og X<sub>C</sub>. Ved vekselstrøm skal reaktanserne med";
        QTest::newRow("rounded current") << "R, L og C i serie"
                                         << "1,26"
                                         << "Rigtigt!";
        // Both capacitor values give cos 0.9, but 66.08 µF does so on the capacitive side. The
        // check is on the circuit's character and not on the power factor alone.
        QTest::newRow("capacitive root") << "Kompensering"
                                         << "66,08"
                                         << "men kredsen bliver <b>kapacitiv</b>";
        QTest::newRow("inductive root") << "Kompensering"
                                        << "35,24"
                                        << "Rigtigt!";
        // 1,2731 A near resonance; 230/180 = 1,2778 A lies within half a unit of its third digit.
        QTest::newRow("near resonance, four digits") << "near resonance"
                                                     << "1,278"
                                                     << "udeladt X<sub>L</sub> og X<sub>C</sub>";
        QTest::newRow("near resonance, three digits") << "near resonance"
                                                      << "1,28"
                                                      << "udeladt X<sub>L</sub> og X<sub>C</sub>";
        QTest::newRow("near resonance, right") << "near resonance"
                                               << "1,273"
                                               << "Rigtigt!";
        QTest::newRow("known resistor not subtracted")
            << "unknown resistor"
            << "202"
            << "Dit svar er den samlede modstand U / I. Den ukendte modstand er det, der er "
               "tilbage, når du har trukket R<sub>1</sub> fra";
        // 40 / 3 is 13.33, where 3 · 40 = 120 is right.
        QTest::newRow("divided by 3 for times 3") << "star-delta"
                                                  << "13,33"
                                                  << "delt med 3 i stedet for at gange med 3";
        QTest::newRow("cos for sin") << "reactive"
                                     << "881"
                                     << "en regning med cos i stedet for sin";
        // 5000 / (400 · 0.58) is 21.55, the answer with √3 left out. A slip with the cosine gives
        // 12.44 / 0.58 = 21.45, so the tip must name both and not claim one of them.
        QTest::newRow("root three or cos") << "current"
                                           << "21,55"
                                           << "To fejl giver her næsten samme tal";
    }
    void methodErrorsWithinTwoPercentAreWrong() {
        QFETCH(QString, task);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        fl::exerciseSource() = [task](const std::string&) { return markedTask(task); };
        // Declared before the Drill, so the source is put back after the window is gone, also when
        // a check fails.
        const auto restore = qScopeGuard([] { fl::exerciseSource() = nullptr; });
        Drill drill;
        drill.window.resize(1100, 860);
        drill.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill.window));
        drill.answer(typed);
        apptest::settle();
        QVERIFY2(drill.feedback().contains(shown), qPrintable(drill.feedback()));
        QCOMPARE(drill.score().startsWith(shown == QStringLiteral("Rigtigt!")
                                              ? QStringLiteral("Rigtige: <b>1</b>")
                                              : QStringLiteral("Rigtige: <b>0</b>")),
                 true);
        // Pictures are saved only when the environment variable names a directory. The file is
        // named after the data row, so rows do not overwrite each other.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
            drill.page->widget()->grab().save(
                QStringLiteral("%1/marked-%2.png").arg(dir, QString(QTest::currentDataTag())));
    }

    // A circuit task at the largest text size, in a narrow and a full window: the drawing is
    // never cut at its right-hand closing wire, and the question's text keeps to its view.
    void circuitDrawingWholeAtTheLargestText_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("880") << 880 << false;
        QTest::newRow("880, dark") << 880 << true;
        QTest::newRow("1280, dark") << 1280 << true;
    }
    void circuitDrawingWholeAtTheLargestText() {
        QFETCH(int, width);
        QFETCH(bool, dark);
        // A fixed seed at each call, so every width and theme is checked with the same drawing.
        fl::exerciseSource() = [](const std::string&) {
            fl::rng().seed(3);
            return fl::makeCircuitExercise("ac", "R, L og C i serie");
        };
        app::setTextScale(1.3);
        app::setThemeMode(dark ? 2 : 1);
        {
            // The inner block ends the window's life before the source and the display state are
            // put back below, so the page never has to redraw or ask for a task in between.
            Drill drill;
            drill.window.resize(width, 860);
            drill.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&drill.window));
            // A change of width can shift the layout, which in turn resizes the drawing, so posted
            // events are run several times before anything is measured.
            for (int round = 0; round < 4; ++round) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            QVERIFY(view(drill.page, "figure")->isVisible());
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
                drill.page->widget()->grab().save(
                    QStringLiteral("%1/circuit-task-%2%3.png")
                        .arg(dir)
                        .arg(width)
                        .arg(dark ? QStringLiteral("-dark") : QString()));
            // An empty list means nothing was found at fault; otherwise the faults are joined into
            // the failure message, so one run names them all.
            const QStringList faults = sheetfit::sheetFaults(drill.page);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        }
        fl::exerciseSource() = nullptr;
        shelltest::resetDisplayState();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestOvelserPage)
#include "tst_ovelser_page.moc"
