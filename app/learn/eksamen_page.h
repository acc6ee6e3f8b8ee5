#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "learn/answer_check.h"
#include "learn/exercise.h"
#include "sheet/sheet_view.h"
#include "widgets/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace app {

class CalcPanel;
class Card;
class PageHost;

// The page "eksamen": a timed set of tasks answered without marking, handed in (or taken in
// when the time runs out), then marked, recorded and explained task by task.
class EksamenPage : public Page {
public:
    static Page* create(PageHost* window);
    explicit EksamenPage(PageHost* window);

    // Draws the view of the current state: set-up, the current task or the results.
    void onShown() override;
    // Tasks made and not yet handed in: the shell keeps the page through a policy change.
    bool examRunning() const override { return !tasks.empty() && !handedIn; }
    // Nothing marked or recorded; the page is back at the set-up.
    void dropExam() override;
    // The task or the results restyled in the new look, answers and place kept.
    void onThemeChanged() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The window is closing: during an exam it asks first, and hands in what was answered.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawSetup();
    void drawQuestion();
    void drawResults();
    void start(QComboBox* topicBox, QComboBox* countBox, QComboBox* timeBox, QPushButton* button,
               SheetView* notice);
    // forced: the time ran out, so nothing is asked.
    void handIn(bool forced);
    // Marks the answers and records them in the statistics and the exam history.
    void takeIn();
    void tick();
    void keepAnswer();
    void clearContent();
    // Puts the task's header above the scrolling content, in line with the column below it.
    void placeHeader();
    // The colours set on the task strip and the marked cards, from the current palette.
    void styleStrip();
    void styleMarks();

    PageHost* mainWindow;
    QWidget* contentHost;
    QVBoxLayout* content;
    QTimer* timer;
    std::vector<fl::Exercise> tasks;
    std::vector<std::string> answers; // trimmed; empty is unanswered
    std::vector<fl::AnswerCheck> results;
    std::size_t current = 0;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    int timeLimit = 0; // seconds; 0 is none
    bool handedIn = false;
    // The time-out message is open: no second one, and no restart of the clock under it.
    bool timeoutPending = false;
    std::string topicSetKey;
    bool tasksWithComma = true; // the tasks' decimal sign: the marking keeps to it
    // The clock and the task strip while a task shows: outside the scrolling content, so a
    // long task never scrolls them out of view.
    Card* header = nullptr;
    QLabel* timeLabel = nullptr;
    QLineEdit* answerEdit = nullptr;
    CalcPanel* calcPanel = nullptr;
    std::vector<SheetContent> questionSheets;
    std::vector<QPushButton*> stripButtons;             // one per task, while a task shows
    std::vector<std::pair<QWidget*, bool>> markedCards; // card and whether it was right
};

} // namespace app
