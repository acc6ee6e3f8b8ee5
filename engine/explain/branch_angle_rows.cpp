/*
 * Builds explained sheet steps for the branches of parallel groups, and one more that adds the
 * branch powers of the top group. acBranchAngleRows walks the circuit and hands the branches to
 * explainBranch, which writes φ, cos φ, P, Q and S into the shared values. angleSumStep reads
 * those results back, so it runs after the branches and only when all of them succeeded. Formulas
 * that need sizes are worked in a copy of the values, while a separate sign tells whether a
 * branch's current leads or lags.
 */
#include "explain/branch_angle_rows.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/explain_blocks.h"
#include "explain/explain_keys.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace fl {

namespace {

// Shared by the helpers during one call. It holds references, so it must not outlive the caller's
// values and step list, and what is written for one branch can be read when the next is worked.
struct AngleContext {
    ValuesMap& values;
    const std::set<std::string>& degreeNames;
    const CapacitiveBranches& capacitive;
    std::vector<SheetStep>& steps;

    // Stores the result in map under key, and the callers read it back from there. The map passed
    // in thus decides whether a result reaches the shared values or stays in a working copy.
    std::string eval(const std::string& key, const std::string& formula, ValuesMap& map,
                     const std::string& unit) const {
        return stepEvalText(key, formula, map, unit, &degreeNames).html;
    }
};

// The in-phase group has to be tested first, because the next test accepts any group and would
// word it as purely reactive.
std::string kindText(const CNodePtr& b, int sigma, bool inPhase) {
    if (b->isGroup && inPhase)
        return std::string(holdsReactance(b) ? "Reaktanserne i grenen går lige op ved denne "
                                               "frekvens (X = 0), så strømmen er i fase med U"
                                             : "Grenen har kun ohmsk modstand, så strømmen er i "
                                               "fase med U") +
               ": φ = 0° og cos φ = 1 – al effekten er aktiv (varme).";
    if (b->isGroup || (b->kind == "L" && hasOwnResistance(b)))
        return std::string(b->isGroup ? "Grenen" : "Spolen") +
               " har ingen ohmsk modstand: strømmen er 90° " +
               (sigma < 0 ? "før U (kapacitiv)" : "efter U (induktiv)") +
               ", så φ = 90° og cos φ = 0 – ingen aktiv effekt, kun reaktiv.";
    // Coils with their own resistance were caught above, so this one is ideal.
    if (b->kind == "L")
        return "En ideel spole: strømmen er 90° efter U (induktiv), så φ = 90° og cos φ = 0 – "
               "spolen bruger ingen aktiv effekt, kun reaktiv.";
    if (b->kind == "R")
        return "En modstand: strømmen er i fase med U, så φ = 0° og cos φ = 1 – al effekten er "
               "aktiv (varme).";
    return "En kondensator: strømmen er 90° før U (kapacitiv), så φ = 90° og cos φ = 0 – ingen "
           "aktiv effekt, kun reaktiv.";
}

std::string branchTitle(const CNodePtr& b) {
    const std::string name = b->isGroup ? "grenen " + nodeDisplayName(b) : nodeDisplayName(b);
    return "Effekt og effektfaktor i " + name +
           " (P = U · I · cos φ, Q = U · I · sin φ, S = U · I)";
}

// φ and cos φ put in directly, with their small table.
std::string pureAngle(AngleContext& a, ValuesMap& copy, const CNodePtr& b, int sigma,
                      bool inPhase) {
    const std::string& l = b->label;
    const double phi = inPhase ? 0 : 90;
    const double cosphi = phi == 0 ? 1 : 0;
    // Both maps need the pair: the caller works P from cosphi_ in the shared values and Q from
    // phi_ in the copy.
    for (ValuesMap* m : {&a.values, &copy}) {
        (*m)["phi_" + l] = phi;
        (*m)["cosphi_" + l] = cosphi;
    }
    return hintPara(kindText(b, sigma, inPhase)) +
           eqTable({{varSpan("phi_" + l), "<b>" + fmtValUnit(phi, "°") + "</b>", "", false},
                    {varSpan("cosphi_" + l), "<b>" + fmtNum(cosphi, 5) + "</b>", "", false}});
}

// One branch's explanation; false when it has not the values it needs. Evaluation errors
// pass on.
bool explainBranch(AngleContext& a, const CNodePtr& b) {
    ValuesMap& v = a.values;
    const std::string& l = b->label;
    const std::string u = voltageKey(b), i = currentKey(b), r = acResistanceKey(b),
                      x = reactanceKeyText(b), z = impedanceKey(b);
    if (!hasFinite(v, u) || !hasFinite(v, i))
        return false;
    // An empty key means that the branch has no such part, so nothing is missing; a key that
    // exists must have a finite value.
    if ((!r.empty() && !hasFinite(v, r)) || (!x.empty() && !hasFinite(v, x)))
        return false;
    const std::string c = "cosphi_" + l, p = "phi_" + l;
    // Taken from the values before the copy drops the reactance's sign; it chooses between leading
    // and lagging in the texts below.
    const int sigma = nodeReactanceSign(b, v, a.capacitive);
    // atan and sin are to work with sizes, so the copy gets the absolute reactance and angle while
    // v keeps their signs. A reactance of −4 with a resistance of 3 then gives φ = atan(4/3) ≈
    // 53.1°, not −53.1°.
    ValuesMap copy = v;
    if (!x.empty())
        copy[x] = std::abs(v.at(x));
    if (hasFinite(v, p))
        copy[p] = std::abs(v.at(p));
    const bool both = !r.empty() && !x.empty();
    std::string body;
    // Checked before anything is divided by the impedance. The message becomes a step, but the
    // false result keeps the branch out of the count, so its group gets no sum.
    if (both && hasFinite(v, z) && std::abs(v.at(z)) < tiny) {
        a.steps.push_back({branchTitle(b), "12–13", msgBox(zeroImpedanceMessage(b), true), "", ""});
        return false;
    }
    // A series branch of coils and capacitors only: atan(X / 0) has no value.
    const bool reactiveOnly = both && std::abs(v.at(r)) < tiny;
    // Resistors alone, or reactances that cancel at this frequency: in phase with U.
    const bool inPhase = (!b->isGroup && b->kind == "R") ||
                         (both && impedanceBehaviour(v, b) == BranchBehaviour::resistive);
    // The resistance triangle is worked for these branches alone; the others have a fixed angle of
    // 0° or 90°.
    const bool mixed = both && !reactiveOnly && !inPhase;
    if (mixed) {
        const std::string working = a.eval(c, r + "/" + z, v, "");
        body += hintPara(std::string(b->isGroup ? "Grenen har både ohmsk modstand og reaktans"
                                                : "Spolen har egen (ohmsk) modstand") +
                         ", så strømmen er forskudt φ " +
                         (sigma < 0 ? "før U (kapacitiv)" : "efter U (induktiv)") +
                         ". cos φ findes i modstandstrekanten for grenen:") +
                working;
        copy[c] = v.at(c);
        // A φ that is already known stays in v with its sign and gets no row; a newly worked one
        // is a size and is copied back to v.
        if (!hasFinite(v, p)) {
            body += a.eval(p, "atan(" + x + "/" + r + ")", copy, "°");
            v[p] = copy.at(p);
        }
    } else {
        body += pureAngle(a, copy, b, sigma, inPhase);
    }
    // With U = 10, I = 2, R = 3, X = 4 and Z = 5, cos φ is 0.6, so P = 10·2·0.6 = 12, Q = 10·2·0.8
    // = 16 and S = 20.
    body += a.eval("P_" + l, u + "*" + i + "*" + c, v, "W");
    if (mixed) {
        // The check I²·R (2²·3 = 12 in the example) is stored under the same P_ key, so it runs in
        // a throwaway copy and leaves the first P_ in v.
        ValuesMap fresh = v;
        const std::string working = a.eval("P_" + l, i + "**2*" + r, fresh, "W");
        body += hintPara(std::string("Effekten bliver til varme i ") +
                         (!b->isGroup              ? "spolens egen modstand"
                          : resistanceCount(b) > 1 ? "grenens modstande"
                                                   : "grenens modstand") +
                         " – P = I² · R giver det samme:") +
                working;
    }
    // Worked in the copy, which has the angle as a size, and then put into v, where angleSumStep
    // looks for it. The reactance's sign is therefore not in Q_ and must be applied when the
    // branches are added.
    body += a.eval("Q_" + l, u + "*" + i + "*sin(" + p + ")", copy, "VAr");
    v["Q_" + l] = copy.at("Q_" + l);
    if (sigma < 0 && !inPhase)
        body += hintPara("Grenen er kapacitiv. Q står som et positivt tal, men trækkes fra de "
                         "induktive grenes Q, når grenene lægges sammen.");
    body += a.eval("S_" + l, u + "*" + i, v, "VA");
    // Added last, so an evaluation that throws on the way leaves no half-finished step behind.
    a.steps.push_back({branchTitle(b), "12–13", body, "", ""});
    return true;
}

// Sets the sums of the branch powers against the circuit's own P and Q. The sums are stored under
// those same two keys, so they are worked in a copy; otherwise they would overwrite the values of
// the circuit.
void angleSumStep(AngleContext& a, const CNodePtr& g) {
    ValuesMap copy = a.values;
    std::vector<std::pair<int, std::string>> pairs;
    std::vector<std::string> activeKeys, sSpans;
    double sSum = 0;
    for (const auto& b : g->children) {
        pairs.push_back({nodeReactanceSign(b, a.values, a.capacitive), "Q_" + b->label});
        activeKeys.push_back("P_" + b->label);
        sSpans.push_back(varSpan("S_" + b->label));
        sSum += valueOrNaN(a.values, "S_" + b->label);
    }
    // A coil with Q = 50 and a capacitor with Q = 80 give the terms Q_L1 and -Q_C1, which add up
    // to −30; the order is then turned, and Q = 80 − 50 = 30.
    std::vector<std::string> terms;
    // A branch without reactance (a resistor) has no reactive power to add.
    for (const auto& [sign, key] : pairs)
        if (sign != 0)
            terms.push_back((sign < 0 ? "-" : "") + key);
    // Q is a size: with the capacitive power the larger, Q = Q_C − Q_L.
    const SizedSum reactive = sizedSum(terms, copy);
    const double p = a.values.at("P"), q = a.values.at("Q"), s = valueOrNaN(a.values, "S");
    std::string body =
        hintPara(std::string("Den aktive effekt lægges sammen gren for gren. Den reaktive effekt "
                             "også, men ") +
                 (reactive.turned ? "kredsen er kapacitiv, så de induktive grenes Q trækkes fra "
                                    "de kapacitive (Q = Q<sub>C</sub> − Q<sub>L</sub>):"
                                  : "de kapacitive grenes Q trækkes fra de induktive (Q = "
                                    "Q<sub>L</sub> − Q<sub>C</sub>):"));
    body += a.eval("P", join(activeKeys, "+"), copy, "W");
    body += verdictPara(copy.at("P"), p);
    {
        // The optional lets the note be made conditionally and still live to the end of the block,
        // after Q has been evaluated.
        std::optional<CapacitiveNote> note;
        if (reactive.turned)
            note.emplace("Q");
        body += a.eval("Q", reactive.formula, copy, "VAr");
    }
    body += verdictPara(copy.at("Q"), q);
    // A resistor branch of 30 VA and an ideal coil branch of 40 VA add up to 70 VA, but S = √(30²
    // + 40²) = 50 VA.
    body += hintPara("Den tilsyneladende effekt kan <b>ikke</b> lægges sammen, fordi "
                     "grenstrømmene er faseforskudt. Den findes af effekttrekanten: S = "
                     "√(P² + Q²).");
    // The worked numbers in a paragraph of their own, which the guide, showing no numbers,
    // leaves out; where nothing flows both are 0 and there is no "but" to show.
    if (fmtValUnit(sSum, "VA") != fmtValUnit(s, "VA"))
        body += "<p class=\"hint0 worked\">" + join(sSpans, " + ") + " = " +
                fmtValUnit(sSum, "VA") + ", men " + varSpan("S") + " = " + fmtValUnit(s, "VA") +
                ".</p>";
    a.steps.push_back({"Grenenes effekter lagt sammen", "13", body, "", ""});
}

} // namespace

