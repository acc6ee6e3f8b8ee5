#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace fl {

// Class of a quantity key in a formula figure: "hl" for the quantity just found, "" for
// another quantity of the formula, "mut" for anything else.
using HighlightFn = std::function<std::string(const std::string&)>;

// The stored value, or NaN when the key is absent (the map is never changed).
double valueOrNaN(const std::map<std::string, double>& values, const char* key);

// A size a figure can be drawn with: finite and above 0.
inline bool drawable(double size) {
    return std::isfinite(size) && size > 0;
}

// "hl" when the highlight function gives "hl" for at least one of the keys, else "".
std::string foundClass(const HighlightFn& highlight, std::initializer_list<const char*> keys);

} // namespace fl
