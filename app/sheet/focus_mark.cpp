#include "sheet/focus_mark.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "sheet/tiles.h"

namespace app {

namespace {

// Width of the frame: a line of 2 px reads as a mark where one of 1 px reads as a rule.
constexpr qreal kFrameWidth = 2;

// Whether the keyboard stands on a link: the browser selects the link it moves to.
bool linkChosen(const QTextBrowser* view) {
    const QTextCursor cursor = view->textCursor();
    if (!cursor.hasSelection())
        return false;
    QTextCursor inside(view->document());
    inside.setPosition(cursor.selectionStart() + 1);
    return inside.charFormat().isAnchor();
}

// The rectangles of the selected text, one a line, in document coordinates.
std::vector<QRectF> selectionLines(const QTextBrowser* view) {
    const QTextCursor cursor = view->textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    std::vector<QRectF> lines;
    QTextDocument* document = view->document();
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int start = std::max(from - block.position(), line.textStart());
            const int end = std::min(to - block.position(), line.textStart() + line.textLength());
            if (start >= end)
                continue;
            const qreal left = line.cursorToX(start);
            const qreal right = line.cursorToX(end);
            lines.push_back(QRectF(origin.x() + std::min(left, right), origin.y() + line.y(),
                                   std::abs(right - left), line.height()));
        }
    }
    return lines;
}

} // namespace

SheetFocusMark::SheetFocusMark(QTextBrowser* view) : QObject(view), view(view) {
    view->installEventFilter(this);
    // Tab from link to link repaints only the links; a tile's frame goes with them.
    connect(view, &QTextBrowser::selectionChanged, this, [view] { view->viewport()->update(); });
}

bool SheetFocusMark::eventFilter(QObject* watched, QEvent* event) {
    // A view being destroyed still loses the focus, when it is a browser no more.
    if (watched != view || !qobject_cast<QTextBrowser*>(watched))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back to the window or from a menu keeps what the focus showed before.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            byKeyboard = reason != Qt::MouseFocusReason;
        view->viewport()->update();
        break;
    }
    case QEvent::FocusOut:
        view->viewport()->update();
        break;
    case QEvent::KeyPress:
        // Any key may move the cursor to another link (Tab, Enter on a tile) or scroll: the
        // browser repaints only the link's letters, the frames round a tile or the view go
        // with the whole view.
        byKeyboard = true;
        view->viewport()->update();
        break;
    default:
        break;
    }
    return false;
}

void SheetFocusMark::paint(const QColor& accent) const {
    if (!view->hasFocus())
        return;
    // Frames in viewport coordinates, each with its corner radius.
    std::vector<std::pair<QRectF, qreal>> frames;
    const QPointF scrolled(view->horizontalScrollBar()->value(),
                           view->verticalScrollBar()->value());
    if (linkChosen(view)) {
        const std::vector<QRectF> lines = selectionLines(view);
        if (lines.empty())
            return;
        // A tile holding the link is framed whole, as under the mouse; a link in the text is
        // framed line by line, a little clear of its letters.
        const TileHit tile = tileAt(view, (lines.front().center() - scrolled).toPoint());
        if (!tile.rect.isNull()) {
            frames.emplace_back(tile.rect.translated(-scrolled), 0);
        } else {
            for (const QRectF& line : lines)
                frames.emplace_back(line.translated(-scrolled).adjusted(-4, -2, 4, 2), 4);
        }
    } else if (byKeyboard) {
        frames.emplace_back(QRectF(view->viewport()->rect()), 6);
    }
    if (frames.empty())
        return;
    QPainter painter(view->viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, kFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const qreal in = kFrameWidth / 2;
    for (const auto& [frame, radius] : frames)
        painter.drawRoundedRect(frame.adjusted(in, in, -in, -in), radius, radius);
}

} // namespace app
