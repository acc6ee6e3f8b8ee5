#include "core/calc_input.h"

#include <map>
#include <string>

#include <benchmark/benchmark.h>

// The calculator line is computed on every keystroke: typed decimals, a line with functions and
// a long one, each read, rewritten, parsed and computed in decimal.

namespace {

const std::map<std::string, double> ans{{"ans", 36}};

void calcLine(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::calcEval(text, &ans));
}

BENCHMARK_CAPTURE(calcLine, decimals, std::string("230-229,9999999999"));
BENCHMARK_CAPTURE(calcLine, plateCapacitor, std::string("8,85e-12*1e-4/1e-3"));
BENCHMARK_CAPTURE(calcLine, functions, std::string("√(4,7k^2+(2π·50·10m)^2)·sin(36,87)+ans"));
BENCHMARK_CAPTURE(calcLine, powers, std::string("(−8)^(1/3)+2^0,5+ln(5)·log(200)"));
BENCHMARK_CAPTURE(calcLine, long,
                  std::string("1/(1/4,7k+1/2,2k+1/10k)+230·cos(36,87)/√3+tan(60)·sin(30)·") +
                      std::string("cos⁻¹(0,8)+2ans"));

} // namespace
