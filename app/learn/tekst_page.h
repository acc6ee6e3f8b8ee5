#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "learn/tekst_task.h"
#include "widgets/page.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace app {

class AnswerVerdict;
class CalcPanel;
class PageHost;
class ResultArea;
class SheetView;

// The page "tekstopgaver": a story with given values and lettered parts, each answered and
// marked in its own row, with a hint per part and the whole worked solution.
class TekstPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit TekstPage(PageHost* window);

    // Makes a new task of the chosen kind and builds its rows.
    void next();
    void check(std::size_t step);
    void showHint(std::size_t step);
    void showSolution();
    void updateStatus();

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;

protected:
    // Focus in an answer field makes its part the calculator's target.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStepFeedback(std::size_t step, const std::string& html);
    // The part's answer changed from the one marked: its marking goes, a hint shown stays.
    void dropVerdict(std::size_t step);
    // Every unit as wide as the widest, so the answer fields end at one x ("vindinger" too).
    void alignUnits();

    PageHost* mainWindow;
    fl::TekstTask task;
    std::vector<QLineEdit*> answerEdits;
    std::vector<SheetView*> feedbackViews;
    std::vector<AnswerVerdict*> verdicts; // one per step, on its field
    std::vector<bool> hintsShown;         // the step's view shows its hint
    std::vector<QLabel*> unitLabels;
    std::size_t currentRow = 0;

    QComboBox* templateBox = nullptr;
    QLabel* statusLabel = nullptr;
    SheetView* storyView = nullptr;
    QWidget* rowsBox = nullptr;
    ResultArea* resultArea = nullptr;
    CalcPanel* calcPanel = nullptr;
};

} // namespace app
