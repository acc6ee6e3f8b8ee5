#include "print/pdf_export.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <exception>
#include <future>
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegion>
#include <QSaveFile>
#include <QThreadPool>

#include "core/palette.h"
#include "print/sheet_print.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace app {

namespace {

// Puts the screen palette back however the producer ends, a throwing one included.
class LightPalette {
public:
    LightPalette() : saved(fl::palette()) { fl::palette() = fl::Palette(); }
    ~LightPalette() { fl::palette() = saved; }
    LightPalette(const LightPalette&) = delete;
    LightPalette& operator=(const LightPalette&) = delete;

private:
    fl::Palette saved;
};

// The running header as it fits the page's width in that font: the date is never cut, so a
// title too long for the line gives way, whole words at a time, and ends in "…".
QString pdfHeaderText(const QString& title, const QFontMetricsF& metrics, qreal width) {
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    const QString date = danish.toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
    const QString separator = QStringLiteral(" · ");
    const QString product = QStringLiteral("Ampelora");
    const auto line = [&](const QString& shown) {
        return shown.isEmpty() ? product + separator + date
                               : product + separator + shown + separator + date;
    };
    QString shown = title;
    while (!shown.isEmpty() && metrics.horizontalAdvance(line(shown)) > width) {
        // Words off the end, and a dash or a dot left hanging before them.
        QString shorter = shown;
        if (shorter.endsWith(QChar(0x2026)))
            shorter.chop(1);
        const qsizetype space = shorter.trimmed().lastIndexOf(QLatin1Char(' '));
        shorter = space > 0 ? shorter.left(space) : QString();
        while (!shorter.isEmpty() &&
               (shorter.back().isSpace() || shorter.back() == QChar(0x2013) ||
                shorter.back() == QChar(0x00B7) || shorter.back() == QLatin1Char('-')))
            shorter.chop(1);
        shown = shorter.isEmpty() ? QString() : shorter + QStringLiteral(" …");
    }
    return line(shown);
}

// The thread that prints. One, kept: its fonts, measures and parsed styles stay from one export
// to the next. Destroyed after the application, waiting for an export still running.
QThreadPool& printThread() {
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    return pool;
}

// The system's reason, which it gives in English, as the Danish a student reads.
QString danishReason(const QString& system) {
    static const std::pair<int, const char*> reasons[] = {
        {EACCES, "Tilladelse nægtet"},
        {EPERM, "Tilladelse nægtet"},
        {ENOENT, "Mappen findes ikke"},
        {ENOTDIR, "En del af stien er ikke en mappe"},
        {EISDIR, "Der står en mappe med det navn"},
        {ENOSPC, "Der er ikke mere plads på drevet"},
        {EDQUOT, "Din plads på drevet er brugt op"},
        {EROFS, "Drevet kan kun læses"},
        {ENAMETOOLONG, "Navnet er for langt"},
        {EEXIST, "Filen findes allerede"},
        {EBUSY, "Filen er i brug"},
        {ETXTBSY, "Filen er i brug"},
        {EMFILE, "Der er for mange filer åbne"},
        {ENFILE, "Der er for mange filer åbne"},
        {EIO, "Drevet kunne ikke skrive filen"},
        {EINVAL, "Navnet kan ikke bruges"},
    };
    const QString said = system.trimmed();
    for (const auto& [code, danish] : reasons)
        if (!said.isEmpty() && said.contains(qt_error_string(code), Qt::CaseInsensitive))
            return QString::fromUtf8(danish);
    return QStringLiteral("Systemet ville ikke skrive filen");
}

} // namespace

// Everything an export holds. Made here; from the start of the print thread's work until
// `printed` is ready only that thread touches it, except `stop`.
struct PdfPrint {
    QString path;
    QString title;
    SheetContent content;
    QSize body;
    QColor ink;
    double scale = 1; // of the header and the page number, as of the text
    QSaveFile file;
    std::atomic<bool> stop = false;
    std::atomic<int> pages = 0; // known once laid out
    QString error;              // why the file could not be made, when it could not
    std::future<void> printed;

