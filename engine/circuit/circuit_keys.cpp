#include "circuit/circuit_keys.h"

#include <cmath>
#include <string_view>

#include "core/ascii.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/text_util.h"

namespace fl {

namespace {

// "A", "B", "D" … "Z", then "AA", "AB" … as spreadsheets count columns, so labels stay
// letters. C, L and R are left out: a group called C would be read as a capacitor on the sheet
// (X_C, Q_C, "Q = Q_C − Q_L"). A and V are left out too while a meter of that letter is drawn,
// so a group A never stands beside the ammeter A1.
std::string groupLabel(int index, bool ammeter, bool voltmeter) {
    // These are 23 letters, so index 22 gives "Z" and index 23 gives "AA".
    std::string letters = "ABDEFGHIJKMNOPQSTUVWXYZ";
    std::erase_if(letters,
                  [&](char ch) { return (ch == 'A' && ammeter) || (ch == 'V' && voltmeter); });
    const int base = static_cast<int>(letters.size());
    std::string out;
    // There is no zero digit in this numbering, hence n - 1 in both places. For index 24, n is 25:
    // 24 % 23 picks "B", n becomes 1 and picks "A", giving "AB".
    for (int n = index + 1; n > 0; n = (n - 1) / base)
        out.insert(out.begin(), letters[static_cast<std::size_t>((n - 1) % base)]);
    return out;
}

} // namespace

// Labels follow the walk order and are assigned afresh on each call, so adding or removing a
// component can change the labels of others.
void renumberCircuit() {
    Circuit& c = currentCircuit();
    if (c.rootReplaced)
        return;
    std::map<std::string, int> counts = {{"R", 0}, {"L", 0}, {"C", 0}, {"A", 0}, {"V", 0}};
    int groups = 0;
    bool ammeter = false, voltmeter = false;
    // A separate walk, because the meters must be known before the first group is labelled; a
    // meter may come later in the tree than the group.
    forEachNode(c.root, [&](const CNodePtr& n) {
        ammeter = ammeter || (!n->isGroup && n->kind == "A");
        voltmeter = voltmeter || (!n->isGroup && n->kind == "V");
    });
    forEachNode(c.root, [&](const CNodePtr& n) {
        if (n->isGroup) {
            // The root uses up no letter, so the first group below it gets the first one
            // available.
            if (!isRoot(n))
                n->label = groupLabel(groups++, ammeter, voltmeter);
            return;
        }
        n->label = n->kind + std::to_string(++counts[n->kind]);
    });
}

// Returns HTML, and an unknown kind falls back to "komponent" instead of throwing.
std::string nodeTitle(const CNodePtr& node) {
    if (isRoot(node))
        return "Hele kredsen";
    if (node->isGroup)
        return (node->kind == "P" ? "Parallelgruppe " : "Seriegruppe ") + htmlEscape(node->label);
    const auto& names = kindNames();
    const auto it = names.find(node->kind);
    const std::string name = it != names.end() ? lower(it->second) : "komponent";
    return varSpan(htmlEscape(node->label)) + " <span class=\"crumb\">" + name + "</span>";
}

std::string nodeDisplayName(const CNodePtr& node) {
    if (isRoot(node))
        return "hele kredsen";
    if (node->isGroup)
        return (node->kind == "P" ? "parallelgruppe " : "seriegruppe ") + htmlEscape(node->label);
    return varSpan(htmlEscape(node->label));
}

std::string currentKey(const CNodePtr& node) {
    return isRoot(node) ? "I" : "I_" + node->label;
}

std::string voltageKey(const CNodePtr& node) {
    return isRoot(node) ? "U" : "U_" + node->label;
}

std::string powerKey(const CNodePtr& node) {
    return isRoot(node) ? "P_tot" : "P_" + node->label;
}

// A component's resistance goes under its bare label, R1, while a group B has R_B. The prefix on
// groups sets their total apart from a component's value.
std::string resistanceKey(const CNodePtr& node) {
    if (isRoot(node))
        return "R_tot";
    return node->isGroup ? "R_" + node->label : node->label;
}

// An empty string means the node has no resistance to show in AC: an ideal coil, a capacitor or a
// meter.
std::string acResistanceKey(const CNodePtr& node) {
    if (isRoot(node))
        return "R_tot";
    if (node->isGroup)
        return "R_" + node->label;
    if (node->kind == "L")
        return hasOwnResistance(node) ? "R_" + node->label : "";
    if (node->kind == "C" || isMeter(node))
        return "";
    return node->label;
}

// When it returns false, sign and key keep what they held, so the caller must test the result
// before using them.
bool reactanceKey(const CNodePtr& node, int& sign, std::string& key) {
    if (isRoot(node)) {
        sign = 1;
        key = "X_tot";
        return true;
    }
    if (node->isGroup || node->kind == "L" || node->kind == "C") {
        // A capacitor's reactance counts as negative in a sum. Groups get +1 because their total
        // can carry its own sign.
        sign = node->kind == "C" && !node->isGroup ? -1 : 1;
        key = "X_" + node->label;
        return true;
    }
    return false;
}

std::string impedanceKey(const CNodePtr& node) {
    if (isRoot(node))
        return "Z";
    if (node->isGroup)
        return "Z_" + node->label;
    // Without own resistance a coil's impedance is its reactance alone, so X_L1 is used and no
    // separate Z_L1 appears.
    if (node->kind == "L")
        return (hasOwnResistance(node) ? "Z_" : "X_") + node->label;
    if (node->kind == "C" || isMeter(node))
        return "X_" + node->label;
    return node->label;
}

bool isMeter(const CNodePtr& node) {
    return node->kind == "A" || node->kind == "V";
}

// Returns 0 for no own resistance, 1 for "?" and 2 for a typed text. Only code 2 writes to value,
// and the number may be NaN when the text cannot be read.
int ownResistance(const CNodePtr& node, double* value) {
    if (node->kind != "L")
        return 0;
    const std::string t = trim(node->ownR);
    if (t.empty())
        return 0;
    if (t == "?")
        return 1;
    if (value)
        *value = parseNumberIn(node->ownR, "\u03a9");
    return 2;
}

// A "?" counts as having one, since the resistance exists but is unknown.
bool hasOwnResistance(const CNodePtr& node) {
    return ownResistance(node, nullptr) != 0;
}

// Accepts spaces after "=" and after the letter, and a small letter: "= r 2" gives "R2". A and V
// are not accepted, so meters cannot be referred to.
std::string parseSameAsRef(const std::string& text) {
    const std::string t = trim(text);
    if (t.size() < 3 || t[0] != '=')
        return "";
    std::size_t i = 1;
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i >= t.size())
        return "";
    char letter = t[i];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter != 'R' && letter != 'L' && letter != 'C')
        return "";
    ++i;
    while (i < t.size() && t[i] == ' ')
        ++i;
    const std::size_t digits = i;
    while (i < t.size() && isAsciiDigit(t[i]))
        ++i;
    // Digits must follow the letter and end the text, so "=R1+2" is no reference.
    if (i == digits || i != t.size())
        return "";
    return letter + t.substr(digits);
}

// NaN can mean that the key is missing or that NaN is stored under it; hasKey tells the two apart.
double valueOrNaN(const ValuesMap& values, const std::string& key) {
    const auto it = values.find(key);
    return it != values.end() ? it->second : std::nan("");
}

double optValueOrNaN(const ValuesMap* values, const std::string& key) {
    return values ? valueOrNaN(*values, key) : std::nan("");
}

std::string fmtValueOrUnknown(double x, const std::string& unit) {
    return std::isfinite(x) ? fmtPrefixed(x, unit) : "?";
}

// Apart from U and the R_ keys, the first letter decides: "C2" is looked up as "C", and a letter
// without an entry gives "".
std::string unitOfKey(const std::string& key) {
    if (key == "U")
        return "V";
    if (startsWith(key, "R_"))
        return "\u03a9";
    if (key.empty())
        return "";
    const auto& units = kindUnits();
    const auto it = units.find(key.substr(0, 1));
    return it != units.end() ? it->second : "";
}

} // namespace fl
