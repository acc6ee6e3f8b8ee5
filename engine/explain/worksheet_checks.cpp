/*
 * Builds the HTML that tests a circuit's solved values against each other and against what was
 * typed. controlSection picks the route: rounding notes first, then either a mismatch box that
 * ends the section, the AC checks, or a Kirchhoff sum for each group whose values are known. Sums
 * are evaluated on a copy of the values, because the evaluator stores its result under the key
 * being tested and the verdict must compare with the original. A sum that lacks a value or throws
 * adds nothing.
 */
#include "explain/worksheet_checks.h"

#include "catalogue/units.h"
#include "circuit/circuit_keys.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/explain_keys.h"
#include "explain/group_statements.h"

#include <cmath>
#include <exception>

namespace fl {

namespace {

// Gives formula text for the evaluator: "U_R1" and "U_R2" become "U_R1+U_R2". An empty list would
// give an empty formula, so both callers return before that can happen.
std::string joinPlus(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "+") + p;
    return out;
}

// The text promises a difference under 1 %, but no limit is tested here; the caller must pass only
// steps that keep to it.
std::string roundingBlock(const std::vector<StepMismatch>& diffs,
                          const std::set<std::string>& givenKeys) {
    std::string html = "<p class=\"hint0\">Nogle af de opgivne tal passer ikke helt præcist med "
                       "hinanden, men forskellen er under 1 % – det skyldes afrunding i "
                       "opgaven:</p><div class=\"known\">";
    for (const auto& d : diffs)
        html += "<div>" + d.step.explanation + ": " + varSpan(d.step.key) +
                (givenKeys.count(d.step.key) ? " opgivet " : " fundet ") + fmtNum(d.held, 5) +
                ", udregnet " + fmtNum(d.computed, 5) + " <span class=\"ok\">≈ ✓</span></div>";
    return html + "</div>";
}

std::string mismatchBox(const std::vector<StepMismatch>& mismatches) {
    std::string lines;
    for (const auto& m : mismatches)
        lines += std::string(lines.empty() ? "" : "<br>") + m.step.explanation + ": " +
                 varSpan(m.step.key) + " = " + fmtNum(m.held, 5) + ", men udregningen giver " +
                 fmtNum(m.computed, 5);
    return msgBox("Nogle af de givne værdier passer ikke sammen:<br>" + lines, true);
}

// With I = 2 A, R_tot = 3 Ω and X_tot = −4 Ω the steps give 6 V, 8 V and sqrt(36 + 64) = 10 V,
// which is compared with the U in the untouched map. The steps must run in this order, as the last
// one reads U_Rtot and U_X from the copy.
std::string voltageTriangle(const ValuesMap& values) {
    if (!isKnown(values, "I") || !isKnown(values, "R_tot") || !isKnown(values, "X_tot"))
        return "";
    try {
        ValuesMap v = values;
        // The whole ohmic part, coils' own resistance included: U_R would name one resistor.
        std::string rows = stepEvalText("U_Rtot", "I*R_tot", v, "V", nullptr).html;
        // A size, as φ, Q and the tables give it; a capacitive one says so.
        const bool capacitive = v.at("X_tot") < 0;
        {
            // The braces end the note's scope before the final step for U is worked.
            const StepNoteScope note([capacitive](const std::string& key) {
                return key == "U_X" ? std::string("den reaktive spænding") +
                                          (capacitive ? " (kapacitiv)" : "")
                                    : std::string();
            });
            // "X" is added to the copy only. Dropping the sign does not change U, since U_X is
            // squared.
            v["X"] = std::fabs(v.at("X_tot"));
            rows += stepEvalText("U_X", "I*X", v, "V", nullptr).html;
        }
        StepResult u = stepEvalText("U", "sqrt(U_Rtot**2+U_X**2)", v, "V", nullptr);
        return "<p class=\"hint0\">Spændingstrekanten – den ohmske og den reaktive spænding lagt "
               "sammen som vektorer skal give kildespændingen (X er størrelsen af kredsens "
               "reaktans " +
               varSpan("X_tot") + "):</p>" + rows + u.html +
               verdictPara(u.value, valueOrNaN(values, "U"));
    } catch (const std::exception&) {
        return "";
    }
}

std::string givenChecksBlock(const ExplainInfo& info, const ValuesMap& values) {
    std::string html = "<p class=\"hint0\">De fundne værdier giver præcis det, opgaven "
                       "oplyste:</p><div class=\"known\">";
    for (const auto& [key, typed] : info.givenChecks) {
        std::string u = unitForSymbol(key);
        double c = valueOrNaN(values, key);
        // A value that was not found has nothing to compare, so it gets the cross directly instead
        // of a verdict.
        std::string mark =
            std::isfinite(c) ? verdictMark(c, typed) : " <span class=\"bad\">✗</span>";
        html += "<div>" + varSpan(key) + ": opgivet " + fmtValUnit(typed, u) + ", udregnet " +
                fmtValUnit(c, u) + mark + "</div>";
    }
    return html + "</div>";
}

// The voltage triangle belongs to the standard method alone; with altMethod set, the remaining
// flags choose the checks. The active power check closes the section on both routes.
std::string acChecks(const ControlInput& in) {
    std::string html;
    const ExplainInfo& info = in.info;
    if (!info.altMethod)
        html += voltageTriangle(in.values);
    else {
        if (info.topParallel)
            html += "<p class=\"ok\">✓ Alle formlerne passer med de fundne værdier (Kirchhoffs 1. "
                    "lov er opfyldt som vektorer).</p>";
        if (info.hasGivenChecks && !info.givenChecks.empty())
            html += givenChecksBlock(info, in.values);
        // Fallback when neither flag brought a check of its own. The lines are gathered first, so
        // that the heading appears only when at least one typed value could be compared.
        if (!info.topParallel && !info.hasGivenChecks) {
            std::vector<std::string> lines;
            forEachNode(currentCircuit().root,
                        [&](const CNodePtr& n) { compareNodeInputs(n, in.values, lines); });
            if (!lines.empty()) {
                html += "<p class=\"hint0\">Sammenligning med de værdier, opgaven gav:</p><div "
                        "class=\"known\">";
                for (const auto& l : lines)
                    html += "<div>" + l + "</div>";
                html += "</div>";
            }
        }
    }
    return html + activePowerCheck(in.values);
}

} // namespace

