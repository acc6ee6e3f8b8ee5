#include "explain/ac_complex_steps.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/remainder.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/branch_explain.h"
#include "explain/explain_blocks.h"
#include "explain/explain_keys.h"
#include "explain/group_statements.h"
#include "explain/walk_adapters.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace fl {

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

const char* const noImpedanceText =
    "Med disse værdier kan kredsen ikke regnes igennem (en del af kredsen har impedans 0 eller "
    "uendelig stor impedans). Tjek komponentværdierne.";

// A failed group: its message block ends the working.
struct StopWorking {
    std::string message;
};

double keyValue(const ValuesMap& values, const std::string& key) {
    return key.empty() ? 0.0 : valueOf(values, key);
}

void reactanceBlocks(BlockContext& ctx, const std::vector<CNodePtr>& leaves) {
    ExplainItems coils, caps, lossy;
    for (const auto& n : leaves) {
        if (n->kind == "L") {
            coils.push_back({"X_" + n->label, "2*PI*f*" + n->label});
            if (hasOwnResistance(n))
                lossy.push_back(
                    {"Z_" + n->label, "sqrt(R_" + n->label + "**2+X_" + n->label + "**2)"});
        } else if (n->kind == "C") {
            caps.push_back({"X_" + n->label, "1/(2*PI*f*" + n->label + ")"});
        }
    }
    // One coil or capacitor is named in the singular.
    if (!coils.empty())
        addExplainedBlock(
            ctx, coils.size() == 1 ? "Spolens induktive reaktans" : "Spolernes induktive reaktans",
            "11", coils);
    if (!caps.empty())
        addExplainedBlock(ctx,
                          caps.size() == 1 ? "Kondensatorens kapacitive reaktans"
                                           : "Kondensatorernes kapacitive reaktans",
                          "15", caps);
    if (!lossy.empty())
        addExplainedBlock(ctx,
                          lossy.size() == 1
                              ? "Spolens impedans – spolen har både ohmsk modstand og reaktans"
                              : "Spolernes impedans – hver spole har både ohmsk modstand og "
                                "reaktans",
                          "18", lossy);
}

void seriesGroup(BlockContext& ctx, const CNodePtr& g) {
    const std::string r = acResistanceKey(g), x = reactanceKeyText(g), z = impedanceKey(g);
    // The sheet writes reactances as sizes: a capacitive group's counts minus, as a capacitor's
    // does, and a capacitive sum is written the other way round. The values keep the signs.
    ValuesMap sizes = ctx.values;
    std::vector<std::string> resistances, reactances;
    for (const auto& c : g->children) {
        const std::string cr = acResistanceKey(c);
        if (!cr.empty())
            resistances.push_back(cr);
        int sign = 0;
        std::string key;
        if (!reactanceKey(c, sign, key))
            continue;
        const double value = valueOf(ctx.values, key);
        if (value < 0)
            sign = -sign;
        sizes[key] = std::abs(value);
        reactances.push_back((sign < 0 ? "-" : "") + key);
    }
    const SizedSum sum = sizedSum(reactances, sizes);
    std::vector<SheetStep> made;
    BlockContext sized{sizes, ctx.degreeNames, made};
    std::string lead;
    if (sum.turned)
        lead = hintPara("Den kapacitive reaktans er størst, så " + nodeDisplayName(g) +
                        " er kapacitiv: de induktive reaktanser trækkes fra de kapacitive, og " +
                        varSpan(x) + " er en størrelse.");
    {
        const ExplainItems items{{r, resistances.empty() ? "0" : join(resistances, "+")},
                                 {x, reactances.empty() ? "0" : sum.formula}};
        std::optional<CapacitiveNote> note;
        if (sum.turned)
            note.emplace(x);
        addExplainedBlock(sized, "", "", items, lead);
    }
    addExplainedBlock(sized, "", "", {{z, "sqrt(" + r + "**2+" + x + "**2)"}});
    ctx.steps.push_back({"Serie (" + nodeDisplayName(g) +
                             "): ohmske dele og reaktanser lægges sammen hver for sig – spoler "
                             "tæller plus, kondensatorer minus",
                         "3, 18, 20", made[0].body + made[1].body, "", ""});
    for (const std::string& key : {r, z})
        ctx.values[key] = sizes.at(key);
    ctx.values[x] = sum.turned ? -sizes.at(x) : sizes.at(x);
    const double rv = ctx.values.at(r), xv = ctx.values.at(x), zv = ctx.values.at(z);
    const double phi = std::atan2(xv, rv) * degreesPerRadian;
    if (g->id != "root")
        ctx.values["phi_" + g->label] = phi;
    ctx.steps.back().body += eqTable(
        {{varSpan(z), complexText(rv, xv), "Som komplekst tal: z = R + iX = z∠φ", false, true},
         {"", polarText(zv, phi), "", false}});
}

