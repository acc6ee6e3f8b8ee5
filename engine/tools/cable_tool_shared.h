#pragma once

#include <exception>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "catalogue/quantity_ranges.h"
#include "core/form_reading.h"
#include "core/sheet_blocks.h"
#include "tools/tool_out.h"

// Pieces the voltage-drop and short-circuit solvers share: the descriptions of what they
// compute, their messages for unreadable, missing and out-of-range fields.

namespace fl {

// The description of a quantity the three tools compute; "" for any other key.
std::string cableToolDescription(const std::string& key);
// cableToolDescription as a note hook for the step evaluation.
std::function<std::string(const std::string&)> cableToolDescriber();

// Bad box: "Jeg kan ikke læse " + the keys as symbol spans.
std::string unreadableMessage(const std::vector<std::string>& keys);
// Bad box: "Udfyld " + the keys as symbol spans + ".".
std::string fillInMessage(const std::vector<std::string>& keys);
// The message for the first problem of the typed fields: unreadable ones (all of them), else
// the keys of those required that are missing, in the order given; "" when there is none.
std::string inputProblem(const KnownValues& kv, const std::vector<std::string>& required);
// inputProblem into the record, the unreadable fields marked; false when there is none.
bool refuseInput(ToolOut& out, const KnownValues& kv, const std::vector<std::string>& required);

// The typed text of key when it is there and not blank after trimming, else fallback.
std::string textOrDefault(const std::map<std::string, std::string>& texts, const std::string& key,
                          const std::string& fallback);

// The keys whose value is absent or not finite, in the order given.
std::vector<std::string> missingKeys(const std::map<std::string, double>& values,
                                     const std::vector<std::string>& keys);
// The keys whose value is negative (NaN is not), in the order given.
std::vector<std::string> negativeKeys(const std::map<std::string, double>& values,
                                      const std::vector<std::string>& keys);

// Bad box naming the negative keys: "… kan ikke være negativ(e)."
std::string negativeMessage(const std::vector<std::string>& keys);
// negativeMessage into the record for the negative keys, which are marked; false when none.
bool refuseNegative(ToolOut& out, const KnownValues& kv, const std::vector<std::string>& keys);

// The range of a typed value, and how the message names the quantity.
struct FieldRange {
    std::string key;    // field key
    std::string symbol; // as shown: "U_N" for the field "U" of a three-phase load
    std::string name;   // inside a sentence: "samtidighedsfaktoren"
    std::string unit;
    QuantityRange range;
    std::string wrong;  // replaces rangeBreach's text when not empty
    std::string advice; // a sentence after the message, or ""
};
// A supply voltage of a low-voltage installation, 1 V to 1000 V.
FieldRange supplyVoltageRange(const std::string& key, const std::string& symbol,
                              const std::string& name);
// A cable run one way: a length of 0 leaves no cable to work out.
FieldRange cableLengthRange(const std::string& key);
// For the first present value outside its range: a bad box "symbol (name) what is wrong."
// + advice, and its field marked; false when all fit.
bool refuseOutOfRange(ToolOut& out, const KnownValues& kv, const std::vector<FieldRange>& ranges);

// One typed field of a short-circuit tool, as it is listed under "Givet".
struct CableToolInput {
    const char* key;
    const char* unit;
    const char* description;
};

// The keys of the inputs, in their order.
std::vector<std::string> inputKeys(std::span<const CableToolInput> inputs);
// Copies each input's value into values and writes its "Givet" row into the card.
void addGivenInputs(std::span<const CableToolInput> inputs, const KnownValues& kv,
                    std::map<std::string, double>& values, SheetCard& card);

} // namespace fl
