/*
 * Solves complete circuits numerically and compares the returned map of impedances, currents,
 * voltages and powers with known answers. Hand-worked cases come first, then missing and
 * impossible inputs, and last random trees checked against a separate nodal analysis written here.
 * The circuit is not an argument of the compute call: a test first installs it as the working
 * circuit and renumbers it, and only then do keys such as R1, U_R1 or Z_A match its nodes. The
 * nodal analysis shares just the tree, the labels and the input values with the code under test,
 * so an error in the series and parallel formulas shows up as a disagreement.
 */
#include "circuit/circuit_compute.h"

#include "circuit/circuit_keys.h"
#include "circuit_fixture.h"

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <stdexcept>

using fl::CNodePtr;
using fl::ValuesMap;
using C = std::complex<double>;

namespace {

// Looks only at the keys in want, so extra results pass and absent keys need their own check. The
// tolerance is relative above magnitude 1 and absolute below it: with 1e-9, an expected 300 may be
// off by 3e-7 and an expected 0.1 by 1e-9. A missing key ends this helper but not the test that
// called it.
void expectValues(const ValuesMap& got, const ValuesMap& want, double tol = 1e-9) {
    for (const auto& [key, v] : want) {
        ASSERT_TRUE(got.count(key)) << key;
        EXPECT_NEAR(got.at(key), v, tol * std::max(1.0, std::abs(v))) << key;
    }
}

} // namespace

class ComputeTest : public CircuitTest {
protected:
    // The order matters: renumbering works on the current circuit, so that must be installed
    // first. Nodes from leaf() and group() carry no label until then.
    void use(fl::Circuit c) {
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
    }
};

TEST_F(ComputeTest, DirectCurrentSeries) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    // The resistances add to 300 Ω, so I = 30 / 300 = 0.1 A. That current gives 10 V and 1 W in
    // R1, 20 V and 2 W in R2, and 30 · 0.1 = 3 W in all.
    const auto out = fl::computeWholeCircuit({{"R1", 100}, {"R2", 200}, {"U", 30}}, false);
    expectValues(out, {{"Z", 300},
                       {"I", 0.1},
                       {"cosphi", 1},
                       {"P", 3},
                       {"P_tot", 3},
                       {"R_tot", 300},
                       {"X_tot", 0},
                       {"U_R1", 10},
                       {"U_R2", 20},
                       {"I_R1", 0.1},
                       {"I_R2", 0.1},
                       {"P_R1", 1},
                       {"P_R2", 2},
                       {"U", 30}});
    // The source voltage is repeated among the results, but component values are not.
    EXPECT_FALSE(out.count("R1"));
}

TEST_F(ComputeTest, DirectCurrentParallel) {
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("R", "n3")})}));
    // Two equal branches halve the resistance: 100 · 100 / 200 = 50 Ω. The total is 10 / 50 = 0.2
    // A, of which each branch takes 0.1 A. The group is labelled A.
    const auto out = fl::computeWholeCircuit({{"R1", 100}, {"R2", 100}, {"U", 10}}, false);
    expectValues(out, {{"R_A", 50}, {"R_tot", 50}, {"I", 0.2}, {"U_A", 10}, {"I_R1", 0.1}});
    // With direct current a group has a resistance but no impedance entry.
    EXPECT_FALSE(out.count("Z_A"));
}

