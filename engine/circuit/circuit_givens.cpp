#include "circuit/circuit_givens.h"

#include "catalogue/units.h"
#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

std::string nodeName(const CNodePtr& node) {
    if (node->isGroup)
        return "gruppe " + node->label;
    return lower(kindNames().at(node->kind)) + " " + node->label;
}

// Follows the recorded references from start; true when they lead back to key.
bool leadsTo(const SameValuePairs& pairs, std::string start, const std::string& key) {
    for (std::size_t hops = 0; hops <= pairs.size(); ++hops) {
        if (start == key)
            return true;
        const auto it = std::find_if(pairs.begin(), pairs.end(),
                                     [&](const auto& p) { return p.first == start; });
        if (it == pairs.end())
            return false;
        start = it->second;
    }
    return true;
}

} // namespace

bool hasKey(const ValuesMap& values, const std::string& key) {
    return values.count(key) != 0;
}

bool hasFinite(const ValuesMap& values, const std::string& key) {
    const auto it = values.find(key);
    return it != values.end() && std::isfinite(it->second);
}

void addGivenRow(GivenContext& ctx, const std::string& key, const std::string& text,
                 const std::string& description) {
    bool empty = false;
    const double x = parseNumber(text, &empty);
    if (empty)
        return;
    if (!std::isfinite(x)) {
        ctx.unreadable.push_back(description);
        return;
    }
    ctx.values[key] = x;
    ctx.givenKeys.insert(key);
    ctx.rows.push_back("<div>" + eqHtml(key, text, x, unitForSymbol(key)) +
                       " <span class=\"crumb\">– " + description + "</span></div>");
}

void addSameValueRow(GivenContext& ctx, const std::string& key, const std::string& reference,
                     bool ownResistance, const CNodePtr& node) {
    const auto it = ctx.componentIndex.find(reference);
    const bool kindFits =
        it != ctx.componentIndex.end() &&
        (ownResistance ? it->second->kind == "L" : it->second->kind == node->kind);
    const std::string refKey = ownResistance ? "R_" + reference : reference;
    if (!kindFits || reference == node->label || leadsTo(ctx.sameValuePairs, refKey, key)) {
        ctx.badReferences.push_back(varSpan(key) + " = " + htmlEscape(reference));
        return;
    }
    ctx.sameValuePairs.emplace_back(key, refKey);
    ctx.rows.push_back("<div>" + varSpan(key) + " = " + varSpan(refKey) +
                       " <span class=\"crumb\">– samme værdi (opgivet)</span></div>");
}

void readNodeGivens(const CNodePtr& node, bool ac, const std::string& shape,
                    const CNodePtr& topGroup, GivenContext& ctx) {
    if (node->id == "root")
        return;
    const std::string name = nodeName(node);
    if (node->isGroup) {
        if (!ac)
            addGivenRow(ctx, resistanceKey(node), node->givenR, "samlet modstand i " + name);
    } else {
        const std::string ref = parseSameAsRef(node->value);
        if (!ref.empty())
            addSameValueRow(ctx, node->label, ref, false, node);
        else
            addGivenRow(ctx, node->label, node->value,
                        node->kind == "R"   ? "modstand"
                        : node->kind == "L" ? "induktans"
                                            : "kapacitet");
        if (ac && node->kind == "L") {
            const std::string ownRef = parseSameAsRef(node->ownR);
            if (!ownRef.empty())
                addSameValueRow(ctx, "R_" + node->label, ownRef, true, node);
            else if (ownResistance(node) == 2)
                addGivenRow(ctx, "R_" + node->label, node->ownR, "spolens egen (ohmske) modstand");
        }
    }

    if (shape == "par") {
        if (node == topGroup)
            return;
        const bool branch =
            topGroup && std::find(topGroup->children.begin(), topGroup->children.end(), node) !=
                            topGroup->children.end();
        if (branch) {
            if (!hasKey(ctx.values, "U"))
                addGivenRow(ctx, "U", node->givenU,
                            "spænding over " + name +
                                " (= kildespændingen, fordi grenene er parallelle)");
        } else {
            addGivenRow(ctx, voltageKey(node), node->givenU, "spænding over " + name);
        }
        addGivenRow(ctx, currentKey(node), node->givenI, "strøm gennem " + name);
    } else if (shape == "series") {
        if (!trim(node->givenI).empty() && !hasKey(ctx.values, "I"))
            addGivenRow(ctx, "I", node->givenI,
                        "strøm gennem " + name + " (i serie er strømmen den samme overalt)");
        addGivenRow(ctx, voltageKey(node), node->givenU, "spænding over " + name);
    } else {
        addGivenRow(ctx, voltageKey(node), node->givenU, "spænding over " + name);
        addGivenRow(ctx, currentKey(node), node->givenI, "strøm gennem " + name);
        if (shape == "dc")
            addGivenRow(ctx, powerKey(node), node->givenP, "effekt i " + name);
    }
}

