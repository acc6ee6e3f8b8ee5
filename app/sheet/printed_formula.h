#pragma once

// Typeset formulas on paper as vectors: their letters become the file's text, which a reader can
// search and copy, and the file needs no picture of them to pack.

#include <QMetaType>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "core/expr.h"
#include "sheet/formula_typesetter.h"

class QPainter;

namespace app {

// A formula as a print document hands it to the PDF writer: what renderFormulaImage would draw
// at `ratio`, and the pixel size of that picture, which the layout gives the formula.
struct PrintedFormula {
    fl::NodePtr tree;
    FormulaStyle style;
    double size = 0;
    double ratio = 1;
    QSize pixels;
};

// The size the layout gives the formula, as it would its picture: whole logical pixels.
QSizeF printedFormulaSize(const PrintedFormula& formula);
// Draws the formula into `rect` in its ink, nothing of it outside `rect`.
void drawPrintedFormula(QPainter* painter, const QRectF& rect, const PrintedFormula& formula);

} // namespace app

Q_DECLARE_METATYPE(app::PrintedFormula)
