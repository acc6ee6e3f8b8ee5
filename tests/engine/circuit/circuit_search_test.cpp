/*
 * Exercises the numeric search for unknown component values, first its building blocks and then
 * whole searches. A trial point holds natural logarithms of the unknowns; it is turned into a full
 * set of values, the circuit is computed, and the gaps to the targets become residuals that the
 * search drives towards zero. Solutions and their paths hold plain values again. The computation
 * reads the working circuit, so a test that computes must install one first. The last test
 * compares two ways of evaluating a trial point on random circuits.
 */
#include "circuit/circuit_search.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"
#include "circuit_fixture.h"

#include <cmath>
#include <limits>
#include <random>

using fl::CNodePtr;
using fl::ValuesMap;
using Keys = std::vector<std::string>;

namespace {

// The tolerance is relative because one test compares ohms and microfarads alike. Two exact zeros
// count as near, and NaN is near nothing.
bool near(double a, double b, double rel) {
    return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b));
}

} // namespace

// Fixture that installs a labelled working circuit and makes targets with a known answer.
// targetsFrom computes on whatever circuit was installed last, so use() has to come before it.
class SearchTest : public CircuitTest {
protected:
    // Renumbering works on the working circuit and so must follow its installation. It gives the
    // labels, such as R1, by which the value maps are keyed.
    void use(fl::Circuit c) {
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
    }
    // Targets taken from the circuit computed with the true values.
    static std::vector<fl::SearchTarget> targetsFrom(const ValuesMap& truth, const Keys& keys,
                                                     bool ac) {
        const auto out = fl::computeWholeCircuit(truth, ac);
        // Reading with at() makes a key the circuit does not give fail the test instead of adding
        // a target of zero.
        std::vector<fl::SearchTarget> t;
        for (const auto& k : keys)
            t.push_back({k, out.at(k)});
        return t;
    }
    // Whether one of the solutions holds these values.
    static bool found(const std::vector<fl::SearchSolution>& sols,
                      const std::vector<double>& want) {
        // One match is enough, since several sets of values can fit the same targets. The wanted
        // values stand in the order of the unknowns.
        for (const auto& s : sols) {
            bool all = true;
            for (std::size_t i = 0; i < want.size(); ++i)
                all = all && near(s.values[i], want[i], 1e-6);
            if (all)
                return true;
        }
        return false;
    }
};

TEST_F(SearchTest, TrialValuesResolveChainsInAnyOrder) {
    // Each pair names the receiver first and its source second. Listed backwards, a single pass
    // would only bring 7 from R1 to R2, so the pairs must be applied repeatedly. The 9 already
    // held by R5 is overwritten.
    const fl::SameValuePairs reversed{{"R5", "R4"}, {"R4", "R3"}, {"R3", "R2"}, {"R2", "R1"}};
    const auto m = fl::buildTrialValues({{"R5", 9}}, {"R1"}, {7}, reversed);
    for (const char* k : {"R1", "R2", "R3", "R4", "R5"})
        EXPECT_EQ(m.at(k), 7) << k;
    // A loop of references settles instead of swapping for ever.
    const auto loop =
        fl::buildTrialValues({{"R1", 1}, {"R2", 2}}, {}, {}, {{"R1", "R2"}, {"R2", "R1"}});
    // Only agreement is required here, not which of the two values wins.
    EXPECT_EQ(loop.at("R1"), loop.at("R2"));
    // A reference to a missing or non-finite value sets nothing.
    const auto none = fl::buildTrialValues({{"R1", std::numeric_limits<double>::quiet_NaN()}}, {},
                                           {}, {{"R2", "R1"}, {"R3", "R9"}});
    EXPECT_FALSE(none.count("R2") || none.count("R3"));
}

