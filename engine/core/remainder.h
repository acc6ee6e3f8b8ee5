#pragma once

namespace fl {

// +0.0 for a sum x whose terms were up to `scale` in size when x is no larger than the
// remainder of adding them (1e-12 · scale): opposite reactances that cancel give 0.
double snapRemainder(double x, double scale);

} // namespace fl
