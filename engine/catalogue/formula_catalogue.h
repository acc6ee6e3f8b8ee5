#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The formula collection: every formula with its variables and its solved forms.

namespace fl {

// How a quantity that counts things (cells, turns, pole pairs) is made a whole number when a
// formula solved for it gives a fraction: up where fewer would not be enough.
enum class WholeNumber { no, up, nearest };

struct FormulaVar {
    std::string symbol; // key in expressions and values maps, case-sensitive
    std::string name;   // Danish display name
    std::string unit;   // unit text as shown; empty for a dimensionless quantity
    WholeNumber count = WholeNumber::no;
};

// A helper quantity the solved forms use (half the perimeter of Heron's formula).
struct FormulaAux {
    std::string symbol;
    std::string expr; // computed from the formula's variables
    std::string name; // Danish, lower case
};

struct FormulaEntry {
    std::string id;
    std::string group; // "El-lære", "Matematik" or "Trefaset"
    std::string title;
    std::string bookPage;
    std::string keywords; // search words separated by single blanks
    std::string figureKey;
    std::string note;     // HTML, or empty
    std::string category; // topic inside the group, set after all entries are made
    std::vector<FormulaVar> vars;
    // (symbol, expression) per solvable variable; the first is the principal form.
    std::vector<std::pair<std::string, std::string>> solved;
    std::map<std::string, std::string> defaults; // input text as a user types it ("30m")
    std::vector<FormulaAux> aux;
    std::map<std::string, std::string> altSolved; // the other root of a two-root form
    std::string altTitle;
    std::string altText;
    // Plausible given values for an exercise; never gives the principal quantity.
    // Set by attachGenerators for the formulas that have one, empty for the others.
    std::function<std::map<std::string, double>()> generator;

    FormulaEntry() = default;
    FormulaEntry(std::string id, std::string group, std::string title, std::string bookPage,
                 std::string keywords, std::string figureKey, std::vector<FormulaVar> vars,
                 std::vector<std::pair<std::string, std::string>> solved, std::string note);
};

// The 118 entries in catalogue order, categories filled in.
std::vector<FormulaEntry> buildFormulaCatalogue();

// The catalogue, built on the first call and read-only afterwards.
const std::vector<FormulaEntry>& formulaCatalogue();

// Exact, case-sensitive lookups; null when there is no such id or symbol.
const FormulaEntry* findFormula(const std::string& id);
const FormulaVar* findFormulaVar(const FormulaEntry& entry, const std::string& symbol);

} // namespace fl
