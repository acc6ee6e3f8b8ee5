#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <complex>

#include "catalogue/random_values.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn_fixture.h"
#include "settle.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

// The resistor-and-capacitor story as the program makes it, drawn until it has these values.
fl::TekstTask resistorCapacitorTask(double r, double c) {
    const std::vector<fl::TekstEntry>& all = fl::tekstRegistry();
    const auto rc =
        std::find_if(all.begin(), all.end(), [](const fl::TekstEntry& e) { return e.id == "rc"; });
    const fl::TekstEntry drawn{
        rc->id, rc->title, [make = rc->make, r, c] {
            fl::TekstGen gen = make();
            for (int i = 0;
                 i < 5000 && (gen.values.at("R") != r || std::abs(gen.values.at("C") - c) > 1e-12);
                 ++i)
                gen = make();
            return gen;
        }};
    fl::rng().seed(1);
    return fl::makeTekstTask("rc", {drawn});
}

// The status line: parts solved in any try, and those right in the first, as counted.
QString status(int solved, int parts, int first) {
    return QStringLiteral("Løst: <b>%1</b> af %2 dele<br>Rigtige i første forsøg: <b>%3</b> (det "
                          "tæller i Statistik)")
        .arg(solved)
        .arg(parts)
        .arg(first);
}

// The marking of a part answered right.
const QString kMarkedRight = QStringLiteral("<div class=\"msg ok-box\">✓ <b>Rigtigt!</b></div>");

// An answer typed into a part, and the marking it must get.
struct PartAnswer {
    int part;
    const char* typed;
    QString want = kMarkedRight;
};

struct TekstTasks {
    app::MainWindow window;
    app::Page* page = nullptr;

    TekstTasks() {
        window.navigate(QStringLiteral("tekstopgaver"));
        page = window.cachedPage(QStringLiteral("tekstopgaver"));
    }
    QLineEdit* field(int part) const { return answerFields(page).at(std::size_t(part)); }
    void answer(int part, const QString& text) const {
        field(part)->clear();
        QTest::keyClicks(field(part), text);
        QTest::keyClick(field(part), Qt::Key_Return);
    }
    QString feedback(int part) const {
        const auto views = page->findChildren<app::SheetView*>(QStringLiteral("feedback"));
        std::vector<app::SheetView*> live;
        for (app::SheetView* v : views)
            if (v->parentWidget()->isVisibleTo(page))
                live.push_back(v);
        return QString::fromStdString(live.at(std::size_t(part))->html());
    }
    QString status() const { return page->findChild<QLabel*>(QStringLiteral("status"))->text(); }
    fl::StatCount stats() const { return fl::practiceStats().t["tekst:test"]; }
    // Types each answer with Return, in order: "" when every part is marked as its row wants,
    // else the first that is not.
    QString markEach(const std::vector<PartAnswer>& rows) const {
        for (const PartAnswer& r : rows) {
            enterAnswer(field(r.part), QString::fromUtf8(r.typed));
            if (const QString got = feedback(r.part); got != r.want)
                return QStringLiteral("%1: %2").arg(QString::fromUtf8(r.typed), got);
        }
        return QString();
    }
};

} // namespace

class TestTekstPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() {
        shell.reset();
        fl::resetStats();
    }

    void rowsOfAnOkTask() {
        FixedTasks tasks({}, {fl::TekstTask(), tekstTask()});
        TekstTasks t;
        QVERIFY(
            htmlOf(t.page, "story")
                .contains(QStringLiteral("Kunne ikke lave en opgave – tryk \"Ny opgave\" igen.")));
        QVERIFY(answerFields(t.page).empty());
        QCOMPARE(t.status(), QString());
        button(t.page, QStringLiteral("Vis hele løsningen"))->click();
        button(t.page, QStringLiteral("Ny opgave"))->click();
        QCOMPARE(answerFields(t.page).size(), std::size_t(4));
        QCOMPARE(htmlOf(t.page, "story"),
                 QStringLiteral("<h2>Varmelegeme</h2><div class=\"txstory\">Et varmelegeme på "
                                "690 W sluttes til 230 V.</div>"));
        QStringList rows;
        for (QLabel* l : shown<QLabel>(t.page))
            if (l->text().startsWith(QStringLiteral("<b>")))
                rows << l->text();
        QCOMPARE(rows.value(0), QStringLiteral("<b>a)</b> Find strømmen."));
        QCOMPARE(rows.value(1), QStringLiteral("<b>b)</b> Find kapaciteten."));
        QCOMPARE(t.status(), status(0, 4, 0));
    }

    void wrongThenRightRecordsOnce() {
        FixedTasks tasks({});
        TekstTasks t;
        t.answer(0, QStringLiteral("2"));
        QVERIFY(t.feedback(0).startsWith(QStringLiteral(
            "<div class=\"msg bad\">✗ Ikke helt. Prøv igen – eller tryk \"Hint\".</div>")));
        t.answer(0, QStringLiteral("3"));
        QCOMPARE(t.feedback(0),
                 QStringLiteral("<div class=\"msg ok-box\">✓ <b>Rigtigt!</b></div>"));
        QCOMPARE(t.stats().n, 1);
        QCOMPARE(t.stats().r, 0);
        // Solved, but not in the first try, which the statistics count.
        QCOMPARE(t.status(), status(1, 4, 0));
        // Right, then wrong: it stays solved.
        t.answer(2, QStringLiteral("230"));
        t.answer(2, QStringLiteral("1"));
        QCOMPARE(t.status(), status(2, 4, 1));
        QCOMPARE(t.stats().n, 2);
        QCOMPARE(t.stats().r, 1);
        // Empty answers change nothing.
        t.answer(3, QStringLiteral("  "));
        QCOMPARE(t.stats().n, 2);
    }

    void feedbackTexts() {
        FixedTasks tasks({});
        TekstTasks t;
        struct Case {
            int part;
            const char* typed;
            const char* want;
        };
        const Case cases[] = {
            {1, "x",
             "<div class=\"msg bad\">Jeg kan ikke læse „x“ i dit svar. Skriv et tal i µF, fx 47, "
             "47 µF eller 47u.</div>"},
            {0, "x",
             "<div class=\"msg bad\">Jeg kan ikke læse „x“ i dit svar. Skriv et tal i A, fx 2,38 "
             "eller 2,38 A (eller med præfiks: 2,38 mA).</div>"},
            {2, "207,6 volte",
             "<div class=\"msg bad\">Jeg kan ikke læse „volte“ i dit svar. Skriv et tal i V, fx "
             "2,38 eller 2,38 V (eller med præfiks: 2,38 kV).</div>"},
            // Within 2 %, yet not the facit to the digits written: wrong, and told why.
            {0, "3,03",
             "<div class=\"msg bad\">✗ Ikke helt. Prøv igen – eller tryk \"Hint\".</div><div "
             "class=\"note\"><b>Tip:</b> Dit svar ligger 1 % fra facit – for langt til at være "
             "facit afrundet til de cifre, du har skrevet. Regn med alle cifre undervejs, og "
             "afrund først til sidst.</div>"},
            {0, "3,00", "<div class=\"msg ok-box\">✓ <b>Rigtigt!</b></div>"},
            {1, "47,47",
             "<div class=\"msg bad\">✗ Ikke helt. Prøv igen – eller tryk \"Hint\".</div><div "
             "class=\"note\"><b>Tip:</b> Dit svar ligger 1 % fra facit – for langt til at være "
             "facit afrundet til de cifre, du har skrevet. Regn med alle cifre undervejs, og "
             "afrund først til sidst.</div>"},
            {1, "47", "<div class=\"msg ok-box\">✓ <b>Rigtigt!</b></div>"},
        };
        for (const Case& c : cases) {
            t.answer(c.part, QString::fromUtf8(c.typed));
            QCOMPARE(t.feedback(c.part), QString::fromUtf8(c.want));
        }
        // Unreadable answers are not counted.
        QCOMPARE(t.stats().n, 2);
    }

    // A part answered with its unit is read in it; another unit is told and not counted.
    void answersWithTheirUnit() {
        FixedTasks tasks({});
        TekstTasks t;
        t.answer(2, QStringLiteral("230 A"));
        QCOMPARE(t.feedback(2),
                 QStringLiteral("<div class=\"msg bad\">Enheden passer ikke til det, der spørges "
                                "om: du har skrevet <b>A</b>, men svaret skal være i "
                                "<b>V</b>.</div>"));
        QCOMPARE(t.stats().n, 0);
        const QString wrong = t.markEach({{2, "0,23 kV"}, {1, "47 µF"}, {3, "10 ohm"}, {0, "3A"}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(t.stats().n, 4);
        QCOMPARE(t.stats().r, 4);
        QCOMPARE(t.status(), status(4, 4, 4));
        t.answer(1, QStringLiteral("47 V"));
        QVERIFY(t.feedback(1).contains(QStringLiteral("men svaret skal være i <b>µF</b>.")));
    }

    // Answers as a teacher reads them: a full stop ends the sentence, K is kilo, the unit may
    // be a word; another unit stays another unit.
    void answersAsATeacherReadsThem() {
        FixedTasks tasks({});
        TekstTasks t;
        const QString wrong = t.markEach({
            {0, "3000 mA."},
            {0, "3 ampere"},
            {1, "47 mikrofarad."},
            {2, "230 V."},
            {2, "0,23 KV"},
            {2, "230 volt"},
            {3, "10 ohms."},
            {3, "0,01 KΩ"},
            {0, "230 V.",
             QStringLiteral("<div class=\"msg bad\">Enheden passer ikke til det, der spørges om: "
                            "du har skrevet <b>V</b>, men svaret skal være i <b>A</b>.</div>")},
            {3, "10 watt",
             QStringLiteral("<div class=\"msg bad\">Enheden passer ikke til det, der spørges om: "
                            "du har skrevet <b>watt</b>, men svaret skal være i <b>Ω</b>.</div>")},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(t.status(), status(4, 4, 4));
    }

    // As students write it: the part's symbol or "=" before the answer, "ca."; the symbol of
    // another quantity is told and not counted.
    void answersAsStudentsWriteThem() {
        FixedTasks tasks({});
        TekstTasks t;
        const QString wrong = t.markEach({
            {2, "R = 230 V",
             QStringLiteral("<div class=\"msg bad\">Du har skrevet svaret som <b>R =</b>, men der "
                            "spørges om <b>U</b>. Skriv svaret for <b>U</b> – med eller uden „U "
                            "=“ foran.</div>")},
            {0, "I = 3 A"},
            {1, "= 47 µF"},
            {2, "U=230V"},
            {3, "ca. 10 Ω"},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(t.status(), status(4, 4, 4));
        QCOMPARE(t.stats().n, 4);
        QCOMPARE(t.stats().r, 4);
    }

    // A part answered with a power of ten is read as its value, with or without the unit and
    // a prefix; another unit after it is told.
    void powersOfTenAreRead() {
        FixedTasks tasks({});
        TekstTasks t;
        const QString wrong = t.markEach({{2, "2,3·10² V"},
                                          {2, "2,3*10^2 V"},
                                          {2, "2,3·10²"},
                                          {2, "0,23·10⁰ kV"},
                                          {0, "3x10^0 A"},
                                          {1, "4,7·10¹"},
                                          {1, "47·10⁻⁶ F"},
                                          {1, "4,7*10^-5 F"},
                                          {3, "1·10¹ Ω"},
                                          {3, "1e1"}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(t.status(), status(4, 4, 4));
        enterAnswer(t.field(2), QStringLiteral("2,3·10² A"));
        QVERIFY(t.feedback(2).contains(QStringLiteral("men svaret skal være i <b>V</b>.")));
    }

    // U_C of 56 Ω and 4,7 µF in series at 230 V: 230 V − U_R subtracts the voltages as numbers
    // and lands 7,9 % below. No rounding of the shown values comes near that, so none is blamed.
    void noRoundingBlamedForAWrongMethod() {
        FixedTasks tasks({}, {resistorCapacitorTask(56, 4.7e-6)});
        TekstTasks t;
        QCOMPARE(answerFields(t.page).size(), std::size_t(5));
        // Cross-check: X_C = 1 / (2π · 50 · 4,7 µF), I = 230 / |56 − j·X_C|, U_C = I · X_C.
        const std::complex<double> z(56, -1 / (2 * M_PI * 50 * 4.7e-6));
        const double uc = 230 / std::abs(z) * -z.imag();
        const double ur = 230 / std::abs(z) * 56;
        QVERIFY(std::abs(uc - 229.22) < 0.01);
        t.answer(4, QString::number(230 - ur, 'f', 2).replace('.', ','));
        const QString marking = t.feedback(4);
        QVERIFY2(marking.contains(QStringLiteral("✗ Ikke helt.")), qPrintable(marking));
        QVERIFY2(marking.contains(QStringLiteral("<b>Tip:</b> Dit svar ligger 7,9 % fra facit – "
                                                 "mere end de 2 %, der godkendes.")),
                 qPrintable(marking));
        QVERIFY(!marking.contains(QStringLiteral("afrunding")));
    }

    void hintAboveTheLastMarking() {
        FixedTasks tasks({});
        TekstTasks t;
        t.answer(0, QStringLiteral("2"));
        const QString marking = t.feedback(0);
        button(t.page, QStringLiteral("Hint"))->click();
        QCOMPARE(
            t.feedback(0),
            QStringLiteral(
                "<div class=\"note\"><b>Hint:</b> Brug Ohms lov: I = U<sub>F</sub> / R.</div>") +
                marking);
        t.answer(0, QStringLiteral("3"));
        QCOMPARE(t.feedback(0),
                 QStringLiteral("<div class=\"msg ok-box\">✓ <b>Rigtigt!</b></div>"));
    }

    void calculatorWritesIntoThePartBeingWorked() {
        FixedTasks tasks({}, {tekstTask(4), tekstTask(2)});
        TekstTasks t;
        const auto history = [&] {
            for (app::SheetView* v : shown<app::SheetView>(t.page))
                if (v->objectName() == QStringLiteral("calcHistory"))
                    return v;
            return static_cast<app::SheetView*>(nullptr);
        };
        // "Tjek" on part b makes it the target.
        std::vector<QPushButton*> checks;
        for (QPushButton* b : shown<QPushButton>(t.page))
            if (b->text() == QStringLiteral("Tjek"))
                checks.push_back(b);
        QCOMPARE(checks.size(), std::size_t(4));
        checks[1]->click();
        calculate(t.page, QStringLiteral("230/10"));
        QVERIFY(clickLink(history(), QStringLiteral("use:0")));
        QCOMPARE(t.field(1)->text(), QStringLiteral("23"));
        QVERIFY(t.field(0)->text().isEmpty());

        // Part d current, then a two-part task: "→ svar" writes nowhere.
        std::vector<QPushButton*> hints;
        for (QPushButton* b : shown<QPushButton>(t.page))
            if (b->text() == QStringLiteral("Hint"))
                hints.push_back(b);
        hints[3]->click();
        button(t.page, QStringLiteral("Ny opgave"))->click();
        QCOMPARE(answerFields(t.page).size(), std::size_t(2));
        calculate(t.page, QStringLiteral("1+1"));
        QVERIFY(clickLink(history(), QStringLiteral("use:0")));
        for (QLineEdit* e : answerFields(t.page))
            QVERIFY(e->text().isEmpty());
    }

    // A part's marking goes when its answer changes, typed or written by "→ svar"; a hint shown
    // with it stays, and the other parts keep theirs.
    void markingGoesWithTheAnswer() {
        FixedTasks tasks({});
        TekstTasks t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        const auto shownFeedback = [&](int part) {
            return t.field(part)
                ->parentWidget()
                ->findChild<app::SheetView*>(QStringLiteral("feedback"))
                ->isVisibleTo(t.page);
        };
        const auto writeFromCalculator = [&](const QString& expression) {
            calculate(t.page, expression);
            for (app::SheetView* v : shown<app::SheetView>(t.page))
                if (v->objectName() == QStringLiteral("calcHistory"))
                    return clickLink(v, QStringLiteral("use:0"));
            return false;
        };
        std::vector<QPushButton*> checks;
        for (QPushButton* b : shown<QPushButton>(t.page))
            if (b->text() == QStringLiteral("Tjek"))
                checks.push_back(b);
        t.answer(0, QStringLiteral("2"));
        t.field(2)->setText(QStringLiteral("200"));
        checks[2]->click();
        QVERIFY(t.feedback(2).contains(QStringLiteral("Ikke helt")));
        QVERIFY(writeFromCalculator(QStringLiteral("690/3")));
        QCOMPARE(t.field(2)->text(), QStringLiteral("230"));
        QVERIFY(!shownFeedback(2));
        QVERIFY(t.feedback(0).contains(QStringLiteral("Ikke helt")));
        // Checked again, the marking is about the new answer.
        checks[2]->click();
        QCOMPARE(t.feedback(2), kMarkedRight);

        // Part a: the hint above the wrong marking; a new answer leaves the hint alone.
        const QString hint = QStringLiteral(
            "<div class=\"note\"><b>Hint:</b> Brug Ohms lov: I = U<sub>F</sub> / R.</div>");
        button(t.page, QStringLiteral("Hint"))->click();
        QVERIFY(t.feedback(0).startsWith(hint) && t.feedback(0).contains("Ikke helt"));
        QVERIFY(writeFromCalculator(QStringLiteral("690/230")));
        QCOMPARE(t.field(0)->text(), QStringLiteral("3"));
        QVERIFY(shownFeedback(0));
        QCOMPARE(t.feedback(0), hint);
        // Typed back to the answer marked, nothing returns; the hint stays on as typing goes.
        t.field(0)->setText(QStringLiteral("2"));
        QCOMPARE(t.feedback(0), hint);
        QCOMPARE(t.feedback(2), kMarkedRight);
        QVERIFY(shownFeedback(2));
    }

    void focusChoosesThePart() {
        FixedTasks tasks({});
        TekstTasks t;
        t.window.show();
        t.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        t.field(2)->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(t.field(2)->hasFocus());
        calculate(t.page, QStringLiteral("2*3"));
        for (app::SheetView* v : shown<app::SheetView>(t.page))
            if (v->objectName() == QStringLiteral("calcHistory"))
                QVERIFY(clickLink(v, QStringLiteral("use:0")));
        QCOMPARE(t.field(2)->text(), QStringLiteral("6"));
    }

    void storedTemplate() {
        FixedTasks tasks({});
        // Switched off: not in the list, so "Alle slags" stays and a task is made.
        fl::settings().lockedFeatures = {"ac_trefase"};
        fl::KeyValueStore::instance().set("tx_tpl", fl::JsonValue("varme3"));
        {
            TekstTasks t;
            auto* box = t.page->findChild<QComboBox*>();
            QCOMPARE(box->currentText(), QStringLiteral("Alle slags"));
            QCOMPARE(box->findData(QStringLiteral("varme3")), -1);
            QCOMPARE(tasks.tekstKeys, (std::vector<std::string>{"alle"}));
        }
        fl::settings().lockedFeatures = {};
        {
            TekstTasks t;
            auto* box = t.page->findChild<QComboBox*>();
            QCOMPARE(box->currentData().toString(), QStringLiteral("varme3"));
            QCOMPARE(tasks.tekstKeys.back(), std::string("varme3"));
            // A second visit keeps the task.
            t.window.navigate(QStringLiteral("hjem"));
            t.window.navigate(QStringLiteral("tekstopgaver"));
            QCOMPARE(tasks.tekstKeys.size(), std::size_t(2));
            box->setCurrentIndex(0);
            QCOMPARE(shelltest::stored("tx_tpl").str(), std::string("alle"));
            QCOMPARE(tasks.tekstKeys.back(), std::string("alle"));
        }
    }

    // On a laptop screen at 150 % with the field at the view's lower edge, the marking of a
    // wrong, a right and an empty answer and a hint come into view under the field.
    void markingComesIntoView() {
        FixedTasks tasks({});
        TekstTasks t;
        QVERIFY(shelltest::showActive(t.window, QSize(910, 512)));
        apptest::settle();
        QScrollBar* bar = t.page->verticalScrollBar();
        for (const char* typed : {"2", "3", "", "hint"}) {
            QLineEdit* field = t.field(0);
            const int fieldBottom = field->mapTo(t.page->widget(), QPoint(0, field->height())).y();
            bar->setValue(fieldBottom - t.page->viewport()->height());
            if (QByteArray(typed) == "hint")
                shelltest::pressSpace(button(t.page, QStringLiteral("Hint")));
            else
                enterAnswer(field, QString::fromUtf8(typed));
            apptest::settle();
            app::SheetView* marking = nullptr;
            for (app::SheetView* v :
                 t.page->findChildren<app::SheetView*>(QStringLiteral("feedback")))
                if (v->parentWidget() == field->parentWidget())
                    marking = v;
            QVERIFY(marking);
            QVERIFY2(shelltest::wholeInView(t.page, marking), typed);
            QVERIFY2(shelltest::wholeInView(t.page, field), typed);
        }
    }

    // The first "Vis hele løsningen" already scrolls to the solution, at a laptop's size.
    void solutionComesIntoView() {
        FixedTasks tasks({});
        TekstTasks t;
        QVERIFY(shelltest::showActive(t.window));
        t.page->verticalScrollBar()->setValue(0);
        button(t.page, QStringLiteral("Vis hele løsningen"))->click();
        app::SheetView* solution = nullptr;
        for (app::SheetView* v : t.page->findChildren<app::SheetView*>())
            if (v->html().find("Løsning – Varmelegeme") != std::string::npos)
                solution = v;
        QVERIFY(solution);
        // The result area's top 12 pixels under the view's top, or as near as the page goes.
        QWidget* area = solution->parentWidget()->parentWidget();
        QScrollBar* bar = t.page->verticalScrollBar();
        QTRY_VERIFY(bar->value() > 0);
        QTRY_VERIFY(area->mapTo(t.page->viewport(), QPoint()).y() == 12 ||
                    (bar->value() == bar->maximum() &&
                     area->mapTo(t.page->viewport(), QPoint()).y() < t.page->viewport()->height()));
    }

    void solutionFollowsTheTheme() {
        FixedTasks tasks({});
        TekstTasks t;
        button(t.page, QStringLiteral("Vis hele løsningen"))->click();
        app::SheetView* solution = nullptr;
        for (app::SheetView* v : t.page->findChildren<app::SheetView*>())
            if (v->html().find("Løsning – Varmelegeme") != std::string::npos)
                solution = v;
        QVERIFY(solution);
        int runs = 0;
        connect(solution, &app::SheetView::contentChanged, this, [&] { ++runs; });
        t.window.setTheme();
        QVERIFY(runs > 0);
        QVERIFY(solution->html().find("Løsning – Varmelegeme") != std::string::npos);
        button(t.page, QStringLiteral("Ny opgave"))->click();
        QVERIFY(solution->html().empty());
    }
};

QTEST_MAIN(TestTekstPage)
#include "tst_tekst_page.moc"
