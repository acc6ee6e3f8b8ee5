#pragma once

// A typeset formula too wide for its line, written again as pieces between which a line may end.

#include <map>
#include <string>
#include <vector>

#include "core/expr.h"

class QTextDocument;

namespace app {

// The factors of the product or the terms of the sum that `tree` is, each a picture where it
// needs one (a fraction, a root) and text otherwise, joined by their operators, after which Qt
// may end a line: the HTML for them, with their pictures appended to `formulas` and named by
// their index there ("m:N"); a square root of such a tree as "√(" and its pieces and ")". Empty
// when the tree is none of these. As Qt may end a line after any picture, a picture draws the
// operator after it and its own brackets; such a picture split again keeps them.
std::string formulaPieces(const fl::NodePtr& tree, std::vector<fl::NodePtr>& formulas);

// A typeset formula's picture that holds a laid-out document wider than it may be: the
// formula's index, the size of the text it stands in (0 when none is given), how wide it is
// shown and how much room there is from its left edge.
struct FormulaPast {
    int index = -1;
    double text = 0;
    double shown = 0;
    double room = 0;
};
// The pictures of typeset formulas that hold the laid-out document wider than `width`. The cell
// and card padding right of the widest content count too: what ends within the width may still
// hold the document wider, so content must end that much further left.
std::vector<FormulaPast> formulasPast(QTextDocument* document, double width);

// Writes every typeset formula of the laid-out document whose picture holds it wider than
// `width` as pieces, kept in `split` by the formula's index, their pictures appended to
// `formulas`; formulas in `split` already are left alone. True when one was split.
bool splitFormulasPast(QTextDocument* document, double width, std::vector<fl::NodePtr>& formulas,
                       std::map<int, std::string>& split);
// The same for every typeset formula in a table wider than `width` that holds no such table:
// its columns together may hold it wider though none of them ends past the width alone.
bool splitFormulasInTablesPast(QTextDocument* document, double width,
                               std::vector<fl::NodePtr>& formulas,
                               std::map<int, std::string>& split);

// Writes every typeset formula of the laid-out document whose picture holds it wider than
// `width` and that is a fraction whose denominator breaks on one line, the numerator over the
// denominator in brackets, which breaks as the denominator does; for paper, where a fraction
// too wide at the least size would make every page smaller. True when one was written so.
bool splitFractionsPast(QTextDocument* document, double width, std::vector<fl::NodePtr>& formulas,
                        std::map<int, std::string>& split);

// The HTML with each formula picture that `split` holds written as its pieces, pieces that were
// split again included.
std::string withSplitFormulas(std::string html, const std::map<int, std::string>& split);

} // namespace app
