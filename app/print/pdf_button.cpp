#include "print/pdf_export.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "sheet/sheet_view.h"

namespace app {

namespace {

void showOutcome(QPushButton* button, const QString& text) {
    button->setText(text);
    QTimer::singleShot(2500, button, [button] { button->setText(QStringLiteral("Hent som PDF")); });
}

} // namespace

PdfJob* exportPdfFromButton(QPushButton* button, SheetView* view, const QString& path,
                            const QString& title, QString* error) {
    button->setText(QStringLiteral("Laver PDF…"));
    PdfJob* job = nullptr;
    QString why;
    try {
        job = startPdfExport(view, path, title, button, &why);
    } catch (const std::exception& e) {
        why = pdfNotWrittenText(path, QString::fromUtf8(e.what()));
    } catch (...) {
        why = pdfNotWrittenText(path, QString());
    }
    if (!job) {
        if (error)
            *error = why;
        showOutcome(button, QStringLiteral("✗ PDF ikke gemt"));
        return nullptr;
    }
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