TEST_F(SearchTest, Residuals) {
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2")}, "ac"));
    const double w = pi2 * 50;
    // R1 = 30, X_L1 = 40 at 100 V: I = 2, cosphi = 0.6.
    fl::SearchProblem p{{{"U", 100}, {"f", 50}, {"L1", 40 / w}}, {"R1"}, {}, {}, true};
    std::vector<double> r;
    // Z is √(30² + 40²) = 50 Ω. The cosphi gap of 0.6 − 0.5 comes out five times as large, the
    // current as ln(2/1), and the impedance as 0 because the sign of its target is ignored.
    p.targets = {{"cosphi", 0.5}, {"I", 1}, {"Z", -50}};
    ASSERT_TRUE(fl::trialResiduals(p, {std::log(30.0)}, r));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0], 0.5, 1e-12);
    EXPECT_NEAR(r[1], std::log(2.0), 1e-12);
    EXPECT_NEAR(r[2], 0, 1e-12);
    // A target given as 0 is compared on an absolute scale.
    p.targets = {{"R_tot", 0}};
    // A ratio to zero has no logarithm, so the residual is the computed 30 Ω itself.
    ASSERT_TRUE(fl::trialResiduals(p, {std::log(30.0)}, r));
    EXPECT_NEAR(r[0], 30, 1e-12);
    // A target the computation does not give, or a value still missing, rejects the trial.
    p.targets = {{"U_Q9", 1}};
    EXPECT_FALSE(fl::trialResiduals(p, {std::log(30.0)}, r));
    p.targets = {{"I", 2}};
    p.values.erase("L1");
    EXPECT_FALSE(fl::trialResiduals(p, {std::log(30.0)}, r));
}

TEST_F(SearchTest, Targets) {
    auto coil = leaf("L", "n2");
    coil->ownR = "?";
    use(circuitOf({leaf("R", "n1"), coil}, "ac"));
    std::map<std::string, CNodePtr> index;
    // The index is built from the working circuit, since installing it copied the tree and coil is
    // not the node that got the label.
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const CNodePtr& n) { fl::indexComponents(n, index); });
    const ValuesMap given{{"U", 230}, {"f", 50}, {"R1", 10},   {"R_L1", 3}, {"cosphi", 0.8},
                          {"I", 2},   {"Q", 5},  {"U_R1", 20}, {"L1", 0.1}};
    const std::set<std::string> keys{"U", "f", "R1", "R_L1", "cosphi", "I", "Q", "U_R1", "L1"};
    const auto t = fl::searchTargets({{"U", 230}, {"f", 50}, {"R1", 10}}, {"L1", "R_L1"}, {}, true,
                                     keys, index, given);
    Keys got;
    for (const auto& x : t)
        got.push_back(x.key);
    // Known values and the unknowns themselves are no targets, and Q is left out too. The order is
    // that of the sorted key set, where capitals come before small letters.
    EXPECT_EQ(got, (Keys{"I", "U_R1", "cosphi"}));
    EXPECT_EQ(t[0].value, 2);
    // Without a source voltage the probe cannot be computed: no targets.
    EXPECT_TRUE(
        fl::searchTargets({{"f", 50}, {"R1", 10}}, {"L1", "R_L1"}, {}, true, keys, index, given)
            .empty());
}

TEST_F(SearchTest, StartPoints) {
    // Four start values for each resistor give 4³ = 64 points.
    EXPECT_EQ(fl::searchStartPoints({"R1", "R2", "R3"}).size(), 64u);
    const auto five = fl::searchStartPoints({"R1", "R2", "R3", "R4", "R5"});
    // The full grid would have 4⁵ = 1024 points but is cut at 400. The last unknown changes
    // fastest, so R1 stays at 1 for 4⁴ = 256 points and has only reached 10 when the grid ends.
    ASSERT_EQ(five.size(), 400u);
    EXPECT_NEAR(five[255][0], std::log(1.0), 1e-15);
    EXPECT_NEAR(five[256][0], std::log(10.0), 1e-15);
    EXPECT_NEAR(five[399][0], std::log(10.0), 1e-15);
    EXPECT_NEAR(five[1][4], std::log(10.0), 1e-15);
    const auto mixed = fl::searchStartPoints({"L1", "C1", "R_L1", "U"});
    // 81 is odd, so none of these four unknowns has four start values as the resistors do.
    EXPECT_EQ(mixed.size(), 81u);
    EXPECT_NEAR(mixed[0][3], std::log(10.0), 1e-15);
    EXPECT_NEAR(mixed[0][1], std::log(1e-6), 1e-15);
    // An unknown without start values empties the whole grid, while no unknowns at all leave one
    // empty point.
    EXPECT_TRUE(fl::searchStartPoints({"R1", "I"}).empty());
    EXPECT_EQ(fl::searchStartPoints({}).size(), 1u);
}

