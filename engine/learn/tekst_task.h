#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/sheet_images.h"
#include "learn/answer_basis.h"
#include "learn/tekst_given.h"

// Text tasks: exam-style stories with lettered sub-questions that build on each other.
namespace fl {

using TekstValues = std::map<std::string, double>;

// One sub-question. The maker fills label to basis; the page owns the last five fields.
struct TekstStep {
    TekstStep() = default;
    TekstStep(std::string question, std::string key, std::string expression, std::string unit,
              std::string hint);

    std::string question;
    std::string key;        // the answer is stored under it for later steps
    std::string expression; // expression language, written with quantity keys
    std::string unit;       // "F" is answered in µF, "vindinger" worked without a unit
    std::string hint;
    std::function<std::string(const TekstValues&)> explain; // opens the worked solution
    std::string label;
    double value = 0;
    double scale = 1.0;
    std::string displayUnit;
    std::string workedHtml; // its "m:N" sources name positions in TekstTask::images
    AnswerBasis basis;      // what the answer is worked from, for the hints
    std::string answerText;
    std::string feedbackHtml;
    bool counted = false;
    bool firstRight = false; // the counted (first readable) answer was right
    bool solved = false;
};

// What a generator returns.
struct TekstGen {
    TekstValues values; // in the story's units (minutes, mm², o/min ...)
    std::vector<TekstGiven> givens;
    std::string story;
    std::vector<TekstStep> steps;
};

struct TekstEntry {
    std::string id; // content key "tekst:" + id
    std::string title;
    std::function<TekstGen()> make;
};

struct TekstTask {
    std::string id;
    std::string title;
    std::string story;
    std::vector<TekstGiven> givens;
    std::vector<TekstStep> steps;
    bool ok = false;
    // The formulas and figures the steps' worked HTML refers to. They belong to the sheet run
    // in which the task was made, so a later sheet must embed them again (fl::embedSheet).
    SheetImages images;
};

// The eight story types in the order the page lists them; the same whatever the policy.
const std::vector<TekstEntry>& tekstRegistry();

} // namespace fl
