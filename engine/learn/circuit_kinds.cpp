/*
 * Draws random direct- and alternating-current circuits for exercises and pairs each generator
 * with the quantities that can be asked of it. A generator picks component values, has the node
 * builders write them as text, and passes nodes and source fields to exerciseCircuit, which hangs
 * them under a series root. The two tables are built once and handed out by reference, so pointers
 * to their rows stay valid while the program runs. The asked keys name parts by number, so a
 * generator's parts and their order must fit the keys in its row.
 */
#include "learn/circuit_kinds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>

#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "core/number_reading.h"

namespace fl {

namespace {

// The list must not be empty: size() - 1 would wrap round to a huge upper bound.
std::string pickText(const std::vector<std::string>& texts) {
    std::uniform_int_distribution<std::size_t> which(0, texts.size() - 1);
    return texts[which(rng())];
}

// The source is drawn as a battery, so it has a battery's voltage.
std::string dcVoltage() {
    // Kept as text because it goes straight into the source field; unknownResistor reads the same
    // text back as a number.
    return pickText({"4.5", "9", "12", "24", "48"});
}

// n resistors, n one of 2 or 3, each an E12 value in [10, 1000].
std::vector<CNodePtr> resistorRow() {
    // Two at least, since both the series and the parallel row ask about R₂.
    const auto n = static_cast<int>(randomPick({2, 3}));
    std::vector<CNodePtr> out;
    for (int i = 0; i < n; ++i)
        out.push_back(resistorNode(randomStandardValue(10, 1000)));
    return out;
}

// Two significant digits, as "%.1e" writes them, without the locale's decimal sign.
double twoDigits(double x) {
    char buf[32];
    // Precision 1 gives one digit before the point and one after: 0.2228 becomes "2.2e-01" and is
    // read back as 0.22. The text has no terminating zero, so the reading must stop at
    // written.ptr.
    const auto written = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 1);
    double out = x;
    std::from_chars(buf, written.ptr, out);
    return out;
}

Circuit seriesCircuit() {
    return exerciseCircuit("dc", {{"U", dcVoltage()}}, resistorRow());
}

Circuit parallel() {
    return exerciseCircuit("dc", {{"U", dcVoltage()}}, {makeGroup("P", resistorRow())});
}

// The row asks for U_A, I_R3 and P_R1, so the circuit needs three resistors and one parallel
// group.
Circuit mixedDc() {
    auto r1 = resistorNode(randomStandardValue(10, 470));
    auto r2 = resistorNode(randomStandardValue(22, 1000));
    auto r3 = resistorNode(randomStandardValue(22, 1000));
    return exerciseCircuit("dc", {{"U", dcVoltage()}}, {r1, makeGroup("P", {r2, r3})});
}

// The unknown resistor is at least a third of the known one, so that U / I − R₁ is no
// difference of nearly equal numbers, and the current is shown with the digits (three to
// five) it takes for the resistor to come back as the E12 value it is.
Circuit unknownResistor() {
    double r1 = 0;
    double current = 0;
    std::string u;
    // A draw whose current does not land within five digits is dropped, and both resistors and the
    // voltage are drawn again.
    for (bool lands = false; !lands;) {
        const double hidden = randomStandardValue(10, 1000);
        r1 = randomStandardValue(10, std::min(470.0, 3 * hidden));
        u = dcVoltage();
        const double exact = parseNumber(u) / (r1 + hidden);
        // With 12 V, R₁ = 47 and a hidden 100, the exact current is 0.081633 A. Three digits
        // (0.0816) give back 100.06 and fail; four (0.08163) give 100.005, which rounds to 100.00
        // and lands.
        for (int digits = 3; digits <= 5 && !lands; ++digits) {
            current = roundSignificant(exact, digits);
            lands = roundSignificant(parseNumber(u) / current - r1, 5) == hidden;
        }
    }
    // The second resistor gets no value, as it is the R2 the row asks for. The current must be
    // given too, or the circuit could not be worked out.
    return exerciseCircuit("dc", {{"U", u}, {"I", fmtPrecise(current)}},
                           {resistorNode(r1), makeNode("R")});
}

Circuit rlcSeries() {
    auto r = resistorNode(randomStandardValue(10, 220));
    auto l = coilNode(randomPick({0.05, 0.1, 0.2, 0.3}), 0);
    auto c = capacitorNode(randomPick({22, 33, 47, 68, 100}) * 1e-6);
    return exerciseCircuit("ac", {{"U", "230"}}, {r, l, c});
}

// The coil's own resistance is never 0 here, so the active power asked for is used in both parts
// and U_L1 is more than the reactive voltage.
Circuit lossyCoil() {
    auto r = resistorNode(randomStandardValue(10, 220));
    const double l = randomPick({0.05, 0.1, 0.2, 0.3});
    auto coil = coilNode(l, randomPick({5, 10, 15, 20, 30}));
    return exerciseCircuit("ac", {{"U", "230"}}, {r, coil});
}

Circuit rlcParallel() {
    auto r = resistorNode(randomStandardValue(47, 470));
    auto l = coilNode(randomPick({0.1, 0.2, 0.3, 0.5}), 0);
    auto c = capacitorNode(randomPick({10, 22, 33, 47}) * 1e-6);
    return exerciseCircuit("ac", {{"U", "230"}}, {makeGroup("P", {r, l, c})});
}

// With X_L at most about 1.1 R, R and the coil alone have cos φ of about 0.74 or less, and about
// 0.37 at X_L = 0.4 R. That is always below the wanted 0.9, so a capacitor is needed.
Circuit compensation() {
    const double r = randomStandardValue(22, 220);
    // X_L = 2π·50·L between 0.4 R and 1.1 R before the rounding.
    const double l = twoDigits(uniform(0.4, 1.1) * r / (100 * std::numbers::pi));
    // The capacitor is the quantity asked for and gets no value. The cos field must state the same
    // power factor as the note in this kind's table row.
    Circuit c =
        exerciseCircuit("ac", {{"U", "230"}, {"cos", "0.9"}},
                        {makeGroup("P", {resistorNode(r), coilNode(l, 0), capacitorNode(0)})});
    // circuitSlips reads this flag as well: without it the hint about the larger capacitor is not
    // made.
    c.inductiveOnly = true; // the task says so
    return c;
}

// The loss in the coil keeps the group's impedance bounded near resonance, as with 0.3 H and 33 µF
// (94 Ω against 96 Ω).
Circuit mixedAc() {
    auto r = resistorNode(randomStandardValue(22, 150));
    const double own = randomPick({5, 10, 20});
    const double l = randomPick({0.1, 0.2, 0.3});
    auto coil = coilNode(l, own);
    auto c = capacitorNode(randomPick({10, 22, 33, 47}) * 1e-6);
    return exerciseCircuit("ac", {{"U", "230"}}, {r, makeGroup("P", {coil, c})});
}

std::vector<std::string> titlesOf(const std::vector<CircuitExerciseKind>& kinds) {
    std::vector<std::string> out;
    for (const CircuitExerciseKind& k : kinds)
        out.push_back(k.title);
    return out;
}

} // namespace

