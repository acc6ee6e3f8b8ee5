// Meter preparation: where meters may sit, the simplified tree that stands in while solving,
// the value key each ideal meter shows, readings as givens, and the rows that explain the
// readings afterwards.

#include "core/quantity.h"
#include "core/text_util.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve/meters.h"
#include "solve_fixture.h"

#include <functional>

using fl::CNodePtr;

// Builds small circuits with meters in them and checks what preparation does to the shared current
// circuit. A test installs a tree with the helpers, calls prepareMeters, reads the keys, givens or
// error from the returned info, and hands that info to restoreRoot to bring the full tree back.
// Between those two calls root() is the simplified tree, so a pointer to the full one has to be
// taken beforehand. Other tests run the complete solve, or call meterExplanation with a hand-made
// info and value map.
class Meters : public SolveTest {
protected:
    static CNodePtr R(const char* x = "10") { return node("R", x); }
    // The second argument is the meter's internal resistance; empty means ideal. V takes the same
    // two in the same order.
    static CNodePtr A(const char* reading = "", const char* own = "") {
        return node("A", reading, own);
    }
    static CNodePtr V(const char* reading = "", const char* own = "") {
        return node("V", reading, own);
    }
    static void dc(std::vector<CNodePtr> row) { use(std::move(row), "dc", {{"U", "10"}}); }
    // Labels of the tree in walk order, groups as "kind(label: children)".
    static std::string shape(const CNodePtr& n) {
        // A leaf gives its label and a group its kind around its children, so R1 in series with R2
        // ∥ R3 reads "S(R1 P(R2 R3))". Comparing such strings shows nesting and order at once.
        if (!n->isGroup)
            return n->label;
        std::string s = n->kind + "(";
        for (std::size_t i = 0; i < n->children.size(); ++i)
            s += (i ? " " : "") + shape(n->children[i]);
        return s + ")";
    }
};

TEST_F(Meters, WithoutMetersNothingHappens) {
    dc({R(), R()});
    // A label that numbering would not produce works as a marker: if preparation relabelled before
    // looking for meters, it would be overwritten.
    fl::currentCircuit().root->children[0]->label = "X";
    const CNodePtr before = root();
    // Null means there is nothing to restore or explain. A placement error is different: it comes
    // back as an info with its error text set.
    EXPECT_EQ(fl::prepareMeters(), nullptr);
    EXPECT_EQ(root(), before);
    EXPECT_EQ(root()->children[0]->label, "X"); // not even relabelled
}

TEST_F(Meters, PlacementErrorsAndTheirMessages) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        std::string want;
    };
    // Expected texts name meters by the labels numbered when the tree is installed. Where two
    // rules could apply, the table fixes which one wins: a lone voltmeter gets the placement text,
    // not the request for a component.
    const std::vector<Case> cases = {
        {"ideal ammeter directly in a parallel group",
         [] {
             return std::vector{P({R(), A()})};
         },
         v("A1") + ": et amperemeter må ikke sidde alene parallelt – det kortslutter (et ideelt "
                   "amperemeter har ingen modstand). Sæt det i serie."},
        {"ideal voltmeter in the root series",
         [] {
             return std::vector{R(), V()};
         },
         v("V1") + ": et voltmeter skal sidde parallelt med det, det måler over – ikke i serie."},
        {"ideal voltmeter in a series branch",
         [] {
             return std::vector{P({S({R(), V()}), R()})};
         },
         v("V1") + ": et voltmeter skal sidde parallelt med det, det måler over – ikke i serie."},
        {"two misplaced meters: the later one",
         [] {
             // V1 in the root and A1 in the group are both wrong, and the message must be about
             // A1, which comes second in walk order.
             return std::vector{V(), P({R(), A()})};
         },
         v("A1") + ": et amperemeter må ikke sidde alene parallelt – det kortslutter (et ideelt "
                   "amperemeter har ingen modstand). Sæt det i serie."},
        {"a branch of ammeters only",
         [] {
             return std::vector{P({R(), S({A(), A()})})};
         },
         v("A1") + " sidder alene i en gren og kortslutter den."},
        {"only meters", [] { return std::vector{A()}; },
         "Tegn mindst én komponent ud over målerne."},
        {"only a voltmeter", [] { return std::vector{V()}; },
         v("V1") + ": et voltmeter skal sidde parallelt med det, det måler over – ikke i serie."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc(c.build());
        const CNodePtr before = root();
        // Taken before the call because pointer equality alone would miss a tree edited in place.
        const std::string drawn = shape(before);
        const auto info = fl::prepareMeters();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->error, c.want);
        EXPECT_EQ(root(), before);
        EXPECT_FALSE(fl::currentCircuit().rootReplaced);
        EXPECT_EQ(shape(root()), drawn);
        // The solve shows the same text and nothing else.
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        EXPECT_EQ(s.message, c.want);
        EXPECT_TRUE(s.worksheet.empty());
        EXPECT_EQ(root(), before);
    }
}

