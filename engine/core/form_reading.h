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
};

KnownValues knownValues(const std::map<std::string, std::string>& fields);

} // namespace fl