TEST_F(ComputeTest, AlternatingCurrentCases) {
    const double f = 50, w = pi2 * f;
    // R1 = 30 Ω with a coil of 40 Ω in series at 100 V.
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2")}, "ac"));
    // L = 40 / w makes w · L exactly 40 Ω. Then Z = √(30² + 40²) = 50, I = 100 / 50 = 2, cosphi =
    // 30 / 50 = 0.6 and P = 100 · 2 · 0.6 = 120.
    auto out = fl::computeWholeCircuit({{"R1", 30}, {"L1", 40 / w}, {"U", 100}, {"f", f}}, true);
    expectValues(out, {{"Z", 50},
                       {"I", 2},
                       {"cosphi", 0.6},
                       {"P", 120},
                       {"P_tot", 120},
                       {"X_tot", 40},
                       {"U_R1", 60},
                       {"U_L1", 80}});
    // Power per component is reported for direct current only.
    EXPECT_FALSE(out.count("P_R1"));

    // The same with a capacitor of 40 Ω.
    use(circuitOf({leaf("R", "n1"), leaf("C", "n2")}, "ac"));
    // C = 1 / (40 · w) gives the reactance −40 Ω. Z and the voltages are magnitudes and match the
    // coil case; only X_tot shows the sign.
    out = fl::computeWholeCircuit({{"R1", 30}, {"C1", 1 / (40 * w)}, {"U", 100}, {"f", f}}, true);
    expectValues(
        out, {{"Z", 50}, {"I", 2}, {"cosphi", 0.6}, {"U_R1", 60}, {"U_C1", 80}, {"X_tot", -40}});

    // R1 = 30 Ω parallel with the capacitor of 40 Ω.
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("C", "n3")})}, "ac"));
    // 30 · (−40j) / (30 − 40j) = 19.2 − 14.4j, whose magnitude is 24, so cosphi = 19.2 / 24 = 0.8.
    // The branch currents 3.33 and 2.5 add at right angles to 4.17, not to 5.83.
    out = fl::computeWholeCircuit({{"R1", 30}, {"C1", 1 / (40 * w)}, {"U", 100}, {"f", f}}, true);
    expectValues(out, {{"Z", 24},
                       {"I", 100.0 / 24},
                       {"cosphi", 0.8},
                       {"R_tot", 19.2},
                       {"X_tot", -14.4},
                       {"Z_A", 24},
                       {"R_A", 19.2},
                       {"X_A", -14.4},
                       {"I_R1", 100.0 / 30},
                       {"I_C1", 2.5}});

    // Purely capacitive: the reactance stored for the worksheet is a magnitude.
    use(circuitOf({leaf("C", "n1")}, "ac"));
    out = fl::computeWholeCircuit({{"C1", 1e-4}, {"U", 230}, {"f", f}}, true);
    EXPECT_LT(out.at("X_tot"), 0);
    // The capacitance has to be in the destination map, because the reactance is worked out from
    // the value found there.
    ValuesMap dest{{"C1", 1e-4}};
    fl::storeReactances(fl::currentCircuit().root->children[0], out, dest, w);
    EXPECT_NEAR(dest.at("X_C1"), 1 / (w * 1e-4), 1e-9);
}

TEST_F(ComputeTest, MissingValuesInTreeOrder) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    // Returns the text of the exception, or an empty string when nothing was thrown, so an
    // unexpected success fails the comparison too.
    auto message = [](const ValuesMap& v) {
        try {
            fl::computeWholeCircuit(v, false);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Both R2 and U are missing here, and the component is named first: the source voltage is
    // reported only once the components are complete.
    EXPECT_EQ(message({{"R1", 1}}), "mangler R2");
    EXPECT_EQ(message({{"R1", 1}, {"R2", 2}}), "mangler U");
    EXPECT_EQ(message({{"R2", 1}, {"U", 1}}), "mangler R1");
}

TEST_F(ComputeTest, FrequencyNotGivenIsMissing) {
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2")}, "ac"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative and non-finite frequencies are treated like one that was never entered. The
    // angular frequency is then NaN, which callers have to test for, while the full computation
    // throws.
    for (double f : {0.0, -50.0, nan, std::numeric_limits<double>::infinity()}) {
        ValuesMap v{{"R1", 30}, {"L1", 0.1}, {"U", 100}, {"f", f}};
        EXPECT_THROW(fl::computeWholeCircuit(v, true), std::runtime_error) << f;
        EXPECT_TRUE(std::isnan(fl::angularFrequency(v)));
    }
    EXPECT_THROW(fl::computeWholeCircuit({{"R1", 30}, {"L1", 0.1}, {"U", 100}}, true),
                 std::runtime_error);
    // Without coils or capacitors the frequency does not matter.
    use(circuitOf({leaf("R", "n1")}, "ac"));
    EXPECT_NO_THROW(fl::computeWholeCircuit({{"R1", 30}, {"U", 100}}, true));
}

TEST_F(ComputeTest, StoreReactancesWritesOnlyWhatIsThere) {
    auto coil = leaf("L", "n2");
    coil->ownR = "3";
    use(circuitOf({group("S", "n1", {coil, leaf("C", "n3")}), leaf("L", "n4")}, "ac"));
    const double w = pi2 * 50;
    // The source map supplies the group's results. Its NaN for X_A must not be carried over, or a
    // later reader would take the key as a known value.
    const ValuesMap source{
        {"Z_A", 5}, {"R_A", 3}, {"X_A", std::numeric_limits<double>::quiet_NaN()}};
    // L1 = 4 / w gives a reactance of 4 Ω, and with 3 Ω of own resistance the coil's impedance is
    // √(3² + 4²) = 5 Ω. L2 is NaN and C1 is absent, so neither may get a reactance.
    ValuesMap dest{{"L1", 4 / w}, {"R_L1", 3}, {"L2", std::numeric_limits<double>::quiet_NaN()}};
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const CNodePtr& n) { fl::storeReactances(n, source, dest, w); });
    EXPECT_EQ(dest.at("Z_A"), 5);
    EXPECT_EQ(dest.at("R_A"), 3);
    EXPECT_FALSE(dest.count("X_A"));
    EXPECT_NEAR(dest.at("X_L1"), 4, 1e-12);
    EXPECT_NEAR(dest.at("Z_L1"), 5, 1e-12);
    // Looking up an absent component must not create its key, as operator[] on a map would.
    EXPECT_FALSE(dest.count("C1"));
    EXPECT_FALSE(dest.count("X_C1"));
    EXPECT_FALSE(dest.count("X_L2"));
    ValuesMap none{{"L1", 0.1}};
    // Without a usable angular frequency nothing is stored, even though the inductance is known.
    fl::storeReactances(coil, source, none, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(none.count("X_L1"));
}

