/*
 * Checks the worked explanation of a parallel AC circuit: the titled steps with their references,
 * and the numbers they leave behind. Each test builds a circuit, puts the given values in a map
 * and calls acBranchWorking, which writes its results into the same map; blocks and map are then
 * compared. Expected numbers are worked out in the tests, several with complex arithmetic. The
 * cases start from a voltage, a current or a known impedance, and one has a branch at resonance.
 */
#include "explain/ac_branch_working.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_walks.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "explain_fixture.h"

#include <cmath>
#include <complex>

using fl::CNodePtr;
using fl::ValuesMap;

namespace {

const char* const sumTitle = "Grenene lagt sammen: de aktive strømme for sig og de reaktive for "
                             "sig (de kapacitive trækkes fra)";
const char* const powerTitle = "Effekten for hele kredsen: P lægges sammen, Q = Q<sub>L</sub> − "
                               "Q<sub>C</sub>, S = U · I";
// Used when the capacitive side is larger: Q_C comes first, so the difference shown is positive.
const char* const capacitivePowerTitle = "Effekten for hele kredsen: P lægges sammen, Q = "
                                         "Q<sub>C</sub> − Q<sub>L</sub>, S = U · I";
const char* const reactanceTitle =
    "Reaktanserne: X<sub>L</sub> = 2 · π · f · L og X<sub>C</sub> = 1 / (2 · π · f · C)";

} // namespace

class AcBranchWorkingTest : public ExplainTest {
protected:
    // Makes a circuit with one parallel group in it and hands back that group. The circuit has to
    // be put in use first, since root() reads it from there.
    CNodePtr parallelOf(std::vector<CNodePtr> branches) {
        use(circuitOf({group("P", "p", std::move(branches))}, "ac"));
        return root()->children.front();
    }
    // Collects the keys whose values are angles in degrees: phi for the whole circuit and what
    // each node adds.
    std::set<std::string> degrees() const {
        std::set<std::string> d{"phi"};
        fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectAngleKeys(n, d); });
        return d;
    }
};

TEST_F(AcBranchWorkingTest, VoltageGivenResistorAndCapacitor) {
    const CNodePtr p = parallelOf({leaf("R", "n1"), leaf("C", "n2")});
    ValuesMap v{{"U", 230}, {"f", 50}, {"R1", 100}, {"C1", 47e-6}};
    const auto r = fl::acBranchWorking(v, p, degrees());
    const std::string r1 = fl::varSpan("R1"), c1 = fl::varSpan("C1");
    EXPECT_EQ(
        titles(r.blocks),
        (std::vector<std::string>{reactanceTitle, "Gren 1: " + r1 + " (modstand) – strøm og effekt",
                                  "Gren 2: " + c1 + " (kondensator) – strøm og effekt", sumTitle,
                                  capacitivePowerTitle}));
    EXPECT_EQ(r.blocks[1].ref, "Parallel s. 5–10, s. 13");
    EXPECT_EQ(r.blocks[3].ref, "Parallel s. 9");
    // The whole circuit is capacitive, yet the list stays empty: a lone capacitor is not entered,
    // unlike the capacitive series branch B further down.
    EXPECT_TRUE(r.capacitiveBranches.empty());

    const double iR = 230.0 / 100, iC = 230 * w50 * 47e-6;
    EXPECT_NEAR(v.at("Iw"), iR, 1e-12);
    EXPECT_NEAR(v.at("Ib"), -iC, 1e-12);
    EXPECT_NEAR(v.at("I"), std::hypot(iR, iC), 1e-12);
    // The capacitive circuit: the reactive current and Q are worked the other way round and
    // shown as sizes; the values keep the current's sign and Q's size.
    EXPECT_TRUE(has(r.blocks[3].body, "Den kapacitive strøm er størst"));
    EXPECT_TRUE(has(r.blocks[3].body, "<b>" + fl::fmtValUnit(iC, "A") + "</b>"));
    EXPECT_FALSE(has(r.blocks[3].body, "−" + fl::fmtValUnit(iC, "A")));
    EXPECT_NEAR(v.at("Q"), 230 * iC, 1e-9);
    EXPECT_TRUE(has(r.blocks[4].body, "Den kapacitive effekt er størst"));
    EXPECT_FALSE(has(r.blocks[4].body, "−" + fl::fmtValUnit(230 * iC, "VAr")));
    EXPECT_NEAR(v.at("P"), 230 * iR, 1e-9);
    EXPECT_NEAR(v.at("Z"), 230 / std::hypot(iR, iC), 1e-9);
    EXPECT_EQ(v.at("phi_C1"), 90);
    EXPECT_EQ(v.at("cosphi_R1"), 1);
    EXPECT_EQ(v.at("U_R1"), 230);
}

