#pragma once

#include <optional>
#include <string>

// A bare number typed for a quantity that is always given with a prefix: the field reads it in
// the base unit, as it reads every number, and says what that is and what is presumably meant.
// "30" for an RCD's rated residual current reads as 30 A; meant is 30 mA, written 30m.

namespace fl {

struct BareNumberReading {
    double value;      // as read, in the base unit: 30
    std::string read;  // "30 A"
    std::string meant; // "30 mA"
    std::string write; // what to type for it: "30m"
};

// Null for a text that is no bare number, for a quantity key without such a rule, and for a
// number that is a plausible value as read.
std::optional<BareNumberReading> bareNumberReading(const std::string& key,
                                                   const std::string& typed);

// The same said in a field's interpretation line: "= 30 A (mener du 30 mA, så skriv 30m)".
std::string bareNumberLine(const BareNumberReading& reading);

} // namespace fl
