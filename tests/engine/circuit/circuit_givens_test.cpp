/*
 * Checks how the texts typed on a circuit's nodes are turned into given values. Readable numbers
 * go into a map under keys such as R1 or U_R3, unreadable texts and bad references are listed, and
 * a text like =R1 becomes a pair of keys with the same value. A test fills in the nodes' text
 * fields, and Givens::read then indexes the components and reads the nodes in walk order into
 * shared containers. Later tests cover the search for unknowns, the warnings about unlikely values
 * and the links that correct them.
 */
#include "circuit/circuit_givens.h"

#include "circuit/circuit_keys.h"
#include "circuit_fixture.h"

#include <algorithm>

using fl::CNodePtr;

namespace {

// The containers of one solve and a context over them.
struct Givens {
    fl::ValuesMap values;
    std::set<std::string> givenKeys;
    std::vector<std::string> rows, unreadable, badReferences;
    std::map<std::string, CNodePtr> index;
    fl::SameValuePairs pairs;
    // Works on the members above, so tests read the results from those directly. A copied Givens
    // would have a context still tied to the original's containers.
    fl::GivenContext ctx{values, givenKeys, rows, unreadable, index, pairs, badReferences};

    // Indexes the working circuit, then reads every node in walk order.
    void read(bool ac, const std::string& shape, const CNodePtr& top = nullptr) {
        const auto& root = fl::currentCircuit().root;
        // A full pass of its own before any reading, because a reference may name a component that
        // comes later in the walk, as when R1 is given as =R2.
        fl::forEachNode(root, [&](const CNodePtr& n) { fl::indexComponents(n, index); });
        fl::forEachNode(root,
                        [&](const CNodePtr& n) { fl::readNodeGivens(n, ac, shape, top, ctx); });
    }
};

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

class GivensTest : public CircuitTest {
protected:
    // A labelled node of the working circuit by its id.
    static CNodePtr node(const std::string& id) {
        // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        fl::NodeAndParent np;
        EXPECT_TRUE(fl::findNode(id, np)) << id;
        return np.node;
    }
    // Renumbering gives the labels but keeps the ids. Tests therefore find a node by id and look
    // up its results by label: in a circuit with coils n3 and n4, the latter is L2.
    void use(fl::Circuit c) {
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
    }
};

TEST_F(GivensTest, AddGivenRowForms) {
    Givens g;
    // Blank text counts as not given: it adds no value, no row and no complaint. Zero further down
    // is a real value, whereas 1/0 is unreadable just like letters.
    fl::addGivenRow(g.ctx, "U", "  ", "kildespænding");
    fl::addGivenRow(g.ctx, "R1", "2k2", "modstand");
    fl::addGivenRow(g.ctx, "R2", "0", "modstand");
    fl::addGivenRow(g.ctx, "R3", "abc", "modstand R3");
    fl::addGivenRow(g.ctx, "R4", "?", "modstand R4");
    fl::addGivenRow(g.ctx, "R5", "1/0", "modstand R5");
    EXPECT_EQ(g.values, (fl::ValuesMap{{"R1", 2200}, {"R2", 0}}));
    EXPECT_EQ(g.givenKeys, (std::set<std::string>{"R1", "R2"}));
    EXPECT_EQ(g.unreadable,
              (std::vector<std::string>{"modstand R3", "modstand R4", "modstand R5"}));
    // Only readable texts get a row, so the first row belongs to R1 and not to the blank U.
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_TRUE(holds(g.rows[0], " <span class=\"crumb\">– modstand</span></div>"));
    EXPECT_EQ(g.rows[0].rfind("<div>", 0), 0u);
    EXPECT_TRUE(holds(g.rows[0], "Ω"));
}

TEST_F(GivensTest, SameValueReferences) {
    auto l2 = leaf("L", "n4");
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2"), leaf("L", "n3"), l2}, "ac"));
    struct Case {
        const char* id;
        const char* value;
        const char* ownR;
        bool good;
    };
    // A reference has to name an existing component of the same kind other than the node itself.
    // In the own resistance field, =L1 means the own resistance of coil L1, which is why =R1 is
    // refused there.
    const Case cases[] = {
        {"n2", "=R1", "", true},   {"n2", "=L1", "", false}, {"n2", "=R9", "", false},
        {"n2", "=R2", "", false},  {"n4", "1", "=L1", true}, {"n4", "1", "=R1", false},
        {"n4", "1", "=L2", false},
    };
    for (const auto& c : cases) {
        // Puts plain numbers everywhere first, so that the text under test is the only reference
        // in the circuit.
        fl::forEachNode(fl::currentCircuit().root, [](const CNodePtr& n) {
            n->value = "1";
            n->ownR = "";
        });
        node(c.id)->value = c.value;
        node(c.id)->ownR = c.ownR;
        Givens g;
        g.read(true, "series");
        EXPECT_EQ(g.pairs.size(), c.good ? 1u : 0u) << c.id << c.value << c.ownR;
        EXPECT_EQ(g.badReferences.size(), c.good ? 0u : 1u) << c.id << c.value << c.ownR;
        if (c.good && *c.ownR) {
            // The pair holds the referring key first and the key it refers to second.
            EXPECT_EQ(g.pairs[0], (std::pair<std::string, std::string>{"R_L2", "R_L1"}));
        }
        if (c.good && !*c.ownR) {
            EXPECT_EQ(g.pairs[0], (std::pair<std::string, std::string>{"R2", "R1"}));
            EXPECT_TRUE(std::any_of(g.rows.begin(), g.rows.end(), [](const std::string& r) {
                return holds(r, "– samme værdi (opgivet)");
            }));
        }
        // A component given by reference has no number of its own, so it must not count as given.
        EXPECT_FALSE(g.givenKeys.count("R2") && c.good && !*c.ownR);
    }
}

TEST_F(GivensTest, ReferenceLoopsAreBad) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2"), leaf("R", "n3")}));
    node("n1")->value = "=R2";
    node("n2")->value = "=R3";
    node("n3")->value = "=R1";
    Givens g;
    g.read(false, "dc");
    // R1 = R2 and R2 = R3 are accepted in walk order. The third reference, from R3 back to R1,
    // would close the circle and is the one refused.
    EXPECT_EQ(g.pairs.size(), 2u);
    ASSERT_EQ(g.badReferences.size(), 1u);
    EXPECT_TRUE(holds(g.badReferences[0], "R1"));
    // The escaper keeps typed text inert in the list of bad references.
    node("n3")->value = "=R<b>";
    Givens h;
    h.read(false, "dc");
    EXPECT_TRUE(h.badReferences.empty()); // not a reference at all: unreadable
    EXPECT_EQ(h.unreadable.size(), 1u);
}

