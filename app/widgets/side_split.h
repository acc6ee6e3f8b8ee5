#pragma once

#include <QWidget>

class QBoxLayout;

namespace app {

// A main pane with a side pane to its right, or below it when the widget is narrower than
// the breakpoint.
class SideSplit : public QWidget {
    Q_OBJECT

public:
    SideSplit(QWidget* parent, int breakpoint);

    void setPanes(QWidget* main, QWidget* side);
    void setStacked(bool on);
    bool isStacked() const { return stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* box;
    QWidget* mainPane = nullptr;
    QWidget* sidePane = nullptr;
    int breakpoint;
    bool stacked = false;
};

} // namespace app
