#pragma once

#include <string>

#include "learn/answer_check.h"
#include "learn/exercise.h"
#include "sheet/sheet_view.h"
#include "widgets/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class AnswerVerdict;
class CalcPanel;
class PageHost;
class ResultArea;

// The page "ovelser": one random numeric exercise at a time from the chosen topic, marked as
// typed; the first readable answer to each exercise counts in the score and the statistics.
class OvelserPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit OvelserPage(PageHost* window);

    // Makes a new exercise and shows it.
    void next();
    // Shows the current exercise again from the sheet kept when it was made.
    void showExercise();
    // Marks the typed answer.
    void check();
    void showSolution();
    // Stores the counters and redraws the score line.
    void updateScore();

    static std::string feedbackHtml(const fl::AnswerCheck& r, const fl::Exercise& ex);
    static std::string formulaHtml(const fl::Exercise& ex);

    void onShown() override;

private:
    void showFormula();
    void showFeedback(const SheetContent& content);

    PageHost* mainWindow;
    int rightCount = 0;
    int totalCount = 0;
    int streak = 0;
    std::string topicKey;
    fl::Exercise exercise;
    SheetContent questionSheet;

    QComboBox* topicBox = nullptr;
    QLabel* scoreLabel = nullptr;
    SheetView* questionView = nullptr;
    SheetView* feedbackView = nullptr;
    SheetView* figureView = nullptr; // the question's figures, after its answer field
    QLineEdit* answerEdit = nullptr;
    AnswerVerdict* verdict = nullptr; // the feedback's, on answerEdit
    QLabel* unitLabel = nullptr;
    QPushButton* formulaButton = nullptr;
    QPushButton* solutionButton = nullptr;
    ResultArea* resultArea = nullptr;
    CalcPanel* calcPanel = nullptr;
};

} // namespace app
