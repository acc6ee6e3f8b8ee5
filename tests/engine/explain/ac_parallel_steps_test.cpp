/*
 * Checks the formula list built for a parallel AC group, which is made of text steps such as "I_R1
 * = U/R1" in an order the solver can work through. The branches decide the shape: plain ones give
 * a current triangle of I_R, I_L and I_C, while a lossy coil or a series branch brings in active
 * and reactive parts, Iw and Ib. The formulas need no values; given ones serve to decide whether a
 * branch with both coil and capacitor is capacitive. One test goes on to solve and check the list.
 */
#include "explain/ac_parallel_steps.h"

#include "core/quantity.h"
#include "explain/explain_keys.h"
#include "explain/formula_steps.h"
#include "explain_fixture.h"

#include <algorithm>
#include <cmath>

using fl::CNodePtr;
using fl::FormulaStep;

namespace {

// Joins key and formula in one string, so that a failed comparison prints readable steps.
std::vector<std::string> stepTexts(const std::vector<FormulaStep>& steps) {
    std::vector<std::string> out;
    for (const auto& s : steps)
        out.push_back(s.key + " = " + s.formula);
    return out;
}

// Matches the full text of a step at any position. A key may have several steps, so finding one by
// key alone would not show that a certain formula is present.
bool hasStep(const std::vector<FormulaStep>& steps, const std::string& text) {
    const auto t = stepTexts(steps);
    return std::find(t.begin(), t.end(), text) != t.end();
}

} // namespace

class AcParallelStepsTest : public ExplainTest {
protected:
    // The working circuit's root holds one parallel group of these branches.
    CNodePtr parallelOf(std::vector<CNodePtr> branches) {
        // The group is fetched from the installed root, so the tests work on the same nodes as the
        // code that reads the working circuit. Branch letters go on from the group's own A, as in
        // B and D below.
        use(circuitOf({group("P", "p", std::move(branches))}, "ac"));
        return root()->children.front();
    }
};

TEST_F(AcParallelStepsTest, TwoResistorsGiveTheWholeList) {
    const CNodePtr p = parallelOf({leaf("R", "n1"), leaf("R", "n2")});
    fl::CapacitiveBranches cap{{"old", -1}};
    const auto steps = fl::acParallelSteps(p, fl::acKeys(), {}, &cap);
    EXPECT_EQ(stepTexts(steps), (std::vector<std::string>{
                                    "I_R1 = U/R1", "I_R2 = U/R2", "I_R = I_R1+I_R2", "I = I_R",
                                    "cosphi = I_R/I", "phi = acos(cosphi)", "U = I*Z",
                                    "P = U*I*cosphi", "Q = U*I*sin(phi)", "S = U*I", "P = U*I_R"}));
    EXPECT_EQ(steps[2].pages, "4");
    EXPECT_EQ(steps[0].pages, "Parallel s. 5–9");
    EXPECT_EQ(steps[0].explanation, "Strømmen i " + fl::varSpan("R1") + " – samme spænding " +
                                        fl::varSpan("U") + " over alle grene, I = U / R");
    EXPECT_TRUE(cap.empty()) << "the caller's old entries are replaced";
    for (const auto& s : steps)
        EXPECT_EQ(s.parsed, nullptr);
}