std::vector<SheetStep> acBranchAngleRows(ValuesMap& values,
                                         const std::set<std::string>& degreeNames,
                                         const CapacitiveBranches& capacitive) {
    std::vector<SheetStep> steps;
    const CNodePtr& root = currentCircuit().root;
    if (!root)
        return steps;
    CNodePtr top;
    // Set only when the whole circuit is a single parallel group. Otherwise top stays null and no
    // sum is made, since the circuit's P and Q then belong to more than one group's branches.
    if (root->children.size() == 1 && root->children[0]->isGroup && root->children[0]->kind == "P")
        top = root->children[0];
    AngleContext a{values, degreeNames, capacitive, steps};
    forEachNode(root, [&](const CNodePtr& g) {
        if (!g->isGroup || g->kind != "P" || g->children.size() < 2)
            return;
        const bool isTop = g == top;
        // The top group's branches lie directly across U. This must come before the loop, because
        // explainBranch gives up on a branch without a voltage; a voltage already known is kept.
        if (isTop && hasFinite(values, "U"))
            for (const auto& b : g->children)
                if (!hasFinite(values, voltageKey(b)))
                    values[voltageKey(b)] = values.at("U");
        std::size_t explained = 0;
        for (const auto& b : g->children) {
            try {
                if (explainBranch(a, b))
                    ++explained;
            } catch (const std::exception&) {
                // Numbers without a real answer: this branch is left out, the others go on.
            }
        }
        // A branch left out would leave the sums a term short, so the count must match the
        // children. P and Q are tested because angleSumStep reads them with at().
        if (isTop && explained == g->children.size() && hasFinite(values, "P") &&
            hasFinite(values, "Q"))
            angleSumStep(a, g);
    });
    return steps;
}

} // namespace fl
