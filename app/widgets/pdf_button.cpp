/*
 * Runs a PDF export on the calling thread while the button's label tells how it goes: working,
 * then saved or failed.
 */
#include "widgets/pdf_button.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "sheet/sheet_view.h"

namespace app {

bool exportPdfFromButton(QPushButton* button, SheetView* view, const QString& path,
                         const QString& title) {
    button->setText(QStringLiteral("Laver PDF…"));
    button->repaint(); // the export blocks the event loop
    bool saved = false;
    try {
        saved = view->exportPdf(path, title);
    } catch (...) {
        saved = false;
    }
    button->setText(saved ? QStringLiteral("✓ PDF gemt") : QStringLiteral("✗ PDF ikke gemt"));
    // The button is the timer's context object, so deleting it within the 2.5 seconds cancels the
    // call.
    QTimer::singleShot(2500, button, [button] { button->setText(QStringLiteral("Hent som PDF")); });
    return saved;
}

} // namespace app
