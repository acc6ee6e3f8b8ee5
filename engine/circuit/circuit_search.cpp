/*
 * Searches for values of a circuit's unknowns that make its computed quantities match the given
 * ones. searchTargets picks the givens worth comparing, and numericSearch then improves a grid of
 * starting points by damped least squares, working on natural logarithms so that every trial value
 * is positive. A trial can be judged two ways: trialResiduals runs the full computation on a value
 * map, while TrialEvaluator flattens the tree once and repeats the same arithmetic on arrays. The
 * evaluator takes the tree from currentCircuit() when it is constructed, so a changed circuit
 * needs a new one. Both ways share residualOf and must agree on keys and formulas.
 */
#include "circuit/circuit_search.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_walks.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace fl {

namespace {

// A target given as 0 is judged on an absolute scale: its log ratio would never be finite.
double residualOf(bool cosphi, double computed, double given) {
    // cos φ may be 0, so it is compared by difference: 0.82 against a given 0.80 gives 0.1. spanOf
    // in circuit_reach.cpp divides by the same 5 to get cos φ back, so the factor must change in
    // both places.
    if (cosphi)
        return 5 * (computed - given);
    if (given == 0)
        return computed;
    // Twice the given is +0.69 and half of it -0.69, so misses either way weigh the same whatever
    // the unit. Signs are dropped. A computed 0 gives minus infinity, which the callers reject as
    // not finite.
    return std::log(std::abs(computed) / std::abs(given));
}

// Matches a key such as "R_L1", where the rest after the prefix is a coil label; a group's "R_"
// key does not count unless its label passes as one.
bool isOwnResistanceKey(const std::string& key) {
    return key.compare(0, 2, "R_") == 0 && isKindLabel(key.substr(2), 'L');
}

} // namespace

// Finds out which givens the computation can produce by running it once on made-up values; only
// the presence of a key in the result matters, not its number.
std::vector<SearchTarget>
searchTargets(const ValuesMap& values, const std::vector<std::string>& unknowns,
              const SameValuePairs& sameAs, bool ac, const std::set<std::string>& givenKeys,
              const std::map<std::string, CNodePtr>& componentIndex, const ValuesMap& givenValues) {
    ValuesMap probe = values;
    for (const auto& k : unknowns)
        probe[k] = 1.0;
    // Keys that take their value from another are filled as well, so the probe does not depend on
    // the reference having been resolved.
    for (const auto& p : sameAs)
        probe[p.first] = 1.0;
    ValuesMap computed;
    try {
        computed = computeWholeCircuit(probe, ac);
    } catch (const std::exception&) {
        // The caller gets the same empty list when the probe fails as when no given can be
        // compared.
        return {};
    }
    std::vector<SearchTarget> targets;
    for (const auto& key : givenKeys) {
        // These keys are fed into the computation or are being searched for, so comparing them
        // with its result would say nothing about the unknowns.
        if (std::find(unknowns.begin(), unknowns.end(), key) != unknowns.end() || key == "U" ||
            key == "f" || componentIndex.count(key) || isOwnResistanceKey(key))
            continue;
        const auto given = givenValues.find(key);
        if (computed.count(key) && given != givenValues.end())
            targets.push_back({key, given->second});
    }
    return targets;
}

