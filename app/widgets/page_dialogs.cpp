#include "widgets/page_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "core/clock.h"

#include "sheet/sheet_view.h"
#include "shell/main_window.h"

namespace app {

bool askYesNo(QWidget* parent, const QString& title, const QString& text, Qt::TextFormat format) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(format);
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nej"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString askText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                bool* ok) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuller"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

void routeLinks(SheetView* view, MainWindow* window) {
    QObject::connect(view, &SheetView::action, window, &MainWindow::openLink);
}

QString pdfFileName(const QString& title) {
    return title + QLatin1Char(' ') +
           QDateTime::fromMSecsSinceEpoch(fl::nowMs())
               .toString(QStringLiteral("yyyy-MM-dd HH.mm")) +
           QStringLiteral(".pdf");
}

QString MainWindow::askPdfPath(const QString& title) {
    const QString caption = QStringLiteral("Gem som PDF");
    // A folder that does not exist would open the dialog in the working directory.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString start = folder + QLatin1Char('/') + pdfFileName(title);
    const QString filter = QStringLiteral("PDF (*.pdf)");
    if (saveFileDialog)
        return saveFileDialog(caption, start, filter);
    return QFileDialog::getSaveFileName(this, caption, start, filter);
}

} // namespace app
