/*
 * Checks how labels are given to the nodes of a circuit and how those labels turn into value keys,
 * units and display text. The labelling tests install a circuit as the current one, call
 * renumberCircuit and read the labels back from the shared current circuit, so a test that needs
 * labels must do both steps in that order. The key tests instead build bare nodes by hand and set
 * kind, label and ownR directly, which lets one table row stand for one combination. The text and
 * value helpers at the end are run on plain strings and maps.
 */
#include "circuit/circuit_keys.h"

#include "circuit/circuit_store.h"
#include "circuit_fixture.h"

#include <cmath>
#include <limits>
#include <set>

using fl::CNodePtr;

TEST_F(CircuitTest, NewCircuitLabelled) {
    // The root keeps an empty label, and its current is therefore plain "I", while a component's
    // key appends its label: "I_R1".
    fl::setCurrentCircuit(fl::newCircuit());
    fl::renumberCircuit();
    const auto& root = fl::currentCircuit().root;
    EXPECT_EQ(root->label, "");
    EXPECT_EQ(root->children[0]->label, "R1");
    EXPECT_EQ(fl::currentKey(root), "I");
    EXPECT_EQ(fl::currentKey(root->children[0]), "I_R1");
}

TEST_F(CircuitTest, LabelsFollowTheWalk) {
    // R, P(L, C), R: R1, A, L1, C1, R2.
    const auto p = group("P", "n2", {leaf("L", "n3"), leaf("C", "n4")});
    fl::setCurrentCircuit(circuitOf({leaf("R", "n1"), p, leaf("R", "n5")}));
    // Numbers run per kind across the whole tree, not per group: the resistor after the parallel
    // group becomes R2 because R1 came before it.
    fl::renumberCircuit();
    const auto& ch = fl::currentCircuit().root->children;
    EXPECT_EQ(ch[0]->label, "R1");
    EXPECT_EQ(ch[1]->label, "A");
    EXPECT_EQ(ch[1]->children[0]->label, "L1");
    EXPECT_EQ(ch[1]->children[1]->label, "C1");
    EXPECT_EQ(ch[2]->label, "R2");

    int sign = 0;
    std::string key;
    ASSERT_TRUE(fl::reactanceKey(ch[1]->children[1], sign, key));
    EXPECT_EQ(key, "X_C1");
    EXPECT_EQ(sign, -1);
    // Values the function would not produce itself, so a refusal that still wrote to its outputs
    // would show. A resistor has no reactance.
    sign = 7;
    key = "unchanged";
    EXPECT_FALSE(fl::reactanceKey(ch[0], sign, key));
    EXPECT_EQ(sign, 7);
    EXPECT_EQ(key, "unchanged");
}

TEST_F(CircuitTest, LabellingWaitsWhileTheRootIsReplaced) {
    fl::setCurrentCircuit(fl::newCircuit());
    // The flag is set after the circuit is installed. That the label is still empty at the end
    // also shows that setCurrentCircuit does no labelling of its own.
    fl::currentCircuit().rootReplaced = true;
    fl::renumberCircuit();
    EXPECT_EQ(fl::currentCircuit().root->children[0]->label, "");
}

