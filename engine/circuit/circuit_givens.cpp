/*
 * Turns the texts typed into a circuit's nodes into known values, HTML rows for the list of givens
 * and Danish messages about texts that cannot be used. The component index has to be filled first,
 * since readNodeGivens looks references up in it. Numbers pass through addRow, which stores the
 * value, marks the key as given and writes the row in one go, while a reference such as "=R1"
 * stores only a pair of keys. The unknowns can be collected once the values and pairs are
 * complete. The range and plausibility checks work on the nodes alone and leave the GivenContext
 * untouched.
 */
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

// Uses at(), so a leaf whose kind is missing from kindNames throws instead of getting a fallback
// name.
std::string nodeName(const CNodePtr& node) {
    if (node->isGroup)
        return "gruppe " + node->label;
    return lower(kindNames().at(node->kind)) + " " + node->label;
}

// A meter that meter preparation turned into a resistor, by its own kind.
std::string originalMeterName(const CNodePtr& node) {
    return lower(kindNames().at(node->origKind.empty() ? node->kind : node->origKind)) + " " +
           node->label;
}

bool isConvertedMeter(const CNodePtr& node) {
    return node->origKind == "A" || node->origKind == "V";
}

// addGivenRow with the row written under its own symbol and unit, and the text named apart
// when it cannot be read.
void addRow(GivenContext& ctx, const std::string& key, const std::string& symbol,
            const std::string& unit, const std::string& text, const std::string& description,
            const std::string& unreadableName) {
    // The flag separates a blank field, which is passed over in silence, from text that gives no
    // finite number, which is reported as unreadable.
    bool empty = false;
    const double x = parseNumberIn(text, unit, &empty);
    if (empty)
        return;
    if (!std::isfinite(x)) {
        ctx.unreadable.push_back(unreadableName);
        return;
    }
    // A second call with the same key would overwrite the value and add another row, which is why
    // readNodeGivens tests hasKey before it fills the shared keys U and I.
    ctx.values[key] = x;
    ctx.givenKeys.insert(key);
    ctx.rows.push_back("<div>" + eqHtml(symbol, text, x, unit) + " <span class=\"crumb\">– " +
                       description + "</span></div>");
}

std::string valueWord(const std::string& kind) {
    return kind == "R" ? "modstand" : kind == "L" ? "induktans" : "kapacitet";
}

// The typed text as a number in unit, NaN when it is empty, unreadable or a reference.
double typedNumber(const std::string& text, const std::string& unit) {
    // A reference has no number of its own to judge, so NaN makes the range checks pass over it.
    if (!parseSameAsRef(text).empty())
        return std::nan("");
    return parseNumberIn(text, unit);
}

// The rule is inserted as it stands and ends the sentence, so it must be finished HTML text with
// its own full stop.
std::string rangeMessage(const std::string& key, double x, const std::string& unit,
                         const std::string& rule) {
    return "<b>" + varSpan(key) + " = " + fmtPrefixed(x, unit) + "</b> kan ikke bruges – " + rule;
}

// Follows the recorded references from start; true when they lead back to key.
bool leadsTo(const SameValuePairs& pairs, std::string start, const std::string& key) {
    // A chain without a loop follows each pair at most once, so pairs.size() hops are enough. With
    // R1 = R2 and R2 = R3 recorded, a new R3 = R1 starts at R1 and reaches R3 at hops 2, the last
    // round allowed by <=.
    for (std::size_t hops = 0; hops <= pairs.size(); ++hops) {
        if (start == key)
            return true;
        const auto it = std::find_if(pairs.begin(), pairs.end(),
                                     [&](const auto& p) { return p.first == start; });
        if (it == pairs.end())
            return false;
        start = it->second;
    }
    // More hops than pairs means the chain circles without meeting key; it counts as a loop too,
    // so the reference is refused.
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
    // The key doubles as the symbol in the row and decides the unit; a value whose key and symbol
    // differ has to go through addRow directly.
    addRow(ctx, key, key, unitForSymbol(key), text, description, description);
}

void addSameValueRow(GivenContext& ctx, const std::string& key, const std::string& reference,
                     bool ownResistance, const CNodePtr& node) {
    const auto it = ctx.componentIndex.find(reference);
    // An own resistance can only be set equal to another coil's: "=L2" typed in L1's
    // own-resistance text gives R_L1 = R_L2, while "=R1" there is a bad reference. For a component
    // value both nodes must be of the same kind.
    const bool kindFits =
        it != ctx.componentIndex.end() &&
        (ownResistance ? it->second->kind == "L" : it->second->kind == node->kind);
    const std::string refKey = ownResistance ? "R_" + reference : reference;
    // The loop test uses refKey, not the typed reference, because the pairs are recorded with the
    // R_ prefix for own resistances.
    if (!kindFits || reference == node->label || leadsTo(ctx.sameValuePairs, refKey, key)) {
        ctx.badReferences.push_back(varSpan(key) + " = " + htmlEscape(reference));
        return;
    }
    // Only the link is stored. The key gets no entry in values or givenKeys here, so hasFinite
    // stays false for it unless something else supplies the value.
    ctx.sameValuePairs.emplace_back(key, refKey);
    ctx.rows.push_back("<div>" + varSpan(key) + " = " + varSpan(refKey) +
                       " <span class=\"crumb\">– samme værdi (opgivet)</span></div>");
}

