/*
 * Exercises the step solver, which works a list of formulas against a map of known values, and the
 * checker that afterwards compares the steps with the values held. Solving writes each new value
 * into the map, so later steps can build on it, and returns the worked steps in working order
 * along with the whole list in parsed form. That parsed list is what the checker needs, so the
 * cases either pass on the solver's list or parse a formula themselves. Between them the cases
 * cover rearranging, order, conflicts, tolerance, unknown values, and the ways a calculation can
 * fail.
 */
#include "explain/formula_steps.h"

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_keys.h"
#include "explain_fixture.h"

#include <cmath>
#include <limits>
#include <string>

using fl::FormulaStep;
using Values = std::map<std::string, double>;

namespace {

// Looked for inside the step's HTML, so it must match the solver's wording to the letter, dash
// included.
const char* const noRealAnswer =
    "Her giver tallene ikke et reelt svar – tjek de indtastede værdier.";
// Only a warning: the step still gives its value and solving goes on, unlike the message above,
// which comes with a stop.
const char* const negativeR = "Negativ modstand – de indtastede værdier passer ikke sammen.";

// The formula is left unparsed here; solveSteps parses it in the list it returns, while checkSteps
// has to be handed a parsed one.
FormulaStep step(const std::string& key, const std::string& formula) {
    return {key, formula, "Trin " + key, "3", nullptr};
}

} // namespace

// The working circuit is read for its groups, so every case runs on a known circuit.
class StepSolverTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        // Labelling turns these nodes into R1, group A and C1. Group A is what makes X_A a group's
        // reactance in the warning cases below.
        fl::setCurrentCircuit(circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("C", "n3")})}));
        fl::renumberCircuit();
    }
};

TEST_F(StepSolverTest, EmptyList) {
    Values v;
    const auto s = fl::solveSteps({}, v, noDegrees);
    EXPECT_TRUE(s.solved.empty());
    EXPECT_TRUE(s.steps.empty());
    EXPECT_FALSE(s.stopped);
}

TEST_F(StepSolverTest, ForwardAndRearranged) {
    Values v{{"I", 2}, {"R_tot", 5}};
    auto s = fl::solveSteps({step("U", "I*R_tot")}, v, noDegrees);
    ASSERT_EQ(s.solved.size(), 1u);
    EXPECT_EQ(s.solved[0].solvedKey, "U");
    EXPECT_EQ(s.solved[0].quantities, "I,R_tot");
    EXPECT_EQ(s.solved[0].title, "Trin U");
    EXPECT_EQ(s.solved[0].ref, "3");
    EXPECT_DOUBLE_EQ(v["U"], 10);
    EXPECT_EQ(s.solved[0].body.find("Formlen"), std::string::npos);
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_TRUE(s.steps[0].parsed);

    v = {{"I", 2}, {"U", 10}};
    s = fl::solveSteps({step("U", "I*R_tot")}, v, noDegrees);
    ASSERT_EQ(s.solved.size(), 1u);
    EXPECT_EQ(s.solved[0].solvedKey, "R_tot");
    EXPECT_EQ(s.solved[0].quantities, "I,U");
    EXPECT_DOUBLE_EQ(v["R_tot"], 5);
    const std::string& body = s.solved[0].body;
    // The formula row first, then the rearrangement, then the evaluation: three tables.
    const auto formlen = body.find("Formlen");
    ASSERT_NE(formlen, std::string::npos);
    EXPECT_EQ(body.find("<table class=\"eqs\">"), 0u);
    const auto second = body.find("<table class=\"eqs\">", formlen);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(body.find("<table class=\"eqs\">", second + 1), std::string::npos);
    EXPECT_TRUE(fl::checkSteps(s.steps, v).empty());
}