void indexComponents(const CNodePtr& node, std::map<std::string, CNodePtr>& index) {
    if (!node->isGroup)
        index[node->label] = node;
}

void scanCircuitKinds(const CNodePtr& node, bool& reactive, bool& subgroup) {
    if (node->kind == "L" || node->kind == "C")
        reactive = true;
    if (node->isGroup && node->id != "root")
        subgroup = true;
}

void collectUnknownKeys(const CNodePtr& node, const ValuesMap& values,
                        const std::set<std::string>& sameValueKeys,
                        std::vector<std::string>& unknowns, bool ac) {
    if (node->isGroup)
        return;
    auto add = [&](const std::string& key) {
        if (!hasFinite(values, key) && !sameValueKeys.count(key))
            unknowns.push_back(key);
    };
    add(node->label);
    if (ac && node->kind == "L" && hasOwnResistance(node))
        add("R_" + node->label);
}

void collectIdealCoils(const CNodePtr& node, std::vector<CNodePtr>& coils) {
    if (!node->isGroup && node->kind == "L" && trim(node->ownR).empty() &&
        parseSameAsRef(node->value).empty())
        coils.push_back(node);
}

void checkComponentValue(std::vector<std::string>& warnings, const CNodePtr& node) {
    if (node->isGroup || isMeter(node) || !parseSameAsRef(node->value).empty())
        return;
    const std::string t = trim(node->value);
    const double x = parseNumber(t);
    if (!std::isfinite(x))
        return;
    const bool cap = node->kind == "C" && x >= 0.01;
    const bool coil = node->kind == "L" && x > 20;
    if (!cap && !coil)
        return;
    const std::string num = fmtNum(x, 5);
    std::string msg = "<b>" + varSpan(node->label) + " = " + num;
    if (cap)
        msg += " F</b> er urealistisk stort – kondensatorer er normalt på nogle µF (mikrofarad). "
               "Mente du " +
               num + " µF? ";
    else
        msg += " H</b> er urealistisk stort – spoler er normalt højst nogle få henry. Mente du " +
               num + " mH? ";
    if (isPlainNumber(t))
        msg += fixChip("comp|" + node->id + "|" + t + (cap ? "u" : "m"),
                       "Ret til " + num + (cap ? " µF" : " mH"));
    else
        msg += cap ? "Skriv fx 47u for 47 µF." : "Skriv fx 80m for 80 mH.";
    warnings.push_back(msgBox(msg, true));
}

std::vector<std::string> circuitInputWarnings() {
    std::vector<std::string> warnings;
    forEachNode(currentCircuit().root,
                [&](const CNodePtr& n) { checkComponentValue(warnings, n); });
    return warnings;
}

std::string fixChip(const std::string& link, const std::string& label) {
    return "<a class=\"chip big\" href=\"fix:" + htmlAttrEscape(link) + "\">" + label + "</a>";
}

} // namespace fl
