#pragma once

// Indices and exponents of a sheet's text at a size that reads. Qt sets a subscript or a
// superscript at two thirds of its text's whole point size, which leaves the index of a small
// text (the L of X_L in a symbol line) a few pixels high.

#include <limits>

class QFont;
class QTextDocument;

namespace app {

// The pixel size Qt draws an index or exponent of text in this font at.
double scriptPixels(const QFont& font);
// The pixel size to give the font of an index or exponent that Qt is to draw at least
// `smallest` pixels high.
int readableScriptFontPixels(double smallest);

// Every subscript and superscript of the document that Qt would draw smaller than `smallest`
// pixels set so that it is drawn at least that large; larger ones keep Qt's own size. Only
// the blocks that reach into [from, to), where the rest is raised already.
void raiseSmallScripts(QTextDocument* document, double smallest, int from = 0,
                       int to = std::numeric_limits<int>::max());

// Every letter of the document set so that its lower-case letters stand at least `least` pixels
// high (their x-height), or its capitals and digits where it has no lower-case letter: paper
// cannot be zoomed, and a grey caption or an index like "tot" reads by its short letters.
// Indices are counted at the size Qt draws them at.
void raiseShortLetters(QTextDocument* document, double least);

} // namespace app