TEST_F(AcParallelStepsTest, CurrentTriangleShapes) {
    struct Case {
        const char* name;
        std::vector<const char*> kinds;
        const char* total;
        bool cosphi;
    };
    // The square root of a square is kept on purpose in the expectation, as it turns the
    // difference into a size: I_L1 = 1 and I_C1 = 3 give 2, not −2. Two coils are first summed to
    // I_L. The cosphi step needs a resistor current, so it is absent where there is none.
    const Case cases[] = {
        {"R L C", {"R", "L", "C"}, "sqrt(I_R1**2+(I_L1-I_C1)**2)", true},
        {"L C", {"L", "C"}, "sqrt((I_L1-I_C1)**2)", false},
        {"R C", {"R", "C"}, "sqrt(I_R1**2+I_C1**2)", true},
        {"two coils", {"L", "L"}, "sqrt(I_L**2)", false},
        {"empty", {}, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CNodePtr> branches;
        int id = 1;
        for (const char* k : c.kinds)
            branches.push_back(leaf(k, "n" + std::to_string(id++)));
        const auto steps = fl::acParallelSteps(parallelOf(branches), fl::acKeys(), {}, nullptr);
        ASSERT_NE(findStep(steps, "I"), nullptr);
        EXPECT_EQ(findStep(steps, "I")->formula, c.total);
        EXPECT_EQ(findStep(steps, "cosphi") != nullptr, c.cosphi);
        EXPECT_TRUE(hasStep(steps, "phi = acos(cosphi)"));
        EXPECT_TRUE(hasStep(steps, "U = I*Z"));
        EXPECT_TRUE(hasStep(steps, "S = U*I"));
        // No case has two resistors, so there is nothing to add up and I_R1 goes straight into the
        // formula.
        EXPECT_EQ(findStep(steps, "I_R"), nullptr);
    }
}

TEST_F(AcParallelStepsTest, LossyCoilSwitchesToActiveAndReactiveParts) {
    const CNodePtr p = parallelOf({leaf("R", "n1"), lossyCoil("n2"), leaf("C", "n3")});
    const auto steps = fl::acParallelSteps(p, fl::acKeys(), {}, nullptr);
    // The list works both ways. Forwards, R_L1 = 30 and X_L1 = 40 give Z_L1 = 50, and at U = 100
    // I_L1 = 2, Iw_L1 = 1.2 and Ib_L1 = 1.6. Backwards, sqrt(U*Iw_L1/R_L1) = sqrt(100*1.2/30) = 2
    // finds the same current from the active part.
    for (const char* text :
         {"X_L1 = 2*PI*f*L1", "X_C1 = 1/(2*PI*f*C1)", "Z_L1 = sqrt(R_L1**2+X_L1**2)",
          "I_L1 = U/Z_L1", "phi_L1 = atan(X_L1/R_L1)", "Iw_L1 = I_L1*cos(phi_L1)",
          "Ib_L1 = I_L1*sin(phi_L1)", "Iw = I_R1+Iw_L1", "Ib = Ib_L1-I_C1", "I = sqrt(Iw**2+Ib**2)",
          "cosphi = Iw/I", "P = U*Iw", "I_L1 = sqrt(Iw_L1**2+Ib_L1**2)",
          "phi_L1 = atan(Ib_L1/Iw_L1)", "R_L1 = Z_L1*cos(phi_L1)", "X_L1 = Z_L1*sin(phi_L1)",
          "I_L1 = sqrt(U*Iw_L1/R_L1)"})
        EXPECT_TRUE(hasStep(steps, text)) << text;
    // A single capacitor needs no sum step; I_C1 enters Ib directly.
    EXPECT_EQ(findStep(steps, "I_C"), nullptr);
    // The backward steps come last: three steps find I_L1, two phi_L1.
    EXPECT_EQ(steps.back().key, "I_L1");
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const FormulaStep& s) { return s.key == "I_L1"; }),
              3);
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const FormulaStep& s) { return s.key == "P"; }),
              2);
}

TEST_F(AcParallelStepsTest, ReactiveSumPutsCapacitorsLast) {
    const CNodePtr p = parallelOf(
        {leaf("L", "n1"), leaf("C", "n2"), group("S", "n3", {leaf("R", "n4"), leaf("L", "n5")})});
    const auto steps = fl::acParallelSteps(p, fl::acKeys(), {}, nullptr);
    // The capacitor is the second branch but is written last, so the sum starts with a positive
    // term. The series branch counts as inductive and adds its reactive part.
    EXPECT_TRUE(hasStep(steps, "Ib = I_L1+Ib_B-I_C1"));
    EXPECT_TRUE(hasStep(steps, "X_B = X_L2"));
    EXPECT_TRUE(hasStep(steps, "R_B = R1"));
    // The parts of a series branch share its current, which carries the branch result on to the
    // components and their voltages.
    EXPECT_TRUE(hasStep(steps, "I_R1 = I_B"));
    EXPECT_TRUE(hasStep(steps, "U_L2 = I_L2*X_L2"));
    EXPECT_EQ(findStep(steps, "R_B")->explanation,
              "Grenen B er en seriekreds: de ohmske modstande lægges sammen");
}

