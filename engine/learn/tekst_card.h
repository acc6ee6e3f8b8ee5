#pragma once

#include <string>

#include "learn/tekst_task.h"

namespace fl {

// The known values and every step's worked solution as one card. The task's images are
// registered in the current sheet image list and the card's sources renumbered to them.
std::string tekstSolutionCard(const TekstTask& task);

} // namespace fl
