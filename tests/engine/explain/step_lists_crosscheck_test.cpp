// The DC and AC series step lists, solved by the step solver, against the whole-circuit
// computation with complex impedances: forwards from U and the component values, backwards
// with one resistance asked for, and the checks on consistent and on changed values.

#include "circuit/circuit_compute.h"
#include "core/sheet_blocks.h"
#include "explain/ac_series_steps.h"
#include "explain/dc_steps.h"
#include "explain_fixture.h"

#include <cmath>
#include <utility>

using fl::CNodePtr;
using fl::FormulaStep;
using fl::ValuesMap;

namespace {

// Each case serves all three tests: solved as given, checked after U has been changed, and solved
// backwards with asked removed and alsoGiven put in.
struct CrossCase {
    const char* name;
    fl::Circuit circuit;
    ValuesMap given;               // component values (coils' own resistances, "f") and "U"
    std::string asked;             // the value found backwards
    std::string alsoGiven;         // given with "U" instead of it: "I" or a node voltage
    std::set<std::string> unmoved; // steps with U whose value does not change with it
};

bool isAc(const CrossCase& c) {
    return c.circuit.mode == "ac";
}

// The step lists take no arguments and are made from the working circuit, so use() has to come
// first.
std::vector<FormulaStep> planOf(bool ac) {
    return ac ? fl::acSeriesSteps() : fl::dcSteps();
}

// The list chooser puts cos φ = 0 in first for a row without resistance.
void addChooserValues(bool ac, ValuesMap& v) {
    // Among the cases only the row of an ideal coil and a capacitor gets this value. A cos φ that
    // is already given is left alone.
    if (ac && fl::acInventory().rTotKey.empty() && !v.count("cosphi"))
        v["cosphi"] = 0;
}

// What the step list must reach, as the whole-circuit computation gives it: DC every node's
// resistance, voltage, current and power; AC the circuit's quantities (angles and reactive
// power as sizes), every component's voltage and every reactance as stored for the sheet.
ValuesMap expectedValues(const ValuesMap& given, bool ac) {
    // The expected values come from this one computation and never from the step lists, so a
    // mistake in a step can't confirm itself.
    const ValuesMap whole = fl::computeWholeCircuit(given, ac);
    ValuesMap want;
    const CNodePtr& root = fl::currentCircuit().root;
    if (!ac) {
        fl::forEachNode(root, [&](const CNodePtr& n) {
            // A given value is taken as it stands. For the others, at() throws if the computation
            // lacks the key, so a gap can't pass as a zero.
            for (const auto& key :
                 {fl::resistanceKey(n), fl::voltageKey(n), fl::currentKey(n), fl::powerKey(n)})
                want[key] = given.count(key) ? given.at(key) : whole.at(key);
        });
        return want;
    }
    const double u = whole.at("U"), i = whole.at("I");
    // X_tot is negative when the capacitors outweigh the coils, so the angle is taken as a size.
    // For the R-L case, X = 39.9 Ω and R = 30 Ω give 53.1°. Without resistance atan2 gives 90° and
    // no division by zero.
    const double phi = std::abs(std::atan2(whole.at("X_tot"), whole.at("R_tot")));
    for (const char* key : {"U", "I", "Z", "cosphi", "P"})
        want[key] = whole.at(key);
    want["S"] = u * i;
    want["Q"] = u * i * std::abs(std::sin(phi));
    want["phi"] = phi * degreesPerRadian;
    // Starts as a copy of the given values and has each component's reactance added to it. The
    // copied keys are passed over again when the wanted values are gathered below.
    ValuesMap reactances = given;
    double xl = 0, xc = 0, rTot = 0;
    for (const auto& c : root->children) {
        fl::storeReactances(c, whole, reactances, fl::angularFrequency(given));
        want["U_" + c->label] = whole.at("U_" + c->label);
        if (c->kind == "R")
            rTot += given.at(c->label);
        // A lossy coil counts twice, with its own resistance here and with its reactance below.
        // For the resistor and lossy coil the total is 25 + 8 = 33 Ω.
        if (c->kind == "L" && fl::hasOwnResistance(c))
            rTot += given.at("R_" + c->label);
        (c->kind == "L" ? xl : xc) += c->kind == "R" ? 0 : reactances.at("X_" + c->label);
    }
    for (const auto& [key, x] : reactances)
        if (!given.count(key))
            want[key] = x;
    const fl::AcInventory inv = fl::acInventory();
    // A total is expected only when the inventory uses the key R_tot, and likewise X_L and X_C
    // below. Under another key there is no separate sum that the steps should reach.
    if (inv.rTotKey == "R_tot")
        want["R_tot"] = rTot;
    if (inv.xLKey == "X_L")
        want["X_L"] = xl;
    if (inv.xCKey == "X_C")
        want["X_C"] = xc;
    return want;
}

// The step must already be parsed, so it has to come from the solver's returned list and not
// straight from the plan. The key counts too, since a step with U on its left side fails just as
// well when U is changed.
std::set<std::string> keysUsed(const FormulaStep& s) {
    std::set<std::string> keys = fl::variablesOf(s.parsed);
    keys.insert(s.key);
    return keys;
}

// Several steps may find the same key, so the formula is needed to tell them apart.
std::string stepText(const FormulaStep& s) {
    return s.key + " = " + s.formula;
}

} // namespace