TEST_F(ComputeTest, ImpossibleValuesGiveMessages) {
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("R", "n3")})}));
    EXPECT_TRUE(fl::circuitValueProblems({{"R1", 10}, {"R2", 20}, {"U", 5}}, false).empty());
    // Zero and negative resistances are both refused, with one message for each component rather
    // than one for the whole circuit.
    auto p = fl::circuitValueProblems({{"R1", 0}, {"R2", -20}, {"U", 5}}, false);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NE(p[0].find("skal være større end 0."), std::string::npos);

    // A branch of impedance 0 leaves NaN results and no exception: the check names it.
    const auto out = fl::computeWholeCircuit({{"R1", 0}, {"R2", 20}, {"U", 5}}, false);
    // Accepts infinity as well as NaN, since the point is only that no usable number comes out.
    EXPECT_FALSE(std::isfinite(out.at("I")));

    // Series L and C at exact resonance: Z = 0, a short circuit.
    use(circuitOf({leaf("L", "n1"), leaf("C", "n2")}, "ac"));
    const double w = 1000;
    // At w = 1000 the coil has 1000 · 1 = 1000 Ω and the capacitor 1 / (1000 · 1e-6) = 1000 Ω with
    // opposite sign, so they cancel. Dividing w by 2π here undoes the multiplication made when the
    // frequency is used.
    p = fl::circuitValueProblems({{"L1", 1}, {"C1", 1 / (w * w)}, {"U", 5}, {"f", w / pi2}}, true);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].find("Serieresonans"), std::string::npos);
    EXPECT_NE(p[0].find("uendelig stor"), std::string::npos);
    // Parallel L and C at exact resonance: no finite impedance.
    use(circuitOf({group("P", "n1", {leaf("L", "n2"), leaf("C", "n3")})}, "ac"));
    // The frequency makes w = 1, so the coil has 0.5 Ω and the capacitor 1 / 2 = 0.5 Ω. Both
    // values are exact in binary, which keeps rounding from hiding the resonance.
    p = fl::circuitValueProblems({{"L1", 0.5}, {"C1", 2}, {"U", 5}, {"f", 1 / pi2}}, true);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].find("Parallelresonans"), std::string::npos);
    // The general advice to check the component values is left out when resonance already explains
    // the result.
    EXPECT_EQ(p[0].find("Tjek komponentværdierne"), std::string::npos);
    // An own resistance of 0 is an ideal coil, not an error.
    auto coil = leaf("L", "n1");
    coil->ownR = "0";
    use(circuitOf({leaf("R", "n2"), coil}, "ac"));
    EXPECT_TRUE(
        fl::circuitValueProblems({{"L1", 0.1}, {"R_L1", 0}, {"R1", 1}, {"U", 5}, {"f", 50}}, true)
            .empty());
}

// ---- cross-check against nodal analysis ------------------------------------------------

