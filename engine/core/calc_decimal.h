#pragma once

// The calculator's arithmetic: a parsed line computed in decimal, as a pocket calculator does.
// Typed decimals add and cancel exactly ("1,00000001 − 1" is 1·10⁻⁸), whole multiples of 90° give
// exact sines, cosines and tangents, and each result keeps only the digits its inputs vouch for.

#include <map>
#include <string>
#include <vector>

#include "core/expr.h"
#include "core/overflow.h"

namespace fl {

struct CalcDecimal {
    double value = 0; // not finite when the line has no answer
    NonFinite cause;  // why, when value is not finite; noRealIn "tan" for tan of 90°, 270°, …
};

// The value of a tree parsed from calculator text whose number literals, in the order of the
// text, are `literals` (as the parser read them: digits, ".", exponent). Variables come from
// values; a missing one throws "mangler " + name as evaluate does.
CalcDecimal calcDecimal(const NodePtr& tree, const std::vector<std::string>& literals,
                        const std::map<std::string, double>& values);

} // namespace fl
