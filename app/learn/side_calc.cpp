#include "learn/side_calc.h"

#include <algorithm>

#include <QHBoxLayout>

#include "widgets/calc/calc_panel.h"

namespace app {

namespace {

constexpr int kLeastWidth = 340;

// A holder, since a layout asks a fixed-width widget for its height at the layout's own
// width: stacked under the task, the panel would get the height of a much wider one. It asks
// for the room the keys need at the text size of the moment, so that a split puts the panel
// below the task rather than squeeze it beside a task that needs its room too.
class CalcHolder : public QWidget {
public:
    CalcHolder(QWidget* parent, CalcPanel* panel) : QWidget(parent), panel(panel) {}

    QSize minimumSizeHint() const override {
        QSize size = QWidget::minimumSizeHint();
        size.setWidth(std::max({size.width(), kLeastWidth, panel->sizeHint().width()}));
        return size;
    }

private:
    CalcPanel* panel;
};

} // namespace

QWidget* sideCalcPane(CalcPanel* panel) {
    auto* pane = new CalcHolder(panel->parentWidget(), panel);
    auto* row = new QHBoxLayout(pane);
    row->setContentsMargins(0, 0, 0, 0);
    panel->setParent(pane);
    panel->setMinimumWidth(kLeastWidth);
    panel->setSizePolicy(QSizePolicy::Fixed, panel->sizePolicy().verticalPolicy());
    row->addWidget(panel);
    row->addStretch(1);
    return pane;
}

} // namespace app
