#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "core/expr.h"

// What a student types into a calculator line: a decimal comma, "×", "·", "÷", "−", "^",
// "π", "√", "sin⁻¹", SI prefixes glued to numbers ("4,7k", and "4k7" for 4,7k) and
// implicit multiplication ("2π", "3(4+5)").

namespace fl {

// Longer lines are refused before any rewriting.
inline constexpr std::size_t maxCalcInputLength = 1000;

// The value of a typed line, non-finite results included. Throws std::runtime_error with
// "Ukendt tegn: „%“", "Ukendt navn: " + name, "Udtrykket er for langt", what is wrong with the
// line said in the student's own notation ("Et tal kan kun have ét komma: „2,5,3“ kan ikke
// læses.") or the message of evaluate. Without values only the built-in names are known.
double calcEval(const std::string& text, const std::map<std::string, double>* values);
// Why a line that calcEval reads has no finite value: too large a number, a division by 0, or
// no real value (with the reason). Throws as calcEval does.
std::string calcNoAnswerText(const std::string& text, const std::map<std::string, double>* values);

// The typed line as a tree whose numbers carry their typed display text (decimal
// separator by the settings, "·10" with a superscript exponent, the SI prefix letter).
// No name or character check; throws what parse throws.
NodePtr calcInputTree(const std::string& text);
// calcInputTree typeset for a sheet: an image tag for a tree with a fraction or a root
// (registered with the sheet images), inline HTML otherwise.
std::string calcInputHtml(const std::string& text);

} // namespace fl
