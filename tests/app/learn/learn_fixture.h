#pragma once

// Shared set-up of the learning-page tests: the exercise and text-task makers hand out given
// records (fixed facits, invalid ones and repeats), dialogs are answered from a timer, and the
// pages' widgets are found the way a student finds them.

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "circuit/circuit_model.h"
#include "core/palette.h"
#include "core/sheet_images.h"
#include "learn/circuit_exercise.h"
#include "learn/circuit_kinds.h"
#include "learn/exercise_making.h"
#include "learn/tekst_making.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace learntest {

// A circuit task drawn with these parts until it asks key.
inline fl::Exercise circuitTask(const std::string& mode, const std::string& title,
                                const std::string& key, std::map<std::string, std::string> source,
                                std::vector<fl::CNodePtr> parts) {
    fl::setCircuitExerciseProbe([&](fl::Circuit& c) {
        const bool inductive = c.inductiveOnly;
        std::vector<fl::CNodePtr> copies;
        for (const fl::CNodePtr& p : parts)
            copies.push_back(fl::cloneNode(p));
        c = fl::exerciseCircuit(mode, source, copies);
        c.inductiveOnly = inductive;
    });
    fl::Exercise ex;
    for (unsigned seed = 1; seed < 80 && ex.basis.key != key; ++seed) {
        fl::rng().seed(seed);
        ex = fl::makeCircuitExercise(mode, title);
    }
    fl::setCircuitExerciseProbe({});
    return ex;
}

// I = U / R = 3 A; variant changes the question text only.
inline fl::Exercise currentExercise(int variant = 0) {
    fl::Exercise ex;
    ex.valid = true;
    ex.kind = "formel";
    ex.title = "Strøm i en modstand";
    ex.crumb = "Formelsamling s. 3";
    ex.questionHtml = "<p>U = 12 V og R = 4 Ω. Find I. (nr. " + std::to_string(variant) + ")</p>";
    ex.formulaHtml = "<div class=\"eq\">I = U / R</div>";
    ex.answer = 3;
    ex.unit = "A";
    ex.solutionHtml = "<p>I = 12 V / 4 Ω = 3 A</p>";
    ex.topicKey = "sub:El-lære|Jævnstrøm";
    ex.formulaId = "ohm";
    // Each variant a task of its own: other numbers, the same answer.
    const double r = 4 + variant;
    ex.givens = {{"V", 3 * r, "U"}, {"Ω", r, "R"}};
    ex.basis.key = "I";
    return ex;
}

// currentExercise with a line figure over the question, drawn in the palette of the moment as
// the makers draw; call it inside a sheet's making.
inline fl::Exercise figureExercise(int variant = 0) {
    fl::Exercise ex = currentExercise(variant);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                            "<line stroke=\"" +
                            fl::palette().text +
                            "\" x1=\"0\" y1=\"10\" x2=\"40\" y2=\"10\"/></svg>";
    ex.questionHtml = fl::figImg(svg, 40, 20, 40) + ex.questionHtml;
    return ex;
}

// C = 47 µF, typed in µF.
inline fl::Exercise capacitanceExercise(int variant = 0) {
    fl::Exercise ex = currentExercise(variant);
    ex.title = "Kondensator";
    ex.questionHtml = "<p>Find C. (nr. " + std::to_string(variant) + ")</p>";
    ex.formulaHtml.clear();
    ex.answer = 47e-6;
    ex.scale = 1e-6;
    ex.unit = "µF";
    ex.topicKey = "sub:El-lære|Kondensator";
    ex.formulaId = "cap";
    ex.givens = {};
    ex.basis.key = "C";
    return ex;
}

// P = U · I = 4519,77 W, a number students write with a power of ten ("4,52·10³ W").
inline fl::Exercise powerExercise(int variant = 0) {
    fl::Exercise ex = currentExercise(variant);
    ex.title = "Effekt";
    ex.questionHtml =
        "<p>U = 230 V og I = 19,65117 A. Find P. (nr. " + std::to_string(variant) + ")</p>";
    ex.formulaHtml = "<div class=\"eq\">P = U · I</div>";
    ex.answer = 4519.77;
    ex.unit = "W";
    ex.solutionHtml = "<p>P = 230 V · 19,65117 A = 4519,77 W</p>";
    ex.formulaId = "power";
    // Each variant a task of its own, whatever answer a test sets.
    ex.givens = {{"V", 230, "U"}, {"A", 19.65117 + variant, "I"}};
    ex.basis.key = "P";
    return ex;
}

inline fl::TekstStep tekstStep(const char* label, const char* question, double value,
                               const char* unit) {
    fl::TekstStep step;
    step.label = label;
    step.question = question;
    step.value = value;
    step.unit = unit;
    step.displayUnit = unit;
    step.hint = "Brug Ohms lov: I = U_F / R.";
    if (std::string(unit) == "µF") {
        step.unit = "F";
        step.scale = 1e-6;
    }
    return step;
}