TEST_F(SearchTest, LinearSystem) {
    std::vector<double> d;
    // A zero on the diagonal needs a row swap.
    ASSERT_TRUE(fl::solveLinearSystem({{0, 2}, {3, 1}}, {4, 5}, d));
    EXPECT_NEAR(d[0], 1, 1e-15);
    EXPECT_NEAR(d[1], 2, 1e-15);
    // A tiny pivot left in place would wipe out the answer.
    ASSERT_TRUE(fl::solveLinearSystem({{1e-20, 1, 0}, {1, 1, 0}, {0, 0, 2}}, {1, 3, 4}, d));
    // Without a row swap, eliminating with 1e-20 rounds the second row to d[1] = 1, and d[0] then
    // comes out as 0 instead of 2.
    EXPECT_NEAR(d[0], 2, 1e-12);
    EXPECT_NEAR(d[1], 1, 1e-12);
    EXPECT_NEAR(d[2], 2, 1e-12);
    // Dependent rows are refused even where the right side agrees with them and solutions exist.
    EXPECT_FALSE(fl::solveLinearSystem({{1, 2}, {2, 4}}, {1, 2}, d));
    EXPECT_FALSE(fl::solveLinearSystem({{0, 0}, {0, 0}}, {0, 0}, d));
}

TEST_F(SearchTest, OneResistorInSeries) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    // 10 V at 0.05 A needs 200 Ω in all, which leaves 100 Ω for R1.
    const auto sols = fl::numericSearch({{"U", 10}, {"R2", 100}}, {"R1"}, {{"I", 0.05}}, {}, false);
    ASSERT_EQ(sols.size(), 1u);
    EXPECT_NEAR(sols[0].values[0], 100, 1e-6);
    EXPECT_LT(sols[0].cost, 1e-18);
    // The path holds plain values: the first start point is 1 Ω, not its logarithm 0.
    EXPECT_EQ(sols[0].path.front()[0], 1); // the first start point
    EXPECT_EQ(sols[0].path.back(), sols[0].values);
}

TEST_F(SearchTest, TwoFittingAnswersInGridOrder) {
    // P_R2 = U²·R2/(R1+R2)² = 0.16 W with U = 10 V, R1 = 100 Ω: R2 = 25 Ω or 400 Ω.
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    const auto sols =
        fl::numericSearch({{"U", 10}, {"R1", 100}}, {"R2"}, {{"P_R2", 0.16}}, {}, false);
    // The power peaks at R2 = R1 = 100 Ω, so one answer lies on each side of the peak and both
    // must be kept.
    ASSERT_EQ(sols.size(), 2u);
    EXPECT_NEAR(sols[0].values[0], 25, 1e-6);
    EXPECT_NEAR(sols[1].values[0], 400, 1e-6);
}

