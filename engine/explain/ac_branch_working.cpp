/*
 * Builds the worked solution for AC branches in parallel, as a list of titled blocks with Danish
 * text. acBranchWorking takes the reactances first, then the voltage if it is not given, then each
 * branch, then the summed currents and finally the powers. The steps share one values map, and
 * each stores results that later ones read, so their order matters. Reactive quantities of a
 * single branch are kept as sizes; the minus for a capacitive branch is added when the branches
 * are summed. A branch with zero impedance ends the working early with the blocks made so far.
 */
#include "explain/ac_branch_working.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/explain_blocks.h"
#include "explain/explain_keys.h"

#include <cmath>
#include <optional>

namespace fl {

namespace {

// These two types need rows for their impedance and angle before a current can be split into an
// active and a reactive part. The types R, L and C are one or the other entirely.
bool isImpedanceBranch(const CNodePtr& b) {
    const std::string t = branchType(b);
    return t == "G" || t == "Lr";
}

// A prefix for formula strings that are evaluated, hence the plain ASCII hyphen and not the
// typographic minus.
std::string minusIf(bool capacitive) {
    return capacitive ? "-" : "";
}

// A branch whose impedance is known and 0: U / Z has no value.
bool shorted(const ValuesMap& values, const CNodePtr& b) {
    // An unknown impedance arrives as NaN, fails isfinite and so counts as not shorted.
    const double z = valueOrNaN(values, impedanceKey(b));
    return std::isfinite(z) && std::abs(z) < tiny;
}

struct Working {
    // The caller's own map, not a copy: whatever a row stores here is visible to the caller
    // afterwards.
    ValuesMap& values;
    const std::set<std::string>& degreeNames;
    AcBranchResult result;
    // Must stay declared after values and degreeNames, because members are initialised in
    // declaration order and this one is built from both.
    ExplainContext ctx{values, degreeNames};
    bool capacitivePower = false;   // Q worked as Q_C − Q_L
    bool parallelResonance = false; // the branch currents cancel: I = 0

