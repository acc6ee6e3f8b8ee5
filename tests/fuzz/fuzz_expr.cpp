// The expression language on arbitrary text: parse either gives a tree or throws its
// runtime_error; a tree evaluates with a value for each of its variables.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "core/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fl::NodePtr tree;
    try {
        tree = fl::parse(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!tree)
        __builtin_trap(); // parse promises a tree or an exception

    std::map<std::string, double> values;
    double v = 0.5;
    for (const std::string& name : fl::variablesOf(tree)) {
        values[name] = v;
        v = -2 * v - 1; // distinct values of both signs
    }
    try {
        (void)fl::evaluate(tree, values);
        (void)fl::evaluate(tree, {}); // a missing value is an error, not a crash
    } catch (const std::runtime_error&) {
    }
    return 0;
}
