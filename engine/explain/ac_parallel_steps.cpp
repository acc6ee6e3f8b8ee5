#include "explain/ac_parallel_steps.h"

#include "circuit/circuit_keys.h"
#include "core/quantity.h"
#include "core/text_util.h"

#include <algorithm>

namespace fl {

namespace {

struct StepWriter {
    std::vector<FormulaStep>& steps;
    void operator()(std::string key, std::string formula, std::string explanation,
                    std::string pages) const {
        steps.push_back({std::move(key), std::move(formula), std::move(explanation),
                         std::move(pages), nullptr});
    }
};

std::string currentSymbol(const CNodePtr& b) {
    const std::string t = branchType(b);
    if (t == "R")
        return "R";
    if (t == "C")
        return "X<sub>C</sub>";
    if (t == "L")
        return "X<sub>L</sub>";
    return "z";
}

void reactanceSteps(const CNodePtr& node, const StepWriter& add) {
    std::vector<CNodePtr> leaves;
    forEachNode(node, [&](const CNodePtr& n) {
        if (!n->isGroup)
            leaves.push_back(n);
    });
    for (const auto& l : leaves)
        if (l->kind == "L")
            add("X_" + l->label, "2*PI*f*" + l->label,
                "Spolens induktive reaktans (" + varSpan(l->label) + ")", "11");
    for (const auto& c : leaves)
        if (c->kind == "C")
            add("X_" + c->label, "1/(2*PI*f*" + c->label + ")",
                "Kondensatorens kapacitive reaktans (" + varSpan(c->label) + ")", "15");
    for (const auto& l : leaves)
        if (l->kind == "L" && hasOwnResistance(l))
            add("Z_" + l->label, "sqrt(R_" + l->label + "**2+X_" + l->label + "**2)",
                "Spolens impedans: z<sub>L</sub> = R<sub>L</sub> + iX<sub>L</sub> (" +
                    varSpan(l->label) + ")",
                parallelPageRef("6"));
}

// Whether a series branch has no resistance at all: only coils and capacitors.
bool withoutResistance(const CNodePtr& b) {
    return b->isGroup &&
           std::none_of(b->children.begin(), b->children.end(),
                        [](const CNodePtr& m) { return !acResistanceKey(m).empty(); });
}

void seriesBranchSteps(const CNodePtr& b, const ValuesMap& values, CapacitiveBranches& capacitive,
                       const StepWriter& add) {
    const int s = branchSign(b, values);
    if (s < 0)
        capacitive[b->label] = -1;
    std::vector<std::string> resistances;
    std::vector<SignedKey> reactances;
    bool hasCoil = false;
    for (const auto& m : b->children) {
        const std::string r = acResistanceKey(m);
        if (!r.empty())
            resistances.push_back(r);
        int sign = 0;
        std::string key;
        if (reactanceKey(m, sign, key))
            reactances.push_back({sign * s, key});
        hasCoil = hasCoil || m->kind == "L";
    }
    std::stable_sort(reactances.begin(), reactances.end(),
                     [](const SignedKey& x, const SignedKey& y) { return x.sign > y.sign; });
    const std::string& l = b->label;
    add("R_" + l, resistances.empty() ? "0" : join(resistances, "+"),
        "Grenen " + l + " er en seriekreds: de ohmske modstande lægges sammen", "3");
    const std::string xExplanation =
        s < 0 ? "Grenen " + l + " er kapacitiv: X regnes som et positivt tal" +
                    (hasCoil ? " (kondensator plus, spole minus)" : "")
              : "Grenen " + l + ": reaktanserne lægges sammen (spole plus, kondensator minus)";
    add("X_" + l, reactances.empty() ? "0" : signedKeyJoin(reactances), xExplanation, "20");
    add("Z_" + l, "sqrt(R_" + l + "**2+X_" + l + "**2)",
        std::string("Grenens impedans: z = R ") + (s < 0 ? "−" : "+") + " iX",
        parallelPageRef("10"));
}

// Phase 5a: the current triangle of summed resistor, coil and capacitor currents.
void triangleSteps(const CNodePtr& node, const AcKeySet& k, bool capacitive,
                   const StepWriter& add) {
    const std::string iR = sumKindCurrents(node->children, add.steps, "R", k.iR,
                                           "Strømmene i modstandene lægges sammen");
    const std::string iL =
        sumKindCurrents(node->children, add.steps, "L", k.iL, "Strømmene i spolerne lægges sammen");
    const std::string iC = sumKindCurrents(node->children, add.steps, "C", k.iC,
                                           "Strømmene i kondensatorerne lægges sammen");
    std::string rx;
    if (!iL.empty() && !iC.empty())
        rx = capacitive ? "(" + iC + "-" + iL + ")**2" : "(" + iL + "-" + iC + ")**2";
    else if (!iL.empty() || !iC.empty())
        rx = (iL.empty() ? iC : iL) + "**2";
    std::string total;
    if (!iR.empty() && !rx.empty())
        total = "sqrt(" + iR + "**2+" + rx + ")";
    else if (!iR.empty())
        total = iR;
    else if (!rx.empty())
        total = "sqrt(" + rx + ")";
    else
        total = "0";
    const std::string pages = parallelPageRef("5, 7, 8");
    add(k.i, total,
        capacitive ? "Den samlede strøm – strømtrekanten: I² = I<sub>R</sub>² + (I<sub>C</sub> − "
                     "I<sub>L</sub>)², for kredsen er kapacitiv"
                   : "Den samlede strøm – strømtrekanten: I² = I<sub>R</sub>² + (I<sub>L</sub> − "
                     "I<sub>C</sub>)²",
        pages);
    if (!iR.empty())
        add(k.cosphi, iR + "/" + k.i, "Effektfaktor: cos φ = I<sub>R</sub> / I", pages);
    add(k.phi, "acos(" + k.cosphi + ")", "Faseforskydningsvinkel", parallelPageRef("8"));
    add(k.u, k.i + "*" + k.z, "Samlet impedans: I = U / z", parallelPageRef("8"));
    if (k.withPowers) {
        add("P", "U*I*cosphi", "Aktiv effekt", "13");
        add("Q", "U*I*sin(phi)", "Reaktiv effekt", "13");
        add("S", "U*I", "Tilsyneladende effekt", "13");
        if (!iR.empty())
            add("P", "U*" + iR,
                std::string("Aktiv effekt – kun ") +
                    (iR == k.iR ? "modstandene bruger" : "modstanden bruger") +
                    " aktiv effekt (P = U · I<sub>R</sub>)",
                "13");
    }
}

// Phase 5b for one impedance branch: its angle and its active and reactive parts; the steps
// back from them go to `backward`.
void impedanceBranchSteps(const CNodePtr& b, const AcKeySet& k,
                          const CapacitiveBranches& capacitive, const StepWriter& add,
                          const StepWriter& backward) {
    const std::string& l = b->label;
    const bool neg = isCapacitiveBranch(capacitive, b);
    const std::string name = nodeDisplayName(b);
    const std::string i = currentKey(b), r = acResistanceKey(b), x = reactanceKeyText(b),
                      z = impedanceKey(b);
    // Without resistance atan(X / 0) has no value; such a branch is purely reactive.
    const bool pure = withoutResistance(b);
    if (pure)
        add("phi_" + l, "90",
            "Vinklen i " + name +
                ": grenen har ingen ohmsk modstand, så strømmen er 90° forskudt (cos φ = 0)",
            parallelPageRef("6, 10"));
    else
        add("phi_" + l, "atan(" + x + "/" + r + ")",
            neg ? "Vinklen i " + name +
                      ": z = R − iX = z∠−φ, så tan φ = X / R – grenen er kapacitiv, så strømmen "
                      "er φ før U"
                : "Vinklen i " + name + ": z = R + iX = z∠φ, så tan φ = X / R",
            parallelPageRef("6, 10"));
    add("Iw_" + l, i + "*cos(phi_" + l + ")",
        "Strømmen i " + name + " er forskudt φ – den aktive del (i fase med U)",
        "26 (komposanter)");
    add("Ib_" + l, i + "*sin(phi_" + l + ")",
        neg ? "Strømmen i " + name +
                  " – den reaktive del (90° før U – kapacitiv, så den trækkes fra de induktive)"
            : "Strømmen i " + name + " – den reaktive del (90° efter U, plus = induktiv)",
        "26 (komposanter)");

    backward(i, "sqrt(Iw_" + l + "**2+Ib_" + l + "**2)",
             "Strømmen i " + name +
                 " ud fra den aktive og den reaktive del – strømtrekanten for grenen",
             parallelPageRef("9"));
    if (!pure)
        backward("phi_" + l, "atan(Ib_" + l + "/Iw_" + l + ")",
                 "Vinklen i " + name + " ud fra strømmene: tan φ = I<sub>r</sub> / I<sub>v</sub>",
                 "26 (komposanter)");
    backward(r, z + "*cos(phi_" + l + ")",
             "Den ohmske del af impedansen i " + name + ": z∠φ = R + iX, så R = z · cos φ",
             parallelPageRef("6, 10"));
    backward(x, z + "*sin(phi_" + l + ")",
             "Den reaktive del af impedansen i " + name + ": X = z · sin φ",
             parallelPageRef("6, 10"));
    if (!pure)
        backward(i, "sqrt(" + k.u + "*Iw_" + l + "/" + r + ")",
                 "Strømmen i " + name +
                     " ud fra den aktive strøm: grenens aktive effekt P = U · I<sub>v</sub> "
                     "bruges kun i R, og P = I² · R, så I = √(U · I<sub>v</sub> / R)",
                 "13");
}

void partsSteps(const CNodePtr& node, const AcKeySet& k, const CapacitiveBranches& capacitive,
                bool capacitiveNode, const StepWriter& add, const StepWriter& backward) {
    std::vector<std::string> active, reactive;
    for (const auto& b : node->children) {
        const std::string t = branchType(b);
        if (t == "R") {
            active.push_back(currentKey(b));
        } else if (t == "C") {
            reactive.push_back("-" + currentKey(b));
        } else if (t == "L") {
            reactive.push_back(currentKey(b));
        } else if (t == "G" || t == "Lr") {
            impedanceBranchSteps(b, k, capacitive, add, backward);
            active.push_back("Iw_" + b->label);
            reactive.push_back(
                (capacitive.count(b->label) && capacitive.at(b->label) < 0 ? "-" : "") +
                std::string("Ib_") + b->label);
        }
    }
    const std::string pages = parallelPageRef("9");
    add(k.iw, active.empty() ? "0" : join(active, "+"),
        "Læg de aktive strømme sammen (dem i fase med U)", pages);
    if (capacitiveNode) {
        for (std::string& t : reactive)
            t = !t.empty() && t[0] == '-' ? t.substr(1) : "-" + t;
        add(k.ib, signedSum(reactive),
            "Læg de reaktive strømme sammen – kredsen er kapacitiv, så de induktive trækkes fra de "
            "kapacitive (kondensator plus, spole minus)",
            pages);
    } else {
        add(k.ib, signedSum(reactive),
            "Læg de reaktive strømme sammen – de kapacitive trækkes fra de induktive (spole plus, "
            "kondensator minus)",
            pages);
    }
    add(k.i, "sqrt(" + k.iw + "**2+" + k.ib + "**2)",
        "Den samlede strøm – strømtrekanten: I = I<sub>R</sub>∠0° + I<sub>L</sub>∠−φ<sub>L</sub> "
        "+ I<sub>C</sub>∠90°",
        pages);
    add(k.cosphi, k.iw + "/" + k.i, "Effektfaktor: cos φ = den aktive strøm / I", pages);
    add(k.phi, "acos(" + k.cosphi + ")", "Faseforskydningsvinkel", pages);
    add(k.u, k.i + "*" + k.z, "Samlet impedans: I = U / z", pages);
    if (k.withPowers) {
        add("P", "U*I*cosphi", "Aktiv effekt", "13");
        add("Q", "U*I*sin(phi)", "Reaktiv effekt", "13");
        add("S", "U*I", "Tilsyneladende effekt", "13");
        add("P", "U*Iw", "Aktiv effekt ud fra den aktive strøm (P = U · I<sub>v</sub>)", "13");
    }
}

} // namespace

std::vector<FormulaStep> acParallelSteps(const CNodePtr& node, const AcKeySet& keys,
                                         const ValuesMap& values,
                                         CapacitiveBranches* capacitiveBranches,
                                         bool capacitiveNode) {
    std::vector<FormulaStep> steps, backwardSteps;
    const StepWriter add{steps}, backward{backwardSteps};
    CapacitiveBranches capacitive;
    reactanceSteps(node, add);
    for (const auto& b : node->children)
        if (b->isGroup)
            seriesBranchSteps(b, values, capacitive, add);
    for (const auto& b : node->children)
        add(currentKey(b), keys.u + "/" + impedanceKey(b),
            "Strømmen i " + nodeDisplayName(b) + " – samme spænding " + varSpan(keys.u) +
                " over alle grene, I = U / " + currentSymbol(b),
            parallelPageRef("5–9"));
    if (hasOnlyPlainChildren(node))
        triangleSteps(node, keys, capacitiveNode, add);
    else
        partsSteps(node, keys, capacitive, capacitiveNode, add, backward);
    for (const auto& c : node->children) {
        if (!c->isGroup)
            continue;
        for (const auto& g : c->children) {
            add(currentKey(g), currentKey(c),
                "Seriekreds i grenen " + c->label + ": samme strøm gennem " + varSpan(g->label),
                "3");
            add(voltageKey(g), currentKey(g) + "*" + impedanceKey(g),
                "Spændingen over " + varSpan(g->label) + " (Ohms lov)", parallelPageRef("10"));
        }
    }
    steps.insert(steps.end(), backwardSteps.begin(), backwardSteps.end());
    if (capacitiveBranches)
        *capacitiveBranches = capacitive;
    return steps;
}

} // namespace fl