TEST_F(Meters, KeysOfIdealMetersAndTheSimplifiedTree) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        std::string simplified;
        std::vector<std::string> keys; // per meter in walk order
    };
    // Each case pairs the tree left after the ideal meters are taken out with the quantity each
    // meter reads. A group reduced to one child gives way to that child, and the key must then fit
    // the reduced tree.
    const std::vector<Case> cases = {
        {"ammeter in the root",
         [] {
             return std::vector{A(), R()};
         },
         "S(R1)",
         {"I"}},
        {"voltmeter across one resistor",
         [] {
             // Without V1 the group holds R1 alone and disappears, so the reading is the voltage
             // of R1 itself, not of a group.
             return std::vector{P({R(), V()})};
         },
         "S(R1)",
         {"U_R1"}},
        {"voltmeter across a series branch of a parallel group",
         [] {
             // V1 shares its inner group with one series pair. Once it is gone, the pair takes
             // that group's place as a branch of the outer group.
             return std::vector{R(), P({P({S({R(), R()}), V()}), R()})};
         },
         "S(R1 P(S(R2 R3) R4))",
         {"U_D"}},
        {"voltmeter in a parallel group that keeps two branches",
         [] {
             // Two branches remain here, so the parallel group survives and the meter reads the
             // voltage of the group.
             return std::vector{R(), P({S({R(), R()}), R(), V()})};
         },
         "S(R1 P(S(R2 R3) R4))",
         {"U_A"}},
        {"ammeter in series with a parallel group",
         [] {
             // An ammeter in the root series carries the supply current, hence the plain key "I"
             // with no suffix.
             return std::vector{A(), P({R(), R()})};
         },
         "S(P(R1 R2))",
         {"I"}},
        {"ammeter in a branch that keeps two children",
         [] {
             return std::vector{P({S({A(), R(), P({R(), R()})}), R()})};
         },
         "S(P(S(R1 P(R2 R3)) R4))",
         {"I_D"}}, // group letters skip A beside the ammeter A1
        {"ammeter alone with a resistor in a branch",
         [] {
             // The branch shrinks from A1 and R1 to R1 alone, so the branch current becomes the
             // current of R1.
             return std::vector{P({S({A(), R()}), R()})};
         },
         "S(P(R1 R2))",
         {"I_R1"}},
        // Left as a group of its own rather than merged into its parent, so the meter keeps
        // the quantity of its place.
        {"voltmeter across a series pair in the root",
         [] {
             return std::vector{R(), P({S({R(), R()}), V()})};
         },
         "S(R1 S(R2 R3))",
         {"U_B"}},
        {"ammeter before a parallel pair inside a parallel group",
         [] {
             // The inner parallel pair replaces its series branch but is not merged into the outer
             // group. Merging to P(R1 R2 R3) would lose the summed current of R1 and R2, which is
             // what A1 shows.
             return std::vector{P({S({A(), P({R(), R()})}), R()})};
         },
         "S(P(P(R1 R2) R3))",
         {"I_E"}},
        {"ammeter in the root and voltmeter across R2",
         [] {
             return std::vector{A(), R(), P({R(), V()})};
         },
         "S(R1 R2)",
         {"I", "U_R2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc(c.build());
        const CNodePtr full = root();
        const auto info = fl::prepareMeters();
        ASSERT_TRUE(info);
        ASSERT_EQ(info->error, "");
        EXPECT_TRUE(fl::currentCircuit().rootReplaced);
        EXPECT_NE(root(), full);
        // The info holds the full tree while the simplified one is installed; restoreRoot needs it
        // to undo the swap.
        EXPECT_EQ(info->root, full);
        EXPECT_EQ(shape(root()), c.simplified);
        // Asserted, not just expected, since the loop below indexes the meters by the number of
        // keys.
        ASSERT_EQ(info->meters.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(info->meters[i].key, c.keys[i]);
        fl::restoreRoot(info);
        EXPECT_EQ(root(), full);
        EXPECT_FALSE(fl::currentCircuit().rootReplaced);
        fl::restoreRoot(info); // a second time is harmless
        EXPECT_EQ(root(), full);
    }
}

TEST_F(Meters, ReadingsBecomeGivensWithTheirSource) {
    // The blanks around 2 test trimming: the given below must carry "2". V1 sits across the second
    // resistor, so its 5 becomes the given for U_R2.
    dc({A(" 2 "), R(), P({R(), V("5")})});
    const auto info = fl::prepareMeters();
    ASSERT_TRUE(info && info->error.empty());
    ASSERT_EQ(info->givens.size(), 2u);
    EXPECT_EQ(info->givens[0].key, "I");
    EXPECT_EQ(info->givens[0].text, "2");
    // For an ideal meter the source text also names the quantity it stands for, because the key
    // belongs to another part of the circuit.
    EXPECT_EQ(info->givens[0].source, "amperemeter A1 viser (= strømmen " + v("I") + ")");
    EXPECT_EQ(info->givens[1].key, "U_R2");
    EXPECT_EQ(info->givens[1].source, "voltmeter V1 viser (= spændingen " + v("U_R2") + ")");
    fl::restoreRoot(info);
}

TEST_F(Meters, AMeterWithInternalResistanceBecomesAResistor) {
    dc({R(), P({R(), A("0.3", "0.1")})});
    const auto info = fl::prepareMeters();
    ASSERT_TRUE(info && info->error.empty()); // may stand alone in a parallel group
    // The converted meter stays as a branch, so the group keeps two children and the path is the
    // same as in the full tree.
    const CNodePtr meter = root()->children[1]->children[1];
    EXPECT_EQ(meter->kind, "R");
    // The original kind is kept beside the new one, so the resistor can still be explained as an
    // ammeter later.
    EXPECT_EQ(meter->origKind, "A");
    EXPECT_EQ(meter->value, "0.1");
    EXPECT_EQ(meter->label, "A1");
    ASSERT_EQ(info->meters.size(), 1u);
    EXPECT_TRUE(info->meters[0].converted);
    // A converted meter borrows no other part's quantity: its key is empty, and its reading
    // becomes a given for its own current, I_A1.
    EXPECT_EQ(info->meters[0].key, "");
    ASSERT_EQ(info->givens.size(), 1u);
    EXPECT_EQ(info->givens[0].key, "I_A1");
    EXPECT_EQ(info->givens[0].source, "amperemeter A1 viser");
    fl::restoreRoot(info);
    EXPECT_EQ(root()->children[1]->children[1]->kind, "A"); // the full tree was never changed
}

TEST_F(Meters, AQuestionMarkCountsAsIdeal) {
    // The same place was accepted with 0.1 as internal resistance. An unknown resistance does not
    // turn the meter into a resistor, so the short-circuit rule still applies.
    dc({R(), P({R(), A("", "?")})});
    const auto info = fl::prepareMeters();
    ASSERT_TRUE(info);
    EXPECT_NE(info->error.find("et amperemeter må ikke sidde alene parallelt"), std::string::npos);
}

TEST_F(Meters, FollowReplacementsStopsAtItselfAndUnknownIds) {
    auto a = fl::makeGroup("S", {}), b = fl::makeGroup("S", {});
    // From a the walk goes to b, whose entry points to itself and ends it. An id with no entry,
    // like c's below, returns the node it started with.
    fl::ReplacementMap map{{a->id, b}, {b->id, b}};
    EXPECT_EQ(fl::followReplacements(map, a), b);
    auto c = fl::makeGroup("P", {});
    EXPECT_EQ(fl::followReplacements(map, c), c);
    // A loop ends after its bounded number of steps.
    fl::ReplacementMap loop{{a->id, b}, {b->id, a}};
    const CNodePtr end = fl::followReplacements(loop, a);
    // Which of the two comes out depends on whether the step bound is odd or even, so the test
    // accepts both and mainly proves that the call returns.
    EXPECT_TRUE(end == a || end == b);
}

TEST_F(Meters, ReadingsAreExplainedAfterTheSolve) {
    // 11 V over R1 = 2 Ω, R2 = 3 Ω and the lossy ammeter's 0,5 Ω: 2 A, 6 V across R2.
    use({A(), node("R", "2"), P({node("R", "3"), V()}), A("", "0.5")}, "dc", {{"U", "11"}});
    const CNodePtr full = root();
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_EQ(root(), full);
    // All three parts are in series: 11 / (2 + 3 + 0.5) = 2 A through both ammeters, and 2 · 3 = 6
    // V across R2. The ideal A1 and V1 get values under their own labels although they were not in
    // the solved tree.
    EXPECT_DOUBLE_EQ(s.values.at("I_A1"), 2);
    EXPECT_DOUBLE_EQ(s.values.at("U_V1"), 6);
    EXPECT_DOUBLE_EQ(s.values.at("I_A2"), 2);
    // The internal resistance is given as a resistance, with its unit.
    const std::string internal = "<div>" + v("R_A2") +
                                 " = 0,5 Ω <span class=\"crumb\">– indre modstand i amperemeter "
                                 "A2</span></div>";
    EXPECT_NE(std::find(s.givens.begin(), s.givens.end(), internal), s.givens.end())
        << fl::join(s.givens, "\n");
    std::vector<std::string> titles;
    for (const auto& st : s.steps)
        titles.push_back(st.title);
    // Matches a whole title, so the wording for an ideal meter cannot pass for that of one with
    // internal resistance.
    const auto has = [&](const std::string& t) {
        return std::find(titles.begin(), titles.end(), t) != titles.end();
    };
    EXPECT_TRUE(has("Amperemeteret " + v("A1") + " sidder i serie og viser strømmen dér"));
    EXPECT_TRUE(has("Voltmeteret " + v("V1") + " sidder parallelt og viser spændingen dér"));
    EXPECT_TRUE(has("Amperemeteret " + v("A2") + " (med indre modstand) viser"));
    // Meter rows come last.
    EXPECT_EQ(titles.back(), "Amperemeteret " + v("A2") + " (med indre modstand) viser");
    EXPECT_NE(s.steps.back().body.find("regnet som en modstand i kredsen"), std::string::npos);
    EXPECT_NE(s.steps.back().body.find("<b>2 A</b>"), std::string::npos);
}

TEST_F(Meters, AnAmmeterWithoutValueGetsNoRowExceptForTheSupplyCurrentInAc) {
    auto info = std::make_shared<fl::MeterInfo>();
    fl::MeterReading m;
    m.label = "A1";
    m.kind = "A";
    // No R7 exists in the circuits or value maps below, so the lookup by key fails and only the
    // supply current could stand in.
    m.key = "I_R7";
    info->meters.push_back(m);
    use({node("R", "10"), node("L", "0.1")}, "ac", {});
    fl::ValuesMap values{{"I", 1.5}};
    auto rows = fl::meterExplanation(*info, values);
    ASSERT_EQ(rows.size(), 1u);
    // The value map is also an output: the explanation adds the meter's value to it.
    EXPECT_DOUBLE_EQ(values.at("I_A1"), 1.5);
    // With a group in the root, or in DC, the supply current does not stand in.
    use({node("R", "10"), P({node("R", "1"), node("L", "0.1")})}, "ac", {});
    // Reset first, since the call above stored I_A1 and would spoil the check that nothing is
    // written.
    values = {{"I", 1.5}};
    EXPECT_TRUE(fl::meterExplanation(*info, values).empty());
    EXPECT_EQ(values.count("I_A1"), 0u);
    use({node("R", "10")}, "dc", {});
    values = {{"I", 1.5}};
    EXPECT_TRUE(fl::meterExplanation(*info, values).empty());
}