TEST_F(GivensTest, ShapesDecideWhereUAndIGo) {
    // Series: the source current wins; else the first readable component current.
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2"), leaf("R", "n3")}, "ac"));
    // Unreadable on purpose: the text is reported and the search goes on to the next component, so
    // 2 from n2 becomes the current and 3 from n3 is not used.
    node("n1")->givenI = "x";
    node("n2")->givenI = "2";
    node("n3")->givenI = "3";
    node("n3")->givenU = "5";
    {
        Givens g;
        g.read(true, "series");
        EXPECT_EQ(g.values.at("I"), 2);
        EXPECT_EQ(g.values.at("U_R3"), 5);
        EXPECT_EQ(g.unreadable.size(), 1u);
        // In series a component's current is the current of the whole circuit, so it gets no key
        // of its own.
        EXPECT_FALSE(g.values.count("I_R3"));
    }
    {
        Givens g;
        // With the source current already known, the components' current texts are not read at
        // all, which is why the x is not reported this time.
        g.values["I"] = 7;
        g.read(true, "series");
        EXPECT_EQ(g.values.at("I"), 7);
        EXPECT_TRUE(g.unreadable.empty());
    }

    // Parallel: a branch's voltage is the source voltage unless that was given.
    auto p = group("P", "n10",
                   {leaf("R", "n11"), group("S", "n12", {leaf("R", "n13"), leaf("C", "n14")})});
    use(circuitOf({p}, "ac"));
    const auto top = fl::currentCircuit().root->children[0];
    // Typed on the parallel group itself, this has no effect: the source voltage comes from the
    // branch below it.
    node("n10")->givenU = "99";
    node("n12")->givenU = "230";
    node("n13")->givenU = "100";
    node("n13")->givenI = "0,5";
    {
        Givens g;
        g.read(true, "par", top);
        EXPECT_EQ(g.values.at("U"), 230);
        // Components inside a branch keep their own keys, since their voltage is only part of the
        // branch's. This node is R2 because n11 comes before it.
        EXPECT_EQ(g.values.at("U_R2"), 100);
        EXPECT_EQ(g.values.at("I_R2"), 0.5);
        EXPECT_FALSE(g.values.count("U_A"));
        EXPECT_TRUE(holds(g.rows[0], "(= kildespændingen, fordi grenene er parallelle)"));
    }
    {
        Givens g;
        g.values["U"] = 10;
        g.read(true, "par", top);
        // The source voltage given beforehand is not replaced by the 230 V of the branch.
        EXPECT_EQ(g.values.at("U"), 10);
    }
}

