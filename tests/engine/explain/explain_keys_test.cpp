/*
 * Pins down the small helpers that explanation sheets are built on: the names of a circuit's and a
 * group's quantities, questions about the shape of the circuit tree, the sign of a reactance, and
 * the text of complex numbers and signed sums. Nodes are built by hand, with labels set by hand
 * where a key is made from them. Only the top-group cases put a working circuit in place, because
 * that helper takes no argument and reads the shared current circuit.
 */
#include "explain/explain_keys.h"

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_keys.h"

#include <limits>

using Values = std::map<std::string, double>;

TEST_F(CircuitTest, AcKeySets) {
    const auto& k = fl::acKeys();
    EXPECT_EQ(k.u + k.i + k.z + k.cosphi + k.phi + k.iw + k.ib + k.iR + k.iL + k.iC,
              "UIZcosphiphiIwIbI_RI_LI_C");
    EXPECT_TRUE(k.withPowers);

    auto b = leaf("P", "n5");
    b->isGroup = true;
    b->label = "B";
    // Keys are made from the label B, not from the id n5. The part currents take the label without
    // a second underscore: I_RB, but Iw_B.
    const auto g = fl::groupKeys(b);
    const std::vector<std::string> got{g.u,  g.i,  g.z,  g.cosphi, g.phi,
                                       g.iw, g.ib, g.iR, g.iL,     g.iC};
    const std::vector<std::string> want{"U_B",  "I_B",  "Z_B",  "cosphi_B", "phi_B",
                                        "Iw_B", "Ib_B", "I_RB", "I_LB",     "I_CB"};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(g.withPowers);
}

TEST_F(CircuitTest, TopParallelGroup) {
    auto coil = leaf("L", "n3");
    coil->ownR = "5";
    auto branch = group("S", "n4", {leaf("R", "n5"), leaf("C", "n6")});
    auto p = group("P", "n1", {leaf("R", "n2"), coil, branch});
    fl::setCurrentCircuit(circuitOf({p}, "ac"));
    // A coil with its own resistance and a series branch of plain components are both allowed in
    // the group. Nodes are compared, so the result must be the tree's own child.
    EXPECT_EQ(fl::topParallelGroup(), fl::currentCircuit().root->children[0]);

    // A sub-group inside a branch, a second child of the root, a series group at the top.
    fl::setCurrentCircuit(circuitOf(
        {group("P", "n1",
               {leaf("R", "n2"), group("S", "n4", {group("P", "n7", {leaf("R", "n8")})})})},
        "ac"));
    EXPECT_EQ(fl::topParallelGroup(), nullptr);
    fl::setCurrentCircuit(circuitOf({group("P", "n1", {leaf("R", "n2")}), leaf("R", "n9")}, "ac"));
    EXPECT_EQ(fl::topParallelGroup(), nullptr);
    fl::setCurrentCircuit(circuitOf({group("S", "n1", {leaf("R", "n2")})}, "ac"));
    EXPECT_EQ(fl::topParallelGroup(), nullptr);
    fl::setCurrentCircuit(
        circuitOf({group("P", "n1", {group("P", "n2", {leaf("R", "n3")})})}, "ac"));
    EXPECT_EQ(fl::topParallelGroup(), nullptr);
}

TEST_F(CircuitTest, PlainChildrenAndBranchTypes) {
    auto coil = leaf("L", "n3");
    auto g = group("P", "n1", {leaf("R", "n2"), coil, leaf("C", "n4")});
    EXPECT_TRUE(fl::hasOnlyPlainChildren(g));
    EXPECT_EQ(fl::branchType(coil), "L");
    coil->ownR = "?";
    // An own resistance of "?" already counts, so the coil stops being plain before any value has
    // been read.
    EXPECT_FALSE(fl::hasOnlyPlainChildren(g));
    EXPECT_EQ(fl::branchType(coil), "Lr");
    EXPECT_EQ(fl::branchType(g), "G");
    EXPECT_EQ(fl::branchType(leaf("C", "n9")), "C");
    EXPECT_FALSE(fl::hasOnlyPlainChildren(group("S", "n5", {group("P", "n6", {})})));
}