std::string branchNote(const CNodePtr& b) {
    const std::string t = branchType(b);
    if (t == "G")
        return "fra udregningen ovenfor";
    if (t == "R")
        return "modstand: vinkel 0°";
    if (t == "C")
        return "kondensator: z∠−90°";
    if (t == "Lr")
        return "spole med tab: z∠φ";
    if (t == "L")
        return "spole: vinkel 90°";
    return "";
}

void parallelGroup(BlockContext& ctx, const CNodePtr& g) {
    std::vector<StepRow> rows;
    double gSum = 0, bSum = 0, gLargest = 0, bLargest = 0;
    std::vector<std::string> inverses;
    for (const auto& b : g->children) {
        // The branch as a complex number is its impedance: X_C1 is only its size.
        std::string zb = impedanceKey(b);
        if (zb.starts_with("X_"))
            zb = "Z_" + b->label;
        int sign = 1;
        std::string xKey;
        const double r = keyValue(ctx.values, acResistanceKey(b));
        const double x = reactanceKey(b, sign, xKey) ? sign * valueOf(ctx.values, xKey) : 0.0;
        const double m = std::hypot(r, x);
        if (!(m >= tiny))
            throw StopWorking{zeroImpedanceMessage(b)};
        const double phi = std::atan2(x, r) * degreesPerRadian;
        rows.push_back({varSpan(zb), complexText(r, x), branchNote(b), false, true});
        rows.push_back({"", polarText(m, phi), "", false});
        rows.push_back({"1 / " + varSpan(zb), "1 / (" + polarText(m, phi) + ")",
                        "1 / (z∠φ) = (1/z)∠−φ", false, true});
        rows.push_back({"", polarText(1 / m, -phi), "", false});
        rows.push_back({"", complexText(r / (m * m), -x / (m * m)), "", false});
        gSum += r / (m * m);
        bSum += -x / (m * m);
        gLargest = std::max(gLargest, std::abs(r / (m * m)));
        bLargest = std::max(bLargest, std::abs(x / (m * m)));
        inverses.push_back("1/" + symHtml(zb));
    }
    // Coil and capacitor branches that cancel leave no susceptance, not its last digits.
    gSum = snapRemainder(gSum, gLargest) + 0.0;
    bSum = snapRemainder(bSum, bLargest) + 0.0;
    const double y = std::hypot(gSum, bSum);
    if (!(y >= tiny))
        throw StopWorking{noImpedanceText};
    const double phiY = std::atan2(bSum, gSum) * degreesPerRadian;
    const std::string r = acResistanceKey(g), x = reactanceKeyText(g), z = impedanceKey(g);
    rows.push_back({"1 / " + varSpan(z), join(inverses, " + "),
                    "Læg reelle og imaginære dele sammen hver for sig", false});
    rows.push_back({"", complexText(gSum, bSum), "", false});
    rows.push_back({"", polarText(y, phiY), "", false});
    ValuesMap& v = ctx.values;
    v[z] = 1 / y;
    // cos 90° is not 0 in doubles: a group of coils and capacitors alone has R = 0.
    v[r] = snapRemainder(std::cos(-phiY / degreesPerRadian) / y, 1 / y);
    v[x] = snapRemainder(std::sin(-phiY / degreesPerRadian) / y, 1 / y);
    if (g->id != "root")
        v["phi_" + g->label] = -phiY;
    rows.push_back(
        {varSpan(z), "1 / (" + polarText(y, phiY) + ")",
         -phiY >= 0 ? "z∠φ: gruppen virker induktivt" : "z∠−φ: gruppen virker kapacitivt", false,
         true});
    rows.push_back({"", "<b>" + polarText(1 / y, -phiY) + "</b>", "", false});
    rows.push_back({"", complexText(v[r], v[x]), "", false});
    ctx.steps.push_back(
        {"Parallel (" + nodeDisplayName(g) + "): z = (1/z₁ + 1/z₂ + …)⁻¹ med komplekse tal",
         "Parallel s. 10–11",
         hintPara("Grenstrømmene er faseforskudt, så impedanserne lægges sammen som komplekse "
                  "tal: hver gren skrives som z∠φ, man tager 1/z, lægger sammen og vender "
                  "tilbage. Resultatet skrives som R + iX, så det kan lægges i serie med "
                  "resten.") +
             eqTable(rows),
         "", ""});
}

