/*
 * Builds a light-coloured print layout of a sheet and paints it into a PDF, one page per turn of
 * the event loop. startPdfExport does all that can fail early, then hands the open file, writer
 * and painter to a PdfJob as one PdfPrint. drawNext queues itself until the last page, then closes
 * the painter, the writer and the file in that order. Success, failure and cancel all leave
 * through end(), which sets the flag that turns later calls into nothing.
 */
#include "sheet/pdf_job.h"

#include <cmath>
#include <exception>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTimer>

#include "core/palette.h"
#include "sheet/sheet_print.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace app {

namespace {

// Puts the screen palette back however the layout ends, a throwing producer included.
class LightPalette {
public:
    // The old palette is copied in the initializer, before the body overwrites the shared one.
    LightPalette() : saved(fl::palette()) { fl::palette() = fl::Palette(); }
    ~LightPalette() { fl::palette() = saved; }
    LightPalette(const LightPalette&) = delete;
    LightPalette& operator=(const LightPalette&) = delete;

private:
    fl::Palette saved;
};

// The date is spelled in Danish whatever the system's locale; an empty title leaves out its
// separator too.
QString pdfHeaderText(const QString& title) {
    QString text = QStringLiteral("Ampelora");
    if (!title.isEmpty())
        text += QStringLiteral(" · ") + title;
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    return text + QStringLiteral(" · ") +
           danish.toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
}

} // namespace

// Everything a running export holds: the laid-out sheet, the file being written under its
// temporary name, and the painter on it.
struct PdfPrint {
    QString path;
    PrintLayout layout;
    // Members are destroyed in reverse order, so painter, writer and file must stay declared in
    // this sequence: each one uses the one before it.
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    QString header;
    double scale = 1;
    int width = 0;
    int height = 0;
    int next = 0; // the page to draw next

    // Rounds to the nearest whole pixel: 18 at a scale of 1.25 is 22.5 and gives 23.
    int scaled(int pixels) const { return int(std::lround(pixels * scale)); }

    void drawPage(int i) {
        const int pages = int(layout.pages.size());
        // Beginning the painter already opened the first page; a new one here for page 0 would
        // leave a blank sheet in front.
        if (i > 0)
            writer->newPage();
        QFont font(QStringLiteral("Segoe UI"));
        font.setPointSizeF(kPrintHeaderPoints * scale);
        const QColor ink(QStringLiteral("#6b7480"));
        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, 0, width, scaled(16)), Qt::AlignLeft | Qt::AlignVCenter, header);
        painter.setPen(QPen(QColor(QStringLiteral("#d3d9e1")), 1));
        painter.drawLine(0, scaled(18), width, scaled(18));
        painter.setPen(ink);
        painter.drawText(QRect(0, height - scaled(18), width, scaled(18)),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Side %1 af %2").arg(i + 1).arg(pages));
        painter.restore();

        QAbstractTextDocumentLayout::PaintContext context;
        // No text cursor is drawn at -1. The text colour comes from a fresh default palette, since
        // the screen palette is back in place by the time pages are drawn.
        context.cursorPosition = -1;
        context.palette.setColor(QPalette::Text, toColor(fl::Palette().text));
        const qreal shrink = layout.shrink;
        qreal y = scaled(kPrintHeaderSpace); // where the next slice goes on the paper
        for (const PrintSlice& slice : layout.pages[std::size_t(i)]) {
            painter.save();
            // In the document's units, so the paper width is divided by the shrink: 600 at 0.8
            // covers 750.
            const QRectF part(0, slice.top, width / shrink, slice.bottom - slice.top);
            // The transforms act on a point from the last to the first. With a slice from 1000 to
            // 1500, shrink 0.8 and y 30, document height 1100 lands at 100 * 0.8 + 30 = 110, and
            // the next slice starts at 430.
            painter.translate(0, y);
            painter.scale(shrink, shrink);
            painter.translate(0, -slice.top);
            painter.setClipRect(part);
            // Lines touching the slice's edges belong to the next or the last slice: left out,
            // not only clipped, so that their text is not in the file twice.
            context.clip = part.adjusted(0, kPrintTouch + 0.5, 0, -kPrintTouch - 0.5);
            layout.document->documentLayout()->draw(&painter, context);
            painter.restore();
            y += (slice.bottom - slice.top) * shrink;
        }
    }
};

QString pdfNotWrittenText(const QString& path, const QString& reason) {
    const QFileInfo info(path);
    QString text = QStringLiteral("PDF'en kunne ikke gemmes som »%1« i mappen »%2«")
                       .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(": ") + reason.trimmed();
    return text + QStringLiteral(". Vælg en anden mappe, fx Dokumenter, og prøv igen.");
}