TEST_F(SearchTest, CoupledUnknownsInAlternatingCurrent) {
    const double f = 50;
    // Two: R1 and L1 in series from I and cosphi.
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2")}, "ac"));
    ValuesMap truth{{"U", 230}, {"f", f}, {"R1", 30}, {"L1", 40 / (pi2 * f)}};
    // Only U and f are handed over as known; the true R1 and L1 reach the search solely through
    // the targets.
    auto sols = fl::numericSearch({{"U", 230}, {"f", f}}, {"R1", "L1"},
                                  targetsFrom(truth, {"I", "cosphi"}, true), {}, true);
    EXPECT_TRUE(found(sols, {30, 40 / (pi2 * f)}));

    // Three: R1 in series with L1 ∥ C1, from I, cosphi and the capacitor current.
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("L", "n3"), leaf("C", "n4")})}, "ac"));
    truth = {{"U", 230}, {"f", f}, {"R1", 47}, {"L1", 0.2}, {"C1", 22e-6}};
    sols = fl::numericSearch({{"U", 230}, {"f", f}}, {"R1", "L1", "C1"},
                             targetsFrom(truth, {"I", "cosphi", "I_C1"}, true), {}, true);
    EXPECT_TRUE(found(sols, {47, 0.2, 22e-6}));
    // Other answers may turn up beside the true one, but each must fit the targets just as
    // closely.
    for (const auto& s : sols)
        EXPECT_LT(s.cost, 1e-18);

    // Equal components: L2 "=L1", found through the pair.
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2"), leaf("L", "n3")}, "ac"));
    truth = {{"U", 100}, {"f", f}, {"R1", 10}, {"L1", 0.05}, {"L2", 0.05}};
    // L2 is not an unknown of its own: it follows L1 in each trial, so a solution holds one value.
    sols = fl::numericSearch({{"U", 100}, {"f", f}, {"R1", 10}}, {"L1"},
                             targetsFrom(truth, {"I"}, true), {{"L2", "L1"}}, true);
    EXPECT_TRUE(found(sols, {0.05}));
}

TEST_F(SearchTest, ResonanceFromATargetOfZero) {
    // X_tot given as 0: the capacitor that cancels the coil.
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2"), leaf("C", "n3")}, "ac"));
    const double w = pi2 * 50;
    const auto sols = fl::numericSearch({{"U", 100}, {"f", 50}, {"R1", 10}, {"L1", 0.1}}, {"C1"},
                                        {{"X_tot", 0}}, {}, true);
    ASSERT_FALSE(sols.empty());
    // The reactances cancel when C = 1/(ω²L), about 101 µF here. The tolerance is absolute,
    // roughly a hundred-thousandth of that.
    EXPECT_NEAR(sols[0].values[0], 1 / (w * w * 0.1), 1e-9);
}

TEST_F(SearchTest, EdgeCases) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    // No start values for "I": nothing to try.
    EXPECT_TRUE(
        fl::numericSearch({{"U", 10}, {"R2", 100}}, {"I"}, {{"I", 0.05}}, {}, false).empty());
    // No unknowns: one empty solution when the givens already fit, else none.
    auto sols =
        fl::numericSearch({{"U", 10}, {"R1", 100}, {"R2", 100}}, {}, {{"I", 0.05}}, {}, false);
    ASSERT_EQ(sols.size(), 1u);
    EXPECT_TRUE(sols[0].values.empty());
    EXPECT_TRUE(
        fl::numericSearch({{"U", 10}, {"R1", 100}, {"R2", 100}}, {}, {{"I", 0.06}}, {}, false)
            .empty());
    // A start point that fits already has a path of one point.
    sols = fl::numericSearch({{"U", 10}, {"R2", 100}}, {"R1"}, {{"I", 10.0 / 101}}, {}, false);
    ASSERT_EQ(sols.size(), 1u);
    EXPECT_EQ(sols[0].path.size(), 1u);
    // R1 = 1 Ω gives exactly the target 10/101 A, and ln 1 = 0 turns back into 1 without rounding.
    EXPECT_EQ(sols[0].values[0], 1);
}

