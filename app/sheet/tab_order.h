#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace app {

// The controls under root that Tab stops at, in reading order: the widgets of one level top to
// bottom, those side by side left to right, and everything inside a widget before the widget
// beside it, so a column is read to its end before the column to its right. A stop is a shown,
// enabled widget that takes the focus by Tab; what lies inside a stop is its own business (a
// list is one stop). A scroll area holding stops is read through rather than stopped at.
QList<QWidget*> tabStops(QWidget* root);

// Scrolls every scroll area around w, innermost first, so that part of w (in w's coordinates)
// shows whole with a little room round it; a part taller than a view shows from its top, or
// from its end with fromEnd.
void bringIntoView(QWidget* w, const QRect& part, bool fromEnd = false);

// Moves the keyboard focus to the next (or previous) of window's tab stops after the widget
// that holds it, round from the last to the first; a container holding the focus (a page
// keeping it for a control that went) counts as standing where its contents begin. The stop
// is scrolled into view. False when window has no stop.
bool focusNextInReadingOrder(QWidget* window, bool next);

} // namespace app
