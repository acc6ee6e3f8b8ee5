/*
 * Checks how the current drawing is kept in the key-value store while the page switches between
 * direct and alternating current. The page mode picks the key, "kreds" for dc and "kreds_ac" for
 * ac, and fl::currentCircuit() gives the live circuit belonging to it. Tests put data under a key
 * first and only then set the mode or ask for the circuit, because that is when stored data is
 * loaded. Results are read both from the live circuit and as text under the key. The circuit state
 * is global, so a test that needs a second fresh start calls fl::resetCircuitState() itself.
 */
#include "circuit/circuit_store.h"

#include "circuit/circuit_json.h"
#include "circuit_fixture.h"
#include "core/json.h"

#include <fstream>
#include <sstream>

namespace {

fl::JsonValue jsonOf(const fl::Circuit& c) {
    return fl::circuitToJson(c);
}

// The unindented dump lets a whole circuit be compared as one string, so a difference in any
// stored field makes the comparison fail.
std::string storedText(const std::string& key) {
    return fl::KeyValueStore::instance().get(key, fl::JsonValue()).dump(0);
}

} // namespace

TEST_F(CircuitTest, StoreKeyFollowsThePageMode) {
    // Before any page has set a mode the mode is empty, yet the key is already the direct-current
    // one.
    EXPECT_EQ(fl::circuitMode(), "");
    EXPECT_EQ(fl::circuitStoreKey(), "kreds");
    struct Case {
        const char* in;
        const char* mode;
        const char* key;
    };
    // The cases run in order on the same state, so "ac" keeps returning between the others and
    // each of those has to switch away from it. Only the exact text "ac" selects alternating
    // current; "AC", "ac " with a trailing blank, "x" and the empty text all end as "dc".
    const Case cases[] = {{"ac", "ac", "kreds_ac"}, {"dc", "dc", "kreds"},
                          {"ac", "ac", "kreds_ac"}, {"", "dc", "kreds"},
                          {"ac", "ac", "kreds_ac"}, {"AC", "dc", "kreds"},
                          {"ac ", "dc", "kreds"},   {"x", "dc", "kreds"}};
    for (const auto& c : cases) {
        fl::setCircuitMode(c.in);
        EXPECT_EQ(fl::circuitMode(), c.mode) << c.in;
        EXPECT_EQ(fl::circuitStoreKey(), c.key) << c.in;
        EXPECT_EQ(fl::currentCircuit().mode, c.mode) << c.in;
    }
}

TEST_F(CircuitTest, FirstUseLoadsKredsWithItsOwnMode) {
    // No page mode is set here, so the stored "ac" is kept even though it was found under "kreds".
    // Loading also moves the id counter past the ids it read: after "n4" the next made node is
    // "n5", which keeps new ids from clashing with loaded ones.
    fl::Circuit c = circuitOf({leaf("L", "n4")}, "ac");
    store().set("kreds", jsonOf(c));
    EXPECT_EQ(fl::currentCircuit().mode, "ac");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->kind, "L");
    EXPECT_EQ(fl::makeNode("R")->id, "n5");
}

TEST_F(CircuitTest, FirstUseWithNothingStoredStartsANewCircuit) {
    // A plain string is valid JSON but no circuit, so the result is the default drawing: direct
    // current with a single resistor.
    store().set("kreds", fl::JsonValue("not a circuit"));
    const fl::Circuit& c = fl::currentCircuit();
    EXPECT_EQ(c.mode, "dc");
    ASSERT_EQ(c.root->children.size(), 1u);
    EXPECT_EQ(c.root->children[0]->kind, "R");
}

TEST_F(CircuitTest, SwitchingStoresAndBringsBack) {
    fl::setCircuitMode("dc");
    // These edits are never saved explicitly; the switch to "ac" has to store them. The text is
    // taken before the switch, to compare with what comes back.
    fl::currentCircuit().root->children[0]->value = "100";
    fl::currentCircuit().src["U"] = "12";
    const std::string dcText = jsonOf(fl::currentCircuit()).dump(0);

    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().mode, "ac");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->value, ""); // a new one
    fl::currentCircuit().root->children[0]->kind = "L";
    const std::string acText = jsonOf(fl::currentCircuit()).dump(0);

    fl::setCircuitMode("dc");
    EXPECT_EQ(jsonOf(fl::currentCircuit()).dump(0), dcText);
    EXPECT_EQ(storedText("kreds"), dcText);
    EXPECT_EQ(storedText("kreds_ac"), acText);
    fl::setCircuitMode("ac");
    EXPECT_EQ(jsonOf(fl::currentCircuit()).dump(0), acText);

    // The store's file in the temporary folder holds both.
    std::ifstream in(dir_ / "data.json");
    std::stringstream file;
    file << in.rdbuf();
    // Keys stand in the file with "fs_" in front. The "100" looked for next is the resistor value
    // given to the dc circuit above.
    EXPECT_NE(file.str().find("fs_kreds_ac"), std::string::npos);
    EXPECT_NE(file.str().find("100"), std::string::npos);
}

