#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/sheet_blocks.h"
#include "explain/formula_steps.h"

// Small pieces the dimensioning solvers use to build their working and their notes.

namespace fl {

// A titled section of working: (title, HTML body), as stepsHtml shows it.
using SectionPair = std::pair<std::string, std::string>;

// One evaluation of a sheet step: the key it finds, its formula and the result's unit.
struct FormulaTriple {
    std::string key;
    std::string formula;
    std::string unit;
};

// "explanation: K = given, formlen giver computed" – a soft consistency note.
std::string checkLine(const StepMismatch& check);

// Appends the token's number (NaN when unreadable) unless it is blank, then empties it.
void flushValueToken(std::string& token, std::vector<double>& values);

// Appends (title, working of key = formula). An evaluation error passes on; nothing is
// appended then.
void addStepPair(std::vector<SectionPair>& sections, std::map<std::string, double>& values,
                 const std::set<std::string>& angleKeys, const std::string& title,
                 const std::string& key, const std::string& formula, const std::string& unit);

// Appends a sheet step: lead HTML, then the working of each triple in order. Each result is
// stored before the next triple runs. An evaluation error passes on; nothing is appended then.
void addSheetStep(std::map<std::string, double>& values, std::vector<SheetStep>& steps,
                  const std::string& title, const std::string& ref,
                  const std::vector<FormulaTriple>& triples, const std::string& lead);
// The same with angle keys, whose values the working shows with "°".
void addSheetStep(std::map<std::string, double>& values, const std::set<std::string>& angleKeys,
                  std::vector<SheetStep>& steps, const std::string& title, const std::string& ref,
                  const std::vector<FormulaTriple>& triples, const std::string& lead);

// "hl" for a key that was not given (so it was worked out), "" for a given one.
std::string notGivenClass(const std::set<std::string>& given, const std::string& key);
std::string notGivenClass(const std::map<std::string, double>& given, const std::string& key);

// The key holds a finite value.
bool finiteIn(const std::map<std::string, double>& values, const std::string& key);

} // namespace fl