void readNodeGivens(const CNodePtr& node, bool ac, const std::string& shape,
                    const CNodePtr& topGroup, GivenContext& ctx) {
    if (node->id == "root")
        return;
    const std::string name = nodeName(node);
    // A group's typed total resistance counts in direct current only; in AC the text is ignored.
    if (node->isGroup) {
        if (!ac)
            addGivenRow(ctx, resistanceKey(node), node->givenR, "samlet modstand i " + name);
    } else {
        const std::string ref = parseSameAsRef(node->value);
        if (isConvertedMeter(node)) {
            // Its value is the meter's internal resistance, computed under the meter's label.
            const std::string description = "indre modstand i " + originalMeterName(node);
            // The key is the plain label, for instance A1, while the row shows R_A1 in ohm, so the
            // reader does not take the number for a current.
            addRow(ctx, node->label, "R_" + node->label, "\u03a9", node->value, description,
                   description);
        } else if (!ref.empty()) {
            addSameValueRow(ctx, node->label, ref, false, node);
        } else {
            // Text that starts with "=" but is no well-formed reference also lands here, because
            // parseSameAsRef returns "" for it.
            const std::string word = valueWord(node->kind);
            addRow(ctx, node->label, node->label, unitForSymbol(node->label), node->value, word,
                   word + " " + node->label);
        }
        if (ac && node->kind == "L") {
            const std::string ownRef = parseSameAsRef(node->ownR);
            const std::string key = "R_" + node->label;
            // Only code 2, a typed text, is read as a number. A "?" gives code 1 and is left for
            // collectUnknownKeys to list, and an empty text means an ideal coil.
            if (!ownRef.empty())
                addSameValueRow(ctx, key, ownRef, true, node);
            else if (ownResistance(node) == 2)
                addRow(ctx, key, key, unitForSymbol(key), node->ownR,
                       "spolens egen (ohmske) modstand", "egen modstand i " + nodeName(node));
        }
    }

    // The shape decides which voltages and currents coincide with those of the whole circuit and
    // so share the keys U and I.
    if (shape == "par") {
        // The top group's resistance has already been read above in direct current; its typed
        // voltage, current and power are not read in this shape.
        if (node == topGroup)
            return;
        // Only direct children of the top group are branches. A node deeper down has a voltage of
        // its own, and with a null topGroup no node counts as a branch.
        const bool branch =
            topGroup && std::find(topGroup->children.begin(), topGroup->children.end(), node) !=
                            topGroup->children.end();
        if (branch) {
            // The first finite voltage wins: with 12 typed on one branch and 10 on a later one, U
            // stays 12 and the 10 gives no row. An unreadable text stores nothing, so the next
            // branch can still supply U.
            if (!hasKey(ctx.values, "U"))
                addGivenRow(ctx, "U", node->givenU,
                            "spænding over " + name +
                                " (= kildespændingen, fordi grenene er parallelle)");
        } else {
            addGivenRow(ctx, voltageKey(node), node->givenU, "spænding over " + name);
        }
        addGivenRow(ctx, currentKey(node), node->givenI, "strøm gennem " + name);
    } else if (shape == "series") {
        // As with U above, one current serves the whole chain and the first readable one is kept.
        if (!trim(node->givenI).empty() && !hasKey(ctx.values, "I"))
            addGivenRow(ctx, "I", node->givenI,
                        "strøm gennem " + name + " (i serie er strømmen den samme overalt)");
        addGivenRow(ctx, voltageKey(node), node->givenU, "spænding over " + name);
    } else {
        addGivenRow(ctx, voltageKey(node), node->givenU, "spænding over " + name);
        addGivenRow(ctx, currentKey(node), node->givenI, "strøm gennem " + name);
        // Typed power is read for the "dc" shape alone.
        if (shape == "dc")
            addGivenRow(ctx, powerKey(node), node->givenP, "effekt i " + name);
    }
}

// isMeter looks at the current kind, so this acts on nodes that still have kind A or V, not on
// those already turned into resistors.
void readMeterResistance(const CNodePtr& node, std::vector<std::string>& unreadable) {
    if (node->isGroup || !isMeter(node))
        return;
    const std::string t = trim(node->ownR);
    if (!t.empty() && t != "?" && !std::isfinite(parseNumberIn(t, "\u03a9")))
        unreadable.push_back("indre modstand i " + originalMeterName(node));
}

