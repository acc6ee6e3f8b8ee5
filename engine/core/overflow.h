#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "core/expr.h"

// Telling a number too large to hold from an answer that does not exist: both end as a
// value that is not finite, but the student must mend them differently.

namespace fl {

// True when evaluating the tree meets a number too large for a double: a literal or a value
// that is infinite, or a sum, product or power of finite numbers that overflows. Division by
// zero and the logarithm of 0 do not count. Throws as evaluate does.
bool overflows(const NodePtr& node, const std::map<std::string, double>& values);

// Where a value stops being a finite number, as evaluation meets it. Throws as evaluate does.
struct NonFinite {
    bool tooLarge = false; // as overflows
    bool tooSmall = false; // a value other than 0 below the smallest a double holds in full
    bool byZero = false;   // a division by 0, or 0 to a negative power
    std::string noRealIn;  // the first function ("sqrt", "asin", "log", …, "**" for a power)
                           // that gives no real value for a finite argument; "" for none
};
NonFinite nonFiniteCause(const NodePtr& node, const std::map<std::string, double>& values);

// What stepEval throws instead of "intet reelt svar" when overflows holds for its formula.
class TooLargeError : public std::runtime_error {
public:
    TooLargeError();
};

} // namespace fl