// Groups are lettered as spreadsheet columns, but never with a component's letter: a group C
// would be read as a capacitor (X_C, Q_C), a group L as a coil, a group R as a resistor.
TEST_F(CircuitTest, GroupLabelsAreNoComponentLetters) {
    // With C, L and R left out, 23 letters remain, which give 23 one-letter and 23 * 23 = 529
    // two-letter labels. 600 groups go past those 552 and so reach labels of three letters. Group
    // ids end at n609 and resistor ids start at n1000, so they don't collide.
    std::vector<CNodePtr> groups;
    for (int i = 0; i < 600; ++i)
        groups.push_back(group("P", "n" + std::to_string(10 + i),
                               {leaf("R", "n" + std::to_string(1000 + 2 * i)),
                                leaf("R", "n" + std::to_string(1001 + 2 * i))}));
    fl::setCurrentCircuit(circuitOf(groups));
    fl::renumberCircuit();
    const auto& ch = fl::currentCircuit().root->children;
    // Indexes count from 0 over the 23 letters: Z is 22 and AA 23. AC is skipped, so AD is 25, and
    // AZ comes at 23 + 22 = 45, just before BA.
    const std::pair<int, const char*> want[] = {
        {0, "A"},  {1, "B"},  {2, "D"},   {8, "J"},   {9, "K"},   {10, "M"},  {14, "Q"},
        {15, "S"}, {22, "Z"}, {23, "AA"}, {24, "AB"}, {25, "AD"}, {45, "AZ"}, {46, "BA"},
    };
    for (const auto& [index, label] : want)
        EXPECT_EQ(ch[static_cast<std::size_t>(index)]->label, label) << index;
    // The 24 groups before this one hold 48 resistors, so its own two are R49 and R50.
    EXPECT_EQ(ch[24]->children[1]->label, "R50");
    std::set<std::string> seen;
    for (const auto& g : ch) {
        EXPECT_TRUE(seen.insert(g->label).second) << g->label;
        for (char letter : {'C', 'L', 'R'})
            EXPECT_EQ(g->label.find(letter), std::string::npos) << g->label;
    }
}

