#include "learn/solution_card.h"

namespace fl {

std::string solutionCard(const std::string& solutionHtml) {
    return "<div class=\"card\"><h3 class=\"sh\">Løsning</h3>" + solutionHtml + "</div>";
}

} // namespace fl
