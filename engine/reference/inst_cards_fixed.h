#pragma once

#include <vector>

#include "reference/inst_cards.h"

// The written cards of the installation decks, in list order within each group.

namespace fl {

std::vector<InstCard> networkCards();      // farve: rj45:ret, poe:a, poe:b, poe:w
std::vector<InstCard> fuseCards();         // sikring
std::vector<InstCard> measuringCards();    // maal
std::vector<InstCard> verificationCards(); // test
std::vector<InstCard> conductorCards();    // farve: gyBrug, blaaBrug, G, 1f
std::vector<InstCard> ipCards();           // ip: X, 44, 20, 7vs5, bad

} // namespace fl
