#pragma once

#include <map>
#include <string>
#include <vector>

// Reading a whole calculator form at once: field texts keyed by quantity.

namespace fl {

// Every key lands in exactly one of values (with its text), empty or bad; key order.
struct KnownValues {
    std::map<std::string, double> values;     // finite readings in SI units, prefix applied
    std::map<std::string, std::string> texts; // the same keys: the text trimmed, as typed
    std::vector<std::string> empty;           // blank fields
    std::vector<std::string> bad;             // unreadable or not finite
    std::vector<std::string> tooLarge;        // those of bad that read as a number too large
};

KnownValues knownValues(const std::map<std::string, std::string>& fields);

// The keys of bad that are not too large: the texts that cannot be read at all.
std::vector<std::string> unreadableKeys(const KnownValues& known);
// "Tallet for U er for stort til at regne med." (plural for several keys, symbol spans);
// "" for none.
std::string tooLargeText(const std::vector<std::string>& keys);

} // namespace fl
