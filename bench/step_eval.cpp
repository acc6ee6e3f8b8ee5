/*
 * Benchmarks two pieces of formula work: evaluating a formula text with its worked steps, and
 * rearranging a parsed formula for another variable. Each is registered with two formulas, so a
 * simple case can be set against a heavier one.
 */
#include "core/step_eval.h"
#include "core/expr.h"
#include "core/rearrange.h"
#include "core/sheet_images.h"

#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace {

const std::map<std::string, double> given{{"U", 230},  {"I", 10},    {"cosphi", 0.8}, {"R", 12.5},
                                          {"X_L", 8},  {"X_C", 3.5}, {"f", 50},       {"L", 0.025},
                                          {"C", 1e-4}, {"l", 35},    {"rho", 0.0175}, {"A", 2.5}};

// A calculator's one-line formula and a long one with fractions and roots (formula images).
const std::string shortFormula = "U*I*cosphi";
const std::string longFormula =
    "sqrt(R**2+(2*pi*f*L-1/(2*pi*f*C))**2)*I + 2*rho*l*I*cosphi/A - asin(X_C/(X_L+X_C))";

void workedEvaluation(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // Reset in each iteration so that images from the one before do not pile up or get reused;
        // the reset and the copy of the values are part of the measured time.
        fl::resetSheetImages();
        std::map<std::string, double> values = given;
        benchmark::DoNotOptimize(fl::stepEvalText("x", text, values, "W", nullptr));
    }
}

void rearrangement(benchmark::State& state, const std::string& text, const std::string& wanted) {
    // Parsed once outside the loop, so only the rearranging is timed.
    const fl::NodePtr tree = fl::parse(text);
    for (auto _ : state) {
        fl::resetSheetImages();
        fl::SolveSteps steps;
        benchmark::DoNotOptimize(fl::solveFor(tree, "x", wanted, steps));
    }
}

BENCHMARK_CAPTURE(workedEvaluation, short, shortFormula);
BENCHMARK_CAPTURE(workedEvaluation, long, longFormula);
BENCHMARK_CAPTURE(rearrangement, ohm, std::string("U/R"), std::string("R"));
BENCHMARK_CAPTURE(rearrangement, resonance, std::string("1/(2*pi*sqrt(L*C))"), std::string("C"));

} // namespace
