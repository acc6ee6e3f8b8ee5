#include "sheet/sheet_parse.h"

#include <utility>

#include <QMetaObject>
#include <QTextDocument>
#include <QThreadPool>

namespace app {

DocumentLook lookOf(const QTextDocument& document) {
    return {document.defaultFont(),       document.documentMargin(),   document.defaultStyleSheet(),
            document.defaultTextOption(), document.useDesignMetrics(), document.indentWidth()};
}

std::unique_ptr<QTextDocument> parsedSheet(const QString& html, const DocumentLook& look) {
    auto document = std::make_unique<QTextDocument>();
    // No layout while it is read, nor when the view's thread makes its layout.
    document->setPageSize(QSizeF(0, 0));
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(look.font);
    document->setDocumentMargin(look.margin);
    document->setDefaultTextOption(look.option);
    document->setUseDesignMetrics(look.designMetrics);
    document->setIndentWidth(look.indentWidth);
    if (!look.css.isEmpty())
        document->setDefaultStyleSheet(look.css);
    document->setHtml(html);
    return document;
}

SheetParser::SheetParser(QObject* parent) : QObject(parent) {}

SheetParser::~SheetParser() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    latest.store(0);
    // Waits for a parse under way; it hands nothing on any more.
    pool.reset();
}

void SheetParser::parse(int ticket, const QString& html, const DocumentLook& look) {
    latest.store(ticket);
    if (!pool) {
        pool = std::make_unique<QThreadPool>();
        pool->setMaxThreadCount(1);
    }
    QThread* home = thread();
    pool->start([this, ticket, html, look, home] {
        // Pressed again meanwhile: only the latest sheet is worth reading.
        if (latest.load() != ticket)
            return;
        auto document = std::make_shared<std::unique_ptr<QTextDocument>>(parsedSheet(html, look));
        const std::lock_guard<std::mutex> guard(lock);
        if (closing || latest.load() != ticket)
            return;
        (*document)->moveToThread(home);
        // Posted to this object: dropped with it, and the document deleted with the call.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, document] {
                // Taken out here in any case, so that it is deleted on this thread.
                std::unique_ptr<QTextDocument> taken = std::move(*document);
                if (latest.load() == ticket && parsed)
                    parsed(ticket, std::move(taken));
            },
            Qt::QueuedConnection);
    });
}

} // namespace app
