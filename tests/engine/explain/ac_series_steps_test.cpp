/*
 * Checks the calculation steps produced for an AC series row and the inventory of components and
 * summary keys behind them. Tests install a circuit with use(...) first, because acInventory and
 * acSeriesSteps take no arguments and work on that shared circuit. The expected formulas follow
 * one rule: a quantity with a single contributor keeps that contributor's key, and a sum key with
 * its own step appears from two contributors up. One test pins a full row in order, text and page
 * references included. The others vary the row and look up single steps by key.
 */
#include "explain/ac_series_steps.h"

#include "core/quantity.h"
#include "explain_fixture.h"

#include <algorithm>

using fl::FormulaStep;

namespace {

// Keeps order and duplicates, so a key that two steps share can be counted.
std::vector<std::string> keysOf(const std::vector<FormulaStep>& steps) {
    std::vector<std::string> keys;
    for (const auto& s : steps)
        keys.push_back(s.key);
    return keys;
}

} // namespace

// The resistor inside the series group takes the number R2, so the row's own resistors are R1 and
// R3. The group's content stays out of the inventory, and so do the meters and the source.
TEST_F(ExplainTest, AcInventory) {
    use(circuitOf({leaf("C", "n1"), leaf("R", "n2"), lossyCoil("n3"), leaf("A", "n4"),
                   group("S", "n5", {leaf("R", "n6")}), leaf("L", "n7"), leaf("R", "n8"),
                   leaf("V", "n9")},
                  "ac"));
    const fl::AcInventory inv = fl::acInventory();
    auto labels = [](const std::vector<fl::CNodePtr>& nodes) {
        std::vector<std::string> out;
        for (const auto& n : nodes)
            out.push_back(n->label);
        return out;
    };
    EXPECT_EQ(labels(inv.resistors), (std::vector<std::string>{"R1", "R3"}));
    EXPECT_EQ(labels(inv.coils), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(labels(inv.capacitors), (std::vector<std::string>{"C1"}));
    // The coil's own resistance counts as a resistance of the row, but it is listed after the
    // plain resistors even though L1 stands before R3 in the circuit.
    EXPECT_EQ(inv.resistanceKeys, (std::vector<std::string>{"R1", "R3", "R_L1"}));
    // Three resistances and two coils need sum keys, while the single capacitor is used directly
    // under its own key.
    EXPECT_EQ(inv.rTotKey, "R_tot");
    EXPECT_EQ(inv.xLKey, "X_L");
    EXPECT_EQ(inv.xCKey, "X_C1");

    use(circuitOf({}, "ac"));
    const fl::AcInventory none = fl::acInventory();
    EXPECT_TRUE(none.resistors.empty() && none.coils.empty() && none.capacitors.empty());
    EXPECT_TRUE(none.rTotKey.empty() && none.xLKey.empty() && none.xCKey.empty());
}

TEST_F(ExplainTest, AcSeriesStepsOfAFullRow) {
    // R1, lossy L1, ideal L2, C1: every row of the plan that this row calls for.
    use(circuitOf({leaf("R", "n1"), lossyCoil("n2"), leaf("L", "n3"), leaf("C", "n4")}, "ac"));
    struct Want {
        const char* key;
        const char* formula;
        std::string explanation;
        const char* pages;
    };
    const std::string r1 = fl::varSpan("R1"), l1 = fl::varSpan("L1"), l2 = fl::varSpan("L2"),
                      c1 = fl::varSpan("C1");
    // The order is part of the contract: a row may use only given values and results of earlier
    // rows. Z, for example, needs R_tot and X_L, and phi needs cosphi. P stands twice on purpose,
    // reached by two different formulas.
    const Want want[] = {
        {"X_L1", "2*PI*f*L1", "Spolens induktive reaktans (" + l1 + ")", "11"},
        {"X_L2", "2*PI*f*L2", "Spolens induktive reaktans (" + l2 + ")", "11"},
        {"X_C1", "1/(2*PI*f*C1)", "Kondensatorens kapacitive reaktans (" + c1 + ")", "15"},
        {"Z_L1", "sqrt(R_L1**2+X_L1**2)",
         "Spolens impedans – spolen har både ohmsk modstand og reaktans (" + l1 + ")", "18"},
        {"R_tot", "R1+R_L1",
         "Serie: de ohmske modstande lægges sammen (også spolens egen modstand)", "3, 18"},
        {"X_L", "X_L1+X_L2", "Serie: spolernes reaktanser lægges sammen", "11"},
        {"Z", "sqrt(R_tot**2+(X_L-X_C1)**2)", "Impedans – modstandstrekanten", "12, 17, 20"},
        {"U", "I*Z", "Ohms lov med impedans", "12"},
        {"cosphi", "R_tot/Z", "Effektfaktor: cos φ = R / Z", "12"},
        {"phi", "acos(cosphi)", "Faseforskydningsvinkel", "12"},
        {"U_R1", "I*R1", "Spænding over " + r1 + " (Ohms lov)", "12"},
        {"U_L1", "I*Z_L1", "Spænding over spolen " + l1 + " (U = I · Z, fordi spolen har tab)",
         "18"},
        {"U_L2", "I*X_L2", "Spænding over " + l2 + " (U = I · X)", "12"},
        {"U_C1", "I*X_C1", "Spænding over " + c1 + " (U = I · X)", "16"},
        {"P", "U*I*cosphi", "Aktiv effekt", "13"},
        {"Q", "U*I*sin(phi)", "Reaktiv effekt", "13"},
        {"S", "U*I", "Tilsyneladende effekt", "13"},
        {"P", "I**2*R_tot", "Aktiv effekt ud fra strøm og modstand (P = I²·R)", "13"},
    };
    const auto steps = fl::acSeriesSteps();
    // Must stop the test on a mismatch, since the loop below indexes want by the position in
    // steps.
    ASSERT_EQ(steps.size(), std::size(want));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(want[k].key);
        EXPECT_EQ(steps[k].key, want[k].key);
        EXPECT_EQ(steps[k].formula, want[k].formula);
        EXPECT_EQ(steps[k].explanation, want[k].explanation);
        EXPECT_EQ(steps[k].pages, want[k].pages);
        EXPECT_FALSE(steps[k].parsed);
    }
}

