#include "learn/formula_exercise.h"
#include "catalogue/formula_names.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "catalogue/feature_areas.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/ascii.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "core/typeset.h"
#include "learn/answer_basis.h"
#include "learn/formula_conditions.h"

namespace fl {

namespace {

constexpr int kFormulaAttempts = 80;
constexpr double kMaxVoltage = 1000; // the low-voltage limit
// A rounding of 0,1 % on the way may move a key by at most 0,4 %.
constexpr double kMaxCancellation = 4;

bool holdsFormulaSign(std::string_view inside) {
    for (std::string_view sign : {"=", "·", "/", "²", "√", "^"})
        if (inside.find(sign) != std::string_view::npos)
            return true;
    return false;
}

// The ")" that closes the "(" at `open`, counting nested pairs; npos when it is never closed.
std::size_t matchingBracket(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t j = open; j < text.size(); ++j) {
        if (text[j] == '(')
            ++depth;
        else if (text[j] == ')' && --depth == 0)
            return j;
    }
    return std::string::npos;
}

double pick(std::initializer_list<double> values) {
    return randomPick(std::vector<double>(values));
}

FormulaExerciseProbe& formulaProbe() {
    static FormulaExerciseProbe p;
    return p;
}

} // namespace

void setFormulaExerciseProbe(FormulaExerciseProbe p) {
    formulaProbe() = std::move(p);
}

