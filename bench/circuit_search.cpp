/*
 * Times the search for unknown component values in an AC circuit whose true values are known.
 * problem() removes some of those values and sets quantities computed from the full set as
 * targets, so the true values are a solution. Two benchmarks time a single trial at the same point
 * by different routes, and the third times a whole numericSearch. All three use the circuit that
 * sixComponentCircuit() builds once and leaves set as the current circuit.
 */
#include "circuit/circuit_search.h"
#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

fl::CNodePtr part(const std::string& kind, std::vector<fl::CNodePtr> children = {}) {
    auto n = fl::makeNode(kind);
    n->isGroup = kind == "S" || kind == "P";
    n->children = std::move(children);
    return n;
}

// Six components in AC: R1 + (L1 with own resistance ∥ C1) + (R2 ∥ (R3 + L2)).
const fl::ValuesMap& sixComponentCircuit() {
    static const fl::ValuesMap truth = [] {
        auto coil = part("L");
        // The coil's own resistance stands here as text and again as R_L1 = 5 in the values below;
        // change both together.
        coil->ownR = std::to_string(5);
        fl::Circuit c;
        c.mode = "ac";
        c.root = part("S", {part("R"), part("P", {coil, part("C")}),
                            part("P", {part("R"), part("S", {part("R"), part("L")})})});
        c.root->id = "root";
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
        return fl::ValuesMap{{"U", 230},    {"f", 50},   {"R1", 47}, {"L1", 0.2}, {"R_L1", 5},
                             {"C1", 22e-6}, {"R2", 150}, {"R3", 33}, {"L2", 0.05}};
    }();
    return truth;
}

const std::vector<std::string> allUnknowns{"R1", "L1", "C1", "R2", "R3"};
const std::vector<std::string> allTargets{"I", "cosphi", "I_C1", "I_R2", "U_R3"};

fl::SearchProblem problem(int n) {
    // This must come before computeWholeCircuit, which is handed values but no circuit: the first
    // call here also sets the current circuit.
    const auto& truth = sixComponentCircuit();
    const auto out = fl::computeWholeCircuit(truth, true);
    fl::SearchProblem p;
    p.values = truth;
    p.ac = true;
    // Unknowns and targets are paired by index, so n may be at most 5. With n = 3, R1, L1 and C1
    // lose their values, and I, cosphi and I_C1 become the targets.
    for (int i = 0; i < n; ++i) {
        p.unknowns.push_back(allUnknowns[i]);
        p.values.erase(allUnknowns[i]);
        p.targets.push_back({allTargets[i], out.at(allTargets[i])});
    }
    return p;
}

// One trial through the prepared structure, as the search makes it.
void preparedEvaluation(benchmark::State& state) {
    const auto p = problem(3);
    fl::TrialEvaluator eval(p);
    // The trial point holds natural logarithms in the order of the unknowns: R1 = 40, L1 = 0.1 and
    // C1 = 1e-5, against the true 47, 0.2 and 22e-6.
    std::vector<double> x{std::log(40.0), std::log(0.1), std::log(1e-5)}, r;
    for (auto _ : state)
        benchmark::DoNotOptimize(eval.residuals(x.data(), r));
    state.SetItemsProcessed(state.iterations());
}

// The same trial through value maps and the whole-circuit computation.
void plainEvaluation(benchmark::State& state) {
    const auto p = problem(3);
    // The same point as in preparedEvaluation, so that the two times can be compared.
    std::vector<double> x{std::log(40.0), std::log(0.1), std::log(1e-5)}, r;
    for (auto _ : state)
        benchmark::DoNotOptimize(fl::trialResiduals(p, x, r));
    state.SetItemsProcessed(state.iterations());
}

void fullSearch(benchmark::State& state) {
    const auto p = problem(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto sols = fl::numericSearch(p.values, p.unknowns, p.targets, p.sameAs, p.ac);
        found = sols.size();
        benchmark::DoNotOptimize(sols);
    }
    // The count comes from the last iteration and shows beside the time, so a faster search that
    // finds fewer solutions is noticed.
    state.counters["solutions"] = static_cast<double>(found);
}

BENCHMARK(preparedEvaluation);
BENCHMARK(plainEvaluation);
// Each Arg is the number of unknowns handed to problem().
BENCHMARK(fullSearch)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
