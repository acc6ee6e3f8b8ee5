#pragma once

#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fl {

// A slip a student can make on the way to the answer: the answer it leads to, relative to the
// right one, and the hint that names it.
struct Slip {
    double ratio = 1;
    std::string hint;
};

// What a task's answer is worked out from, so that a hint for a wrong answer names only the
// calculation errors that can happen on the way to it. The default says nothing is known.
struct AnswerBasis {
    std::string key;             // the quantity asked ("U_C", "n_s", "cosphi")
    std::set<std::string> names; // the values it is worked from, through earlier answers too
    bool twoPi = false;     // the working holds π (X_L = 2·π·f·L, ω = 2·π·f, a circle)
    bool rootThree = false; // the working holds √3
    bool sixty = false;     // the working holds 60 (minutes and seconds)
    bool root = false;      // the working takes a square root
    bool square = false;    // the working squares a value
    // The most that taking the values as the program shows them (its digits under the
    // rounding setting) can move the answer, relative to it; answers the student carries from
    // earlier steps add their own.
    double roundingSpread = 0;
    // The answer with the task's parallel resistances added as if they were in series (the
    // sum for a total resistance, U over the sum for the current); NaN where there are none.
    double seriesValue = std::numeric_limits<double>::quiet_NaN();
    // Slips of this task's own working: a term of a sum left out (R_I in E/(R_I + R_y), ΔU in
    // U − ΔU), a number divided by where it multiplies (or the other way), sin for cos, the
    // reactances left out of an impedance, the known resistances not subtracted from U / I,
    // the root a condition rules out.
    std::vector<Slip> slips;
};

// One step of a working: the key it finds and its expression in the keys before it.
using WorkingStep = std::pair<std::string, std::string>;

// The basis of the last step's answer. `values` holds every key the steps use and find, in
// the units the task shows them in. Throws what parse and evaluate throw.
AnswerBasis answerBasis(const std::vector<WorkingStep>& working,
                        const std::map<std::string, double>& values);

} // namespace fl
