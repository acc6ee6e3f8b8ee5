#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace app {

// A main pane with a side pane to its right, or below it when the widget is narrower than
// the breakpoint or than the two panes need side by side. It asks its container only for the
// width of the panes stacked, so a narrow page can still stack it.
class SideSplit : public QWidget {
    Q_OBJECT

public:
    SideSplit(QWidget* parent, int breakpoint);

    void setPanes(QWidget* main, QWidget* side);
    // A widget in the main pane that should be at least `least` wide beside the side pane (a
    // task's figures at their own size): where it would be narrower the panes stack, but the
    // split asks its container for no more than the main pane's own least width, so that in a
    // window too narrow even for the stacked panes the widget gives way. 0 asks for nothing.
    void setMainWidthWanted(const QWidget* inside, int least);
    void setStacked(bool on);
    bool isStacked() const { return stacked; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A pane whose least width changed (new content) may no longer fit beside the other.
    bool event(QEvent* event) override;

private:
    // Width the panes need side by side.
    int sideBySideWidth() const;
    // Stacks the panes when the width no longer holds them side by side.
    void restack();

    QBoxLayout* box;
    QWidget* mainPane = nullptr;
    QWidget* sidePane = nullptr;
    QPointer<const QWidget> wanted;
    int wantedWidth = 0;
    int breakpoint;
    bool stacked = false;
};

} // namespace app