namespace {

// Flattens the tree into impedances between numbered circuit nodes. Each tree node's pair of end
// points is kept as well, groups included, so that the voltage across a whole group can be read
// from the solution.
struct Netlist {
    struct Edge {
        int a, b;
        C z;
        CNodePtr node;
    };
    std::vector<Edge> edges;
    // Keyed by raw pointer, so the tree has to outlive the netlist.
    std::map<const fl::CNode*, std::pair<int, int>> terminals;
    int count = 2; // 0 ground, 1 source terminal

    void place(const CNodePtr& n, int a, int b, const ValuesMap& v, double w) {
        terminals[n.get()] = {a, b};
        if (n->kind == "S") {
            int from = a;
            for (std::size_t k = 0; k < n->children.size(); ++k) {
                // Children in series are joined by a fresh circuit node, and the last one ends at
                // b. Three resistors placed between 1 and 0 become 1–2, 2–3 and 3–0. Children in
                // parallel all get the same a and b.
                const int to = k + 1 == n->children.size() ? b : count++;
                place(n->children[k], from, to, v, w);
                from = to;
            }
        } else if (n->kind == "P") {
            for (const auto& c : n->children)
                place(c, a, b, v, w);
        } else {
            // A coil is its own resistance plus jwL and a capacitor is −j / (wC). A resistor does
            // not use w, so the value passed for direct current has no effect.
            C z;
            if (n->kind == "R")
                z = v.at(n->label);
            else if (n->kind == "L")
                z = C(hasOwnResistance(n) ? v.at("R_" + n->label) : 0.0, w * v.at(n->label));
            else
                z = C(0, -1 / (w * v.at(n->label)));
            edges.push_back({a, b, z, n});
        }
    }

    // Node voltages with node 1 held at u and node 0 at ground.
    std::vector<C> solve(double u) const {
        // Nodes 0 and 1 have known voltages, which leaves count − 2 unknowns. The extra last
        // column of the matrix holds the right-hand sides.
        const int m = count - 2;
        std::vector<std::vector<C>> a(m, std::vector<C>(m + 1));
        // Adds the term y · V(node) to a row. The source voltage is known, so its term moves to
        // the right-hand side with the sign turned, and ground contributes nothing. With 10 Ω from
        // node 2 to a 5 V source and 10 Ω to ground, the row reads 0.2 · V = 0.5, so V = 2.5.
        auto add = [&](int row, int node, C y) {
            if (node == 1)
                a[row][m] -= y * u;
            else if (node >= 2)
                a[row][node - 2] += y;
        };
        for (const auto& e : edges) {
            const C y = 1.0 / e.z;
            // An edge enters the current balance at both of its ends, but only unknown nodes have
            // a row.
            for (auto [p, q] : {std::pair{e.a, e.b}, std::pair{e.b, e.a}})
                if (p >= 2) {
                    add(p - 2, p, y);
                    add(p - 2, q, -y);
                }
        }
        for (int k = 0; k < m; ++k) {
            // The largest remaining entry of the column becomes the pivot, which avoids dividing
            // by zero or by a very small number.
            int piv = k;
            for (int r = k + 1; r < m; ++r)
                if (std::abs(a[r][k]) > std::abs(a[piv][k]))
                    piv = r;
            std::swap(a[k], a[piv]);
            // Clears the column above the pivot as well as below it, so each unknown can be read
            // off directly without back substitution.
            for (int r = 0; r < m; ++r)
                if (r != k) {
                    // Taken before the inner loop, whose first step overwrites a[r][k].
                    const C c = a[r][k] / a[k][k];
                    for (int col = k; col <= m; ++col)
                        a[r][col] -= c * a[k][col];
                }
        }
        std::vector<C> v(count);
        v[1] = u;
        for (int k = 0; k < m; ++k)
            v[k + 2] = a[k][m] / a[k][k];
        return v;
    }
};

// Current from the first terminal to the second. In a series group it is the same in each child,
// so the first one is enough; in a parallel group the branch currents add as complex numbers, so
// their phases count.
C currentThrough(const CNodePtr& n, const Netlist& net, const std::vector<C>& v) {
    if (n->kind == "S")
        return currentThrough(n->children.front(), net, v);
    if (n->kind == "P") {
        C sum;
        for (const auto& c : n->children)
            sum += currentThrough(c, net, v);
        return sum;
    }
    for (const auto& e : net.edges)
        if (e.node == n)
            return (v[e.a] - v[e.b]) / e.z;
    return {};
}

// Series and parallel alternate from level to level. Groups stop at depth 3, so with the root at 0
// there are at most four levels. The id counter is passed by reference to keep ids distinct across
// the recursion.
CNodePtr randomTree(std::mt19937& rng, bool ac, int depth, const std::string& kind, int& id) {
    auto node = std::make_shared<fl::CNode>();
    node->id = "n" + std::to_string(id++);
    node->kind = kind;
    node->isGroup = true;
    const int children = std::uniform_int_distribution<int>(2, 3)(rng);
    for (int k = 0; k < children; ++k) {
        if (depth < 3 && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            node->children.push_back(randomTree(rng, ac, depth + 1, kind == "S" ? "P" : "S", id));
            continue;
        }
        auto leafNode = std::make_shared<fl::CNode>();
        leafNode->id = "n" + std::to_string(id++);
        // 0 is a resistor, 1 a plain coil, 2 a coil with own resistance and 3 a capacitor. Direct
        // current uses resistors only.
        const int pick = ac ? std::uniform_int_distribution<int>(0, 3)(rng) : 0;
        leafNode->kind = pick == 0 ? "R" : pick == 3 ? "C" : "L";
        if (pick == 2)
            leafNode->ownR = "1";
        node->children.push_back(leafNode);
    }
    return node;
}

} // namespace