void groupBlock(BlockContext& ctx, const CNodePtr& g) {
    if (g->id == "root" && g->children.size() == 1 && g->children[0]->isGroup) {
        const CNodePtr& only = g->children[0];
        ctx.values["R_tot"] = valueOf(ctx.values, acResistanceKey(only));
        ctx.values["X_tot"] = valueOf(ctx.values, reactanceKeyText(only));
        ctx.values["Z"] = valueOf(ctx.values, impedanceKey(only));
        return;
    }
    if (g->kind == "S") {
        seriesGroup(ctx, g);
    } else {
        parallelGroup(ctx, g);
    }
}

void topParallelWorking(BlockContext& ctx, const CNodePtr& top) {
    ValuesMap& v = ctx.values;
    for (const auto& b : top->children)
        if (!(valueOf(v, impedanceKey(b)) >= tiny))
            throw StopWorking{zeroImpedanceMessage(b)};
    v[voltageKey(top)] = valueOf(v, "U");
    ExplainItems voltages, currents, active, reactive;
    std::vector<std::string> activeKeys, reactiveKeys, turnedBack;
    for (const auto& b : top->children) {
        const std::string& l = b->label;
        const std::string i = currentKey(b), z = impedanceKey(b);
        voltages.push_back({voltageKey(b), "U"});
        currents.push_back({i, voltageKey(b) + "/" + z});
        const std::string t = branchType(b);
        // Each reactive part is a size; a capacitive one counts minus in the sum.
        if (t == "R") {
            active.push_back({"Iw_" + l, i});
        } else if (t == "C") {
            reactive.push_back({"Ib_" + l, i});
            reactiveKeys.push_back("-Ib_" + l);
        } else if (t == "L") {
            reactive.push_back({"Ib_" + l, i});
            reactiveKeys.push_back("Ib_" + l);
        } else {
            const std::string x = reactanceKeyText(b);
            const bool capacitive = valueOf(v, x) < 0;
            if (capacitive)
                v[x] = -v.at(x); // a size while the branch is worked; its sign returns below
            active.push_back({"Iw_" + l, i + "*" + acResistanceKey(b) + "/" + z});
            reactive.push_back({"Ib_" + l, i + "*" + x + "/" + z});
            reactiveKeys.push_back((capacitive ? "-Ib_" : "Ib_") + l);
            if (capacitive)
                turnedBack.push_back(x);
        }
    }
    for (const auto& [k, f] : active)
        activeKeys.push_back(k);
    ExplainItems parts = active;
    parts.insert(parts.end(), reactive.begin(), reactive.end());
    addExplainedBlock(ctx, "Parallel: spændingen er den samme over alle grene", "4", voltages);
    addExplainedBlock(ctx, "Strømmen i hver gren – Ohms lov med impedans", "12", currents);
    addExplainedBlock(
        ctx,
        "Strømmene er faseforskudt – del dem i en aktiv del (i fase med U) og en reaktiv del (90° "
        "forskudt)",
        "26 (komposanter)", parts,
        hintPara("Strømmen i en ren modstand er i fase med U, så den er helt aktiv. Strømmen i en "
                 "ren spole eller kondensator er 90° forskudt, så den er helt reaktiv. For en gren "
                 "med både R og X: I<sub>v</sub> = I · R / Z og I<sub>r</sub> = I · X / Z. "
                 "Spolestrømme regnes plus og kondensatorstrømme minus, når de lægges "
                 "sammen."));
    for (const std::string& x : turnedBack)
        v[x] = -v.at(x);
    const SizedSum ib = sizedSum(reactiveKeys, v);
    {
        std::optional<CapacitiveNote> note;
        if (ib.turned)
            note.emplace("Ib");
        addExplainedBlock(
            ctx, "Læg de aktive strømme og de reaktive strømme sammen hver for sig", "26",
            {{"Iw", activeKeys.empty() ? "0" : join(activeKeys, "+")}, {"Ib", ib.formula}},
            ib.turned ? hintPara("Den kapacitive strøm er størst, så kredsen er kapacitiv: de "
                                 "induktive strømme trækkes fra de kapacitive.")
                      : "");
    }
    addExplainedBlock(ctx, "Den samlede strøm – strømtrekanten (Pythagoras)", "22",
                      {{"I", "sqrt(Iw**2+Ib**2)"}});
    addExplainedBlock(ctx, "Effektfaktor og faseforskydning", "12",
                      {{"cosphi", "Iw/I"}, {"phi", "acos(cosphi)"}});
    addExplainedBlock(ctx, "Samlet impedans – Ohms lov", "12", {{"Z", "U/I"}});
    v[currentKey(top)] = v.at("I");
    // The values keep the reactive current's sign: minus for a capacitive circuit.
    if (ib.turned)
        v["Ib"] = -v.at("Ib");
    const double s = v.at("Ib") >= 0 ? 1 : -1;
    v["R_tot"] = v.at("Z") * v.at("cosphi");
    v["X_tot"] = s * v.at("Z") * std::sin(v.at("phi") / degreesPerRadian);
    for (const auto& b : top->children)
        if (b->isGroup)
            distributeExplained(ctx, b);
}

} // namespace