class StepListCrossCheck : public ExplainTest {
protected:
    // The given values rely on use() numbering components in tree order. In the case nested three
    // deep, n3 is R1, n5 and n6 are R2 and R3, n7 is R4 and n8 is R5.
    std::vector<CrossCase> cases() {
        auto r = [](const char* id) { return leaf("R", id); };
        auto ac = [](std::vector<CNodePtr> row) { return circuitOf(std::move(row), "ac"); };
        return {
            {"DC series",
             circuitOf({r("n1"), r("n2"), r("n3")}),
             {{"R1", 10}, {"R2", 20}, {"R3", 30}, {"U", 12}},
             "R2",
             "I",
             {}},
            {"DC parallel",
             circuitOf({group("P", "n1", {r("n2"), r("n3")})}),
             {{"R1", 10}, {"R2", 40}, {"U", 24}},
             "R1",
             "I",
             {}},
            {"DC resistor before a parallel group",
             circuitOf({r("n1"), group("P", "n2", {r("n3"), r("n4")})}),
             {{"R1", 5}, {"R2", 20}, {"R3", 30}, {"U", 17}},
             "R3",
             "U_R1",
             {}},
            {"DC series group inside a parallel branch",
             circuitOf(
                 {r("n1"), group("P", "n2", {r("n3"), group("S", "n4", {r("n5"), r("n6")})})}),
             {{"R1", 4}, {"R2", 12}, {"R3", 2}, {"R4", 4}, {"U", 30}},
             "R4",
             "I",
             {}},
            {"DC nested three deep",
             circuitOf({group("P", "n1",
                              {group("S", "n2", {r("n3"), group("P", "n4", {r("n5"), r("n6")})}),
                               r("n7")}),
                        r("n8")}),
             {{"R1", 3}, {"R2", 6}, {"R3", 12}, {"R4", 9}, {"R5", 7}, {"U", 48}},
             "R2",
             "U_R5",
             {}},
            {"DC two parallel groups in series",
             circuitOf({group("P", "n1", {r("n2"), r("n3")}),
                        group("P", "n4", {r("n5"), r("n6"), r("n7")})}),
             {{"R1", 15}, {"R2", 10}, {"R3", 30}, {"R4", 60}, {"R5", 20}, {"U", 40}},
             "R1",
             "U_A",
             {}},
            {"AC R-L",
             ac({r("n1"), leaf("L", "n2")}),
             {{"R1", 30}, {"L1", 0.127}, {"f", 50}, {"U", 230}},
             "R1",
             "I",
             {}},
            {"AC R-C",
             ac({r("n1"), leaf("C", "n2")}),
             {{"R1", 50}, {"C1", 47e-6}, {"f", 50}, {"U", 230}},
             "R1",
             "U_C1",
             {}},
            {"AC R-L-C",
             ac({r("n1"), leaf("L", "n2"), leaf("C", "n3")}),
             {{"R1", 20}, {"L1", 0.2}, {"C1", 30e-6}, {"f", 50}, {"U", 230}},
             "R1",
             "I",
             {}},
            {"AC lossy coil",
             ac({lossyCoil("n1")}),
             {{"L1", 0.3}, {"R_L1", 40}, {"f", 50}, {"U", 230}},
             "R_L1",
             "I",
             {}},
            {"AC resistor and lossy coil",
             ac({r("n1"), lossyCoil("n2")}),
             {{"R1", 25}, {"L1", 0.1}, {"R_L1", 8}, {"f", 60}, {"U", 400}},
             "R1",
             "I",
             {}},
            {"AC two coils and two capacitors",
             ac({r("n1"), leaf("L", "n2"), leaf("C", "n3"), leaf("L", "n4"), leaf("C", "n5")}),
             {{"R1", 15},
              {"L1", 0.05},
              {"C1", 100e-6},
              {"L2", 0.08},
              {"C2", 220e-6},
              {"f", 50},
              {"U", 230}},
             "R1",
             "U_L2",
             {}},
            {"AC resistors only",
             ac({r("n1"), r("n2")}),
             {{"R1", 100}, {"R2", 50}, {"f", 50}, {"U", 230}},
             "R2",
             "I",
             {"Q"}},
            {"AC ideal L and C",
             ac({leaf("L", "n1"), leaf("C", "n2")}),
             {{"L1", 0.5}, {"C1", 47e-6}, {"f", 50}, {"U", 230}},
             "L1",
             "I",
             {"P"}},
        };
    }
};

