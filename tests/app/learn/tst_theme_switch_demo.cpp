// Switches the theme and the text size on an exercise and an exam task with work in progress
// (a wrong answer marked, a new answer typed, a sum in the calculator beside it), at a
// laptop's window size. Saves the window before and after each switch as PNG files in
// $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QComboBox>
#include <QDir>
#include <QtTest>

#include "catalogue/random_values.h"
#include "learn/circuit_exercise.h"
#include "learn_fixture.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

using namespace learntest;

namespace {

void save(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    QTest::qWait(60);
    if (!dir.isEmpty())
        QVERIFY(window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// A circuit exercise with its drawing, the same one every time.
fl::Exercise circuitTask() {
    fl::rng().seed(7);
    return fl::makeCircuitExercise("dc", "");
}

} // namespace

class TestThemeSwitchDemo : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() { shell.reset(); }
    void cleanup() { fl::exerciseSource() = nullptr; }

    void exerciseWithWorkInProgress() {
        fl::exerciseSource() = [](const std::string&) { return circuitTask(); };
        app::setThemeMode(1);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        window.navigate(QStringLiteral("ovelser"));
        app::Page* page = window.cachedPage(QStringLiteral("ovelser"));
        QTRY_VERIFY(!answerFields(page).empty());
        QLineEdit* field = answerFields(page).at(0);
        QTest::keyClicks(field, QStringLiteral("2"));
        QTest::keyClick(field, Qt::Key_Return);
        calculate(page, QStringLiteral("1/2"));
        field->setText(QStringLiteral("1,5"));
        save(window, QStringLiteral("switch-exercise-1-light"));
        window.setTheme();
        save(window, QStringLiteral("switch-exercise-2-dark"));
        window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(2);
        save(window, QStringLiteral("switch-exercise-3-dark-130"));
        window.setTheme();
        save(window, QStringLiteral("switch-exercise-4-light-130"));
        QCOMPARE(answerFields(page).at(0)->text(), QStringLiteral("1,5"));
    }

    void examWithWorkInProgress() {
        int made = 0;
        fl::exerciseSource() = [&made](const std::string&) {
            fl::rng().seed(unsigned(7 + made++));
            return fl::makeCircuitExercise("dc", "");
        };
        app::setThemeMode(2);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window));
        window.navigate(QStringLiteral("eksamen"));
        app::Page* page = window.cachedPage(QStringLiteral("eksamen"));
        QTRY_VERIFY(button(page, QStringLiteral("Start eksamen")));
        button(page, QStringLiteral("Start eksamen"))->click();
        QTRY_VERIFY(!answerFields(page).empty());
        calculate(page, QStringLiteral("12/4"));
        QTest::keyClicks(answerFields(page).at(0), QStringLiteral("3"));
        save(window, QStringLiteral("switch-exam-1-dark"));
        window.setTheme();
        save(window, QStringLiteral("switch-exam-2-light"));
        QCOMPARE(answerFields(page).at(0)->text(), QStringLiteral("3"));
    }
};

QTEST_MAIN(TestThemeSwitchDemo)
#include "tst_theme_switch_demo.moc"
