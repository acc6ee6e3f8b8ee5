#include "circuit/circuit_store.h"

#include <utility>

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

std::vector<std::string>& setAside() {
    static std::vector<std::string> names;
    return names;
}

// The drawing stored under key. A stored text the reader refuses is moved aside under
// key + "_bad-" + date and time before a new drawing can be saved over it: it may hold work
// of an older version or a damaged file, which is not ours to throw away.
void keepAside(const std::string& key) {
    std::string aside = KeyValueStore::instance().putAside(key);
    if (!aside.empty())
        setAside().push_back(std::move(aside));
}

bool readStored(const std::string& key, Circuit& c) {
    if (circuitFromJson(stored(key), c))
        return true;
    keepAside(key);
    return false;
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
        return readStored("kreds", c) ? c : newCircuit();

    bool ok = readStored(circuitStoreKey(), c);
    if (mode == "dc" && ok && c.mode == "ac") {
        // The direct-current page does not open an alternating-current circuit; it hands it
        // to the alternating-current page unless that already has its own.
        if (stored("kreds_ac").kind != JsonValue::Object) {
            keepAside("kreds_ac");
            KeyValueStore::instance().set("kreds_ac", stored("kreds"));
        }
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

void storeCurrentCircuit() {
    const Circuit& c = currentCircuit();
    if (!c.rootReplaced)
        KeyValueStore::instance().setUnsaved(circuitStoreKey(), circuitToJson(c));
}

std::vector<std::string> takeSetAsideCircuits() {
    return std::exchange(setAside(), {});
}

void resetCircuitMode() {
    pageMode().clear();
    setAside().clear();
}

} // namespace fl
