/*
 * Checks the parts of an explanation that follow the circuit tree: the statements of equal current
 * or voltage in a group, the power of components, the spreading of voltage and current from the
 * root downwards, and the terms of the power loss. Each case first makes a labelled working
 * circuit, since keys such as U_R2 come from the labels. Power and distribution read and extend
 * one map of values, so their results are looked up there, while the returned or collected steps
 * show how they are explained. The last case fixes which nodes the walk adapters let through, and
 * in what order.
 */
#include "explain/group_statements.h"

#include "core/quantity.h"
#include "explain/component_powers.h"
#include "explain/walk_adapters.h"
#include "explain_fixture.h"

#include <cmath>

using fl::CNodePtr;
using fl::ValuesMap;

TEST_F(ExplainTest, GroupStatements) {
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("R", "n3"), leaf("C", "n4")})}));
    std::vector<fl::FormulaStep> steps;
    fl::groupStatementSteps(steps, root()->children[0]); // a leaf: nothing
    EXPECT_TRUE(steps.empty());
    // The walk offers every node, and only the groups add steps: the series root states the shared
    // current for R1 and A, then parallel group A the shared voltage for R2 and C1.
    fl::forEachNode(root(), [&](const CNodePtr& n) { fl::groupStatementSteps(steps, n); });
    struct Want {
        const char* key;
        const char* formula;
        std::string explanation;
        const char* pages;
    };
    const Want want[] = {
        {"I_R1", "I",
         "Serie: strømmen er den samme gennem " + fl::varSpan("R1") + " som gennem hele kredsen",
         "3"},
        {"I_A", "I", "Serie: strømmen er den samme gennem parallelgruppe A som gennem hele kredsen",
         "3"},
        {"U_R2", "U_A",
         "Parallel: spændingen over " + fl::varSpan("R2") +
             " er den samme som over parallelgruppe A",
         "4"},
        {"U_C1", "U_A",
         "Parallel: spændingen over " + fl::varSpan("C1") +
             " er den samme som over parallelgruppe A",
         "4"},
    };
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(steps.size(), std::size(want));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(steps[k].key, want[k].key);
        EXPECT_EQ(steps[k].formula, want[k].formula);
        EXPECT_EQ(steps[k].explanation, want[k].explanation);
        EXPECT_EQ(steps[k].pages, want[k].pages);
        EXPECT_FALSE(steps[k].parsed);
    }
}

TEST_F(ExplainTest, ComponentPowers) {
    // Root: R1, lossy L1, ideal L2, C1, a parallel group (R2 gets no power here) and a series
    // group B holding R3 and lossy L3.
    use(circuitOf({leaf("R", "n1"), lossyCoil("n2"), leaf("L", "n3"), leaf("C", "n4"),
                   group("P", "n5", {leaf("R", "n6")}),
                   group("S", "n7", {leaf("R", "n8"), lossyCoil("n9"), leaf("A", "n10")})},
                  "ac"));
    // R1's own current is missing: the circuit's current is used. L3's own current is used.
    ValuesMap v{{"I", 2},    {"U_R1", 20},  {"R_L1", 3}, {"U_R2", 5}, {"I_R2", 1}, {"I_B", 1},
                {"U_R3", 4}, {"I_L3", 0.5}, {"R_L3", 8}, {"I_L2", 2}, {"U_L2", 9}, {"P_R3", 1.5}};
    // Three rows come out of seven components in R, L and C: R1 gives 20 · 2 = 40 W, L1 gives 2² ·
    // 3 = 12 W and L3 gives 0.5² · 8 = 2 W.
    const auto rows = fl::acPowerRows(v, noDegrees);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title,
              "Effekt i " + fl::varSpan("R1") + " (P = U · I – i en modstand er cos φ = 1)");
    EXPECT_EQ(rows[0].ref, "13");
    EXPECT_EQ(rows[0].solvedKey, "P_R1");
    EXPECT_EQ(rows[0].quantities, "U_R1,I");
    // A match at position 0 means that the body opens with this hint.
    EXPECT_EQ(rows[0].body.rfind("<p class=\"hint0\">En modstand: strømmen er i fase", 0), 0u);
    EXPECT_DOUBLE_EQ(v["P_R1"], 40);
    // For a resistor the whole power picture is stored, S equal to P and no reactive power. A coil
    // gets only its loss, as the missing Q_L1 shows further down.
    EXPECT_DOUBLE_EQ(v["S_R1"], 40);
    EXPECT_DOUBLE_EQ(v["Q_R1"], 0);
    EXPECT_DOUBLE_EQ(v["cosphi_R1"], 1);
    EXPECT_DOUBLE_EQ(v["phi_R1"], 0);

    EXPECT_EQ(rows[1].title, "Effekt (tab) i spolen " + fl::varSpan("L1") +
                                 " (P = I² · R i spolens egen modstand)");
    EXPECT_EQ(rows[1].ref, "13, 18");
    EXPECT_EQ(rows[1].quantities, "I,R_L1");
    EXPECT_DOUBLE_EQ(v["P_L1"], 12);
    EXPECT_FALSE(v.count("Q_L1"));

    // R3 already had its power; L3 takes its own current.
    EXPECT_EQ(rows[2].solvedKey, "P_L3");
    EXPECT_EQ(rows[2].quantities, "I_L3,R_L3");
    EXPECT_DOUBLE_EQ(v["P_L3"], 2);
    // A power already in the map is kept and gets no row; working it out from U_R3 and group B's
    // current would have given 4 · 1 = 4.
    EXPECT_DOUBLE_EQ(v["P_R3"], 1.5);
    // R2 has both voltage and current in the map, so it is its place in the parallel group that
    // leaves it out. The ideal coil and the capacitor have no loss to show.
    EXPECT_FALSE(v.count("P_R2"));
    EXPECT_FALSE(v.count("P_L2"));
    EXPECT_FALSE(v.count("P_C1"));
}

