#include "learn/stored_parts.h"

#include <functional>
#include <map>

#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn/progress/card_progress.h"
#include "learn/progress/exam_history.h"

namespace fl {

namespace {

struct Part {
    const char* what;
    std::function<bool(const JsonValue&)> readable; // given a value that is stored
};

bool readableCircuit(const JsonValue& v) {
    Circuit c;
    return circuitFromJson(v, c);
}

const std::map<std::string, Part>& parts() {
    static const std::map<std::string, Part> table = {
        {"exam_hist", {"listen over dine eksamener", examHistoryReadable}},
        {"fc", {"formelkortene (hvor langt du er med hvert kort)", cardProgressReadable}},
        {"kreds", {"dit tegnede kredsløb (jævnstrøm)", readableCircuit}},
        {"kreds_ac", {"dit tegnede kredsløb (vekselstrøm)", readableCircuit}},
        {"kreds_saved",
         {"de gemte kredsløb", [](const JsonValue& v) { return v.kind == JsonValue::Object; }}},
        {"ov_stats", {"statistikken fra dine øvelser", practiceStatsReadable}},
        {"tekst",
         {"tekststørrelsen",
          [](const JsonValue& v) {
              double scale = 0;
              return readTextScale(v, scale);
          }}},
    };
    return table;
}

// A name putAside gave, or the first copy an earlier version kept.
bool alreadyAside(const std::string& name) {
    return name.find("_bad-") != std::string::npos ||
           (name.size() >= 4 && name.compare(name.size() - 4, 4, "_bad") == 0);
}

} // namespace

std::vector<SetAsidePart> setAsideUnreadableParts() {
    KeyValueStore& store = KeyValueStore::instance();
    std::map<std::string, std::string> unreadable; // key -> what the student is told
    for (const std::string& key : store.unreadableKeys())
        if (!alreadyAside(key)) {
            const auto known = parts().find(key);
            unreadable[key] =
                known != parts().end() ? known->second.what : "værdien \"" + key + "\"";
        }
    for (const auto& [key, part] : parts()) {
        const JsonValue v = store.get(key, JsonValue());
        if (v.kind != JsonValue::Null && !part.readable(v))
            unreadable[key] = part.what;
    }
    std::vector<SetAsidePart> moved;
    for (const auto& [key, what] : unreadable) {
        std::string name = store.putAside(key);
        if (!name.empty())
            moved.push_back({what, std::move(name)});
    }
    return moved;
}

std::vector<std::string> setAsideUnusableParts() {
    std::vector<std::string> unusable;
    for (const SetAsidePart& part : setAsideUnreadableParts())
        unusable.push_back(part.what + ", lagt til side under navnet \"" + part.name + "\"");
    int strangeCards = 0;
    for (const auto& [id, state] : loadCardProgress())
        strangeCards += isProgramCard(id) ? 0 : 1;
    if (strangeCards > 0)
        unusable.push_back(std::to_string(strangeCards) + " formelkort, som programmet ikke har");
    int unreadableCircuits = 0;
    const JsonValue saved = KeyValueStore::instance().get("kreds_saved", JsonValue());
    if (saved.kind == JsonValue::Object)
        for (const auto& [name, circuit] : saved.objectValue)
            unreadableCircuits += readableCircuit(circuit) ? 0 : 1;
    if (unreadableCircuits > 0)
        unusable.push_back(std::to_string(unreadableCircuits) +
                           " af de gemte kredsløb, som ikke kan læses");
    return unusable;
}

} // namespace fl
