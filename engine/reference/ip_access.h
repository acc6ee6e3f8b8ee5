#pragma once

#include <string>

// The protection of persons against reaching dangerous parts that an IP code's first digit
// already gives, and what an additional letter A–D adds to it (IEC 60529).

namespace fl {

// One line on the additional letter beside the first digit: what it adds, or that it adds
// nothing because the first digit already says as much or more (HTML). "" for a letter other
// than A, B, C or D.
std::string ipLetterRemark(const std::string& firstDigit, const std::string& letter);

} // namespace fl
