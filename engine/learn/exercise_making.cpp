/*
 * Turns a set key or topic key into one numeric exercise, and decides when two exercises count as
 * the same task. makeExercise gives way to an installed exerciseSource; otherwise drawSetKey
 * settles the key, a key with a colon goes to makeExerciseForTopic, and a plain set name leads to
 * a formula group or a circuit kind. The empty exercise comes back when no set is available.
 */
#include "learn/exercise_making.h"
#include "catalogue/formula_names.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "catalogue/random_values.h"
#include "core/text_util.h"
#include "learn/circuit_exercise.h"
#include "learn/formula_exercise.h"
#include "learn/practice_stats.h"
#include "learn/topics.h"

namespace fl {

namespace {

// (group, category) or (circuit kind, title) of the rest of a topic key.
std::pair<std::string, std::string> splitTopic(const std::string& rest) {
    // Without a bar the second part is empty, which makeCircuitExercise takes as any title.
    const std::size_t bar = rest.find('|');
    if (bar == std::string::npos)
        return {rest, {}};
    return {rest.substr(0, bar), rest.substr(bar + 1)};
}

// The numbers of a formula task, given and found, smallest first.
std::vector<double> taskNumbers(const Exercise& ex) {
    // Sorting drops which number was asked for: 12 V and 4 Ω giving 3 A matches 12 V and 3 A
    // giving 4 Ω.
    std::vector<double> numbers;
    for (const TekstGiven& g : ex.givens)
        numbers.push_back(g.value);
    numbers.push_back(ex.answer);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A value turned round comes back through a result rounded to three digits.
bool nearlyEqual(double a, double b) {
    // Rounding to three digits moves a value by at most 0.5 %, the worst case being near 1.00. The
    // bound is relative, so it holds for microfarads and kilovolts alike.
    return std::abs(a - b) <= 0.005 * std::max(std::abs(a), std::abs(b));
}

} // namespace

bool sameTask(const Exercise& a, const Exercise& b) {
    if (a.kind != b.kind || a.topicKey != b.topicKey)
        return false;
    // The quantity asked for is not compared, so two questions on one circuit count as the same
    // task.
    if (a.kind == "kreds") {
        // The same kind at the same supply reads as the same task on a sheet.
        return a.setting == b.setting && !a.givens.empty() && !b.givens.empty() &&
               a.givens.front().symbol == b.givens.front().symbol &&
               a.givens.front().value == b.givens.front().value;
    }
    if (a.formulaId != b.formulaId)
        return false;
    const std::vector<double> x = taskNumbers(a);
    const std::vector<double> y = taskNumbers(b);
    // Given both end iterators, std::equal also returns false when the lists differ in length.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), nearlyEqual);
}

Exercise makeExerciseForTopic(const std::string& topicKey) {
    if (startsWith(topicKey, "sub:")) {
        auto [group, category] = splitTopic(topicKey.substr(4));
        return makeFormulaExercise(group, category);
    }
    if (startsWith(topicKey, "circ:")) {
        auto [kind, title] = splitTopic(topicKey.substr(5));
        return makeCircuitExercise(kind, title);
    }
    // Text-task keys never give a numeric exercise.
    return {};
}

std::function<Exercise(const std::string&)>& exerciseSource() {
    // Empty until a caller assigns through the returned reference.
    static std::function<Exercise(const std::string&)> source;
    return source;
}

std::string drawSetKey(const std::string& setKey) {
    std::string key = setKey;
    // Resolved first, so that a weak topic also passes the availability test below.
    if (key == "svag") {
        key = pickWeakTopic();
        if (key.empty())
            key = "alle";
    }
    if (!topicSetAvailable(key))
        key = "alle";
    if (key == "alle") {
        // The circuit sets are listed twice to weigh more: with all five available, they take four
        // draws in seven.
        std::vector<std::string> sets;
        for (const char* s : {"el", "ma", "tf", "dc", "ac", "dc", "ac"})
            if (topicSetAvailable(s))
                sets.emplace_back(s);
        if (sets.empty())
            return {};
        std::uniform_int_distribution<std::size_t> which(0, sets.size() - 1);
        key = sets[which(rng())];
    }
    return key;
}

Exercise makeExercise(const std::string& setKey) {
    if (exerciseSource())
        return exerciseSource()(setKey);
    const std::string key = drawSetKey(setKey);
    if (key.empty())
        return {};
    if (contains(key, ":"))
        return makeExerciseForTopic(key);
    if (key == "el")
        return makeFormulaExercise(groupElLaere, "");
    if (key == "ma")
        return makeFormulaExercise(groupMatematik, "");
    if (key == "tf")
        return makeFormulaExercise(groupTrefaset, "");
    // The set names "dc" and "ac" serve directly as the circuit kind.
    return makeCircuitExercise(key, "");
}

} // namespace fl