TEST_F(ExplainTest, ComponentPowerWithoutARealAnswerIsLeftOut) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2"), lossyCoil("n3")}, "ac"));
    // R1 has no voltage (skipped), R2's voltage is infinite times the current: no real answer.
    ValuesMap v{{"I", 1e300}, {"U_R2", 1e300}, {"R_L1", 2}, {"I_L1", 3}};
    const auto rows = fl::acPowerRows(v, noDegrees);
    // 1e300 · 1e300 overflows, so R2 gets neither a row nor stored values. The coil after it is
    // still worked: 3² · 2 = 18.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].solvedKey, "P_L1");
    EXPECT_FALSE(v.count("P_R2"));
    EXPECT_FALSE(v.count("cosphi_R2"));
    EXPECT_DOUBLE_EQ(v["P_L1"], 18);
}

TEST_F(ExplainTest, DistributionThroughTheTree) {
    // Root holding one series group A of R1 and a parallel group B of R2 and lossy L1.
    use(circuitOf(
        {group("S", "n1", {leaf("R", "n2"), group("P", "n3", {leaf("R", "n4"), lossyCoil("n5")})})},
        "ac"));
    ValuesMap v{{"I", 2}, {"U", 50}, {"R1", 10}, {"Z_B", 15}, {"R2", 30}, {"Z_L1", 20}};
    std::vector<fl::SheetStep> steps;
    // The context works on the test's own v and steps: results are read from them afterwards, and
    // the new values given to v below are what the second call sees.
    fl::BlockContext ctx{v, noDegrees, steps};
    fl::distributeExplained(ctx, root());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].title,
              "Serie (seriegruppe A): samme strøm gennem alle dele, og U = I · Z for hver del");
    EXPECT_EQ(steps[0].ref, "12");
    EXPECT_EQ(steps[1].title, "Parallel (parallelgruppe B): samme spænding over alle grene, og "
                              "I = U / Z i hver gren");
    EXPECT_DOUBLE_EQ(v["I_A"], 2);
    EXPECT_DOUBLE_EQ(v["U_A"], 50);
    EXPECT_DOUBLE_EQ(v["I_R1"], 2);
    EXPECT_DOUBLE_EQ(v["U_R1"], 20);
    EXPECT_DOUBLE_EQ(v["I_B"], 2);
    EXPECT_DOUBLE_EQ(v["U_B"], 30);
    EXPECT_DOUBLE_EQ(v["U_R2"], 30);
    EXPECT_DOUBLE_EQ(v["I_R2"], 1);
    EXPECT_DOUBLE_EQ(v["U_L1"], 30);
    EXPECT_DOUBLE_EQ(v["I_L1"], 1.5);

    // A missing impedance ends the distribution with the evaluator's error.
    v = {{"I", 2}, {"U", 50}};
    EXPECT_THROW(fl::distributeExplained(ctx, root()), std::runtime_error);
}

TEST_F(ExplainTest, PowerLossTerms) {
    use(circuitOf(
        {leaf("R", "n1"), lossyCoil("n2"), leaf("L", "n3"), leaf("C", "n4"), group("S", "n5", {})},
        "ac"));
    std::vector<std::string> terms;
    fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectPowerLossTerm(terms, n); });
    // Only resistance uses up power, so the ideal coil, the capacitor and the empty group add no
    // term. The lossy coil counts with R_L1, not with its inductance.
    EXPECT_EQ(terms, (std::vector<std::string>{"I_R1**2*R1", "I_L1**2*R_L1"}));
}

TEST_F(ExplainTest, WalkAdapters) {
    // root S{ R1, A P{ L1, B S{} , D S{ C1 } }, L2 }
    use(circuitOf(
        {leaf("R", "n1"),
         group("P", "n2",
               {leaf("L", "n3"), group("S", "n4", {}), group("S", "n5", {leaf("C", "n6")})}),
         leaf("L", "n7")}));
    // The root is recognised by its id, so it can be told apart from the labelled groups.
    auto name = [](const CNodePtr& n) { return n->id == "root" ? std::string("root") : n->label; };
    std::vector<std::string> seen;
    auto record = [&](const CNodePtr& n) { seen.push_back(name(n)); };

    fl::forEachNode(root(), fl::skipRootAndEmptyGroups(record));
    // Empty group B is dropped together with the root. The third group is labelled D because the
    // labelling passes over the letter C.
    EXPECT_EQ(seen, (std::vector<std::string>{"R1", "A", "L1", "D", "C1", "L2"}));
    seen.clear();
    fl::forEachNode(root(), fl::leavesOnly(record));
    EXPECT_EQ(seen, (std::vector<std::string>{"R1", "L1", "C1", "L2"}));
    seen.clear();
    std::vector<std::string> caps;
    // Two callbacks share one walk: coils go to the first and capacitors to the second, while
    // resistors and groups reach neither.
    fl::forEachNode(root(), fl::coilsAndCapacitors(
                                record, [&](const CNodePtr& n) { caps.push_back(n->label); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(caps, (std::vector<std::string>{"C1"}));
    seen.clear();
    // This adapter does its own walking, so it is called on the root instead of being passed to
    // forEachNode. Inner groups come before the group that holds them, and the empty one is left
    // out.
    fl::groupsPostOrder(record)(root());
    EXPECT_EQ(seen, (std::vector<std::string>{"D", "A", "root"}));
}
