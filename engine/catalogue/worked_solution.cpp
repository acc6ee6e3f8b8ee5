#include "catalogue/worked_solution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "catalogue/isolate.h"
#include "catalogue/quantity_ranges.h"
#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/simplify.h"
#include "core/step_eval.h"
#include "core/typeset.h"
#include "figures/formula_figure.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;
using Sections = std::vector<std::pair<std::string, std::string>>;

bool hasSolvedForm(const FormulaEntry& entry, const std::string& symbol) {
    return std::any_of(entry.solved.begin(), entry.solved.end(),
                       [&](const auto& pair) { return pair.first == symbol; });
}

double evaluateNear0(const NodePtr& expr, const Values& values) {
    const double x = evaluate(expr, values);
    return std::abs(x) < 1e-12 ? 0 : x;
}

std::string hint(const std::string& html) {
    return "<p class=\"hint0\">" + html + "</p>";
}

// The fewest significant digits (1–15) that write x exactly: 0,189 has three.
int significantDigits(double x) {
    for (int digits = 1; digits < 15; ++digits)
        if (roundSignificant(x, digits) == x)
            return digits;
    return 15;
}

// Danish number words for the digit counts a given value has.
std::string digitsText(int digits) {
    static const char* const words[] = {"ét ciffer",  "to cifre",  "tre cifre",
                                        "fire cifre", "fem cifre", "seks cifre"};
    return digits >= 1 && digits <= 6 ? words[digits - 1] : std::to_string(digits) + " cifre";
}

// A count the formula gives as a fraction, made whole: the hint says which way and why, and the
// principal quantity is worked again with the whole number, which working then holds. "" for a
// quantity that counts nothing and for a count that came out whole. A count a little above a
// whole number that gives the principal quantity back to the digits it is given with (two or
// more) is that number: the fraction comes from the given value's rounding, not from too few.
std::string wholeCountHtml(const FormulaEntry& entry, const FormulaVar* var,
                           const std::string& mainSymbol, const NodePtr& mainExpr, double value,
                           Values& working, const std::set<std::string>& angles) {
    if (!var || var->count == WholeNumber::no || !std::isfinite(value) || value <= 0)
        return "";
    const double nearest = std::round(value);
    // The last digits of a division are no fraction.
    if (std::abs(value - nearest) <= 1e-9 * std::max(1.0, value))
        return "";
    const bool up = var->count == WholeNumber::up;
    double whole = up ? std::ceil(value) : std::max(1.0, nearest);
    const FormulaVar* mainVar = findFormulaVar(entry, mainSymbol);
    const std::string mainUnit = mainVar ? mainVar->unit : "";
    std::string given;
    std::string digitsWord;
    if (const auto g = working.find(mainSymbol);
        up && nearest >= 1 && nearest < whole && var->symbol != mainSymbol && g != working.end()) {
        Values copy = working;
        copy[var->symbol] = nearest;
        const double back = evaluate(mainExpr, copy);
        const int digits = significantDigits(g->second);
        // One digit ("0,5 A") reads as a demand to meet, not as a rounded reading.
        if (digits >= 2 && std::isfinite(back) && roundSignificant(back, digits) == g->second) {
            whole = nearest;
            digitsWord = digitsText(digits);
            given = varSpan(mainSymbol) + " er givet med " + digitsWord + " (" +
                    fmtValUnit(g->second, mainUnit) + ")";
        }
    }
    working[var->symbol] = whole;
    const std::string symbol = varSpan(var->symbol);
    // With the digits that keep the fraction a fraction: "7,99962 er 8", not "8 er 8".
    std::string html =
        symbol + " er et antal og skal være et helt tal. " + fmtAgainst(value, nearest);
    if (!given.empty())
        html += " er <b>" + fmtNum(whole) + "</b>: " + given + ", og med " + fmtNum(whole) +
                " giver formlen netop det, rundet til " + digitsWord +
                ". Brøkdelen kommer af afrundingen, ikke af at " + fmtNum(whole) + " er for få.";
    else if (up)
        html += " rundes op til <b>" + fmtNum(whole) + "</b>: med " + fmtNum(whole - 1) +
                " bliver det for lidt.";
    else
        html += " rundes til nærmeste hele tal, <b>" + fmtNum(whole) + "</b>.";
    html = hint(html);
    if (var->symbol == mainSymbol)
        return html;
    try {
        Values copy = working;
        const StepResult then = stepEval(mainSymbol, mainExpr, copy, mainUnit, &angles);
        html +=
            hint("Med " + symbol + " = " + fmtNum(whole) + " bliver " + varSpan(mainSymbol) + ":") +
            then.html;
        working[mainSymbol] = then.value;
    } catch (const std::exception&) {
        // Without a value for the principal quantity the rounding stands alone.
    }
    return html;
}

