/*
 * Checks the functions that walk the tree of the current circuit and name its quantities:
 * collecting keys, erasing and copying values, comparing subtrees and describing a key in Danish.
 * Each test installs a circuit with use(), which also numbers it, so components are called R1 or
 * L1 and groups A or B whatever their node ids are. Per-node functions are then run over the tree
 * with walk() and add to a container the test owns, while the others are called directly and read
 * the current circuit or a map of values.
 */
#include "circuit/circuit_walks.h"

#include "circuit/circuit_keys.h"
#include "circuit_fixture.h"
#include "core/quantity.h"
#include "core/step_eval.h"

#include <limits>

using fl::CNodePtr;
using fl::ValuesMap;
using Keys = std::vector<std::string>;

// Adds the two steps these tests share. Numbering works on the current circuit, so use() must set
// it before it renumbers; the expected labels depend on that. walk() starts at the root of
// whichever circuit is current when it is called.
class WalksTest : public CircuitTest {
protected:
    void use(fl::Circuit c) {
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
    }
    template <typename Fn> static void walk(Fn fn) {
        fl::forEachNode(fl::currentCircuit().root, fn);
    }
};

TEST_F(WalksTest, NodeAndComponentKeys) {
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {})}));
    Keys keys;
    // The first three keys belong to the circuit as a whole; the empty parallel group adds none.
    walk([&](const CNodePtr& n) { fl::collectNodeKeys(n, keys); });
    EXPECT_EQ(keys, (Keys{"R_tot", "U", "I", "R1", "U_R1", "I_R1"}));

    auto coil = leaf("L", "n3");
    // A coil with a resistance of its own gets a second key, R_L1, right after L1.
    coil->ownR = "5";
    use(circuitOf({coil, leaf("C", "n4")}, "ac"));
    keys.clear();
    walk([&](const CNodePtr& n) { fl::collectComponentKeys(n, keys); });
    EXPECT_EQ(keys, (Keys{"L1", "R_L1", "C1"}));

    // The walk adds to the set and keeps the "phi" already in it.
    std::set<std::string> angles{"phi"};
    walk([&](const CNodePtr& n) { fl::collectAngleKeys(n, angles); });
    EXPECT_EQ(angles, (std::set<std::string>{"phi", "phi_", "phi_L1", "phi_C1"}));
}

TEST_F(WalksTest, ComponentsWithoutValues) {
    auto coil = leaf("L", "n2");
    // With its own resistance unknown, the coil needs two values, L1 and R_L1. In the first check
    // below L1 has one but R_L1 has none, so the coil is still listed, under its label L1.
    coil->ownR = "?";
    use(circuitOf({leaf("R", "n1"), group("P", "n3", {coil, leaf("C", "n4")})}, "ac"));
    EXPECT_EQ(fl::collectCircuitNodes({{"R1", 100}, {"L1", 0.1}, {"C1", 1e-6}}), (Keys{"L1"}));
    EXPECT_EQ(fl::collectCircuitNodes({}), (Keys{"R1", "L1", "C1"}));
    // An infinite value counts as missing, so R1 is listed although the map has an entry for it.
    EXPECT_EQ(fl::collectCircuitNodes({{"R1", std::numeric_limits<double>::infinity()},
                                       {"L1", 0.1},
                                       {"R_L1", 2},
                                       {"C1", 1e-6}}),
              (Keys{"R1"}));
}

TEST_F(WalksTest, EraseAndCopy) {
    auto coil = leaf("L", "n2");
    coil->ownR = "2";
    use(circuitOf({leaf("R", "n1"), coil}, "ac"));
    // Currents and voltages go, both for the whole circuit and for single components. The
    // component value R1 stays, and so does Z.
    ValuesMap v{{"U", 1}, {"I", 2}, {"U_R1", 3}, {"I_L1", 4}, {"R1", 5}, {"Z", 6}};
    walk([&](const CNodePtr& n) { fl::eraseNodeUI(n, v); });
    EXPECT_EQ(v, (ValuesMap{{"R1", 5}, {"Z", 6}}));

    ValuesMap dest;
    // R1, named in the second argument, is left out. L1 gets its value from the last map, and
    // R_L1, which that map lacks, arrives as NaN; it is tested with isnan because NaN is not equal
    // even to itself.
    walk([&](const CNodePtr& n) { fl::copyComponentValues(n, {"R1"}, dest, {{"L1", 0.1}}); });
    ASSERT_EQ(dest.size(), 2u);
    EXPECT_EQ(dest.at("L1"), 0.1);
    EXPECT_TRUE(std::isnan(dest.at("R_L1")));
}

