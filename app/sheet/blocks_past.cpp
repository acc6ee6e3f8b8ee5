/*
 * Finds the blocks of a laid-out document that end right of a limit, and measures where its
 * content ends. The recursive walks start at the root frame and drop a frame with all its content
 * once its own box rules it out. forBlocksPastAt() works the other way, from given positions
 * outwards through the frames around them. Visitors run in the middle of a walk, so they must not
 * add or remove blocks or frames.
 */
#include "sheet/blocks_past.h"

#include <algorithm>
#include <map>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace app {

namespace {

// The limit itself does not count: with x = 600 a box ending at 600 is passed over and one ending
// at 601 is visited. currentFrame() is null where the iterator stands on a block.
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

// visitFlow for the blocks of frames that end past frameX and of the frames inside them only;
// a frame that does not is still looked through for such frames.
void visitFlowWithin(QAbstractTextDocumentLayout* layout, QTextFrame::iterator it, double x,
                     double frameX, bool within,
                     const std::function<void(const QTextBlock&, const QRectF&)>& visit) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            const double right = layout->frameBoundingRect(frame).right();
            // Once true, within holds for everything deeper. With x = 600 and frameX = 700, a
            // frame ending at 650 is entered but its own blocks are skipped; a frame inside it
            // ending at 720 has its blocks visited.
            if (right > x)
                visitFlowWithin(layout, frame->begin(), x, frameX, within || right > frameX, visit);
            continue;
        }
        if (!within)
            continue;
        const QTextBlock block = it.currentBlock();
        const QRectF box = layout->blockBoundingRect(block);
        if (box.right() > x)
            visit(block, box);
    }
}

// end is both the result and the bound: it only grows, and a frame that ends no further right than
// the widest line so far is skipped unread.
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
        // A line's x counts from the block's left edge: a block at 20 with a line at 5 whose text
        // is 300 wide ends at 325.
        const double x = layout->blockBoundingRect(it.currentBlock()).x();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (line.naturalTextWidth() > 0)
                end = std::max(end, x + line.x() + line.naturalTextWidth());
        }
    }
}

} // namespace

// The search starts from 0, which is also the answer when no line has anything on it.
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

void forBlocksPastWithin(QTextDocument* document, double x, double frameX,
                         const std::function<void(const QTextBlock&, const QRectF&)>& visit) {
    visitFlowWithin(document->documentLayout(), document->rootFrame()->begin(), x, frameX, false,
                    visit);
}

void forTopBlocksPast(QTextDocument* document, double x, int before,
                      const std::function<void(const QTextBlock&, const QRectF&)>& visit) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        // Where the iterator stands on a frame the block is invalid, which is how frames are
        // passed over.
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        // Blocks come in document order, so the first one at or after the limit ends the walk,
        // before its box is asked for.
        if (block.position() >= before)
            return;
        const QRectF box = layout->blockBoundingRect(block);
        if (box.right() > x)
            visit(block, box);
    }
}

void forBlocksPastAt(QTextDocument* document, double x, std::vector<int> positions,
                     const std::function<void(const QTextBlock&, const QRectF&)>& visit) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QTextFrame* root = document->rootFrame();
    // Sorting gives document order and puts positions in one block side by side, so comparing with
    // last is enough to visit it once: 14, 5, 12 with a block spanning 10 to 20 visits that block
    // for 12 and skips 14.
    std::ranges::sort(positions);
    // As the walk down the frames answers: once per frame, before any block in it is visited.
    std::map<QTextFrame*, bool> reaching;
    int last = -1;
    for (const int at : positions) {
        const QTextBlock block = document->findBlock(at);
        if (!block.isValid() || block.position() == last)
            continue;
        last = block.position();
        std::vector<QTextFrame*> around;
        for (QTextFrame* frame = document->frameAt(at); frame && frame != root;
             frame = frame->parentFrame())
            around.push_back(frame);
        // around runs from the innermost frame outwards, so it is read backwards: the outermost
        // frame is judged first, and one that falls short ends the check before the frames inside
        // it are measured.
        const bool past = std::all_of(around.rbegin(), around.rend(), [&](QTextFrame* frame) {
            const auto [it, fresh] = reaching.try_emplace(frame, false);
            if (fresh)
                it->second = layout->frameBoundingRect(frame).right() > x;
            return it->second;
        });
        if (!past)
            continue;
        const QRectF box = layout->blockBoundingRect(block);
        if (box.right() > x)
            visit(block, box);
    }
}

} // namespace app
