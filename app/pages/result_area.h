#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace app {

class PageHost;
class SheetBox;
class SheetView;

// The sheet under a page's input card: a sheet view with its step bar that follows the
// window's step mode, sends clicked links to the window's router, and offers "Hent som PDF"
// while it shows a real result.
class ResultArea : public QWidget {
    Q_OBJECT

public:
    // title names the saved PDF (file name, document title and page header).
    ResultArea(PageHost* window, const QString& title, QWidget* parent);
    // Names the PDF for what the sheet now holds (a formula, a task, the answers or not).
    void setTitle(const QString& text);
    QString pdfTitle() const { return title; }
    // A short line beside the PDF button on what the file will hold; empty hides it.
    void setPdfNote(const QString& text);

    // The view keeps the producer and runs it now and on every refresh.
    void setProvider(std::function<std::string()> producer);
    // Shows fixed HTML, kept as a producer like any other sheet.
    void setHtml(const std::string& html);
    // Empties the view and hides the PDF bar.
    void clear();
    // Marks the sheet on show as made for something that has changed since: a note with a
    // button that makes it again (redoRequested) above it, the sheet veiled, and no PDF of it.
    // New content takes the mark away; so does an empty text.
    void markOutdated(const QString& text, const QString& redoLabel);
    bool outdated() const;
    // Runs show once the sheet's answers are on show: at once, or in step mode when the student
    // reveals the last step. For what repeats the sheet's answers elsewhere (the results list,
    // a field's hint), which must not give them away first. New content drops a waiting one.
    void whenAnswersShown(std::function<void()> show);

    SheetBox* sheetBox() const { return box; }
    SheetView* view() const;

    // Set by pages whose every sheet is worth saving: the bar shows for any content.
    bool alwaysPdf = false;

signals:
    void redoRequested();

private:
    void updatePdfBar();
    void savePdf();
    void showPdfMessage(const QString& text);

    PageHost* window;
    SheetBox* box;
    QWidget* pdfBar;
    QPushButton* pdfButton;
    QLabel* pdfNote;
    QWidget* note;
    QLabel* noteText;
    QPushButton* redoButton;
    QWidget* veil; // over the sheet while it is marked
    QString title;
    std::function<void()> waitingAnswers;
    QPushButton* pdfStop; // stops an export under way
    QLabel* pdfMessage;   // why the last PDF could not be saved
    // Where the keys went from the PDF button while it is disabled; they come back from there.
    bool pdfKeysWaiting = false;
    QPointer<QWidget> pdfKeysHolder; // null: no control has them
};

} // namespace app