TEST_F(ExplainTest, AcSeriesImpedanceAndTotals) {
    struct Case {
        const char* name;
        std::vector<fl::CNodePtr> row;
        const char* z;
        const char* rTot; // formula of the R_tot step, "" when there is none
        // Whether a cosphi step is expected. It is false for the rows without resistance, and it
        // also sets how many P steps there must be.
        bool cosphi;
    };
    // Ideal L and C keep the root around the squared difference, because X_L1-X_C1 can be negative
    // and Z is a size. With one kind of reactance and no resistance, Z is simply that reactance,
    // without a root.
    const Case cases[] = {
        {"resistor only", {leaf("R", "n1")}, "R1", "", true},
        {"resistors only", {leaf("R", "n1"), leaf("R", "n2")}, "R_tot", "R1+R2", true},
        {"R and L", {leaf("R", "n1"), leaf("L", "n2")}, "sqrt(R1**2+X_L1**2)", "", true},
        {"R and C", {leaf("R", "n1"), leaf("C", "n2")}, "sqrt(R1**2+X_C1**2)", "", true},
        {"R, L and C",
         {leaf("R", "n1"), leaf("L", "n2"), leaf("C", "n3")},
         "sqrt(R1**2+(X_L1-X_C1)**2)",
         "",
         true},
        {"ideal L and C", {leaf("L", "n1"), leaf("C", "n2")}, "sqrt((X_L1-X_C1)**2)", "", false},
        {"lone lossy coil", {lossyCoil("n1")}, "sqrt(R_L1**2+X_L1**2)", "", true},
        {"two capacitors", {leaf("C", "n1"), leaf("C", "n2")}, "X_C", "", false},
        {"one coil", {leaf("L", "n1")}, "X_L1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(circuitOf(c.row, "ac"));
        const auto steps = fl::acSeriesSteps();
        ASSERT_NE(findStep(steps, "Z"), nullptr);
        EXPECT_EQ(findStep(steps, "Z")->formula, c.z);
        const FormulaStep* rTot = findStep(steps, "R_tot");
        // A missing step is turned into "", which matches the table's way of saying that no sum is
        // expected.
        EXPECT_EQ(rTot ? rTot->formula : "", c.rTot);
        EXPECT_EQ(findStep(steps, "cosphi") != nullptr, c.cosphi);
        const auto keys = keysOf(steps);
        // With resistance P is worked out twice, from U*I*cosphi and from the current and the
        // resistance. Without it one P step remains.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "P"), c.cosphi ? 2 : 1);
    }
}

// The coil's own resistance is the only one in the row, so R_L1 takes the place of R_tot in later
// formulas and no sum step is made.
TEST_F(ExplainTest, AcSeriesLossyCoilAlone) {
    use(circuitOf({lossyCoil("n1")}, "ac"));
    EXPECT_EQ(fl::acInventory().rTotKey, "R_L1");
    const auto steps = fl::acSeriesSteps();
    EXPECT_EQ(findStep(steps, "R_tot"), nullptr);
    ASSERT_NE(findStep(steps, "Z_L1"), nullptr);
    EXPECT_EQ(findStep(steps, "cosphi")->formula, "R_L1/Z");
    const FormulaStep* u = findStep(steps, "U_L1");
    ASSERT_NE(u, nullptr);
    // The voltage needs Z_L1, not X_L1, because the current passes through both the coil's
    // resistance and its reactance.
    EXPECT_EQ(u->formula, "I*Z_L1");
    EXPECT_EQ(u->pages, "18");
}

TEST_F(ExplainTest, AcSeriesTwoCoils) {
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2"), leaf("L", "n3")}, "ac"));
    const auto inv = fl::acInventory();
    EXPECT_EQ(inv.xLKey, "X_L");
    const auto steps = fl::acSeriesSteps();
    ASSERT_NE(findStep(steps, "X_L"), nullptr);
    EXPECT_EQ(findStep(steps, "X_L")->formula, "X_L1+X_L2");
    // Z refers to the sum key X_L, so the X_L step has to exist. The lone resistor goes in as R1.
    EXPECT_EQ(findStep(steps, "Z")->formula, "sqrt(R1**2+X_L**2)");
    EXPECT_EQ(findStep(steps, "R_tot"), nullptr);
    // One coil: no sum, its own key.
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2")}, "ac"));
    EXPECT_EQ(fl::acInventory().xLKey, "X_L1");
    EXPECT_EQ(findStep(fl::acSeriesSteps(), "X_L"), nullptr);
}