std::string stripFormulaBrackets(const std::string& text) {
    // Searched by whole byte sequences: "−" and "√" share their first two bytes, so a
    // byte-wise character class would take one for the other. A bracket is taken out whole,
    // with the brackets inside it, so "Slip (s = (n_s − n) / n_s)" keeps no half of it.
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '(') {
            const std::size_t close = matchingBracket(text, i);
            if (close != std::string::npos &&
                holdsFormulaSign(std::string_view(text).substr(i + 1, close - i - 1))) {
                while (!out.empty() && isAsciiBlank(out.back()))
                    out.pop_back();
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return trim(out);
}

std::string exerciseTitle(const FormulaEntry& entry, const std::string& asked) {
    std::string title = stripFormulaBrackets(entry.title);
    const std::string topic = entry.category.empty() ? entry.group : entry.category;
    if (contains(title, "="))
        title = topic;
    if (!asked.empty()) {
        // What follows a colon says what is found ("halv effekt"): a task keeps the topic.
        if (const std::size_t colon = title.find(':'); colon != std::string::npos)
            title = trim(title.substr(0, colon));
        // A title naming the principal quantity names another than the one asked.
        const FormulaVar* principal =
            entry.solved.empty() ? nullptr : findFormulaVar(entry, entry.solved.front().first);
        if (principal && asked != principal->symbol && !principal->name.empty() &&
            contains(lower(title), lower(principal->name)))
            title = topic;
    }
    return subscripts(title);
}

double drawVariableValue(const std::string& symbol, const std::string& unit,
                         const FormulaEntry& entry) {
    if (auto it = entry.defaults.find(symbol); it != entry.defaults.end())
        return parseNumber(it->second);
    if (startsWith(symbol, "cosphi"))
        return roundTo(uniform(0.5, 0.95), 2);
    if (symbol == "eta")
        return roundTo(uniform(0.6, 0.97), 2);
    if (unit == "o/min")
        return symbol == "n_s" ? pick({3000, 1500, 1000, 750}) : randomMotorSpeed();
    if (unit == "Nm")
        return round3(uniform(2, 150));
    if (unit == "rad/s")
        return round3(uniform(100, 2500));
    if (symbol == "p")
        return pick({1, 2, 3, 4});
    if (symbol == "k_st")
        return pick({5, 6, 7, 8});
    if (unit == "kr/kWh")
        return pick({1.5, 2, 2.5, 3});
    if (unit == "kW")
        return round3(uniform(0.05, 5));
    if (unit == "h")
        return std::round(uniform(2, 2000));
    if (unit == "h/dag")
        return std::round(uniform(1, 24));
    if (unit == "dage")
        return pick({30, 90, 180, 365});
    if (unit == "kr" || unit == "kr/år")
        return std::round(uniform(100, 20000));
    if (unit == "år")
        return round3(uniform(1, 15));
    if (unit == "s")
        return std::round(uniform(10, 3600));
    if (symbol == "n")
        return std::floor(uniform(3, 9));
    if (symbol == "N1" || symbol == "N2")
        return std::round(uniform(20, 800));
    // A Danish installation's three-phase net is 3 × 400 V; a phase sees 230 or 400 V.
    if (symbol == "U_N")
        return 400;
    if (symbol == "U_F")
        return pick({230, 400});
    if (unit == "V")
        return pick({6, 12, 24, 48, 110, 230, 400});
    if (unit == "A")
        return round3(uniform(0.2, 16));
    if (unit == "Ω")
        return randomStandardValue(1, 4700);
    if (unit == "W")
        return round3(uniform(10, 4000));
    if (unit == "VA" || unit == "VAr")
        return round3(uniform(50, 4000));
    if (unit == "H")
        return pick({0.02, 0.05, 0.08, 0.1, 0.15, 0.2, 0.3, 0.5});
    if (unit == "F")
        return pick({4.7, 10, 22, 33, 47, 68, 100}) * 1e-6;
    if (unit == "Hz")
        return 50;
    // A circle's segment of a small angle is a sliver: sector and triangle nearly cancel.
    if (unit == "°" && entry.id == "segment")
        return std::round(uniform(80, 160));
    if (unit == "°")
        return std::round(uniform(15, 75));
    if (unit == "mm²")
        return pick({1.5, 2.5, 4, 6, 10});
    if (unit == "mm")
        return pick({1.4, 1.8, 2.3, 2.8});
    if (unit == "m")
        return std::round(uniform(10, 120));
    if (unit == "%")
        return round3(uniform(1, 5));
    return roundTo(uniform(2, 40), 1);
}

std::map<std::string, double> drawFormulaValues(const FormulaEntry& entry) {
    std::map<std::string, double> values;
    if (entry.generator)
        values = entry.generator();
    const std::string& main = entry.solved.front().first;
    values.erase(main);
    for (const FormulaVar& v : entry.vars) {
        if (v.symbol == main || values.contains(v.symbol))
            continue;
        values[v.symbol] = drawVariableValue(v.symbol, v.unit, entry);
    }
    return values;
}

std::string askedName(const std::string& name, double answer) {
    std::string text = name;
    // Innermost brackets, left to right; a dropped one takes the blank before it.
    for (std::size_t open = text.find('('); open != std::string::npos;) {
        const std::size_t close = text.find_first_of("()", open + 1);
        if (close == std::string::npos)
            break;
        if (text[close] == '(') {
            open = close;
            continue;
        }
        bool givesAway = false;
        const std::string inside = text.substr(open + 1, close - open - 1);
        for (std::size_t at = inside.find_first_of("0123456789"); at != std::string::npos;) {
            std::size_t end = inside.find_first_not_of("0123456789.,", at);
            if (end == std::string::npos)
                end = inside.size();
            // A number ends before a comma or point that no digit follows ("C = 10, D = 20").
            std::size_t last = end;
            while (last > at && !isAsciiDigit(inside[last - 1]))
                --last;
            const double number = parseNumber(inside.substr(at, last - at));
            givesAway = givesAway || (std::isfinite(number) &&
                                      std::fabs(number - answer) <= 0.02 * std::fabs(answer));
            at = inside.find_first_of("0123456789", end);
        }
        if (givesAway) {
            const std::size_t from = open > 0 && text[open - 1] == ' ' ? open - 1 : open;
            text.erase(from, close + 1 - from);
            open = text.find('(', from);
        } else {
            open = text.find('(', close + 1);
        }
    }
    return inSentence(trim(text));
}

std::string formulaQuestionHtml(const FormulaEntry& entry,
                                const std::map<std::string, double>& known,
                                const std::string& unknown, double answer) {
    std::string q;
    if (const std::string conditions = formulaConditions(entry.id, unknown); !conditions.empty())
        q += "<p class=\"hint0\">" + conditions + "</p>";
    q += "<div class=\"known\">";
    for (const FormulaVar& var : entry.vars) {
        auto it = known.find(var.symbol);
        if (it == known.end())
            continue;
        const bool farad = var.unit == "F";
        q += "<div>" + varSpan(var.symbol) + " = " +
             fmtValUnit(farad ? it->second * 1e6 : it->second, farad ? "µF" : var.unit) +
             " <span class=\"crumb\">– " + subscripts(withDecimalSign(var.name)) + "</span></div>";
    }
    const FormulaVar* unknownVar = findFormulaVar(entry, unknown);
    q += "</div><p class=\"hint0\">Find <b>" + varSpan(unknown) + "</b> – " +
         subscripts(
             withDecimalSign(askedName(unknownVar ? unknownVar->name : std::string(), answer))) +
         ".</p>";
    return q;
}

namespace {

// Values a student meets in an installation: low voltage (at most 1000 V) and a transformer
// that does change the voltage.
bool realistic(const FormulaEntry& entry, const std::map<std::string, double>& values) {
    for (const FormulaVar& var : entry.vars) {
        const auto it = values.find(var.symbol);
        if (var.unit == "V" && it != values.end() && it->second > kMaxVoltage)
            return false;
    }
    const auto u1 = values.find("U1");
    const auto u2 = values.find("U2");
    return u1 == values.end() || u2 == values.end() ||
           std::abs(u1->second - u2->second) > 1e-9 * u1->second;
}

// The unknown worked from the given values, through the formula's helper quantities. Only
// the hints read it: a working it cannot follow leaves it knowing the key alone.
AnswerBasis formulaBasis(const FormulaEntry& entry, const std::map<std::string, double>& known,
                         const std::string& unknown, double answer) {
    AnswerBasis basis;
    try {
        std::map<std::string, double> values = known;
        std::vector<WorkingStep> working;
        for (const FormulaAux& aux : entry.aux) {
            values[aux.symbol] = evaluate(parse(aux.expr), values);
            working.emplace_back(aux.symbol, aux.expr);
        }
        for (const auto& [symbol, expression] : entry.solved)
            if (symbol == unknown)
                working.emplace_back(symbol, expression);
        values[unknown] = answer;
        basis = answerBasis(working, values);
    } catch (const std::exception&) {
        basis = AnswerBasis{};
    }
    basis.key = unknown;
    return basis;
}

// How many times a rounding of a worked intermediate value shows in the key: the largest
// part of a sum beside the sum, for the parts a student works out first (E / I − R_y, or
// Z² − X_L² under a root). Bare given values are taken as shown and move nothing.
double cancellation(const NodePtr& node, const std::map<std::string, double>& values) {
    if (!node || node->kind == Node::Num || node->kind == Node::Pi || node->kind == Node::Var)
        return 1;
    double worst = 1;
    const auto deeper = [&](const NodePtr& child) {
        worst = std::max(worst, cancellation(child, values));
    };
    if (node->kind == Node::Sum) {
        const double sum = std::abs(evaluate(node, values));
        for (const Term& t : node->terms) {
            deeper(t.node);
            if (t.node->kind != Node::Var && t.node->kind != Node::Num)
                worst = std::max(worst, std::abs(evaluate(t.node, values)) / sum);
        }
    }
    for (const Factor& f : node->factors)
        deeper(f.node);
    deeper(node->base);
    deeper(node->exponent);
    deeper(node->arg);
    return std::isfinite(worst) ? worst : HUGE_VAL;
}

// A value a teacher sets as it is rather than as a reading: a count, a frequency, a speed, an
// angle, a length in metres, a material constant, a motor's rated output, or a value of at
// most two digits (an E12 resistor, 230 V, 1,5 V). Asked back, it must come out as itself.
bool setAsItIs(const FormulaEntry& entry, const FormulaVar& var, double value) {
    if (var.count != WholeNumber::no || entry.defaults.contains(var.symbol) || var.symbol == "P_2")
        return true;
    for (const char* unit : {"Hz", "o/min", "°", "m"})
        if (var.unit == unit)
            return true;
    // 33 µF is 3,3e-5 only to the last bit of a double.
    return std::abs(roundSignificant(value, 2) - value) <= 1e-12 * std::abs(value);
}

// The same as shown with five significant digits and with two decimals, so that a value set as
// it is reads as itself under either rounding (3000 o/min, not 3000,01).
bool showsAsItself(double key, double set) {
    if (roundSignificant(key, 5) != roundSignificant(set, 5))
        return false;
    return std::abs(set) < 1 || std::abs(set) >= 1e7 || roundTo(key, 2) == roundTo(set, 2);
}

// A capacitor, a coil or a resistance is given as it is marked or measured, with three digits
// at most: 292 µF, not 292,44 µF; 83,3 Ω, not 83,333 Ω. A reactance is worked, not marked.
int mostShownDigits(const FormulaVar* var) {
    if (var && (var->unit == "F" || var->unit == "H" ||
                (var->unit == "Ω" && !startsWith(var->symbol, "X"))))
        return 3;
    return 5;
}

// One attempt; false when the draw is unusable.
bool attemptFormula(const FormulaEntry& entry, Exercise& ex) {
    const auto& [mainVar, mainExpr] = entry.solved.front();
    std::map<std::string, double> values = drawFormulaValues(entry);
    const std::map<std::string, double> drawnValues = values;

    std::map<std::string, double> scratch = values;
    for (const FormulaAux& aux : entry.aux)
        scratch[aux.symbol] = evaluate(parse(aux.expr), scratch);
    const double v = evaluate(parse(mainExpr), scratch);
    if (!std::isfinite(v) || v <= 0)
        return false;
    if ((mainVar == "cosphi" || mainVar == "eta") && v >= 1)
        return false;
    values[mainVar] = round3(v);
    if (!realistic(entry, values))
        return false;

    const auto& solved = entry.solved;
    std::uniform_int_distribution<std::size_t> which(0, solved.size() - 1);
    const auto& [unknown, unknownExpr] = solved[which(rng())];
    if (entry.altSolved.contains(unknown))
        return false;
    // A key that a rounding on the way moves by much is no fair question.
    std::map<std::string, double> scope = values;
    for (const FormulaAux& aux : entry.aux)
        scope[aux.symbol] = evaluate(parse(aux.expr), scope);
    if (cancellation(parse(unknownExpr), scope) > kMaxCancellation)
        return false;
    const FormulaVar* unknownVar = findFormulaVar(entry, unknown);
    const double drawn = values.contains(unknown) ? values.at(unknown) : NAN;
    const bool asItIs = unknown != mainVar && unknownVar && setAsItIs(entry, *unknownVar, drawn);

    // The main value is shown with three digits, or with as many more (up to the five a
    // question shows, three for a component) as it takes for a value set as it is to come
    // back as itself.
    const int mostDigits = mostShownDigits(findFormulaVar(entry, mainVar));
    // A given that a rounding would write cut short makes the working beside it false.
    for (const auto& [symbol, value] : values)
        if (symbol != mainVar && symbol != unknown && !writtenInFull(value))
            return false;
    std::map<std::string, double> known;
    WorkedSolution worked;
    for (int digits = 3;; ++digits) {
        if (unknown != mainVar) {
            values[mainVar] = roundSignificant(v, digits);
            if (!writtenInFull(values[mainVar])) {
                if (!asItIs || digits >= mostDigits)
                    return false;
                continue;
            }
        }
        known.clear();
        std::map<std::string, std::string> texts;
        for (const FormulaVar& var : entry.vars) {
            if (var.symbol == unknown)
                continue;
            auto it = values.find(var.symbol);
            const double value = it == values.end() ? 0.0 : it->second;
            known[var.symbol] = value;
            // A capacitance as a student types it, in µF.
            texts[var.symbol] = var.unit == "F" ? fmtPrecise(value * 1e6) + "u" : fmtPrecise(value);
        }
        resetSheetImages();
        worked = explainFormula(entry, known, texts, unknown);
        if (!std::isfinite(worked.value) || worked.value <= 0)
            return false;
        if (!asItIs || showsAsItself(worked.value, drawn))
            break;
        if (digits >= mostDigits)
            return false;
    }
    ex = Exercise{};
    ex.valid = true;
    ex.kind = "formel";
    ex.title = exerciseTitle(entry, unknown);
    ex.crumb = entry.bookPage == standardFormulaPage ? "Standardformel"
                                                     : pageRef(entry.bookPage, "Formelsamling");
    for (const FormulaVar& var : entry.vars)
        if (auto it = known.find(var.symbol); it != known.end())
            ex.givens.push_back(TekstGiven{var.unit, it->second, var.symbol});
    ex.questionHtml = formulaQuestionHtml(entry, known, unknown, worked.value);
    ex.formulaHtml =
        "<div class=\"eq\">" + varSpan(mainVar) + " = " + mathImg(parse(mainExpr)) + "</div>";
    ex.answer = worked.value;
    ex.unit = unknownVar ? unknownVar->unit : std::string();
    if (ex.unit == "F") {
        ex.unit = "µF";
        ex.scale = 1e-6;
    }
    ex.solutionHtml = worked.html;
    ex.topicKey = formulaCategory(entry);
    ex.formulaId = entry.id;
    ex.basis = formulaBasis(entry, known, unknown, worked.value);
    if (formulaProbe())
        formulaProbe()(drawnValues, unknown);
    return true;
}

} // namespace

Exercise makeFormulaExercise(const std::string& group, const std::string& category) {
    std::vector<const FormulaEntry*> candidates;
    for (const FormulaEntry& entry : formulaCatalogue()) {
        const std::string& cat = entry.category.empty() ? std::string("Andet") : entry.category;
        if ((group.empty() || group == entry.group) && (category.empty() || category == cat) &&
            !entry.solved.empty() && formulaUnlocked(entry))
            candidates.push_back(&entry);
    }
    if (candidates.empty())
        return {};
    std::uniform_int_distribution<std::size_t> which(0, candidates.size() - 1);
    for (int i = 0; i < kFormulaAttempts; ++i) {
        const FormulaEntry& entry = *candidates[which(rng())];
        try {
            Exercise ex;
            if (attemptFormula(entry, ex))
                return ex;
        } catch (const std::exception&) {
            // an expression or explanation error costs the attempt
        }
    }
    return {};
}

} // namespace fl
