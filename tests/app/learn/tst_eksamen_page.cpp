#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QtTest>

#include <cstdint>

#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/palette.h"
#include "core/settings.h"
#include "core/step_eval.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/circuit_exercise.h"
#include "learn/circuit_kinds.h"
#include "learn/practice_stats.h"
#include "learn/progress/exam_history.h"
#include "learn_fixture.h"
#include "pages/result_area.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/calc/calc_panel.h"
#include "widgets/confetti.h"
#include "widgets/page.h"
#include "widgets/sound.h"

using namespace learntest;

namespace {

std::vector<fl::Exercise> distinctTasks(int count) {
    std::vector<fl::Exercise> out;
    for (int i = 0; i < count; ++i)
        out.push_back(currentExercise(i));
    return out;
}

// Answers the modal message boxes in turn: each step waits for a box whose text holds `text`,
// runs `before` and clicks `button` (none: leaves the box open for the next step).
class DialogScript {
public:
    struct Step {
        QString text;
        QString button;
        std::function<void()> before;
    };

    explicit DialogScript(std::vector<Step> list) : steps(std::move(list)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
        timer.start(10);
    }
    bool done() const { return next == steps.size(); }
    QStringList seen;

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || done() || !box->text().contains(steps[next].text))
            return;
        const Step& step = steps[next++];
        seen << box->text();
        if (step.before)
            step.before();
        if (!step.button.isEmpty())
            for (QAbstractButton* b : box->buttons())
                if (b->text() == step.button)
                    b->click();
    }

    std::vector<Step> steps;
    std::size_t next = 0;
    QTimer timer;
};

struct Exam {
    std::int64_t now = 1'700'000'000'000;
    fl::ClockOverride fixedClock{[this] { return now; }};
    app::MainWindow window;
    app::Page* page = nullptr;

    Exam() {
        window.navigate(QStringLiteral("eksamen"));
        page = window.cachedPage(QStringLiteral("eksamen"));
    }
    std::vector<QComboBox*> choices() const { return shown<QComboBox>(page); }
    // Chooses by the items' values; an empty value keeps the choice.
    void start(const char* topic, const char* count, const char* minutes) const {
        const char* values[] = {topic, count, minutes};
        const auto boxes = choices();
        for (std::size_t i = 0; i < 3; ++i)
            if (*values[i])
                boxes.at(i)->setCurrentIndex(boxes[i]->findData(QString::fromUtf8(values[i])));
        button(page, QStringLiteral("Start eksamen"))->click();
    }
    // A label's words as they read: the no-break spaces that hold "2 af 5" together are blanks.
    QString label(const QString& start) const {
        for (QLabel* l : shown<QLabel>(page)) {
            const QString text =
                QString(l->text()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            if (text.startsWith(start))
                return text;
        }
        return QString();
    }
    QString heading() const { return label(QStringLiteral("Opgave ")); }
    QLabel* clock() const {
        for (QLabel* l : shown<QLabel>(page))
            if (l->objectName() == QStringLiteral("clock"))
                return l;
        return nullptr;
    }
    QLineEdit* field() const { return answerFields(page).at(0); }
    // Types an answer and presses Return: the next task, or the hand-in on the last.
    void answer(const QString& text) const {
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
    }
    QStringList marked() const {
        QStringList out;
        for (app::SheetView* v : shown<app::SheetView>(page))
            if (v->objectName() == QStringLiteral("marked"))
                out << QString::fromStdString(v->html());
        return out;
    }
    std::vector<app::SheetView*> markedViews() const {
        std::vector<app::SheetView*> out;
        for (app::SheetView* v : shown<app::SheetView>(page))
            if (v->objectName() == QStringLiteral("marked"))
                out.push_back(v);
        return out;
    }
    // Moves the clock and waits for the next tick to show it.
    void after(double seconds, const QString& clockText) {
        now += std::int64_t(seconds * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(clock()->text(), clockText, 3000);
    }
};

int historySize() {
    return int(fl::loadExamHistory().size());
}

// A power task with this facit in this unit (asked for the quantity key, where one is given),
// the answer typed to it, whether it is right, and text its card must hold ("": none).
struct ExamRow {
    const char* unit;
    double facit;
    const char* typed;
    bool right;
    const char* says = "";
    const char* key = nullptr;
};

std::vector<fl::Exercise> rowTasks(const std::vector<ExamRow>& rows) {
    std::vector<fl::Exercise> list;
    for (const ExamRow& r : rows) {
        fl::Exercise ex = powerExercise(int(list.size()));
        if (r.key)
            ex.basis.key = r.key;
        ex.unit = r.unit;
        ex.answer = r.facit;
        list.push_back(ex);
    }
    return list;
}

// Answers each row's task in turn in an exam started on rowTasks(rows): "" when every card
// carries its row's mark and text, else the first card that does not.
QString markEachRow(const Exam& exam, const std::vector<ExamRow>& rows) {
    for (const ExamRow& r : rows)
        enterAnswer(exam.field(), QString::fromUtf8(r.typed));
    if (!QTest::qWaitFor([&] { return exam.marked().size() == qsizetype(rows.size()); }))
        return QStringLiteral("%1 cards of %2").arg(exam.marked().size()).arg(rows.size());
    const QStringList marked = exam.marked();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString mark = rows[i].right ? QStringLiteral("✓") : QStringLiteral("✗");
        if (!marked[int(i)].startsWith(QStringLiteral("<p><b>") + mark) ||
            !marked[int(i)].contains(QString::fromUtf8(rows[i].says)))
            return QString::fromUtf8(rows[i].typed) + QStringLiteral(": ") + marked[int(i)];
    }
    return QString();
}

} // namespace

class TestEksamenPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Copenhagen");
        shell.startInMemory();
    }
    void init() {
        shell.reset();
        fl::resetStats();
    }

    void setUpDefaultsAndStoredChoices() {
        FixedTasks tasks(distinctTasks(20));
        {
            Exam exam;
            const auto boxes = exam.choices();
            QCOMPARE(boxes.size(), std::size_t(3));
            QCOMPARE(boxes[0]->currentText(), QStringLiteral("Alt blandet"));
            QCOMPARE(boxes[1]->currentText(), QStringLiteral("10 opgaver"));
            QCOMPARE(boxes[2]->currentText(), QStringLiteral("20 minutter"));
            QCOMPARE(boxes[0]->itemText(1), QStringLiteral("Mine svage emner"));
            exam.start("tf", "5", "0");
            QCOMPARE(exam.heading(), QStringLiteral("Opgave 1 af 5"));
            QCOMPARE(exam.label(QStringLiteral("Eksamen · ")),
                     QStringLiteral("Eksamen · Formler – trefaset"));
            QCOMPARE(tasks.exerciseKeys.front(), std::string("tf"));
        }
        QCOMPARE(shelltest::stored("ex_cat").str(), std::string("tf"));
        QCOMPARE(shelltest::stored("ex_n").str(), std::string("5"));
        QCOMPARE(shelltest::stored("ex_t").str(), std::string("0"));
        Exam again;
        const auto boxes = again.choices();
        QCOMPARE(boxes[0]->currentData().toString(), QStringLiteral("tf"));
        QCOMPARE(boxes[1]->currentData().toString(), QStringLiteral("5"));
        QCOMPARE(boxes[2]->currentData().toString(), QStringLiteral("0"));
        // A stored number is no text and reads as the default; a text that names no item
        // keeps the first.
        fl::KeyValueStore::instance().set("ex_n", fl::JsonValue(7));
        QCOMPARE(Exam().choices()[1]->currentText(), QStringLiteral("10 opgaver"));
        fl::KeyValueStore::instance().set("ex_n", fl::JsonValue("7"));
        fl::settings().lockedFeatures = {"ac_trefase"};
        Exam locked;
        QCOMPARE(locked.choices()[0]->currentText(), QStringLiteral("Alt blandet"));
        QCOMPARE(locked.choices()[0]->findData(QStringLiteral("tf")), -1);
        QCOMPARE(locked.choices()[1]->currentText(), QStringLiteral("5 opgaver"));
        fl::settings().lockedFeatures = {};
    }

    void repeatsAndInvalidTasksAreDropped() {
        // Four distinct questions among invalid records and repeats.
        std::vector<fl::Exercise> list = distinctTasks(4);
        list.insert(list.begin() + 1, fl::Exercise());
        list.push_back(currentExercise(0));
        FixedTasks tasks(list);
        Exam exam;
        exam.start("", "5", "");
        QCOMPARE(exam.heading(), QStringLiteral("Opgave 1 af 4"));
        QCOMPARE(tasks.exerciseKeys.size(), std::size_t(15));
        int strip = 0;
        for (QPushButton* b : shown<QPushButton>(exam.page))
            strip += b->size() == QSize(32, 32) ? 1 : 0;
        QCOMPARE(strip, 4);
    }

    void noTaskStaysOnTheSetUp() {
        FixedTasks tasks({fl::Exercise()});
        Exam exam;
        exam.start("", "5", "");
        QCOMPARE(tasks.exerciseKeys.size(), std::size_t(15));
        QPushButton* startButton = button(exam.page, QStringLiteral("Start eksamen"));
        QVERIFY(startButton);
        QVERIFY(startButton->isEnabled());
        QCOMPARE(htmlOf(exam.page, "setupNotice"),
                 QStringLiteral("<div class=\"msg bad\">Kunne ikke lave opgaver i det emne – "
                                "prøv igen eller vælg et andet.</div>"));
        QVERIFY(exam.heading().isEmpty());
        QVERIFY(!exam.page->examRunning());
    }

    void makerThatThrowsStaysOnTheSetUp() {
        FixedTasks tasks({});
        int calls = 0;
        fl::exerciseSource() = [&calls](const std::string&) -> fl::Exercise {
            ++calls;
            throw std::runtime_error("ingen opgaver");
        };
        Exam exam;
        exam.start("", "5", "");
        QCOMPARE(calls, 15);
        QVERIFY(
            htmlOf(exam.page, "setupNotice").contains(QStringLiteral("Kunne ikke lave opgaver")));
    }

    void clockCountsDown() {
        FixedTasks tasks(distinctTasks(10));
        Exam exam;
        exam.start("", "5", "10");
        QCOMPARE(exam.clock()->text(), QStringLiteral("⏱ 10:00 tilbage"));
        QCOMPARE(exam.clock()->styleSheet(), QString());
        exam.answer(QStringLiteral(" 3 "));
        exam.answer(QStringLiteral("1"));
        QTest::keyClicks(exam.field(), QStringLiteral("3"));
        exam.after(540.4, QStringLiteral("⏱ 1:00 tilbage"));
        QCOMPARE(exam.clock()->styleSheet(),
                 QStringLiteral("color:") + QString::fromStdString(fl::palette().bad));
        // The student takes 56 s to close the message: the time used is still the limit.
        DialogScript script({{QStringLiteral("Tiden er gået – eksamen afleveres."),
                              QStringLiteral("OK"), [&] { exam.now += 56'000; }}});
        exam.now += 59600;
        QTRY_VERIFY_WITH_TIMEOUT(script.done(), 3000);
        // Taken in without the question about unanswered tasks, every typed answer marked.
        QTRY_COMPARE(exam.label(QStringLiteral("Resultat")),
                     QStringLiteral("Resultat: 2 af 5 rigtige (40 %)"));
        QCOMPARE(exam.label(QStringLiteral("Eksamen · ")),
                 QStringLiteral("Eksamen · Alt blandet · tid brugt 10:00"));
        QCOMPARE(script.seen.size(), 1);
        const QStringList marked = exam.marked();
        QCOMPARE(marked.size(), 5);
        QVERIFY(marked[0].contains(QStringLiteral("Dit svar: <b>3 A</b>")));
        QVERIFY(marked[1].contains(QStringLiteral("Dit svar: <b>1 A</b>")));
        QVERIFY(marked[2].contains(QStringLiteral("Dit svar: <b>3 A</b>")));
        QVERIFY(marked[3].contains(QStringLiteral("Dit svar: <b>– (ikke besvaret)</b>")));
        QCOMPARE(fl::loadExamHistory().at(0).time, std::string("10:00"));
        // Every task asked counts, the two left blank as wrong.
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 5);
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].r, 2);
    }

    void clockWithoutLimitCountsUp() {
        FixedTasks tasks(distinctTasks(10));
        Exam exam;
        exam.start("", "5", "0");
        QCOMPARE(exam.clock()->text(), QStringLiteral("⏱ 0:00"));
        exam.after(75, QStringLiteral("⏱ 1:15"));
        QCOMPARE(exam.clock()->styleSheet(), QString());
    }

    void verdicts_data() {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("answers"); // r right, w wrong, per task
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("beeps");
        QTest::newRow("9 of 10") << 10 << "rrrrwrrrrr" << true << "Resultat: 9 af 10 rigtige (90 %)"
                                 << "Flot! Du har styr på det." << 1;
        QTest::newRow("9 of 10 quiet")
            << 10 << "rrrrrrrrrw" << false << "Resultat: 9 af 10 rigtige (90 %)"
            << "Flot! Du har styr på det." << 0;
        QTest::newRow("6 of 10") << 10 << "rrwrrwrwrw" << true << "Resultat: 6 af 10 rigtige (60 %)"
                                 << "Godt gået – kig på de forkerte herunder, og se tipsene." << 0;
        QTest::newRow("5 of 10") << 10 << "rwrwrwrwrw" << true << "Resultat: 5 af 10 rigtige (50 %)"
                                 << "Gennemgå løsningerne herunder – og prøv igen bagefter." << 0;
        QTest::newRow("2 of 3") << 3 << "rwr" << true << "Resultat: 2 af 3 rigtige (67 %)"
                                << "Godt gået – kig på de forkerte herunder, og se tipsene." << 0;
    }

    void verdicts() {
        QFETCH(int, tasks);
        QFETCH(QString, answers);
        QFETCH(bool, sound);
        QFETCH(QString, heading);
        QFETCH(QString, verdict);
        QFETCH(int, beeps);
        FixedTasks fixed(distinctTasks(tasks));
        fl::KeyValueStore::instance().set("ov_lyd", fl::JsonValue(sound));
        Exam exam;
        exam.start("", "10", "20");
        const int before = app::soundsPlayed();
        for (QChar c : answers)
            exam.answer(c == 'r' ? QStringLiteral("3") : QStringLiteral("2"));
        QCOMPARE(exam.label(QStringLiteral("Resultat")), heading);
        QVERIFY(!exam.label(verdict).isEmpty());
        QCOMPARE(app::soundsPlayed() - before, beeps);
        const bool party = heading.contains(QStringLiteral("(90 %)"));
        if (party)
            QTRY_COMPARE(int(exam.page->findChildren<app::ConfettiOverlay*>().size()), 1);
        else
            QTest::qWait(200);
        QCOMPARE(int(exam.page->findChildren<app::ConfettiOverlay*>().size()), party ? 1 : 0);
        auto* bar = exam.page->findChild<QProgressBar*>();
        const QRegularExpression percent(QStringLiteral("\\(([0-9]+) %\\)"));
        QCOMPARE(bar->value(), percent.match(heading).captured(1).toInt());
        QCOMPARE(historySize(), 1);
        const fl::ExamEntry entry = fl::loadExamHistory().front();
        QCOMPARE(entry.topic, std::string("Alt blandet"));
        QCOMPARE(entry.total, tasks);
        QCOMPARE(entry.right, int(answers.count('r')));
    }

    void resultCards() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "20");
        exam.answer(QStringLiteral("3"));
        exam.answer(QStringLiteral("7"));
        exam.answer(QStringLiteral("<b>&"));
        // The last left empty: Return asks first.
        DialogScript script({{QStringLiteral("Du mangler at svare på 1 opgave. Vil du aflevere "
                                             "alligevel?"),
                              QStringLiteral("Ja"),
                              {}}});
        QTest::keyClick(exam.field(), Qt::Key_Return);
        QVERIFY(script.done());
        QCOMPARE(exam.label(QStringLiteral("Resultat")),
                 QStringLiteral("Resultat: 1 af 4 rigtige (25 %)"));
        const QStringList marked = exam.marked();
        QCOMPARE(marked.size(), 4);
        QVERIFY(marked[0].startsWith(QStringLiteral("<p><b>✓ Opgave 1: Strøm i en modstand</b> "
                                                    "<span class=\"crumb\">Formelsamling s. "
                                                    "3</span></p>")));
        QVERIFY(marked[0].contains(QStringLiteral("Dit svar: <b>3 A</b> · Facit: <b>3 A</b>")));
        QVERIFY(marked[1].startsWith(QStringLiteral("<p><b>✗ Opgave 2")));
        // Not read: shown as typed, with no unit put behind it.
        QVERIFY(marked[2].contains(QStringLiteral("Dit svar: <b>&lt;b>&amp;</b>")));
        QVERIFY(!marked[2].contains(QStringLiteral("Tip:")));
        QVERIFY(marked[3].contains(QStringLiteral("Dit svar: <b>– (ikke besvaret)</b>")));
        QVERIFY(!marked[3].contains(QStringLiteral("Tip:")));
        const auto views = exam.markedViews();
        const QString bad = QString::fromStdString(fl::palette().bad);
        const QString ok = QString::fromStdString(fl::palette().ok);
        QVERIFY(views[0]->parentWidget()->styleSheet().contains(ok));
        QVERIFY(views[3]->parentWidget()->styleSheet().contains(bad));
        // The shown text holds the typed characters, not markup.
        QVERIFY(views[2]->toPlainText().contains(QStringLiteral("Dit svar: <b>& · Facit")));
        // Every task asked reaches the statistics, the unreadable and the blank one as wrong,
        // so the statistics say what the exam says: 1 of 4.
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 4);
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].r, 1);
        // The blank one is counted as not answered, and under no formula: nothing was worked.
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].blank, 1);
        QCOMPARE(fl::practiceStats().f["ohm"].n, 3);

        // The worked solution opens and closes under its task.
        QPushButton* toggle = button(exam.page, QStringLiteral("Vis løsning"));
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("Skjul løsning"));
        bool open = false;
        for (app::SheetView* v : shown<app::SheetView>(exam.page))
            open |=
                v->html() == "<p>I = 12 V / 4 Ω = 3 A</p>" + std::string(fl::kCarriedDigitsNote);
        QVERIFY(open);
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("Vis løsning"));

        // Each task's solution is saved under a name of its own.
        QStringList titles;
        for (app::ResultArea* area : exam.page->findChildren<app::ResultArea*>())
            titles << area->pdfTitle();
        QCOMPARE(titles.size(), 4);
        QCOMPARE(titles[0], QStringLiteral("Eksamen, opgave 1 – Strøm i en modstand"));
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 4);

        // Shown again later: the same results; "Ny eksamen" goes back to the set-up.
        exam.window.navigate(QStringLiteral("hjem"));
        exam.window.navigate(QStringLiteral("eksamen"));
        QCOMPARE(exam.marked().size(), 4);
        button(exam.page, QStringLiteral("Ny eksamen"))->click();
        QVERIFY(button(exam.page, QStringLiteral("Start eksamen")));
        QVERIFY(htmlOf(exam.page, "history").contains(QStringLiteral("1 af 4 (25 %)")));
    }

    // Answers with their unit are marked by their value and shown as typed; an answer in
    // another unit is wrong and says why.
    void answersWithTheirUnit() {
        std::vector<fl::Exercise> list = distinctTasks(4);
        list[0].title = "Modstand pr. fase";
        list[0].answer = 91.6 * 2.51; // U_F = R · I = 229,916 V
        list[0].unit = "V";
        FixedTasks tasks(list);
        Exam exam;
        exam.start("", "5", "20");
        for (const char* typed : {"229,9 V", "3000mA", "3 V", "3"})
            exam.answer(QString::fromUtf8(typed));
        QCOMPARE(exam.label(QStringLiteral("Resultat")),
                 QStringLiteral("Resultat: 3 af 4 rigtige (75 %)"));
        const QStringList marked = exam.marked();
        QCOMPARE(marked.size(), 4);
        QVERIFY(marked[0].startsWith(QStringLiteral("<p><b>✓ Opgave 1: Modstand pr. fase")));
        QVERIFY2(
            marked[0].contains(QStringLiteral("Dit svar: <b>229,9 V</b> · Facit: <b>229,92 V</b>")),
            qPrintable(marked[0]));
        QVERIFY(marked[1].startsWith(QStringLiteral("<p><b>✓ Opgave 2")));
        QVERIFY(marked[1].contains(QStringLiteral("Dit svar: <b>3000mA</b> · Facit: <b>3 A</b>")));
        QVERIFY(marked[2].startsWith(QStringLiteral("<p><b>✗ Opgave 3")));
        QVERIFY(marked[2].contains(QStringLiteral("Dit svar: <b>3 V</b> · Facit: <b>3 A</b>")));
        QVERIFY(marked[2].contains(
            QStringLiteral("<div class=\"note\"><b>Tip:</b> Enheden passer ikke til det, der "
                           "spørges om: du har skrevet <b>V</b>, men svaret skal være i "
                           "<b>A</b>.</div>")));
        // A bare number is shown with the unit it was read in.
        QVERIFY(marked[3].contains(QStringLiteral("Dit svar: <b>3 A</b> · Facit: <b>3 A</b>")));
        for (const QString& m : marked)
            QVERIFY2(!m.contains(QStringLiteral(" V V")) && !m.contains(QStringLiteral(" A A")),
                     qPrintable(m));
        // The answer in another unit is a marked wrong answer.
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 4);
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].r, 3);
    }

    // Answers as a teacher reads them, on the exam as on the other pages: a full stop ends the
    // sentence, K is kilo, the unit may be a word; another unit stays another unit, and an
    // answer that cannot be read says why and how to write it.
    void answersAsATeacherReadsThem() {
        const std::vector<ExamRow> rows = {
            {"V", 230, "230 V.", true, "Dit svar: <b>230 V.</b> · Facit: <b>230 V</b>"},
            {"", 0.9985, "0,9985.", true},
            {"Ω", 999.5, "0,9995 KΩ", true},
            {"W", 881.7, "0,8817 KW", true},
            {"W", 2300, "2300 watt", true},
            {"Ω", 4700, "4700 ohms", true},
            {"A", 0.3382, "338,2 mA.", true},
            {"kWh", 30.7, "30,7 kilowatttimer", true},
            {"A", 10, "230 V.", false,
             "<b>Tip:</b> Enheden passer ikke til det, der spørges om: du har skrevet <b>V</b>, "
             "men svaret skal være i <b>A</b>."},
            {"W", 2300, "2300 vat", false,
             "<b>Kunne ikke læses:</b> Jeg kan ikke læse „vat“ i dit svar. Skriv et tal i W, fx "
             "2,38 eller 2,38 W (eller med præfiks: 2,38 kW)."},
        };
        FixedTasks tasks(rowTasks(rows));
        Exam exam;
        exam.start("", "10", "20");
        const QString wrong = markEachRow(exam, rows);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The last cards, with the unreadable answer and its reason, in both themes at 130 %.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty()) {
            exam.window.resize(900, 1000);
            exam.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&exam.window));
            // Through the window's own switches, which redraw the sheets as a click does.
            exam.window.setTextSize(2);
            for (const int mode : {1, 2}) {
                if (mode == 2)
                    exam.window.setTheme();
                QApplication::processEvents();
                const auto views = exam.markedViews();
                views.back()->parentWidget()->grab().save(
                    dir + QStringLiteral("/exam-unreadable-%1.png").arg(mode));
                views[views.size() - 2]->parentWidget()->grab().save(
                    dir + QStringLiteral("/exam-other-unit-%1.png").arg(mode));
            }
            app::setThemeMode(0);
            app::setTextScale(1.0);
        }
    }

    // Answers as students write them score as a teacher scores them; a symbol of another
    // quantity scores nothing and says why.
    void answersAsStudentsWriteThem() {
        const std::vector<ExamRow> rows = {
            {"V", 12, "U = 12 V", true, "Dit svar: <b>U = 12 V</b>", "U"},
            {"V", 12, "U=12V", true, "", "U"},
            {"V", 230, "= 230 V", true, "", "U"},
            {"Ω", 21.3, "R = 21,3 Ω", true, "", "R"},
            {"V", 12, "ca. 12 V", true, "", "U"},
            {"", 0.754, "75,4 %", true, "", "eta"},
            {"", 0.85, "85 %", true, "", "cosphi"},
            {"V", 12, "12 VAC", true, "", "U"},
            {"V", 12, "12 V~", true, "", "U"},
            {"V", 12, "I = 12 V", false,
             "Dit svar: <b>I = 12 V</b> · Facit: <b>12 V</b></p><div class=\"note\"><b>Tip:</b> "
             "Du har skrevet svaret som <b>I =</b>, men der spørges om <b>U</b>.",
             "U"},
        };
        FixedTasks tasks(rowTasks(rows));
        Exam exam;
        exam.start("", "10", "20");
        const QString wrong = markEachRow(exam, rows);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(exam.label(QStringLiteral("Resultat")),
                 QStringLiteral("Resultat: 9 af 10 rigtige (90 %)"));
        // The statistics count the wrong symbol as a wrong answer, as the exam does.
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 10);
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].r, 9);
    }

    // Marked as a teacher marks: 230/180 A for R 180 Ω, L 0,2 H and C 100 µF in series, within
    // 2 % of 1,2592 A, and so near 1,2731 A where L is 0,1 H and C 68 µF, the capacitor that
    // makes a compensation capacitive, and U / I for an unknown resistor in series are wrong
    // with their tip; honest roundings are right. The compensation's solution names the root
    // it leaves out.
    void methodErrorsMarkedWrongWithTheirTip() {
        const fl::Exercise rlc = learntest::circuitTask(
            "ac", "R, L og C i serie", "I", {{"U", "230"}},
            {fl::resistorNode(180), fl::coilNode(0.2, 0), fl::capacitorNode(100e-6)});
        const fl::Exercise comp =
            learntest::circuitTask("ac", "Kompensering", "C1", {{"U", "230"}, {"cos", "0.9"}},
                                   {fl::makeGroup("P", {fl::resistorNode(100), fl::coilNode(0.2, 0),
                                                        fl::capacitorNode(0)})});
        // Near resonance: 1,2731 A, with 230/180 = 1,2778 A within half a unit of its third
        // digit.
        const fl::Exercise nearResonance = learntest::circuitTask(
            "ac", "R, L og C i serie", "I", {{"U", "230"}},
            {fl::resistorNode(180), fl::coilNode(0.1, 0), fl::capacitorNode(68e-6)});
        // 82 Ω and the unknown 120 Ω on 24 V: U / I = 202 Ω.
        const fl::Exercise unknown = learntest::circuitTask(
            "dc", "Find den ukendte modstand", "R2", {{"U", "24"}, {"I", "0.11881"}},
            {fl::resistorNode(82), fl::makeNode("R")});
        QCOMPARE(rlc.basis.key, std::string("I"));
        QCOMPARE(comp.basis.key, std::string("C1"));
        QCOMPARE(nearResonance.basis.key, std::string("I"));
        QCOMPARE(unknown.basis.key, std::string("R2"));
        QVERIFY(fl::contains(comp.solutionHtml, "men gør kredsen <b>kapacitiv</b>"));
        struct Row {
            const char* typed;
            bool right;
            const char* says;
        };
        const char* const reactances = "udeladt X<sub>L</sub> og X<sub>C</sub>";
        const char* const subtract = "når du har trukket R<sub>1</sub> fra: R<sub>2</sub> = U / "
                                     "I − R<sub>1</sub>.";
        // An exam holds each task once: the four tasks, answered three ways.
        const Row exams[][4] = {
            {{"1,28", false, reactances},
             {"66,08", false, "men kredsen bliver <b>kapacitiv</b>"},
             {"1,278", false, reactances},
             {"202", false, subtract}},
            {{"1,27 A", false, reactances},
             {"66 µF", false, "men kredsen bliver <b>kapacitiv</b>"},
             {"1,28", false, reactances},
             {"202 Ω", false, subtract}},
            {{"1,26", true, ""}, {"35,24", true, ""}, {"1,273", true, ""}, {"120", true, ""}},
        };
        for (const auto& rows : exams) {
            FixedTasks tasks({rlc, comp, nearResonance, unknown});
            Exam exam;
            exam.start("", "10", "20");
            for (const Row& r : rows)
                enterAnswer(exam.field(), QString::fromUtf8(r.typed));
            QVERIFY(QTest::qWaitFor([&] { return exam.marked().size() == 4; }));
            const QStringList marked = exam.marked();
            for (int i = 0; i < 4; ++i) {
                const Row& r = rows[i];
                QVERIFY2(marked[i].startsWith(r.right ? QStringLiteral("<p><b>✓")
                                                      : QStringLiteral("<p><b>✗")),
                         r.typed);
                QVERIFY2(marked[i].contains(QString::fromUtf8(r.says)), qPrintable(marked[i]));
            }
            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty() && !rows[0].right) {
                exam.window.resize(1000, 1000);
                exam.window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&exam.window));
                QApplication::processEvents();
                const auto views = exam.markedViews();
                views[0]->parentWidget()->grab().save(dir + "/exam-reactances.png");
                views[1]->parentWidget()->grab().save(dir + "/exam-capacitive.png");
                views[2]->parentWidget()->grab().save(dir + "/exam-near-resonance.png");
                views[3]->parentWidget()->grab().save(dir + "/exam-unknown-resistor.png");
            }
        }
    }

    // A switch of the decimal sign during the exam leaves the marking in the sign the tasks
    // were written in: one card, one sign.
    void resultsKeepTheTasksDecimalSign() {
        std::vector<fl::Exercise> list = distinctTasks(2);
        for (fl::Exercise& ex : list)
            ex.answer = 0.146;
        FixedTasks tasks(list);
        Exam exam;
        exam.start("", "5", "20");
        exam.window.setDecimalComma(false);
        exam.answer(QStringLiteral("0.146"));
        exam.answer(QStringLiteral("0.146"));
        const QStringList marked = exam.marked();
        QCOMPARE(marked.size(), 2);
        for (const QString& m : marked)
            QVERIFY2(m.contains(QStringLiteral("Facit: <b>0,146 A</b>")), qPrintable(m));
        QCOMPARE(fl::settings().decimalComma, false);
    }

    // P = 4519,77 W answered with three digits and a power of ten: right under the exam's 2 %
    // (three digits are at most 0,5 % off), shown as typed. A wrong one gets its tip.
    void powersOfTenAreRead() {
        FixedTasks tasks({powerExercise(0), powerExercise(1), powerExercise(2), powerExercise(3)});
        Exam exam;
        exam.start("", "5", "20");
        for (const char* typed : {"4,52·10³ W", "4,52*10^3", "4,52·10³ A", "4,52·10⁶ W"})
            enterAnswer(exam.field(), QString::fromUtf8(typed));
        QCOMPARE(exam.label(QStringLiteral("Resultat")),
                 QStringLiteral("Resultat: 2 af 4 rigtige (50 %)"));
        const QStringList marked = exam.marked();
        QCOMPARE(marked.size(), 4);
        QVERIFY(marked[0].startsWith(QStringLiteral("<p><b>✓ Opgave 1: Effekt")));
        QVERIFY2(marked[0].contains(
                     QStringLiteral("Dit svar: <b>4,52·10³ W</b> · Facit: <b>4519,8 W</b>")),
                 qPrintable(marked[0]));
        QVERIFY(marked[1].startsWith(QStringLiteral("<p><b>✓ Opgave 2")));
        QVERIFY(marked[1].contains(QStringLiteral("Dit svar: <b>4,52*10^3 W</b>")));
        QVERIFY(marked[2].startsWith(QStringLiteral("<p><b>✗ Opgave 3")));
        QVERIFY(marked[2].contains(QStringLiteral("du har skrevet <b>A</b>, men svaret skal være "
                                                  "i <b>W</b>.")));
        QVERIFY(marked[3].startsWith(QStringLiteral("<p><b>✗ Opgave 4")));
        QVERIFY2(marked[3].contains(QStringLiteral("<b>Tip:</b> Dit svar er 1000 gange for "
                                                   "stort.")),
                 qPrintable(marked[3]));
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 4);
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].r, 2);
    }

    void noKeepsTheExam() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "10");
        exam.answer(QStringLiteral("3"));
        QTest::keyClicks(exam.field(), QStringLiteral("12"));
        DialogScript script({{QStringLiteral("Du mangler at svare på 2 opgaver. Vil du aflevere "
                                             "alligevel?"),
                              QStringLiteral("Nej"),
                              {}}});
        button(exam.page, QStringLiteral("Aflever nu"))->click();
        QVERIFY(script.done());
        QCOMPARE(exam.heading(), QStringLiteral("Opgave 2 af 4"));
        QCOMPARE(exam.field()->text(), QStringLiteral("12"));
        exam.after(5, QStringLiteral("⏱ 9:55 tilbage"));
        button(exam.page, QStringLiteral("← Forrige"))->click();
        QCOMPARE(exam.field()->text(), QStringLiteral("3"));
        QVERIFY(!button(exam.page, QStringLiteral("← Forrige"))->isEnabled());
        // Answered tasks in the chip colour, the current one with the accent border.
        const QString chip = QString::fromStdString(fl::palette().chip);
        const QString accent = QString::fromStdString(fl::palette().accent);
        std::vector<QPushButton*> strip;
        for (QPushButton* b : shown<QPushButton>(exam.page))
            if (b->size() == QSize(32, 32))
                strip.push_back(b);
        QCOMPARE(strip.size(), std::size_t(4));
        QVERIFY(strip[0]->styleSheet().contains(chip));
        QVERIFY(strip[0]->styleSheet().contains(QStringLiteral("border:1px solid ") + accent));
        QVERIFY(strip[1]->styleSheet().contains(chip));
        QVERIFY(!strip[2]->styleSheet().contains(chip));
        strip[3]->click();
        QCOMPARE(exam.heading(), QStringLiteral("Opgave 4 af 4"));
        QVERIFY(button(exam.page, QStringLiteral("Aflever")));
        QCOMPARE(historySize(), 0);
    }

    // The time runs out while the student is asked about unanswered tasks: the forced hand-in
    // completes, and the "Ja" after it records nothing again.
    void timeOutDuringTheQuestion() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "10");
        exam.answer(QStringLiteral("3"));
        exam.answer(QStringLiteral("2"));
        DialogScript script({
            {QStringLiteral("Du mangler at svare på 2 opgaver"), QString(),
             [&] { exam.now += 600'000; }},
            {QStringLiteral("Tiden er gået – eksamen afleveres."), QStringLiteral("OK"), {}},
            {QStringLiteral("Du mangler at svare på 2 opgaver"), QStringLiteral("Ja"), {}},
        });
        button(exam.page, QStringLiteral("Aflever nu"))->click();
        QVERIFY(script.done());
        QCOMPARE(historySize(), 1);
        QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 4);
        QCOMPARE(exam.label(QStringLiteral("Resultat")),
                 QStringLiteral("Resultat: 1 af 4 rigtige (25 %)"));
        QCOMPARE(fl::loadExamHistory().front().time, std::string("10:00"));
        QTest::qWait(1200);
        QCOMPARE(historySize(), 1);
    }

    void timeOutOnAnotherPage() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "10");
        exam.answer(QStringLiteral("3"));
        QTest::keyClicks(exam.field(), QStringLiteral("3"));
        exam.window.navigate(QStringLiteral("hjem"));
        DialogScript script(
            {{QStringLiteral("Tiden er gået – eksamen afleveres."), QStringLiteral("OK"), {}}});
        // The machine slept past the limit: the first tick after it still records the limit.
        exam.now += 725'000;
        QTRY_VERIFY_WITH_TIMEOUT(script.done(), 3000);
        QCOMPARE(historySize(), 1);
        QCOMPARE(fl::loadExamHistory().front().right, 2);
        QCOMPARE(fl::loadExamHistory().front().time, std::string("10:00"));
        QCOMPARE(exam.window.currentPageId(), QStringLiteral("hjem"));
    }

    // A policy change keeps a running exam shown elsewhere, and waits while a dialog is open.
    void policyChangeKeepsARunningExam() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "10");
        exam.answer(QStringLiteral("3"));
        exam.window.navigate(QStringLiteral("ovelser"));
        app::Page* ovelser = exam.window.cachedPage(QStringLiteral("ovelser"));
        QVERIFY(ovelser);
        fl::settings().profile = "proeve";
        exam.window.applyPolicy();
        QCOMPARE(exam.window.cachedPage(QStringLiteral("eksamen")), exam.page);
        QVERIFY(exam.window.cachedPage(QStringLiteral("ovelser")) != ovelser);
        exam.window.navigate(QStringLiteral("eksamen"));
        QCOMPARE(exam.heading(), QStringLiteral("Opgave 2 af 4"));
        button(exam.page, QStringLiteral("← Forrige"))->click();
        QCOMPARE(exam.field()->text(), QStringLiteral("3"));

        // Now with the time-out message open on another page.
        exam.window.navigate(QStringLiteral("ovelser"));
        ovelser = exam.window.cachedPage(QStringLiteral("ovelser"));
        bool kept = false;
        DialogScript script(
            {{QStringLiteral("Tiden er gået – eksamen afleveres."), QStringLiteral("OK"), [&] {
                  fl::settings().profile = "hjemme";
                  exam.window.applyPolicy();
                  // Nothing is dropped under the open message.
                  QTest::qWait(300);
                  kept = exam.window.cachedPage(QStringLiteral("eksamen")) == exam.page &&
                         exam.window.cachedPage(QStringLiteral("ovelser")) == ovelser;
              }}});
        exam.now += 600'000;
        QTRY_VERIFY_WITH_TIMEOUT(script.done(), 3000);
        QVERIFY(kept);
        QCOMPARE(historySize(), 1);
        QCOMPARE(fl::loadExamHistory().front().right, 1);
        // Handed in, the exam page is dropped like any other once the message has closed.
        QTRY_VERIFY(exam.window.cachedPage(QStringLiteral("eksamen")) == nullptr);
        QVERIFY(exam.window.cachedPage(QStringLiteral("ovelser")) != ovelser);
        QCOMPARE(historySize(), 1);
        fl::settings().profile.clear();
    }

    void storedHistoryIsText() {
        fl::JsonValue entry = fl::JsonValue::makeObject();
        entry["d"] = "<img src=x>&amp;";
        entry["c"] = "<b>Alt</b>";
        entry["s"] = 7;
        entry["n"] = 10;
        entry["t"] = "1:05";
        fl::JsonValue list = fl::JsonValue::makeArray();
        list.asArray().push_back(entry);
        fl::KeyValueStore::instance().set("exam_hist", list);
        Exam exam;
        app::SheetView* history = view(exam.page, "history");
        QVERIFY(history);
        // Word joiners (which keep "a/b" on one line) are no characters of the text.
        const QString text = history->toPlainText().remove(QChar(0x2060));
        QVERIFY2(text.contains(QStringLiteral("<img src=x>&amp;")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("<b>Alt</b>")));
        QVERIFY(text.contains(QStringLiteral("7 af 10 (70 %)")));
        QVERIFY(text.contains(QStringLiteral("Dine seneste eksamener")));
    }
    // A theme switch restyles the running exam in place: the task, the typed answer and the
    // calculator's history stay, and the figure takes the new colours.
    void themeSwitchKeepsTheTask() {
        FixedTasks tasks({});
        int made = 0;
        fl::exerciseSource() = [&made](const std::string&) { return figureExercise(++made); };
        app::setThemeMode(1);
        Exam exam;
        exam.start("", "5", "0");
        QTest::keyClicks(exam.field(), QStringLiteral("2,9"));
        calculate(exam.page, QStringLiteral("12/4"));
        for (int switches = 1; switches <= 2; ++switches) {
            exam.window.setTheme();
            QCOMPARE(fl::palette().dark, switches == 1);
            QCOMPARE(exam.heading(), QStringLiteral("Opgave 1 af 5"));
            QCOMPARE(exam.field()->text(), QStringLiteral("2,9"));
            QVERIFY(!exam.page->findChild<app::CalcPanel*>()->entries().empty());
            int figures = 0;
            for (app::SheetView* v : shown<app::SheetView>(exam.page)) {
                QVERIFY(!v->outdated());
                for (const std::string& figure : v->images().figures) {
                    QVERIFY2(figure.find(fl::palette().text) != std::string::npos, figure.c_str());
                    ++figures;
                }
            }
            QCOMPARE(figures, 1);
        }
    }

    // One calculator serves the whole exam: its history and a half-typed line go along to
    // every other task, however the student moves there.
    void calculatorKeepsItsHistoryThroughTheExam() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "0");
        calculate(exam.page, QStringLiteral("12/4"));
        const auto input = [&] {
            for (QLineEdit* e : shown<QLineEdit>(exam.page))
                if (e->objectName() == QStringLiteral("calcInput"))
                    return e;
            return static_cast<QLineEdit*>(nullptr);
        };
        QTest::keyClicks(input(), QStringLiteral("7*"));
        const struct {
            const char* move;
            const char* heading;
            std::function<void()> go;
        } moves[] = {
            {"Return in the answer field", "Opgave 2 af 4",
             [&] { exam.answer(QStringLiteral("3")); }},
            {"a task button", "Opgave 4 af 4",
             [&] {
                 for (QPushButton* b : shown<QPushButton>(exam.page))
                     if (b->size() == QSize(32, 32) && b->text() == QStringLiteral("4"))
                         b->click();
             }},
            {"← Forrige", "Opgave 3 af 4",
             [&] { button(exam.page, QStringLiteral("← Forrige"))->click(); }},
        };
        for (const auto& m : moves) {
            m.go();
            QCOMPARE(exam.heading(), QString::fromUtf8(m.heading));
            const auto panels = shown<app::CalcPanel>(exam.page);
            QVERIFY2(panels.size() == 1, m.move);
            QVERIFY2(panels[0]->entries().size() == 1 && panels[0]->entries()[0].value == 3,
                     m.move);
            QVERIFY2(input() && input()->text() == QStringLiteral("7*"), m.move);
        }
    }

    // Closing the window during an exam asks first. "Nej" keeps the window open and the exam
    // running; "Ja" hands in what was answered, as the end of the time does: the statistics
    // and the history line are kept. With no exam running nothing is asked.
    void closingDuringAnExamAsksAndKeepsTheAnswers() {
        FixedTasks tasks(distinctTasks(4));
        Exam exam;
        exam.start("", "5", "10");
        exam.answer(QStringLiteral("3"));
        QTest::keyClicks(exam.field(), QStringLiteral("3"));
        exam.now += 95'000;
        const QString asked = QStringLiteral("Du er i gang med en eksamen.");
        const auto close = [&] {
            QCloseEvent event;
            QCoreApplication::sendEvent(&exam.window, &event);
            return event.isAccepted();
        };
        {
            DialogScript script({{asked, QStringLiteral("Nej"), {}}});
            QVERIFY(!close());
            QVERIFY(script.done());
            QVERIFY(exam.page->examRunning());
            QCOMPARE(exam.field()->text(), QStringLiteral("3"));
            QCOMPARE(historySize(), 0);
        }
        {
            DialogScript script({{asked, QStringLiteral("Ja"), {}}});
            QVERIFY(close());
            QVERIFY(script.done());
            QVERIFY(!exam.page->examRunning());
            QCOMPARE(historySize(), 1);
            const fl::ExamEntry entry = fl::loadExamHistory().front();
            QCOMPARE(entry.right, 2);
            QCOMPARE(entry.total, 4);
            QCOMPARE(entry.time, std::string("1:35"));
            QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].n, 4);
            QCOMPARE(fl::practiceStats().t["sub:El-lære|Jævnstrøm"].r, 2);
        }
        // Were it asked again, "Nej" would keep the window open.
        DialogScript again({{asked, QStringLiteral("Nej"), {}}});
        QVERIFY(close());
        QCOMPARE(historySize(), 1);
    }

    // After "Aflever nu" the result line is in view at a laptop's size, and the keyboard's
    // focus is on "Ny eksamen", not on the window's settings button.
    void handInShowsTheResultWithTheFocusOnThePage() {
        FixedTasks tasks(distinctTasks(5));
        Exam exam;
        QVERIFY(shelltest::showActive(exam.window));
        exam.start("", "5", "0");
        // Widgets made in a window on screen show from the event loop.
        QTRY_VERIFY(!answerFields(exam.page).empty());
        exam.answer(QStringLiteral("3"));
        QTRY_VERIFY(button(exam.page, QStringLiteral("Aflever nu")));
        exam.page->verticalScrollBar()->setValue(exam.page->verticalScrollBar()->maximum());
        answerDialog(QStringLiteral("Ja"));
        shelltest::pressSpace(button(exam.page, QStringLiteral("Aflever nu")));
        QTRY_VERIFY(!exam.label(QStringLiteral("Resultat")).isEmpty());
        QLabel* result = nullptr;
        for (QLabel* l : shown<QLabel>(exam.page))
            if (l->text().startsWith(QStringLiteral("Resultat")))
                result = l;
        QTRY_VERIFY(shelltest::wholeInView(exam.page, result));
        // The question box had the keys; the window manager gives the window back its focus.
        QApplication::setActiveWindow(&exam.window);
        QTRY_COMPARE(QApplication::focusWidget(), button(exam.page, QStringLiteral("Ny eksamen")));
        QVERIFY(QApplication::focusWidget() != shelltest::gearButton(exam.window));
    }

    // On a laptop screen at 150 % with the largest text, the answer field that has the keys
    // stands in view after Start and after each Enter.
    void theFieldWithTheKeysIsInView() {
        std::vector<fl::Exercise> tall = distinctTasks(5);
        for (fl::Exercise& task : tall) // a question as long as one with its drawing
            for (int line = 0; line < 12; ++line)
                task.questionHtml += "<p>Kredsen er tegnet herover, med alle sine værdier.</p>";
        FixedTasks tasks(tall);
        Exam exam;
        const auto normalText = qScopeGuard([&] { exam.window.setTextSize(0); });
        exam.window.setTextSize(2);
        QVERIFY(shelltest::showActive(exam.window));
        exam.window.resize(900, 470);
        exam.start("", "5", "0");
        for (int task = 0; task < 2; ++task) {
            QTRY_VERIFY(!answerFields(exam.page).empty());
            QTRY_COMPARE(QApplication::focusWidget(), exam.field());
            QTRY_VERIFY2(shelltest::wholeInView(exam.page, exam.field()),
                         qPrintable(QStringLiteral("task %1").arg(task + 1)));
            exam.answer(QStringLiteral("3"));
        }
    }
};

QTEST_MAIN(TestEksamenPage)
#include "tst_eksamen_page.moc"
