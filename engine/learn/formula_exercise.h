#pragma once

#include <functional>
#include <map>
#include <string>

#include "catalogue/formula_catalogue.h"
#include "learn/exercise.h"

// Exercises drawn from the formula catalogue: random values, one variable hidden.
namespace fl {

// An empty group or category means any; the empty exercise when nothing open qualifies or
// 80 attempts fail.
Exercise makeFormulaExercise(const std::string& group, const std::string& category);

// Test seam: called with the values each exercise made was drawn from (the main form's
// variable left out) and the symbol it asks; none by default.
using FormulaExerciseProbe =
    std::function<void(const std::map<std::string, double>&, const std::string&)>;
void setFormulaExerciseProbe(FormulaExerciseProbe probe);

// One attempt's values in SI units; the main form's variable is left out.
std::map<std::string, double> drawFormulaValues(const FormulaEntry& entry);

// One variable's value by the first matching value rule.
double drawVariableValue(const std::string& symbol, const std::string& unit,
                         const FormulaEntry& entry);

// The question: the conditions the formula holds under, the known values with their names and
// the line that asks for the unknown; numbers in the decimal sign of the settings. The line
// names the unknown as a sentence does, its abbreviations and symbols as written, without a
// bracket of its name that states the answer ("(230 V)" where U₀ is 230 V).
std::string formulaQuestionHtml(const FormulaEntry& entry,
                                const std::map<std::string, double>& known,
                                const std::string& unknown, double answer);

// The name of an asked quantity as its question writes it: in a sentence's case, without the
// brackets that hold a number within 2 % of the answer, which would count as the answer.
std::string askedName(const std::string& name, double answer);

// The title without its formula brackets, or the category (group) when it is a formula itself.
// As the title of a task asking `asked`, it also never says what is found: the topic before a
// colon, and the category where the title names another quantity than the one asked.
std::string exerciseTitle(const FormulaEntry& entry, const std::string& asked = "");

// Removes bracketed parts (nested brackets included) that hold "=", "·", "/", "²", "√" or
// "^", with the blanks before them, then trims.
std::string stripFormulaBrackets(const std::string& text);

} // namespace fl
