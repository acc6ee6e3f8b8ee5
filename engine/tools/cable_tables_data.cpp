#include <cmath>

#include "tools/cable_tables.h"

namespace fl {

const std::vector<double>& cableRAl() {
    static const std::vector<double> table = {NAN,   NAN,   NAN,   NAN,   NAN,   1.91,
                                              1.2,   0.868, 0.641, 0.444, 0.321, 0.254,
                                              0.207, 0.166, 0.127, 0.103};
    return table;
}

const std::vector<double>& cableRCu() {
    static const std::vector<double> table = {12.1,  7.41,   4.61,   3.08,  1.83,  1.15,
                                              0.727, 0.525,  0.388,  0.269, 0.194, 0.155,
                                              0.126, 0.1017, 0.0787, NAN};
    return table;
}

} // namespace fl