// A group named like a meter's letter would stand beside A1 or V1 as if it were one of them.
TEST_F(CircuitTest, GroupLabelsAvoidTheLettersOfTheMetersDrawn) {
    struct Case {
        const char* meters; // kinds drawn besides the groups
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", {"A", "B", "D"}},
        {"A", {"B", "D", "E"}},
        {"V", {"A", "B", "D"}},
        {"AV", {"B", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meters);
        std::vector<CNodePtr> parts;
        int id = 100;
        // Each character of the string is the kind of one meter. Ids need only be distinct, so one
        // running counter serves meters, groups and resistors alike.
        for (const char* m = c.meters; *m; ++m)
            parts.push_back(leaf(std::string(1, *m), "n" + std::to_string(id++)));
        // 21 groups reach the letter V.
        for (int g = 0; g < 21; ++g)
            parts.push_back(group(
                "P", "n" + std::to_string(id++),
                {leaf("R", "n" + std::to_string(id++)), leaf("R", "n" + std::to_string(id++))}));
        fl::setCurrentCircuit(circuitOf(parts));
        fl::renumberCircuit();
        std::vector<std::string> groups, meters;
        fl::forEachNode(fl::currentCircuit().root, [&](const CNodePtr& n) {
            // The root is a group too, but its label is empty and has no first letter to compare.
            if (n->isGroup && n->id != "root")
                groups.push_back(n->label);
            else if (n->kind == "A" || n->kind == "V")
                meters.push_back(n->label);
        });
        EXPECT_EQ(std::vector<std::string>(groups.begin(), groups.begin() + 3), c.want);
        // First letters are compared, so a label such as AA would also clash with A1. In the "AV"
        // case exactly 21 letters remain for the 21 groups.
        for (const std::string& meter : meters)
            for (const std::string& g : groups)
                EXPECT_NE(g.substr(0, 1), meter.substr(0, 1)) << g << " beside " << meter;
    }
}

TEST(CircuitKeys, KeysByKindOfNode) {
    auto node = [](const char* kind, bool isGroup, const char* label, const char* ownR = "") {
        auto n = std::make_shared<fl::CNode>();
        n->kind = kind;
        n->isGroup = isGroup;
        n->label = label;
        // The kind "root" is only shorthand in the table: the node gets the id "root" and the real
        // kind S, since the keys tell the root from other series groups.
        n->id = std::string(kind) == "root" ? "root" : "n1";
        if (n->id == "root")
            n->kind = "S";
        n->ownR = ownR;
        return n;
    };
    struct Case {
        CNodePtr n;
        const char *current, *voltage, *power, *resistance, *acResistance, *reactance;
        int sign;
        const char* impedance;
    };
    // A coil's impedance key depends on ownR: with a number or "?" it is Z_L1, with nothing
    // entered the coil is pure reactance and the key is X_L3. Its resistanceKey is the bare label,
    // its acResistanceKey R_L1.
    const Case cases[] = {
        {node("root", true, ""), "I", "U", "P_tot", "R_tot", "R_tot", "X_tot", 1, "Z"},
        {node("P", true, "A"), "I_A", "U_A", "P_A", "R_A", "R_A", "X_A", 1, "Z_A"},
        {node("S", true, "B"), "I_B", "U_B", "P_B", "R_B", "R_B", "X_B", 1, "Z_B"},
        {node("R", false, "R1"), "I_R1", "U_R1", "P_R1", "R1", "R1", "", 0, "R1"},
        {node("L", false, "L1", "3"), "I_L1", "U_L1", "P_L1", "L1", "R_L1", "X_L1", 1, "Z_L1"},
        {node("L", false, "L2", " ? "), "I_L2", "U_L2", "P_L2", "L2", "R_L2", "X_L2", 1, "Z_L2"},
        {node("L", false, "L3"), "I_L3", "U_L3", "P_L3", "L3", "", "X_L3", 1, "X_L3"},
        {node("C", false, "C1"), "I_C1", "U_C1", "P_C1", "C1", "", "X_C1", -1, "X_C1"},
        {node("A", false, "A1"), "I_A1", "U_A1", "P_A1", "A1", "", "", 0, "X_A1"},
        {node("V", false, "V1"), "I_V1", "U_V1", "P_V1", "V1", "", "", 0, "X_V1"},
        {node("R", false, ""), "I_", "U_", "P_", "", "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n->kind + " " + c.n->label);
        EXPECT_EQ(fl::currentKey(c.n), c.current);
        EXPECT_EQ(fl::voltageKey(c.n), c.voltage);
        EXPECT_EQ(fl::powerKey(c.n), c.power);
        EXPECT_EQ(fl::resistanceKey(c.n), c.resistance);
        EXPECT_EQ(fl::acResistanceKey(c.n), c.acResistance);
        // Sign 0 and an empty key are also what the table holds for nodes without reactance, so
        // those rows require both to stay as they were.
        int sign = 0;
        std::string key;
        EXPECT_EQ(fl::reactanceKey(c.n, sign, key), c.sign != 0);
        EXPECT_EQ(key, c.reactance);
        EXPECT_EQ(sign, c.sign);
        EXPECT_EQ(fl::impedanceKey(c.n), c.impedance);
    }
}

// The result is 0 for no own resistance, 1 for "?" and 2 for an entered text, even one that can't
// be read as a number. Kinds other than L give 0 whatever ownR holds.
TEST(CircuitKeys, OwnResistance) {
    struct Case {
        const char* kind;
        const char* ownR;
        int want;
        double value; // NaN: unreadable; checked only for 2
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"L", " ? ", 1, 0}, {"L", "?", 1, 0},     {"L", "0", 2, 0},     {"L", "", 0, 0},
        {"L", "  ", 0, 0},  {"L", "4,7", 2, 4.7}, {"L", "2k", 2, 2000}, {"L", "abc", 2, nan},
        {"R", "10", 0, 0},  {"R", "?", 0, 0},     {"A", "10", 0, 0},    {"C", "5", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.ownR + "'");
        auto n = std::make_shared<fl::CNode>();
        n->kind = c.kind;
        n->ownR = c.ownR;
        double v = -1;
        EXPECT_EQ(fl::ownResistance(n, &v), c.want);
        EXPECT_EQ(fl::ownResistance(n), c.want);
        EXPECT_EQ(fl::hasOwnResistance(n), c.want != 0);
        // NaN is unequal to itself, so EXPECT_DOUBLE_EQ could not match it.
        if (c.want == 2 && std::isnan(c.value))
            EXPECT_TRUE(std::isnan(v));
        else if (c.want == 2)
            EXPECT_DOUBLE_EQ(v, c.value);
        else
            EXPECT_EQ(v, -1); // untouched
    }
}

TEST(CircuitKeys, SameValueReferences) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Blanks are accepted around the reference and between letter and digits, and the letter is
    // raised to upper case. The digits are copied as text, so "=c 007" gives C007 and not C7.
    // Anything left over after the digits makes the result empty.
    const Case cases[] = {
        {"=R1", "R1"},      {"= r 12", "R12"}, {"=l3", "L3"},   {"  =C4  ", "C4"},
        {"=c 007", "C007"}, {"=R", ""},        {"=R1x", ""},    {"=X1", ""},
        {"R1", ""},         {"=R 1 2", ""},    {"=R1 ohm", ""}, {"", ""},
        {"==R1", ""},       {"=  ", ""},       {"=r-1", ""},    {"=Ω1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::parseSameAsRef(c.in), c.want) << "'" << c.in << "'";
}

TEST(CircuitKeys, ValuesAndUnits) {
    // A missing key and a null map both read as NaN, and both NaN and infinity are shown as "?".
    const fl::ValuesMap values = {{"U", 230}, {"I_R1", std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(fl::valueOrNaN(values, "U"), 230);
    EXPECT_TRUE(std::isnan(fl::valueOrNaN(values, "I")));
    EXPECT_EQ(fl::optValueOrNaN(&values, "U"), 230);
    EXPECT_TRUE(std::isnan(fl::optValueOrNaN(nullptr, "U")));
    EXPECT_EQ(fl::fmtValueOrUnknown(std::nan(""), "V"), "?");
    EXPECT_EQ(fl::fmtValueOrUnknown(fl::valueOrNaN(values, "I_R1"), "A"), "?");
    EXPECT_EQ(fl::fmtValueOrUnknown(230, "V"), "230 V");

    struct Case {
        const char* key;
        const char* unit;
    };
    // A component's label is the key of its own value, so L2 is in henry while R_L1, the coil's
    // resistance, is in ohm. Keys such as U_R1 and I_R1 get no unit here.
    const Case cases[] = {
        {"U", "V"},  {"U_R1", ""}, {"R_L1", "\u03a9"}, {"R_tot", "\u03a9"},
        {"L2", "H"}, {"C1", "F"},  {"R3", "\u03a9"},   {"A1", "A"},
        {"V1", "V"}, {"I_R1", ""}, {"", ""},           {"X_C1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::unitOfKey(c.key), c.unit) << c.key;
}

TEST_F(CircuitTest, TitlesAndNames) {
    auto odd = fl::makeNode("<b>\"");
    const auto p = group("P", "n2", {leaf("L", "n3"), odd});
    fl::setCurrentCircuit(
        circuitOf({leaf("R", "n1"), p, group("S", "n4", {leaf("C", "n5"), leaf("R", "n6")})}));
    fl::renumberCircuit();
    const auto& root = fl::currentCircuit().root;
    EXPECT_EQ(fl::nodeTitle(root), "Hele kredsen");
    EXPECT_EQ(fl::nodeDisplayName(root), "hele kredsen");
    EXPECT_EQ(fl::nodeTitle(root->children[1]), "Parallelgruppe A");
    EXPECT_EQ(fl::nodeDisplayName(root->children[1]), "parallelgruppe A");
    EXPECT_EQ(fl::nodeTitle(root->children[2]), "Seriegruppe B");
    EXPECT_EQ(fl::nodeDisplayName(root->children[2]), "seriegruppe B");
    EXPECT_EQ(fl::nodeTitle(root->children[0]),
              "<span class=\"v\">R<sub>1</sub></span> <span class=\"crumb\">modstand</span>");
    EXPECT_EQ(fl::nodeDisplayName(root->children[0]), "<span class=\"v\">R<sub>1</sub></span>");
    // A kind without a name, as made in code: its label is shown escaped.
    const auto& weird = root->children[1]->children[1];
    // The label is the kind plus its number, <b>"1. Only the opening bracket is replaced, and the
    // number is not set as a subscript as it is for R1.
    EXPECT_EQ(fl::nodeTitle(weird),
              "<span class=\"v\">&lt;b>\"1</span> <span class=\"crumb\">komponent</span>");
}