AcComplexResult acComplexSteps(ValuesMap& values, const std::set<std::string>& degreeNames) {
    AcComplexResult result;
    const CNodePtr& root = currentCircuit().root;
    if (!root)
        return result;
    BlockContext ctx{values, degreeNames, result.blocks};
    std::vector<CNodePtr> leaves, groups;
    forEachNode(root, leavesOnly([&](const CNodePtr& n) { leaves.push_back(n); }));
    groupsPostOrder([&](const CNodePtr& g) { groups.push_back(g); })(root);
    reactanceBlocks(ctx, leaves);

    if (root->children.size() == 1 && root->children[0]->isGroup && root->children[0]->kind == "P")
        result.topParallel = root->children[0];
    result.parallelWithU = result.topParallel && hasFinite(values, "U");

    try {
        for (const auto& g : groups) {
            if (result.parallelWithU && (g == root || g == result.topParallel))
                continue;
            groupBlock(ctx, g);
        }
        if (result.parallelWithU) {
            topParallelWorking(ctx, result.topParallel);
        } else {
            if (!(valueOf(values, "Z") >= tiny))
                throw StopWorking{zeroImpedanceMessage(currentCircuit().root)};
            if (!hasFinite(values, "U")) {
                if (!hasFinite(values, "I"))
                    throw std::runtime_error("Angiv kildespændingen U eller den samlede strøm I.");
                addExplainedBlock(ctx, "Spændingen – Ohms lov med impedans", "12", {{"U", "I*Z"}});
            } else {
                addExplainedBlock(ctx, "Strømmen – Ohms lov med impedans", "12", {{"I", "U/Z"}});
            }
            addExplainedBlock(ctx, "Effektfaktor og faseforskydning – modstandstrekanten", "12",
                              {{"cosphi", "R_tot/Z"}, {"phi", "acos(cosphi)"}});
            distributeExplained(ctx, root);
        }
    } catch (const StopWorking& stop) {
        result.blocks.push_back(
            {"Kredsen kan ikke regnes igennem", "", msgBox(stop.message, true), "", ""});
        return result;
    }
    addExplainedBlock(ctx, "Effekt – effekttrekanten", "13",
                      {{"P", "U*I*cosphi"}, {"Q", "U*I*sin(phi)"}, {"S", "U*I"}});
    return result;
}

} // namespace fl
