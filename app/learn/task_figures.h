#pragma once

// A task's figures stand after its question and answer field, so that a tall drawing never
// pushes them out of view, and at their own size, so that larger text never shrinks their
// labels: where the task column is too narrow for that, the calculator beside it moves below,
// and in a window too narrow even then, a figure scrolls sideways in a frame of its own.

#include "sheet/sheet_view.h"

class QWidget;

namespace app {

struct TaskParts {
    SheetContent question; // the question without its figures
    SheetContent figures;  // the figure paragraphs with their captions, in order
    int figureWidth = 0;   // the widest figure's width in px; 0 when there is none
};

// Takes the figure paragraphs out of a task's question sheet. The question keeps the figures
// only when it still refers to one, so a theme switch recolours each figure once.
TaskParts splitTask(const SheetContent& sheet);

// A hidden sheet view for a task's figures, object name "figure".
SheetView* makeFigureView(QWidget* parent);
// Shows the figures, and asks the split around the view for the room they need at their own
// size beside the calculator; hides and empties the view when there are none.
void showFigures(SheetView* view, const TaskParts& parts);

} // namespace app
