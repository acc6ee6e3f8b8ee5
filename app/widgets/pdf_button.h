#pragma once

// What a "Hent som PDF" button does once the user has chosen a file name.

#include <QString>

class QPushButton;

namespace app {

class SheetView;

// Exports the view's sheet; meanwhile the button reads "Laver PDF…", afterwards "✓ PDF gemt"
// or "✗ PDF ikke gemt" for 2500 ms, then "Hent som PDF" again. Returns whether it was saved;
// nothing is thrown, so it can run inside a click handler.
bool exportPdfFromButton(QPushButton* button, SheetView* view, const QString& path,
                         const QString& title);

} // namespace app