// Each asked key must be one the solve returns a value for. attemptCircuit treats a missing value
// as a failed draw, so a wrong key raises no error of its own.
const std::vector<CircuitExerciseKind>& circuitExerciseKinds(const std::string& kind) {
    static const std::vector<CircuitExerciseKind> dc = {
        {"Serieforbindelse",
         seriesCircuit,
         {{"I", "den samlede strøm"},
          {"U_R2", "spændingen over R₂"},
          {"P_tot", "den samlede effekt"},
          {"R_tot", "den samlede modstand"}},
         ""},
        {"Parallelforbindelse",
         parallel,
         {{"I", "den samlede strøm"},
          {"R_tot", "den samlede modstand"},
          {"I_R2", "strømmen gennem R₂"}},
         ""},
        {"Blandet forbindelse",
         mixedDc,
         {{"I", "den samlede strøm"},
          {"U_A", "spændingen over parallelgruppe A"},
          {"I_R3", "strømmen gennem R₃"},
          {"P_R1", "effekten i R₁"}},
         ""},
        {"Find den ukendte modstand", unknownResistor, {{"R2", "den ukendte modstand"}}, ""},
    };
    static const std::vector<CircuitExerciseKind> ac = {
        {"R, L og C i serie",
         rlcSeries,
         {{"I", "strømmen"},
          {"Z", "den samlede impedans"},
          {"cosphi", "kredsens effektfaktor"},
          {"U_C1", "spændingen over kondensatoren"}},
         ""},
        {"Spole med tab i serie med en modstand",
         lossyCoil,
         {{"I", "strømmen"},
          {"U_L1", "spændingen over spolen"},
          {"P", "den samlede aktive effekt"}},
         ""},
        {"R, L og C i parallel",
         rlcParallel,
         {{"I", "den samlede strøm"},
          {"cosphi", "kredsens effektfaktor"},
          {"I_L1", "strømmen gennem spolen"}},
         ""},
        {"Kompensering",
         compensation,
         {{"C1", "kondensatorens kapacitet"}},
         // Two capacitors give 0,9: the smaller one leaves the circuit inductive.
         "Ønsket effektfaktor: cos φ = 0,9, og kredsen skal stadig være induktiv."},
        {"Blandet vekselstrømskreds",
         mixedAc,
         {{"I", "den samlede strøm"},
          {"U_A", "spændingen over parallelgruppe A"},
          {"cosphi", "kredsens effektfaktor"}},
         ""},
    };
    return kind == "dc" ? dc : ac;
}

const std::vector<std::string>& circuitExerciseTitles(const std::string& kind) {
    static const std::vector<std::string> dc = titlesOf(circuitExerciseKinds("dc"));
    static const std::vector<std::string> ac = titlesOf(circuitExerciseKinds("ac"));
    return kind == "dc" ? dc : ac;
}

CNodePtr resistorNode(double r) {
    CNodePtr n = makeNode("R");
    n->value = fmtPrecise(r);
    return n;
}

// Both values are in SI units, henry and ohm. An ideal coil is made with r = 0.
CNodePtr coilNode(double l, double r) {
    CNodePtr n = makeNode("L");
    n->value = fmtPrecise(l);
    if (r != 0)
        n->ownR = fmtPrecise(r);
    return n;
}

// c is in farads, so the generators multiply their microfarad picks by 1e-6.
CNodePtr capacitorNode(double c) {
    CNodePtr n = makeNode("C");
    if (c > 0)
        n->value = fmtPrecise(c);
    return n;
}

Circuit exerciseCircuit(const std::string& mode, std::map<std::string, std::string> fields,
                        std::vector<CNodePtr> children) {
    Circuit c;
    c.mode = mode;
    // Fields not named here keep the defaults of Circuit; attemptCircuit sets the frequency itself
    // afterwards.
    for (auto& [key, text] : fields)
        c.src[key] = std::move(text);
    auto root = std::make_shared<CNode>();
    root->kind = "S";
    root->id = "root";
    // Walks such as resistanceAlone look at the children of groups only, so the root must be
    // marked as one.
    root->isGroup = true;
    root->children = std::move(children);
    c.root = std::move(root);
    return c;
}

} // namespace fl