TEST_F(AcParallelStepsTest, CapacitiveSeriesBranches) {
    // B: R, L, C with the capacitor outweighing, D: R and C only; f given.
    const CNodePtr p =
        parallelOf({group("S", "n1", {leaf("R", "n2"), leaf("L", "n3"), leaf("C", "n4")}),
                    group("S", "n5", {leaf("R", "n6"), leaf("C", "n7")})});
    // At 50 Hz, X_L1 is 3.1 Ω and X_C1 is 31.8 Ω, so B is capacitive and X_B = X_C1 − X_L1 = 28.7
    // Ω. D has no coil and needs no comparison.
    const fl::ValuesMap v{{"f", 50}, {"L1", 0.01}, {"C1", 100e-6}, {"C2", 10e-6}};
    fl::CapacitiveBranches cap;
    const auto steps = fl::acParallelSteps(p, fl::acKeys(), v, &cap);
    EXPECT_EQ(cap, (fl::CapacitiveBranches{{"B", -1}, {"D", -1}}));
    const FormulaStep* xa = findStep(steps, "X_B");
    EXPECT_EQ(xa->formula, "X_C1-X_L1");
    EXPECT_EQ(
        xa->explanation,
        "Grenen B er kapacitiv: X regnes som et positivt tal (kondensator plus, spole minus)");
    EXPECT_EQ(findStep(steps, "X_D")->explanation,
              "Grenen D er kapacitiv: X regnes som et positivt tal");
    EXPECT_EQ(findStep(steps, "Z_B")->explanation, "Grenens impedans: z = R − iX");
    // With capacitive branches only, there is no positive term to put first and the sum starts
    // with a minus.
    EXPECT_TRUE(hasStep(steps, "Ib = -Ib_B-Ib_D"));

    // Without a frequency a branch holding both counts as inductive.
    cap.clear();
    // The reactances cannot be compared now, so B falls back to coil minus capacitor and gets no
    // mark. D keeps its mark, because its kind follows from its members alone.
    const auto noF = fl::acParallelSteps(p, fl::acKeys(), {}, &cap);
    EXPECT_EQ(findStep(noF, "X_B")->formula, "X_L1-X_C1");
    EXPECT_EQ(cap, (fl::CapacitiveBranches{{"D", -1}}));
}

TEST_F(AcParallelStepsTest, GroupKeysHaveNoPowers) {
    const CNodePtr p = parallelOf({leaf("R", "n1"), leaf("L", "n2"), leaf("R", "n3")});
    // groupKeys puts the group's label on the names, giving U_A, I_A, Z_A and I_RA, so a nested
    // group does not collide with the circuit's own U and I.
    const auto steps = fl::acParallelSteps(p, fl::groupKeys(p), {}, nullptr);
    EXPECT_EQ(findStep(steps, "P"), nullptr);
    EXPECT_EQ(findStep(steps, "Q"), nullptr);
    EXPECT_EQ(findStep(steps, "S"), nullptr);
    EXPECT_TRUE(hasStep(steps, "I_R1 = U_A/R1"));
    EXPECT_TRUE(hasStep(steps, "I_RA = I_R1+I_R2"));
    EXPECT_TRUE(hasStep(steps, "I_A = sqrt(I_RA**2+I_L1**2)"));
    EXPECT_TRUE(hasStep(steps, "U_A = I_A*Z_A"));
}

TEST_F(AcParallelStepsTest, BranchWithoutResistanceIsPurelyReactive) {
    // An L-C series branch beside a resistor: no atan(X/0) and no division by its R.
    const CNodePtr p =
        parallelOf({leaf("R", "n1"), group("S", "n2", {leaf("L", "n3"), leaf("C", "n4")})});
    // The branch has X = 157.1 − 67.7 = 89.4 Ω and draws 2.57 A beside the resistor's 2.3 A, at
    // right angles, so I ≈ 3.45 A.
    fl::ValuesMap v{{"f", 50}, {"R1", 100}, {"L1", 0.5}, {"C1", 47e-6}, {"U", 230}};
    const auto steps = fl::acParallelSteps(p, fl::acKeys(), v, nullptr);
    EXPECT_TRUE(hasStep(steps, "R_B = 0"));
    EXPECT_TRUE(hasStep(steps, "phi_B = 90"));
    // R_B is 0, so a formula dividing by it, forwards or backwards, would give no finite number.
    for (const auto& s : steps)
        EXPECT_EQ(s.formula.find("/R_B"), std::string::npos) << s.key << " = " << s.formula;
    // phi_B must be listed here: its step sets it to 90, which is meant as degrees when sin and
    // cos are taken.
    const std::set<std::string> degrees{"phi", "phi_B"};
    const fl::StepSolution sol = fl::solveSteps(steps, v, degrees);
    ASSERT_FALSE(sol.stopped);
    // solveSteps has filled v by now, and checking the solved steps against it shows that the
    // alternative formulas agree with each other.
    EXPECT_TRUE(fl::checkSteps(sol.steps, v).empty());
    const double xa = 2 * M_PI * 50 * 0.5 - 1 / (2 * M_PI * 50 * 47e-6);
    EXPECT_NEAR(v.at("I"), std::hypot(230.0 / 100, 230 / xa), 1e-9);
}
