#pragma once

// A typeset formula too wide for its line, written again as pieces between which a line may end.

#include <string>
#include <vector>

#include "core/expr.h"

namespace app {

// The factors of the product or the terms of the sum that `tree` is, each a picture where it
// needs one (a fraction, a root) and text otherwise, joined by their operators, after which Qt
// may end a line: the HTML for them, with their pictures appended to `formulas` and named by
// their index there ("m:N"); a square root of such a tree as "√(" and its pieces and ")". Empty
// when the tree is none of these.
std::string formulaPieces(const fl::NodePtr& tree, std::vector<fl::NodePtr>& formulas);

} // namespace app
