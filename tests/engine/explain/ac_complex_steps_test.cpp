/*
 * Checks the complex-number working of mixed series and parallel AC circuits: which explanation
 * blocks come out, in what order and with what text, and which values land in the map. A test
 * first installs its circuit with use(), because degrees() walks the current root. It then hands
 * over one ValuesMap that acComplexSteps both reads its givens from and writes its results into.
 * Impedances to compare with are worked out here from the component values, so the block texts and
 * the arithmetic are tested apart.
 */
#include "explain/ac_complex_steps.h"

#include "circuit/circuit_walks.h"
#include "core/quantity.h"
#include "explain/explain_keys.h"
#include "explain_fixture.h"

#include <cmath>
#include <complex>
#include <stdexcept>

using fl::CNodePtr;
using fl::ValuesMap;

namespace {

// With start position 0, rfind can match only at index 0, so this is a prefix test that does not
// search the rest of the title.
bool hasTitleStart(const fl::AcComplexResult& r, const std::string& start) {
    for (const auto& b : r.blocks)
        if (b.title.rfind(start, 0) == 0)
            return true;
    return false;
}

} // namespace

class AcComplexStepsTest : public ExplainTest {
protected:
    // Collects the keys whose values are angles in degrees. It reads root(), so it must be called
    // after use(); before that it would gather the keys of another circuit.
    static std::set<std::string> degrees() {
        std::set<std::string> d{"phi"};
        fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectAngleKeys(n, d); });
        return d;
    }
};

TEST_F(AcComplexStepsTest, ResistorBeforeCoilParallelCapacitor) {
    use(circuitOf({leaf("R", "a"), group("P", "p", {leaf("L", "b"), leaf("C", "c")})}, "ac"));
    ValuesMap v{{"U", 230}, {"f", 50}, {"R1", 50}, {"L1", 0.2}, {"C1", 30e-6}};
    const auto r = fl::acComplexSteps(v, degrees());
    EXPECT_FALSE(r.parallelWithU);
    EXPECT_EQ(r.topParallel, nullptr);
    const auto t = titles(r.blocks);
    ASSERT_GE(t.size(), 5u);
    // One coil and one capacitor: singular.
    EXPECT_EQ(t[0], "Spolens induktive reaktans");
    EXPECT_EQ(t[1], "Kondensatorens kapacitive reaktans");
    EXPECT_EQ(t[2], "Parallel (parallelgruppe A): z = (1/z₁ + 1/z₂ + …)⁻¹ med komplekse tal");
    // Blocks are addressed by position: the two reactance blocks come first, so index 2 is the
    // first group block.
    EXPECT_EQ(r.blocks[2].ref, "Parallel s. 10–11");
    EXPECT_TRUE(has(r.blocks[2].body, "kondensator: z∠−90°"));
    EXPECT_TRUE(has(r.blocks[2].body, "spole: vinkel 90°"));
    // With these values X_L is 62.8 Ω and X_C is 106.1 Ω, so zp = 6666.7 / (−i43.3) = i154.1 Ω, a
    // positive and thus inductive reactance. In series with 50 Ω that gives Z ≈ 162 Ω and I ≈ 1.42
    // A.
    const std::complex<double> zl(0, w50 * 0.2), zc(0, -1 / (w50 * 30e-6));
    const std::complex<double> zp = zl * zc / (zl + zc);
    // X_L < X_C here: the coil's current wins, the group acts inductively.
    EXPECT_TRUE(has(r.blocks[2].body, "z∠φ: gruppen virker induktivt"));
    EXPECT_NEAR(v.at("X_A"), zp.imag(), 1e-9);
    EXPECT_NEAR(v.at("phi_A"), std::arg(zp) * 180 / M_PI, 1e-9);
    EXPECT_TRUE(has(r.blocks[2].body, fl::polarText(std::abs(zp), std::arg(zp) * 180 / M_PI)));
    const std::complex<double> z = 50.0 + zp;
    EXPECT_NEAR(v.at("Z"), std::abs(z), 1e-9);
    EXPECT_NEAR(v.at("I"), 230 / std::abs(z), 1e-9);
    EXPECT_EQ(r.blocks.back().title, "Effekt – effekttrekanten");
    // Q is expected as a size, hence the absolute angle; the tolerance is wider because the
    // product with 230 enlarges rounding errors.
    EXPECT_NEAR(v.at("Q"), 230 * v.at("I") * std::sin(std::abs(std::arg(z))), 1e-7);
}

