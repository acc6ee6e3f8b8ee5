#pragma once

#include <string>

namespace fl {

// A worked solution inside a card headed "Løsning".
std::string solutionCard(const std::string& solutionHtml);

} // namespace fl
