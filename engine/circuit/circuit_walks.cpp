/*
 * Works on the circuit tree in two ways. The small collect, erase and copy steps handle a single
 * node and leave the walking to their caller, while the label list, the signature and the key
 * lookup go through the tree themselves. The rest turns value keys into Danish text:
 * describeQuantity tries whole keys first, then splits the key at its first underscore and lets
 * quantitySubject name what follows. collectCircuitNodes, quantitySubject and describeQuantity
 * read currentCircuit(), so their results depend on the working circuit as well as on their
 * arguments.
 */
#include "circuit/circuit_walks.h"

#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fl {

void collectComponentKeys(const CNodePtr& node, std::vector<std::string>& keys) {
    if (node->isGroup)
        return;
    keys.push_back(node->label);
    if (hasOwnResistance(node))
        keys.push_back("R_" + node->label);
}

void collectNodeKeys(const CNodePtr& node, std::vector<std::string>& keys) {
    if (node->isGroup && node->children.empty())
        return;
    keys.push_back(resistanceKey(node));
    keys.push_back(voltageKey(node));
    keys.push_back(currentKey(node));
}

void collectAngleKeys(const CNodePtr& node, std::set<std::string>& keys) {
    // The set holds a label shared by several nodes once.
    keys.insert("phi_" + node->label);
}

void eraseNodeUI(const CNodePtr& node, ValuesMap& values) {
    values.erase(voltageKey(node));
    values.erase(currentKey(node));
}

void copyComponentValues(const CNodePtr& node, const std::set<std::string>& excluded,
                         ValuesMap& dest, const ValuesMap& source) {
    if (node->isGroup)
        return;
    // The label and its "R_" key are checked against excluded separately: excluding "L1" still
    // copies "R_L1". A value missing in source overwrites the entry in dest with NaN rather than
    // leaving the old one.
    if (!excluded.count(node->label))
        dest[node->label] = valueOrNaN(source, node->label);
    const std::string r = "R_" + node->label;
    if (hasOwnResistance(node) && !excluded.count(r))
        dest[r] = valueOrNaN(source, r);
}

std::vector<std::string> collectCircuitNodes(const ValuesMap& values) {
    std::vector<std::string> labels;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (n->isGroup)
            return;
        // An infinite value counts as missing too. A coil "L1" with a value but no "R_L1" is
        // listed once, as "L1".
        if (!std::isfinite(valueOrNaN(values, n->label)) ||
            (hasOwnResistance(n) && !std::isfinite(valueOrNaN(values, "R_" + n->label))))
            labels.push_back(n->label);
    });
    return labels;
}

std::string subtreeSignature(const CNodePtr& node, const ValuesMap& values) {
    if (!node->isGroup) {
        // The label stays out of the text, so R1 and R2 with equal values match, as do values that
        // differ only beyond the eighth digit.
        std::string s = node->kind + ":" + fmtNum(valueOrNaN(values, node->label), 8);
        if (hasOwnResistance(node)) {
            s += '/';
            s += fmtNum(valueOrNaN(values, "R_" + node->label), 8);
        }
        return s;
    }
    std::vector<std::string> parts;
    for (const auto& c : node->children)
        parts.push_back(subtreeSignature(c, values));
    // Sorting makes the order of branches irrelevant, but nesting still counts: a group inside a
    // group keeps its own brackets and does not match the same components laid flat.
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (std::size_t k = 0; k < parts.size(); ++k)
        joined += (k ? "," : "") + parts[k];
    return node->kind + "(" + joined + ")";
}

bool subtreeHasComponentKey(const CNodePtr& subtree, const std::string& key) {
    bool found = false;
    forEachNode(subtree, [&](const CNodePtr& n) {
        // "R_" + label matches for a component of any kind, also one without its own resistance,
        // unlike in collectComponentKeys.
        if (!n->isGroup && (key == n->label || key == "R_" + n->label))
            found = true;
    });
    return found;
}

