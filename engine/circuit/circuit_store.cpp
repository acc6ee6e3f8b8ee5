#include "circuit/circuit_store.h"

#include "circuit/circuit_json.h"
#include "core/store.h"

namespace fl {

namespace {

std::string& pageMode() {
    static std::string mode;
    return mode;
}

JsonValue stored(const std::string& key) {
    return KeyValueStore::instance().get(key, JsonValue());
}

} // namespace

Circuit newCircuit() {
    Circuit c;
    c.root = std::make_shared<CNode>();
    c.root->kind = "S";
    c.root->id = "root";
    c.root->isGroup = true;
    c.root->children.push_back(makeNode("R"));
    return c;
}

std::string circuitMode() {
    return pageMode();
}

std::string circuitStoreKey() {
    return pageMode() == "ac" ? "kreds_ac" : "kreds";
}

Circuit loadCircuitForMode() {
    const std::string& mode = pageMode();
    Circuit c;
    if (mode.empty())
        return circuitFromJson(stored("kreds"), c) ? c : newCircuit();

    bool ok = circuitFromJson(stored(circuitStoreKey()), c);
    if (mode == "dc" && ok && c.mode == "ac") {
        // The direct-current page does not open an alternating-current circuit; it hands it
        // to the alternating-current page unless that already has its own.
        if (stored("kreds_ac").kind != JsonValue::Object)
            KeyValueStore::instance().set("kreds_ac", stored("kreds"));
        ok = false;
    }
    if (mode == "ac" && !ok) {
        Circuit fallback;
        if (circuitFromJson(stored("kreds"), fallback) && fallback.mode == "ac") {
            c = std::move(fallback);
            ok = true;
        }
    }
    if (!ok)
        c = newCircuit();
    c.mode = mode;
    return c;
}

void setCircuitMode(const std::string& mode) {
    const std::string next = mode == "ac" ? "ac" : "dc";
    if (next == pageMode() && circuitLoaded())
        return;
    if (next != pageMode() && circuitLoaded() && !pageMode().empty() &&
        !currentCircuit().rootReplaced)
        KeyValueStore::instance().set(circuitStoreKey(), circuitToJson(currentCircuit()));
    pageMode() = next;
    Circuit c = loadCircuitForMode();
    markCircuitLoaded();
    currentCircuit() = std::move(c);
}

void saveCurrentCircuit() {
    const Circuit& c = currentCircuit();
    if (!c.rootReplaced)
        KeyValueStore::instance().set(circuitStoreKey(), circuitToJson(c));
}

void resetCircuitMode() {
    pageMode().clear();
}

} // namespace fl