TEST_F(StepSolverTest, EqualityStepCopiesEitherWay) {
    struct Case {
        Values given;
        std::size_t solved;
        double r1, r2;
    };
    // Stands for "nothing to compare": with neither value given, the step can't be worked.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{{"R1", 7}}, 1, 7, 7},
        {{{"R2", 9}}, 1, 9, 9},
        {{}, 0, nan, nan},
        {{{"R1", 1}, {"R2", 2}}, 0, 1, 2},
    };
    for (const auto& c : cases) {
        Values v = c.given;
        const auto s = fl::solveSteps({step("R2", "R1")}, v, noDegrees);
        EXPECT_EQ(s.solved.size(), c.solved);
        // Reading v with [] would add a zero for a missing key, so the unknown case must not get
        // here.
        if (!std::isnan(c.r1)) {
            EXPECT_DOUBLE_EQ(v["R1"], c.r1);
            EXPECT_DOUBLE_EQ(v["R2"], c.r2);
        }
        // Only the pair 1 and 2 contradicts the step. NaN is not equal to itself, so the unknown
        // case needs its own test to expect no mismatch.
        EXPECT_EQ(fl::checkSteps(s.steps, v).size(), c.r1 == c.r2 || std::isnan(c.r1) ? 0u : 1u);
    }
}

TEST_F(StepSolverTest, ReverseOrderListSolvedEarliestFirst) {
    Values v{{"a", 2}};
    const auto s =
        fl::solveSteps({step("d", "c+1"), step("c", "b*2"), step("b", "a+1")}, v, noDegrees);
    // From a = 2 come b = 3, c = 6 and d = 7. The solved list follows the order of working, the
    // reverse of the order given.
    ASSERT_EQ(s.solved.size(), 3u);
    EXPECT_EQ(s.solved[0].solvedKey, "b");
    EXPECT_EQ(s.solved[1].solvedKey, "c");
    EXPECT_EQ(s.solved[2].solvedKey, "d");
    EXPECT_DOUBLE_EQ(v["d"], 7);
}

TEST_F(StepSolverTest, FirstSolvedWinsOthersBecomeChecks) {
    Values v{{"I", 2}, {"R_tot", 5}, {"P", 30}};
    const auto s = fl::solveSteps({step("U", "I*R_tot"), step("U", "P/I")}, v, noDegrees);
    ASSERT_EQ(s.solved.size(), 1u);
    EXPECT_DOUBLE_EQ(v["U"], 10);
    // The first formula gives 2 · 5 = 10 and the second 30 / 2 = 15. The value already found is
    // not overwritten; the second step shows up as a mismatch instead.
    const auto bad = fl::checkSteps(s.steps, v);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].step.formula, "P/I");
    EXPECT_DOUBLE_EQ(bad[0].held, 10);
    EXPECT_DOUBLE_EQ(bad[0].computed, 15);
}

TEST_F(StepSolverTest, CheckTolerance) {
    struct Case {
        double held, computed;
        bool reported;
    };
    // The limit is one part in a million for large values, 0.001 at 1000, and a fixed 1e-6 near
    // zero. That is why 1e-9 against 2e-9 passes although one is double the other.
    const Case cases[] = {
        {1000, 1000 * (1 + 0.9e-6), false},
        {1000, 1000 * (1 + 1.1e-6), true},
        {0, 0.9e-6, false},
        {0, 1.1e-6, true},
        {1e-9, 2e-9, false},
    };
    for (const auto& c : cases) {
        Values v{{"x", c.held}, {"y", c.computed}};
        auto steps = std::vector<FormulaStep>{step("x", "y")};
        steps[0].parsed = fl::parse("y");
        EXPECT_EQ(fl::checkSteps(steps, v).size(), c.reported ? 1u : 0u)
            << c.held << " " << c.computed;
    }
}

TEST_F(StepSolverTest, NonFiniteValuesAreUnknown) {
    // A NaN counts as not given, so U is found and replaced instead of being treated as known.
    Values v{{"I", 2}, {"R_tot", 5}, {"U", std::numeric_limits<double>::quiet_NaN()}};
    const auto s = fl::solveSteps({step("U", "I*R_tot")}, v, noDegrees);
    ASSERT_EQ(s.solved.size(), 1u);
    EXPECT_DOUBLE_EQ(v["U"], 10);

    Values w{{"I", 2}, {"R_tot", std::numeric_limits<double>::infinity()}, {"U", 10}};
    std::vector<FormulaStep> steps{step("U", "I*R_tot")};
    steps[0].parsed = fl::parse(steps[0].formula);
    // An infinite R_tot makes the step uncheckable, so no mismatch is reported although U is 10.
    EXPECT_TRUE(fl::checkSteps(steps, w).empty());
}

