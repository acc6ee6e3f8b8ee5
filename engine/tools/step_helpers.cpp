/*
 * Turns formulas and typed tokens into the working and number lists that solvers put in their
 * answers. Both addSheetStep overloads go through addStep, which evaluates its formulas in order
 * against one shared values map, so a later formula can use an earlier result. notGivenClass and
 * finiteIn only look a key up and change nothing.
 */
#include "tools/step_helpers.h"

#include <cmath>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "core/text_util.h"

namespace fl {

std::string checkLine(const StepMismatch& check) {
    return check.step.explanation + ": " + varSpan(check.step.key) + " = " + fmtNum(check.held, 5) +
           ", formlen giver " + fmtNum(check.computed, 5);
}

void flushValueToken(std::string& token, std::vector<double>& values) {
    // A blank token, as left by two separators in a row, adds no entry; clearing it either way
    // lets the caller reuse the string.
    if (!trim(token).empty())
        values.push_back(parseNumber(token));
    token.clear();
}

void addStepPair(std::vector<SectionPair>& sections, std::map<std::string, double>& values,
                 const std::set<std::string>& angleKeys, const std::string& title,
                 const std::string& key, const std::string& formula, const std::string& unit) {
    // Evaluated before the append, so a throw leaves sections as it was.
    auto html = stepEvalText(key, formula, values, unit, &angleKeys).html;
    sections.emplace_back(title, std::move(html));
}

namespace {

void addStep(std::map<std::string, double>& values, const std::set<std::string>* angleKeys,
             std::vector<SheetStep>& steps, const std::string& title, const std::string& ref,
             const std::vector<FormulaTriple>& triples, const std::string& lead) {
    // The body is built apart from steps, so an error in a later triple drops the whole step,
    // while results of earlier triples stay in values.
    std::string body = lead;
    for (const auto& t : triples)
        body += stepEvalText(t.key, t.formula, values, t.unit, angleKeys).html;
    steps.push_back({title, ref, body, "", ""});
}

} // namespace

void addSheetStep(std::map<std::string, double>& values, std::vector<SheetStep>& steps,
                  const std::string& title, const std::string& ref,
                  const std::vector<FormulaTriple>& triples, const std::string& lead) {
    // A null set means that no key is an angle.
    addStep(values, nullptr, steps, title, ref, triples, lead);
}

void addSheetStep(std::map<std::string, double>& values, const std::set<std::string>& angleKeys,
                  std::vector<SheetStep>& steps, const std::string& title, const std::string& ref,
                  const std::vector<FormulaTriple>& triples, const std::string& lead) {
    addStep(values, &angleKeys, steps, title, ref, triples, lead);
}

std::string notGivenClass(const std::set<std::string>& given, const std::string& key) {
    return given.count(key) ? "" : "hl";
}

std::string notGivenClass(const std::map<std::string, double>& given, const std::string& key) {
    return given.count(key) ? "" : "hl";
}

bool finiteIn(const std::map<std::string, double>& values, const std::string& key) {
    // A missing key, NaN and infinity all give false, so after a true answer at() cannot throw.
    const auto it = values.find(key);
    return it != values.end() && std::isfinite(it->second);
}

} // namespace fl
