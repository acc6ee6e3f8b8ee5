// The summary tiles of the data page.

#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn/progress/card_progress.h"
#include "learn/progress/exam_history.h"
#include "reference/data_page.h"

namespace app {

namespace {

// Summed in 64 bits: stored counts may each be as large as an int. Exam tasks handed in
// blank count as wrong in the statistics but were not answered.
long long answersGiven() {
    std::lock_guard lock(fl::practiceStatsLock());
    long long total = 0;
    for (const auto& [topic, count] : fl::practiceStats().t)
        total += count.n - count.blank;
    return total;
}

std::pair<int, int> cardsPractisedAndLearnt() {
    int practised = 0;
    int learnt = 0;
    for (const auto& [card, state] : fl::cardProgress()) {
        // An imported file may name cards this program does not have.
        if (!fl::isProgramCard(card))
            continue;
        ++practised;
        learnt += state.box >= 3;
    }
    return {practised, learnt};
}

int circuitComponents() {
    const fl::Circuit& circuit = fl::currentCircuit();
    int count = 0;
    if (circuit.root)
        fl::forEachNode(circuit.root,
                        [&count](const fl::CNodePtr& node) { count += !node->isGroup; });
    return count;
}

} // namespace

std::string DataPage::summary() {
    const auto [practised, learnt] = cardsPractisedAndLearnt();
    const std::vector<fl::KvCell> cells = {
        {"<span>Opgaver besvaret</span>", static_cast<double>(answersGiven()), "", false},
        {"<span>Eksamener</span>", static_cast<double>(fl::loadExamHistory().size()), "", false},
        {"<span>Formelkort øvet</span>", static_cast<double>(practised), "", false},
        {"<span>Formelkort lært (kasse 3+)</span>", static_cast<double>(learnt), "", false},
        {"<span>Komponenter i dit kredsløb</span>", static_cast<double>(circuitComponents()), "",
         false},
        {"<span>Gemte ting i alt</span>",
         static_cast<double>(fl::KeyValueStore::instance().count()), "", false},
    };
    return fl::kvGrid(cells);
}

} // namespace app
