/*
 * Solves the drawn circuit and returns either a message about what to correct or a complete worked
 * solution. The outer call prepares the meters, runs the staged solve and puts the full tree back,
 * also after an exception. The staged solve reads the givens into a value map, rejects bad input
 * and lets the step builder work forward; if components remain unknown, a numeric search finds
 * them and the steps are built from its result. The current circuit and the sheet's formula list
 * are shared state that changes on the way, so restoring the tree and trimming the formulas depend
 * on the order of calls.
 */
#include "solve/circuit_solve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <utility>

#include "catalogue/nav_menu.h"
#include "catalogue/search_index.h"
#include "catalogue/units.h"
#include "circuit/circuit_compute.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_reach.h"
#include "circuit/circuit_search.h"
#include "circuit/circuit_walks.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/remainder.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "explain/circuit_steps.h"
#include "explain/circuit_worksheet.h"
#include "explain/equal_groups.h"
#include "explain/explain_keys.h"
#include "solve/current_kind_messages.h"
#include "solve/trial_table.h"

namespace fl {

namespace {

const char* const kHowToWrite = "Skriv tallet alene eller med præfiks og enhed, som tegningen "
                                "viser værdierne, fx 4,7k eller 4,7 kΩ, 100u eller 100 µF.";

constexpr double kDegree = 0.017453292519943295;
constexpr double kAuxVoltage = 100; // volts, when only the total impedance is given

// A function-local static exists from its first use, whatever the initialisation order of other
// files. An empty function means that no probe is set.
std::function<void()>& solveProbe() {
    static std::function<void()> probe;
    return probe;
}

CircuitSolution stopWith(std::string message) {
    CircuitSolution s;
    s.message = std::move(message);
    return s;
}

// Givens no positive component values can meet, with the reason when one given is out of the
// circuit's reach on its own.
CircuitSolution noFitMessage(const std::optional<OutOfReach>& reach,
                             const std::vector<std::string>& unknowns) {
    const std::string reason = reach ? outOfReachText(*reach, unknowns) + " " : "";
    return stopWith("Programmet kunne ikke finde værdier, der passer med alle de opgivne tal. " +
                    reason +
                    "Tjek at tallene er skrevet rigtigt, og at de hører til de rigtige "
                    "komponenter.");
}

// A comparison with NaN is false, so a key without a value fails just as zero or a negative value
// does. An empty key list passes.
bool allPositive(const ValuesMap& values, const std::vector<std::string>& keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return valueOrNaN(values, k) > 0; });
}

// The power factor rounded to 4 significant digits, as the chip offers it.
double roundTo4(double x) {
    return roundSignificant(x, 4);
}

std::string powerFactorMessage(double v) {
    std::vector<std::string> chips;
    // The two readings overlap, so one number can give two suggestions: 36.87 is offered as cos φ
    // = 0.8 when read as degrees and as 0.3687 when read as percent. Exactly 90 is kept out
    // because its cosine is no usable power factor. Values of 0 or below and values above 100 get
    // the text without suggestions.
    if (v > 1 && v < 90) {
        const double c = roundTo4(std::cos(v * kDegree));
        chips.push_back(
            fixChip("src|cos|" + fmtPrecise(c),
                    "Det er vinklen φ = " + fmtNum(v, 5) + "° → brug cos φ = " + fmtNum(c, 5)));
    }
    if (v > 1 && v <= 100)
        chips.push_back(
            fixChip("src|cos|" + fmtPrecise(v / 100),
                    "Det er " + fmtNum(v, 5) + " % → brug cos φ = " + fmtNum(v / 100, 5)));
    std::string text = varSpan("cosphi") +
                       " skal være et tal mellem 0 og 1 (fx 0,8), men der står " + fmtNum(v, 5) +
                       ".";
    if (!chips.empty())
        text += " Mente du:<div class=\"chips\">" + join(chips, " ") + "</div>";
    return text;
}

std::string spanList(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys)
        out.push_back(varSpan(k));
    return join(out, ", ");
}

std::string countingMessage(const std::vector<std::string>& unknowns,
                            const std::vector<SearchTarget>& targets, bool ac) {
    std::vector<std::string> targetKeys;
    for (const auto& t : targets)
        targetKeys.push_back(t.key);
    // Fewer targets than unknowns is what leads here. With none the bracketed list is dropped, and
    // exactly one takes the singular wording.
    const std::size_t m = targets.size();
    const std::string suggestions = ac ? varSpan("I") + ", " + varSpan("Z") + ", " + varSpan("P") +
                                             " eller " + varSpan("cosphi")
                                       : varSpan("I") + " eller " + varSpan("P_tot");
    return "Der er <b>" + std::to_string(unknowns.size()) + " ukendte</b> (" + spanList(unknowns) +
           "), men kun <b>" + std::to_string(m) + " " +
           (m == 1 ? "kendt værdi" : "kendte værdier") + "</b> at regne baglæns ud fra" +
           (m > 0 ? " (" + spanList(targetKeys) + ")" : std::string()) +
           ". Der skal være lige så mange kendte værdier som ukendte. Du kan fx opgive " +
           suggestions +
           " under \"Kilden og hele kredsen\", eller en kendt spænding eller strøm ved en "
           "komponent (kolonnerne \"Kendt U\" og \"Kendt I\"). Står der i opgaven, at nogle "
           "komponenter er ens, så skriv fx <b>=R1</b> i feltet for den anden – så tæller de "
           "som én ukendt.";
}

