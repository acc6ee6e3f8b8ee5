// Shows formula exercises as the exercise page does: question, formula line, worked solution
// and the hint for a wrong answer, in the light and the dark theme. Saves the pictures as PNG
// files in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include "catalogue/random_values.h"
#include "learn/answer_check.h"
#include "learn/formula_exercise.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

struct Shown {
    const char* name;
    const char* group;
    const char* category;
    bool microfarads; // look for a seed whose exercise asks for a capacitance
};

// The first seed from which the maker gives the wanted kind of exercise.
unsigned seedFor(const Shown& s) {
    for (unsigned seed = 1; seed < 5000; ++seed) {
        fl::rng().seed(seed);
        const fl::Exercise ex = fl::makeFormulaExercise(s.group, s.category);
        if (ex.valid && (!s.microfarads || ex.unit == "µF"))
            return seed;
    }
    return 0;
}

} // namespace

class TestExerciseDemo : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { app::setThemeMode(0); }

    void showsExercisesInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("dark") << 2 << "dark";
    }

    void showsExercisesInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, theme);
        app::setThemeMode(mode);
        const Shown shown[] = {{"ohm", "El-lære", "Jævnstrøm", false},
                               {"uf", "El-lære", "", true},
                               {"komp", "El-lære", "Kompensering", false}};
        for (const Shown& s : shown) {
            const unsigned seed = seedFor(s);
            QVERIFY2(seed != 0, s.name);
            fl::Exercise ex;
            app::SheetView view;
            view.resize(720, 100);
            // Made in the view's own run, so its formula images are the ones shown.
            view.setProvider([&] {
                fl::rng().seed(seed);
                ex = fl::makeFormulaExercise(s.group, s.category);
                const fl::AnswerCheck wrong = fl::checkAnswer(
                    std::to_string(ex.answer / ex.scale * 1000), ex.answer, ex.scale);
                return "<p class=\"crumb\">" + ex.crumb + "</p><h2>" + ex.title + "</h2>" +
                       ex.questionHtml + ex.formulaHtml + "<p><b>Tip:</b> " +
                       fl::wrongAnswerHint(wrong.value, ex.answer, ex) + "</p>" + ex.solutionHtml;
            });
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QTest::qWait(30);
            QVERIFY(ex.valid);

            const QString html = QString::fromStdString(view.html);
            const QRegularExpression src("src=\"(m:[0-9]+)\"");
            int images = 0;
            for (auto it = src.globalMatch(html); it.hasNext(); ++images) {
                const QString id = it.next().captured(1);
                const auto cached = view.imageCache.lower_bound(id + '@');
                QVERIFY2(cached != view.imageCache.end() && cached->first.startsWith(id + '@') &&
                             !cached->second.isNull(),
                         qPrintable(id));
            }
            QVERIFY(images > 0);
            const QString text = view.toPlainText();
            QVERIFY(text.contains("Find "));
            QVERIFY(text.contains("Dit svar er 1000 gange for stort."));
            if (s.microfarads)
                QVERIFY(text.contains("µF"));

            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty())
                QVERIFY(view.grab().save(
                    QDir(dir).filePath(QString("exercise-%1-%2.png").arg(s.name, theme))));
        }
    }
};

QTEST_MAIN(TestExerciseDemo)
#include "tst_exercise_demo.moc"