// The check's mark for a count made whole: the whole number gives the principal quantity to
// the digits it is given with, or it is the first whole number that reaches it (rounded up), or
// the one that comes nearest.
std::string wholeCountMark(const FormulaVar& var, const std::string& mainSymbol,
                           const NodePtr& mainExpr, const Values& checked, double c, double g,
                           const std::string& mainUnit) {
    const auto ok = [](const std::string& why) {
        return " <span class=\"ok\">✓ passer" + why + "</span>";
    };
    if (std::abs(c - g) <= 1e-6 * std::max(std::abs(g), 1.0))
        return ok("");
    const int digits = significantDigits(g);
    if (roundSignificant(c, digits) == g) {
        const std::string shown = fmtValUnit(g, mainUnit);
        return (fmtValUnit(c, mainUnit) == shown ? "" : " ≈ " + shown) +
               ok(" – " + varSpan(mainSymbol) + " er givet med " + digitsText(digits));
    }
    const double n = checked.at(var.symbol);
    const auto with = [&](double count) {
        Values v = checked;
        v[var.symbol] = count;
        try {
            return evaluateNear0(mainExpr, v);
        } catch (const std::exception&) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    };
    if (var.count == WholeNumber::up) {
        const double fewer = with(n - 1);
        if (std::isfinite(fewer) && (fewer - g) * (c - g) < 0)
            return ok(" – med " + fmtNum(n - 1) + " bliver det " + fmtValUnit(fewer, mainUnit) +
                      ", for lidt");
    } else {
        const double below = n > 1 ? with(n - 1) : std::numeric_limits<double>::quiet_NaN();
        const double above = with(n + 1);
        const auto nearer = [&](double other) {
            return !std::isfinite(other) || std::abs(c - g) <= std::abs(other - g);
        };
        if (nearer(below) && nearer(above))
            return ok(" – " + fmtNum(n) + " er det hele tal, der kommer nærmest");
    }
    return " <span class=\"bad\">✗ passer ikke – tallene hænger måske ikke sammen</span>";
}

std::string knownSection(const FormulaEntry& entry, const Values& given,
                         const std::map<std::string, std::string>& typed) {
    std::string body = "<div class=\"known\">";
    for (const FormulaVar& v : entry.vars) {
        auto value = given.find(v.symbol);
        if (value == given.end() || !std::isfinite(value->second)) {
            continue;
        }
        auto text = typed.find(v.symbol);
        body += knownRow(v.symbol, text == typed.end() ? "" : text->second, value->second, v.unit,
                         subscripts(withDecimalSign(v.name)));
    }
    return body + "</div>";
}

std::string formulaBody(const FormulaEntry& entry, const std::string& mainSymbol,
                        const NodePtr& mainExpr) {
    std::string body = eqTable({{varSpan(mainSymbol), mathImg(mainExpr), "", false}});
    if (!entry.aux.empty()) {
        std::vector<StepRow> rows;
        for (const FormulaAux& a : entry.aux) {
            rows.push_back({varSpan(a.symbol), mathImg(parse(a.expr)), a.name, false});
        }
        body += eqTable(rows);
    }
    return body;
}

std::pair<std::string, std::string> isolationSection(const std::string& target,
                                                     const std::string& mainSymbol,
                                                     const IsolatedForm& iso) {
    const std::string title = "Isolér " + varSpan(target);
    if (target == mainSymbol) {
        return {title, hint(varSpan(target) +
                            " står allerede alene, så vi kan sætte tallene ind med det samme.")};
    }
    if (iso.solved) {
        return {title + " – få den til at stå alene", eqTable(iso.work.rows)};
    }
    return {title, hint(varSpan(target) +
                        " står flere steder i formlen, så her bruges den omskrevne formel:") +
                       eqTable({{varSpan(target), mathImg(iso.expr), "", false}})};
}