// Four parts: a) 3 A, b) 47 µF, c) 230 V, d) 10 Ω; parts cuts it down.
inline fl::TekstTask tekstTask(std::size_t parts = 4) {
    fl::TekstTask task;
    task.id = "test";
    task.title = "Varmelegeme";
    task.story = "Et varmelegeme på 690 W sluttes til 230 V.";
    task.givens = {{"W", 690, "P"}, {"V", 230, "U"}};
    task.steps = {
        tekstStep("a", "Find strømmen.", 3, "A"), tekstStep("b", "Find kapaciteten.", 47e-6, "µF"),
        tekstStep("c", "Find spændingen.", 230, "V"), tekstStep("d", "Find modstanden.", 10, "Ω")};
    const char* keys[] = {"I", "C", "U", "R"};
    for (std::size_t i = 0; i < task.steps.size(); ++i)
        task.steps[i].key = keys[i];
    task.steps.resize(parts);
    task.ok = true;
    return task;
}

// While alive the makers hand out the given records in turn, from the first again after the
// last, and remember every key they were asked for.
class FixedTasks {
public:
    explicit FixedTasks(std::vector<fl::Exercise> exercises,
                        std::vector<fl::TekstTask> tasks = {tekstTask()})
        : exerciseList(std::move(exercises)), tekstList(std::move(tasks)) {
        fl::exerciseSource() = [this](const std::string& key) {
            exerciseKeys.push_back(key);
            return exerciseList.empty()
                       ? fl::Exercise()
                       : exerciseList[(exerciseKeys.size() - 1) % exerciseList.size()];
        };
        fl::tekstTaskSource() = [this](const std::string& key) {
            tekstKeys.push_back(key);
            return tekstList.empty() ? fl::TekstTask()
                                     : tekstList[(tekstKeys.size() - 1) % tekstList.size()];
        };
    }
    ~FixedTasks() {
        fl::exerciseSource() = nullptr;
        fl::tekstTaskSource() = nullptr;
    }
    FixedTasks(const FixedTasks&) = delete;
    FixedTasks& operator=(const FixedTasks&) = delete;

    std::vector<fl::Exercise> exerciseList;
    std::vector<fl::TekstTask> tekstList;
    std::vector<std::string> exerciseKeys;
    std::vector<std::string> tekstKeys;
};

// Clicks `button` in the next modal message box once it is open (looking every 10 ms, for at
// most 5 s) and keeps its text in *seen.
inline void answerDialog(const QString& button, QString* seen = nullptr, int looks = 500) {
    QTimer::singleShot(10, qApp, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (looks > 0)
                answerDialog(button, seen, looks - 1);
            return;
        }
        if (seen)
            *seen = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
    });
}

// Widgets as the student sees them: only those shown inside root.
template <typename W> std::vector<W*> shown(QWidget* root) {
    std::vector<W*> out;
    for (W* w : root->findChildren<W*>())
        if (w->isVisibleTo(root))
            out.push_back(w);
    return out;
}

inline QPushButton* button(QWidget* root, const QString& text) {
    for (QPushButton* b : shown<QPushButton>(root))
        if (b->text() == text)
            return b;
    return nullptr;
}

inline std::vector<QLineEdit*> answerFields(QWidget* root) {
    std::vector<QLineEdit*> out;
    for (QLineEdit* e : shown<QLineEdit>(root))
        if (e->placeholderText() == QStringLiteral("Dit svar"))
            out.push_back(e);
    return out;
}

inline app::SheetView* view(QWidget* root, const char* name) {
    for (app::SheetView* v : root->findChildren<app::SheetView*>(QString::fromLatin1(name)))
        if (!v->isHidden())
            return v;
    return nullptr;
}

inline QString htmlOf(QWidget* root, const char* name) {
    app::SheetView* v = view(root, name);
    return v ? QString::fromStdString(v->html()) : QString();
}

// Clicks a link of a sheet view where it stands on screen.
inline bool clickLink(app::SheetView* v, const QString& href) {
    for (QTextBlock block = v->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(v->document());
                cursor.setPosition(it.fragment().position() + 1);
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                                  v->cursorRect(cursor).center());
                return true;
            }
    return false;
}

// Puts an answer in a field as pasting it would and presses Return: QTest::keyClicks sends
// only Latin-1 characters, not superscripts such as "⁻⁶".
inline void enterAnswer(QLineEdit* field, const QString& text) {
    field->clear();
    field->insert(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Types an expression into the calculator beside the task and presses Return.
inline void calculate(QWidget* root, const QString& expression) {
    QLineEdit* input = nullptr;
    for (QLineEdit* e : shown<QLineEdit>(root))
        if (e->objectName() == QStringLiteral("calcInput"))
            input = e;
    QVERIFY(input);
    input->clear();
    QTest::keyClicks(input, expression);
    QTest::keyClick(input, Qt::Key_Return);
}

// Saves a picture of the widget in $AMPELORA_SHOT_DIR, when set, for a look by eye.
inline void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(w.grab().save(QDir(dir).filePath(name + ".png")));
}

} // namespace learntest
