// Whole solves of drawn circuits, as the circuit page runs them: givens read, plan, search,
// checks and the worksheet with its pictures.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "core/sheet_images.h"
#include "solve/circuit_solve.h"

namespace {

fl::CNodePtr part(const std::string& kind, const std::string& value) {
    auto n = fl::makeNode(kind);
    n->value = value;
    return n;
}

void draw(const std::string& mode, std::vector<fl::CNodePtr> children,
          const std::map<std::string, std::string>& src) {
    fl::Circuit c;
    c.mode = mode;
    c.root = fl::makeGroup("S", std::move(children));
    c.root->id = "root";
    for (auto& [key, text] : c.src)
        text.clear();
    for (const auto& [key, text] : src)
        c.src[key] = text;
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
}

void solve(benchmark::State& state) {
    fl::resetSheetImages();
    if (!fl::solveCurrentCircuit().message.empty()) {
        state.SkipWithError("the circuit does not solve");
        return;
    }
    for (auto _ : state) {
        fl::resetSheetImages();
        benchmark::DoNotOptimize(fl::solveCurrentCircuit());
    }
}

// The slowest kind: a top parallel group in AC, whose worksheet draws the branch phasors.
void acParallelBranches(benchmark::State& state) {
    draw("ac",
         {fl::makeGroup(
             "P", {fl::makeGroup("S", {part("R", "40"), part("L", "0.1")}), part("C", "33u")})},
         {{"U", "230"}, {"f", "50"}});
    solve(state);
}

// A mixed AC circuit whose capacitor is searched from the total current.
void acMixedSearchedCapacitor(benchmark::State& state) {
    draw("ac",
         {part("R", "30"),
          fl::makeGroup("P",
                        {fl::makeGroup("S", {part("R", "20"), part("L", "0.1")}), part("C", "")})},
         {{"U", "230"}, {"f", "50"}, {"I", "4.7"}});
    solve(state);
}

// A DC ladder with an ammeter, everything given.
void dcMixedWithAmmeter(benchmark::State& state) {
    draw("dc",
         {part("A", ""), part("R", "4"), fl::makeGroup("P", {part("R", "12"), part("R", "6")})},
         {{"U", "24"}});
    solve(state);
}

} // namespace

BENCHMARK(acParallelBranches)->Unit(benchmark::kMillisecond);
BENCHMARK(acMixedSearchedCapacitor)->Unit(benchmark::kMillisecond);
BENCHMARK(dcMixedWithAmmeter)->Unit(benchmark::kMillisecond);