TEST_F(StepSolverTest, NoRealAnswerStops) {
    Values v{{"a", -4}};
    const auto s =
        fl::solveSteps({step("b", "a+1"), step("c", "sqrt(a)"), step("d", "b*2")}, v, noDegrees);
    EXPECT_TRUE(s.stopped);
    // b = -3 is worked first, then the root of -4 has no real answer and ends the run. The failed
    // step is still listed last, with its message and without quantities, and d is never reached
    // although b is known.
    ASSERT_EQ(s.solved.size(), 2u);
    EXPECT_EQ(s.solved[0].solvedKey, "b");
    EXPECT_EQ(s.solved[1].solvedKey, "c");
    EXPECT_EQ(s.solved[1].quantities, "");
    EXPECT_NE(s.solved[1].body.find(noRealAnswer), std::string::npos);
    EXPECT_NE(s.solved[1].body.find("msg bad"), std::string::npos);
    EXPECT_DOUBLE_EQ(v["b"], -3);
    EXPECT_EQ(v.count("c"), 0u);
}

TEST_F(StepSolverTest, NegativeResistanceWarning) {
    struct Case {
        const char* key;
        bool warned;
    };
    // The circuit has group A: its reactance, like the whole circuit's, may be negative.
    const Case cases[] = {{"R2", true},     {"Z", true},    {"X_C1", true},
                          {"X_tot", false}, {"X_A", false}, {"U", false}};
    for (const auto& c : cases) {
        Values v{{"a", 3}};
        // Each key gets 3 - 5 = -2, so only the kind of quantity decides whether the warning
        // appears.
        const auto s = fl::solveSteps({step(c.key, "a-5")}, v, noDegrees);
        ASSERT_EQ(s.solved.size(), 1u);
        EXPECT_EQ(s.solved[0].body.find(negativeR) != std::string::npos, c.warned) << c.key;
        EXPECT_FALSE(s.stopped);
    }
    // Zero is not negative: 5 - 5 gives a resistance of 0 without a warning.
    Values zero{{"a", 5}};
    EXPECT_EQ(fl::solveSteps({step("R2", "a-5")}, zero, noDegrees).solved[0].body.find(negativeR),
              std::string::npos);
}

// A circuit of 400 branches has over a thousand steps; every one that can be worked is, even
// with each step waiting for the one listed after it.
TEST_F(StepSolverTest, EveryStepOfALongChainIsWorked) {
    std::vector<FormulaStep> steps;
    // Listed from k1500 down to k1, so at the start only the last of them has its input.
    for (int k = 1500; k >= 1; --k)
        steps.push_back(step("k" + std::to_string(k), "k" + std::to_string(k - 1) + "+1"));
    steps.push_back(step("z", "y+1")); // never workable
    Values v{{"k0", 0}};
    const auto s = fl::solveSteps(steps, v, noDegrees);
    // The step for z waits for y, which nothing supplies. It is left out without an error and
    // without stopping the rest.
    EXPECT_EQ(s.solved.size(), 1500u);
    EXPECT_DOUBLE_EQ(v["k1500"], 1500);
    EXPECT_EQ(s.solved.front().solvedKey, "k1");
    EXPECT_EQ(s.solved.back().solvedKey, "k1500");
    EXPECT_EQ(v.count("z"), 0u);
}

TEST_F(StepSolverTest, BadFormulaReachesCaller) {
    Values v;
    // The product lacks its right side. The parse error is thrown on to the caller even though no
    // value is known.
    EXPECT_THROW(fl::solveSteps({step("U", "I*")}, v, noDegrees), std::runtime_error);
}

TEST_F(StepSolverTest, DegreeKeysShownWithDegreeSign) {
    Values v{{"phi", 60}};
    const auto s = fl::solveSteps({step("cosphi", "cos(phi)")}, v, {"phi"});
    ASSERT_EQ(s.solved.size(), 1u);
    // The result 0.5 shows that phi is held in degrees, 60, and not in radians.
    EXPECT_NEAR(v["cosphi"], 0.5, 1e-12);
    EXPECT_NE(s.solved[0].body.find("°"), std::string::npos);
}
