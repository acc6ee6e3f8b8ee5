/*
 * Builds shared text for a solver's answer: a lookup from quantity key to description, and the
 * lines that report steps whose held and computed values differ.
 */
#include "tools/tool_out.h"

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "tools/solver_format.h"

namespace fl {

std::function<std::string(const std::string&)>
mapDescriber(std::map<std::string, std::string> table) {
    // The lambda owns the table through the move, so it stays usable after this call returns.
    return [table = std::move(table)](const std::string& key) -> std::string {
        const auto it = table.find(key);
        return it == table.end() ? std::string() : plainDescription(it->second);
    };
}

std::string checkLines(const std::vector<StepMismatch>& checks) {
    std::vector<std::string> lines;
    lines.reserve(checks.size());
    for (const auto& c : checks)
        lines.push_back(c.step.explanation + ": " + varSpan(c.step.key) + " = " +
                        fmtNum(c.held, 5) + ", men formlen giver " + fmtNum(c.computed, 5));
    return join(lines, "<br>");
}

} // namespace fl
