// The summary tiles of the data page.

#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "core/json.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "reference/data_page.h"

namespace app {

namespace {

int answersGiven() {
    std::lock_guard lock(fl::practiceStatsLock());
    int total = 0;
    for (const auto& [topic, count] : fl::practiceStats().t)
        total += count.n;
    return total;
}

// The exam history and the card progress are read in their stored shapes: "exam_hist" an
// array of at most ten exams, "fc" an object of card id to {"b": box, ...}.
int examsTaken() {
    const fl::JsonValue history = fl::storeGet("exam_hist", fl::JsonValue());
    if (history.kind != fl::JsonValue::Array)
        return 0;
    return static_cast<int>(std::min<std::size_t>(history.arrayValue.size(), 10));
}

std::pair<int, int> cardsPractisedAndLearnt() {
    const fl::JsonValue progress = fl::storeGet("fc", fl::JsonValue());
    if (progress.kind != fl::JsonValue::Object)
        return {0, 0};
    int practised = 0;
    int learnt = 0;
    for (const auto& [card, state] : progress.objectValue) {
        ++practised;
        learnt += state.member("b").intOr(1) >= 3;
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
        {"<span>Eksamener</span>", static_cast<double>(examsTaken()), "", false},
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