// The prepared evaluation gives exactly what the plain computation gives.
TEST_F(SearchTest, PreparedEvaluationMatchesPlain) {
    // A fixed seed makes the random draws repeatable, so a failing trial can be run again.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(0, 1);
    int compared = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const bool ac = trial % 3 != 0;
        // Random tree: root series of 2-3 parts, each a component or a parallel group.
        std::vector<CNodePtr> parts;
        int id = 1;
        auto comp = [&]() {
            // Direct current uses resistors only. Otherwise 1 and 2 both make a coil, and 2 also
            // gives it a resistance of its own.
            const int k = ac ? std::uniform_int_distribution<int>(0, 3)(rng) : 0;
            auto n = leaf(k == 0 ? "R" : k == 3 ? "C" : "L", "n" + std::to_string(id++));
            if (k == 2)
                n->ownR = "1";
            return n;
        };
        const int count = std::uniform_int_distribution<int>(2, 3)(rng);
        for (int k = 0; k < count; ++k) {
            if (unit(rng) < 0.5) {
                parts.push_back(comp());
            } else {
                // Taken before the call because C++ does not fix the order in which arguments are
                // evaluated.
                const std::string gid = "n" + std::to_string(id++);
                parts.push_back(group(
                    "P", gid,
                    {comp(), comp(), group("S", "n" + std::to_string(id++), {comp(), comp()})}));
            }
        }
        use(circuitOf(parts, ac ? "ac" : "dc"));
        ValuesMap values{{"U", 50 + 200 * unit(rng)}, {"f", 50}};
        Keys labels;
        fl::forEachNode(fl::currentCircuit().root, [&](const CNodePtr& n) {
            if (n->isGroup)
                return;
            labels.push_back(n->label);
            // The added constants keep the values above zero: R from 1 to 101 Ω, L from 0.01 to
            // 0.51 H, C from 1 to 101 µF.
            values[n->label] = n->kind == "R"   ? 100 * unit(rng) + 1
                               : n->kind == "L" ? 0.5 * unit(rng) + 0.01
                                                : 1e-4 * unit(rng) + 1e-6;
            if (hasOwnResistance(n))
                values["R_" + n->label] = 5 * unit(rng) + 0.1;
        });
        const auto out = fl::computeWholeCircuit(values, ac);
        // Unknowns: the first one or two labels; one equal-value pair when possible.
        Keys unknowns{labels[0]};
        if (labels.size() > 3)
            unknowns.push_back(labels[2]);
        fl::SameValuePairs pairs;
        // Only components of the same kind may share a value. Label 4 is free to follow, since the
        // unknowns are labels 0 and 2 at most.
        if (labels.size() > 4 && labels[4][0] == labels[0][0])
            pairs.emplace_back(labels[4], labels[0]);
        std::vector<fl::SearchTarget> targets;
        // About three in ten computed quantities become targets, scaled by 0.5 to 1.5 so that the
        // residuals are not simply zero.
        for (const auto& [k, v] : out)
            if (unit(rng) < 0.3)
                targets.push_back({k, v * (0.5 + unit(rng))});
        // Added each time, so the list of targets is not empty even when the draw picks none.
        targets.push_back({"cosphi", 0.7});
        fl::SearchProblem p{values, unknowns, targets, pairs, ac};
        for (const auto& k : unknowns)
            p.values.erase(k);
        // Built once the problem is complete and then reused for five points, so anything left
        // over from an earlier point would show up as a difference.
        fl::TrialEvaluator fast(p);
        for (int point = 0; point < 5; ++point) {
            // Logarithms between −6 and 6 stand for values from about 0.0025 to 403.
            std::vector<double> x;
            for (std::size_t i = 0; i < unknowns.size(); ++i)
                x.push_back(-6 + 12 * unit(rng));
            std::vector<double> plain, quick;
            const bool a = fl::trialResiduals(p, x, plain);
            const bool b = fast.residuals(x.data(), quick);
            ASSERT_EQ(a, b) << "trial " << trial;
            if (!a)
                continue;
            ASSERT_EQ(plain.size(), quick.size());
            // Compared without tolerance: even a different order of floating-point operations in
            // one of the two evaluations can break this.
            for (std::size_t i = 0; i < plain.size(); ++i)
                EXPECT_EQ(plain[i], quick[i]) << targets[i].key << " trial " << trial;
            ++compared;
        }
    }
    // Of at most 600 points, more than half must really be compared; otherwise the test could pass
    // by having both sides reject nearly everything.
    EXPECT_GT(compared, 300);
}
