/*
 * Runs buildCircuitSteps on whole circuits and checks which way of working it picks, the steps it
 * writes and the values it ends with. The circuit must be installed with use(...) before build,
 * because the parallel group and the angle keys are read from it. The caller's map is only input:
 * results are read from out.values, and out.info tells which method was taken. Several tests leave
 * out or add one given value to push the same kind of circuit onto another path, such as the
 * auxiliary voltage, the parallel list or a search.
 */
#include "explain/circuit_steps.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_walks.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "explain/explain_keys.h"
#include "explain_fixture.h"

#include <algorithm>
#include <cmath>

using fl::CNodePtr;
using fl::ValuesMap;

// Gathers the arguments that depend on the installed circuit, so that a test states only the
// shape, the given values and the equal pairs.
class CircuitStepsTest : public ExplainTest {
protected:
    // Holds the keys of angles, from the total phi to those collected from each node of the
    // circuit.
    static std::set<std::string> degrees() {
        std::set<std::string> d{"phi"};
        fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectAngleKeys(n, d); });
        return d;
    }
    static fl::CircuitSteps build(const std::string& shape, const ValuesMap& v,
                                  const fl::SameValuePairs& pairs = {}) {
        // Only the "par" shape has a top parallel group to hand over; the other shapes pass null.
        return fl::buildCircuitSteps(shape, shape == "par" ? fl::topParallelGroup() : nullptr, v,
                                     degrees(), pairs);
    }
};

// U is not given and all components are, so Z has to be found before U = I · Z can be used. The
// auxiliary voltage serves that purpose.
TEST_F(CircuitStepsTest, ParallelWithOnlyTheCurrentUsesTheAuxiliaryVoltage) {
    use(circuitOf({group("P", "p", {leaf("R", "a"), leaf("L", "b")})}, "ac"));
    const fl::CircuitSteps out = build("par", {{"I", 2}, {"f", 50}, {"R1", 100}, {"L1", 0.3}});
    EXPECT_TRUE(out.info.auxVoltage && out.info.altMethod && out.info.topParallel);
    EXPECT_EQ(out.info.group, fl::topParallelGroup());
    EXPECT_FALSE(out.stopped);
    EXPECT_TRUE(out.mismatches.empty());
    EXPECT_TRUE(out.notFound.empty());
    EXPECT_TRUE(std::isfinite(out.values.at("U")));
    EXPECT_EQ(out.solved[1].title, "Find U – først kredsens impedans Z med en hjælpespænding");
}

TEST_F(CircuitStepsTest, UnknownComponentFallsBackToTheParallelList) {
    use(circuitOf({group("P", "p", {leaf("R", "a"), leaf("R", "b")})}, "ac"));
    const fl::CircuitSteps out = build("par", {{"U", 12}, {"I", 1}, {"R1", 20}});
    EXPECT_FALSE(out.info.auxVoltage);
    EXPECT_TRUE(out.info.topParallel);
    EXPECT_FALSE(out.stopped);
    // R1 takes 12 / 20 = 0.6 A of the 1 A, which leaves 0.4 A for R2, so R2 = 12 / 0.4 = 30.
    EXPECT_NEAR(out.values.at("R2"), 12 / (1 - 12.0 / 20), 1e-9);
    EXPECT_TRUE(out.notFound.empty());
    EXPECT_TRUE(out.mismatches.empty());
}

