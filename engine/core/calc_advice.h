#pragma once

// What a refused calculator line should have been: the corrected lines the messages suggest,
// and the messages for what was pasted rather than typed (units, "=", a hard space, a prefix
// apart from its number, a bracket too many). A line is suggested only when the calculator
// takes it. Used by the messages of calcEval.

#include <map>
#include <string>

namespace fl {

using CalcValues = std::map<std::string, double>;

// The typed line in a message: „2+3)“, or "udtrykket" when it is too long to read in one.
std::string quotedTyped(const std::string& typed);
// "skriv „fixed“" when the calculator takes fixed (with values) and it is not what was typed;
// "" otherwise, and for a line too long to quote.
std::string writeInstead(const std::string& typed, const std::string& fixed,
                         const CalcValues* values);

// Each gives the message for its fault, or "" for a line without it.
// "=" in the line ("U = 230 V", "= 12,5", "2+3="): the part that is a calculation.
std::string equalsSignProblem(const std::string& typed, const CalcValues* values);
// A hard (no-break) or thin space, as grouped numbers are pasted: "12 500".
std::string hardSpaceProblem(const std::string& typed, const CalcValues* values);
// Units after numbers ("12 V", "2mA", "230V/10Ω").
std::string unitProblem(const std::string& typed, const CalcValues* values);
// An SI prefix apart from its number ("4,7 k", "50 µ"); said opens the message ("Ukendt
// navn: k").
std::string spacedPrefixProblem(const std::string& typed, const std::string& said,
                                const CalcValues* values);
// A ")" that closes no bracket ("2+3)").
std::string strayBracketProblem(const std::string& typed, const CalcValues* values);

} // namespace fl
