#include "learn/circuit_exercise.h"

#include <cmath>
#include <random>
#include <vector>

#include "catalogue/feature_areas.h"
#include "catalogue/random_values.h"
#include "catalogue/units.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_picture.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "learn/answer_basis.h"
#include "learn/circuit_kinds.h"
#include "learn/circuit_slips.h"
#include "solve/circuit_solve.h"

namespace fl {

namespace {

constexpr int kCircuitAttempts = 20;

std::function<void(Circuit&)>& probe() {
    static std::function<void(Circuit&)> p;
    return p;
}

// Puts a copy of the working circuit back when it goes out of scope, however the attempt ends.
class WorkingCircuitKeeper {
public:
    WorkingCircuitKeeper() : saved_(cloneCircuit(currentCircuit())) {}
    ~WorkingCircuitKeeper() { setCurrentCircuit(saved_); }
    WorkingCircuitKeeper(const WorkingCircuitKeeper&) = delete;
    WorkingCircuitKeeper& operator=(const WorkingCircuitKeeper&) = delete;

private:
    Circuit saved_;
};

std::size_t drawIndex(std::size_t n) {
    std::uniform_int_distribution<std::size_t> which(0, n - 1);
    return which(rng());
}

double sourceValue(const Circuit& c, const std::string& field) {
    const auto it = c.src.find(field);
    return it == c.src.end() ? NAN : parseNumber(it->second);
}

std::string sourceText(const Circuit& c, const std::string& field) {
    const auto it = c.src.find(field);
    return it == c.src.end() ? "" : trim(it->second);
}

// A circuit's answers come from the solve, not from one formula: they are worked from the
// given values and the kinds of component drawn. Squares come in with the powers, roots,
// squares and 2·π with the impedances of alternating current. The values are shown as drawn,
// so rounding them moves nothing.
AnswerBasis circuitBasis(const Circuit& c, const std::string& key,
                         const std::vector<TekstGiven>& givens) {
    AnswerBasis basis;
    basis.key = key;
    for (const TekstGiven& g : givens)
        basis.names.insert(g.symbol);
    forEachNode(c.root, [&](const CNodePtr& node) {
        if (node->kind == "R" || node->kind == "L" || node->kind == "C")
            basis.names.insert(node->kind);
    });
    const bool ac = c.mode == "ac";
    basis.twoPi = ac && (basis.names.contains("L") || basis.names.contains("C"));
    basis.root = ac;
    basis.square = ac || key.starts_with("P");
    // Resistances in parallel added as in series: the sum of them all for the total, and the
    // current that sum would let through.
    bool parallel = false;
    double sum = 0;
    forEachNode(c.root, [&](const CNodePtr& node) {
        parallel = parallel || (node->isGroup && node->kind == "P");
        sum += node->kind == "R" ? parseNumber(node->value) : 0;
    });
    if (!ac && parallel && std::isfinite(sum)) {
        if (key == "R_tot")
            basis.seriesValue = sum;
        else if (key == "I")
            basis.seriesValue = sourceValue(c, "U") / sum;
    }
    return basis;
}

// One attempt on the working circuit; the empty exercise when it fails.
Exercise attemptCircuit(const std::string& kind, const CircuitExerciseKind& row) {
    Circuit generated = row.make();
    if (probe())
        probe()(generated);
    setCurrentCircuit(generated);
    Circuit& c = currentCircuit();
    c.src["f"] = "50";
    renumberCircuit();
    resetSheetImages();
    double width = 0;
    double height = 0;
    const std::string svg = circuitSvg(nullptr, nullptr, nullptr, &width, &height);
    const CircuitSolution solution = solveCurrentCircuit();

    const auto& [key, wording] = row.asks[drawIndex(row.asks.size())];
    const auto found = solution.values.find(key);
    const double answer = found == solution.values.end() ? NAN : found->second;
    if (!solution.message.empty() || !std::isfinite(answer) || answer <= 0)
        return {};
    // Near resonance a coil or capacitor can carry many times the supply voltage; a task
    // keeps to circuits where no part sees more than the source gives.
    const double supply = sourceValue(c, "U");
    for (const auto& [k, v] : solution.values)
        if (unitForSymbol(k) == "V" && std::isfinite(v) && v > supply * (1 + 1e-9))
            return {};

    const bool ac = c.mode == "ac";
    Exercise ex;
    ex.valid = true;
    ex.kind = "kreds";
    ex.title = row.title;
    ex.crumb = ac ? "Vekselstrøm" : "Jævnstrøm";
    ex.givens.push_back({"V", sourceValue(c, "U"), "U"});
    if (ac)
        ex.givens.push_back({"Hz", sourceValue(c, "f"), "f"});
    if (!sourceText(c, "I").empty())
        ex.givens.push_back({"A", sourceValue(c, "I"), "I"});

    std::vector<std::string> givenTexts;
    for (const TekstGiven& g : ex.givens)
        givenTexts.push_back(varSpan(g.symbol) + " = " + fmtValUnit(g.value, g.unit));
    std::string question = figImg(svg, width, height, 500);
    question += "<p class=\"hint0\">Givet: " + join(givenTexts, ", ") +
                ". Komponenternes værdier står på tegningen.";
    if (!row.note.empty())
        question += " " + withDecimalSign(row.note);
    // The wording names the quantity in words; its symbol follows once.
    question += "</p><p class=\"hint0\">Find <b>" + wording + "</b> (" + varSpan(key) + ").</p>";
    ex.questionHtml = std::move(question);

    ex.answer = answer;
    ex.unit = unitForSymbol(key);
    if (ex.unit == "F") {
        ex.unit = "µF";
        ex.scale = 1e-6;
    }
    ex.solutionHtml = solution.worksheet;
    ex.topicKey = "circ:" + kind + "|" + row.title;
    ex.basis = circuitBasis(c, key, ex.givens);
    ex.basis.slips = circuitSlips(c, key, answer);
    forEachNode(c.root, [&](const CNodePtr& node) {
        if (!node->isGroup)
            ex.setting += node->label + "=" + node->value + "/" + node->ownR + ";";
    });
    return ex;
}

} // namespace

void setCircuitExerciseProbe(std::function<void(Circuit&)> p) {
    probe() = std::move(p);
}

Exercise makeCircuitExercise(const std::string& kind, const std::string& title) {
    std::vector<const CircuitExerciseKind*> candidates;
    for (const CircuitExerciseKind& row : circuitExerciseKinds(kind))
        if ((title.empty() || title == row.title) &&
            contentUnlocked("circ:" + kind + "|" + row.title))
            candidates.push_back(&row);
    if (candidates.empty())
        return {};

    WorkingCircuitKeeper keeper;
    for (int i = 0; i < kCircuitAttempts; ++i) {
        const CircuitExerciseKind& row = *candidates[drawIndex(candidates.size())];
        try {
            Exercise ex = attemptCircuit(kind, row);
            if (ex.valid)
                return ex;
        } catch (const std::exception&) {
            // A generator, drawing or solve that throws costs one attempt, like a bad draw.
        }
    }
    return {};
}

} // namespace fl