TEST_F(AcBranchWorkingTest, CurrentOnlyUsesTheAuxiliaryVoltage) {
    const CNodePtr p = parallelOf({leaf("R", "n1"), leaf("L", "n2")});
    ValuesMap v{{"I", 3}, {"f", 50}, {"R1", 100}, {"L1", 0.3}};
    const auto r = fl::acBranchWorking(v, p, degrees());
    ASSERT_GE(r.blocks.size(), 2u);
    EXPECT_EQ(r.blocks[1].title, "Find U – først kredsens impedans Z med en hjælpespænding");
    EXPECT_EQ(r.blocks[1].ref, "Parallel s. 9, s. 12");
    for (const char* key : {"Ih_R1", "Ih_L1", "Iw_h", "Ib_h", "I_h", "Z", "U"})
        EXPECT_TRUE(has(r.blocks[1].body, fl::varSpan(key))) << key;
    // The auxiliary values are shown in the text but must not stay in the map, where they would
    // pass for results.
    for (const char* key : {"U_h", "Ih_R1", "Ih_L1", "Iw_h", "Ib_h", "I_h"})
        EXPECT_EQ(v.count(key), 0u) << key;
    // The coil's reactance is 94.2 Ω, so |y| is about 0.01458 S, Z is 68.6 Ω and U = 3 · 68.6,
    // about 206 V. The auxiliary voltage does not matter here, as the current it drives grows in
    // step with it.
    const std::complex<double> y = 1.0 / 100 + 1.0 / std::complex<double>(0, w50 * 0.3);
    EXPECT_NEAR(v.at("Z"), 1 / std::abs(y), 1e-9);
    EXPECT_NEAR(v.at("U"), 3 / std::abs(y), 1e-9);
    EXPECT_NEAR(v.at("I_L1"), v.at("U") / (w50 * 0.3), 1e-9);
    // The five blocks of the case with U given, plus the one that finds U.
    EXPECT_EQ(r.blocks.size(), 6u);
}

TEST_F(AcBranchWorkingTest, KnownImpedanceGivesOnlyTheVoltageStep) {
    const CNodePtr p = parallelOf({leaf("R", "n1"), leaf("R", "n2")});
    // 60 and 120 Ω in parallel are 40 Ω, so Z fits the circuit. With only resistors there is no f
    // and no reactance block, so the voltage step is block 0.
    ValuesMap v{{"I", 2}, {"Z", 40}, {"R1", 60}, {"R2", 120}};
    const auto r = fl::acBranchWorking(v, p, degrees());
    ASSERT_FALSE(r.blocks.empty());
    EXPECT_EQ(r.blocks[0].title, "Spændingen: U = I · Z");
    EXPECT_EQ(r.blocks[0].ref, "12");
    EXPECT_EQ(v.at("U"), 80);
    EXPECT_TRUE(has(r.blocks[1].title, "Gren 1: "));
}

TEST_F(AcBranchWorkingTest, ImpedanceBlockSaysBranchOrBranches) {
    {
        const CNodePtr p =
            parallelOf({leaf("R", "n1"), group("S", "n2", {leaf("R", "n3"), leaf("L", "n4")})});
        ValuesMap v{{"I", 2}, {"f", 50}, {"R1", 50}, {"R2", 20}, {"L1", 0.1}};
        const auto r = fl::acBranchWorking(v, p, degrees());
        EXPECT_EQ(r.blocks[1].title, "Impedans og vinkel i grenen med både R og X: z = √(R² + "
                                     "X²) og cos φ = R / z");
    }
    {
        // The coil has a resistance of its own, R_L1, and so counts as a branch with both R and X.
        // With the series branch that makes two, and the title changes from "grenen" to the plural
        // "grenene".
        const CNodePtr p =
            parallelOf({lossyCoil("n1"), group("S", "n2", {leaf("R", "n3"), leaf("L", "n4")})});
        ValuesMap v{{"I", 2}, {"f", 50}, {"L1", 0.2}, {"R_L1", 10}, {"R1", 20}, {"L2", 0.1}};
        const auto r = fl::acBranchWorking(v, p, degrees());
        EXPECT_EQ(r.blocks[1].title, "Impedans og vinkel i grenene med både R og X: z = √(R² "
                                     "+ X²) og cos φ = R / z");
        const std::complex<double> z1(10, w50 * 0.2), z2(20, w50 * 0.1);
        EXPECT_NEAR(v.at("Z"), std::abs(z1 * z2 / (z1 + z2)), 1e-9);
    }
}

