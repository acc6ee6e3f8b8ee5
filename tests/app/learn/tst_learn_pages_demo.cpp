// Drives the exercise, text-task and exam pages with the engine's own tasks in the light and
// the dark theme: a right answer with its note and the solution beside the calculator, a hint
// over a wrong marking, an exam question in its last minute and the results with a solution
// open. Saves the window as PNG files in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/number_format.h"
#include "learn/formula_exercise.h"
#include "learn_fixture.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

QString typed(double value) {
    return QString::number(value, 'g', 6).replace('.', ',');
}

} // namespace

class TestLearnPagesDemo : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    std::vector<fl::Exercise> made; // every valid exercise the makers handed out

private slots:
    void initTestCase() {
        shell.startInMemory();
        fl::exerciseSource() = [this](const std::string&) {
            fl::Exercise ex = fl::makeFormulaExercise("El-lære", "");
            if (ex.valid)
                made.push_back(ex);
            return ex;
        };
        fl::tekstTaskSource() = [](const std::string& choice) {
            return fl::makeTekstTask(choice, fl::tekstRegistry());
        };
    }
    void cleanupTestCase() {
        fl::exerciseSource() = nullptr;
        fl::tekstTaskSource() = nullptr;
        app::setThemeMode(0);
    }
    void init() {
        shell.reset();
        made.clear();
    }

    void pages_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("dark") << 2 << "dark";
    }

    void pages() {
        QFETCH(int, mode);
        QFETCH(QString, theme);
        app::setThemeMode(mode);
        fl::rng().seed(7);
        std::int64_t now = 1'700'000'000'000;
        fl::ClockOverride clock([&now] { return now; });
        app::MainWindow window;
        window.resize(1320, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Exercise: right, rounded to three digits, with the solution and a calculation beside
        // it. (An answer 1 % off written with six digits does not agree with the facit.)
        window.navigate(QStringLiteral("ovelser"));
        app::Page* page = window.cachedPage(QStringLiteral("ovelser"));
        QVERIFY(!made.empty());
        const fl::Exercise ex = made.back();
        calculate(page, QStringLiteral("230/47"));
        QLineEdit* field = answerFields(page).at(0);
        QTest::keyClicks(field, QString::fromStdString(fl::fmtNum(ex.answer / ex.scale, 3)));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(htmlOf(page, "feedback").contains(QStringLiteral("Rigtigt!")));
        button(page, QStringLiteral("Vis løsning"))->click();
        // The page scrolls to the solution; the picture shows the marking above it too.
        QTest::qWait(600);
        page->verticalScrollBar()->setValue(0);
        QTest::qWait(100);
        saveShot(window, "ovelser-" + theme);

        // Text task: a wrong answer to part a, then its hint.
        window.navigate(QStringLiteral("tekstopgaver"));
        page = window.cachedPage(QStringLiteral("tekstopgaver"));
        QTest::qWait(50); // rows added to a shown page show on the next turn of the loop
        QVERIFY2(!answerFields(page).empty(), qPrintable(htmlOf(page, "story")));
        field = answerFields(page).at(0);
        QTest::keyClicks(field, QStringLiteral("1"));
        QTest::keyClick(field, Qt::Key_Return);
        button(page, QStringLiteral("Hint"))->click();
        QTest::qWait(100);
        saveShot(window, "tekst-" + theme);

        // Exam: five tasks in ten minutes, the last minute.
        made.clear();
        window.navigate(QStringLiteral("eksamen"));
        page = window.cachedPage(QStringLiteral("eksamen"));
        QTest::qWait(50);
        const auto boxes = shown<QComboBox>(page);
        boxes.at(1)->setCurrentIndex(boxes[1]->findData(QStringLiteral("5")));
        boxes.at(2)->setCurrentIndex(boxes[2]->findData(QStringLiteral("10")));
        button(page, QStringLiteral("Start eksamen"))->click();
        QTest::qWait(50);
        const std::vector<fl::Exercise> tasks = made;
        for (std::size_t i = 0; i + 1 < 3 && i < tasks.size(); ++i) {
            QTest::qWait(50);
            field = answerFields(page).at(0);
            QTest::keyClicks(field, typed(tasks[i].answer / tasks[i].scale * (i == 1 ? 2 : 1)));
            QTest::keyClick(field, Qt::Key_Return);
        }
        now += 545'000;
        QTRY_VERIFY_WITH_TIMEOUT(
            page->findChild<QLabel*>(QStringLiteral("clock"))->text().endsWith("tilbage"), 3000);
        QTest::qWait(1100);
        saveShot(window, "eksamen-" + theme);

        // Results, the first task's solution open.
        QTest::qWait(50);
        answerDialog(QStringLiteral("Ja"));
        button(page, QStringLiteral("Aflever nu"))->click();
        QTest::qWait(50);
        QPushButton* toggle = button(page, QStringLiteral("Vis løsning"));
        QVERIFY(toggle);
        toggle->click();
        QTest::qWait(100);
        page->ensureWidgetVisible(toggle, 0, 300);
        QTest::qWait(600);
        saveShot(window, "resultat-" + theme);
    }
};

QTEST_MAIN(TestLearnPagesDemo)
#include "tst_learn_pages_demo.moc"
