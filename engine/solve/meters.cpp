/*
 * Takes the meters out of the circuit before a solve and works out what they show afterwards.
 * prepareMeters strips or converts them in a copy of the tree, tidies the groups left behind,
 * turns readings into givens and installs the copy as root. restoreRoot must later put the drawn
 * tree back, and meterExplanation turns the solved values into one row per meter. MeterInfo
 * carries the original root and the meter list between these calls.
 */
#include "solve/meters.h"

#include <cmath>

#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "core/text_util.h"

namespace fl {

namespace {

bool isAmmeter(const std::string& kind) {
    return kind == "A";
}

std::string meterName(const CNodePtr& node) {
    const auto it = kindNames().find(node->kind);
    return lower(it == kindNames().end() ? node->kind : it->second) + " " + node->label;
}

// The quantity under the meter's own label, such as I_A1 for an ammeter labelled A1. A converted
// meter has its given and its result under this same key.
std::string ownKey(const MeterReading& m) {
    return (isAmmeter(m.kind) ? "I_" : "U_") + m.label;
}

} // namespace

// Edits the group in place, so it has to be given a copy of the drawn tree. The walk goes on after
// a misplaced meter, and a later error overwrites an earlier one.
void checkMeterPlacement(const CNodePtr& group, MeterInfo& info, std::string& error) {
    if (!group || !group->isGroup)
        return;
    std::vector<CNodePtr> kept;
    for (const CNodePtr& child : group->children) {
        if (!isMeter(child)) {
            checkMeterPlacement(child, info, error);
            kept.push_back(child);
            continue;
        }
        MeterReading m;
        m.id = child->id;
        m.label = child->label;
        m.kind = child->kind;
        m.reading = trim(child->value);
        m.name = meterName(child);
        const bool ammeter = isAmmeter(child->kind);
        // Without a readable own resistance the meter is ideal and leaves the tree. Its parent
        // group is remembered, because that group's current or voltage is what the meter shows.
        if (!std::isfinite(parseNumberIn(child->ownR, "\u03a9"))) {
            if (ammeter && group->kind == "P")
                error = varSpan(child->label) +
                        ": et amperemeter må ikke sidde alene parallelt – det kortslutter (et "
                        "ideelt amperemeter har ingen modstand). Sæt det i serie.";
            else if (!ammeter && group->kind == "S")
                error = varSpan(child->label) +
                        ": et voltmeter skal sidde parallelt med det, det måler over – ikke i "
                        "serie.";
            m.parent = group;
            info.meters.push_back(std::move(m));
            continue;
        }
        m.converted = true;
        if (!m.reading.empty())
            info.givens.push_back(
                {(ammeter ? "I_" : "U_") + m.label, m.reading, m.name + " viser"});
        info.meters.push_back(std::move(m));
        // The meter stays as a resistor of its own resistance. An ammeter A1 reading 2 with 0.5 Ω
        // becomes R = 0.5 with the given I_A1 = 2. The reading was saved above, since value is
        // overwritten here.
        child->origKind = child->kind;
        child->kind = "R";
        child->value = child->ownR;
        child->givenU.clear();
        child->givenI.clear();
        child->givenP.clear();
        kept.push_back(child);
    }
    group->children = std::move(kept);
}

// Works from the leaves up and returns the node that takes this one's place. In a series of R1 and
// a parallel group of R2 and V1, removing V1 leaves R2 alone, so R2 replaces the group and V1's
// parent leads to R2.
CNodePtr simplifyTree(const CNodePtr& node, ReplacementMap& replaced,
                      const std::vector<CNodePtr>& meterGroups) {
    if (!node || !node->isGroup)
        return node;
    std::vector<CNodePtr> kept;
    for (const CNodePtr& child : node->children) {
        CNodePtr s = simplifyTree(child, replaced, meterGroups);
        // A dropped empty group gets no replacement entry, so prepareMeters can still find it
        // empty and report it.
        if (s->isGroup && s->children.empty())
            continue;
        // A nested group of the same kind is normally merged into its parent. One that a meter
        // measures stays whole: a voltmeter across R2 and R3 in series needs that pair as a group
        // of its own.
        bool measured = false;
        for (const CNodePtr& g : meterGroups)
            measured = measured || followReplacements(replaced, g) == s;
        if (s->isGroup && s->kind == node->kind && !measured) {
            replaced[s->id] = node;
            kept.insert(kept.end(), s->children.begin(), s->children.end());
            continue;
        }
        kept.push_back(std::move(s));
    }
    node->children = std::move(kept);
    if (node->id != "root" && node->children.size() == 1) {
        replaced[node->id] = node->children.front();
        return node->children.front();
    }
    return node;
}

// Each entry is only one hop, so a group replaced by another replaced group needs the whole chain.
// The limit of 50 ends the loop if entries form a cycle.
CNodePtr followReplacements(const ReplacementMap& replaced, CNodePtr node) {
    for (int i = 0; i < 50 && node; ++i) {
        const auto it = replaced.find(node->id);
        if (it == replaced.end() || it->second == node)
            break;
        node = it->second;
    }
    return node;
}

// Returns null when there are no meters, and an info with error set when the circuit cannot be
// used. In both cases the root is not replaced.
std::shared_ptr<MeterInfo> prepareMeters() {
    Circuit& c = currentCircuit();
    bool any = false;
    forEachNode(c.root, [&](const CNodePtr& n) { any = any || isMeter(n); });
    if (!any)
        return nullptr;
    renumberCircuit();
    auto info = std::make_shared<MeterInfo>();
    info->root = c.root;
    const CNodePtr copy = cloneNode(c.root);
    std::string error;
    checkMeterPlacement(copy, *info, error);
    if (!error.empty()) {
        info->error = error;
        return info;
    }
    ReplacementMap replaced;
    std::vector<CNodePtr> meterGroups;
    for (const MeterReading& m : info->meters)
        if (!m.converted)
            meterGroups.push_back(m.parent);
    const CNodePtr simple = simplifyTree(copy, replaced, meterGroups);
    if (simple->children.empty()) {
        info->error = "Tegn mindst én komponent ud over målerne.";
        return info;
    }
    for (MeterReading& m : info->meters) {
        if (m.converted)
            continue;
        const CNodePtr f = followReplacements(replaced, m.parent);
        const bool ammeter = isAmmeter(m.kind);
        // An ammeter alone in a series branch leaves an empty group, as in R1 parallel to a branch
        // holding only A1. That branch would be a plain wire across R1.
        if (ammeter && f->isGroup && f->kind == "S" && f->id != "root" && f->children.empty()) {
            info->error = varSpan(m.label) + " sidder alene i en gren og kortslutter den.";
            return info;
        }
        m.measured = f;
        m.key = ammeter ? currentKey(f) : voltageKey(f);
        if (!m.reading.empty())
            info->givens.push_back({m.key, m.reading,
                                    m.name + " viser (= " + (ammeter ? "strømmen" : "spændingen") +
                                        " " + varSpan(m.key) + ")"});
    }
    // The swap comes after the last error return, so a failed preparation leaves the drawn tree in
    // place.
    c.root = simple;
    c.rootReplaced = true;
    return info;
}

// Accepts the null from prepareMeters, and a second call does nothing, so it cannot overwrite a
// root set since the first.
void restoreRoot(const std::shared_ptr<MeterInfo>& info) {
    if (!info || info->restored)
        return;
    Circuit& c = currentCircuit();
    c.root = info->root;
    c.rootReplaced = false;
    info->restored = true;
}

std::vector<SheetStep> meterExplanation(const MeterInfo& info, ValuesMap& values) {
    std::vector<SheetStep> rows;
    const Circuit& c = currentCircuit();
    for (const MeterReading& m : info.meters) {
        const bool ammeter = isAmmeter(m.kind);
        const std::string unit = ammeter ? "A" : "V";
        const std::string k = ownKey(m);
        const std::string what = ammeter ? "Amperemeteret " : "Voltmeteret ";
        if (m.converted) {
            const double v = valueOrNaN(values, k);
            if (!std::isfinite(v))
                continue;
            SheetStep row;
            row.title = what + varSpan(m.label) + " (med indre modstand) viser";
            row.body = eqTable({{varSpan(k), "<b>" + fmtValUnit(v, unit) + "</b>",
                                 "regnet som en modstand i kredsen", false}});
            rows.push_back(std::move(row));
            continue;
        }
        double v = valueOrNaN(values, m.key);
        if (ammeter && !std::isfinite(v) && std::isfinite(valueOrNaN(values, "I")) &&
            c.mode == "ac") {
            bool groups = false;
            for (const CNodePtr& child : c.root->children)
                groups = groups || child->isGroup;
            if (!groups)
                v = values["I"];
        }
        if (!std::isfinite(v))
            continue;
        // The fallback value goes into a copy, so the explanation can use it without adding the
        // measured key to the caller's values. Only the meter's own key is stored there.
        ValuesMap copy = values;
        copy[m.key] = v;
        SheetStep row;
        row.title = what + varSpan(m.label) +
                    (ammeter ? " sidder i serie og viser strømmen dér"
                             : " sidder parallelt og viser spændingen dér");
        row.body = stepEvalText(k, m.key, copy, unit, nullptr).html;
        rows.push_back(std::move(row));
        values[k] = v;
    }
    return rows;
}

} // namespace fl