TEST_F(AcBranchWorkingTest, CapacitiveSeriesBranch) {
    // Branch B: R1, L1 and a larger capacitive reactance C1.
    const CNodePtr p = parallelOf(
        {group("S", "n1", {leaf("R", "n2"), leaf("L", "n3"), leaf("C", "n4")}), leaf("L", "n5")});
    // X_L1 is 15.7 Ω and X_C1 is 63.7 Ω, so the branch is capacitive by 48 Ω. Its reactive
    // current, 3.45 A, is larger than the 1.83 A of L2, so the whole circuit is capacitive too and
    // Ib comes out at about −1.62 A.
    ValuesMap v{{"U", 230}, {"f", 50}, {"R1", 30}, {"L1", 0.05}, {"C1", 50e-6}, {"L2", 0.4}};
    const auto r = fl::acBranchWorking(v, p, degrees());
    EXPECT_EQ(r.capacitiveBranches, (fl::CapacitiveBranches{{"B", -1}}));
    const auto& branch = r.blocks[1];
    EXPECT_TRUE(has(branch.title, ", kapacitiv)"));
    EXPECT_TRUE(has(branch.body, "før U (kapacitiv)"));
    const std::complex<double> zb(30, w50 * 0.05 - 1 / (w50 * 50e-6));
    const std::complex<double> zl(0, w50 * 0.4);
    const std::complex<double> i = 230.0 / zb + 230.0 / zl;
    EXPECT_NEAR(v.at("I"), std::abs(i), 1e-9);
    EXPECT_NEAR(v.at("P"), 230 * i.real(), 1e-7);
    EXPECT_NEAR(v.at("Q"), std::abs(230 * i.imag()), 1e-7);
    EXPECT_NEAR(v.at("Ib"), -i.imag(), 1e-9); // lagging current: inductive sum positive
    // About 4.07 A through 63.7 Ω gives 259 V, more than the 230 V across the branch, because the
    // voltage over L1 points the other way.
    EXPECT_NEAR(v.at("U_C1"), std::abs(230.0 / zb) / (w50 * 50e-6), 1e-9);
}

TEST_F(AcBranchWorkingTest, BranchAtResonanceSaysSeriesResonance) {
    // This l, about 0.216 H, makes both reactances 67.7 Ω, so they cancel and the second branch
    // has no impedance left.
    const double c = 47e-6, l = 1 / (w50 * w50 * c);
    for (const bool uGiven : {true, false}) {
        SCOPED_TRACE(uGiven ? "U given" : "I given");
        const CNodePtr p =
            parallelOf({leaf("R", "n1"), group("S", "n2", {leaf("L", "n3"), leaf("C", "n4")})});
        ValuesMap v{{"f", 50}, {"R1", 100}, {"L1", l}, {"C1", c}};
        // Either 2 V or 2 A is given and the other left out, so both ways into the calculation
        // meet the zero impedance.
        v[uGiven ? "U" : "I"] = 2;
        fl::AcBranchResult r;
        ASSERT_NO_THROW(r = fl::acBranchWorking(v, p, degrees()));
        ASSERT_FALSE(r.blocks.empty());
        EXPECT_TRUE(has(r.blocks.back().body, fl::zeroImpedanceMessage(root())));
        EXPECT_TRUE(has(r.blocks.back().body, "Serieresonans"));
        // No number printed as "nan"; the word "resonans" holds those letters.
        for (const auto& b : r.blocks) {
            // A copy, since the word is cut out of it. Each pass takes its eight letters away, so
            // the loop ends.
            std::string body = b.body;
            for (auto at = body.find("resonans"); at != std::string::npos;
                 at = body.find("resonans"))
                body.erase(at, 8);
            EXPECT_FALSE(has(body, "nan"));
        }
    }
}
