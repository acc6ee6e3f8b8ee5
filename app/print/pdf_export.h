#pragma once

// A sheet printed to a PDF file on a thread of its own, laid out and drawn a page at a time, so
// that the window keeps painting and answering meanwhile. The file is
// written beside the target under a temporary name and put in its place only when every page is
// in it: a stopped or failed export leaves no file behind and an older file of that name
// untouched.

#include <memory>

#include <QObject>
#include <QString>

class QPushButton;

namespace app {

class SheetView;
struct PdfPrint;

class PdfJob : public QObject {
    Q_OBJECT

public:
    // Stops an export still running and waits for the print thread to let go of it.
    ~PdfJob() override;

    // 0 until the sheet is laid out, which the first progress() follows.
    int pageCount() const;
    // Waits for the export to finish; for a caller that waits. False on failure, with the
    // reason in *error.
    bool finishNow(QString* error = nullptr);

public slots:
    // Stops drawing and throws the unfinished file away; finished(false, "") follows.
    void cancel();

signals:
    void progress(int page, int pages); // page of pages drawn
    // The file is in place (saved), or not, with a Danish sentence saying why and what to do;
    // empty when the export was stopped. Emitted once; the job deletes itself afterwards.
    void finished(bool saved, const QString& error);

private:
    friend PdfJob* startPdfExport(SheetView*, const QString&, const QString&, QObject*, QString*);
    friend struct PdfPrint;
    explicit PdfJob(std::unique_ptr<PdfPrint> print, QObject* parent);
    void drawn(int page);
    // The print thread is done: the file is put in place, or thrown away when stopped or failed.
    void settle();

    std::unique_ptr<PdfPrint> print;
    bool done = false;    // finished() is emitted
    bool settled = false; // the file is in place or gone
};

// Makes the view's sheet for print (producer run again in the light theme), opens the file and
// starts the print thread on it; progress() tells of each page drawn. Null, with a Danish sentence
// in *error, where the sheet cannot be made or the file cannot be written there.
PdfJob* startPdfExport(SheetView* view, const QString& path, const QString& title,
                       QObject* parent = nullptr, QString* error = nullptr);

// The same for a caller that waits: prints the view's sheet to an A4 PDF at path before it
// returns; false, nothing written, on failure.
bool exportPdf(SheetView* view, const QString& path, const QString& title);

// What to tell the user when a PDF cannot be written at path: where, the system's reason, and
// what to do.
QString pdfNotWrittenText(const QString& path, const QString& reason);

// What a "Hent som PDF" button does once the user has chosen a file name.
// Starts exporting the view's sheet; meanwhile the button reads "Laver PDF…" and then the page
// being drawn ("Side 3 af 74…"), afterwards "✓ PDF gemt", "✗ PDF ikke gemt" or "PDF stoppet"
// for 2500 ms, then "Hent som PDF" again. Returns the running job (to stop it or hear how it
// ended) or null, with the reason in *error, when it could not start; nothing is thrown, so it
// can run inside a click handler.
PdfJob* exportPdfFromButton(QPushButton* button, SheetView* view, const QString& path,
                            const QString& title, QString* error = nullptr);

} // namespace app
