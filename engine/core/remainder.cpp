#include "core/remainder.h"

#include <cmath>

namespace fl {

double snapRemainder(double x, double scale) {
    // An overflowed sum stays what it is: the working reports it.
    if (!std::isfinite(x) || !std::isfinite(scale))
        return x;
    return std::fabs(x) <= 1e-12 * std::fabs(scale) ? 0.0 : x;
}

} // namespace fl
