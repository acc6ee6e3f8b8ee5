#include "explain/branch_angle_rows.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_walks.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/typeset.h"
#include "explain_fixture.h"

#include <cmath>
#include <complex>

using fl::CNodePtr;
using fl::SheetStep;
using fl::ValuesMap;

namespace {

std::string branchTitle(const std::string& name) {
    return "Effekt og effektfaktor i " + name +
           " (P = U · I · cos φ, Q = U · I · sin φ, S = U · I)";
}

} // namespace

class BranchAngleRowsTest : public ExplainTest {
protected:
    // The values a solve leaves behind: the given ones, every node's U_ and I_, the groups'
    // impedances, the reactances, and P, Q, S of the whole circuit.
    static ValuesMap solved(const ValuesMap& given) {
        const ValuesMap whole = fl::computeWholeCircuit(given, true);
        ValuesMap v = given;
        for (const auto& [k, x] : whole)
            if (!v.count(k))
                v[k] = x;
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            fl::storeReactances(n, whole, v, fl::angularFrequency(given));
        });
        const double phi = std::atan2(whole.at("X_tot"), whole.at("R_tot"));
        v["Q"] = v.at("U") * v.at("I") * std::abs(std::sin(phi));
        v["S"] = v.at("U") * v.at("I");
        return v;
    }
    static std::set<std::string> degrees() {
        std::set<std::string> d{"phi"};
        fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectAngleKeys(n, d); });
        return d;
    }
};

TEST_F(BranchAngleRowsTest, ResistorAndCapacitor) {
    use(circuitOf({group("P", "p", {leaf("R", "n1"), leaf("C", "n2")})}, "ac"));
    ValuesMap v = solved({{"U", 230}, {"f", 50}, {"R1", 100}, {"C1", 47e-6}});
    const auto steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_EQ(titles(steps), (std::vector<std::string>{branchTitle(fl::varSpan("R1")),
                                                       branchTitle(fl::varSpan("C1")),
                                                       "Grenenes effekter lagt sammen"}));
    EXPECT_EQ(steps[0].ref, "12–13");
    EXPECT_TRUE(has(steps[0].body, "En modstand: strømmen er i fase med U"));
    EXPECT_FALSE(has(steps[0].body, "Grenen er kapacitiv"));
    EXPECT_TRUE(has(steps[1].body, "En kondensator: strømmen er 90° før U"));
    EXPECT_TRUE(has(steps[1].body, "Grenen er kapacitiv. Q står som et positivt tal"));
    EXPECT_EQ(v.at("phi_R1"), 0);
    EXPECT_EQ(v.at("cosphi_C1"), 0);
    const double iC = 230 * 2 * M_PI * 50 * 47e-6;
    EXPECT_NEAR(v.at("Q_C1"), 230 * iC, 1e-9);
    EXPECT_NEAR(v.at("P_R1"), 230 * 2.3, 1e-9);
    EXPECT_EQ(steps[2].ref, "13");
    // The resistor has no reactive power; the capacitor's is the larger, so the circuit is
    // capacitive and Q is written the other way round, as a size.
    EXPECT_TRUE(has(steps[2].body, "Q = Q<sub>C</sub> − Q<sub>L</sub>"));
    EXPECT_FALSE(has(steps[2].body, fl::nodeHtml(fl::parse("Q_R1"), false)));
    EXPECT_FALSE(has(steps[2].body, "Resultatet er minus"));
    EXPECT_FALSE(has(steps[2].body, "−" + fl::fmtValUnit(230 * iC, "VAr")));
    EXPECT_TRUE(has(steps[2].body, "<b>ikke</b> lægges sammen"));
}

TEST_F(BranchAngleRowsTest, OnlyCapacitiveBranchesGiveANegativeSum) {
    use(circuitOf({group("P", "p", {leaf("C", "n1"), leaf("C", "n2")})}, "ac"));
    ValuesMap v = solved({{"U", 100}, {"f", 50}, {"C1", 10e-6}, {"C2", 22e-6}});
    const auto steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_EQ(steps.size(), 3u);
    const double q = 100 * 100 * 2 * M_PI * 50 * 32e-6;
    EXPECT_TRUE(has(steps[2].body, fl::fmtValUnit(q, "VAr") + "</b>"));
    EXPECT_FALSE(has(steps[2].body, "−" + fl::fmtValUnit(q, "VAr")));
    EXPECT_TRUE(has(steps[2].body, fl::nodeHtml(fl::parse("Q_C1+Q_C2"), false)));
    EXPECT_NEAR(v.at("Q"), q, 1e-9) << "the solver's Q stays";
}