TEST_F(CircuitTest, NodeReactanceSign) {
    auto b = group("S", "n1", {});
    b->label = "B";
    struct Case {
        Values values;
        std::map<std::string, int> marks;
        int want;
    };
    // A mark of -1 turns the sign of the stored value round: 40 gives -1 and -40 gives 1. A size
    // of 1e-13 counts as zero, and a missing or infinite value gives 0 too.
    const Case cases[] = {
        {{{"X_B", 40}}, {}, 1},
        {{{"X_B", 40}}, {{"B", -1}}, -1},
        {{{"X_B", -40}}, {{"B", -1}}, 1},
        {{{"X_B", 1e-13}}, {{"B", -1}}, 0},
        {{}, {}, 0},
        {{{"X_B", std::numeric_limits<double>::infinity()}}, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::nodeReactanceSign(b, c.values, c.marks), c.want);
    auto root = group("S", "root", {});
    EXPECT_EQ(fl::nodeReactanceSign(root, {{"X_tot", -3}}, {}), -1);
    EXPECT_EQ(fl::nodeReactanceSign(root, {{"X_tot", 3}}, {}), 1);
    EXPECT_EQ(fl::nodeReactanceSign(root, {}, {}), 0);
    EXPECT_EQ(fl::nodeReactanceSign(leaf("C", "n2"), {}, {}), -1);
    EXPECT_EQ(fl::nodeReactanceSign(leaf("L", "n2"), {}, {}), 1);
    EXPECT_EQ(fl::nodeReactanceSign(leaf("R", "n2"), {}, {}), 0);
}

TEST_F(CircuitTest, BranchSign) {
    auto l = leaf("L", "n2");
    l->label = "L1";
    auto c = leaf("C", "n3");
    c->label = "C1";
    auto r = leaf("R", "n4");
    r->label = "R1";
    const auto lc = group("S", "n1", {l, c});
    // At 50 Hz, 0.1 H is 31.4 Ω and 100 µF is 31.8 Ω, so the capacitor just wins; 0.2 H is 62.8 Ω
    // and the coil wins.
    EXPECT_EQ(fl::branchSign(lc, {{"L1", 0.1}, {"C1", 100e-6}, {"f", 50}}), -1);
    EXPECT_EQ(fl::branchSign(lc, {{"L1", 0.2}, {"C1", 100e-6}, {"f", 50}}), 1);
    // With a coil and a capacitor but no f or no C1 the two cannot be weighed, and the sign falls
    // back to 1.
    EXPECT_EQ(fl::branchSign(lc, {{"L1", 0.1}, {"C1", 100e-6}}), 1);
    EXPECT_EQ(fl::branchSign(lc, {{"L1", 0.1}, {"f", 50}}), 1);
    EXPECT_EQ(fl::branchSign(group("S", "n5", {r, c}), {}), -1);
    EXPECT_EQ(fl::branchSign(group("S", "n6", {r, l}), {}), 1);
    EXPECT_EQ(fl::branchSign(c, {}), -1);
}

TEST(ExplainText, ComplexAndPolar) {
    EXPECT_EQ(fl::complexText(3, -4), "3 \u2212 i4");
    // Parts as small as 1e-13 are written as 0, and a tiny negative one loses its minus sign as
    // well.
    EXPECT_EQ(fl::complexText(1e-13, 2), "0 + i2");
    EXPECT_EQ(fl::complexText(-1, -1e-13), "\u22121 + i0");
    EXPECT_EQ(fl::polarText(2, 0), "2∠0°");
    EXPECT_EQ(fl::polarText(2, 1e-13), "2∠0°");
}

TEST(ExplainText, SignedSumsAndJoins) {
    // The sum puts its positive terms first, whereas signedKeyJoin below keeps the order it is
    // given.
    EXPECT_EQ(fl::signedSum({"X_L1", "-X_C1", "X_L2"}), "X_L1+X_L2-X_C1");
    EXPECT_EQ(fl::signedSum({"-a", "-b"}), "-a-b");
    EXPECT_EQ(fl::signedSum({}), "0");
    EXPECT_EQ(fl::signedSum({""}), "0");
    EXPECT_EQ(fl::signedKeyJoin({{-1, "X_C1"}, {1, "X_L1"}}), "-X_C1+X_L1");
    EXPECT_EQ(fl::signedKeyJoin({{1, "X_L1"}, {-1, "X_C1"}}), "X_L1-X_C1");
    EXPECT_EQ(fl::signedKeyJoin({}), "");
}