TEST_F(AcComplexStepsTest, CapacitiveParallelGroupAndSeriesRules) {
    // (R1 ∥ C1) + S{C2, L1}: the first reactive member of the series group is a capacitor.
    use(circuitOf({group("P", "p", {leaf("R", "a"), leaf("C", "b")}),
                   group("S", "s", {leaf("C", "c"), leaf("L", "d")}),
                   group("S", "t", {leaf("R", "e"), leaf("R", "f")})},
                  "ac"));
    // Here the current is given and U has to be found. Group A has X_C1 = 79.6 Ω beside 100 Ω,
    // which gives about 38.8 − i48.7 Ω, so both X_A and phi_A are negative.
    ValuesMap v{{"I", 1},       {"f", 50},   {"R1", 100}, {"C1", 40e-6},
                {"C2", 100e-6}, {"L1", 0.1}, {"R2", 10},  {"R3", 20}};
    const auto r = fl::acComplexSteps(v, degrees());
    EXPECT_TRUE(hasTitleStart(r, "Serie (seriegruppe B)"));
    EXPECT_TRUE(has(r.blocks[2].body, "z∠−φ: gruppen virker kapacitivt"));
    EXPECT_LT(v.at("phi_A"), 0);
    EXPECT_LT(v.at("X_A"), 0);
    // The two reactances nearly cancel, −31.83 + 31.42 = −0.42 Ω, so a sign slip in either term
    // would show clearly.
    EXPECT_NEAR(v.at("X_B"), -1 / (w50 * 100e-6) + w50 * 0.1, 1e-9);
    // Resistors only: X = 0 and angle 0.
    EXPECT_EQ(v.at("X_D"), 0);
    EXPECT_EQ(v.at("phi_D"), 0);
    EXPECT_TRUE(hasTitleStart(r, "Spændingen – Ohms lov med impedans"));
    EXPECT_TRUE(std::isfinite(v.at("U")));
}

TEST_F(AcComplexStepsTest, RootWithOneGroupCopiesItsValues) {
    use(circuitOf({group("S", "s", {leaf("R", "a"), leaf("L", "b")})}, "ac"));
    ValuesMap v{{"U", 100}, {"f", 50}, {"R1", 30}, {"L1", 0.1}};
    const auto r = fl::acComplexSteps(v, degrees());
    // Exact equality is meant: the totals are the group's own values, not a second calculation
    // that could round differently.
    EXPECT_EQ(v.at("R_tot"), v.at("R_A"));
    EXPECT_EQ(v.at("X_tot"), v.at("X_A"));
    EXPECT_EQ(v.at("Z"), v.at("Z_A"));
    int series = 0;
    for (const auto& b : r.blocks)
        series += b.title.rfind("Serie (", 0) == 0 && has(b.title, "ohmske dele");
    EXPECT_EQ(series, 1) << "no block for the root";
}

TEST_F(AcComplexStepsTest, TopParallelWithVoltageSplitsTheCurrents) {
    use(circuitOf(
        {group("P", "p",
               {leaf("R", "a"), lossyCoil("b"),
                group("S", "s",
                      {leaf("R", "c"), group("P", "q", {leaf("C", "d"), leaf("R", "e")})})})},
        "ac"));
    // Branch B comes to about 68.3 − i28.8 Ω and draws a reactive current of 1.21 A. The coil
    // draws 3.57 A, so Ib is 3.57 − 1.21 = 2.36 A.
    ValuesMap v{{"U", 230},   {"f", 50},  {"R1", 100},   {"L1", 0.2},
                {"R_L1", 10}, {"R2", 30}, {"C1", 40e-6}, {"R3", 60}};
    const auto r = fl::acComplexSteps(v, degrees());
    EXPECT_TRUE(r.parallelWithU);
    EXPECT_EQ(r.topParallel, root()->children.front());
    EXPECT_FALSE(hasTitleStart(r, "Parallel (parallelgruppe A)"));
    EXPECT_TRUE(hasTitleStart(r, "Parallel (parallelgruppe D)"));
    EXPECT_TRUE(hasTitleStart(r, "Strømmene er faseforskudt"));
    EXPECT_NEAR(v.at("Iw"), v.at("Iw_R1") + v.at("Iw_L1") + v.at("Iw_B"), 1e-12);
    // Branch B is capacitive: its reactive current is a size that counts minus.
    EXPECT_GT(v.at("Ib_B"), 0);
    EXPECT_NEAR(v.at("Ib"), v.at("Ib_L1") - v.at("Ib_B"), 1e-12);
    EXPECT_EQ(v.at("U_A"), 230);
    // Group A is the whole circuit, so its voltage and current are those of the source.
    EXPECT_NEAR(v.at("I_A"), v.at("I"), 1e-12);
    // A plain resistor has no reactive current, so its key is left out instead of being stored as
    // 0.
    EXPECT_EQ(v.count("Ib_R1"), 0u);
}

TEST_F(AcComplexStepsTest, NeitherVoltageNorCurrentThrows) {
    use(circuitOf({leaf("R", "a"), group("P", "p", {leaf("R", "b"), leaf("C", "c")})}, "ac"));
    ValuesMap v{{"f", 50}, {"R1", 5}, {"R2", 5}, {"C1", 1e-5}};
    try {
        fl::acComplexSteps(v, degrees());
        // FAIL() returns from the test without throwing, so the handler below runs only for an
        // error from the call itself.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Angiv kildespændingen U eller den samlede strøm I.");
    }
}