TEST_F(GivensTest, ModesDecideWhichTextsAreRead) {
    auto coil = leaf("L", "n3");
    coil->value = "0,1";
    coil->ownR = "5";
    coil->givenP = "7";
    auto a = group("S", "n2", {coil});
    a->givenR = "50";
    use(circuitOf({a, leaf("R", "n4")}, "ac"));
    node("n4")->value = "10";
    node("n4")->givenP = "3";
    {
        Givens g;
        // With direct current, powers and the resistance of a group are read but a coil's own
        // resistance is not. With alternating current it is the other way round.
        g.read(false, "dc");
        EXPECT_EQ(g.values.at("R_A"), 50);
        EXPECT_EQ(g.values.at("P_R1"), 3);
        EXPECT_EQ(g.values.at("P_L1"), 7);
        EXPECT_FALSE(g.values.count("R_L1"));
    }
    {
        Givens g;
        g.read(true, "mixed");
        EXPECT_FALSE(g.values.count("R_A"));
        EXPECT_FALSE(g.values.count("P_R1"));
        EXPECT_EQ(g.values.at("R_L1"), 5);
    }
    node("n3")->ownR = "abc";
    Givens bad;
    bad.read(true, "mixed");
    EXPECT_EQ(bad.unreadable, (std::vector<std::string>{"egen modstand i spole L1"}));
    // The root's own texts are never read.
    fl::currentCircuit().root->givenU = "1";
    Givens r;
    r.read(false, "dc");
    EXPECT_FALSE(r.values.count("U"));
}

TEST_F(GivensTest, UnknownsIdealCoilsAndKinds) {
    auto l1 = leaf("L", "n2");
    // A question mark says that the coil has a resistance that is not known. It therefore becomes
    // an unknown of its own and keeps the coil from being ideal.
    l1->ownR = "?";
    auto l2 = leaf("L", "n3");
    auto l3 = leaf("L", "n4");
    l3->value = "=L2";
    use(circuitOf({leaf("R", "n1"), group("P", "n5", {l1, l2, l3, leaf("C", "n6")})}, "ac"));
    // A value that is present but NaN counts as unknown, so C1 is collected although its key
    // exists.
    fl::ValuesMap values{{"L2", 0.1}, {"C1", std::numeric_limits<double>::quiet_NaN()}};
    std::vector<std::string> unknowns;
    fl::forEachNode(fl::currentCircuit().root, [&](const CNodePtr& n) {
        // L3 is in the set of keys to leave out, because its value follows from L2. The last
        // argument selects alternating current, where own resistances are collected too.
        fl::collectUnknownKeys(n, values, {"L3"}, unknowns, true);
    });
    EXPECT_EQ(unknowns, (std::vector<std::string>{"R1", "L1", "R_L1", "C1"}));
    unknowns.clear();
    fl::forEachNode(fl::currentCircuit().root, [&](const CNodePtr& n) {
        fl::collectUnknownKeys(n, values, {"L3"}, unknowns, false);
    });
    EXPECT_EQ(unknowns, (std::vector<std::string>{"R1", "L1", "C1"}));

    std::vector<CNodePtr> coils;
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const CNodePtr& n) { fl::collectIdealCoils(n, coils); });
    // L1 has an unknown own resistance and L3 is only a reference, which leaves L2.
    ASSERT_EQ(coils.size(), 1u);
    EXPECT_EQ(coils[0]->label, "L2");

    bool reactive = false, subgroup = false;
    // One call looks at one node only, and the root is not a subgroup itself. The flags have to be
    // gathered over a walk of the whole tree, as below.
    fl::scanCircuitKinds(fl::currentCircuit().root, reactive, subgroup);
    EXPECT_FALSE(reactive || subgroup);
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const CNodePtr& n) { fl::scanCircuitKinds(n, reactive, subgroup); });
    EXPECT_TRUE(reactive && subgroup);
}