PdfJob* startPdfExport(SheetView* view, const QString& path, const QString& title, QObject* parent,
                       QString* error) {
    const auto fail = [&](const QString& why) -> PdfJob* {
        if (error)
            *error = why;
        return nullptr;
    };
    // Held on the heap so that the writer's pointer to the file and the painter's to the writer
    // stay good when ownership moves to the job. A failing return destroys it, and the uncommitted
    // temporary file goes too.
    auto print = std::make_unique<PdfPrint>();
    print->path = path;
    if (QFileInfo(path).isDir())
        return fail(pdfNotWrittenText(path, QStringLiteral("Der står en mappe med det navn")));
    // The file is opened before the sheet is laid out: a folder that cannot be written is
    // told at once.
    print->file.setFileName(path);
    if (!print->file.open(QIODevice::WriteOnly))
        return fail(pdfNotWrittenText(path, print->file.errorString()));
    {
        const LightPalette light;
        // Without a producer the view's present html and images are printed as they stand.
        SheetContent content{view->html, view->images};
        if (view->provider) {
            try {
                content = buildSheet(view->provider);
            } catch (const std::exception& e) {
                return fail(QStringLiteral("PDF'en kunne ikke laves: %1").arg(toQ(e.what())));
            }
        }
        print->layout = layOutForPrint(content, printBodySize(), toColor(fl::Palette().text));
    }
    print->writer = std::make_unique<QPdfWriter>(&print->file);
    QPdfWriter& writer = *print->writer;
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
    // The same 96 per inch is used for the paint rectangle below, so its pixels are the painter's
    // units. The page setup has to come before begin(), which opens the first page with it.
    writer.setResolution(96);
    writer.setTitle(title.isEmpty() ? QStringLiteral("Ampelora")
                                    : title + QStringLiteral(" – Ampelora"));
    const QRect paint = writer.pageLayout().paintRectPixels(96);
    print->width = paint.width();
    print->height = paint.height();
    // The header and the page number grow with the text, as the sheet does.
    print->scale = textScale();
    print->header = pdfHeaderText(title);
    if (!print->painter.begin(&writer))
        return fail(pdfNotWrittenText(path, print->file.errorString()));
    return new PdfJob(std::move(print), parent);
}

PdfJob::PdfJob(std::unique_ptr<PdfPrint> made, QObject* parent)
    : QObject(parent), print(std::move(made)) {
    // The first page waits for the event loop, which gives the caller time to connect to the
    // signals.
    QTimer::singleShot(0, this, &PdfJob::drawNext);
}

PdfJob::~PdfJob() {
    if (print && print->painter.isActive())
        print->painter.end();
    // An unfinished file is never committed: the temporary one goes with the QSaveFile.
}

int PdfJob::pageCount() const {
    return int(print->layout.pages.size());
}

void PdfJob::drawNext() {
    // A queued timer can still fire after cancel() or finishNow() has ended the job.
    if (done)
        return;
    try {
        print->drawPage(print->next);
    } catch (const std::exception& e) {
        end(false, pdfNotWrittenText(print->path, toQ(e.what())));
        return;
    }
    // Counted before the signal, so the first of three pages reports 1 of 3.
    ++print->next;
    emit progress(print->next, pageCount());
    if (print->next < pageCount()) {
        QTimer::singleShot(0, this, &PdfJob::drawNext);
        return;
    }
    // Ending the painter makes the writer complete the document, so it must come before commit()
    // puts the file in place.
    const bool painted = print->painter.end();
    print->writer.reset();
    if (!painted || !print->file.commit()) {
        end(false, pdfNotWrittenText(print->path, print->file.errorString()));
        return;
    }
    end(true, QString());
}

bool PdfJob::finishNow(QString* error) {
    bool saved = false;
    QString why;
    // The slot runs directly inside end(), so both locals are filled when the loop stops. It is
    // disconnected because it refers to them.
    const auto connection = connect(this, &PdfJob::finished, this, [&](bool ok, const QString& e) {
        saved = ok;
        why = e;
    });
    while (!done)
        drawNext();
    disconnect(connection);
    if (error)
        *error = why;
    return saved;
}

void PdfJob::cancel() {
    if (done)
        return;
    print->painter.end();
    print->writer.reset();
    print->file.cancelWriting();
    end(false, QString());
}

void PdfJob::end(bool saved, const QString& error) {
    // Set before the signal, so that a slot calling cancel() finds nothing left to do.
    done = true;
    if (!saved) {
        // A page that threw leaves the painter active; cancel() and a failed finish arrive with it
        // already ended.
        if (print->painter.isActive())
            print->painter.end();
        print->writer.reset();
        print->file.cancelWriting();
    }
    emit finished(saved, error);
    // Deletion waits for the event loop, so drawNext() and finishNow() still return into a living
    // object.
    deleteLater();
}

} // namespace app