TEST_F(WalksTest, SubtreeSignatures) {
    const auto a = group("P", "n1", {leaf("R", "n2"), leaf("R", "n3")});
    const auto b = group("P", "n4", {leaf("R", "n5"), leaf("R", "n6")});
    use(circuitOf({a, b}));
    const auto& ch = fl::currentCircuit().root->children;
    // The first group holds 100 and 200, the second 200 and 100. The signatures are equal, so the
    // order of the parts doesn't count, while 100.5 in place of 100 is enough to make them differ.
    const ValuesMap v{{"R1", 100}, {"R2", 200}, {"R3", 200}, {"R4", 100}};
    EXPECT_EQ(fl::subtreeSignature(ch[0], v), fl::subtreeSignature(ch[1], v));
    EXPECT_NE(fl::subtreeSignature(ch[0], v),
              fl::subtreeSignature(ch[1], {{"R3", 200}, {"R4", 100.5}}));

    auto coil = leaf("L", "n8");
    coil->ownR = "1";
    use(circuitOf({group("S", "n7", {leaf("R", "n9"), coil})}, "ac"));
    // The coil comes first in the signature although the resistor is drawn first. The 3 after the
    // slash is R_L1 from the values, not the "1" written on the coil.
    const auto s = fl::subtreeSignature(fl::currentCircuit().root->children[0],
                                        {{"R1", 10}, {"L1", 0.5}, {"R_L1", 3}});
    EXPECT_EQ(s.rfind("S(L:", 0), 0u) << s;
    EXPECT_NE(s.find("/3,R:10)"), std::string::npos) << s;
    // Both R_R1 and L1 count as component keys, but a group letter such as "A" does not.
    EXPECT_TRUE(fl::subtreeHasComponentKey(fl::currentCircuit().root, "R_R1"));
    EXPECT_TRUE(fl::subtreeHasComponentKey(fl::currentCircuit().root, "L1"));
    EXPECT_FALSE(fl::subtreeHasComponentKey(fl::currentCircuit().root, "A"));
}

TEST_F(WalksTest, KindLabelsAndSubjects) {
    struct Label {
        const char* text;
        char kind;
        bool want;
    };
    // A label is the capital letter of its kind followed by digits only. "R" has no digits, "R1a"
    // has something after them, and leading zeros as in "R007" are allowed.
    const Label labels[] = {{"R", 'R', false},   {"R1a", 'R', false}, {"r1", 'R', false},
                            {"R007", 'R', true}, {"L12", 'L', true},  {"L12", 'R', false}};
    for (const auto& l : labels)
        EXPECT_EQ(fl::isKindLabel(l.text, l.kind), l.want) << l.text;

    use(circuitOf(
        {group("P", "n1", {leaf("R", "n2"), group("S", "n3", {leaf("R", "n4"), leaf("C", "n5")})})},
        "ac"));
    struct Subject {
        const char* suffix;
        std::string want;
    };
    // The outer parallel group is lettered A and the series group inside it B. Component names are
    // built from letter and number alone, so "L2" gets one though the circuit has no coil. A
    // suffix that fits nothing falls back to fl::varSpan.
    const Subject subjects[] = {{"R1", "ohmsk modstand 1"},  {"L2", "spole 2"},
                                {"C3", "kondensator 3"},     {"R", "de ohmske modstande"},
                                {"L", "spolerne"},           {"C", "kondensatorerne"},
                                {"A", "parallelgruppe A"},   {"B", "seriegruppe B"},
                                {"tot", fl::varSpan("tot")}, {"Q", fl::varSpan("Q")}};
    for (const auto& s : subjects)
        EXPECT_EQ(fl::quantitySubject(s.suffix), s.want) << s.suffix;
}

TEST_F(WalksTest, QuantityDescriptions) {
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("L", "n3")})}, "dc"));
    EXPECT_EQ(fl::describeQuantity("R_tot"), "kredsens samlede modstand");
    // Changing the mode on the live circuit is enough, since the description looks it up on every
    // call.
    fl::currentCircuit().mode = "ac";
    EXPECT_EQ(fl::describeQuantity("R_tot"), "kredsens ækvivalente modstand (den ohmske del)");
    struct Case {
        const char* key;
        std::string want;
    };
    // Names such as "U_h" and "Ib_h" are matched whole; split at the underscore they would be
    // described as quantities of a part called h. A known prefix with nothing after it, an unknown
    // prefix as in "Y_R1" and an unknown name all give an empty text.
    const Case cases[] = {
        {"U", "kildespændingen"},
        {"U_h", "en hjælpespænding at regne med"},
        {"Ib_h", "den reaktive strøm ved hjælpespændingen"},
        {"cosphi", "kredsens effektfaktor"},
        {"U_R1", "spændingen over ohmsk modstand 1"},
        {"X_L2", "den induktive reaktans i spole 2"},
        {"X_C1", "den kapacitive reaktans i kondensator 1"},
        {"X_R1", "reaktansen i ohmsk modstand 1"},
        {"X_A", "reaktansen i parallelgruppe A"},
        {"R_L1", "den ohmske modstand i spole 1"},
        {"I_L", "strømmen gennem spolerne"},
        {"Ib_A", "den reaktive strøm i parallelgruppe A"},
        {"Iw_A", "virkestrømmen i parallelgruppe A (i fase med U)"},
        {"Ih_R1", "strømmen i ohmsk modstand 1 ved hjælpespændingen"},
        {"phi_C2", "vinklen mellem U og strømmen i kondensator 2"},
        {"Z_x", "impedansen af " + fl::varSpan("x")},
        {"phi_", ""},
        {"R_", ""},
        {"Y_R1", ""},
        {"", ""},
        {"Q", "den samlede reaktive effekt"},
        {"nothing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::describeQuantity(c.key), c.want) << c.key;
}

TEST_F(WalksTest, DescriptionsAsStepNotes) {
    use(circuitOf({leaf("R", "n1")}, "ac"));
    ValuesMap v{{"I", 2}, {"R1", 5}};
    // The same step is evaluated twice with the same values, so the note source set in between is
    // the only thing that can change the text.
    const auto before = fl::stepEvalText("U_R1", "I*R1", v, "V", nullptr);
    EXPECT_EQ(before.html.find("spændingen over"), std::string::npos);
    fl::StepNoteScope scope(fl::describeQuantity);
    const auto during = fl::stepEvalText("U_R1", "I*R1", v, "V", nullptr);
    EXPECT_NE(during.html.find("spændingen over ohmsk modstand 1"), std::string::npos);
}
