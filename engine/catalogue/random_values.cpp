#include "catalogue/random_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fl {

namespace {

// Prints x as printf would with the given format and precision, then reads it back;
// done with to_chars/from_chars so the process locale cannot change the result.
double throughText(double x, std::chars_format format, int precision) {
    // Fixed notation needs up to 309 integer digits, a sign and a point before the decimals.
    std::string text(static_cast<std::size_t>(precision) + 320, '\0');
    const auto printed =
        std::to_chars(text.data(), text.data() + text.size(), x, format, precision);
    if (printed.ec != std::errc{}) {
        return x;
    }
    double back = x;
    std::from_chars(text.data(), printed.ptr, back);
    return back;
}

} // namespace

std::mt19937& rng() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

double uniform(double a, double b) {
    const std::uint64_t d1 = rng()();
    const std::uint64_t d2 = rng()();
    const std::uint64_t k = (d2 << 21) + (d1 >> 11);
    return a + static_cast<double>(k) * 0x1p-53 * (b - a);
}

const double& randomPick(const std::vector<double>& values) {
    if (values.empty()) {
        throw std::invalid_argument("randomPick: tom liste");
    }
    std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
    return values[index(rng())];
}

const std::vector<double>& e12Base() {
    static const std::vector<double> base{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
    return base;
}

double randomStandardValue(double lo, double hi) {
    std::vector<double> candidates;
    for (const double m : {0.1, 1.0, 10.0, 100.0}) {
        for (const double p : e12Base()) {
            // Two significant digits take away the noise of the product (0.1 * 12).
            const double v = throughText(m * p, std::chars_format::scientific, 1);
            if (lo <= v && v <= hi) {
                candidates.push_back(v);
            }
        }
    }
    return candidates.empty() ? lo : randomPick(candidates);
}

double randomMotorSpeed() {
    static const std::vector<double> synchronous{3000, 1500, 1000, 750};
    const double n = randomPick(synchronous);
    const double s = uniform(0.02, 0.07);
    return std::round((1 - s) * n / 5) * 5;
}

double round3(double x) {
    return roundSignificant(x, 3);
}

double roundTo(double x, unsigned n) {
    if (!std::isfinite(x)) {
        return x;
    }
    // A double has at most 1074 decimals, so more cannot change it.
    const int decimals = static_cast<int>(std::min(n, 1100u));
    return throughText(x, std::chars_format::fixed, decimals);
}

bool writtenInFull(double x) {
    if (!std::isfinite(x) || x == 0)
        return true;
    // 33 · 10⁻⁶ is 3,3e-5 only to the last bit of a double.
    const auto keeps = [x](double rounded) { return std::abs(rounded - x) <= 1e-12 * std::abs(x); };
    const double a = std::abs(x);
    if (!keeps(roundSignificant(x, 5)))
        return false;
    if (a >= 1 && a < 1e7)
        return keeps(roundTo(x, 2));
    return keeps(roundSignificant(x, 3));
}

} // namespace fl
