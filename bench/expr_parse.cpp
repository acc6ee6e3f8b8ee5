/*
 * Times formula handling in three ways, parsing alone, parsing plus evaluation, and evaluation of
 * a ready tree, each on a short and a long formula.
 */
#include "core/expr.h"

#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// Holds a value for each name in both formulas except pi; X_C/(X_L+X_C) = 3.5/11.5, about 0.30,
// stays within asin's domain.
const std::map<std::string, double> values{{"U", 230},  {"I", 10},    {"cosphi", 0.8}, {"R", 12.5},
                                           {"X_L", 8},  {"X_C", 3.5}, {"f", 50},       {"L", 0.025},
                                           {"C", 1e-4}, {"l", 35},    {"rho", 0.0175}, {"A", 2.5}};

// A typical calculator formula and a longer one of the kind the explanations evaluate.
const std::string shortFormula = "U*I*cosphi";
const std::string longFormula =
    "sqrt(R**2+(2*pi*f*L-1/(2*pi*f*C))**2)*I + 2*rho*l*I*cosphi/A - asin(X_C/(X_L+X_C))";

void parseOnly(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::parse(text));
}

void parseAndEvaluate(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::evaluate(fl::parse(text), values));
}

void evaluateOnly(benchmark::State& state, const std::string& text) {
    // Parsed once before the timed loop, so the passes measure evaluation alone.
    const fl::NodePtr tree = fl::parse(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::evaluate(tree, values));
}

// The second argument is only stringized into the benchmark's name, parseOnly/short, so a C++
// keyword works there.
BENCHMARK_CAPTURE(parseOnly, short, shortFormula);
BENCHMARK_CAPTURE(parseOnly, long, longFormula);
BENCHMARK_CAPTURE(parseAndEvaluate, short, shortFormula);
BENCHMARK_CAPTURE(parseAndEvaluate, long, longFormula);
BENCHMARK_CAPTURE(evaluateOnly, short, shortFormula);
BENCHMARK_CAPTURE(evaluateOnly, long, longFormula);

} // namespace
