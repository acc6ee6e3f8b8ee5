#pragma once

// How the calculator beside a task talks to the task: a result written into the answer field
// in the answer's unit, and the task's given values offered as chips.

#include <string>
#include <vector>

namespace app {

// One given value of the task shown: quantity key (as symHtml takes it), value in SI base
// units, unit text.
struct CalcGiven {
    std::string key;
    double value = 0;
    std::string unit;
};

// The text for the answer field: "47µ" for 0.000047 when the answer is typed in micro
// (scale 1e-6), else at most six significant digits with the decimal separator of the
// settings. No unit: the answer check applies the task's scale itself.
std::string calcAnswerText(double v, double answerScale);

// The chip of a given value, "Rtot = 230 Ω": the symbol with its subscript as plain letters.
std::string givenChipText(const CalcGiven& given);

} // namespace app