// Lays the trial over a copy of the values, then lets each key in sameAs take over the value of
// its reference. If the two lists differ in length, the surplus is ignored.
ValuesMap buildTrialValues(const ValuesMap& values, const std::vector<std::string>& unknowns,
                           const std::vector<double>& trial, const SameValuePairs& sameAs) {
    ValuesMap m = values;
    for (std::size_t i = 0; i < unknowns.size() && i < trial.size(); ++i)
        m[unknowns[i]] = trial[i];
    // A loop of references could swap values for ever; a chain needs at most one pass a link.
    for (std::size_t pass = 0; pass <= sameAs.size(); ++pass) {
        // With the pairs A from B and B from C, in that order, pass one gives A the old B and B
        // the value of C, pass two brings C to A, and pass three finds nothing to change.
        bool changed = false;
        for (const auto& [key, ref] : sameAs) {
            const auto r = m.find(ref);
            if (r == m.end() || !std::isfinite(r->second))
                continue;
            const auto k = m.find(key);
            // A NaN stored under the key compares unequal and is replaced. The reference is finite
            // here, so once copied the two are equal and the passes can settle.
            if (k == m.end() || !(k->second == r->second)) {
                m[key] = r->second;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    return m;
}

// Takes the logarithms of the unknowns in the order of problem.unknowns. On false the residuals
// may be stale or only partly filled and must not be used.
bool trialResiduals(const SearchProblem& problem, const std::vector<double>& x,
                    std::vector<double>& residuals) {
    std::vector<double> trial(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        trial[i] = std::exp(x[i]);
    const ValuesMap m = buildTrialValues(problem.values, problem.unknowns, trial, problem.sameAs);
    ValuesMap computed;
    try {
        computed = computeWholeCircuit(m, problem.ac);
    } catch (const std::exception&) {
        return false;
    }
    residuals.clear();
    for (const auto& t : problem.targets) {
        const auto it = computed.find(t.key);
        if (it == computed.end())
            return false;
        residuals.push_back(residualOf(t.key == "cosphi", it->second, t.value));
    }
    return std::all_of(residuals.begin(), residuals.end(),
                       [](double r) { return std::isfinite(r); });
}

// ---- the prepared evaluation ------------------------------------------------------------

struct TrialEvaluator::Impl {
    enum class Kind { S, P, R, L, C };
    // One tree node without pointers: children are indices into nodes, and the slots index the
    // value arrays, with -1 where the node has no such value.
    struct Flat {
        Kind kind;
        std::vector<int> children;
        int valueSlot = -1;
        int ownRSlot = -1;
    };
    // The number a target is compared with. The entries starting with Node are read at
    // Target::node, the others describe the whole circuit.
    enum class Out {
        Z,
        I,
        U,
        Cosphi,
        P,
        PTot,
        RTot,
        XTot,
        NodeRe,
        NodeAbs,
        NodeIm,
        NodeU,
        NodeI,
        NodeP
    };
    struct Target {
        Out out;
        int node = -1;
        bool cosphi = false;
        double given = 0;
        bool computed = true; // false: the plain computation lacks this key
    };

    std::vector<Flat> nodes; // pre-order, root first
    // The values as the problem gave them, with flags for those that exist. Each run copies them
    // into val and present, so nothing from one trial leaks into the next.
    std::vector<double> base;
    std::vector<char> basePresent;
    std::vector<double> val;
    std::vector<char> present;
    // Kept in the order of the problem's unknowns, because run matches x[i] to entry i.
    std::vector<int> unknownSlots;
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> neededSlots;
    std::vector<Target> targets;
    // Impedance, current and voltage of each node, indexed like nodes.
    std::vector<std::complex<double>> z, cur, volt;
    int uSlot = -1, fSlot = -1;
    bool reactive = false;
    bool ac = false;

    std::map<std::string, int> slotOf;
    // Numbers keys from 0 without gaps in order of first use, so the size of slotOf is also the
    // length the value arrays need.
    int slot(const std::string& key) {
        const auto it = slotOf.find(key);
        if (it != slotOf.end())
            return it->second;
        const int s = static_cast<int>(slotOf.size());
        slotOf.emplace(key, s);
        return s;
    }

    int flatten(const CNodePtr& n) {
        const int index = static_cast<int>(nodes.size());
        // The place is taken before the children are visited, which gives a group a lower index
        // than its whole subtree. The node is built in a local and stored last, since the
        // recursion can grow the vector and would invalidate a reference into it.
        nodes.push_back({});
        Flat f;
        if (n->kind == "S" || n->kind == "P") {
            f.kind = n->kind == "S" ? Kind::S : Kind::P;
        } else {
            // A leaf that is neither R nor L is treated as a capacitor.
            f.kind = n->kind == "R" ? Kind::R : n->kind == "L" ? Kind::L : Kind::C;
            f.valueSlot = slot(n->label);
            neededSlots.push_back(f.valueSlot);
            if (f.kind != Kind::R)
                reactive = true;
            if (f.kind == Kind::L && hasOwnResistance(n)) {
                f.ownRSlot = slot("R_" + n->label);
                neededSlots.push_back(f.ownRSlot);
            }
        }
        if (n->isGroup)
            for (const auto& c : n->children)
                f.children.push_back(flatten(c));
        nodes[index] = std::move(f);
        return index;
    }

    // Where the plain computation's output map gets each key from, last write winning.
    std::map<std::string, std::pair<Out, int>> outputs(const CNodePtr& root) {
        std::map<std::string, std::pair<Out, int>> o;
        int index = 0;
        std::map<const CNode*, int> indexOf;
        // This count must give the same index as flatten did, so forEachNode and flatten have to
        // visit the nodes in the same order.
        forEachNode(root, [&](const CNodePtr& n) { indexOf[n.get()] = index++; });
        forEachNode(root, [&](const CNodePtr& n) {
            const int i = indexOf[n.get()];
            if (n->isGroup && !ac)
                o[resistanceKey(n)] = {Out::NodeRe, i};
        });
        o["Z"] = {Out::Z, 0};
        o["I"] = {Out::I, 0};
        o["U"] = {Out::U, 0};
        o["cosphi"] = {Out::Cosphi, 0};
        o["P"] = {Out::P, 0};
        o["P_tot"] = {Out::PTot, 0};
        o["R_tot"] = {Out::RTot, 0};
        o["X_tot"] = {Out::XTot, 0};
        if (ac)
            forEachNode(root, [&](const CNodePtr& n) {
                if (!n->isGroup || n->id == "root")
                    return;
                const int i = indexOf[n.get()];
                o["Z_" + n->label] = {Out::NodeAbs, i};
                o["R_" + n->label] = {Out::NodeRe, i};
                o["X_" + n->label] = {Out::NodeIm, i};
            });
        forEachNode(root, [&](const CNodePtr& n) {
            const int i = indexOf[n.get()];
            o[voltageKey(n)] = {Out::NodeU, i};
            o[currentKey(n)] = {Out::NodeI, i};
            if (!ac)
                o[powerKey(n)] = {Out::NodeP, i};
        });
        // A node's own key may also be "U" or "I". Writing these again last makes the whole
        // circuit's values win.
        o["U"] = {Out::U, 0};
        o["I"] = {Out::I, 0};
        return o;
    }

    // The order matters: each key must have its slot before the value arrays are sized from
    // slotOf.
    explicit Impl(const SearchProblem& p) : ac(p.ac) {
        const CNodePtr& root = currentCircuit().root;
        flatten(root);
        uSlot = slot("U");
        fSlot = slot("f");
        for (const auto& k : p.unknowns)
            unknownSlots.push_back(slot(k));
        for (const auto& [key, ref] : p.sameAs)
            pairs.emplace_back(slot(key), slot(ref));
        base.assign(slotOf.size(), 0.0);
        basePresent.assign(slotOf.size(), 0);
        for (const auto& [key, s] : slotOf) {
            const auto it = p.values.find(key);
            if (it != p.values.end()) {
                base[s] = it->second;
                basePresent[s] = 1;
            }
        }
        const auto out = outputs(root);
        for (const auto& t : p.targets) {
            Target target;
            target.cosphi = t.key == "cosphi";
            target.given = t.value;
            const auto it = out.find(t.key);
            // Such a target makes every run fail, just as trialResiduals fails on a missing key;
            // the Out::Z set here is never read.
            if (it == out.end()) {
                target.computed = false;
                target.out = Out::Z;
            } else {
                target.out = it->second.first;
                target.node = it->second.second;
            }
            targets.push_back(target);
        }
        z.resize(nodes.size());
        cur.resize(nodes.size());
        volt.resize(nodes.size());
    }

    // Computes one trial: fill in the values, impedances from the leaves up, currents and voltages
    // from the root down, then the residuals. Returns false when a value is missing or a residual
    // is not finite, and r may then be partly filled.
    bool run(const double* x, std::vector<double>& r) {
        val = base;
        present = basePresent;
        for (std::size_t i = 0; i < unknownSlots.size(); ++i) {
            val[unknownSlots[i]] = std::exp(x[i]);
            present[unknownSlots[i]] = 1;
        }
        // The same passes as in buildTrialValues, on slots instead of keys; a change to one
        // belongs in the other.
        for (std::size_t pass = 0; pass <= pairs.size(); ++pass) {
            bool changed = false;
            for (const auto& [key, ref] : pairs) {
                if (!present[ref] || !std::isfinite(val[ref]))
                    continue;
                if (!present[key] || !(val[key] == val[ref])) {
                    val[key] = val[ref];
                    present[key] = 1;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        for (int s : neededSlots)
            if (!present[s])
                return false;
        if (!present[uSlot])
            return false;
        // Stays NaN without a positive, finite frequency. That only stops circuits with a coil or
        // capacitor; resistors alone never use it.
        double omega = std::numeric_limits<double>::quiet_NaN();
        if (present[fSlot] && std::isfinite(val[fSlot]) && val[fSlot] > 0)
            omega = twoPi * val[fSlot];
        if (reactive && !std::isfinite(omega))
            return false;

        // Children follow their group in pre-order, so a backward sweep has them ready.
        for (std::size_t k = nodes.size(); k-- > 0;) {
            const Flat& f = nodes[k];
            std::complex<double> zk;
            switch (f.kind) {
            case Kind::S:
                for (int c : f.children)
                    zk += z[c];
                break;
            case Kind::P: {
                // Admittances add up in parallel: 6 Ω and 3 Ω give 1/6 + 1/3 = 0.5, hence 2 Ω.
                std::complex<double> y;
                for (int c : f.children)
                    y += std::complex<double>(1.0) / z[c];
                zk = std::complex<double>(1.0) / y;
                break;
            }
            case Kind::R:
                zk = {val[f.valueSlot], 0.0};
                break;
            case Kind::L:
                // The coil's own resistance is the real part, or 0 if it has none, and ωL the
                // imaginary part.
                zk = {f.ownRSlot >= 0 ? val[f.ownRSlot] : 0.0, val[f.valueSlot] * omega};
                break;
            case Kind::C:
                zk = {0.0, -1.0 / (val[f.valueSlot] * omega)};
                break;
            }
            z[k] = zk;
        }
        const double u = val[uSlot];
        volt[0] = {u, 0.0};
        cur[0] = std::complex<double>(u, 0.0) / z[0];
        // Parents come before children, so cur[k] and volt[k] are set by the time they are handed
        // on. With 10 V over 2 Ω and 3 Ω in series, both get 2 A and the voltages become 4 V and 6
        // V.
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const Flat& f = nodes[k];
            if (f.kind == Kind::S)
                for (int c : f.children) {
                    cur[c] = cur[k];
                    volt[c] = z[c] * cur[k];
                }
            else if (f.kind == Kind::P)
                for (int c : f.children) {
                    cur[c] = volt[k] / z[c];
                    volt[c] = volt[k];
                }
        }

        const double zAbs = std::abs(z[0]);
        const double iAbs = std::abs(cur[0]);
        const double cosphi = z[0].real() / zAbs;
        r.clear();
        for (const Target& t : targets) {
            if (!t.computed)
                return false;
            double c = 0;
            switch (t.out) {
            case Out::Z:
                c = zAbs;
                break;
            case Out::I:
                c = iAbs;
                break;
            case Out::U:
                c = u;
                break;
            case Out::Cosphi:
                c = cosphi;
                break;
            case Out::P:
                c = u * iAbs * cosphi;
                break;
            case Out::PTot:
                // For DC this is a product of magnitudes, so a negative U still gives a positive
                // power, unlike Out::P above.
                c = ac ? u * iAbs * cosphi : std::abs(volt[0]) * std::abs(cur[0]);
                break;
            case Out::RTot:
                c = z[0].real();
                break;
            case Out::XTot:
                c = z[0].imag();
                break;
            case Out::NodeRe:
                c = z[t.node].real();
                break;
            case Out::NodeAbs:
                c = std::abs(z[t.node]);
                break;
            case Out::NodeIm:
                c = z[t.node].imag();
                break;
            case Out::NodeU:
                c = std::abs(volt[t.node]);
                break;
            case Out::NodeI:
                c = std::abs(cur[t.node]);
                break;
            case Out::NodeP:
                c = std::abs(volt[t.node]) * std::abs(cur[t.node]);
                break;
            }
            const double res = residualOf(t.cosphi, c, t.given);
            // Catches what the steps above let through, such as a division by zero impedance or
            // the logarithm of 0.
            if (!std::isfinite(res))
                return false;
            r.push_back(res);
        }
        return true;
    }
};

// Impl copies what it needs and keeps no reference to the problem, so a temporary may be passed,
// as numericSearch does.
TrialEvaluator::TrialEvaluator(const SearchProblem& problem)
    : impl_(std::make_unique<Impl>(problem)) {}
// Defaulted here because unique_ptr can only delete Impl where that type is complete.
TrialEvaluator::~TrialEvaluator() = default;

// No length is passed: x must point to as many logarithms as the problem has unknowns.
bool TrialEvaluator::residuals(const double* x, std::vector<double>& out) {
    return impl_->run(x, out);
}

// ---- the search ------------------------------------------------------------------------

namespace {

// Gauss-Jordan on an n × (n+1) row-major augmented matrix.
bool solveAugmented(double* a, int n, double* delta) {
    const int w = n + 1;
    for (int k = 0; k < n; ++k) {
        // The largest entry left in the column becomes the pivot, which avoids dividing by a tiny
        // number and keeps rounding errors small.
        int p = k;
        for (int r = k + 1; r < n; ++r)
            if (std::abs(a[r * w + k]) > std::abs(a[p * w + k]))
                p = r;
        if (p != k)
            for (int m = 0; m < w; ++m)
                std::swap(a[p * w + m], a[k * w + m]);
        // The column has practically no pivot, so there is no single solution. The matrix is
        // already altered by then, while delta is untouched.
        if (std::abs(a[k * w + k]) < 1e-300)
            return false;
        for (int l = 0; l < n; ++l) {
            if (l == k)
                continue;
            // Clearing the column in all other rows saves a back substitution. For 2x + y = 5 and
            // x + 3y = 10 the rows end as 2x = 2 and 2.5y = 7.5, so x = 1 and y = 3.
            const double c = a[l * w + k] / a[k * w + k];
            for (int m = k; m <= n; ++m)
                a[l * w + m] -= c * a[k * w + m];
        }
    }
    for (int k = 0; k < n; ++k)
        delta[k] = a[k * w + n] / a[k * w + k];
    return true;
}

// Picks the starting values by kind of key. The "R_" prefix is tested before the first letter, so
// "R_L1" gets the list under 'r' and "R1" the one under 'R'. A kind without a list gives an empty
// one.
const std::vector<double>& startValues(const std::string& key) {
    static const std::map<char, std::vector<double>> table{
        {'R', {1, 10, 100, 1000}}, {'L', {0.01, 0.1, 1}},  {'C', {0.000001, 0.00001, 0.0001}},
        {'r', {1, 10, 100}},       {'U', {10, 230, 1000}},
    };
    static const std::vector<double> none;
    const char kind = key == "U"                ? 'U'
                      : key.rfind("R_", 0) == 0 ? 'r'
                      : key.empty()             ? '\0'
                                                : key[0];
    const auto it = table.find(kind);
    return it == table.end() ? none : it->second;
}

double sumSquares(const std::vector<double>& r) {
    double s = 0;
    for (double v : r)
        s += v * v;
    return s;
}

} // namespace

// Builds the combinations one unknown at a time, the last one varying fastest: R1 and L1 give 4 ×
// 3 = 12 points. One unknown without starting values empties the whole grid, and no unknowns at
// all leave a single empty point.
std::vector<std::vector<double>> searchStartPoints(const std::vector<std::string>& unknowns) {
    // Only a prefix of the full grid is kept, so it can be cut while it grows.
    constexpr std::size_t maxStarts = 400;
    std::vector<std::vector<double>> grid{{}};
    for (const auto& key : unknowns) {
        std::vector<std::vector<double>> next;
        for (const auto& point : grid)
            for (double v : startValues(key)) {
                // The cut falls on the first unknowns: five resistors would need 1024 points, and
                // the 400 kept start the first one only at 1 and 10. The break leaves the inner
                // loop alone, but the remaining points then add nothing either.
                if (next.size() >= maxStarts)
                    break;
                next.push_back(point);
                next.back().push_back(std::log(v));
            }
        grid = std::move(next);
    }
    return grid;
}

// Packs the matrix and the right side into the flat layout solveAugmented expects; a needs at
// least as many rows and columns as b has entries. On false, delta is all zeros.
bool solveLinearSystem(std::vector<std::vector<double>> a, const std::vector<double>& b,
                       std::vector<double>& delta) {
    const int n = static_cast<int>(b.size());
    std::vector<double> aug(static_cast<std::size_t>(n) * (n + 1));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            aug[i * (n + 1) + j] = a[i][j];
        aug[i * (n + 1) + n] = b[i];
    }
    delta.assign(n, 0.0);
    return solveAugmented(aug.data(), n, delta.data());
}

// Runs a Levenberg-Marquardt descent from each starting point and collects the distinct solutions
// in grid order. Starts that cannot be computed or do not converge are passed over in silence.
std::vector<SearchSolution> numericSearch(const ValuesMap& values,
                                          const std::vector<std::string>& unknowns,
                                          const std::vector<SearchTarget>& targets,
                                          const SameValuePairs& sameAs, bool ac) {
    const int n = static_cast<int>(unknowns.size());
    const auto grid = searchStartPoints(unknowns);
    TrialEvaluator eval(SearchProblem{values, unknowns, targets, sameAs, ac});
    std::vector<SearchSolution> found;
    std::vector<double> r, rj, rt, jac, a, delta(n), t(n), xj(n);
    const std::size_t m = targets.size();

    for (const auto& start : grid) {
        std::vector<double> x = start;
        if (!eval.residuals(x.data(), r))
            continue;
        double cost = sumSquares(r);
        double lambda = 0.001;
        // Holds the start and each accepted step, as logarithms until the solution is stored.
        std::vector<std::vector<double>> path{x};
        for (int iter = 0; iter < 200 && cost > 1e-26; ++iter) {
            jac.assign(static_cast<std::size_t>(n) * m, 0.0);
            bool ok = true;
            for (int j = 0; j < n && ok; ++j) {
                xj = x;
                // A step in the logarithm is a relative one, here a ten-millionth of the value, so
                // it suits microfarads and kilohms alike.
                xj[j] += 1e-7;
                ok = eval.residuals(xj.data(), rj);
                for (std::size_t k = 0; ok && k < m; ++k)
                    jac[j * m + k] = (rj[k] - r[k]) / 1e-7;
            }
            // Ends the descent but not the start: the cost reached so far is still tested below.
            if (!ok)
                break;
            a.assign(static_cast<std::size_t>(n) * (n + 1), 0.0);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // The matrix is the Jacobian times its transpose, so it stays n × n however
                    // many targets there are. Row i of jac belongs to unknown i, column k to
                    // target k.
                    double dot = 0;
                    for (std::size_t k = 0; k < m; ++k)
                        dot += jac[i * m + k] * jac[j * m + k];
                    a[i * (n + 1) + j] = dot;
                }
                // Damping grows with the diagonal, which turns the step towards a short, cautious
                // one. The 1e-12 keeps the entry above 0 for an unknown that affects no target, so
                // the solve need not fail there.
                a[i * (n + 1) + i] += lambda * (a[i * (n + 1) + i] + 1e-12);
                double jr = 0;
                for (std::size_t k = 0; k < m; ++k)
                    jr += jac[i * m + k] * r[k];
                a[i * (n + 1) + n] = -jr;
            }
            if (!solveAugmented(a.data(), n, delta.data()))
                break;
            // No value changes by more than a factor e³, about 20, in one step, so a poor slope
            // cannot throw the search far away.
            for (int i = 0; i < n; ++i)
                t[i] = x[i] + std::clamp(delta[i], -3.0, 3.0);
            double tCost = 0;
            // A trial that cannot be computed counts as no improvement; tCost is only assigned
            // when the residuals are valid.
            if (eval.residuals(t.data(), rt) && (tCost = sumSquares(rt)) < cost) {
                x = t;
                r.swap(rt);
                cost = tCost;
                lambda = std::max(lambda * 0.25, 1e-12);
                path.push_back(x);
            } else {
                // The point stays where it is and the next round tries a more damped step. Once
                // the damping passes 1e14 the steps are too small to help, and this start is given
                // up.
                lambda *= 6;
                if (lambda > 1e14)
                    break;
            }
        }
        // With a single logarithmic target this means a relative error below 1e-9. The loop aims
        // lower still, at 1e-26, but may stop early by running out of rounds or of useful steps.
        if (!(cost < 1e-18))
            continue;
        std::vector<double> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = std::exp(x[i]);
        // Different starts often end in the same solution. Values within a relative 1e-5 count as
        // equal: 100 and 100.0005 are one solution, 100 and 100.002 are two.
        const bool duplicate =
            std::any_of(found.begin(), found.end(), [&](const SearchSolution& s) {
                for (int i = 0; i < n; ++i)
                    if (!(std::abs(s.values[i] - v[i]) <=
                          1e-5 * std::max(std::abs(s.values[i]), 1e-12)))
                        return false;
                return true;
            });
        if (duplicate)
            continue;
        // Turns the path back into real values, so its last point equals v.
        for (auto& p : path)
            for (double& e : p)
                e = std::exp(e);
        found.push_back({v, std::move(path), cost});
    }
    return found;
}

} // namespace fl
