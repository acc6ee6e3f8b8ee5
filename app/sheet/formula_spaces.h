#pragma once

// Where a line of a sheet may break. The engine writes formulas with plain blanks, and Qt ends
// a line at any of them; this pass leaves a formula only the breaks that read well.

#include <string>

namespace app {

// The HTML with every blank that must not end a line as a no-break space: the blank between a
// function and its argument ("cos φ"), between a number and its unit ("230 V") and in front of
// an operator ("a · b" may break after the "·" only). Tags and their attributes stay as they are.
std::string bindFormulaSpaces(const std::string& html);

} // namespace app