TEST_F(StepListCrossCheck, ForwardsAgreeWithTheWholeCircuit) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        use(c.circuit);
        const bool ac = isAc(c);
        ValuesMap v = c.given;
        addChooserValues(ac, v);
        // The solver adds its results to v, while c.given stays untouched for the comparison.
        const auto solution = fl::solveSteps(planOf(ac), v, {"phi"});
        ASSERT_FALSE(solution.stopped);
        const ValuesMap want = expectedValues(c.given, ac);
        // The count is asserted first, so a value that was not reached is reported by name before
        // at() could throw.
        for (const auto& [key, x] : want) {
            ASSERT_TRUE(v.count(key)) << key << " not reached";
            EXPECT_LE(fl::relDiff(v.at(key), x), 1e-9) << key << ": " << v.at(key) << " / " << x;
        }
        // Nothing is reached that the comparison left out.
        for (const auto& [key, x] : v)
            EXPECT_TRUE(want.count(key) || c.given.count(key)) << key << " = " << x;
        // Steps whose value was already found by another step are not worked, so this is where
        // they are tested against the result.
        EXPECT_TRUE(fl::checkSteps(solution.steps, v).empty());
    }
}

TEST_F(StepListCrossCheck, AChangedVoltageShowsInExactlyTheStepsThatUseIt) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        use(c.circuit);
        const bool ac = isAc(c);
        ValuesMap v = c.given;
        addChooserValues(ac, v);
        const auto solution = fl::solveSteps(planOf(ac), v, {"phi"});
        // Only U is changed and everything derived from it stays. In the DC series case U becomes
        // 12.6 V while the current remains 0.2 A, so the steps containing U no longer fit. Five
        // percent is far beyond the checker's tolerance of one in a million.
        v["U"] *= 1.05;
        std::vector<std::string> want, got;
        // Unmoved steps are left out because their result is 0 at any voltage: Q with only
        // resistors, where sin φ = 0, and P with an ideal coil and capacitor, where cos φ = 0.
        for (const auto& s : solution.steps)
            if (keysUsed(s).count("U") && !c.unmoved.count(s.key))
                want.push_back(stepText(s));
        for (const auto& m : fl::checkSteps(solution.steps, v)) {
            got.push_back(stepText(m.step));
            EXPECT_NE(m.held, m.computed);
        }
        // Two empty lists would be equal, so without this a plan that never uses U would pass.
        EXPECT_FALSE(want.empty());
        // The order counts as well: mismatches must be reported in the order of the step list.
        EXPECT_EQ(got, want);
    }
}

TEST_F(StepListCrossCheck, BackwardsFindTheValueTheCircuitWasBuiltWith) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        use(c.circuit);
        const bool ac = isAc(c);
        // Computed from the full set of values before one is removed, since the replacement has to
        // come from the same circuit.
        const ValuesMap whole = fl::computeWholeCircuit(c.given, ac);
        ValuesMap v = c.given;
        // One value goes out and one comes in, which leaves the problem solvable. In the DC
        // parallel case R1 is removed and I = 3 A is added: R2 takes 24 / 40 = 0.6 A, so 2.4 A is
        // left for R1, and 24 / 2.4 gives 10 Ω again.
        v.erase(c.asked);
        v[c.alsoGiven] = whole.at(c.alsoGiven);
        addChooserValues(ac, v);
        const auto solution = fl::solveSteps(planOf(ac), v, {"phi"});
        ASSERT_FALSE(solution.stopped);
        // Stops here if the value was not found, since at() below would throw.
        ASSERT_TRUE(v.count(c.asked));
        EXPECT_LE(fl::relDiff(v.at(c.asked), c.given.at(c.asked)), 1e-9)
            << v.at(c.asked) << " / " << c.given.at(c.asked);
        // Finding the right value is not enough: the steps that were not needed on the way back
        // must agree with it too.
        EXPECT_TRUE(fl::checkSteps(solution.steps, v).empty());
    }
}
