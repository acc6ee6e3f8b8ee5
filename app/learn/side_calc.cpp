#include "learn/side_calc.h"

#include <QHBoxLayout>

#include "widgets/calc/calc_panel.h"

namespace app {

QWidget* sideCalcPane(CalcPanel* panel) {
    // A holder, since a layout asks a fixed-width widget for its height at the layout's own
    // width: stacked under the task, the panel would get the height of a much wider one.
    auto* pane = new QWidget(panel->parentWidget());
    auto* row = new QHBoxLayout(pane);
    row->setContentsMargins(0, 0, 0, 0);
    panel->setParent(pane);
    panel->setMinimumWidth(340);
    panel->setSizePolicy(QSizePolicy::Fixed, panel->sizePolicy().verticalPolicy());
    row->addWidget(panel);
    row->addStretch(1);
    return pane;
}

} // namespace app
