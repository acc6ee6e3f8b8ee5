#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "core/expr.h"
#include "core/overflow.h"

// What a student types into a calculator line: a decimal comma, "×", "·", "÷", "−", "^",
// "π", "√", "sin⁻¹", SI prefixes glued to numbers ("4,7k", and "4k7" for 4,7k), implicit
// multiplication ("2π", "3(4+5)", "2log(100)", "√3√3") and the program's own notation pasted
// back ("2,5·10³", "1·10⁻¹²"). The line is computed in decimal (calc_decimal.h).

namespace fl {

// Longer lines are refused before any rewriting.
inline constexpr std::size_t maxCalcInputLength = 1000;

// The value of a typed line, computed in decimal, non-finite results included. Throws
// std::runtime_error with "Ukendt tegn: „%“", "Ukendt navn: " + name, "Udtrykket er for langt",
// what is wrong with the line said in the student's own notation ("Et tal kan kun have ét komma:
// „2,5,3“ kan ikke læses.") or the message of evaluate. Without values only the built-in names are
// known.
double calcEval(const std::string& text, const std::map<std::string, double>* values);
// Why a line that calcEval reads has no finite value: too large or too small a number, a
// division by 0, or no real value (with the reason). Throws as calcEval does.
std::string calcNoAnswerText(const std::string& text, const std::map<std::string, double>* values);
// The same reason as flags.
NonFinite calcNoAnswerCause(const std::string& text, const std::map<std::string, double>* values);

// Numbers written with thousands separators as plain digits where nothing else can be meant:
// "1.000,5" → "1000,5", "1,000.5" → "1000.5", "1.000.000" → "1000000". One group alone
// ("1.125", "2.500") stays a decimal, as "1.5" is. Everything else is unchanged.
std::string withoutDigitGroups(const std::string& text);
// For a text with a number that a reader may have meant in thousands, "1.125" or "4.700k"
// with the decimal comma on (a comma with it off): that number written in thousands, "1125" or
// "4700k". Empty for any other text.
std::string thousandsMeant(const std::string& text);
// The same said whole: how it was read and how to write the other, "punktummet er læst som
// decimalkomma – mener du 1125, så skriv 1125"; empty for any other text.
std::string markReadingNote(const std::string& text);
// True when two digits stand apart with only blanks between them ("780 230").
bool twoNumbersApart(const std::string& text);

// The typed line as a tree whose numbers carry their typed display text (decimal
// separator by the settings, "·10" with a superscript exponent, the SI prefix letter).
// No name or character check; throws what parse throws.
NodePtr calcInputTree(const std::string& text);
// calcInputTree typeset for a sheet: an image tag for a tree with a fraction or a root
// (registered with the sheet images), inline HTML otherwise.
std::string calcInputHtml(const std::string& text);

} // namespace fl