// The formula's figure with the found quantity highlighted and any helper quantity muted; a
// figure that fails to draw is left out.
std::string formulaFigureHtml(const FormulaEntry& entry, const Values& working,
                              const std::string& target) {
    if (entry.figureKey.empty() || !hasFormulaFigure(entry.figureKey)) {
        return "";
    }
    std::vector<std::string> symbols;
    for (const FormulaVar& v : entry.vars) {
        symbols.push_back(v.symbol);
    }
    const HighlightFn highlight = [&target, &symbols](const std::string& symbol) {
        return figureClass(target, symbols, symbol);
    };
    try {
        return formulaFigure(entry.figureKey, working, highlight, entry.id);
    } catch (const std::exception&) {
        return "";
    }
}

WorkedSolution refused(const std::string& html) {
    return {std::numeric_limits<double>::quiet_NaN(), msgBox(html, true)};
}

WorkedSolution notIsolable(const FormulaEntry& entry, const std::string& target) {
    const FormulaVar* var = findFormulaVar(entry, target);
    const std::string what =
        var ? varSpan(target) + " (" + subscripts(withDecimalSign(var->name)) + ")"
            : varSpan(target);
    return {std::numeric_limits<double>::quiet_NaN(),
            msgBox(what + " kan ikke isoleres direkte i denne formel, så den kan ikke regnes ud "
                          "her. Brug en anden formel eller et af værktøjerne.",
                   true)};
}

} // namespace