TEST_F(CircuitTest, SwitchingToTheSameModeKeepsTheCircuit) {
    fl::setCircuitMode("ac");
    fl::currentCircuit().src["U"] = "230"; // not saved
    // A plain reload from the store would lose the "230", which was never saved.
    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().src["U"], "230");
}

TEST_F(CircuitTest, DcPageHandsAnAcCircuitToTheAcPage) {
    fl::Circuit ac = circuitOf({leaf("C", "n8")}, "ac");
    ac.src["U"] = "400";
    store().set("kreds", jsonOf(ac));

    // The dc page finds an alternating-current circuit under its own key. It moves that circuit to
    // "kreds_ac", where the ac page later picks it up, and starts a new one for itself.
    fl::setCircuitMode("dc");
    EXPECT_EQ(fl::currentCircuit().mode, "dc");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->kind, "R"); // a new circuit
    EXPECT_EQ(storedText("kreds_ac"), jsonOf(ac).dump(0));

    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->kind, "C");
    EXPECT_EQ(fl::currentCircuit().src["U"], "400");
}

TEST_F(CircuitTest, DcPageLeavesAnExistingAcCircuitAlone) {
    store().set("kreds", jsonOf(circuitOf({leaf("C", "n8")}, "ac")));
    // The two circuits differ in kind, C against L, so an overwritten "kreds_ac" would show in the
    // text.
    const fl::JsonValue own = jsonOf(circuitOf({leaf("L", "n9")}, "ac"));
    store().set("kreds_ac", own);
    fl::setCircuitMode("dc");
    EXPECT_EQ(storedText("kreds_ac"), own.dump(0));
}

TEST_F(CircuitTest, AcPageFallsBackToAnAcCircuitUnderKreds) {
    store().set("kreds", jsonOf(circuitOf({leaf("L", "n3")}, "ac")));
    // "kreds_ac" is empty at this point, so the ac page takes the circuit under "kreds", whose
    // mode matches.
    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().mode, "ac");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->kind, "L");

    // A direct-current circuit under "kreds" is no fallback.
    fl::resetCircuitState();
    // A circuit left here by the first half would be loaded directly, and the fallback would not
    // be tested.
    store().remove("kreds_ac");
    store().set("kreds", jsonOf(circuitOf({leaf("L", "n3")}, "dc")));
    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->kind, "R");
}

TEST_F(CircuitTest, StoredModeTextIsReplacedByThePageMode) {
    // The stored "AC" is not a mode the page knows, but it doesn't make the circuit unreadable:
    // the coil is kept and only the mode text changes.
    store().set("kreds_ac", jsonOf(circuitOf({leaf("L", "n3")}, "AC")));
    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().mode, "ac");
    EXPECT_EQ(fl::currentCircuit().root->children[0]->kind, "L");
}

TEST_F(CircuitTest, NothingIsStoredWhileTheRootIsReplaced) {
    fl::setCircuitMode("dc");
    fl::saveCurrentCircuit();
    const std::string full = storedText("kreds");

    fl::Circuit& c = fl::currentCircuit();
    // Keeps hold of the real root so that it can be put back below.
    const auto fullRoot = c.root;
    c.root = group("S", "root", {});
    // While this flag is set a save writes nothing; otherwise the empty group would replace the
    // full drawing in the store.
    c.rootReplaced = true;
    fl::saveCurrentCircuit();
    EXPECT_EQ(storedText("kreds"), full);

    c.root = fullRoot; // restored
    c.rootReplaced = false;
    c.root->children[0]->value = "5";
    fl::saveCurrentCircuit();
    EXPECT_NE(storedText("kreds").find("\"v\":\"5\""), std::string::npos);
    // c refers to the current circuit, so this reads the stored text back into the live one.
    EXPECT_EQ(fl::circuitFromJson(store().get("kreds", {}), c), true);
    EXPECT_EQ(c.root->children.size(), 1u);
}

TEST_F(CircuitTest, SwitchDoesNotStoreAReplacedRoot) {
    fl::setCircuitMode("dc");
    fl::saveCurrentCircuit();
    const std::string full = storedText("kreds");
    fl::currentCircuit().root = group("S", "root", {});
    // A switch normally stores the circuit it leaves, so the flag must hold that save back as
    // well.
    fl::currentCircuit().rootReplaced = true;
    fl::setCircuitMode("ac");
    EXPECT_EQ(storedText("kreds"), full);
}

TEST_F(CircuitTest, UnreadableStoredCircuitGivesANewOne) {
    // Neither the ac page's own key nor the fallback under "kreds" can be read, which leaves only
    // a new circuit.
    store().set("kreds", fl::JsonValue::makeObject());
    store().set("kreds_ac", fl::JsonValue(3));
    fl::setCircuitMode("ac");
    EXPECT_EQ(fl::currentCircuit().root->children.size(), 1u);
    EXPECT_EQ(fl::currentCircuit().mode, "ac");
}

