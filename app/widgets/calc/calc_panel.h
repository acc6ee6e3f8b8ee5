#pragma once

// The pocket calculator: an input line for typed maths, a key grid for the awkward symbols, a
// live line that typesets the expression with its value, and the history of results. Full size
// on the calculator page; compact beside a task, where results can go into the answer field and
// the task's given values are offered as chips.

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "widgets/calc/calc_answer.h"
#include "widgets/calc/calc_core.h"

class QLabel;
class QLineEdit;

namespace app {

class SheetView;

class CalcPanel : public QWidget {
    Q_OBJECT

public:
    CalcPanel(bool fullPage, QWidget* parent);

    // Empties the history and the line for a new task; "ans" and the recalled line stay.
    void clear();
    // The chips of the current task's given values, and the unit scale of its answer.
    void setGivens(const std::vector<CalcGiven>& givens, double scale);
    // The text written into the answer field for a result.
    std::string answerText(double v) const;
    const std::vector<CalcEntry>& entries() const { return history; }
    // Scrolls the pages round the panel as little as needed to show the newest line of the
    // history whole; nothing while the history is empty.
    void revealNewest();

    // The answer line of the task shown (or null); when set, history rows get "→ svar" links.
    std::function<QLineEdit*()> answerField;
    double answerScale = 1.0;

public slots:
    // "use:<index>" writes that history result into the answer field.
    void onHistoryLink(const QString& href);

signals:
    void result(double v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void live();
    void drawHist();
    std::string historyHtml() const;
    void evaluate();
    void pressKey(const std::string& insert);
    // Steps through the evaluated lines: +1 back (Up), -1 forward (Down); nothing at either end.
    void stepRecall(int step);
    void showError(const std::string& message);
    void writeTitle();
    // The slot's fixed height, following the text size.
    void sizeLiveSlot();
    // Runs a slot's work; whatever it throws is shown in the status line instead.
    template <typename F> void guarded(F&& work);

    bool fullPage;
    QLineEdit* input;
    QWidget* liveSlot; // the live line or the message, at a height that never changes
    SheetView* liveView;
    QLabel* status;
    QLabel* title = nullptr; // the short panel's heading line
    QWidget* givensBox;
    SheetView* histView;
    QWidget* keys;
    std::vector<CalcEntry> history; // newest first
    // The lines evaluated, newest first, recalled with Up and Down; they outlast clear().
    std::vector<QString> recall;
    int recalled = -1; // the index shown in the line; -1 while the student's own line stands
    QString draft;     // the line being typed when Up was first pressed
    bool recalling = false;
    // The line's selection as it stood when the line lost the focus, which takes its selection
    // away: a click on a key or a chip still acts on what the student had selected.
    struct KeptSelection {
        QString text;
        int start = 0, end = 0;
    } kept;
    int maxHistory;
};

} // namespace app
