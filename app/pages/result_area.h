#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QWidget>

class QPushButton;

namespace app {

class MainWindow;
class SheetBox;
class SheetView;

// The sheet under a page's input card: a sheet view with its step bar that follows the
// window's step mode, sends clicked links to the window's router, and offers "Hent som PDF"
// while it shows a real result.
class ResultArea : public QWidget {
    Q_OBJECT

public:
    // title names the saved PDF (file name and document title).
    ResultArea(MainWindow* window, const QString& title, QWidget* parent);

    // The view keeps the producer and runs it now and on every refresh.
    void setProvider(std::function<std::string()> producer);
    // Shows fixed HTML, kept as a producer like any other sheet.
    void setHtml(const std::string& html);
    // Empties the view and hides the PDF bar.
    void clear();

    SheetBox* sheetBox() const { return box; }
    SheetView* view() const;

    // Set by pages whose every sheet is worth saving: the bar shows for any content.
    bool alwaysPdf = false;

private:
    void updatePdfBar();
    void savePdf();

    MainWindow* window;
    SheetBox* box;
    QWidget* pdfBar;
    QPushButton* pdfButton;
    QString title;
};

} // namespace app