// A stored drawing the reader refuses is moved aside under a dated name before anything can
// be saved over it, and named once for the page to tell; a readable one, or one that belongs
// to the other page, stays where it is.
TEST_F(CircuitTest, RefusedStoredDrawingIsKeptAside) {
    // A root with 501 resistors, "n1" to "n501". The text is well-formed JSON, so it is the
    // circuit reader and not the parser that refuses it.
    std::string tooMany = R"({"mode":"dc","src":{},"root":{"k":"S","id":"root","ch":[)";
    for (int i = 1; i <= 501; ++i)
        tooMany +=
            (i > 1 ? "," : "") + std::string(R"({"k":"R","id":"n)") + std::to_string(i) + R"("})";
    tooMany += "]}}";
    const std::string readable = jsonOf(fl::newCircuit()).dump(0);
    struct Case {
        const char* name;
        const char* key;       // stored under
        std::string text;      // as it stands in data.json
        const char* mode;      // the page's, "" for a first use before any page
        const char* asideFrom; // the key moved aside, "" for none
    };
    const Case cases[] = {
        {"object without a root", "kreds", "{}", "dc", "kreds"},
        {"no JSON at all", "kreds", "{broken", "dc", "kreds"},
        {"a number on the ac page", "kreds_ac", "3", "ac", "kreds_ac"},
        {"501 nodes at first use", "kreds", tooMany, "", "kreds"},
        {"the dc page's drawing, seen from the ac page", "kreds", "{}", "ac", ""},
        {"readable", "kreds", readable, "dc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, both in the store and in the live state.
        removeCircuits();
        fl::resetCircuitState();
        fl::JsonValue data = fl::JsonValue::makeObject();
        // The file is written by hand because the store keeps each value as text: a broken text
        // such as "{broken" can only get in this way.
        data[std::string("fs_") + c.key] = c.text;
        fl::JsonValue doc = fl::JsonValue::makeObject();
        doc["data"] = data;
        std::ofstream(dir_ / "data.json") << doc.dump(0);
        ASSERT_TRUE(store().load());

        if (std::string(c.mode).empty())
            fl::currentCircuit();
        else
            fl::setCircuitMode(c.mode);
        ASSERT_TRUE(fl::currentCircuit().root);
        const std::vector<std::string> aside = fl::takeSetAsideCircuits();
        EXPECT_TRUE(fl::takeSetAsideCircuits().empty()); // told once
        if (std::string(c.asideFrom).empty()) {
            EXPECT_TRUE(aside.empty());
            // The original key is still the only one, so nothing was moved and no new circuit was
            // stored.
            EXPECT_EQ(store().keys(), std::vector<std::string>{c.key});
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        // For "kreds" the prefix "kreds_bad-" has 10 characters, and the stamp of 8 + 1 + 6 makes
        // 25 in all.
        const std::string prefix = std::string(c.asideFrom) + "_bad-";
        EXPECT_EQ(aside[0].substr(0, prefix.size()), prefix);
        EXPECT_EQ(aside[0].size(), prefix.size() + 15);            // YYYYMMDD-HHMMSS
        EXPECT_EQ(fl::currentCircuit().root->children.size(), 1u); // a new drawing
        // Saving the new drawing leaves the old text alone.
        fl::saveCurrentCircuit();
        std::ifstream in(dir_ / "data.json");
        std::stringstream file;
        file << in.rdbuf();
        fl::JsonValue saved;
        ASSERT_TRUE(fl::parseJson(file.str(), saved));
        // Compared as raw text from the file, since what was refused must survive character for
        // character even when it can't be parsed.
        EXPECT_EQ(saved.member("data").member("fs_" + aside[0]).str(), c.text);
    }
}

// Handing an alternating-current drawing to its page never overwrites what that page had
// stored, readable or not.
TEST_F(CircuitTest, HandingOverKeepsTheAcPagesUnreadableText) {
    fl::Circuit ac = circuitOf({leaf("C", "n1")}, "ac");
    store().set("kreds", jsonOf(ac));
    // The ac key is taken, but by something unreadable. The 3 has to move aside before the
    // handed-over circuit can go under "kreds_ac".
    store().set("kreds_ac", fl::JsonValue(3));
    fl::setCircuitMode("dc");
    const std::vector<std::string> aside = fl::takeSetAsideCircuits();
    ASSERT_EQ(aside.size(), 1u);
    // rfind with position 0 gives 0 only when the text begins with the prefix.
    EXPECT_EQ(aside[0].rfind("kreds_ac_bad-", 0), 0u);
    EXPECT_EQ(storedText(aside[0]), "3");
    EXPECT_EQ(storedText("kreds_ac"), jsonOf(ac).dump(0));
}
