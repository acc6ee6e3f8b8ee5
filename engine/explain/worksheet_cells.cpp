#include "explain/worksheet_cells.h"

#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "explain/branch_explain.h"
#include "explain/explain_keys.h"

#include <cmath>

namespace fl {

namespace {

const char* const kUnknownCell = "<td class=\"mut\">—</td>";

std::string cellOpen(const CellContext& ctx, const std::string& key) {
    return ctx.givenKeys.count(key) ? "<td>" : "<td class=\"calc\">";
}

bool known(const CellContext& ctx, const std::string& key, double& value) {
    if (key.empty())
        return false;
    value = valueOrNaN(ctx.values, key);
    return std::isfinite(value);
}

} // namespace

std::string valueCell(const CellContext& ctx, const std::string& key, const std::string& unit) {
    double v = 0;
    if (!known(ctx, key, v))
        return kUnknownCell;
    // With a prefix, as the drawing above the table writes the same value.
    return cellOpen(ctx, key) + fmtPrefixed(v, unit) + "</td>";
}

std::string signedCell(const CellContext& ctx, const std::string& key, const std::string& unit,
                       const CNodePtr& node) {
    double v = 0;
    if (!known(ctx, key, v))
        return kUnknownCell;
    std::string mark;
    if (node && (node->isGroup || node->id == "root") &&
        nodeReactanceSign(node, ctx.values, ctx.capacitiveBranches) == -1)
        mark = " <span class=\"crumb\">kap.</span>";
    return cellOpen(ctx, key) + fmtPrefixed(std::abs(v), unit) + mark + "</td>";
}

std::string typeCell(const CellContext& ctx, const CNodePtr& node) {
    int sign = node ? nodeReactanceSign(node, ctx.values, ctx.capacitiveBranches) : 0;
    // Coils and capacitors whose currents cancel: no current under a voltage, so neither in phase
    // nor shifted. Without a voltage nothing flows anywhere, and the group is what it always is.
    if (node && node->isGroup && holdsReactance(node) &&
        valueOrNaN(ctx.values, currentKey(node)) == 0 &&
        valueOrNaN(ctx.values, voltageKey(node)) != 0)
        return "<td>resonans</td>";
    const char* text = sign > 0 ? "induktiv" : sign < 0 ? "kapacitiv" : "ohmsk";
    return std::string("<td>") + text + "</td>";
}

std::string capacitanceCell(const CellContext& ctx, const CNodePtr& node) {
    double v = 0;
    if (!node || node->kind != "C" || !known(ctx, node->label, v))
        return valueCell(ctx, node ? node->label : "", "F");
    // As typed and drawn: 22 µF, but 1 pF and 1 F, never 1·10⁻⁶ µF or 1000000 µF.
    return cellOpen(ctx, node->label) + fmtPrefixed(v, "F") + "</td>";
}

} // namespace fl