    // Lays the sheet out and draws its pages into the file, telling `job` of each page. The
    // document and the writer are made and dropped on the print thread.
    void run(PdfJob* job) {
        try {
            PrintLayout layout = layOutForPrint(content, body, ink, &stop);
            pages = int(layout.pages.size());
            QPdfWriter writer(&file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
            writer.setResolution(96);
            writer.setTitle(title.isEmpty() ? QStringLiteral("Ampelora")
                                            : title + QStringLiteral(" – Ampelora"));
            QPainter painter;
            if (!painter.begin(&writer)) {
                error = pdfNotWrittenText(path, danishReason(file.errorString()));
                return;
            }
            for (int i = 0; i < pages && !stop; ++i) {
                if (i > 0)
                    writer.newPage();
                drawPage(painter, writer.pageLayout().paintRectPixels(96).size(), layout, i);
                QMetaObject::invokeMethod(
                    job, [job, i] { job->drawn(i + 1); }, Qt::QueuedConnection);
            }
            if (!painter.end())
                error = pdfNotWrittenText(path, danishReason(file.errorString()));
        } catch (const std::bad_alloc&) {
            error = pdfNotWrittenText(path, QStringLiteral("Der var ikke hukommelse nok"));
        } catch (const std::exception&) {
            error = pdfNotWrittenText(path, QStringLiteral("Siderne kunne ikke tegnes"));
        }
    }

    int scaled(int pixels) const { return int(std::lround(pixels * scale)); }

    void drawPage(QPainter& painter, QSize paper, const PrintLayout& layout, int i) const {
        const int width = paper.width();
        const int height = paper.height();
        QFont font(QStringLiteral("Segoe UI"));
        font.setPointSizeF(kPrintHeaderPoints * scale);
        const QColor grey(QStringLiteral("#6b7480"));
        painter.save();
        // A header too long for the line at a larger text size is set smaller, down to its size
        // at 100 %, before its title gives way.
        QFont header = font;
        const QString whole = pdfHeaderText(title, QFontMetricsF(font), 1e9);
        // Letters are set in whole pixels: a step at a time, as the line measures.
        while (header.pointSizeF() > kPrintHeaderPoints &&
               QFontMetricsF(header, painter.device()).horizontalAdvance(whole) > width)
            header.setPointSizeF(std::max(kPrintHeaderPoints, header.pointSizeF() - 0.25));
        painter.setFont(header);
        painter.setPen(grey);
        painter.drawText(QRect(0, 0, width, scaled(17)), Qt::AlignLeft | Qt::AlignVCenter,
                         pdfHeaderText(title, QFontMetricsF(header, painter.device()), width));
        painter.setFont(font);
        painter.setPen(QPen(QColor(QStringLiteral("#d3d9e1")), 1));
        painter.drawLine(0, scaled(19), width, scaled(19));
        painter.setPen(grey);
        painter.drawText(QRect(0, height - scaled(18), width, scaled(18)),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Side %1 af %2").arg(i + 1).arg(layout.pages.size()));
        painter.restore();

        QAbstractTextDocumentLayout::PaintContext context;
        context.cursorPosition = -1;
        context.palette.setColor(QPalette::Text, ink);
        const qreal shrink = layout.shrink;
        qreal y = scaled(kPrintHeaderSpace); // where the next slice goes on the paper
        for (const PrintSlice& slice : layout.pages[std::size_t(i)]) {
            // Too thin to hold a line of its own: with no clip left, the layout would draw the
            // whole document into it.
            if (slice.bottom - slice.top <= 2 * kPrintTouch + 1) {
                y += (slice.bottom - slice.top) * slice.scale * shrink;
                continue;
            }
            const QRectF part(0, slice.top, width / shrink, slice.bottom - slice.top);
            // Lines touching the slice's edges belong to the next or the last slice: left out,
            // not only clipped, so that their text is not in the file twice.
            context.clip = part.adjusted(0, kPrintTouch + 0.5, 0, -kPrintTouch - 0.5);
            if (slice.scale < 1) {
                // Beside a picture drawn smaller, the frames around it (a card's sides) keep
                // their place across, only shorter.
                painter.save();
                painter.translate(0, y);
                painter.scale(shrink, shrink * slice.scale);
                painter.translate(0, -slice.top);
                QRegion beside(part.toAlignedRect());
                beside -= QRectF(slice.left, slice.top, slice.right - slice.left, part.height())
                              .toAlignedRect();
                painter.setClipRegion(beside);
                layout.document->documentLayout()->draw(&painter, context);
                painter.restore();
            }
            painter.save();
            painter.translate(0, y);
            painter.scale(shrink, shrink);
            painter.translate(slice.anchor, 0);
            painter.scale(slice.scale, slice.scale);
            painter.translate(-slice.anchor, -slice.top);
            painter.setClipRect(slice.scale < 1 ? QRectF(slice.left, slice.top,
                                                         slice.right - slice.left, part.height())
                                                : part);
            layout.document->documentLayout()->draw(&painter, context);
            painter.restore();
            y += (slice.bottom - slice.top) * slice.scale * shrink;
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
    auto print = std::make_unique<PdfPrint>();
    print->path = path;
    print->title = title;
    if (QFileInfo(path).isDir())
        return fail(pdfNotWrittenText(path, QStringLiteral("Der står en mappe med det navn")));
    // The file is opened first: a folder that cannot be written is told at once.
    print->file.setFileName(path);
    if (!print->file.open(QIODevice::WriteOnly))
        return fail(pdfNotWrittenText(path, danishReason(print->file.errorString())));
    print->content = {view->html(), view->images()};
    if (view->provider()) {
        const LightPalette light;
        try {
            print->content = buildSheet(view->provider());
        } catch (const std::exception& e) {
            return fail(QStringLiteral("PDF'en kunne ikke laves: %1").arg(toQ(e.what())));
        }
    }
    print->body = printBodySize();
    print->ink = toColor(fl::Palette().text);
    // The header and the page number grow with the text, as the sheet does.
    print->scale = textScale();

    // Laying a long sheet out takes over a second: the print thread does it and draws the pages,
    // in the light palette that thread keeps, while the window answers.
    auto* job = new PdfJob(std::move(print), parent);
    PdfPrint* running = job->print.get();
    auto ready = std::make_shared<std::promise<void>>();
    running->printed = ready->get_future();
    printThread().start([running, job, ready] {
        running->run(job);
        // The job waits for `ready` before it goes, so it is there to take the call.
        QMetaObject::invokeMethod(job, &PdfJob::settle, Qt::QueuedConnection);
        ready->set_value();
    });
    return job;
}

PdfJob::PdfJob(std::unique_ptr<PdfPrint> made, QObject* parent)
    : QObject(parent), print(std::move(made)) {}

PdfJob::~PdfJob() {
    // The window closed in the middle of an export: the print thread stops at its next page.
    print->stop = true;
    print->printed.wait();
    // An unfinished file is never committed: the temporary one goes with the QSaveFile.
}

int PdfJob::pageCount() const {
    return print->pages;
}

void PdfJob::drawn(int page) {
    if (!done)
        emit progress(page, pageCount());
}

void PdfJob::settle() {
    if (settled)
        return;
    settled = true;
    if (done) { // stopped: the unfinished file goes, then the job
        print->file.cancelWriting();
        deleteLater();
        return;
    }
    done = true;
    const bool saved = print->error.isEmpty() && print->file.commit();
    if (!saved) {
        print->file.cancelWriting();
        if (print->error.isEmpty())
            print->error = pdfNotWrittenText(print->path, danishReason(print->file.errorString()));
    }
    emit finished(saved, saved ? QString() : print->error);
    deleteLater();
}

bool PdfJob::finishNow(QString* error) {
    bool saved = false;
    QString why;
    const auto connection = connect(this, &PdfJob::finished, this, [&](bool ok, const QString& e) {
        saved = ok;
        why = e;
    });
    print->printed.wait();
    settle();
    disconnect(connection);
    if (error)
        *error = why;
    return saved;
}

void PdfJob::cancel() {
    if (done)
        return;
    done = true;
    print->stop = true;
    emit finished(false, QString());
    // The print thread may still be writing the file: it is thrown away once it is back.
    if (print->printed.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        settle();
}

bool exportPdf(SheetView* view, const QString& path, const QString& title) {
    const std::unique_ptr<PdfJob> job(startPdfExport(view, path, title));
    return job && job->finishNow();
}

} // namespace app
