#include "sheet/sheet_parse.h"

#include <utility>

#include <QMetaObject>
#include <QTextDocument>
#include <QThreadPool>

#include "sheet/thread_priority.h"

namespace app {

namespace {

// The thread that reads sheets. One, kept: its memory and fonts stay warm from one sheet to the
// next. The last sheet view to close waits for it (see ~SheetView).
QThreadPool& sheetThread() {
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    return pool;
}

QString warmingSheet() {
    // Worked steps as the circuit sheets write them, about as long as the largest.
    const QString italic =
        QStringLiteral("<span style='font-style:italic;font-family:\"Cambria\",\"Times New "
                       "Roman\",serif'>%1<sub style='font-size:80%;font-style:normal'>%2</sub>"
                       "</span>");
    const QString cell = QStringLiteral("<td style='padding-top:2px;padding-bottom:2px' "
                                        "valign=\"middle\">%1</td>");
    const QString note = QStringLiteral(
        "<td style='color:#5d6672;font-family:\"Segoe UI\",sans-serif;font-size:9.5pt;"
        "padding-left:12px' valign=\"middle\">%1</td>");
    QString html;
    for (int i = 1; i <= 120; ++i) {
        const QString n = QString::number(i);
        const QString u = italic.arg(QStringLiteral("U"), QStringLiteral("R") + n);
        const QString r = italic.arg(QStringLiteral("R"), n);
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr><td width=\"34\" "
                               "valign=\"top\"><span style='color:#2457d6;background-color:"
                               "#e7edfc;font-weight:bold'>&nbsp;") +
                n +
                QStringLiteral("&nbsp;</span></td><td valign=\"top\"><p style='font-size:"
                               "10.5pt;font-weight:bold;margin-top:12px'>Ohms lov for ") +
                r +
                QStringLiteral(" <span style='color:#5d6672;font-size:9pt'>(s.&nbsp;3)</span>"
                               "</p><table style='font-family:\"Cambria Math\",\"Times New "
                               "Roman\",serif;font-size:13.5pt;margin-bottom:8px'>");
        for (int row = 0; row < 3; ++row)
            html +=
                QStringLiteral("<tr>") + cell.arg(u) + cell.arg(QStringLiteral("=")) +
                cell.arg(italic.arg(QStringLiteral("I"), QStringLiteral("R") + n) +
                         QStringLiteral("&nbsp;· ") + r) +
                cell.arg(QStringLiteral("<img align=\"middle\" src=\"m:") + n +
                         QStringLiteral("\">")) +
                note.arg(QStringLiteral("Divider med ") + r + QStringLiteral(" på begge sider")) +
                QStringLiteral("</tr>");
        html += QStringLiteral("</table><p style='color:#1f6f43'>Spændingen over ") + r +
                QStringLiteral(" er <b>") + n + QStringLiteral(",5 V</b>.</p></td></tr></table>");
    }
    return html;
}

} // namespace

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

SheetParser::SheetParser(QObject* parent) : QObject(parent), shared(std::make_shared<Shared>()) {
    shared->receiver = this;
}

SheetParser::~SheetParser() {
    // A reading under way hands nothing on from here.
    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->receiver = nullptr;
    shared->latest.store(0);
}

void SheetParser::warm(const DocumentLook& look) {
    static std::atomic<bool> warmed{false};
    if (warmed.exchange(true))
        return;
    sheetThread().start([look] { (void)parsedSheet(warmingSheet(), look); });
}

void SheetParser::finishReading() {
    sheetThread().clear();
    sheetThread().waitForDone();
}

void SheetParser::parse(int ticket, const QString& html, const DocumentLook& look) {
    shared->latest.store(ticket);
    sheetThread().start([shared = shared, ticket, html, look, home = thread()] {
        // Read while the sheet's top, its figure and the page's glide to it are shown.
        lowerThisThread();
        // Pressed again meanwhile: only the latest sheet is worth reading.
        if (shared->latest.load() != ticket)
            return;
        std::unique_ptr<QTextDocument> document = parsedSheet(html, look);
        const std::lock_guard<std::mutex> guard(shared->lock);
        SheetParser* receiver = shared->receiver;
        if (!receiver || shared->latest.load() != ticket)
            return;
        document->moveToThread(home);
        // Let go of here before the lock is: posted to the parser, the call is dropped with it and
        // the document deleted on its thread.
        auto held = std::make_shared<std::unique_ptr<QTextDocument>>(std::move(document));
        QMetaObject::invokeMethod(
            receiver,
            [receiver, ticket, held] {
                std::unique_ptr<QTextDocument> taken = std::move(*held);
                if (receiver->shared->latest.load() == ticket && receiver->parsed)
                    receiver->parsed(ticket, std::move(taken));
            },
            Qt::QueuedConnection);
    });
}

} // namespace app
