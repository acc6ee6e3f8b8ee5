#include "pages/result_area.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "widgets/page_dialogs.h"
#include "widgets/pdf_button.h"
#include "widgets/sheet_box.h"
#include "widgets/widget_helpers.h"

namespace app {

ResultArea::ResultArea(MainWindow* mainWindow, const QString& sheetTitle, QWidget* parent)
    : QWidget(parent), window(mainWindow), box(new SheetBox(this)), pdfBar(new QWidget(this)),
      pdfButton(makePrimaryButton(QStringLiteral("Hent som PDF"), pdfBar)), title(sheetTitle) {
    pdfButton->setObjectName(QStringLiteral("pdf"));
    auto* bar = new QHBoxLayout(pdfBar);
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addStretch(1);
    bar->addWidget(pdfButton);
    pdfBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pdfBar, 0);
    layout->addWidget(box, 1);

    box->setStepMode(window->stepMode());
    connect(window, &MainWindow::stepModeChanged, box, &SheetBox::setStepMode);
    routeLinks(box->view, window);
    connect(box->view, &SheetView::contentChanged, this, &ResultArea::updatePdfBar);
    connect(pdfButton, &QPushButton::clicked, this, &ResultArea::savePdf);
}

SheetView* ResultArea::view() const {
    return box->view;
}

void ResultArea::setProvider(std::function<std::string()> producer) {
    box->view->setProvider(std::move(producer));
}

void ResultArea::setHtml(const std::string& html) {
    box->view->setProvider([html] { return html; });
}

void ResultArea::clear() {
    box->view->clear();
    pdfBar->hide();
}

void ResultArea::updatePdfBar() {
    const std::string& html = box->view->html;
    const bool show =
        !html.empty() && (alwaysPdf || html.find("class=\"card sheet\"") != std::string::npos ||
                          html.find("class=\"result\"") != std::string::npos);
    pdfBar->setVisible(show);
}

void ResultArea::savePdf() {
    try {
        const QString path = window->askPdfPath(title);
        if (path.isEmpty())
            return;
        // Disabled through the export and the cool-down, so one click saves one file.
        pdfButton->setEnabled(false);
        exportPdfFromButton(pdfButton, box->view, path, title);
        QTimer::singleShot(2500, this, [this] {
            pdfButton->setEnabled(true);
            pdfButton->setText(QStringLiteral("Hent som PDF"));
        });
    } catch (const std::exception& e) {
        qWarning("ResultArea: %s", e.what());
    } catch (...) {
        qWarning("ResultArea: unknown exception");
    }
}

} // namespace app
