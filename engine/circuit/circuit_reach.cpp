#include "circuit/circuit_reach.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "catalogue/units.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"

namespace fl {

namespace {

// Each unknown runs this many powers of e either side of a value typical of its kind: 10⁻⁸ to
// 10⁸ times it, then 10⁻¹² to 10¹²; a limit that moves between the two is no limit.
constexpr double kNear = 18.420680743952367; // ln 10⁸
constexpr double kFar = 27.631021115928547;  // ln 10¹²
constexpr int kMostGridPoints = 4000;
// A residual this far from 0 is a miss, not a sampling gap (a tenth of a per cent).
constexpr double kMiss = 1e-3;

double typicalOf(const std::string& key) {
    if (key == "U")
        return 230;
    if (key.starts_with("R_"))
        return 10;
    if (key.starts_with("L"))
        return 0.1;
    if (key.starts_with("C"))
        return 1e-5;
    return 100;
}

// The lowest and highest residual of each target over the box of ±extent around the centre:
// a grid first, then a pattern search from the best grid point for each extreme, so a peak
// between grid points is found too.
class Sweep {
public:
    Sweep(TrialEvaluator& eval, std::vector<double> centre, std::size_t targets, double extent)
        : eval_(eval), centre_(std::move(centre)), extent_(extent), low_(targets, INFINITY),
          high_(targets, -INFINITY), lowAt_(targets), highAt_(targets) {}

    bool run() {
        const std::size_t n = centre_.size();
        int m = 25;
        while (m > 3 && std::pow(m, double(n)) > kMostGridPoints)
            --m;
        if (std::pow(m, double(n)) > 5 * kMostGridPoints)
            return false;
        step_ = 2 * extent_ / (m - 1);
        std::vector<int> at(n, 0);
        std::vector<double> x(n);
        while (true) {
            for (std::size_t i = 0; i < n; ++i)
                x[i] = centre_[i] - extent_ + step_ * at[i];
            take(x);
            std::size_t i = 0;
            while (i < n && ++at[i] == m)
                at[i++] = 0;
            if (i == n)
                break;
        }
        for (std::size_t k = 0; k < low_.size(); ++k) {
            if (std::isfinite(low_[k]))
                refine(k, false);
            if (std::isfinite(high_[k]))
                refine(k, true);
        }
        return true;
    }

    double low(std::size_t k) const { return low_[k]; }
    double high(std::size_t k) const { return high_[k]; }

private:
    bool take(const std::vector<double>& x) {
        if (!eval_.residuals(x.data(), r_))
            return false;
        for (std::size_t k = 0; k < r_.size() && k < low_.size(); ++k) {
            if (r_[k] < low_[k])
                low_[k] = r_[k], lowAt_[k] = x;
            if (r_[k] > high_[k])
                high_[k] = r_[k], highAt_[k] = x;
        }
        return true;
    }

    void refine(std::size_t k, bool up) {
        std::vector<double> x = up ? highAt_[k] : lowAt_[k];
        for (double step = step_; step > step_ * 1e-6; step /= 2)
            for (int round = 0; round < 4; ++round) {
                bool moved = false;
                for (std::size_t i = 0; i < x.size(); ++i)
                    for (const double d : {step, -step}) {
                        std::vector<double> t = x;
                        t[i] = std::clamp(t[i] + d, centre_[i] - extent_, centre_[i] + extent_);
                        const double before = up ? high_[k] : low_[k];
                        if (take(t) && (up ? high_[k] : low_[k]) != before) {
                            x = up ? highAt_[k] : lowAt_[k];
                            moved = true;
                        }
                    }
                if (!moved)
                    break;
            }
    }

