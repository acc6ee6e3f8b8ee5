#include "sheet/blocks_past.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace app {

namespace {

void visitFlow(QAbstractTextDocumentLayout* layout, QTextFrame::iterator it, double x,
               const std::function<void(const QTextBlock&, const QRectF&)>& visit) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (layout->frameBoundingRect(frame).right() > x)
                visitFlow(layout, frame->begin(), x, visit);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QRectF box = layout->blockBoundingRect(block);
        if (box.right() > x)
            visit(block, box);
    }
}

void widestEnd(QAbstractTextDocumentLayout* layout, QTextFrame::iterator it, double& end) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (layout->frameBoundingRect(frame).right() > end)
                widestEnd(layout, frame->begin(), end);
            continue;
        }
        const QTextLayout* lines = it.currentBlock().layout();
        if (!lines || lines->lineCount() == 0)
            continue;
        const double x = layout->blockBoundingRect(it.currentBlock()).x();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (line.naturalTextWidth() > 0)
                end = std::max(end, x + line.x() + line.naturalTextWidth());
        }
    }
}

} // namespace

double contentEnd(QTextDocument* document) {
    double end = 0;
    widestEnd(document->documentLayout(), document->rootFrame()->begin(), end);
    return end;
}

void forBlocksPast(QTextDocument* document, double x,
                   const std::function<void(const QTextBlock&, const QRectF&)>& visit) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    visitFlow(layout, document->rootFrame()->begin(), x, visit);
}

} // namespace app
