#include "catalogue/isolate.h"

#include <algorithm>

namespace fl {

const std::string noRealAnswerText =
    "Der findes intet reelt svar med disse tal. Tjek dem – fx skal hypotenusen være den "
    "længste side, og man kan ikke dividere med 0.";

const std::string tooLargeAnswerText =
    "Tallene er for store til at regne med – undervejs bliver et tal større, end programmet kan "
    "rumme. Tjek præfikserne og tierpotenserne.";

namespace {

// An auxiliary quantity of the main form that is computed from the target (s of Heron's
// formula holds a, b and c) makes the target occur more than once, so peeling it off the
// main form alone would give a wrong formula.
bool hiddenInAux(const FormulaEntry& entry, const NodePtr& mainExpr, const std::string& target) {
    for (const FormulaAux& a : entry.aux) {
        if (countVar(mainExpr, a.symbol) > 0 && countVar(parse(a.expr), target) > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

IsolatedForm isolateExplained(const FormulaEntry& entry, const std::string& target) {
    IsolatedForm out;
    if (entry.solved.empty()) {
        return out;
    }
    const auto& [mainSymbol, mainText] = entry.solved.front();
    NodePtr mainExpr = parse(mainText);
    if (target == mainSymbol) {
        out.expr = mainExpr;
        return out;
    }
    SolveSteps work;
    if (!hiddenInAux(entry, mainExpr, target) && solveFor(mainExpr, mainSymbol, target, work) &&
        work.result) {
        out.expr = work.result;
        out.solved = true;
        out.work = std::move(work);
        return out;
    }
    // The rows of a failed rearrangement are dropped; the catalogue's own form stands in.
    for (const auto& [symbol, text] : entry.solved) {
        if (symbol == target) {
            out.expr = parse(text);
            break;
        }
    }
    return out;
}

std::string quantityName(const FormulaEntry& entry, const std::string& symbol) {
    for (const FormulaVar& v : entry.vars) {
        if (v.symbol == symbol) {
            return v.name;
        }
    }
    for (const FormulaAux& a : entry.aux) {
        if (a.symbol == symbol) {
            return a.name;
        }
    }
    return "";
}

std::string figureClass(const std::string& target, const std::vector<std::string>& symbols,
                        const std::string& symbol) {
    if (symbol == target) {
        return "hl";
    }
    return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end() ? "" : "mut";
}

} // namespace fl
