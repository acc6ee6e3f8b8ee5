#pragma once

// How large the letters of a sheet are and may be: its running text, its subscripts, and the
// least size a formula's or a figure's letter may shrink to beside them, on screen and in print.

#include <QFont>
#include <QString>

#include "core/expr.h"

class QTextFormat;

namespace app {

// The pixel size of the text an image of this format stands in; 0 when the format gives none.
double formulaTextPixels(const QTextFormat& format);
// The pixel sizes Qt draws a sheet's running text and its subscripts at, in a document whose
// default font is `font` (a sheet view's, which the application's style sheet sizes).
struct RunningText {
    double text = 0;
    double subscript = 0;
};
RunningText sheetRunningText(const QFont& font);
// The least scale a formula typeset at `size` px may be drawn at and still read beside the
// running text: its letters no smaller than the running text, its smallest index no smaller than
// the running text's subscripts. 1 when it may not be drawn smaller at all.
double leastReadableScale(const fl::NodePtr& tree, double size, const RunningText& running);
// How small a letter of a typeset formula may be drawn beside running text set in `text`: 0.7 of
// the text, a little above the size Qt draws the text's subscripts at.
double smallestReadableLetter(const QFont& text);
// The sheets' running text at the current text size: the body of the sheet CSS and the text
// views' own font.
QFont sheetTextFont();
// The smallest letter, index or exponent a sheet draws at the current text size, on screen and in
// print: what a formula may shrink to beside the sheets' running text.
double smallestLetterAllowed();
// How many times the size of the sheets' running text a letter of this font family must be set
// in for its digits to stand as tall (a serif's digits are shorter than a sans serif's at one
// size); 1 for a family whose letters are as tall or taller. Figure labels are measured by it,
// on any thread.
double letterSizeFactor(const QString& family);
// The least pixel size of the letters of a sheet's typeset formulas: smallestLetterAllowed in
// whole pixels, the sizes a formula's letters are drawn at.
int smallestFormulaLetter();

} // namespace app