bool isKindLabel(const std::string& text, char kind) {
    // The length test matters: all_of is true for an empty range, so a lone "R" would otherwise
    // pass as a numbered label.
    return text.size() >= 2 && text[0] == kind &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quantitySubject(const std::string& suffix) {
    // Numbered labels are settled before the tree is searched; the bare letters come after it, so
    // "C" means the capacitors only when no group other than the root is labelled C.
    if (isKindLabel(suffix, 'R'))
        return "ohmsk modstand " + suffix.substr(1);
    if (isKindLabel(suffix, 'L'))
        return "spole " + suffix.substr(1);
    if (isKindLabel(suffix, 'C'))
        return "kondensator " + suffix.substr(1);
    // Groups are lettered A, B, C, …: group C is no set of capacitors, nor group L of coils.
    std::string group;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (group.empty() && n->isGroup && n->id != "root" && n->label == suffix)
            group = (n->kind == "P" ? "parallelgruppe " : "seriegruppe ") + suffix;
    });
    if (!group.empty())
        return group;
    if (suffix == "R")
        return "de ohmske modstande";
    if (suffix == "L")
        return "spolerne";
    if (suffix == "C")
        return "kondensatorerne";
    return varSpan(suffix);
}

std::string describeQuantity(const std::string& key) {
    static const std::map<std::string, std::string> table{
        {"U", "kildespændingen"},
        {"I", "den samlede strøm fra kilden"},
        {"Z", "kredsens samlede impedans"},
        {"X_tot", "kredsens samlede reaktans"},
        {"P", "den samlede aktive effekt"},
        {"Q", "den samlede reaktive effekt"},
        {"S", "den samlede tilsyneladende effekt"},
        {"cosphi", "kredsens effektfaktor"},
        {"phi", "faseforskydningen mellem U og I"},
        {"Iw", "den samlede virkestrøm (i fase med U)"},
        {"Ib", "den samlede reaktive strøm"},
        {"f", "frekvensen"},
        {"U_h", "en hjælpespænding at regne med"},
        {"I_h", "den samlede strøm ved hjælpespændingen"},
        {"P_tot", "den samlede effekt"},
        {"Iw_h", "virkestrømmen ved hjælpespændingen"},
        {"Ib_h", "den reaktive strøm ved hjælpespændingen"},
    };
    // Caught before the split below, which would take "Rtot" as the subject.
    if (key == "U_Rtot")
        return "spændingen over den ohmske del " + varSpan("R_tot");
    // Kept out of the static table, which is built once, because the wording follows the circuit's
    // mode at the time of the call.
    if (key == "R_tot")
        return currentCircuit().mode == "ac" ? "kredsens ækvivalente modstand (den ohmske del)"
                                             : "kredsens samlede modstand";
    // Whole keys go before the split: "P_tot" would otherwise be read as the power in a subject
    // called "tot".
    if (const auto it = table.find(key); it != table.end())
        return it->second;
    const auto cut = key.find('_');
    // A key with nothing after the underscore, such as the root's "phi_", gets no description.
    if (cut == std::string::npos || cut + 1 == key.size())
        return "";
    const std::string prefix = key.substr(0, cut);
    const std::string suffix = key.substr(cut + 1);
    // Text before and after the subject: "Iw_R1" becomes "virkestrømmen i " + "ohmsk modstand 1" +
    // " (i fase med U)".
    static const std::map<std::string, std::pair<std::string, std::string>> rules{
        {"U", {"spændingen over ", ""}},
        {"I", {"strømmen gennem ", ""}},
        {"Z", {"impedansen af ", ""}},
        {"R", {"den ohmske modstand i ", ""}},
        {"P", {"den aktive effekt i ", ""}},
        {"Q", {"den reaktive effekt i ", ""}},
        {"S", {"den tilsyneladende effekt i ", ""}},
        {"cosphi", {"effektfaktoren for ", ""}},
        {"phi", {"vinklen mellem U og strømmen i ", ""}},
        {"Iw", {"virkestrømmen i ", " (i fase med U)"}},
        {"Ib", {"den reaktive strøm i ", ""}},
        {"Ih", {"strømmen i ", " ved hjælpespændingen"}},
    };
    // The wording for X depends on the subject, so it has no entry in rules: "X_L1" gives "den
    // induktive reaktans i spole 1", while a bare "X_L" falls through to "reaktansen i …".
    if (prefix == "X") {
        const std::string s = quantitySubject(suffix);
        if (isKindLabel(suffix, 'L'))
            return "den induktive reaktans i " + s;
        if (isKindLabel(suffix, 'C'))
            return "den kapacitive reaktans i " + s;
        return "reaktansen i " + s;
    }
    const auto rule = rules.find(prefix);
    if (rule == rules.end())
        return "";
    return rule->second.first + quantitySubject(suffix) + rule->second.second;
}

} // namespace fl
