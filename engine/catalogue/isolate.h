#pragma once

// A catalogue formula solved for one of its quantities: derived from the main form with the
// rearrangement explained where that works, otherwise the catalogue's own solved form.

#include "catalogue/formula_catalogue.h"
#include "core/expr.h"
#include "core/rearrange.h"

#include <string>
#include <vector>

namespace fl {

struct IsolatedForm {
    // The expression that gives the quantity; null when the formula has no form for it.
    NodePtr expr;
    bool solved = false; // derived by the narrated rearrangement; work holds its rows
    SolveSteps work;
};

// The expression for target: the main form itself when target is its symbol, else the
// narrated rearrangement of the main form, else the stored solved form of target. When none
// of these exists the result has a null expr, so no caller can mistake it for an answer.
// Parse errors of the entry's texts pass on.
IsolatedForm isolateExplained(const FormulaEntry& entry, const std::string& target);

// The name of a variable, else of an auxiliary quantity, with exactly this symbol; "" for none.
std::string quantityName(const FormulaEntry& entry, const std::string& symbol);

// Drawing class of a figure label: "hl" for the target, "" for the formula's own symbols,
// "mut" for anything else.
std::string figureClass(const std::string& target, const std::vector<std::string>& symbols,
                        const std::string& symbol);

// Shown, marked bad, whenever working out a formula fails.
extern const std::string noRealAnswerText;
// Shown instead when the working fails because a number grows too large to hold.
extern const std::string tooLargeAnswerText;

} // namespace fl
