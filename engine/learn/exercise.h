#pragma once

#include <string>
#include <vector>

#include "learn/answer_basis.h"
#include "learn/tekst_given.h"

namespace fl {

// One numeric exercise; the default record is the empty exercise a maker returns when it
// cannot make one.
struct Exercise {
    bool valid = false;
    std::string kind; // "formel" or "kreds"
    std::string title;
    std::string crumb;
    std::string questionHtml;
    std::string formulaHtml; // empty for circuit exercises
    double answer = 0.0;     // the facit in SI units
    double scale = 1.0;      // 1e-6 exactly when unit is "µF"
    std::string unit;
    std::string solutionHtml;
    std::string topicKey;
    std::string formulaId;
    std::vector<TekstGiven> givens; // in the order of the question
    std::string setting;            // a circuit task's components and values, empty otherwise
    AnswerBasis basis;              // what the answer is worked from, for the hints
    bool counted = false;           // page state, never set by the makers
};

} // namespace fl
