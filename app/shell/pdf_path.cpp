#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/main_window.h"
#include "widgets/page_dialogs.h"

namespace app {

QString MainWindow::askPdfPath(const QString& title) {
    const QString caption = QStringLiteral("Gem som PDF");
    // A folder that does not exist would open the dialog in the working directory.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString start = folder + QLatin1Char('/') + pdfFileName(title);
    const QString filter = QStringLiteral("PDF (*.pdf)");
    for (;;) {
        const QString typed = saveFileDialog
                                  ? saveFileDialog(caption, start, filter)
                                  : QFileDialog::getSaveFileName(this, caption, start, filter);
        const QString path = withPdfSuffix(typed);
        // The dialog asked about the name as typed; the name with ".pdf" added is asked here.
        if (path == typed || !QFileInfo::exists(path) ||
            askYesNo(this, caption,
                     QStringLiteral("Filen \"%1\" findes allerede. Vil du erstatte den?")
                         .arg(QFileInfo(path).fileName()),
                     Qt::PlainText))
            return path;
        start = path; // another name, then
    }
}

} // namespace app
