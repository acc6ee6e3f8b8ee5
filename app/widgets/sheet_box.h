#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace app {

class SheetView;

// A sheet view with a step bar under it: in step mode the worked steps are revealed one at a
// time, so a student can try each step before seeing it.
class SheetBox : public QWidget {
    Q_OBJECT

public:
    explicit SheetBox(QWidget* parent);

    // Switches step mode and shows the current sheet again from its start.
    void setStepMode(bool on);
    // Shows the bar with its progress text while steps are left to reveal, else hides it.
    void updateStepBar();
    // Whether the sheet's answers are on show: out of step mode, without steps, or once every
    // step has been revealed.
    bool answersShown() const;

    SheetView* view;
    QWidget* stepBar;
    QPushButton* nextButton; // "Vis næste trin"
    QPushButton* allButton;  // "Vis alle trin og facit"
    QLabel* stepLabel;

signals:
    // The student has come to the sheet's answers: the last step revealed, or step mode off.
    void answersRevealed();
    // The steps on show may have changed: new content, a step revealed, step mode switched.
    void stepsChanged();

protected:
    // Follows the bar's width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reveal(bool all);
    // The bar's text beside its buttons where it has room there, else under them.
    void arrangeStepBar();

    QBoxLayout* barLayout;
    QWidget* barButtons;
};

} // namespace app
