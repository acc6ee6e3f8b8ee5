#pragma once

class QWidget;

namespace app {

class CalcPanel;

// The side pane for the compact calculator beside a task: the panel at least 340 px wide, or
// as wide as its keys need at a larger text size, and as high as it needs at that width.
QWidget* sideCalcPane(CalcPanel* panel);

} // namespace app