TEST_F(CircuitStepsTest, EqualPairsComeFirst) {
    use(circuitOf({group("P", "p", {leaf("R", "a"), leaf("R", "b")})}, "ac"));
    // In a pair the first key takes its value from the second: R2 becomes 5 like R1. Two times 5
    // in parallel is 2.5, and 10 / 2.5 = 4 A.
    const fl::CircuitSteps out = build("par", {{"U", 10}, {"R1", 5}}, {{"R2", "R1"}});
    ASSERT_TRUE(out.info.auxVoltage);
    ASSERT_FALSE(out.solved.empty());
    EXPECT_EQ(out.solved[0].title, "Ens komponenter (opgivet i opgaven)");
    EXPECT_TRUE(has(out.solved[0].body, fl::varSpan("R2")));
    EXPECT_EQ(out.values.at("R2"), 5);
    EXPECT_NEAR(out.values.at("I"), 4, 1e-12);

    // In a step list the equality is the first step.
    use(circuitOf({leaf("R", "a"), leaf("R", "b")}, "dc"));
    const fl::CircuitSteps dc = build("dc", {{"U", 10}, {"R1", 5}}, {{"R2", "R1"}});
    ASSERT_FALSE(dc.solved.empty());
    EXPECT_EQ(dc.solved[0].title, fl::varSpan("R2") + " har samme værdi som " + fl::varSpan("R1") +
                                      " (opgivet i opgaven)");
    // In series the two equal resistors give 10 / (5 + 5) = 1 A.
    EXPECT_NEAR(dc.values.at("I"), 1, 1e-12);
}

TEST_F(CircuitStepsTest, MixedNeedsSearchWithoutComponentsOrSource) {
    use(circuitOf({leaf("R", "a"), group("P", "p", {leaf("R", "b"), leaf("C", "c")})}, "ac"));
    // R2 is missing, so the mixed circuit cannot be worked forwards. The unknown is named for the
    // search and no steps are written.
    fl::CircuitSteps out = build("mixed", {{"U", 10}, {"f", 50}, {"R1", 5}, {"C1", 1e-5}});
    EXPECT_TRUE(out.needsSearch);
    EXPECT_EQ(out.searchUnknowns, (std::vector<std::string>{"R2"}));
    EXPECT_TRUE(out.solved.empty());

    out = build("mixed", {{"f", 50}, {"R1", 5}, {"R2", 5}, {"C1", 1e-5}});
    EXPECT_TRUE(out.needsSearch);
    EXPECT_TRUE(out.searchUnknowns.empty());

    // A given current is enough as a source, and the circuit can then be worked without a search.
    out = build("mixed", {{"I", 1}, {"f", 50}, {"R1", 5}, {"R2", 5}, {"C1", 1e-5}});
    EXPECT_FALSE(out.needsSearch);
    EXPECT_TRUE(out.info.altMethod);
    EXPECT_FALSE(out.info.splitBranchCurrents);
    EXPECT_TRUE(out.notFound.empty());
}

TEST_F(CircuitStepsTest, PurelyReactiveCircuitsGetAZeroPowerFactor) {
    use(circuitOf({leaf("L", "a"), leaf("C", "b")}, "ac"));
    fl::CircuitSteps out = build("series", {{"U", 10}, {"f", 50}, {"L1", 0.5}, {"C1", 1e-5}});
    // X_L is about 157 and X_C about 318, so the circuit is capacitive, yet phi is +90: the angle
    // is stored as a size. With no resistance the power factor is exactly 0.
    EXPECT_EQ(out.values.at("cosphi"), 0);
    EXPECT_EQ(out.values.at("phi"), 90);

    // A parallel group of coils and capacitors, with a component asked for so the list runs.
    use(circuitOf({group("P", "p", {leaf("L", "a"), leaf("C", "b")})}, "ac"));
    out = build("par", {{"U", 10}, {"f", 50}, {"C1", 1e-5}, {"I_L1", 0.1}});
    EXPECT_FALSE(out.info.auxVoltage);
    EXPECT_EQ(out.values.at("cosphi"), 0);
    // The coil's reactance is 10 / 0.1 = 100, and dividing by 2πf gives about 0.318 H.
    EXPECT_NEAR(out.values.at("L1"), 10 / 0.1 / (2 * M_PI * 50), 1e-9);
    EXPECT_TRUE(out.mismatches.empty());
}

