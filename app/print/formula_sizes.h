#pragma once

// Typeset formulas that no line break makes narrow enough for the paper, set in a smaller size,
// as the screen draws them smaller, where paper cannot scroll.

#include <map>
#include <string>
#include <vector>

#include "core/expr.h"

class QTextDocument;

namespace app {

// Gives every typeset formula of the laid-out document whose picture holds it wider than
// `width` a smaller size in `sizes`, by the formula's index: as small as the room asks, but no
// smaller than leastReadableScale allows beside the document's running text. Formulas in
// `skip` are left alone. True when a size changed.
bool shrinkFormulasPast(QTextDocument* document, double width,
                        const std::vector<fl::NodePtr>& formulas,
                        const std::map<int, std::string>& skip, std::map<int, double>& sizes);

// The HTML with each formula picture that `sizes` holds named with its size ("m:N@size").
std::string withFormulaSizes(std::string html, const std::map<int, double>& sizes);

} // namespace app
