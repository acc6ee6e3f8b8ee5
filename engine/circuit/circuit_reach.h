#pragma once

#include <optional>
#include <string>

#include "circuit/circuit_search.h"

// How far the given quantities of a circuit can go while its unknowns run over every positive
// value: a given number outside that span cannot be met by any drawing of these parts, and the
// student is told which one and why instead of being shown negative parts.

namespace fl {

// The span one quantity covers; low or high is a limit only approached as an unknown goes
// towards 0 or without bound. Magnitudes, as the search compares them; cos φ as it is.
struct ReachSpan {
    double low = 0;
    double high = 0;
    bool lowOpen = false;  // comes as close to 0 as you like
    bool highOpen = false; // grows without bound
};

struct OutOfReach {
    std::string key; // the given quantity
    double given = 0;
    ReachSpan span;
    // The whole circuit's resistance ("R_tot", DC) or impedance ("Z", AC) and its span, when the
    // given needs a value of it that U decides (U given): I = U/R, P = U²/R.
    std::string wholeKey;
    double wholeNeeded = 0;
    ReachSpan wholeSpan;
};

// The first target, in the problem's order, that no positive values of the unknowns reach on
// its own; none when each one can be reached (the givens may still not fit together).
std::optional<OutOfReach> targetOutOfReach(const SearchProblem& problem);

// The Danish reason, e.g. "P_tot = 4 W kan ikke nås i dette kredsløb: uanset hvad R3 er, kan
// P_tot kun blive mellem 41,14 W og 115,2 W. …", HTML with the symbols as the sheets write them.
std::string outOfReachText(const OutOfReach& reach, const std::vector<std::string>& unknowns);

} // namespace fl
