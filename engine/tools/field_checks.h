#pragma once

#include <exception>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalogue/quantity_ranges.h"
#include "core/sheet_blocks.h"

// Physical ranges of the typed and the found values of the form calculators (motor,
// transformer, three-phase): a value outside its range is a Danish message naming the
// quantity, with the fields to mark, never an answer shown as success.

namespace fl {

// One quantity of a calculator and the range it can physically take.
struct ToolRange {
    const char* key;
    const char* unit; // as in the message: "0 V"
    QuantityRange range;
};

// The range of a catalogue formula's variable; a missing one is a programming error
// (std::logic_error).
const QuantityRange& catalogueRange(const char* formulaId, const char* symbol);

// Above 0 with no upper bound: a rating, a count, a resistance.
QuantityRange positiveRange();

// A refusal: a bad message box and the keys of the fields it is about.
struct FieldFault {
    std::string message;
    std::vector<std::string> keys;
    bool empty() const { return message.empty(); }
};

// The typed values outside their ranges, first every negative one that cannot take a sign
// ("P₂ kan ikke være negativ."), else every zero that must be above 0 ("U_P skal være større
// end 0 V."), else the first one above its upper bound. Keys not typed are skipped.
FieldFault typedOutOfRange(const std::map<std::string, double>& typed,
                           std::span<const ToolRange> ranges);

// A value the calculation found outside its range: "Med de givne tal bliver … De givne
// værdier passer altså ikke sammen – tjek dem igen.", marking the given fields. name is the
// quantity in a sentence ("effektfaktor"); empty when the range holds the value or the value
// is not a finite number.
FieldFault foundOutOfRange(const std::string& key, double value, const ToolRange& range,
                           const std::string& name, std::vector<std::string> marked);

// The typed value to suspect when the working runs out of numbers: the one farthest from 1 by
// its power of ten, named with its value ("Med U = 1·10³⁰⁰ V bliver tallene …") and marked.
// tooLarge: the numbers grew too large to hold; else they shrank until they read as 0, and only
// a value beyond 10^±100 is suspected. Empty when none is to suspect.
FieldFault outOfNumbers(const std::map<std::string, double>& typed, bool tooLarge);
// A working that stopped on an error: outOfNumbers when a typed value is to suspect, else the
// fixed "Noget passer ikke" with the error as a crumb and no field marked.
FieldFault workingFault(const std::exception& error, const std::map<std::string, double>& typed);

// The given keys a found value was worked out from, followed back through the solved steps
// (their solvedKey and quantities); sorted. A given key is its own source.
std::vector<std::string> sourcesOf(const std::string& key, const std::vector<SheetStep>& solved,
                                   const std::set<std::string>& given);

} // namespace fl
