/*
 * Fixes the topic keys that exercises are chosen by, together with their availability and the
 * labels shown for them. A key carries its kind before the colon and, for formulas and circuits, a
 * group and a name split by a bar. The tests open or close areas through AreasLockScope, then
 * compare the key list, the sets and the labels with literal texts. Those texts are Danish and are
 * compared byte for byte, so a change of wording has to be made here too.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "learn/tekst_task.h"
#include "learn/topics.h"

namespace {

// The order matters, since the tests compare whole vectors: formula topics by subject first, then
// direct-current and alternating-current circuits.
const std::vector<std::string> kAllKeys = {
    "sub:El-lære|Jævnstrøm",
    "sub:El-lære|Batteri",
    "sub:El-lære|Transformer",
    "sub:El-lære|Vekselspænding",
    "sub:El-lære|Vekselstrøm",
    "sub:El-lære|Parallel vekselstrøm",
    "sub:El-lære|Kompensering",
    "sub:El-lære|Energi og pris",
    "sub:El-lære|Motorer",
    "sub:El-lære|Installationstest",
    "sub:Trefaset|Trefaset effekt",
    "sub:Trefaset|Stjerne og trekant",
    "sub:Trefaset|Fejl",
    "sub:Matematik|Trekanter og trigonometri",
    "sub:Matematik|Arealer",
    "sub:Matematik|Polygoner",
    "sub:Matematik|Cirkler",
    "sub:Matematik|Vektorer",
    "circ:dc|Serieforbindelse",
    "circ:dc|Parallelforbindelse",
    "circ:dc|Blandet forbindelse",
    "circ:dc|Find den ukendte modstand",
    "circ:ac|R, L og C i serie",
    "circ:ac|Spole med tab i serie med en modstand",
    "circ:ac|R, L og C i parallel",
    "circ:ac|Kompensering",
    "circ:ac|Blandet vekselstrømskreds",
};

TEST(TopicKeys, TwentySevenInOrder) {
    // An empty set closes nothing, so the full list is expected whatever policy applied before.
    AreasLockScope open({});
    EXPECT_EQ(fl::topicKeys(), kAllKeys);
}

TEST(TopicKeys, ClosedKeysDropOutOthersKeepOrder) {
    AreasLockScope closed({"ac_komp"}); // closes the formula and the circuit "Kompensering"
    std::vector<std::string> expected = kAllKeys;
    // Both keys end in the same name but differ in kind, and one area takes out both. The other 25
    // must keep their places.
    std::erase(expected, "sub:El-lære|Kompensering");
    std::erase(expected, "circ:ac|Kompensering");
    EXPECT_EQ(fl::topicKeys(), expected);
}

TEST(TopicSets, Availability) {
    {
        // Each scope has a block of its own, so the first policy has ended before the second one
        // starts.
        AreasLockScope open({});
        for (const char* k : {"alle", "svag", "el", "ma", "tf", "dc", "ac"})
            EXPECT_TRUE(fl::topicSetAvailable(k)) << k;
        // An unknown set name is refused, while an invented key in the form of a topic passes,
        // because no area closes it.
        EXPECT_FALSE(fl::topicSetAvailable("xyz"));
        EXPECT_TRUE(fl::topicSetAvailable("sub:Fysik|Intet")); // the policy alone answers
    }
    {
        AreasLockScope closed({"jaevn", "ac_trefase"});
        EXPECT_FALSE(fl::topicSetAvailable("dc"));
        EXPECT_FALSE(fl::topicSetAvailable("tf"));
        // Closing the area shuts the whole direct-current set and also a single topic inside it.
        EXPECT_FALSE(fl::topicSetAvailable("circ:dc|Serieforbindelse"));
        EXPECT_TRUE(fl::topicSetAvailable("ac"));
        // The mixed set stays available while some of its areas are closed.
        EXPECT_TRUE(fl::topicSetAvailable("alle"));
    }
}

TEST(TopicSets, MenuAndLabels) {
    // The assertion ends the test on a wrong size, before the menu is indexed below.
    ASSERT_EQ(fl::topicSetMenu.size(), 7u);
    EXPECT_EQ(fl::topicSetMenu[1].label, "Mine svage emner");
    EXPECT_EQ(fl::topicSetLabel("alle"), "Alt blandet");
    EXPECT_EQ(fl::topicSetLabel("dc"), "Kredsløb – jævnstrøm");
    // A topic key gives its bare name. A key that is not recognised comes back as its own label,
    // with the markup characters escaped.
    EXPECT_EQ(fl::topicSetLabel("sub:Trefaset|Fejl"), "Fejl");
    EXPECT_EQ(fl::topicSetLabel("xyz"), "xyz");
    EXPECT_EQ(fl::topicSetLabel("<b>&"), "&lt;b&gt;&amp;");
}

TEST(TopicLabels, RealLabelsByteForByteKeyPiecesEscaped) {
    struct Case {
        std::string key;
        bool plain;
        std::string label;
    };
    // The same key appears with plain set and unset. Plain gives the bare name, with the kind
    // added where two topics share it, and the long form adds a crumb or a prefix. The span in the
    // long form is real markup, while text taken from the key is escaped. A key without a colon
    // gets the circuit prefix and an empty name.
    const Case cases[] = {
        {"sub:El-lære|Jævnstrøm", true, "Jævnstrøm"},
        {"sub:El-lære|Jævnstrøm", false, "Jævnstrøm <span class=\"crumb\">(el-lære)</span>"},
        {"sub:Matematik|Cirkler", false, "Cirkler <span class=\"crumb\">(matematik)</span>"},
        {"sub:Trefaset|Fejl", false, "Fejl <span class=\"crumb\">(trefaset)</span>"},
        {"circ:ac|Kompensering", false, "Kredsløb (vekselstrøm): Kompensering"},
        // A name that a formula category and a circuit exercise share carries its kind.
        {"circ:ac|Kompensering", true, "Kompensering (kredsløb)"},
        {"sub:El-lære|Kompensering", true, "Kompensering (formler)"},
        {"sub:El-lære|Kompensering", false, "Kompensering <span class=\"crumb\">(el-lære)</span>"},
        {"circ:dc|Serieforbindelse", false, "Kredsløb (jævnstrøm): Serieforbindelse"},
        {"circ:ac|R, L og C i serie", true, "R, L og C i serie"},
        {"tekst:findesikke", false, "Tekstopgave: findesikke"},
        {"tekst:findesikke", true, "findesikke"},
        {"nocolon", false, "Kredsløb (vekselstrøm): "},
        // pieces of a stored or imported key
        {"sub:El-lære|<img src=x onerror=\"a\">", true, "&lt;img src=x onerror=&quot;a&quot;&gt;"},
        {"circ:dc|A & B", false, "Kredsløb (jævnstrøm): A &amp; B"},
        {"tekst:<script>", false, "Tekstopgave: &lt;script&gt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::topicLabel(c.key, c.plain), c.label) << c.key;
}

TEST(TopicLabels, EveryOpenTopicHasABareNameOfItsOwn) {
    std::set<std::string> seen;
    // insert reports false for a label already seen. Without the added kind, the two topics called
    // Kompensering would collide here.
    for (const std::string& key : fl::topicKeys())
        EXPECT_TRUE(seen.insert(fl::topicLabel(key, true)).second) << key;
    EXPECT_EQ(seen.size(), fl::topicKeys().size());
}

// Every topic names the set it belongs to, so a formula topic "Vekselstrøm" reads apart from
// the alternating-current circuits.
TEST(TopicLabels, GroupOfEachTopic) {
    // The last three cases have no group: a text task, a formula subject that is not known and a
    // circuit key with nothing after its colon.
    const struct {
        const char* key;
        const char* group;
    } cases[] = {
        {"sub:El-lære|Vekselstrøm", "Formler – el-lære"},
        {"sub:Trefaset|Fejl", "Formler – trefaset"},
        {"sub:Matematik|Cirkler", "Formler – matematik"},
        {"circ:dc|Serieforbindelse", "Kredsløb – jævnstrøm"},
        {"circ:ac|Kompensering", "Kredsløb – vekselstrøm"},
        {"tekst:kedel", ""},
        {"sub:Andet|X", ""},
        {"circ:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::topicGroupLabel(c.key), c.group) << c.key;
    // The cases above are samples, and this loop makes sure that no key in the full list lacks a
    // group.
    for (const std::string& key : kAllKeys)
        EXPECT_FALSE(fl::topicGroupLabel(key).empty()) << key;
}

TEST(TopicLabels, TextTaskTitlesFromTheRegistry) {
    for (const auto& entry : fl::tekstRegistry()) {
        // A registered id is replaced by its title, unlike the unknown ids above, whose own text
        // becomes the label.
        EXPECT_EQ(fl::topicLabel("tekst:" + entry.id, true), entry.title);
        EXPECT_EQ(fl::topicLabel("tekst:" + entry.id, false), "Tekstopgave: " + entry.title);
    }
}

} // namespace