// "C₁ = 166,05 µF giver også …, men gør kredsen kapacitiv": the second solution of a task
// whose circuit must stay inductive.
std::string ruledOutLine(const SearchSolution& other, const std::vector<std::string>& keys) {
    std::vector<std::string> parts;
    // Keys and values are paired by position, so the keys must be the list the search was run
    // with, in the same order.
    for (std::size_t i = 0; i < keys.size() && i < other.values.size(); ++i)
        parts.push_back(varSpan(keys[i]) + " = " +
                        fmtPrefixed(other.values[i], unitForSymbol(keys[i])));
    return join(parts, ", ") +
           " giver også den ønskede effektfaktor, men gør kredsen <b>kapacitiv</b>. Opgaven "
           "siger, at kredsen skal være induktiv, så den løsning bruges ikke.";
}

SheetStep section(std::string title, std::string html) {
    SheetStep s;
    s.title = std::move(title);
    s.body = std::move(html);
    return s;
}

std::vector<double> valuesOf(const ValuesMap& values, const std::vector<std::string>& keys) {
    std::vector<double> out;
    for (const auto& k : keys)
        out.push_back(valueOrNaN(values, k));
    return out;
}

std::vector<std::pair<std::string, double>> checkPairs(const std::vector<SearchTarget>& targets) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& t : targets)
        out.emplace_back(t.key, t.value);
    return out;
}

// The one coil without own resistance gets an unknown one, and the whole solve runs again. The
// coil's text comes back whatever happens; a retry that throws has failed.
bool tryIdealCoilRetry(const std::shared_ptr<MeterInfo>& meters, const CNodePtr& coil,
                       CircuitSolution& out) {
    Circuit& c = currentCircuit();
    // Remembered only when a simplified tree is in place; null means there is nothing to put back
    // after a failed retry.
    const CNodePtr replacedRoot = c.rootReplaced ? c.root : nullptr;
    const std::string saved = coil->ownR;
    const std::string label = coil->label;
    // The question mark makes the nested solve treat the coil's resistance as an unknown. Passing
    // the label as retryCoil also keeps that solve from starting a retry of its own, so the
    // nesting stops at one level.
    coil->ownR = "?";
    bool accepted = false;
    try {
        CircuitSolution retry = solveCircuit(meters, &label);
        // The retry counts only if it removes the disagreement altogether and finds a resistance
        // above zero. A missing value is NaN and fails the last test.
        accepted = retry.message.empty() && retry.mismatches.empty() &&
                   valueOrNaN(retry.values, "R_" + label) > 0;
        if (accepted)
            out = std::move(retry);
    } catch (const std::exception&) {
        accepted = false;
    }
    // Reached after success, refusal and a caught exception alike, so the user's own text is never
    // left replaced by the question mark.
    coil->ownR = saved;
    // The nested solve put the full tree back; the rest of this solve walks the simplified one
    // as every other solve does.
    if (!accepted && meters && replacedRoot && meters->restored) {
        // Root and both flags are set together: the flags have to agree that the simplified tree
        // is in place, since restoring the full tree later goes by this state.
        c.root = replacedRoot;
        c.rootReplaced = true;
        meters->restored = false;
    }
    return accepted;
}

// Whether the circuit's values so far make it capacitive: its reactance, its reactive current,
// or in series the capacitors' reactances against the coils'.
// The reactive current of a parallel group of single parts, coils counted plus: in parallel the
// smaller reactance carries the larger current, so X_C > X_L leaves the group inductive. NaN when
// a branch is a series group or a part's reactance is not known yet.
double parallelReactiveCurrent(const ValuesMap& values, const CNodePtr& group) {
    // Sums each branch's reactive current per volt, so the result is useful for its sign and not
    // as a current. With pure parts of X_L = 10 and X_C = 20 the coil gives 0.1 and the capacitor
    // 0.05; the difference is positive, which means inductive.
    double coils = 0, capacitors = 0;
    for (const auto& part : group->children) {
        if (part->isGroup)
            return NAN;
        if (part->kind != "L" && part->kind != "C")
            continue;
        int sign = 0;
        std::string xKey;
        if (!reactanceKey(part, sign, xKey) || !hasFinite(values, xKey))
            return NAN;
        // A part with resistance r carries x / (r² + x²) per volt: r = 3 and x = 4 give 4 / 25 =
        // 0.16. Without a resistance key r is 0 and the term becomes 1 / x. A resistance that has
        // a key but no value yet leaves the whole group undecided.
        const double x = values.at(xKey);
        const std::string rKey = acResistanceKey(part);
        const double r = rKey.empty() ? 0 : valueOrNaN(values, rKey);
        if (!std::isfinite(r))
            return NAN;
        (part->kind == "L" ? coils : capacitors) += x / (r * r + x * x);
    }
    return snapRemainder(coils - capacitors, coils + capacitors);
}

