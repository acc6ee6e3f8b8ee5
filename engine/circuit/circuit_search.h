#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit_givens.h"
#include "circuit/circuit_model.h"

// The numeric search for unknown component values that hang together through the whole
// circuit: the given quantities a trial must reproduce, how far a trial misses them, and a
// damped Gauss-Newton search on the logarithms of the unknowns from a grid of start guesses.

namespace fl {

// A given quantity that the computed circuit must reproduce.
struct SearchTarget {
    std::string key;
    double value = 0;
};

// The given quantities that the whole-circuit computation derives from the component values
// and the source voltage, in ascending key order. values is the solve's working copy;
// givenKeys, componentIndex and givenValues come from its GivenContext.
std::vector<SearchTarget>
searchTargets(const ValuesMap& values, const std::vector<std::string>& unknowns,
              const SameValuePairs& sameAs, bool ac, const std::set<std::string>& givenKeys,
              const std::map<std::string, CNodePtr>& componentIndex, const ValuesMap& givenValues);

// values with each unknown set to its trial value and each same-value key set from its
// referenced key, repeated until nothing changes, so chains resolve in any order.
ValuesMap buildTrialValues(const ValuesMap& values, const std::vector<std::string>& unknowns,
                           const std::vector<double>& trial, const SameValuePairs& sameAs);

// Everything one search works on.
struct SearchProblem {
    ValuesMap values;
    std::vector<std::string> unknowns;
    std::vector<SearchTarget> targets;
    SameValuePairs sameAs;
    bool ac = false;
};

// One residual per target for the trial values exp(x): 5·(computed − given) for "cosphi",
// the computed value itself for a target given as 0, else ln(|computed| / |given|). False
// when the circuit cannot be computed, a target is not computed or a residual is not finite.
// The plain form, through buildTrialValues and computeWholeCircuit.
bool trialResiduals(const SearchProblem& problem, const std::vector<double>& x,
                    std::vector<double>& residuals);

// The same residuals from the working circuit's structure prepared once, without maps or
// key texts per trial; it does not touch the tree.
class TrialEvaluator {
public:
    explicit TrialEvaluator(const SearchProblem& problem);
    ~TrialEvaluator();
    TrialEvaluator(const TrialEvaluator&) = delete;
    TrialEvaluator& operator=(const TrialEvaluator&) = delete;

    bool residuals(const double* x, std::vector<double>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct SearchSolution {
    std::vector<double> values;            // one per unknown
    std::vector<std::vector<double>> path; // accepted trial points, start first
    double cost = 0;
};

// The start points in logarithms: each unknown's start values by its kind (resistor, coil,
// capacitor, own resistance "R_…", source voltage "U"), the first unknown varying slowest,
// at most the first 400; empty when an unknown's kind has no start values.
std::vector<std::vector<double>> searchStartPoints(const std::vector<std::string>& unknowns);

// Every distinct solution reached from the start-guess grid, in the order found.
std::vector<SearchSolution> numericSearch(const ValuesMap& values,
                                          const std::vector<std::string>& unknowns,
                                          const std::vector<SearchTarget>& targets,
                                          const SameValuePairs& sameAs, bool ac);

// A·delta = b by Gauss-Jordan elimination with partial pivoting; false when singular.
bool solveLinearSystem(std::vector<std::vector<double>> a, const std::vector<double>& b,
                       std::vector<double>& delta);

} // namespace fl
