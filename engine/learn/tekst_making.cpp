#include "learn/tekst_making.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "catalogue/feature_areas.h"
#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "learn/answer_basis.h"

namespace fl {

namespace {

constexpr int kTekstAttempts = 30;
constexpr std::string_view kLabels = "abcdefgh";

bool isOpen(const TekstEntry& entry) {
    return contentUnlocked("tekst:" + entry.id);
}

std::vector<const TekstEntry*> candidates(const std::string& choice,
                                          const std::vector<TekstEntry>& entries) {
    std::vector<const TekstEntry*> out;
    for (const TekstEntry& e : entries)
        if ((choice.empty() || choice == "alle" || choice == e.id) && isOpen(e))
            out.push_back(&e);
    if (out.empty())
        for (const TekstEntry& e : entries)
            if (isOpen(e))
                out.push_back(&e);
    if (out.empty())
        for (const TekstEntry& e : entries)
            out.push_back(&e);
    return out;
}

// Works one step out in W and fills the maker's fields; throws when it cannot.
void workTekstStep(TekstStep& step, std::size_t position, TekstValues& w) {
    // The working opens with the rule the hint gives, so the solution says why as the hint does.
    const std::string explanation = step.explain ? "<p class=\"hint0\">" + step.explain(w) + "</p>"
                                    : step.hint.empty()
                                        ? std::string()
                                        : "<p class=\"hint0\">" + subscripts(step.hint) + "</p>";
    const std::string unit = step.unit == "vindinger" ? std::string() : step.unit;
    const StepResult r = stepEvalText(step.key, step.expression, w, unit, nullptr);
    // A task's answer below 1e-12 of its unit is no task for a student, though now worked out.
    if (!std::isfinite(r.value) || r.value < 1e-12)
        throw std::runtime_error("ugyldigt");

    const bool farad = step.unit == "F";
    step.label = std::string(1, kLabels[position]);
    step.value = r.value;
    step.scale = farad ? 1e-6 : 1.0;
    step.displayUnit = farad ? "µF" : step.unit;
    const std::string closing =
        farad ? eqTable({{"", "= <b>" + fmtValUnit(r.value * 1e6, "µF") + "</b>", "", true}})
              : std::string();
    step.workedHtml = explanation + r.html + closing;
}

// One attempt; the images its working registers go to the current sheet image list.
TekstTask attemptTekst(const TekstEntry& entry) {
    TekstGen gen = entry.make();
    if (gen.steps.size() > kLabels.size())
        throw std::length_error("for mange delspørgsmål");
    TekstValues w = gen.values;
    for (std::size_t d = 0; d < gen.steps.size(); ++d)
        workTekstStep(gen.steps[d], d, w);
    std::vector<WorkingStep> working;
    for (TekstStep& step : gen.steps) {
        working.emplace_back(step.key, step.expression);
        step.basis = answerBasis(working, w);
    }
    TekstTask task;
    task.id = entry.id;
    task.title = entry.title;
    task.story = std::move(gen.story);
    task.givens = std::move(gen.givens);
    task.steps = std::move(gen.steps);
    task.ok = true;
    return task;
}

// Gives the caller's sheet image list back when the maker ends, also by an exception.
class ImagesAside {
public:
    ImagesAside() : saved_(std::exchange(sheetImages(), SheetImages{})) {}
    ~ImagesAside() { sheetImages() = std::move(saved_); }
    ImagesAside(const ImagesAside&) = delete;
    ImagesAside& operator=(const ImagesAside&) = delete;

private:
    SheetImages saved_;
};

// The stories of the last tasks made, so that ten in a row are ten different tasks.
std::deque<std::string>& recentStories() {
    static std::deque<std::string> stories;
    return stories;
}

void remember(const std::string& story) {
    constexpr std::size_t kRemembered = 9;
    recentStories().push_back(story);
    if (recentStories().size() > kRemembered)
        recentStories().pop_front();
}

} // namespace

TekstTask makeTekstTask(const std::string& choice, const std::vector<TekstEntry>& entries) {
    try {
        const std::vector<const TekstEntry*> pool = candidates(choice, entries);
        if (pool.empty())
            return {};
        // The working registers its formulas in a list of its own, which the task keeps, so
        // neither the caller's sheet nor a dropped attempt leaves stray images behind.
        ImagesAside aside;
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        TekstTask repeat;
        for (int i = 0; i < kTekstAttempts; ++i) {
            resetSheetImages();
            try {
                TekstTask task = attemptTekst(*pool[pick(rng())]);
                task.images = std::exchange(sheetImages(), SheetImages{});
                // A story of the last few comes only when the lists hold no other.
                if (std::find(recentStories().begin(), recentStories().end(), task.story) !=
                    recentStories().end()) {
                    if (!repeat.ok)
                        repeat = std::move(task);
                    continue;
                }
                remember(task.story);
                return task;
            } catch (...) {
                // A failed attempt costs one try; the next draws anew.
            }
        }
        if (repeat.ok)
            return repeat;
    } catch (...) {
        // Only the policy or an allocation can fail here; the caller gets no task either way.
    }
    return {};
}

Exercise tekstStepExercise(const TekstTask& task, const TekstStep& step) {
    Exercise ex;
    ex.title = task.title;
    ex.questionHtml = task.story + " " + step.question;
    ex.unit = step.displayUnit;
    ex.topicKey = "tekst:" + task.id;
    ex.givens = task.givens;
    ex.answer = step.value;
    ex.scale = step.scale;
    ex.basis = step.basis;
    ex.basis.key = step.key; // the quantity asked, whatever the basis knows
    return ex;
}

std::function<TekstTask(const std::string&)>& tekstTaskSource() {
    static std::function<TekstTask(const std::string&)> source;
    return source;
}

TekstTask makeTekstTask(const std::string& choice) {
    if (tekstTaskSource())
        return tekstTaskSource()(choice);
    return makeTekstTask(choice, tekstRegistry());
}

} // namespace fl
