#pragma once

// What a "Hent som PDF" button does once the user has chosen a file name.

#include <QString>

class QPushButton;

namespace app {

class PdfJob;
class SheetView;

// Starts exporting the view's sheet; meanwhile the button reads "Laver PDF…" and then the page
// being drawn ("Side 3 af 74…"), afterwards "✓ PDF gemt", "✗ PDF ikke gemt" or "PDF stoppet"
// for 2500 ms, then "Hent som PDF" again. Returns the running job (to stop it or hear how it
// ended) or null, with the reason in *error, when it could not start; nothing is thrown, so it
// can run inside a click handler.
PdfJob* exportPdfFromButton(QPushButton* button, SheetView* view, const QString& path,
                            const QString& title, QString* error = nullptr);

} // namespace app
