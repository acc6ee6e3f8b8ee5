/*
 * Runs one PDF export from a button and shows its state in the button's text. The width is held
 * first, then the export starts; a failed start and the job's finished signal both end in the same
 * outcome display, which later restores text and width. The original minimum width travels between
 * these steps as a dynamic property on the button.
 */
#include "print/pdf_export.h"

#include <algorithm>

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include "sheet/sheet_view.h"

namespace app {

namespace {

// The button as wide as the widest text it shows while it works, "Side 888 af 888…" among them,
// so that what stands beside it stays where a click aims at it; its own width again after.
void holdWidth(QPushButton* button) {
    const QString shown = button->text();
    // A width already stored is kept: a second hold before the reset would otherwise record the
    // widened minimum as the button's own.
    if (!button->property("ownMinimumWidth").isValid())
        button->setProperty("ownMinimumWidth", button->minimumWidth());
    const int own = button->property("ownMinimumWidth").toInt();
    int widest = 0;
    for (const char* text : {"Laver PDF…", "Side 888 af 888…", "✓ PDF gemt", "✗ PDF ikke gemt",
                             "PDF stoppet", "Hent som PDF"}) {
        button->setText(QString::fromUtf8(text));
        widest = std::max(widest, button->sizeHint().width());
    }
    button->setText(shown);
    button->setMinimumWidth(std::max(own, widest));
}

void showOutcome(QPushButton* button, const QString& text) {
    button->setText(text);
    QTimer::singleShot(2500, button, [button] {
        button->setText(QStringLiteral("Hent som PDF"));
        const QVariant own = button->property("ownMinimumWidth");
        if (own.isValid())
            button->setMinimumWidth(own.toInt());
        // An invalid QVariant removes the dynamic property, so the next export records the minimum
        // width afresh.
        button->setProperty("ownMinimumWidth", QVariant());
    });
}

} // namespace

PdfJob* exportPdfFromButton(QPushButton* button, SheetView* view, const QString& path,
                            const QString& title, QString* error) {
    holdWidth(button);
    button->setText(QStringLiteral("Laver PDF…"));
    PdfJob* job = nullptr;
    QString why;
    try {
        // The button becomes the job's parent, so destroying it mid-export also destroys the job,
        // which waits for the print thread.
        job = startPdfExport(view, path, title, button, &why);
    } catch (const std::exception&) {
        why = pdfNotWrittenText(path, QStringLiteral("PDF'en kunne ikke startes"));
    } catch (...) {
        why = pdfNotWrittenText(path, QString());
    }
    if (!job) {
        if (error)
            *error = why;
        showOutcome(button, QStringLiteral("✗ PDF ikke gemt"));
        return nullptr;
    }
    // Connecting after the start misses no signal: the print thread queues its calls to the job,
    // and they run only once this thread is back in its event loop.
    QObject::connect(job, &PdfJob::progress, button, [button](int page, int pages) {
        button->setText(QStringLiteral("Side %1 af %2…").arg(page).arg(pages));
    });
    QObject::connect(job, &PdfJob::finished, button, [button](bool saved, const QString& why) {
        showOutcome(button, saved           ? QStringLiteral("✓ PDF gemt")
                            : why.isEmpty() ? QStringLiteral("PDF stoppet")
                                            : QStringLiteral("✗ PDF ikke gemt"));
    });
    return job;
}

} // namespace app