bool capacitiveSoFar(const ValuesMap& values) {
    // Totals that are already known settle the matter first. The parallel group has to be tried
    // before the sums below, because comparing reactances directly is right for a series circuit
    // but gives the opposite answer in parallel.
    if (hasFinite(values, "X_tot"))
        return values.at("X_tot") < 0;
    if (hasFinite(values, "Ib"))
        return values.at("Ib") < 0;
    if (const CNodePtr group = topParallelGroup()) {
        const double b = parallelReactiveCurrent(values, group);
        // An undecided group comes back as NaN and is reported as not capacitive, so no note is
        // added on a guess.
        return std::isfinite(b) && b < 0;
    }
    double coils = 0, capacitors = 0;
    for (const auto& [key, value] : values) {
        // Accepts X_, one character and then digits only. X_L1 and X_C12 are counted, while X_tot
        // is refused at its o, which keeps a total from being added to its own parts.
        const bool component =
            key.size() > 3 && key.starts_with("X_") &&
            std::all_of(key.begin() + 3, key.end(), [](char ch) { return std::isdigit(ch) != 0; });
        if (component && key[2] == 'L')
            coils += value;
        else if (component && key[2] == 'C')
            capacitors += value;
    }
    return snapRemainder(coils - capacitors, coils + capacitors) < 0;
}

// A step's note: what the quantity is, and for φ and Q, which are written as sizes, whether
// the circuit is capacitive.
std::string describeStep(const std::string& key) {
    std::string note = describeQuantity(key);
    if ((key == "phi" || key == "Q") && !note.empty())
        if (const ValuesMap* values = noteValues(); values && capacitiveSoFar(*values))
            note += " (kapacitiv)";
    return note;
}

// An alternating-current circuit at U = 0 with every part known: nothing flows, so every
// voltage, current and power is 0, while impedances and angles, which do not depend on U, come
// from the circuit computed at an auxiliary voltage.
CircuitSteps zeroVoltagePlan(const ValuesMap& values) {
    ValuesMap auxIn = values;
    // Only this copy gets the auxiliary voltage. The caller's values keep U = 0, and the currents
    // and powers found at 100 V must not reach the plan.
    auxIn["U"] = kAuxVoltage;
    const ValuesMap aux = computeWholeCircuit(auxIn, true);
    CircuitSteps plan;
    plan.values = values;
    // Only gaps are filled, and only with finite numbers. What the task gave stays, and quotients
    // of zero by zero are left out.
    for (const auto& [key, value] : computeWholeCircuit(values, true))
        if (!hasFinite(plan.values, key) && std::isfinite(value))
            plan.values[key] = value;
    for (const char* key : {"Z", "R_tot", "X_tot", "cosphi"})
        plan.values[key] = valueOrNaN(aux, key);
    // No current, so no power of any kind; not unknown.
    for (const char* key : {"P", "Q", "S"})
        if (!hasFinite(plan.values, key))
            plan.values[key] = 0;
    // Rounding can carry the cosine slightly past 1, where the arccosine has no value. Dividing by
    // kDegree turns radians into degrees, so 0.8 becomes about 36.87.
    const double c = std::clamp(valueOrNaN(aux, "cosphi"), -1.0, 1.0);
    plan.values["phi"] = std::acos(c) / kDegree;
    const double omega = valueOrNaN(values, "f") * twoPi;
    forEachNode(currentCircuit().root,
                [&](const CNodePtr& n) { storeReactances(n, aux, plan.values, omega); });
    // These flags choose how the result is explained. In the guide sheet wholeCircuit selects the
    // advice that checks impedance and angle instead of currents and powers.
    plan.info.altMethod = true;
    plan.info.wholeCircuit = true;
    return plan;
}

} // namespace

std::string circuitPagePlace(const std::string& pageId) {
    // If several sections hold the page, the last one wins. An id found nowhere leaves the section
    // empty, and without a search entry the title is empty too.
    std::string section;
    for (const NavSection& s : navMenu())
        if (std::find(s.pageIds.begin(), s.pageIds.end(), pageId) != s.pageIds.end())
            section = s.title;
    const SearchEntry* page = findSearchEntry(pageId);
    std::string title = page ? page->title : "";
    // The section already says which kind of current.
    for (const char* ending : {" – vekselstrøm", " – jævnstrøm", ", vekselstrøm", ", jævnstrøm"})
        if (title.ends_with(ending))
            title.resize(title.size() - std::string(ending).size());
    return section + " › " + title;
}

void setSolveProbe(std::function<void()> probe) {
    solveProbe() = std::move(probe);
}