    std::string row(const std::string& key, const std::string& formula, const std::string& unit) {
        return explainUnlessKnown(ctx, key, formula, unit);
    }
    // Evaluates in whichever map is passed, and callers read the result back from it with at().
    // Passing a copy keeps trial values and flipped signs out of the shared values.
    std::string eval(const std::string& key, const std::string& formula, ValuesMap& map,
                     const std::string& unit) {
        return stepEvalText(key, formula, map, unit, &degreeNames).html;
    }
    void block(const std::string& title, const std::string& pages, const std::string& html) {
        result.blocks.push_back({title, pages, html, "", ""});
    }
};

std::string reactanceRows(Working& w, const CNodePtr& group) {
    std::vector<CNodePtr> leaves;
    forEachNode(group, [&](const CNodePtr& n) {
        if (!n->isGroup)
            leaves.push_back(n);
    });
    std::string html;
    // Two passes over the leaves, so all coils are listed before the capacitors whatever their
    // order in the circuit. With neither kind the text stays empty and the caller leaves the block
    // out.
    for (const auto& n : leaves)
        if (n->kind == "L")
            html += w.row("X_" + n->label, "2*PI*f*" + n->label, "Ω");
    for (const auto& n : leaves)
        if (n->kind == "C")
            html += w.row("X_" + n->label, "1/(2*PI*f*" + n->label + ")", "Ω");
    return html;
}

// Z from an auxiliary voltage of 100 V on a copy of the values; only Z comes back.
std::string auxiliaryVoltageHtml(Working& w, const CNodePtr& group) {
    // For example, a 50 Ω resistor beside a 100 Ω coil draws 2 A and 1 A at 100 V. That gives I_h
    // = √(2² + 1²) ≈ 2.236 A and Z = 100 / 2.236 ≈ 44.7 Ω.
    ValuesMap a = w.values;
    a["U_h"] = 100;
    std::string html = hintPara("U er ikke opgivet. Strømmene i grenene er proportionale med U, "
                                "så kredsens impedans Z afhænger ikke af U. Regn derfor først med "
                                "en hjælpespænding " +
                                varSpan("U_h") + " = 100 V:");
    std::vector<std::string> active, reactive;
    for (const auto& b : group->children) {
        const std::string ih = "Ih_" + b->label;
        html += w.eval(ih, "U_h/" + impedanceKey(b), a, "A");
        const std::string t = branchType(b);
        if (t == "R") {
            active.push_back(ih);
        } else if (t == "L") {
            reactive.push_back(ih);
        } else if (t == "C") {
            reactive.push_back("-" + ih);
        } else {
            // Reads cosphi and phi of the branch, so branchImpedanceRows must have run for it
            // before; acBranchWorking does that when U is not given.
            active.push_back(ih + "*cosphi_" + b->label);
            reactive.push_back(minusIf(isCapacitiveBranch(w.result.capacitiveBranches, b)) + ih +
                               "*sin(phi_" + b->label + ")");
        }
    }
    // Without any active part the formula is a plain "0", so Iw_h still exists for the root below.
    html += w.eval("Iw_h", active.empty() ? "0" : join(active, "+"), a, "A");
    const SizedSum ib = sizedSum(reactive, a);
    if (ib.turned) {
        html += hintPara("Den kapacitive strøm er størst, så kredsen er kapacitiv: de induktive "
                         "strømme trækkes fra de kapacitive.");
        // Held in this scope so that it covers the evaluation of this one row and ends with it.
        const CapacitiveNote note("Ib_h");
        html += w.eval("Ib_h", ib.formula, a, "A");
    } else {
        html += w.eval("Ib_h", ib.formula, a, "A");
    }
    html += w.eval("I_h", "sqrt(Iw_h**2+Ib_h**2)", a, "A");
    html += hintPara("Kredsens impedans er den samme ved alle spændinger:");
    html += w.eval("Z", "U_h/I_h", a, "Ω");
    // The other auxiliary quantities disappear with the copy, so none of the 100 V currents can be
    // mistaken for real ones.
    w.values["Z"] = a.at("Z");
    return html;
}

// The sentence on the phase of a series group or a lossy coil, as its worked R and X say.
std::string impedanceBranchPhaseText(const Working& w, const CNodePtr& b, bool capacitive) {
    const std::string subject = b->isGroup ? "Grenen" : "Spolen";
    const std::string side = capacitive ? "før U (kapacitiv)" : "efter U (induktiv)";
    // Judged from the worked R and X in values, so it has to follow the branch's impedance rows.
    // The resistive case has two wordings: coils and capacitors that cancel, say 40 Ω against 40
    // Ω, and a branch with no reactance in it at all.
    switch (impedanceBehaviour(w.values, b)) {
    case BranchBehaviour::resistive:
        return (b->isGroup && holdsReactance(b)
                    ? std::string("Reaktanserne i grenen går lige op ved denne frekvens (X = 0), "
                                  "så strømmen er i fase med U")
                    : subject + " har kun ohmsk modstand, så strømmen er i fase med U") +
               " (φ = 0°, cos φ = 1). Hele strømmen er aktiv, den reaktive del er 0:";
    case BranchBehaviour::reactive:
        return subject + " har ingen ohmsk modstand, så strømmen er 90° " + side +
               ", og cos φ = 0. Hele strømmen er reaktiv, den aktive del er 0:";
    default:
        break;
    }
    return subject + " har både R og X, så strømmen er forskudt φ " + side +
           ". Den deles i en aktiv del og en reaktiv del:";
}

// Where the power of a series group or a lossy coil goes.
std::string impedanceBranchPowerText(const Working& w, const CNodePtr& b) {
    const BranchBehaviour kind = impedanceBehaviour(w.values, b);
    if (kind == BranchBehaviour::reactive)
        return "Effekten: uden ohmsk modstand bliver intet til varme, så P = 0 – Q hører til "
               "reaktansen:";
    // Picks the wording for where the heat arises: the coil's own resistance, several resistors,
    // or a single one.
    const std::string where = !b->isGroup              ? "spolens egen modstand"
                              : resistanceCount(b) > 1 ? "grenens modstande"
                                                       : "grenens modstand";
    if (kind == BranchBehaviour::resistive)
        return "Effekten: al effekten bliver til varme i " + where + ", og Q = 0:";
    return "Effekten: P bliver til varme i " + where + ", Q hører til reaktansen:";
}

// The rows of one branch's block by its type, around its impedance and current rows.
std::string branchHtml(Working& w, const CNodePtr& b) {
    const std::string& l = b->label;
    const std::string t = branchType(b);
    const std::string i = currentKey(b), r = acResistanceKey(b), x = reactanceKeyText(b);
    // Worked out before any of the text is put together, because the P and Q rows below square
    // this current. The row is shown after the introductory sentence all the same.
    const std::string currentRow = w.row(i, "U/" + impedanceKey(b), "A");
    if (t == "R") {
        // Constants that follow from the type are stored without a row of their own, so later
        // steps can read them like those of any other branch.
        w.values["cosphi_" + l] = 1;
        w.values["phi_" + l] = 0;
        w.values["Q_" + l] = 0;
        return hintPara("En modstand: strømmen er i fase med U (φ = 0°, cos φ = 1), så den er "
                        "helt aktiv.") +
               currentRow + w.row("P_" + l, i + "**2*" + r, "W");
    }
    if (t == "L" || t == "C") {
        w.values["cosphi_" + l] = 0;
        // A size of 90° for coil and capacitor alike. Which way the current is shifted is taken
        // from the branch type when the currents and powers are added.
        w.values["phi_" + l] = 90;
        w.values["P_" + l] = 0;
        const std::string lead =
            t == "L" ? "En ideel spole: strømmen er 90° efter U (cos φ = 0), så den er helt "
                       "reaktiv (induktiv)."
                     : "En kondensator: strømmen er 90° før U (cos φ = 0), så den er helt reaktiv "
                       "(kapacitiv). Den trækkes fra, når grenene lægges sammen.";
        return hintPara(lead) + currentRow + w.row("Q_" + l, i + "**2*" + x, "VAr");
    }
    const bool capacitive = isCapacitiveBranch(w.result.capacitiveBranches, b);
    // Rows are added one by one: each may use the value the one before stored.
    std::string html = currentRow;
    html += hintPara(impedanceBranchPhaseText(w, b, capacitive));
    // With 2 A and φ = 60° the active part is 2 · 0.5 = 1 A and the reactive part 2 · 0.866 ≈ 1.73
    // A.
    html += w.row("Iw_" + l, i + "*cosphi_" + l, "A");
    html += w.row("Ib_" + l, i + "*sin(phi_" + l + ")", "A");
    html += hintPara(impedanceBranchPowerText(w, b));
    html += w.row("P_" + l, i + "**2*" + r, "W");
    html += w.row("Q_" + l, i + "**2*" + x, "VAr");
    return html;
}

// The source current against the largest branch current; NaN while either is unknown.
double sourceCurrentShare(const Working& w, const CNodePtr& group) {
    double scale = 0;
    // A NaN from an unknown branch current compares false inside std::max, so it is passed over
    // and scale keeps its earlier value.
    for (const auto& b : group->children)
        scale = std::max(scale, std::abs(valueOrNaN(w.values, currentKey(b))));
    // With no branch current above zero the result is NaN instead of a division by zero.
    return scale > 0 ? std::abs(valueOrNaN(w.values, "I")) / scale : NAN;
}

// The branch currents cancel (the evaluation leaves 0 for their remainder): no source current.
bool sourceCurrentCancels(const Working& w, const CNodePtr& group) {
    // The limit is relative: with 5 A as the largest branch current, anything up to 5e-12 A counts
    // as cancelled. A NaN share compares false, so unknown currents never pass as resonance.
    return sourceCurrentShare(w, group) <= 1e-12;
}

// What parallel resonance means for the sheet, with the currents that cancel.
std::string resonanceNote(const CNodePtr& group) {
    std::vector<std::string> currents;
    for (const auto& b : group->children)
        currents.push_back(varSpan(currentKey(b)));
    // Two branches carry equal currents; more only add up to nothing.
    return hintPara(
        "<b>Parallelresonans:</b> " +
        (currents.size() == 2 ? join(currents, " = ") + ". " : std::string()) +
        "Den induktive og den kapacitive strøm er lige store og modsat rettede, så de går lige "
        "op: kilden leverer ingen strøm (" +
        varSpan("I") +
        " = 0 A), mens strømmen løber frem og tilbage mellem spolen og kondensatoren. Kredsens "
        "impedans er uendelig stor, og der er ingen vinkel φ og ingen effektfaktor cos φ, når "
        "strømmen er 0.");
}

// Step 5: the branch currents added as active and reactive parts.
std::string branchSumHtml(Working& w, const CNodePtr& group) {
    // Resistors add to the active list, coils to the reactive one, and capacitors to the reactive
    // one with a minus. Mixed branches add to both, using the Iw_ and Ib_ parts that branchHtml
    // stored.
    std::vector<std::string> active, reactive;
    for (const auto& b : group->children) {
        const std::string t = branchType(b);
        const std::string i = currentKey(b);
        if (t == "R") {
            active.push_back(i);
        } else if (t == "L") {
            reactive.push_back(i);
        } else if (t == "C") {
            reactive.push_back("-" + i);
        } else {
            active.push_back("Iw_" + b->label);
            reactive.push_back(minusIf(isCapacitiveBranch(w.result.capacitiveBranches, b)) + "Ib_" +
                               b->label);
        }
    }
    std::string html = w.row("Iw", active.empty() ? "0" : join(active, "+"), "A");
    // The reactive current is written as a size; the values keep its sign (minus: capacitive).
    const SizedSum sum = sizedSum(reactive, w.values);
    if (sum.turned && !hasFinite(w.values, "Ib")) {
        html += hintPara("Den kapacitive strøm er størst, så kredsen er kapacitiv (strømmen er "
                         "før U): de induktive strømme trækkes fra de kapacitive, og " +
                         varSpan("Ib") + " er en størrelse.");
        // Coils with 1 A against capacitors with 3 A are shown as 3 − 1 = 2 A in the copy, while
        // −2 goes into the shared values. Without the copy the positive size would replace the
        // sign that the next step tests.
        ValuesMap copy = w.values;
        {
            const CapacitiveNote note("Ib");
            html += w.eval("Ib", sum.formula, copy, "A");
        }
        w.values["Ib"] = -copy.at("Ib");
    } else {
        html += w.row("Ib", sum.formula, "A");
    }
    const double ib = valueOrNaN(w.values, "Ib");
    if (ib < 0) {
        // The printed root should show the size of Ib, so it is evaluated on a copy with the sign
        // removed. Squaring makes the result the same either way.
        ValuesMap copy = w.values;
        copy["Ib"] = -ib;
        html += w.eval("I", "sqrt(Iw**2+Ib**2)", copy, "A");
        if (hasFinite(w.values, "I"))
            html += verdictPara(copy.at("I"), w.values.at("I"));
        else
            w.values["I"] = copy.at("I");
    } else {
        html += explainOrCheck(w.ctx, "I", "sqrt(Iw**2+Ib**2)", "A");
    }
    // Covers shares between 1e-12 and 1e-3 with no active current at all. Branches of 2 A that
    // leave 0.001 A give a share of 0.0005 and get the hint.
    if (!sourceCurrentCancels(w, group) && sourceCurrentShare(w, group) < 1e-3 &&
        valueOrNaN(w.values, "Iw") == 0)
        html += hintPara("Kredsen er tæt på parallelresonans: strømmene i grenene går næsten lige "
                         "op, så kilden leverer kun en lille strøm. Så lille en strøm "
                         "afhænger af de sidste cifre i de opgivne værdier.");
    // Has to come before the rows below, which divide by I.
    if (sourceCurrentCancels(w, group)) {
        // Ideal parallel resonance: no angle between U and a current of 0, and no finite Z.
        w.values["I"] = 0;
        // Overwrites any rounding remainder with an exact zero, so the power step that follows
        // reads clean values.
        w.values["Iw"] = 0;
        w.values["Ib"] = 0;
        w.parallelResonance = true;
        return html + resonanceNote(group);
    }
    html += explainOrCheck(w.ctx, "cosphi", "Iw/I", "");
    // acos gives no sign, so whether the current leads or lags shows in the sign of Ib, not here.
    // The row needs cosphi from the line above.
    html += w.row("phi", "acos(cosphi)", "°");
    html += w.row("Z", "U/I", "Ω");
    return html;
}

// Step 6: the powers of the whole circuit.
std::string powerHtml(Working& w, const CNodePtr& group) {
    std::vector<std::string> activeTerms, reactiveTerms;
    for (const auto& b : group->children) {
        // Each branch adds its P, but a pure resistor is left out of the reactive sum because its
        // Q is 0.
        activeTerms.push_back("P_" + b->label);
        if (branchType(b) != "R")
            reactiveTerms.push_back(minusIf(isCapacitiveBranch(w.result.capacitiveBranches, b)) +
                                    "Q_" + b->label);
    }
    std::string html =
        explainOrCheck(w.ctx, "P", activeTerms.empty() ? "0" : join(activeTerms, "+"), "W");
    // Q is worked on a copy, and only its absolute value is stored below, so no sign from the sum
    // reaches the shared values.
    ValuesMap copy = w.values;
    // Q is a size: with the capacitive power the larger, Q = Q_C − Q_L.
    const SizedSum sum = sizedSum(reactiveTerms, copy);
    if (sum.turned)
        html += hintPara("Den kapacitive effekt er størst, så kredsen er kapacitiv, og "
                         "regnestykket vendes om: Q = Q<sub>C</sub> − Q<sub>L</sub>.");
    {
        // Optional because the note is wanted only when the sum was turned round, yet it must last
        // through the evaluation that follows.
        std::optional<CapacitiveNote> note;
        if (sum.turned)
            note.emplace("Q");
        html += w.eval("Q", sum.formula, copy, "VAr");
    }
    w.capacitivePower = sum.turned;
    const double q = copy.at("Q");
    if (hasFinite(w.values, "Q"))
        html += verdictPara(std::abs(q), w.values.at("Q"));
    else
        w.values["Q"] = std::abs(q);
    html += w.row("S", "U*I", "VA");
    html += hintPara("Kontrol med effekttrekanten:");
    // Compares S with P and Q, for example 300 W and 400 VAr against 500 VA. Both must be stored
    // by now.
    html += explainCheck(w.ctx, "S", "sqrt(P**2+Q**2)", "VA");
    return html;
}

} // namespace

AcBranchResult acBranchWorking(ValuesMap& values, const CNodePtr& group,
                               const std::set<std::string>& degreeNames) {
    Working w{values, degreeNames, {}};
    // Remembered at the start because U is filled in further down. Testing the map later would
    // make the branch loop repeat impedance rows that have already been shown.
    const bool uGiven = hasFinite(values, "U");
    // Marks the series groups that act capacitively before any text is made, since the titles,
    // signs and sentences below look them up. A lone capacitor needs no entry; its type settles
    // the sign.
    for (const auto& b : group->children)
        if (b->isGroup && branchSign(b, values) < 0)
            w.result.capacitiveBranches[b->label] = -1;

    const std::string reactances = reactanceRows(w, group);
    if (!reactances.empty())
        w.block("Reaktanserne: X<sub>L</sub> = 2 · π · f · L og X<sub>C</sub> = 1 / (2 · π · f · "
                "C)",
                "11, 15", reactances);

    if (!uGiven) {
        std::vector<CNodePtr> impedanceBranches;
        for (const auto& b : group->children)
            if (isImpedanceBranch(b))
                impedanceBranches.push_back(b);
        if (!impedanceBranches.empty()) {
            std::string html;
            // Every impedance and angle is worked before U is looked for, because the auxiliary
            // voltage method needs them for all branches at once.
            for (const auto& b : impedanceBranches)
                html += branchImpedanceRows(w.result.capacitiveBranches, w.ctx, b);
            // Resistors alone, or coils and capacitors alone, have not both R and X.
            bool allMixed = true;
            // Affects the title only: one branch that is purely resistive or reactive is enough to
            // drop the words about both R and X.
            for (const auto& b : impedanceBranches)
                allMixed = allMixed && impedanceBehaviour(values, b) == BranchBehaviour::mixed;
            w.block(std::string("Impedans og vinkel i ") +
                        (impedanceBranches.size() >= 2 ? "grenene" : "grenen") +
                        (allMixed ? " med både R og X" : "") + ": z = √(R² + X²) og cos φ = R / z",
                    "12, 18", html);
        }
        for (const auto& b : group->children)
            if (shorted(values, b))
                return std::move(w.result); // the impedance rows end with the message
        if (hasFinite(values, "Z")) {
            w.block("Spændingen: U = I · Z", "12", w.row("U", "I*Z", "V"));
        } else {
            std::string html = auxiliaryVoltageHtml(w, group);
            html += hintPara("Nu kendes Z, og den opgivne strøm giver spændingen:");
            // Possible only now, as auxiliaryVoltageHtml has just stored Z.
            html += w.row("U", "I*Z", "V");
            w.block("Find U – først kredsens impedans Z med en hjælpespænding",
                    parallelPageRef("9") + ", s. 12", html);
        }
    }

    int n = 0;
    for (const auto& b : group->children) {
        const std::string title = "Gren " + std::to_string(++n) + ": " +
                                  branchDescription(w.result.capacitiveBranches, b) +
                                  " – strøm og effekt";
        const std::string pages = parallelPageRef("5–10") + ", s. 13";
        std::string html;
        // When U was not given, these rows already stand in the earlier impedance block.
        if (uGiven && isImpedanceBranch(b))
            html += branchImpedanceRows(w.result.capacitiveBranches, w.ctx, b);
        // Stops before a current is computed as U / 0. The message is added only if no impedance
        // rows were written here, since those end with it themselves.
        if (shorted(values, b)) {
            w.block(title, pages,
                    html + (uGiven && isImpedanceBranch(b)
                                ? ""
                                : msgBox(zeroImpedanceMessage(b), true)));
            return std::move(w.result);
        }
        html += branchHtml(w, b);
        html += w.row("S_" + b->label, "U*" + currentKey(b), "VA");
        if (b->isGroup) {
            html += hintPara("Spændingerne i seriegrenen (samme strøm gennem alle dele):");
            for (const auto& m : b->children) {
                // Parts in series carry the branch current, so it is stored for each part before
                // its voltage row is made.
                values[currentKey(m)] = valueOf(values, currentKey(b));
                html += w.row(voltageKey(m), currentKey(b) + "*" + impedanceKey(m), "V");
            }
        }
        // Branches in parallel all have the source voltage, so it is stored directly without a
        // row.
        values[voltageKey(b)] = valueOf(values, "U");
        w.block(title, pages, html);
    }

    w.block("Grenene lagt sammen: de aktive strømme for sig og de reaktive for sig (de "
            "kapacitive trækkes fra)",
            parallelPageRef("9"), branchSumHtml(w, group));
    // Kept in a variable because the title below reads capacitivePower, which powerHtml sets.
    // Inside one call the order in which arguments are evaluated is not fixed.
    const std::string powers = powerHtml(w, group);
    w.block(std::string("Effekten for hele kredsen: P lægges sammen, ") +
                (w.capacitivePower ? "Q = Q<sub>C</sub> − Q<sub>L</sub>"
                                   : "Q = Q<sub>L</sub> − Q<sub>C</sub>") +
                ", S = U · I",
            "13", powers);
    w.result.parallelResonance = w.parallelResonance;
    // The result is a member of a local object, so without std::move it would be copied, blocks
    // and all.
    return std::move(w.result);
}

} // namespace fl
