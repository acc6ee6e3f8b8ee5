#pragma once

// A sheet printed to a PDF file a page at a time from the event loop, so that the window keeps
// painting and answering meanwhile. The file is written beside the target under a temporary
// name and put in its place only when every page is in it: a stopped or failed export leaves
// no file behind and an older file of that name untouched.

#include <memory>

#include <QObject>
#include <QString>

namespace app {

class SheetView;
struct PdfPrint;

class PdfJob : public QObject {
    Q_OBJECT

public:
    ~PdfJob() override;

    int pageCount() const;
    // Draws the pages left now and finishes; for a caller that waits. False on failure, with
    // the reason in *error.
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
    explicit PdfJob(std::unique_ptr<PdfPrint> print, QObject* parent);
    void drawNext();
    void end(bool saved, const QString& error);

    std::unique_ptr<PdfPrint> print;
    bool done = false;
};

// Lays the view's sheet out for print (producer run again in the light theme) and opens the
// file; the pages follow from the event loop. Null, with a Danish sentence in *error, where the
// sheet cannot be made or the file cannot be written there.
PdfJob* startPdfExport(SheetView* view, const QString& path, const QString& title,
                       QObject* parent = nullptr, QString* error = nullptr);

// What to tell the user when a PDF cannot be written at path: where, the system's reason, and
// what to do.
QString pdfNotWrittenText(const QString& path, const QString& reason);

} // namespace app