TEST_F(ComputeTest, AgreesWithNodalAnalysisOnRandomTrees) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may give other numbers in another implementation.
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const bool ac = trial % 2 == 1;
        int id = 1;
        fl::Circuit c;
        c.mode = ac ? "ac" : "dc";
        c.root = randomTree(rng, ac, 0, "S", id);
        c.root->id = "root";
        use(c);
        const auto& root = fl::currentCircuit().root;

        ValuesMap v{{"U", 10 + 300 * unit(rng)}, {"f", 20 + 100 * unit(rng)}};
        // The exponent is drawn evenly, so small and large values are equally common: resistors
        // run from 1 to 1000 Ω, coils from 1 mH to 1 H, capacitors from 1 µF to 1 mF and own
        // resistances from 1 to 100 Ω. The ownR text set by randomTree is not the number used.
        fl::forEachNode(root, [&](const CNodePtr& n) {
            if (n->kind == "R")
                v[n->label] = std::pow(10, 3 * unit(rng));
            else if (n->kind == "L") {
                v[n->label] = std::pow(10, -3 + 3 * unit(rng));
                if (hasOwnResistance(n))
                    v["R_" + n->label] = std::pow(10, 2 * unit(rng));
            } else if (n->kind == "C")
                v[n->label] = std::pow(10, -6 + 3 * unit(rng));
        });
        const auto out = fl::computeWholeCircuit(v, ac);

        Netlist net;
        // The root goes from the source terminal to ground, so its current counts as positive when
        // it leaves the source.
        net.place(root, 1, 0, v, pi2 * v["f"]);
        const auto volts = net.solve(v["U"]);
        const C i = currentThrough(root, net, volts);
        const C z = v["U"] / i;
        SCOPED_TRACE("trial " + std::to_string(trial));
        expectValues(out,
                     {{"I", std::abs(i)},
                      {"Z", std::abs(z)},
                      {"cosphi", z.real() / std::abs(z)},
                      {"R_tot", z.real()},
                      {"X_tot", z.imag()},
                      {"U", v["U"]}},
                     1e-7);
        fl::forEachNode(root, [&](const CNodePtr& n) {
            if (n == root)
                return;
            const auto [a, b] = net.terminals.at(n.get());
            const C un = volts[a] - volts[b];
            const C in = currentThrough(n, net, volts);
            ValuesMap want{{fl::voltageKey(n), std::abs(un)}, {fl::currentKey(n), std::abs(in)}};
            if (n->isGroup && ac) {
                const C zn = un / in;
                want["Z_" + n->label] = std::abs(zn);
                want["R_" + n->label] = zn.real();
                want["X_" + n->label] = zn.imag();
            }
            // With direct current, voltage and current have no phase between them, so the product
            // of the magnitudes is the power, for groups as well as components.
            if (!ac)
                want[fl::powerKey(n)] = std::abs(un) * std::abs(in);
            expectValues(out, want, 1e-7);
        });
    }
}