TEST_F(CircuitStepsTest, CapacitiveReactiveCurrentIsWorkedAsASize) {
    // R2 asked for with its current given, so the parallel list explains a capacitive circuit:
    // its reactive current is worked the other way round and shown as a size, said to be
    // capacitive; the values keep its sign.
    use(circuitOf(
        {group("P", "p", {group("S", "s", {leaf("R", "a"), leaf("C", "b")}), leaf("R", "c")})},
        "ac"));
    const fl::CircuitSteps out =
        build("par", {{"U", 100}, {"f", 50}, {"R1", 20}, {"C1", 100e-6}, {"I_R2", 2}});
    EXPECT_FALSE(out.info.auxVoltage);
    // The checks below negate Ib to get its size, so they make sense only for a negative value.
    ASSERT_LT(out.values.at("Ib"), 0);
    const auto ib = std::find_if(out.solved.begin(), out.solved.end(),
                                 [](const fl::SheetStep& s) { return s.solvedKey == "Ib"; });
    ASSERT_NE(ib, out.solved.end());
    EXPECT_FALSE(has(ib->body, " er minus"));
    EXPECT_TRUE(has(ib->body, "den samlede reaktive strøm (kapacitiv)"));
    EXPECT_TRUE(has(ib->body, "<b>" + fl::fmtValUnit(-out.values.at("Ib"), "A") + "</b>"));
    EXPECT_FALSE(has(ib->body, "−" + fl::fmtValUnit(-out.values.at("Ib"), "A")));
    EXPECT_EQ(out.info.capacitiveBranches, (fl::CapacitiveBranches{{"B", -1}}));
    // R2 lies directly across U, so 100 V / 2 A = 50.
    EXPECT_NEAR(out.values.at("R2"), 50, 1e-9);
}

TEST_F(CircuitStepsTest, DirectCurrentWithAnEmptyGroup) {
    use(circuitOf({leaf("R", "a"), group("P", "p", {})}));
    const fl::CircuitSteps out = build("dc", {{"U", 10}, {"R1", 5}});
    // The empty group A has nothing to work out, so its quantities must not be reported as not
    // found.
    for (const auto& k : out.notFound)
        EXPECT_EQ(k.find("_A"), std::string::npos) << k;
    EXPECT_FALSE(out.info.altMethod);
}

TEST_F(CircuitStepsTest, ShortedBranchSaysSeriesResonance) {
    // An L-C series branch at resonance shorts the parallel group.
    const double c = 47e-6, l = 1 / (std::pow(2 * M_PI * 50, 2) * c);
    use(circuitOf(
        {group("P", "p", {leaf("R", "a"), group("S", "s", {leaf("L", "b"), leaf("C", "c")})})},
        "ac"));
    // l is chosen so that both reactances are equal, about 67.7 each, and cancel. Both ways of
    // working have to notice it.
    for (const bool listPath : {false, true}) {
        SCOPED_TRACE(listPath ? "list" : "branch working");
        ValuesMap v{{"U", 10}, {"f", 50}, {"R1", 5}, {"L1", l}, {"C1", c}};
        // Giving I_R1 instead of R1 makes the resistor an unknown and leads to the list. The
        // circuit stays the same, since 10 / 2 = 5.
        if (listPath) {
            v.erase("R1");
            v["I_R1"] = 2;
        }
        fl::CircuitSteps out;
        // out is declared before the macro so that it can be read after it. A zero impedance must
        // end as a message in the last step, not as an exception.
        ASSERT_NO_THROW(out = build("par", v));
        ASSERT_FALSE(out.solved.empty());
        EXPECT_TRUE(has(out.solved.back().body, fl::zeroImpedanceMessage(root())));
        EXPECT_TRUE(out.mismatches.empty());
    }
    // The same branch beside a resistor in series: the complex working says so too.
    use(circuitOf(
        {leaf("R", "a"),
         group("P", "p", {leaf("R", "b"), group("S", "s", {leaf("L", "c"), leaf("C", "d")})})},
        "ac"));
    fl::CircuitSteps out;
    // R1 still limits the total current here, but the parallel group itself has zero impedance,
    // and the message is expected for that.
    ASSERT_NO_THROW(
        out = build("mixed", {{"U", 10}, {"f", 50}, {"R1", 5}, {"R2", 5}, {"L1", l}, {"C1", c}}));
    ASSERT_FALSE(out.solved.empty());
    EXPECT_TRUE(has(out.solved.back().body, fl::zeroImpedanceMessage(root())));
}