// NaN from typedNumber ends each check early, so empty, unreadable and referring texts give no
// message here.
std::string typedRangeProblem(const CNodePtr& node, const std::string& field, bool ac) {
    if (node->id == "root")
        return "";
    const std::string ohm = "\u03a9";
    if (node->isGroup) {
        const double x = typedNumber(node->givenR, ohm);
        if (field != "R" || ac || !std::isfinite(x) || x > 0)
            return "";
        return rangeMessage(resistanceKey(node), x, ohm,
                            "en samlet modstand skal være større end 0 " + ohm + ".");
    }
    // Taking the original kind lets the check give the same answer before and after meter
    // preparation.
    const std::string& kind = isConvertedMeter(node) ? node->origKind : node->kind;
    if (kind == "A" || kind == "V") {
        // A meter's resistance is judged from ownR, the text the user typed, even when the node
        // has been converted and carries the resistance in value.
        const double x = typedNumber(node->ownR, ohm);
        if (field != "r" || !std::isfinite(x) || x > 0)
            return "";
        const bool ammeter = kind == "A";
        return rangeMessage("R_" + node->label, x, ohm,
                            std::string(ammeter ? "amperemeterets" : "voltmeterets") +
                                " indre modstand skal være større end 0 " + ohm +
                                ". Lad feltet stå tomt for et ideelt " +
                                (ammeter ? "amperemeter." : "voltmeter."));
    }
    if (field == "v") {
        const auto unit = kindUnits().find(kind);
        const std::string u = unit == kindUnits().end() ? "" : unit->second;
        const double x = typedNumber(node->value, u);
        if (!std::isfinite(x) || x > 0)
            return "";
        return rangeMessage(node->label, x, u,
                            "en " + valueWord(kind) + " skal være større end 0 " + u + ".");
    }
    // Zero is allowed here, unlike for a meter: a coil without own resistance is ideal, so only a
    // number below 0 is refused.
    if (field == "r" && ac && kind == "L") {
        const double x = typedNumber(node->ownR, ohm);
        if (!std::isfinite(x) || x >= 0)
            return "";
        return rangeMessage("R_" + node->label, x, ohm,
                            "spolens egen modstand kan ikke være negativ. Lad feltet stå tomt "
                            "for en ideel spole.");
    }
    return "";
}

// One coil can give two messages in AC, for example when its value is 0 and its own resistance is
// -3.
std::vector<std::string> typedRangeProblems(const CNodePtr& root, bool ac) {
    std::vector<std::string> problems;
    forEachNode(root, [&](const CNodePtr& n) {
        for (const char* field : {"v", "r", "R"})
            if (std::string p = typedRangeProblem(n, field, ac); !p.empty())
                problems.push_back(std::move(p));
    });
    return problems;
}

// Groups are left out, so a reference can never resolve to one. Labels must be assigned
// beforehand, as two leaves with the same label would share one entry.
void indexComponents(const CNodePtr& node, std::map<std::string, CNodePtr>& index) {
    if (!node->isGroup)
        index[node->label] = node;
}

// Both flags must start as false, since a walk that finds nothing leaves them as they were.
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
    // A key held with NaN still counts as unknown, but one tied to another component does not,
    // because its value follows from that component.
    auto add = [&](const std::string& key) {
        if (!hasFinite(values, key) && !sameValueKeys.count(key))
            unknowns.push_back(key);
    };
    add(node->label);
    if (ac && node->kind == "L" && hasOwnResistance(node))
        add("R_" + node->label);
}

// A "?" is not empty, so a coil whose own resistance is asked for does not count as ideal.
void collectIdealCoils(const CNodePtr& node, std::vector<CNodePtr>& coils) {
    if (!node->isGroup && node->kind == "L" && trim(node->ownR).empty() &&
        parseSameAsRef(node->value).empty())
        coils.push_back(node);
}

void checkComponentValue(std::vector<std::string>& warnings, const CNodePtr& node) {
    if (node->isGroup || isMeter(node) || !parseSameAsRef(node->value).empty())
        return;
    const std::string t = trim(node->value);
    // Resistors are also parsed as henry here, which does no harm because only C and L are
    // compared with a limit below.
    const double x = parseNumberIn(t, node->kind == "C" ? "F" : "H");
    if (!std::isfinite(x))
        return;
    // The limits differ in kind: 0.01 F already triggers the warning, while a coil of exactly 20 H
    // does not.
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
    // A prefix can only be appended to a bare number. For "47" on a capacitor with id n3 the link
    // becomes "comp|n3|47u"; text that already has a prefix or unit gets a written hint instead of
    // a chip.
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

// Only the link is escaped. The label goes in as HTML, so any text from the user must be escaped
// by the caller.
std::string fixChip(const std::string& link, const std::string& label) {
    return "<a class=\"chip big\" href=\"fix:" + htmlAttrEscape(link) + "\">" + label + "</a>";
}

} // namespace fl
