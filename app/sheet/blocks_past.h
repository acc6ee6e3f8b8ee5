#pragma once

// The blocks of a laid-out document that reach past a given x. Asking Qt for the box of a block
// in a table cell walks up every frame around it; on a long sheet of tables that walk, block by
// block, cost more than fitting the sheet. A frame that ends left of x holds no such block.

#include <functional>
#include <vector>

#include <QRectF>
#include <QTextBlock>

class QTextDocument;

namespace app {

// Calls visit with each block whose box, which it is handed, ends right of x, in document order.
void forBlocksPast(QTextDocument* document, double x,
                   const std::function<void(const QTextBlock&, const QRectF&)>& visit);

// The same for the blocks within a frame below the root that ends right of frameX, or within a
// frame inside such a one: the frames that reach past x are looked through for those.
void forBlocksPastWithin(QTextDocument* document, double x, double frameX,
                         const std::function<void(const QTextBlock&, const QRectF&)>& visit);

// The same, for the blocks that hold one of the positions only: each visited when it and every
// frame around it end right of x, a frame judged once, when its first block is reached.
void forBlocksPastAt(QTextDocument* document, double x, std::vector<int> positions,
                     const std::function<void(const QTextBlock&, const QRectF&)>& visit);

// The same for the blocks of the sheet's own flow before position `before`, frames passed over.
// Asks for no frame's box, so it serves while the layout is still under way.
void forTopBlocksPast(QTextDocument* document, double x, int before,
                      const std::function<void(const QTextBlock&, const QRectF&)>& visit);

// Where the longest line of text or pictures ends; lines with nothing on them, which stand at
// the frames' edges, do not count.
double contentEnd(QTextDocument* document);

} // namespace app
