#include "learn/answer_check.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/text_util.h"

namespace fl {

const char* const kNoAnswerText = "Skriv et svar først – der er ikke noget at tjekke.";

namespace {

// Units that take an SI prefix. The prefix of m² counts twice: 1 mm² = 10⁻⁶ m².
struct BaseUnit {
    std::string_view text;
    int power;
};
constexpr BaseUnit kBaseUnits[] = {
    {"V", 1}, {"A", 1}, {"Ω", 1}, {"W", 1},  {"VA", 1}, {"VAr", 1}, {"Wh", 1}, {"J", 1},
    {"F", 1}, {"H", 1}, {"S", 1}, {"Hz", 1}, {"s", 1},  {"m", 1},   {"m²", 2},
};
// Units of the tasks that take none; known so that an answer in one of them reads as a unit.
constexpr std::string_view kWholeUnits[] = {
    "%",     "°", "rad",   "rad/s", "o/min", "Nm", "kr",      "kr/kWh",
    "kr/år", "h", "h/dag", "min",   "dage",  "år", "Ω·mm²/m", "vindinger",
};
// Other ways students write a unit, in lower case, with the unit the program writes.
constexpr std::pair<std::string_view, std::string_view> kUnitAliases[] = {
    {"ohm", "Ω"},    {"\u2126", "Ω"},       {"^2", "²"},   {"^3", "³"},
    {"grader", "°"}, {"omdr/min", "o/min"}, {"kr.", "kr"},
};

bool sameText(std::string_view a, std::string_view b, bool anyCase) {
    return anyCase ? lower(a) == lower(b) : a == b;
}

// unit = prefix + base; factor is the prefix's factor, to the base's power.
struct SplitUnit {
    const BaseUnit* base = nullptr;
    double factor = 1;
};

SplitUnit splitUnit(std::string_view unit, bool anyCase) {
    for (const BaseUnit& b : kBaseUnits)
        if (sameText(unit, b.text, anyCase))
            return {&b, 1};
    for (const auto& [prefix, factor] : siPrefixFactor())
        if (unit.starts_with(prefix))
            for (const BaseUnit& b : kBaseUnits)
                if (sameText(unit.substr(prefix.size()), b.text, anyCase))
                    return {&b, std::pow(factor, b.power)};
    return {};
}

bool knownUnit(std::string_view unit, bool anyCase) {
    if (splitUnit(unit, anyCase).base)
        return true;
    for (std::string_view w : kWholeUnits)
        if (sameText(unit, w, anyCase))
            return true;
    return false;
}

// The aliases replaced (the letters of "ohm" in any case), and "mm2" read as "mm²".
std::string normalUnit(const std::string& typed) {
    std::string unit = typed;
    for (const auto& [from, to] : kUnitAliases)
        for (auto at = lower(unit).find(from); at != std::string::npos;
             at = lower(unit).find(from, at + to.size()))
            unit.replace(at, from.size(), to);
    const char before = unit.size() > 1 ? unit[unit.size() - 2] : ' ';
    if (!unit.empty() && (unit.back() == '2' || unit.back() == '3') &&
        ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z')))
        unit.replace(unit.size() - 1, 1, unit.back() == '2' ? "²" : "³");
    return unit;
}

enum class UnitFit { asked, other, none };

// How a number followed by `typed` compares with the asked unit; for the asked unit, the
// factor that turns the number into facit units.
struct UnitReading {
    UnitFit fit = UnitFit::none;
    double factor = 0;
};

UnitReading readUnit(const std::string& typed, const std::string& displayUnit,
                     double displayScale) {
    const std::string unit = normalUnit(typed);
    std::string asked;
    for (char c : displayUnit)
        if (c != ' ')
            asked += c;
    const SplitUnit askedSplit = splitUnit(asked, false);
    // The asked unit's base unit in facit units: 1 Wh is 0.001 where kWh is asked.
    const double base = askedSplit.base ? displayScale / askedSplit.factor : 1.0;
    // Exact spelling first, so "h" (hours) is never read as "H"; then any case ("229,9 v").
    for (bool anyCase : {false, true}) {
        if (sameText(unit, asked, anyCase))
            return {UnitFit::asked, displayScale};
        const SplitUnit typedSplit = splitUnit(unit, anyCase);
        if (askedSplit.base && typedSplit.base == askedSplit.base)
            return {UnitFit::asked, typedSplit.factor * base};
        // A prefix alone goes with the asked unit's base: "47u" where µF is asked.
        if (const auto it = siPrefixFactor().find(unit); !anyCase && it != siPrefixFactor().end())
            return {UnitFit::asked,
                    std::pow(it->second, askedSplit.base ? askedSplit.base->power : 1) * base};
        if (knownUnit(unit, anyCase))
            return {UnitFit::other, 0};
    }
    return {};
}

} // namespace

AnswerCheck checkAnswer(const std::string& answerText, double facit, double displayScale,
                        const std::string& displayUnit) {
    AnswerCheck check;
    const std::string text = trim(answerText);
    if (text.empty()) {
        check.empty = true;
        return check;
    }
    double v = std::numeric_limits<double>::quiet_NaN();
    double number = 0;
    std::string suffix;
    UnitReading reading;
    if (scanLeadingNumber(text, number, suffix) && !suffix.empty())
        reading = readUnit(suffix, displayUnit, displayScale);
    if (reading.fit == UnitFit::other) {
        check.otherUnit = true;
        check.typedUnit = suffix;
        return check;
    }
    if (reading.fit == UnitFit::asked) {
        v = number * reading.factor;
        check.typedUnit = suffix;
    } else {
        v = parseNumber(text) * displayScale;
    }
    if (!std::isfinite(v)) {
        check.unreadable = true;
        check.typedUnit.clear();
        return check;
    }
    check.value = v;
    check.relErr = std::fabs(v - facit) / std::fabs(facit);
    check.right = check.relErr <= 0.02; // false for NaN
    return check;
}

std::string otherUnitText(const AnswerCheck& check, const std::string& displayUnit) {
    const std::string typed = "<b>" + htmlEscape(check.typedUnit) + "</b>";
    if (displayUnit.empty())
        return "Enheden passer ikke til det, der spørges om: du har skrevet " + typed +
               ", men svaret er et tal uden enhed.";
    return "Enheden passer ikke til det, der spørges om: du har skrevet " + typed +
           ", men svaret skal være i <b>" + htmlEscape(displayUnit) + "</b>.";
}

namespace {

struct HintCandidate {
    double value;
    std::string message;
};

bool anyOf(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (contains(text, w))
            return true;
    return false;
}

const char* const kEtaNote =
    " Har du glemt η – eller ganget med den i stedet for at dele (eller omvendt)? Husk: P₂ på "
    "mærkepladen er den <b>afgivne</b> effekt, så motoren tager P₁ = P₂ / η fra nettet.";
const char* const kCosNote =
    " Har du glemt cos φ – eller ganget med den i stedet for at dele (eller omvendt)? Ved "
    "vekselstrøm er P = U · I · cos φ, ikke bare U · I.";
const char* const kPrefixes = "Tjek enhederne og præfikserne: mA ↔ A, W ↔ kW, mH ↔ H, mm ↔ m, "
                              "ms ↔ s.";

} // namespace

std::string wrongAnswerHint(double answerValue, double facit, const Exercise& exercise) {
    const double a = answerValue;
    const double x = facit;
    const std::string text =
        lower(exercise.title + " " + exercise.questionHtml + " " + exercise.topicKey);
    const bool threePhase =
        anyOf(text, {"trefase", "trefaset", "stjerne", "trekant", "u<sub>n</sub>", "netspænding"});
    const bool cable = anyOf(text, {"kabel", "ledning", "spændingsfald"});
    const bool parallel = anyOf(text, {"parallel"});
    const bool ac = anyOf(text, {"vekselstrøm", "spole", "kondensator", "cos φ", "impedans",
                                 "reaktans", "kompensering"}) ||
                    exercise.crumb == "Vekselstrøm";
    const bool motor = anyOf(text, {"motor", "omdrejningstal", "polpar", "slip", "moment"});
    const bool omega = anyOf(text, {"vinkelfrekvens", "ω"});

    double eta = std::numeric_limits<double>::quiet_NaN();
    double cosphi = eta;
    for (const TekstGiven& g : exercise.givens) {
        if (g.symbol == "eta")
            eta = g.value;
        else if (g.symbol == "cosphi")
            cosphi = g.value;
    }

    const double r3 = std::sqrt(3.0);
    const double r2 = std::sqrt(2.0);
    const double twoPi = 6.283185307179586;
    const double deg = 0.017453292519943295;
    std::vector<HintCandidate> c;
    if (std::isfinite(eta) && eta > 0 && eta < 1) {
        c.push_back({eta * x, std::string("Dit svar er η gange for lille.") + kEtaNote});
        c.push_back({x / eta, std::string("Dit svar er η gange for stort.") + kEtaNote});
    }
    if (std::isfinite(cosphi) && cosphi > 0 && cosphi < 1) {
        c.push_back({cosphi * x, std::string("Dit svar er cos φ gange for lille.") + kCosNote});
        c.push_back({x / cosphi, std::string("Dit svar er cos φ gange for stort.") + kCosNote});
    }
    if (motor) {
        c.push_back({2 * x, "Dit svar er dobbelt så stort som facit. Har du brugt antal "
                            "<b>poler</b> i stedet for antal <b>polpar</b>? p = antal poler / 2 "
                            "(en 4-polet motor har 2 polpar)."});
        c.push_back({x / 2, "Dit svar er halvt så stort som facit. Har du brugt antal "
                            "<b>poler</b> i stedet for antal <b>polpar</b>? p = antal poler / 2."});
        c.push_back({60 * x, "Dit svar er 60 gange for stort. Har du blandet omdrejninger pr. "
                             "minut og pr. sekund? Husk 60 i n<sub>s</sub> = 60 · f / p og i ω = "
                             "2 · π · n / 60."});
        c.push_back({x / 60, "Dit svar er 60 gange for lille. Har du blandet omdrejninger pr. "
                             "minut og pr. sekund? Husk 60 i n<sub>s</sub> = 60 · f / p."});
    }
    if (omega) {
        c.push_back({x / twoPi, "Dit svar er 2π gange for lille. Husk ω = 2 · π · f."});
        c.push_back({twoPi * x, "Dit svar er 2π gange for stort. f = ω / (2 · π)."});
    }
    c.push_back({x / r3, threePhase
                             ? "Dit svar er √3 gange for lille. Har du glemt √3 – fx i P = "
                               "U<sub>N</sub> · I<sub>N</sub> · √3 · cos φ, eller blandet fase- og "
                               "netstørrelser (U<sub>F</sub> = U<sub>N</sub>/√3, I<sub>F</sub> = "
                               "I<sub>N</sub>/√3)?"
                             : "Dit svar er √3 gange for lille."});
    c.push_back({r3 * x, threePhase ? "Dit svar er √3 gange for stort. Har du blandet "
                                      "netspænding og fasespænding (U<sub>F</sub> = "
                                      "U<sub>N</sub>/√3) eller net- og fasestrøm (I<sub>F</sub> = "
                                      "I<sub>N</sub>/√3)?"
                                    : "Dit svar er √3 gange for stort."});
    c.push_back({x / 2, cable ? "Dit svar er halvt så stort som facit. Har du glemt, at "
                                "lederlængden er 2 × kabellængden (strømmen løber frem og "
                                "tilbage)?"
                              : "Dit svar er præcis halvt så stort som facit – har du glemt en "
                                "faktor 2?"});
    c.push_back({2 * x, cable ? "Dit svar er dobbelt så stort som facit. Har du ganget "
                                "kabellængden med 2 to gange – eller brugt 2 × længden i "
                                "trefaset?"
                              : "Dit svar er præcis dobbelt så stort som facit."});
    c.push_back({3 * x, threePhase ? "Dit svar er 3 gange for stort. Har du blandet effekten i "
                                     "én fase og den samlede effekt – eller stjerne og trekant "
                                     "(P<sub>Δ</sub> = 3 · P<sub>Y</sub>)?"
                                   : "Dit svar er 3 gange for stort."});
    c.push_back({x / 3, threePhase ? "Dit svar er 3 gange for lille. Har du kun regnet én fase "
                                     "med (P = 3 · U<sub>F</sub> · I<sub>F</sub> · cos φ) – eller "
                                     "blandet stjerne og trekant?"
                                   : "Dit svar er 3 gange for lille."});
    c.push_back({1 / x, parallel ? "Dit svar er det omvendte af facit. Har du glemt at tage 1/… "
                                   "til sidst? Ved parallelle modstande: R = 1 / (1/R₁ + 1/R₂ + "
                                   "…)."
                                 : "Dit svar er det omvendte af facit (1 delt med svaret). Har "
                                   "du glemt at tage 1/… til sidst, eller byttet om på tæller og "
                                   "nævner?"});
    c.push_back({x * x, "Dit svar er facit i anden. Har du glemt at tage kvadratroden (√) til "
                        "sidst?"});
    c.push_back({std::sqrt(x), "Dit svar er kvadratroden af facit. Har du glemt at sætte i anden "
                               "(²)?"});
    c.push_back({1000 * x, std::string("Dit svar er 1000 gange for stort. ") + kPrefixes});
    c.push_back({x / 1000, std::string("Dit svar er 1000 gange for lille. ") + kPrefixes});
    c.push_back({1e6 * x, "Dit svar er en million gange for stort. Husk µ = 10⁻⁶: 50 µF = "
                          "50·10⁻⁶ F."});
    c.push_back({x / 1e6, "Dit svar er en million gange for lille. Skriv kapaciteter i µF (fx 47 "
                          "eller 47u) – eller husk 10⁻⁶."});
    c.push_back({r2 * x, "Dit svar er √2 gange for stort. Har du brugt maksimalværdien i stedet "
                         "for effektværdien (U<sub>eff</sub> = U<sub>max</sub> / √2)?"});
    c.push_back({x / r2, "Dit svar er √2 gange for lille. Har du blandet effektværdi og "
                         "maksimalværdi (U<sub>max</sub> = U<sub>eff</sub> · √2)?"});
    c.push_back({twoPi * x, ac ? "Dit svar er 2π gange for stort. Har du blandet X og L "
                                 "(X<sub>L</sub> = 2 · π · f · L)?"
                               : "Dit svar er 2π gange for stort."});
    c.push_back({x / twoPi, ac ? "Dit svar er 2π gange for lille. Har du glemt 2 · π i X = 2 · "
                                 "π · f · L eller X<sub>C</sub> = 1/(2 · π · f · C)?"
                               : "Dit svar er 2π gange for lille."});
    c.push_back({100 * x, "Dit svar er 100 gange for stort – har du blandet procent og "
                          "decimaltal?"});
    c.push_back({x / 100, "Dit svar er 100 gange for lille – skal svaret være i procent (× 100)?"});
    c.push_back({-x, "Talværdien er rigtig, men fortegnet er forkert."});
    if (exercise.unit == "°") {
        c.push_back({x * deg, "Dit svar ser ud til at være i radianer. Vinkler skal være i grader "
                              "– sæt lommeregneren til DEG."});
        c.push_back({std::cos(x * deg), "Du har angivet cos φ – der skal svares med selve "
                                        "vinklen φ (φ = cos⁻¹(…))."});
    }
    if (exercise.unit.empty() && x > 0 && x <= 1) {
        c.push_back({std::acos(x) / deg, "Du har angivet vinklen φ – der skal svares med cos φ "
                                         "(et tal mellem 0 og 1)."});
        c.push_back({std::acos(x), "Du har angivet vinklen i radianer – der skal svares med "
                                   "cos φ."});
    }

    for (const HintCandidate& h : c)
        if (std::isfinite(h.value) && h.value != 0 &&
            std::fabs(a - h.value) <= 0.02 * std::fabs(h.value))
            return h.message;
    if (std::fabs(a - x) / std::fabs(x) <= 0.1)
        return "Du er tæt på. Forskellen skyldes nok afrunding undervejs – brug flere decimaler "
               "i mellemregningerne.";
    return {};
}

} // namespace fl