WorkedSolution explainFormula(const FormulaEntry& entry, const Values& given,
                              const std::map<std::string, std::string>& typed,
                              const std::string& target) {
    if (!hasSolvedForm(entry, target)) {
        return notIsolable(entry, target);
    }
    if (const auto fault = givenOutOfRange(entry, given)) {
        return refused(fault->html);
    }
    // Pictures registered by working that is then refused must not stay behind.
    const std::size_t figuresBefore = sheetImages().figures.size();
    const std::size_t formulasBefore = sheetImages().formulas.size();
    const FormulaVar* targetVar = findFormulaVar(entry, target);
    const std::string targetName = targetVar ? subscripts(withDecimalSign(targetVar->name)) : "";
    const std::string unit = targetVar ? targetVar->unit : "";

    std::set<std::string> angles;
    for (const FormulaVar& v : entry.vars) {
        if (v.unit == "°") {
            angles.insert(v.symbol);
        }
    }

    const std::string& mainSymbol = entry.solved.front().first;
    const NodePtr mainExpr = parse(entry.solved.front().second);
    const IsolatedForm iso = isolateExplained(entry, target);
    if (!iso.expr) {
        return notIsolable(entry, target);
    }
    // Values that are not finite count as unknown.
    Values working;
    for (const auto& [key, value] : given) {
        if (std::isfinite(value)) {
            working[key] = value;
        }
    }

    Sections sections;
    sections.emplace_back("Det kender vi", knownSection(entry, given, typed));
    sections.emplace_back("Det skal vi finde", "<div class=\"known\"><div>" + varSpan(target) +
                                                   " <span class=\"crumb\">– " + targetName +
                                                   (unit.empty() ? "" : " [" + unit + "]") +
                                                   "</span></div></div>");
    sections.emplace_back("Formlen (" + pageRef(entry.bookPage, "formelsamlingen") + ")",
                          formulaBody(entry, mainSymbol, mainExpr));
    sections.push_back(isolationSection(target, mainSymbol, iso));

    // The last row of each evaluation names the quantity it found.
    StepNoteScope notes(
        [&entry](const std::string& symbol) { return quantityName(entry, symbol); });

    std::string prefix;
    for (const FormulaAux& a : entry.aux) {
        const StepResult aux = stepEvalText(a.symbol, a.expr, working, "", &angles);
        prefix += hint("Først " + a.name + " " + varSpan(a.symbol) + ":") + aux.html +
                  hint("Så " + varSpan(target) + ":");
    }
    StepResult res = stepEval(target, iso.expr, working, unit, &angles);

    std::string secondAnswer;
    if (auto alt = entry.altSolved.find(target); alt != entry.altSolved.end()) {
        double a = std::numeric_limits<double>::quiet_NaN();
        try {
            a = evaluateNear0(parse(alt->second), working);
        } catch (const std::exception&) {
            // No usable second root.
        }
        const bool altFits = answerOutOfRange(entry, target, a).empty();
        if (std::isfinite(a) && a > 0 && altFits && std::abs(a - res.value) > a * 1e-9) {
            if (res.value <= 0) {
                res = stepEvalText(target, alt->second, working, unit, &angles);
                prefix += hint(entry.altText);
            } else {
                Values copy = working;
                const StepResult second = stepEvalText(target, alt->second, copy, unit, &angles);
                secondAnswer = hint("Formlen har to svar – " + entry.altTitle + ":") + second.html;
            }
        }
    }
    // An answer outside its physical range means the given values do not fit together.
    if (const std::string why = answerOutOfRange(entry, target, res.value); !why.empty()) {
        sheetImages().figures.resize(figuresBefore);
        sheetImages().formulas.resize(formulasBefore);
        return refused(why);
    }
    // A count is a whole number: the fraction the formula gives is rounded as the quantity
    // needs, and the rest of the answer (figure, facit) uses the whole number.
    const Values exact = working;
    bool madeWhole = false;
    if (const std::string whole =
            wholeCountHtml(entry, targetVar, mainSymbol, mainExpr, res.value, working, angles);
        !whole.empty()) {
        prefix += res.html + whole;
        res.value = working.at(target);
        res.html.clear();
        madeWhole = true;
    }
    sections.emplace_back("Sæt tallene ind og regn ud", prefix + res.html);
    if (!secondAnswer.empty()) {
        sections.emplace_back("Anden mulighed", secondAnswer);
    }

    auto givenMain = given.find(mainSymbol);
    if (target != mainSymbol && givenMain != given.end() && std::isfinite(givenMain->second)) {
        // A count is checked with the whole number the answer gives, not the fraction.
        const Values& checked = madeWhole ? working : exact;
        const double c = evaluateNear0(mainExpr, checked);
        const double g = givenMain->second;
        const FormulaVar* mainVar = findFormulaVar(entry, mainSymbol);
        const std::string mainUnit = mainVar ? mainVar->unit : "";
        const bool passes = std::abs(c - g) <= 1e-6 * std::max(std::abs(g), 1.0);
        const std::string mark =
            madeWhole ? wholeCountMark(*targetVar, mainSymbol, mainExpr, checked, c, g, mainUnit)
            : passes
                ? " <span class=\"ok\">✓ passer</span>"
                : " <span class=\"bad\">✗ passer ikke – tallene hænger måske ikke sammen</span>";
        const std::vector<StepRow> rows = {
            {varSpan(mainSymbol), mathImg(substitute(mainExpr, checked, &angles)), "", false},
            {"", fmtValUnit(c, mainUnit) + mark, "", false}};
        sections.emplace_back(
            "Kontrol", hint(std::string(madeWhole ? "Sæt det hele antal" : "Sæt resultatet") +
                            " ind i den oprindelige formel – det skal give " + varSpan(mainSymbol) +
                            " = " + fmtValUnit(g, mainUnit) + ":") +
                           eqTable(rows));
    }

    const std::string figure = formulaFigureHtml(entry, working, target);
    // A capacitance is asked and answered in µF; the facit says it so, with farads beside it.
    const bool farad = unit == "F";
    const std::string facitValue =
        farad ? fmtValUnit(res.value * 1e6, "µF") : fmtValUnit(res.value, unit);
    const std::string facitCrumb =
        farad ? " <span class=\"crumb\">(= " + fmtValUnit(res.value, unit) + ")</span>"
              : siCrumb(res.value, unit);
    std::string html = "<div class=\"result\"><div class=\"spoiler\"><div class=\"facit\"><span "
                       "class=\"k\">FACIT</span> &nbsp; <span class=\"big\">" +
                       varSpan(target) + " = " + facitValue + "</span>" + facitCrumb +
                       "</div></div>";
    if (!figure.empty()) {
        html += "<div class=\"spoiler\">" + figure + "</div>";
    }
    html += stepsHtml(sections) + "</div>";
    return {res.value, html};
}

std::vector<std::pair<std::string, std::string>> formulaVariantsHtml(const FormulaEntry& entry) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [symbol, text] : entry.solved) {
        const IsolatedForm iso = isolateExplained(entry, symbol);
        out.emplace_back(symbol, mathImg(iso.expr ? iso.expr : parse(text)));
    }
    return out;
}

} // namespace fl
