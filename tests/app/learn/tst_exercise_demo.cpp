// Shows formula and circuit exercises as the exercise page does: question, figure, formula
// line, worked solution and the hint for a wrong answer, in the light theme at 100 % text and in
// the dark theme at 130 %, with no letter smaller than a typeset formula may shrink to. Saves
// the pictures as PNG files and the printed sheets as PDF in $AMPELORA_SHOT_DIR, when set, for a
// look by eye.

#include <cmath>
#include <functional>

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include "catalogue/random_values.h"
#include "learn/answer_check.h"
#include "learn/circuit_exercise.h"
#include "learn/formula_exercise.h"
#include "painted_letters.h"
#include "print/pdf_export.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

struct Shown {
    const char* name;
    std::function<fl::Exercise()> make;
    bool microfarads; // look for a seed whose exercise asks for a capacitance
    bool figure;      // the question or the solution has a drawing
    double wrong;     // the wrong answer, as a multiple of the facit
    const char* hint; // how the hint for it begins
};

fl::Exercise formula(const char* group, const char* category) {
    return fl::makeFormulaExercise(group, category);
}

fl::Exercise circuit(const char* kind, const char* title) {
    return fl::makeCircuitExercise(kind, title);
}

// The first seed from which the maker gives the wanted kind of exercise.
unsigned seedFor(const Shown& s) {
    for (unsigned seed = 1; seed < 5000; ++seed) {
        fl::rng().seed(seed);
        const fl::Exercise ex = s.make();
        if (ex.valid && (!s.microfarads || ex.unit == "µF"))
            return seed;
    }
    return 0;
}

} // namespace

class TestExerciseDemo : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() {
        app::setThemeMode(0);
        app::setTextScale(1.0);
    }

    void showsExercisesInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<double>("scale");
        QTest::newRow("light, 100 %") << 1 << "light" << 1.0;
        QTest::newRow("dark, 130 %") << 2 << "dark" << 1.3;
    }

    void showsExercisesInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, theme);
        QFETCH(double, scale);
        app::setTextScale(scale);
        app::setThemeMode(mode);
        const char* const thousand = "Dit svar er 1000 gange for stort.";
        const Shown shown[] = {
            {"ohm", [] { return formula("El-lære", "Jævnstrøm"); }, false, false, 1000, thousand},
            {"uf", [] { return formula("El-lære", ""); }, true, false, 1000, thousand},
            {"komp", [] { return formula("El-lære", "Kompensering"); }, false, true, 1000,
             thousand},
            {"kreds-dc", [] { return circuit("dc", ""); }, false, true, 0.5,
             "Dit svar er præcis halvt så stort som facit"},
            // Typed in millifarads where microfarads are asked; √3 would be no cause here,
            // where nothing is three-phase.
            {"kreds-komp", [] { return circuit("ac", "Kompensering"); }, false, true, 1e-3,
             "Dit svar er 1000 gange for lille."},
        };
        for (const Shown& s : shown) {
            const unsigned seed = seedFor(s);
            QVERIFY2(seed != 0, s.name);
            fl::Exercise ex;
            app::SheetView view;
            view.resize(720, 100);
            // Made in the view's own run, so its images are the ones shown.
            view.setProvider([&] {
                fl::rng().seed(seed);
                ex = s.make();
                const fl::AnswerCheck wrong = fl::checkAnswer(
                    std::to_string(ex.answer / ex.scale * s.wrong), ex.answer, ex.scale, ex.unit);
                return "<p class=\"crumb\">" + ex.crumb + "</p><h2>" + ex.title + "</h2>" +
                       ex.questionHtml + ex.formulaHtml + "<p><b>Tip:</b> " +
                       fl::wrongAnswerHint(wrong.value, ex.answer, ex) + "</p>" + ex.solutionHtml;
            });
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QTest::qWait(30);
            QVERIFY(ex.valid);

            // Every image of the shown document, hidden alternatives left out, was drawn.
            const QString html = view.document()->toHtml();
            const QRegularExpression src("src=\"([mf]:[^\"]+)\"");
            int formulas = 0;
            int figures = 0;
            for (auto it = src.globalMatch(html); it.hasNext();) {
                const QString id = it.next().captured(1);
                (id.startsWith('m') ? formulas : figures) += 1;
                // formulas are kept per size: "m:4@14"
                auto cached = view.drawnImages().find(id);
                if (cached == view.drawnImages().end()) {
                    cached = view.drawnImages().lower_bound(id + '@');
                    if (cached != view.drawnImages().end() && !cached->first.startsWith(id + '@'))
                        cached = view.drawnImages().end();
                }
                QVERIFY2(cached != view.drawnImages().end() && !cached->second.isNull(),
                         qPrintable(id));
            }
            QVERIFY2(formulas > 0, s.name);
            QVERIFY2(figures > 0 || !s.figure, s.name);
            const QString text = view.toPlainText();
            QVERIFY(text.contains("Find "));
            QVERIFY2(text.contains(QString::fromUtf8(s.hint)), qPrintable(text));
            if (s.microfarads)
                QVERIFY(text.contains("µF"));
            // The question's "U_R2", the drawing's labels, the formulas' indices: none smaller
            // than a formula may shrink to.
            const double least = app::smallestReadableLetter(view.document()->defaultFont());
            const lettertest::Smallest painted =
                lettertest::smallestLetter(view.document(), view.images(), s.name);
            QVERIFY2(painted.pixels >= least - 0.01,
                     qPrintable(QStringLiteral("%1 at %2 px, the least %3 px")
                                    .arg(painted.where)
                                    .arg(painted.pixels)
                                    .arg(least)));

            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty()) {
                const QString base =
                    QDir(dir).filePath(QString("exercise-%1-%2").arg(s.name, theme));
                QVERIFY(view.grab().save(base + ".png"));
                QVERIFY(app::exportPdf(&view, base + ".pdf", QString::fromStdString(ex.title)));
            }
        }
    }
};

QTEST_MAIN(TestExerciseDemo)
#include "tst_exercise_demo.moc"