TEST_F(BranchAngleRowsTest, SeriesBranchesAndLossyCoil) {
    // A capacitive branch B (R, C), an inductive branch D (R, L) and a lossy coil.
    use(circuitOf({group("P", "p",
                         {group("S", "n1", {leaf("R", "n2"), leaf("C", "n3")}),
                          group("S", "n4", {leaf("R", "n5"), leaf("L", "n6")}), lossyCoil("n7")})},
                  "ac"));
    ValuesMap v = solved({{"U", 230},
                          {"f", 50},
                          {"R1", 40},
                          {"C1", 60e-6},
                          {"R2", 20},
                          {"L1", 0.1},
                          {"L2", 0.3},
                          {"R_L2", 15}});
    ASSERT_LT(v.at("X_B"), 0);
    const auto steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_TRUE(has(steps[0].title, "grenen seriegruppe B"));
    EXPECT_TRUE(has(steps[0].body, "før U (kapacitiv)"));
    EXPECT_TRUE(has(steps[0].body, "grenens modstand – P = I² · R giver det samme"));
    EXPECT_TRUE(has(steps[1].body, "efter U (induktiv)"));
    EXPECT_TRUE(has(steps[2].body, "Spolen har egen (ohmsk) modstand"));
    EXPECT_TRUE(has(steps[2].body, "spolens egen modstand – P = I² · R"));
    // Angles are sizes, Q of the capacitive branch positive.
    const std::complex<double> zb(40, -1 / (2 * M_PI * 50 * 60e-6));
    EXPECT_NEAR(v.at("phi_B"), -std::arg(zb) * 180 / M_PI, 1e-9);
    EXPECT_GT(v.at("Q_B"), 0);
    // The branch powers add up to the whole circuit's P and, signed, to Q.
    EXPECT_NEAR(v.at("P_B") + v.at("P_D") + v.at("P_L2"), v.at("P"), 1e-7);
    EXPECT_NEAR(std::abs(-v.at("Q_B") + v.at("Q_D") + v.at("Q_L2")), v.at("Q"), 1e-7);
    EXPECT_FALSE(has(steps[3].body, "stemmer ikke"));
}

TEST_F(BranchAngleRowsTest, KnownAngleGivesNoAtanAndFirstPowerStays) {
    use(circuitOf({group("P", "p", {leaf("R", "n1"), lossyCoil("n2")})}, "ac"));
    ValuesMap v = solved({{"U", 230}, {"f", 50}, {"R1", 50}, {"L1", 0.2}, {"R_L1", 10}});
    const double phi = std::atan2(2 * M_PI * 50 * 0.2, 10) * 180 / M_PI;
    v["phi_L1"] = phi;
    const auto steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_GE(steps.size(), 2u);
    EXPECT_FALSE(has(steps[1].body, "atan"));
    EXPECT_EQ(v.at("phi_L1"), phi);
    EXPECT_NEAR(v.at("P_L1"), 230 * v.at("I_L1") * std::cos(phi * M_PI / 180), 1e-9);
}

TEST_F(BranchAngleRowsTest, SkippedBranchesAndGroups) {
    // A nested parallel group inside a series branch: branch rows, no sum, no voltage filling.
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("R", "n3"), leaf("L", "n4")})}, "ac"));
    ValuesMap v = solved({{"U", 230}, {"f", 50}, {"R1", 10}, {"R2", 50}, {"L1", 0.2}});
    auto steps = fl::acBranchAngleRows(v, degrees(), {});
    EXPECT_EQ(steps.size(), 2u);

    // A parallel group with one child is skipped.
    use(circuitOf({group("P", "p", {leaf("R", "n1")})}, "ac"));
    v = solved({{"U", 230}, {"f", 50}, {"R1", 10}});
    EXPECT_TRUE(fl::acBranchAngleRows(v, degrees(), {}).empty());

    // A branch that cannot be worked out (its impedance is missing) is left out: no sum.
    use(circuitOf({group("P", "p", {leaf("R", "n1"), lossyCoil("n2")})}, "ac"));
    v = solved({{"U", 230}, {"f", 50}, {"R1", 50}, {"L1", 0.2}, {"R_L1", 10}});
    v.erase("Z_L1");
    steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(has(steps[0].title, fl::varSpan("R1")));

    // Without the whole circuit's Q no sum either.
    v = solved({{"U", 230}, {"f", 50}, {"R1", 50}, {"L1", 0.2}, {"R_L1", 10}});
    v.erase("Q");
    EXPECT_EQ(fl::acBranchAngleRows(v, degrees(), {}).size(), 2u);
}

TEST_F(BranchAngleRowsTest, BranchWithoutResistanceOrImpedance) {
    // An L-C series branch: φ = 90° directly, no atan(X/0).
    use(circuitOf(
        {group("P", "p", {leaf("R", "n1"), group("S", "n2", {leaf("L", "n3"), leaf("C", "n4")})})},
        "ac"));
    ValuesMap v = solved({{"U", 230}, {"f", 50}, {"R1", 100}, {"L1", 0.5}, {"C1", 47e-6}});
    auto steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FALSE(has(steps[1].body, "atan"));
    EXPECT_EQ(v.at("phi_B"), 90);
    EXPECT_EQ(v.at("cosphi_B"), 0);
    EXPECT_NEAR(v.at("Q_B"), 230 * v.at("I_B"), 1e-9);

    // The same branch at resonance: the short-circuit message, not a failure.
    v = {{"U", 230}, {"I_B", 1}, {"U_B", 230}, {"R_B", 0}, {"X_B", 0}, {"Z_B", 0}};
    steps = fl::acBranchAngleRows(v, degrees(), {});
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(has(steps[0].body, fl::zeroImpedanceMessage(root())));
}
