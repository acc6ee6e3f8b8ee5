#pragma once

// Worked calculations: the formula, the formula with the known values put in, each folding
// step and the answer with its unit, one equation per row of an HTML table.

#include "core/expr.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fl {

// One row of worked equations; the sides and the note are HTML.
struct StepRow {
    std::string left; // empty for a row that continues the equation above
    std::string right;
    std::string note;
    bool hideEquals = false;
    // Worked-out numbers beside a left side ("Z = 5 + i62,8"): not a formula, so a guide to the
    // method, which shows formulas only, leaves the row out.
    bool numbers = false;
};

struct StepResult {
    double value = 0;
    std::string html; // eqTable of the rows
};

// Said once on a sheet of worked solutions: the rows show their numbers rounded, while the
// working goes on with every digit, so a square of a shown number may differ in its last digit.
extern const char* const kCarriedDigitsNote;

// <table class="eqs"> with one row per step: cells l, m ("=" unless hidden), r and n. A row of
// numbers opens with <tr class="num">, every other row with <tr>.
std::string eqTable(const std::vector<StepRow>& rows);

// Gives the note of the last row for a quantity name.
using StepNoteHook = std::function<std::string(const std::string&)>;

// Installs a note hook on the current thread for its lifetime; scopes nest, and the previous
// hook returns when the scope ends, also by an exception.
class StepNoteScope {
public:
    explicit StepNoteScope(StepNoteHook hook);
    ~StepNoteScope();
    StepNoteScope(const StepNoteScope&) = delete;
    StepNoteScope& operator=(const StepNoteScope&) = delete;

private:
    StepNoteHook previous_;
};

// While a hook gives a note: the values known before that step; null at any other time. A note may
// depend on them ("(kapacitiv)").
const std::map<std::string, double>* noteValues();

// Evaluates the formula, writes the working, stores the value under name (what is left of
// terms that cancel is 0, as evaluate makes it; a small product stays what it is). Errors of
// evaluate pass on; a non-finite result throws TooLargeError (overflow.h) when a number overflowed,
// else "intet reelt svar". Nothing is stored. degreeNames may be null.
StepResult stepEval(const std::string& name, const NodePtr& formula,
                    std::map<std::string, double>& values, const std::string& unit,
                    const std::set<std::string>* degreeNames);
// parse, then stepEval; parse errors pass on.
StepResult stepEvalText(const std::string& name, const std::string& formula,
                        std::map<std::string, double>& values, const std::string& unit,
                        const std::set<std::string>* degreeNames);

} // namespace fl
