#pragma once

#include <string>
#include <vector>

#include "learn/exercise.h"

namespace fl {

// The marking of one typed answer; at most one flag is set.
struct AnswerCheck {
    bool empty = false;
    bool unreadable = false;
    bool otherUnit = false; // a number in a unit other than the one asked for ("229,9 A" for V)
    // Written as another quantity's answer: "I = 12 V" where U_C is asked.
    bool otherSymbol = false;
    bool right = false;
    double value = 0;  // read and scaled to SI units; 0 unless the answer was read
    double relErr = 0; // |value − facit| / |facit|
    // What followed the number, blanks removed ("kV", "µ", "A"); "" for a bare number, a
    // calculation or an answer that was not read.
    std::string typedUnit;
    // Of an unreadable answer, the part that stopped the reading as typed: what follows the
    // number ("rpm", "V V"), else the whole answer; "" when the number is too large to hold.
    std::string notRead;
    // Of an answer written as another quantity's, that quantity as typed ("I", "P_2").
    std::string typedSymbol;
};

// Right within 2 % of the facit. The answer is read as a teacher reads it: a full stop after it
// ends its sentence; "U = 12 V", "= 12 V", "ca. 12 V" and "U = R · I = 12 V" give 12 V, the
// symbol before "=" being the asked one (askedSymbol, a quantity key such as "U_C"; any
// symbol when it is empty) or its letter alone ("U" for U_C); the unit may be written as a
// word ("volt", "ohms", "kilowatt"), K stands for kilo, and "VAC", "V~" are volts. A bare
// number or a calculation is read in the display unit (multiplied by displayScale). A number
// may carry the display unit with any SI prefix ("0,2299 kV", "35 µF", "12 ohm"), or an SI
// prefix alone, which goes with the display unit's base unit ("47u" where µF is asked, "30,7k"
// where kWh is asked). Where the answer is a number without unit, a percentage is that number:
// "75,4 %" is 0,754.
AnswerCheck checkAnswer(const std::string& answerText, double facit, double displayScale,
                        const std::string& displayUnit, const std::string& askedSymbol = "");

// The SI unit under an SI prefix or none ("kV" → "V", "µF" → "F", "kWh" → "Wh", "Ω" → "Ω");
// "" for a unit that takes no prefix ("%", "o/min", "Nm", "kr").
std::string siBaseUnit(const std::string& unit);

// Why an unreadable answer could not be read, and how to write it in the asked unit.
std::string unreadableText(const AnswerCheck& check, const std::string& displayUnit);

// The inline message for an answer in another unit: what was typed against what is asked.
std::string otherUnitText(const AnswerCheck& check, const std::string& displayUnit);

// The inline message for an answer written as another quantity's: the symbol typed against the
// one asked.
std::string otherSymbolText(const AnswerCheck& check, const std::string& askedSymbol);

// The line "Tjek svar" gives for an empty answer, which is not marked or counted.
extern const char* const kNoAnswerText;

// A typical calculation error: the answer it gives, in SI units, and the hint that names it.
struct HintCandidate {
    double value;
    std::string message;
};

// The calculation errors that can happen in the exercise's quantity and working, for the
// facit, in the order a hint is looked for: the task's own slips first.
std::vector<HintCandidate> hintCandidates(double facit, const Exercise& exercise);

// Whether the answer agrees with the facit to the digits it is written with (three at
// least), allowing for the rounding of the task's data as shown (the basis' spread). Both in
// SI units; scale is the display scale the digits are counted in. writtenPlace, where known,
// is the place of the last digit as written ("1,00" → 0,01); 0 takes it from the value.
bool agreesToItsDigits(double answer, double facit, double scale, double spread,
                       double writtenPlace = 0);

// Whether the candidate's value, told apart from the facit by the digits the answer is written
// to, lies nearer the answer than the facit does; an answer that is the facit to three digits
// or more is never taken for it.
bool nearerCandidate(double answer, double facit, double candidate, double scale, double spread,
                     double writtenPlace = 0);

// The answer marked as a teacher marks it: checkAnswer's 2 % is the outer bound; within it
// the answer must agree with the facit to its digits and lie nearer the facit than any known
// calculation error's value.
AnswerCheck markAnswer(const std::string& answerText, const Exercise& exercise);

// The likely calculation error behind a readable wrong answer. A cause is named only where
// it can happen in the exercise's quantity and working (Exercise::basis) and explains the
// size of the difference; where several errors give nearly the answer's number, each is
// named, the nearest first. Otherwise an answer within 10 % is told how far it is off, and a
// farther one gets "".
std::string wrongAnswerHint(double answerValue, double facit, const Exercise& exercise);

} // namespace fl