TEST_F(GivensTest, PlausibilityWarnings) {
    struct Case {
        const char* kind;
        const char* value;
        const char* want; // "" for no warning
    };
    // Values are in farad and henry, so a bare 47 means 47 F. Capacitors draw a warning at 0.01 F
    // but not at 9 mF, and coils at 25 H but not at 20 H. A plain number gets a link that corrects
    // it, while 1k gets only advice on how to write it. Negative values, references and blanks are
    // not judged here.
    const Case cases[] = {
        {"C", "0,01", "<div class=\"msg bad\"><b>"},
        {"C", "9m", ""},
        {"C", "47",
         " F</b> er urealistisk stort – kondensatorer er normalt på nogle µF (mikrofarad). Mente "
         "du "
         "47 µF? <a class=\"chip big\" href=\"fix:comp|n1|47u\">Ret til 47 µF</a></div>"},
        {"C", "1k", "Mente du 1000 µF? Skriv fx 47u for 47 µF.</div>"},
        {"C", "-5", ""},
        {"C", "=C2", ""},
        {"L", "20", ""},
        {"L", "25",
         " H</b> er urealistisk stort – spoler er normalt højst nogle få henry. Mente du 25 mH? "
         "<a class=\"chip big\" href=\"fix:comp|n1|25m\">Ret til 25 mH</a></div>"},
        {"L", "1k", "Skriv fx 80m for 80 mH."},
        {"R", "1000000", ""},
        {"C", "", ""},
    };
    for (const auto& c : cases) {
        auto n = leaf(c.kind, "n1");
        n->value = c.value;
        // The second capacitor gives =C2 something to refer to, and being blank it adds no
        // warning.
        use(circuitOf({n, leaf("C", "n2")}, "ac"));
        const auto w = fl::circuitInputWarnings();
        if (!*c.want) {
            EXPECT_TRUE(w.empty()) << c.kind << c.value;
            continue;
        }
        ASSERT_EQ(w.size(), 1u) << c.kind << c.value;
        EXPECT_TRUE(holds(w[0], c.want)) << w[0];
    }
}

TEST_F(GivensTest, FixChipEscapesTheLinkForItsAttribute) {
    EXPECT_EQ(fl::fixChip("comp|n1|47u", "Ret til 47 µF"),
              "<a class=\"chip big\" href=\"fix:comp|n1|47u\">Ret til 47 µF</a>");
    // A bare quote would end the href attribute early, so the link text has to be escaped before
    // it goes in.
    const std::string chip = fl::fixChip("comp|n1|\"><script>'&", "x");
    EXPECT_FALSE(holds(chip, "\"><script>"));
    // Either spelling of the escaped apostrophe will do, since both stand for the same character.
    EXPECT_TRUE(holds(chip, "&quot;&gt;&lt;script&gt;&#39;&amp;") ||
                holds(chip, "&quot;&gt;&lt;script&gt;&#x27;&amp;"))
        << chip;
}
