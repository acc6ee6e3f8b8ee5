/*
 * Times number formatting: fmtNum over a table of values under two rounding settings, fmtValUnit
 * and fmtShortest on one fixed number each. The rounding reaches fmtNum through the shared
 * fl::settings(), not as an argument.
 */
#include <benchmark/benchmark.h>

#include "core/number_format.h"
#include "core/settings.h"

namespace {

// A spread of magnitudes: power-of-ten form, positional and the carry cases.
const double kValues[] = {0.0,       1e-12,   0.000123456, 0.00099999, 0.0012345678,
                          1.0 / 3.0, 3.14159, 999.996,     1234.5678,  1234567.891,
                          1e7,       -2.5e-9, 6.02e23,     -400.0,     230.0};

void fmtNumIn(benchmark::State& state, const char* rounding) {
    // Set ahead of the loop, so the assignment is not timed.
    fl::settings().rounding = rounding;
    for (auto _ : state)
        for (double x : kValues)
            benchmark::DoNotOptimize(fl::fmtNum(x));
    // One iteration formats all 15 values, so 1000 iterations count as 15000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kValues)));
    // The setting outlives this run: left at "d2", it would carry over into whatever runs next.
    fl::settings().rounding = "p5";
}

void BM_fmtNumP5(benchmark::State& state) {
    fmtNumIn(state, "p5");
}
void BM_fmtNumD2(benchmark::State& state) {
    fmtNumIn(state, "d2");
}

void BM_fmtValUnit(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::fmtValUnit(1234.5678, "Ω"));
}

void BM_fmtShortest(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::fmtShortest(0.1 + 0.2)); // needs all 17 digits
}

} // namespace

BENCHMARK(BM_fmtNumP5);
BENCHMARK(BM_fmtNumD2);
BENCHMARK(BM_fmtValUnit);
BENCHMARK(BM_fmtShortest);
