#pragma once

#include <string>

#include "learn/exercise.h"

namespace fl {

// The marking of one typed answer; at most one flag is set.
struct AnswerCheck {
    bool empty = false;
    bool unreadable = false;
    bool right = false;
    double value = 0;  // read and scaled to SI units
    double relErr = 0; // |value − facit| / |facit|
};

// Right within 2 % of the facit. A number without an SI prefix is read in the display unit
// (multiplied by displayScale), one with a prefix in SI units.
AnswerCheck checkAnswer(const std::string& answerText, double facit, double displayScale);

// The line "Tjek svar" gives for an empty answer, which is not marked or counted.
extern const char* const kNoAnswerText;

// The likely calculation error behind a readable wrong answer, or "" when none fits.
std::string wrongAnswerHint(double answerValue, double facit, const Exercise& exercise);

} // namespace fl