    TrialEvaluator& eval_;
    std::vector<double> centre_;
    double extent_;
    double step_ = 0;
    std::vector<double> low_, high_;
    std::vector<std::vector<double>> lowAt_, highAt_;
    std::vector<double> r_;
};

// The span of target k as numbers, from its residuals near and far out.
ReachSpan spanOf(const SearchTarget& target, const Sweep& nearBy, const Sweep& farOut) {
    ReachSpan s;
    if (target.key == "cosphi") {
        auto cos = [&](double r) {
            const double c = target.value + r / 5;
            return c < 1e-6 ? 0.0 : c > 1 - 1e-9 ? 1.0 : c;
        };
        s.low = cos(farOut.low(0));
        s.high = cos(farOut.high(0));
        return s;
    }
    const double g = std::abs(target.value);
    s.low = g * std::exp(farOut.low(0));
    s.high = g * std::exp(farOut.high(0));
    s.lowOpen = farOut.low(0) < nearBy.low(0) - std::log(10.0);
    s.highOpen = farOut.high(0) > nearBy.high(0) + std::log(10.0);
    return s;
}

// One target's sweep on its own, so a target that fails to compute leaves the others alone.
bool sweepOne(const SearchProblem& problem, const SearchTarget& target,
              const std::vector<double>& centre, ReachSpan& span, bool& missed) {
    SearchProblem one = problem;
    one.targets = {target};
    TrialEvaluator eval(one);
    Sweep nearBy(eval, centre, 1, kNear);
    Sweep farOut(eval, centre, 1, kFar);
    if (!nearBy.run() || !farOut.run() || !std::isfinite(farOut.low(0)) ||
        !std::isfinite(farOut.high(0)))
        return false;
    span = spanOf(target, nearBy, farOut);
    missed = farOut.low(0) > kMiss || farOut.high(0) < -kMiss;
    return true;
}

std::string unitOf(const std::string& key) {
    return key == "cosphi" ? "" : unitForSymbol(key);
}

// "kan P_tot kun blive mellem …" after a clause that comes first, else "P_tot kan kun blive …".
std::string spanPhrase(const std::string& key, const ReachSpan& s, bool inverted) {
    auto value = [&](double x) { return fmtValUnit(x, unitOf(key)); };
    const std::string who = inverted ? "kan " + varSpan(key) : varSpan(key) + " kan";
    if (s.lowOpen && !s.highOpen)
        return who + " højst blive " + value(s.high);
    if (s.highOpen && !s.lowOpen)
        return who + " ikke blive under " + value(s.low);
    return who + " kun blive mellem " + value(s.low) + " og " + value(s.high);
}

} // namespace

std::optional<OutOfReach> targetOutOfReach(const SearchProblem& problem) {
    if (problem.unknowns.empty())
        return std::nullopt;
    std::vector<double> centre;
    for (const auto& k : problem.unknowns)
        centre.push_back(std::log(typicalOf(k)));
    const auto u = problem.values.find("U");
    const bool uGiven =
        u != problem.values.end() && std::isfinite(u->second) && u->second != 0 &&
        std::find(problem.unknowns.begin(), problem.unknowns.end(), "U") == problem.unknowns.end();
    try {
        for (const SearchTarget& target : problem.targets) {
            if (!std::isfinite(target.value) || target.value == 0)
                continue;
            OutOfReach out;
            bool missed = false;
            if (!sweepOne(problem, target, centre, out.span, missed) || !missed)
                continue;
            out.key = target.key;
            out.given = target.value;
            const double g = std::abs(target.value);
            if (uGiven && target.key == "I")
                out.wholeNeeded = std::abs(u->second) / g;
            else if (uGiven && !problem.ac && target.key == "P_tot")
                out.wholeNeeded = u->second * u->second / g;
            if (out.wholeNeeded > 0) {
                const SearchTarget whole{problem.ac ? "Z" : "R_tot", 1.0};
                bool ignored = false;
                if (sweepOne(problem, whole, centre, out.wholeSpan, ignored))
                    out.wholeKey = whole.key;
            }
            return out;
        }
    } catch (const std::exception&) {
        // A circuit the evaluator cannot take gives no reason; the caller has its own words.
    }
    return std::nullopt;
}

std::string outOfReachText(const OutOfReach& reach, const std::vector<std::string>& unknowns) {
    std::vector<std::string> names;
    for (const auto& k : unknowns)
        names.push_back(varSpan(k));
    std::string list = names.empty() ? "" : names.back();
    if (names.size() > 1)
        list = join(std::vector<std::string>(names.begin(), names.end() - 1), ", ") + " og " + list;
    std::string text = "<b>" + varSpan(reach.key) + " = " +
                       fmtValUnit(reach.given, unitOf(reach.key)) +
                       "</b> kan ikke nås i dette kredsløb: uanset hvad " + list + " er, " +
                       spanPhrase(reach.key, reach.span, true) + ".";
    if (!reach.wholeKey.empty())
        text += " Det kræver " + varSpan(reach.wholeKey) + " = " +
                fmtValUnit(reach.wholeNeeded, "Ω") + ", men " +
                spanPhrase(reach.wholeKey, reach.wholeSpan, false) + ".";
    return text;
}

} // namespace fl
