#pragma once

// Draws an expression tree as a typeset formula: built-up fractions, raised exponents, root
// signs, function names with parentheses and products joined by middle dots. A measuring pass
// gives each subtree a box, a painting pass draws it at a pen position. Sizes are in logical
// pixels; GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace fl {
struct Node;
using NodePtr = std::shared_ptr<const Node>;
} // namespace fl

namespace app {

struct FormulaBox {
    double width = 0;
    double ascent = 0;  // above the baseline
    double descent = 0; // below the baseline
};

// The font family (each call sets its own pixel size and slant on a copy), the ink, and the
// smallest pixel size any letter, index or exponent is drawn at.
struct FormulaStyle {
    QFont font;
    QColor ink;
    int least = 6;
};

// A piece of plain text of a symbol's markup: 0 normal, 1 subscript, 2 superscript. A run
// inside <span class="fn"> (a function name such as the "cos" of "cos φ") is never italic.
struct MarkupRun {
    QString text;
    int kind = 0;
    bool upright = false;
};

// The formula on a transparent image of device pixel ratio `ratio`, with a margin of at least
// 0.125 × size, its baseline where formulaImageBaseline says.
QImage renderFormulaImage(const FormulaStyle& style, const fl::NodePtr& tree, double size,
                          double ratio);
// The pixel size of renderFormulaImage's image, without drawing it.
QSize formulaImageSize(const FormulaStyle& style, const fl::NodePtr& tree, double size,
                       double ratio);
// Paints what renderFormulaImage draws, in the image's logical pixels from (0, 0): the same
// formula at any scale, as vectors on a painter that keeps them.
void paintFormulaImage(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree,
                       double size, double ratio);
// Where the baseline lies in a formula image of logical height `height`: a quarter of an x-height
// below the middle, where Qt puts the baseline of the text beside an image aligned "middle" that
// is taller than the text.
double formulaImageBaseline(const FormulaStyle& style, double size, double height);

FormulaBox measureFormula(const FormulaStyle& style, const fl::NodePtr& tree, double size);
// The pixel size of the smallest letter the tree is drawn with at `size` in a style whose least
// size is `least`: indices and exponents are set smaller, and smaller again inside an exponent.
int smallestLetter(const fl::NodePtr& tree, double size, int least = 6);
// Paints with the baseline at baselineY and returns the advance.
double paintFormula(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree, double x,
                    double baselineY, double size);
// The tree's box, widened by a pair of parentheses when it needs them among several factors.
FormulaBox measureFactor(const FormulaStyle& style, const fl::NodePtr& tree, bool several,
                         double size);

// Content of box `inner` between "(" and ")": the font's glyphs while the content is about one
// line of text high, else brackets drawn over its full height.
FormulaBox measureEnclosed(const FormulaStyle& style, const FormulaBox& inner, double size);
// One parenthesis for content of box `inner`; returns its advance.
double paintParen(const FormulaStyle& style, QPainter& painter, bool opening,
                  const FormulaBox& inner, double x, double baselineY, double size);

// Symbol markup: text with <sub>/<sup>; other tags of span, b and i are dropped.
FormulaBox measureMarkup(const FormulaStyle& style, const std::string& markup, double size,
                         bool italic);
double paintMarkup(const FormulaStyle& style, QPainter& painter, const std::string& markup,
                   double x, double baselineY, double size, bool italic);
std::vector<MarkupRun> splitMarkup(const std::string& markup);

FormulaBox measureText(const FormulaStyle& style, const QString& text, double size, bool italic);
// measureText keeps what it measured; this forgets it (with the kept figures, for timing).
void forgetMeasuredTexts();
void paintText(const FormulaStyle& style, QPainter& painter, const QString& text, double x,
               double baselineY, double size, bool italic);

} // namespace app
