/*
 * Turns a formula and its known values into a worked calculation: one evaluation gives the answer,
 * while a separate chain of tree rewrites gives the rows that lead up to it. stepEval collects the
 * rows and eqTable renders them. Two thread-local slots tie StepNoteScope and noteValues to the
 * calculation on the same thread. Each result lands in the caller's map, so steps must run in the
 * order they depend on each other.
 */
#include "core/step_eval.h"

#include "core/number_format.h"
#include "core/overflow.h"
#include "core/quantity.h"
#include "core/simplify.h"
#include "core/typeset.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace fl {

namespace {

StepNoteHook& currentHook() {
    thread_local StepNoteHook hook;
    return hook;
}

const std::map<std::string, double>*& valuesNoted() {
    thread_local const std::map<std::string, double>* values = nullptr;
    return values;
}

// Ends the folding loop even when a tree never becomes a single number. The answer row does not
// suffer, since it shows the separately evaluated x.
constexpr int kMaxFoldPasses = 20;

} // namespace

const char* const kCarriedDigitsNote =
    "<p class=\"hint0\">Mellemregningerne viser tallene afrundet, men regner videre med alle "
    "cifre. Derfor kan fx et tal i anden afvige lidt i sidste ciffer fra det viste tal ganget med "
    "sig selv.</p>";

std::string eqTable(const std::vector<StepRow>& rows) {
    std::string out = "<table class=\"eqs\">";
    for (const StepRow& r : rows)
        out += std::string(r.numbers ? "<tr class=\"num\">" : "<tr>") + "<td class=\"l\">" +
               r.left + "</td><td class=\"m\">" + (r.hideEquals ? "" : "=") +
               "</td><td class=\"r\">" + r.right + "</td><td class=\"n\">" + r.note + "</td></tr>";
    return out + "</table>";
}

const std::map<std::string, double>* noteValues() {
    return valuesNoted();
}

// The slot belongs to the current thread, so a scope must end on the thread that made it, inner
// scopes first.
StepNoteScope::StepNoteScope(StepNoteHook hook)
    : previous_(std::exchange(currentHook(), std::move(hook))) {}

StepNoteScope::~StepNoteScope() {
    currentHook() = std::move(previous_);
}

StepResult stepEval(const std::string& name, const NodePtr& formula,
                    std::map<std::string, double>& values, const std::string& unit,
                    const std::set<std::string>* degreeNames) {
    // The evaluation makes what is left of terms that cancel 0; a product of numbers that are
    // not 0 is never 0, however small ("0,1 pF", "P = 5,2·10⁻¹³ W"). Only a sign is tidied.
    double x = evaluate(formula, values);
    // Negative zero compares equal to 0, so this swaps -0 for +0 and leaves other values alone.
    if (x == 0)
        x = 0;
    if (!std::isfinite(x)) {
        if (overflows(formula, values))
            throw TooLargeError();
        throw std::runtime_error("intet reelt svar");
    }

    std::vector<StepRow> rows;
    rows.push_back({varSpan(name), mathImg(formula), "", false});
    // Starting from the formula's own text keeps a substitution that changes nothing visible from
    // adding a second, equal row.
    std::string shown = nodeHtml(formula, true);
    NodePtr t = substitute(formula, values, degreeNames);
    // Only the shown text decides whether a step is worth a row.
    for (int pass = 0; pass < kMaxFoldPasses && t->kind != Node::Num; ++pass) {
        std::string text = nodeHtml(t, true);
        if (text != shown) {
            rows.push_back({"", mathImg(t), "", false});
            shown = std::move(text);
        }
        t = foldConstants(t);
    }
    // A copy, so a hook that installs a scope of its own cannot pull itself away.
    const StepNoteHook hook = currentHook();
    std::string note;
    if (hook) {
        // The destructor puts the outer pointer back also when the hook throws or runs a stepEval
        // of its own.
        struct Noting {
            const std::map<std::string, double>* outer;
            ~Noting() { valuesNoted() = outer; }
        } noting{std::exchange(valuesNoted(), &values)};
        note = hook(name);
    }
    rows.push_back({"", "<b>" + fmtValUnit(x, unit) + "</b>", std::move(note), false});

    // Stored last: the hook still sees the values without this result, and an exception above
    // leaves the map unchanged.
    values[name] = x;
    return {x, eqTable(rows)};
}

StepResult stepEvalText(const std::string& name, const std::string& formula,
                        std::map<std::string, double>& values, const std::string& unit,
                        const std::set<std::string>* degreeNames) {
    return stepEval(name, parse(formula), values, unit, degreeNames);
}

} // namespace fl