// A series group adds its members' voltages, any other its currents: 6 V and 4 V must give the
// group's 10 V. These are plain sums of sizes, which need not hold when the parts are out of
// phase, so controlSection calls this only for circuits that are not AC.
void kirchhoffCheck(const CNodePtr& node, const ValuesMap& values, std::string& html) {
    if (!node || !node->isGroup || node->children.empty())
        return;
    const bool series = node->kind == "S";
    const std::string sum = series ? voltageKey(node) : currentKey(node);
    std::vector<std::string> parts;
    for (const auto& c : node->children)
        parts.push_back(series ? voltageKey(c) : currentKey(c));
    if (!isKnown(values, sum))
        return;
    // One unknown part drops the whole check, as a partial sum would look like an error in the
    // circuit.
    for (const auto& p : parts)
        if (!isKnown(values, p))
            return;
    const std::string title = std::string(series ? "Kirchhoffs 2. lov – spændingerne i "
                                                 : "Kirchhoffs 1. lov – strømmene i ") +
                              nodeDisplayName(node) + " skal give " + varSpan(sum);
    try {
        ValuesMap v = values;
        StepResult row = stepEvalText(sum, joinPlus(parts), v, unitForSymbol(sum), nullptr);
        // Appended only after the evaluation has succeeded, so an exception leaves html as it was.
        html += "<p class=\"hint0\">" + title + ":</p>" + row.html +
                verdictPara(row.value, valueOrNaN(values, sum));
    } catch (const std::exception&) {
    }
}

void compareNodeInputs(const CNodePtr& node, const ValuesMap& values,
                       std::vector<std::string>& lines) {
    if (!node || node->id == "root")
        return;
    // The texts are held by pointer into the node, and each is paired with the key its solved
    // value is stored under.
    const std::pair<const std::string*, std::string> pairs[] = {{&node->givenU, voltageKey(node)},
                                                                {&node->givenI, currentKey(node)}};
    for (const auto& [text, key] : pairs) {
        if (text->empty() || !isKnown(values, key))
            continue;
        const std::string u = unitForSymbol(key);
        // Read as the circuit table reads it, unit and all.
        double typed = parseNumberIn(*text, u);
        // Text that does not read as a number is passed over rather than shown as a disagreement.
        if (!std::isfinite(typed))
            continue;
        double computed = valueOrNaN(values, key);
        lines.push_back(varSpan(key) + ": opgivet " + fmtValUnit(typed, u) + ", udregnet " +
                        fmtValUnit(computed, u) + verdictMark(computed, typed));
    }
}

// Guarded like the Kirchhoff check: the worksheet must not fail on an odd key or number.
std::string activePowerCheck(const ValuesMap& values) {
    try {
        std::vector<std::string> terms;
        forEachNode(currentCircuit().root,
                    [&](const CNodePtr& n) { collectPowerLossTerm(terms, n); });
        if (terms.empty() || !isKnown(values, "P"))
            return "";
        // Each term is parsed to find the keys it needs, such as I_R1 and R1 for "I_R1**2*R1". A
        // single unknown stops the check, since the sum would fall short of P.
        for (const auto& t : terms)
            for (const auto& var : variablesOf(parse(t)))
                if (!isKnown(values, var))
                    return "";
        ValuesMap v = values;
        // 2 A through 3 Ω and through 4 Ω gives 12 W + 16 W = 28 W to hold against P.
        StepResult row = stepEvalText("P", joinPlus(terms), v, "W", nullptr);
        int resistors = 0, lossyCoils = 0;
        // These conditions must match those in collectPowerLossTerm, or the sentence would name
        // other parts than the sum contains.
        forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
            if (!n->isGroup && n->kind == "R")
                ++resistors;
            if (!n->isGroup && n->kind == "L" && hasOwnResistance(n))
                ++lossyCoils;
        });
        // Only the resistances the circuit has, each in its number.
        std::vector<std::string> where;
        if (resistors > 0)
            where.push_back(resistors == 1 ? "modstanden" : "de ohmske modstande");
        if (lossyCoils > 0)
            where.push_back(lossyCoils == 1 ? "spolens egen modstand" : "spolernes egen modstand");
        return "<p class=\"hint0\">Den aktive effekt bliver til varme i " + join(where, " og i ") +
               ". Summen af I² · R skal give P:</p>" + row.html +
               verdictPara(row.value, valueOrNaN(values, "P"));
    } catch (const std::exception&) {
        return "";
    }
}

std::string controlSection(const ControlInput& in) {
    std::string html;
    if (!in.roundingDiffs.empty())
        html += roundingBlock(in.roundingDiffs, in.givenKeys);
    // Further checks would build on values already known to disagree, so the section ends with the
    // box; rounding notes written before it are kept.
    if (!in.mismatches.empty())
        return html + mismatchBox(in.mismatches);
    if (in.ac)
        return html + acChecks(in);
    // Components are visited too, but kirchhoffCheck returns at once for them.
    forEachNode(currentCircuit().root,
                [&](const CNodePtr& n) { kirchhoffCheck(n, in.values, html); });
    return html;
}

} // namespace fl
