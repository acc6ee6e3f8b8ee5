/*
 * Paints a typeset formula into a rectangle, scaled from its logical size, which is its pixels
 * divided by ratio.
 */
#include "sheet/printed_formula.h"

#include <QPainter>

namespace app {

QSizeF printedFormulaSize(const PrintedFormula& formula) {
    // As Qt's image handler counts a picture of this device pixel ratio: whole pixels, cut.
    return QSizeF(int(formula.pixels.width() / formula.ratio),
                  int(formula.pixels.height() / formula.ratio));
}

void drawPrintedFormula(QPainter* painter, const QRectF& rect, const PrintedFormula& formula) {
    const QSizeF own = QSizeF(formula.pixels) / formula.ratio;
    // An empty rect has nothing to draw into, and an empty own size would be a divisor of zero in
    // the scale below.
    if (rect.isEmpty() || own.isEmpty())
        return;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    // Moved before it is scaled, so that the corner keeps the caller's units.
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / own.width(), rect.height() / own.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintFormulaImage(formula.style, *painter, formula.tree, formula.size, formula.ratio);
    painter->restore();
}

} // namespace app
