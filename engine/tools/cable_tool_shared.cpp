/*
 * Checks typed cable input and words the messages that refuse it. The refuse functions share one
 * pattern: they return true after writing a message into the record, so a solver can stop at once,
 * and false when it may go on. refuseInput belongs first, because negative and out-of-range checks
 * pass over absent values and addGivenInputs needs every value present. Once the input has passed,
 * addGivenInputs moves it into the calculation's values and onto the sheet.
 */
#include "tools/cable_tool_shared.h"

#include <cmath>
#include <limits>

#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "tools/solver_format.h"

namespace fl {

// An unknown key gives an empty text instead of an error, so a step may use a key that has no row
// here.
std::string cableToolDescription(const std::string& key) {
    static const std::map<std::string, std::string> table = {
        {"I_Bdim", "dimensioneringsstrømmen"},
        {"L", "længden i km"},
        {"sinphi", "sin φ ud fra cos φ"},
        {"dU_f", "spændingsfaldet i én leder (fasen)"},
        {"dU_ft", "det totale spændingsfald – frem i fasen og tilbage i nul"},
        {"dU_n", "spændingsfaldet mellem to faser"},
        {"dUp", "spændingsfaldet i procent"},
        {"Z_net", "nettets impedans ved kabelskabet"},
        {"R_net", "nettets modstand (den ohmske del)"},
        {"X_net", "nettets reaktans (den induktive del)"},
        {"R_kab", "stikledningens modstand"},
        {"X_kab", "stikledningens reaktans"},
        {"R_sum", "den samlede modstand"},
        {"X_sum", "den samlede reaktans"},
        {"Ik_max", "den største kortslutningsstrøm i gruppetavlen"},
        {"Ik_net", "den mindste kortslutningsstrøm ved kabelskabet"},
        {"R_netmin", "nettets modstand ud fra Ik min"},
        {"R_stik", "stikledningens modstand – frem og tilbage, varm"},
        {"R_tavle", "den samlede modstand frem til gruppetavlen"},
        {"Ik_gt", "den mindste kortslutningsstrøm i gruppetavlen"},
        {"R_grp", "gruppeledningens modstand – frem og tilbage, varm"},
        {"Ik_bg", "den mindste kortslutningsstrøm ved brugsgenstanden"},
        {"I_a", "den strøm, der får gruppeafbryderen til at slå fra med det samme"},
    };
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

std::function<std::string(const std::string&)> cableToolDescriber() {
    return [](const std::string& key) { return cableToolDescription(key); };
}

std::string unreadableMessage(const std::vector<std::string>& keys) {
    return msgBox("Jeg kan ikke læse " + keyListHtml(keys), true);
}

std::string fillInMessage(const std::vector<std::string>& keys) {
    return msgBox("Udfyld " + keyListHtml(keys) + ".", true);
}

// Unreadable fields come first, so a field typed wrongly is reported as such before anything is
// called missing. An empty return means the input can be used, which is what refuseInput tests.
std::string inputProblem(const KnownValues& kv, const std::vector<std::string>& required) {
    if (!kv.bad.empty())
        return unreadableMessage(kv);
    const std::vector<std::string> missing = missingKeys(kv.values, required);
    return missing.empty() ? "" : fillInMessage(missing);
}

bool refuseInput(ToolOut& out, const KnownValues& kv, const std::vector<std::string>& required) {
    // The message is overwritten even when there is no problem, so an earlier text in the record
    // is lost.
    out.message = inputProblem(kv, required);
    if (out.message.empty())
        return false;
    // For missing fields kv.bad is empty, so the message names them but no field is marked.
    out.fields = kv.bad;
    return true;
}

std::string textOrDefault(const std::map<std::string, std::string>& texts, const std::string& key,
                          const std::string& fallback) {
    const auto it = texts.find(key);
    // Trimming only decides whether the text counts as blank; the text itself is returned with its
    // spaces.
    if (it == texts.end() || trim(it->second).empty())
        return fallback;
    return it->second;
}

std::vector<std::string> missingKeys(const std::map<std::string, double>& values,
                                     const std::vector<std::string>& keys) {
    std::vector<std::string> missing;
    for (const auto& key : keys) {
        const auto it = values.find(key);
        // An infinite or NaN value counts as missing, so values that pass are finite.
        if (it == values.end() || !std::isfinite(it->second))
            missing.push_back(key);
    }
    return missing;
}

std::vector<std::string> negativeKeys(const std::map<std::string, double>& values,
                                      const std::vector<std::string>& keys) {
    std::vector<std::string> negative;
    for (const auto& key : keys) {
        const auto it = values.find(key);
        if (it != values.end() && it->second < 0)
            negative.push_back(key);
    }
    return negative;
}

std::string negativeMessage(const std::vector<std::string>& keys) {
    return msgBox(keyListHtml(keys) +
                      (keys.size() == 1 ? " kan ikke være negativ." : " kan ikke være negative."),
                  true);
}

// Names and marks all negative keys at once, whereas refuseOutOfRange stops at the first breach.
// Keys that are absent are ignored.
bool refuseNegative(ToolOut& out, const KnownValues& kv, const std::vector<std::string>& keys) {
    const std::vector<std::string> negative = negativeKeys(kv.values, keys);
    if (negative.empty())
        return false;
    out.message = negativeMessage(negative);
    out.fields = negative;
    return true;
}

FieldRange supplyVoltageRange(const std::string& key, const std::string& symbol,
                              const std::string& name) {
    // A typo of a prefix or a unit (0,4 for 0,4 kV) lands far outside; extra-low voltages of a
    // few volts still count.
    return {key,
            symbol,
            name,
            "V",
            {1, 1000, false, false, ""},
            "skal være en forsyningsspænding mellem 1 V og 1000 V (lavspænding)",
            "Skriv den i volt, fx 230 V eller 400 V."};
}

// With the wrong text left empty, refuseOutOfRange lets rangeBreach describe the breach.
// supplyVoltageRange brings its own sentence instead.
FieldRange cableLengthRange(const std::string& key) {
    return {key,
            key,
            "kabellængden",
            "m",
            {0, std::numeric_limits<double>::infinity(), true, false, ""},
            "",
            "Skriv kablets længde i meter (enkelt vej)."};
}

// The order of ranges decides which breach is reported when several values are outside. Absent
// values pass, so required fields need their own check first.
bool refuseOutOfRange(ToolOut& out, const KnownValues& kv, const std::vector<FieldRange>& ranges) {
    for (const FieldRange& field : ranges) {
        const auto it = kv.values.find(field.key);
        if (it == kv.values.end() || inRange(field.range, it->second))
            continue;
        // The text continues a sentence that starts with the symbol and the name, and the full
        // stop is added below, so wrong must be a predicate without one. A supply voltage typed as
        // 0.4 gets the range sentence followed by the advice to write volts.
        const std::string wrong =
            field.wrong.empty() ? rangeBreach(field.range, it->second, field.unit) : field.wrong;
        out.message = msgBox(varSpan(field.symbol) + " (" + field.name + ") " + wrong + "." +
                                 (field.advice.empty() ? "" : " " + field.advice),
                             true);
        // Marks by the form's key, which may differ from the symbol shown in the message.
        out.fields = {field.key};
        return true;
    }
    return false;
}

std::vector<std::string> inputKeys(std::span<const CableToolInput> inputs) {
    std::vector<std::string> keys;
    for (const CableToolInput& in : inputs)
        keys.emplace_back(in.key);
    return keys;
}

// Both lookups use at() and throw for an absent key, so run refuseInput with inputKeys(inputs)
// first. A value already stored under the same key is replaced, and rows are appended in the order
// of inputs.
void addGivenInputs(std::span<const CableToolInput> inputs, const KnownValues& kv,
                    std::map<std::string, double>& values, SheetCard& card) {
    for (const CableToolInput& in : inputs) {
        values[in.key] = kv.values.at(in.key);
        card.known.push_back(
            knownRow(in.key, kv.texts.at(in.key), values[in.key], in.unit, in.description));
    }
}

} // namespace fl
