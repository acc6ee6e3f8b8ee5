#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "sheet/sheet_keys.h"

namespace app {

// Where the keyboard stood when the student left a page: the control, and in a sheet the link
// on it, so that going back gives the keys back there.
struct KeyboardSpot {
    QPointer<QWidget> widget;
    LinkPlace link;
};

// A page left for another, to go back to: where it stood and where the keys were.
struct PageVisit {
    QString id;
    int scroll = 0;
    KeyboardSpot keys;
};

// The spot of the keyboard focus now; an empty spot when no widget has it.
KeyboardSpot keyboardSpotNow();
// Gives the focus back to the spot, on its link when the sheet still has one to that target.
// False when the control is gone, hidden or disabled; then nothing changes.
bool returnKeysTo(const KeyboardSpot& spot);

} // namespace app
