/*
 * Puts single formula evaluations together into the HTML that explanations are built from. The
 * functions share the caller's values map through a context, so a value worked out by one call is
 * known to the next, and the order of calls decides whether explainOrCheck computes a key or
 * checks it.
 */
#include "explain/explain_blocks.h"

#include "catalogue/units.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_walks.h"
#include "core/step_eval.h"
#include "core/text_util.h"

namespace fl {

void addExplainedBlock(BlockContext& ctx, const std::string& title, const std::string& pages,
                       const ExplainItems& items, const std::string& lead) {
    std::string html = lead;
    for (const auto& [key, formula] : items)
        html += stepEvalText(key, formula, ctx.values, unitForSymbol(key), &ctx.degreeNames).html;
    ctx.steps.push_back({title, pages, html, "", ""});
}

std::string explainUnlessKnown(ExplainContext& ctx, const std::string& key,
                               const std::string& formula, const std::string& unit) {
    if (hasFinite(ctx.values, key))
        return "";
    return stepEvalText(key, formula, ctx.values, unit, &ctx.degreeNames).html;
}

std::string explainCheck(ExplainContext& ctx, const std::string& key, const std::string& formula,
                         const std::string& unit) {
    // The evaluation stores its result under the key. Done on the real map, it would overwrite the
    // held value, and the verdict would compare the number with itself.
    ValuesMap copy = ctx.values;
    const StepResult r = stepEvalText(key, formula, copy, unit, &ctx.degreeNames);
    return r.html + verdictPara(r.value, valueOrNaN(ctx.values, key));
}

std::string hintPara(const std::string& html) {
    return "<p class=\"hint0\">" + html + "</p>";
}

std::string explainOrCheck(ExplainContext& ctx, const std::string& key, const std::string& formula,
                           const std::string& unit) {
    return hasFinite(ctx.values, key) ? explainCheck(ctx, key, formula, unit)
                                      : explainUnlessKnown(ctx, key, formula, unit);
}

CapacitiveNote::CapacitiveNote(const std::string& key)
    : scope_([key](const std::string& name) {
          // The key is captured by value because the scope keeps this function after the
          // constructor returns. Other names get their usual note, and an empty note stays empty.
          std::string note = describeQuantity(name);
          if (name == key && !note.empty())
              note += " (kapacitiv)";
          return note;
      }) {}

} // namespace fl