CircuitSolution solveCurrentCircuit() {
    // Held in a named local so that describeStep supplies the notes for the whole solve, nested
    // retries included.
    const StepNoteScope hook(describeStep);
    const std::shared_ptr<MeterInfo> meters = prepareMeters();
    if (meters && !meters->error.empty()) {
        // The tree is restored before this early return as well, since preparing the meters may
        // already have exchanged the root.
        restoreRoot(meters);
        return stopWith(meters->error);
    }
    CircuitSolution solution;
    try {
        // The null coil marks this as the ordinary solve, the one allowed to retry with an unknown
        // coil resistance.
        solution = solveCircuit(meters, nullptr);
    } catch (...) {
        // The circuit outlives the failed solve, so the full tree has to be back before the
        // exception travels on.
        restoreRoot(meters);
        throw;
    }
    // A solve that got as far as the meter rows has already restored the tree, so this can be a
    // second call. It is also reached with null when there are no meters.
    restoreRoot(meters);
    return solution;
}

// Works through six stages, each relying on the one before: shape, givens, input errors, plan,
// solution, and checks with assembly. retryCoil is null in an ordinary solve and points to the
// coil's label in a nested one. Most early returns leave the simplified tree in place, so the
// caller must restore it.
CircuitSolution solveCircuit(const std::shared_ptr<MeterInfo>& meters,
                             const std::string* retryCoil) {
    // Stage 1: the shape.
    renumberCircuit();
    Circuit& circuit = currentCircuit();
    const CNodePtr root = circuit.root;
    const bool isAC = circuit.mode == "ac";
    if (!root || root->children.empty())
        return stopWith("Tegn mindst én komponent først.");
    bool reactive = false, subgroup = false;
    forEachNode(root, [&](const CNodePtr& n) { scanCircuitKinds(n, reactive, subgroup); });
    CNodePtr topGroup;
    if (isAC)
        topGroup = topParallelGroup();
    else if (reactive)
        return stopWith(reactiveInDirectCurrentMessage());
    // The order of the tests matters: an alternating-current circuit with a top parallel group is
    // par even when it also contains subgroups, and mixed is left for subgroups without such a
    // group. Direct current ignores both.
    const std::string shape = !isAC ? "dc" : topGroup ? "par" : subgroup ? "mixed" : "series";

    // Stage 2: the givens.
    ValuesMap values;
    std::set<std::string> givenKeys;
    std::vector<std::string> rows, unreadable, badReferences;
    std::map<std::string, CNodePtr> componentIndex;
    SameValuePairs sameAs;
    // The context refers to the locals above, so each reader called with it adds straight to this
    // solve's values, rows and error lists.
    GivenContext ctx{values, givenKeys, rows, unreadable, componentIndex, sameAs, badReferences};
    // The whole tree is indexed before any given is read, so a reference such as =R2 can name a
    // component that comes later in the drawing.
    forEachNode(root, [&](const CNodePtr& n) { indexComponents(n, componentIndex); });
    struct SourceField {
        const char* field;
        const char* key;
        const char* description;
        int modes; // 1 dc, 2 ac
    };
    // modes is a bit mask, so 3 admits a field for both kinds of current. The source field P
    // appears twice on purpose: it is stored as P for alternating current and as P_tot for direct
    // current.
    static const SourceField fields[] = {
        {"U", "U", "kildespænding", 3},       {"f", "f", "frekvens", 2},
        {"I", "I", "samlet strøm", 3},        {"P", "P", "aktiv effekt", 2},
        {"cos", "cosphi", "effektfaktor", 2}, {"Z", "Z", "samlet impedans", 2},
        {"P", "P_tot", "samlet effekt", 1},   {"R", "R_tot", "samlet modstand", 1},
    };
    for (const SourceField& f : fields)
        if (f.modes & (isAC ? 2 : 1))
            addGivenRow(ctx, f.key, circuit.src[f.field], f.description);
    // Kept apart from the value map, so that the last stage can compare the typed impedance with
    // the one the plan works out.
    const double givenZ = isAC ? valueOrNaN(values, "Z") : NAN;
    forEachNode(root, [&](const CNodePtr& n) { readNodeGivens(n, isAC, shape, topGroup, ctx); });
    // Meters are read on the full tree: the simplified one holds only those with a readable
    // internal resistance.
    const CNodePtr fullRoot = meters ? meters->root : root;
    forEachNode(fullRoot, [&](const CNodePtr& n) { readMeterResistance(n, unreadable); });
    if (meters)
        for (const MeterGiven& g : meters->givens)
            addGivenRow(ctx, g.key, g.text, g.source);
    if (solveProbe())
        solveProbe()();

    // Stage 3: input errors, the first that applies.
    if (!unreadable.empty())
        return stopWith("Jeg kan ikke læse: " + join(unreadable, ", ") + ". " + kHowToWrite);
    // A negative resistance would be worked through to currents against the voltage.
    if (const auto problems = typedRangeProblems(fullRoot, isAC); !problems.empty())
        return stopWith(join(problems, "<br>"));
    if (!badReferences.empty())
        return stopWith("\"=\" skal pege på en anden komponent af samme slags (fx =R1 for en "
                        "modstand, eller =L1 i spolens R-felt): " +
                        join(badReferences, ", "));
    // A frequency of 0 or below leaves every reactance undefined; 0 Hz itself is direct current.
    if (isAC && !(hasKey(values, "f") && std::isfinite(values["f"]) && values["f"] > 0)) {
        // Presence is tested before each indexing, because the index operator would insert a
        // missing key. The outcomes are kept apart: zero means direct current, another finite
        // value here must be negative, and a missing or undefined value asks for the frequency.
        if (hasKey(values, "f") && values["f"] == 0)
            return stopWith(zeroFrequencyMessage());
        if (hasKey(values, "f") && std::isfinite(values["f"]))
            return stopWith(
                "Frekvensen kan ikke være negativ. Skriv frekvensen f (normalt 50 Hz).");
        return stopWith("Skriv frekvensen f (normalt 50 Hz).");
    }
    if (isAC) {
        // A missing power factor is NaN and passes. Zero is refused along with negatives and
        // values above 1, while exactly 1 is accepted.
        const double v = valueOrNaN(values, "cosphi");
        if (std::isfinite(v) && (v <= 0 || v > 1))
            return stopWith(powerFactorMessage(v));
    }

    // Stage 4: the plan.
    std::set<std::string> angleKeys{"phi"};
    forEachNode(root, [&](const CNodePtr& n) { collectAngleKeys(n, angleKeys); });
    // A component tied to another by a reference is not an unknown of its own. With R1 unknown and
    // R2 written as =R1 there is one unknown to find, and so one known value is enough.
    std::set<std::string> sameKeys;
    for (const auto& [key, ref] : sameAs)
        sameKeys.insert(key);
    std::vector<std::string> unknowns;
    forEachNode(
        root, [&](const CNodePtr& n) { collectUnknownKeys(n, values, sameKeys, unknowns, isAC); });
    // At U = 0 nothing flows, and the angles the working reads from currents and powers have
    // no value; the impedances do not depend on U, so such a working is replaced below.
    const bool noVoltage = isAC && unknowns.empty() && hasFinite(values, "U") && values["U"] == 0 &&
                           !(hasFinite(values, "I") && values["I"] != 0) &&
                           !(hasFinite(values, "P") && values["P"] != 0);
    CircuitSteps plan;
    bool zeroWorking = false;
    // Marks the end of the formula list before the plan adds to it, so the formulas of a working
    // that is thrown away can be cut off again.
    const std::size_t formulasBefore = sheetImages().formulas.size();
    try {
        plan = buildCircuitSteps(shape, topGroup, values, angleKeys, sameAs);
        zeroWorking = noVoltage && (plan.stopped || plan.needsSearch || !plan.notFound.empty());
    } catch (const std::exception&) {
        if (!noVoltage)
            throw;
        // Swallowed only for a circuit without voltage, whose plan is replaced anyway. Any other
        // exception has been passed on above.
        zeroWorking = true;
    }
    // The builder may finish without asking for a search and still lack a component, so each
    // unknown is checked for a finite value as well.
    bool needSearch = plan.needsSearch;
    for (const auto& k : unknowns)
        needSearch = needSearch || !hasFinite(plan.values, k);
    const bool impedanceOnly = isAC && !hasFinite(values, "U") && !hasFinite(values, "I") &&
                               !hasFinite(values, "P") && hasFinite(values, "Z");
    std::vector<std::string> searchUnknowns = unknowns;
    if (!hasFinite(values, "U") && !impedanceOnly)
        searchUnknowns.push_back("U");
    ValuesMap searchValues = values;
    // Any positive voltage would give the same impedance. It goes into the search's copy only, so
    // it does not appear among the task's values.
    if (impedanceOnly)
        searchValues["U"] = kAuxVoltage;

    // Stage 5: straight through, searched, or stuck.
    std::vector<SearchTarget> targets;
    std::vector<SearchSolution> alternatives;
    // Solutions that leave a circuit capacitive which the task says stays inductive.
    std::vector<SearchSolution> capacitive;
    bool capacitiveNamed = false;
    std::vector<SheetStep> driverSteps;
    // Whether a searched solution leaves the whole circuit capacitive.
    auto capacitiveWith = [&](const SearchSolution& found) {
        // The found values are put into a copy of the circuit's values and the whole circuit is
        // computed, so the sign is that of the total reactance and not of a single part. Direct
        // current and an undefined reactance both count as not capacitive.
        const ValuesMap trial =
            buildTrialValues(searchValues, searchUnknowns, found.values, sameAs);
        const ValuesMap whole = computeWholeCircuit(trial, isAC);
        const double x = valueOrNaN(whole, "X_tot");
        return isAC && std::isfinite(x) && snapRemainder(x, valueOrNaN(whole, "Z")) < 0;
    };
    // Captures by reference and is called only after the auxiliary voltage has been put in, so the
    // targets belong to the values the search works with.
    auto findTargets = [&] {
        return searchTargets(searchValues, searchUnknowns, sameAs, isAC, givenKeys, componentIndex,
                             values);
    };
    if (zeroWorking) {
        // The formulas of the abandoned working are removed before the replacement plan is made,
        // or they would stay in the sheet's list.
        sheetImages().formulas.resize(formulasBefore);
        plan = zeroVoltagePlan(values);
        driverSteps.push_back(section(
            "U = 0 V: der løber ingen strøm",
            "<p class=\"hint0\">Uden spænding er alle strømme, spændinger og effekter 0. "
            "Impedanser og vinkler afhænger ikke af spændingen, så de står i tabellen alligevel: "
            "de gælder for alle spændinger.</p>"));
    } else if (!needSearch) {
        // Formulas work impossible givens out as negative parts; no drawing has those.
        if (!unknowns.empty() && !allPositive(plan.values, unknowns)) {
            // Asks whether one given alone is impossible, which makes the message more precise. A
            // plan that stopped early is refused only if such a given is found; otherwise it
            // continues to the checks below.
            const auto reach =
                targetOutOfReach({searchValues, searchUnknowns, findTargets(), sameAs, isAC});
            if (!plan.stopped || reach)
                return noFitMessage(reach, searchUnknowns);
        }
        if (!unknowns.empty() && !plan.stopped) {
            // The formulas follow one path to one answer, but the givens may allow others. The
            // search is run here only to find those; its results do not replace the plan's values.
            targets = findTargets();
            if (targets.size() >= searchUnknowns.size()) {
                const std::vector<double> found = valuesOf(plan.values, searchUnknowns);
                for (auto& s : numericSearch(searchValues, searchUnknowns, targets, sameAs, isAC)) {
                    bool differs = false;
                    // One value is enough to make a solution different. With 100 found, 100.005
                    // counts as the same and 100.02 as another. The negated comparison makes NaN
                    // count as different too.
                    for (std::size_t i = 0; i < found.size() && i < s.values.size(); ++i)
                        differs = differs ||
                                  !(std::abs(s.values[i] - found[i]) <= 1e-4 * std::abs(found[i]));
                    if (differs)
                        (circuit.inductiveOnly && capacitiveWith(s) ? capacitive : alternatives)
                            .push_back(std::move(s));
                }
            }
        }
    } else if (!unknowns.empty()) {
        // A search needs at least as many known targets as unknowns. Stopping here gives a message
        // that names both lists, instead of one of many possible answers.
        targets = findTargets();
        if (targets.size() < searchUnknowns.size())
            return stopWith(countingMessage(searchUnknowns, targets, isAC));
        std::vector<SearchSolution> solutions =
            numericSearch(searchValues, searchUnknowns, targets, sameAs, isAC);
        if (solutions.empty())
            return noFitMessage(
                targetOutOfReach({searchValues, searchUnknowns, targets, sameAs, isAC}),
                searchUnknowns);
        if (circuit.inductiveOnly) {
            // The inductive solution is the answer; a capacitive one is no second answer.
            std::vector<SearchSolution> kept;
            for (auto& s : solutions)
                (capacitiveWith(s) ? capacitive : kept).push_back(std::move(s));
            if (!kept.empty())
                solutions = std::move(kept);
            else
                capacitive.clear();
        }
        // References resolve until nothing changes, so a chain of "=R1" comes out in any order.
        const ValuesMap found =
            buildTrialValues(values, searchUnknowns, solutions.front().values, sameAs);
        // Takes the second and third solutions at most: five solutions give two others, and one
        // gives an empty range. The check for an empty list above is what makes the first position
        // valid.
        std::vector<SearchSolution> others(solutions.begin() + 1,
                                           solutions.begin() +
                                               std::min<std::ptrdiff_t>(3, solutions.size()));
        // In a mixed circuit the equal-group explanation is tried first, and the trial table is
        // used when it reports that it does not apply.
        if (!(shape == "mixed" &&
              equalGroupSteps(found, searchUnknowns, sameAs, givenKeys, driverSteps)))
            driverSteps = trialTable(solutions.front(), searchUnknowns, targets, isAC, others,
                                     searchValues, sameAs);
        // Where the root is picked, the one the task rules out is named once.
        if (!capacitive.empty() && !driverSteps.empty()) {
            driverSteps.back().body +=
                "<p class=\"hint0\">" + ruledOutLine(capacitive.front(), searchUnknowns) + "</p>";
            // Remembered so that the assembly stage does not name the same ruled-out solution
            // again in a note.
            capacitiveNamed = true;
        }
        // The unknowns are read back from the resolved values and not from the raw solution, so
        // the task's own values are completed with what the references led to.
        ValuesMap solved =
            buildTrialValues(values, searchUnknowns, valuesOf(found, searchUnknowns), sameAs);
        if (impedanceOnly) {
            const double omega = valueOrNaN(solved, "f") * twoPi;
            // The voltage is needed to compute the circuit at all. From this run only R_tot,
            // X_tot, a missing cos φ and the reactances are carried over, because its currents and
            // powers belong to 100 V and not to the task.
            ValuesMap auxIn = solved;
            auxIn["U"] = kAuxVoltage;
            const ValuesMap aux = computeWholeCircuit(auxIn, isAC);
            ValuesMap pv = solved;
            pv["Z"] = valueOrNaN(values, "Z");
            pv["R_tot"] = valueOrNaN(aux, "R_tot");
            pv["X_tot"] = valueOrNaN(aux, "X_tot");
            pv["cosphi"] =
                hasFinite(values, "cosphi") ? values["cosphi"] : valueOrNaN(aux, "cosphi");
            double x = pv["cosphi"];
            x = std::isnan(x) || x < -1 ? -1 : x > 1 ? 1 : x;
            pv["phi"] = std::acos(x) / kDegree;
            forEachNode(circuit.root,
                        [&](const CNodePtr& n) { storeReactances(n, aux, pv, omega); });
            driverSteps.push_back(section(
                "U og I er ikke opgivet",
                "<p class=\"hint0\">Impedanser og vinkler afhænger ikke af spændingen, så "
                "komponenten kan findes ud fra " +
                    varSpan("Z") + " alene. Skriv også " + varSpan("U") + " (eller " +
                    varSpan("I") + "), hvis du skal bruge strømme, spændinger og effekter.</p>"));
            plan = CircuitSteps{};
            plan.values = std::move(pv);
            // Both are listed as missing on purpose. The user then sees that they were not given,
            // instead of meeting the auxiliary voltage as a result.
            plan.notFound = {"I", "U"};
            plan.info.altMethod = true;
            plan.info.wholeCircuit = true;
            plan.info.hasGivenChecks = true;
            plan.info.givenChecks = checkPairs(targets);
        } else {
            if (shape == "mixed") {
                // The givens used by the search are removed along with the voltages and currents
                // at the nodes, so the forward working has to reach them again from the component
                // values. Left in, they would be taken as known and the working would prove
                // nothing.
                for (const char* k : {"I", "P", "cosphi", "Z"})
                    solved.erase(k);
                forEachNode(circuit.root, [&](const CNodePtr& n) { eraseNodeUI(n, solved); });
                // Set after the erasing, because the forward working needs one source quantity to
                // start from; it is the given or the found voltage.
                solved["U"] = valueOrNaN(found, "U");
            }
            // The references are passed as empty, since each tied component already has its own
            // number in solved.
            plan = buildCircuitSteps(shape, topGroup, solved, angleKeys, {});
            if (plan.needsSearch)
                return stopWith("Udregningen gik i stå. Tjek værdierne.");
            driverSteps.push_back(section(
                "Nu kendes alle komponentværdier – hele kredsen regnes igennem",
                "<p class=\"hint0\">Herunder regnes kredsen igennem med formlerne, så alle "
                "strømme, spændinger og effekter kommer med. Til sidst tjekkes det, at resultatet "
                "giver de opgivne værdier.</p>"));
            if (plan.info.altMethod && !plan.info.topParallel) {
                // The search targets are handed on as checks, so the finished working can be held
                // against what the task gave.
                plan.info.givenChecks = checkPairs(targets);
                plan.info.hasGivenChecks = true;
            }
        }
    } else {
        return stopWith("Alle komponenter er kendt, men der mangler en spænding eller strøm at "
                        "regne med. Skriv kildespændingen " +
                        varSpan("U") + " – eller den samlede strøm " + varSpan("I") + ".");
    }

    // Stage 6: checks and assembly.
    if (plan.solved.empty() && driverSteps.empty() && !plan.notFound.empty())
        return stopWith("Der er for få kendte værdier til at komme i gang. " +
                        missingValuesMessage(unknowns, values, isAC));
    const double planZ = valueOrNaN(plan.values, "Z");
    // The limit is relative, one millionth of the given impedance, so rounding alone does not
    // trigger it. The loop below avoids a second row for Z when the plan has already found the
    // disagreement.
    if (std::isfinite(givenZ) && std::isfinite(planZ) && std::abs(planZ - givenZ) > givenZ * 1e-6) {
        bool listed = false;
        for (const auto& m : plan.mismatches)
            listed = listed || m.step.key == "Z";
        if (!listed) {
            StepMismatch check;
            check.step.key = "Z";
            check.step.explanation = "Den opgivne samlede impedans";
            check.held = givenZ;
            check.computed = planZ;
            plan.mismatches.push_back(std::move(check));
        }
    }
    std::vector<StepMismatch> nearChecks, remaining;
    // Sorts the disagreements at one percent. A given impedance of 50 against a computed 50.3 is a
    // near check, while 51 stays a mismatch and leads to the warning below.
    for (auto& m : plan.mismatches)
        (relDiff(m.held, m.computed) <= 0.01 ? nearChecks : remaining).push_back(std::move(m));
    plan.mismatches = std::move(remaining);

    std::vector<std::string> notes;
    // Only a real mismatch in an ordinary solve gets here. Near checks were taken out above, and a
    // nested solve has to report its mismatch to the caller, which uses it to refuse the retry.
    if (!plan.mismatches.empty() && !retryCoil) {
        std::vector<CNodePtr> coils;
        if (isAC)
            forEachNode(circuit.root, [&](const CNodePtr& n) { collectIdealCoils(n, coils); });
        CircuitSolution retried;
        // With several ideal coils it would be unclear which one has the resistance, so the retry
        // is made for exactly one. When accepted, its finished solution replaces everything worked
        // out here.
        if (coils.size() == 1 && tryIdealCoilRetry(meters, coils.front(), retried))
            return retried;
        std::string tail;
        // A single coil at this point means that the retry was refused, so the text says it was
        // tried. With several coils the choice is left to the user.
        if (coils.size() == 1)
            tail = " Programmet prøvede også at give " + varSpan(coils.front()->label) +
                   " en ukendt egen modstand, men det gik heller ikke op – tjek tallene.";
        else if (coils.size() > 1)
            tail = " Har en af spolerne en egen (ohmsk) modstand? Skriv <b>?</b> i \"Egen R\" ved "
                   "den spole, så finder programmet den.";
        notes.push_back(msgBox(
            "<b>De opgivne tal passer ikke sammen</b> – se under Kontrol nederst." + tail, true));
    }
    // Applies in the nested solve only. It tells the user that the coil's resistance was added by
    // the program and not taken from the task.
    if (retryCoil && hasFinite(plan.values, "R_" + *retryCoil))
        notes.push_back(msgBox(
            "<b>Bemærk:</b> " + varSpan(*retryCoil) +
                " kan ikke være en ideel spole. Med de opgivne tal går det kun op, hvis spolen "
                "også har en ohmsk modstand (tab i kobbertråden). Programmet har derfor selv "
                "fundet spolens egen modstand: <b>" +
                varSpan("R_" + *retryCoil) + " = " +
                fmtValUnit(plan.values["R_" + *retryCoil], "Ω") +
                "</b>. Skulle spolen være ideel, er nogle af de opgivne tal forkerte.",
            false));
    if (!capacitive.empty() && !capacitiveNamed)
        notes.push_back(msgBox(ruledOutLine(capacitive.front(), searchUnknowns), false));
    if (!alternatives.empty()) {
        std::vector<std::string> texts;
        // Two alternatives are shown at most, and a value missing from a solution is printed from
        // NaN instead of being read past the end.
        for (std::size_t a = 0; a < alternatives.size() && a < 2; ++a) {
            std::vector<std::string> parts;
            for (std::size_t i = 0; i < searchUnknowns.size(); ++i)
                parts.push_back(
                    varSpan(searchUnknowns[i]) + " = " +
                    fmtValUnit(i < alternatives[a].values.size() ? alternatives[a].values[i] : NAN,
                               unitOfKey(searchUnknowns[i])));
            texts.push_back(join(parts, ", "));
        }
        notes.push_back(msgBox("<b>Bemærk:</b> der findes også en anden løsning, som passer lige "
                               "så godt med de opgivne tal: " +
                                   join(texts, " – eller ") +
                                   ". Formlerne herunder finder den ene. Tjek opgaven for, "
                                   "hvilken der er den rigtige.",
                               false));
    }

    std::vector<SheetStep> branchRows;
    // A plan that stopped early may lack the values these closing rows build on, so they are left
    // out then.
    if (isAC && !plan.stopped)
        branchRows = acClosingRows(plan.values, angleKeys, plan.info);
    std::vector<SheetStep> meterRows;
    if (meters) {
        // The meters belong to the full tree, so it must be back before their readings are
        // explained. The plan's own work on the simplified tree is finished by now.
        restoreRoot(meters);
        meterRows = meterExplanation(*meters, plan.values);
    }
    // Fixes the reading order: how the unknowns were found, the working itself, the closing rows
    // for alternating current, and the meters last.
    std::vector<SheetStep> steps = std::move(driverSteps);
    for (auto* part : {&plan.solved, &branchRows, &meterRows})
        for (auto& s : *part)
            steps.push_back(std::move(s));

    CircuitSolution solution;
    // The worksheet has to be built before the lines below, since it reads the values, rows, steps
    // and mismatches that they move away.
    solution.worksheet =
        circuitWorksheet(plan.values, givenKeys, rows, steps, plan.notFound, plan.mismatches,
                         plan.stopped, plan.info, notes, nearChecks);
    solution.values = std::move(plan.values);
    solution.mismatches = std::move(plan.mismatches);
    solution.steps = std::move(steps);
    solution.givens = std::move(rows);
    solution.givenKeys = std::move(givenKeys);
    // A component written as a reference was given by the task even though it has no number of its
    // own, so sheets that ask taskGaveKey mark it as given.
    for (const auto& [key, reference] : sameAs)
        solution.givenKeys.insert(key);
    solution.missing = std::move(plan.notFound);
    solution.stopped = plan.stopped;
    solution.info = std::move(plan.info);
    return solution;
}

} // namespace fl
