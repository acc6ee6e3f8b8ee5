#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/text_util.h"
#include "learn/answer_check.h"

namespace fl {

namespace {

bool anyOf(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (contains(text, w))
            return true;
    return false;
}

bool oneOf(const std::string& unit, std::initializer_list<const char*> units) {
    for (const char* u : units)
        if (unit == u)
            return true;
    return false;
}

bool usesAny(const AnswerBasis& basis, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (basis.key == n || basis.names.contains(n))
            return true;
    return false;
}

// v cut to `digits` significant digits, rounded as a person rounds (164,475 → 164,48) or
// truncated.
double toDigits(double v, int digits, bool truncate) {
    return truncate ? truncateSignificant(v, digits) : roundSignificant(v, digits);
}

// Whether the answer is the facit rounded or cut to the digits the student gave, and a
// rounding a student makes: to two significant digits or more (1447 as 1400), or to one where
// that digit is a unit or a decimal (1,05 as 1). 140,74 as 100 is not a rounding but a wrong
// answer.
bool tooFewDigits(double answer, double facit) {
    if (answer == 0 || !std::isfinite(answer) || !std::isfinite(facit))
        return false;
    const int top = static_cast<int>(std::floor(std::log10(std::fabs(answer))));
    // The place of the answer's last significant digit.
    int last = top;
    while (last > top - 15) {
        const double scaled = answer / std::pow(10.0, last);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::fabs(scaled))
            break;
        --last;
    }
    const int digits = top - last + 1;
    if (digits < 2 && last > 0)
        return false;
    for (const double cut : {toDigits(facit, digits, false), toDigits(facit, digits, true)})
        if (cut != 0 && std::fabs(answer - cut) <= 1e-9 * std::fabs(cut))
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

// What the exercise tells about where a wrong answer can come from.
struct HintContext {
    std::string base; // the asked unit without its SI prefix
    bool threePhase, cable, parallel, ac, motor, omega;
    bool prefixed, capacitance, percent;
    double eta, cosphi;
    double series; // the answer with parallel resistances added as in series, or NaN
};

HintContext contextOf(const Exercise& e) {
    HintContext h;
    const AnswerBasis& b = e.basis;
    const std::string text = lower(e.title + " " + e.questionHtml + " " + e.topicKey);
    const std::string si = siBaseUnit(e.unit);
    h.base = si.empty() ? e.unit : si;
    // "trekant" alone is no sign: right triangles, the impedance and power triangles.
    h.threePhase =
        b.rootThree || usesAny(b, {"U_N", "U_F", "I_F"}) ||
        anyOf(text, {"trefase", "netspænding", "fasespænding", "stjerne", "u<sub>n</sub>"});
    h.cable = anyOf(text, {"kabel", "ledning", "spændingsfald"}) && usesAny(b, {"l"});
    h.parallel = anyOf(text, {"parallel"}) && h.base == "Ω";
    // 230 V and 400 V are the mains, which is alternating, wherever a task does not say DC.
    bool mains = false;
    for (const TekstGiven& g : e.givens)
        mains = mains || (g.unit == "V" && (g.value == 230 || g.value == 400));
    h.ac = e.crumb == "Vekselstrøm" || (mains && e.crumb != "Jævnstrøm") ||
           anyOf(text, {"vekselstrøm", "vekselspænding", "spole", "kondensator", "cos φ",
                        "impedans", "reaktans", "kompensering", "effektværdi", "maksimalværdi"}) ||
           usesAny(b, {"f", "omega", "XL", "XC", "X", "Ueff", "Umax", "cosphi"});
    h.motor = anyOf(text, {"motor", "omdrejningstal", "polpar", "slip", "moment"});
    h.omega = anyOf(text, {"vinkelfrekvens", "ω"}) && b.twoPi;
    h.prefixed = !si.empty();
    h.capacitance = h.base == "F";
    h.percent = e.unit == "%";
    h.eta = h.cosphi = std::numeric_limits<double>::quiet_NaN();
    for (const TekstGiven& g : e.givens) {
        if (g.symbol == "eta")
            h.eta = g.value;
        else if (g.symbol == "cosphi")
            h.cosphi = g.value;
        h.prefixed = h.prefixed || !siBaseUnit(g.unit).empty();
        h.capacitance = h.capacitance || g.unit == "F";
        h.percent = h.percent || g.unit == "%";
    }
    h.capacitance = h.capacitance || (h.ac && usesAny(b, {"C"}));
    h.series = b.seriesValue;
    // Two or more given resistances whose parallel total is asked.
    if (!std::isfinite(h.series) && h.parallel && (b.key == "Rt" || b.key == "R_tot")) {
        double sum = 0;
        int count = 0;
        for (const TekstGiven& g : e.givens)
            if (g.unit == "Ω" && g.symbol != b.key) {
                sum += g.value;
                ++count;
            }
        if (count >= 2)
            h.series = sum;
    }
    return h;
}

} // namespace

std::vector<HintCandidate> hintCandidates(double facit, const Exercise& exercise) {
    const double x = facit;
    const AnswerBasis& b = exercise.basis;
    const HintContext h = contextOf(exercise);
    const std::string& u = h.base;

    const double r3 = std::sqrt(3.0);
    const double r2 = std::sqrt(2.0);
    const double twoPi = 6.283185307179586;
    const double deg = 0.017453292519943295;
    std::vector<HintCandidate> c;
    // The task's own slips say most: they come first.
    for (const Slip& slip : b.slips)
        c.push_back({slip.ratio * x, slip.hint});
    // Efficiency and power factor turn up in powers, currents, energies and torques.
    if (std::isfinite(h.eta) && h.eta > 0 && h.eta < 1 && oneOf(u, {"W", "A", "Wh", "J", "Nm"})) {
        c.push_back({h.eta * x, std::string("Dit svar er η gange for lille.") + kEtaNote});
        c.push_back({x / h.eta, std::string("Dit svar er η gange for stort.") + kEtaNote});
    }
    if (std::isfinite(h.cosphi) && h.cosphi > 0 && h.cosphi < 1 &&
        oneOf(u, {"W", "A", "VA", "Wh", "J"})) {
        c.push_back({h.cosphi * x, std::string("Dit svar er cos φ gange for lille.") + kCosNote});
        c.push_back({x / h.cosphi, std::string("Dit svar er cos φ gange for stort.") + kCosNote});
    }
    if (std::isfinite(h.series))
        c.push_back({h.series, "Dit svar passer til, at modstandene er lagt sammen som i en "
                               "serieforbindelse. Parallelle modstande lægges sammen som 1/R = "
                               "1/R₁ + 1/R₂ + … – den samlede modstand er mindre end den mindste "
                               "af dem."});
    if (h.motor && usesAny(b, {"p"})) {
        c.push_back({2 * x, "Dit svar er dobbelt så stort som facit. Har du brugt antal "
                            "<b>poler</b> i stedet for antal <b>polpar</b>? p = antal poler / 2 "
                            "(en 4-polet motor har 2 polpar)."});
        c.push_back({x / 2, "Dit svar er halvt så stort som facit. Har du brugt antal "
                            "<b>poler</b> i stedet for antal <b>polpar</b>? p = antal poler / 2."});
    }
    if (h.motor && b.sixty) {
        c.push_back({60 * x, "Dit svar er 60 gange for stort. Har du blandet omdrejninger pr. "
                             "minut og pr. sekund? Husk 60 i n<sub>s</sub> = 60 · f / p og i ω = "
                             "2 · π · n / 60."});
        c.push_back({x / 60, "Dit svar er 60 gange for lille. Har du blandet omdrejninger pr. "
                             "minut og pr. sekund? Husk 60 i n<sub>s</sub> = 60 · f / p."});
    }
    if (h.omega) {
        c.push_back({x / twoPi, "Dit svar er 2π gange for lille. Husk ω = 2 · π · f."});
        c.push_back({twoPi * x, "Dit svar er 2π gange for stort. f = ω / (2 · π)."});
    }
    // √3 belongs to three-phase quantities; anywhere else a ratio near it is chance.
    if (h.threePhase && oneOf(u, {"V", "A", "W", "VA", "VAr", "Ω", "Wh", "J"})) {
        c.push_back({x / r3, "Dit svar er √3 gange for lille. Har du glemt √3 – fx i P = "
                             "U<sub>N</sub> · I<sub>N</sub> · √3 · cos φ, eller blandet fase- og "
                             "netstørrelser (U<sub>F</sub> = U<sub>N</sub>/√3, I<sub>F</sub> = "
                             "I<sub>N</sub>/√3)?"});
        c.push_back({r3 * x, "Dit svar er √3 gange for stort. Har du glemt √3 – fx i I = P / "
                             "(√3 · U<sub>N</sub> · cos φ), eller blandet net- og fasestørrelser "
                             "(U<sub>F</sub> = U<sub>N</sub>/√3, I<sub>F</sub> = "
                             "I<sub>N</sub>/√3)?"});
    }
    c.push_back({x / 2, h.cable ? "Dit svar er halvt så stort som facit. Har du glemt, at "
                                  "lederlængden er 2 × kabellængden (strømmen løber frem og "
                                  "tilbage)?"
                                : "Dit svar er præcis halvt så stort som facit – har du glemt en "
                                  "faktor 2?"});
    c.push_back({2 * x, h.cable ? "Dit svar er dobbelt så stort som facit. Har du ganget "
                                  "kabellængden med 2 to gange – eller brugt 2 × længden i "
                                  "trefaset?"
                                : "Dit svar er præcis dobbelt så stort som facit."});
    const bool phases = h.threePhase && oneOf(u, {"W", "VA", "VAr"});
    c.push_back({3 * x, phases ? "Dit svar er 3 gange for stort. Har du blandet effekten i én "
                                 "fase og den samlede effekt – eller stjerne og trekant "
                                 "(P<sub>Δ</sub> = 3 · P<sub>Y</sub>)?"
                               : "Dit svar er 3 gange for stort."});
    c.push_back({x / 3, phases ? "Dit svar er 3 gange for lille. Har du kun regnet én fase med "
                                 "(P = 3 · U<sub>F</sub> · I<sub>F</sub> · cos φ) – eller blandet "
                                 "stjerne og trekant?"
                               : "Dit svar er 3 gange for lille."});
    c.push_back({1 / x, h.parallel ? "Dit svar er det omvendte af facit. Har du glemt at tage "
                                     "1/… til sidst? Ved parallelle modstande: R = 1 / (1/R₁ + "
                                     "1/R₂ + …)."
                                   : "Dit svar er det omvendte af facit (1 delt med svaret). Har "
                                     "du glemt at tage 1/… til sidst, eller byttet om på tæller "
                                     "og nævner?"});
    if (b.root)
        c.push_back({x * x, "Dit svar er facit i anden. Har du glemt at tage kvadratroden (√) "
                            "til sidst?"});
    if (b.square)
        c.push_back({std::sqrt(x), "Dit svar er kvadratroden af facit. Har du glemt at sætte i "
                                   "anden (²)?"});
    if (h.prefixed) {
        c.push_back({1000 * x, std::string("Dit svar er 1000 gange for stort. ") + kPrefixes});
        c.push_back({x / 1000, std::string("Dit svar er 1000 gange for lille. ") + kPrefixes});
    }
    if (h.capacitance) {
        c.push_back({1e6 * x, "Dit svar er en million gange for stort. Husk µ = 10⁻⁶: 50 µF = "
                              "50·10⁻⁶ F."});
        c.push_back({x / 1e6, "Dit svar er en million gange for lille. Skriv kapaciteter i µF "
                              "(fx 47 eller 47u) – eller husk 10⁻⁶."});
    }
    // Only alternating voltages and currents have a peak value beside the effective one.
    if (h.ac && oneOf(u, {"V", "A"})) {
        c.push_back({r2 * x, "Dit svar er √2 gange for stort. Har du brugt maksimalværdien i "
                             "stedet for effektværdien (U<sub>eff</sub> = U<sub>max</sub> / "
                             "√2)?"});
        c.push_back({x / r2, "Dit svar er √2 gange for lille. Har du blandet effektværdi og "
                             "maksimalværdi (U<sub>max</sub> = U<sub>eff</sub> · √2)?"});
    }
    if (b.twoPi) {
        const bool reactance = h.ac && usesAny(b, {"L", "C", "XL", "XC", "X"});
        c.push_back({twoPi * x, reactance ? "Dit svar er 2π gange for stort. Har du blandet X og "
                                            "L (X<sub>L</sub> = 2 · π · f · L)?"
                                          : "Dit svar er 2π gange for stort."});
        c.push_back({x / twoPi, reactance ? "Dit svar er 2π gange for lille. Har du glemt 2 · π "
                                            "i X = 2 · π · f · L eller X<sub>C</sub> = 1/(2 · π "
                                            "· f · C)?"
                                          : "Dit svar er 2π gange for lille."});
    }
    // A fraction typed as a percentage, or the other way round.
    if (h.percent || b.key == "eta")
        c.push_back({100 * x, "Dit svar er 100 gange for stort – har du blandet procent og "
                              "decimaltal?"});
    if (exercise.unit == "%")
        c.push_back({x / 100, "Dit svar er 100 gange for lille – skal svaret være i procent "
                              "(× 100)?"});
    c.push_back({-x, "Talværdien er rigtig, men fortegnet er forkert."});
    if (exercise.unit == "°") {
        c.push_back({x * deg, "Dit svar ser ud til at være i radianer. Vinkler skal være i grader "
                              "– sæt lommeregneren til DEG."});
        c.push_back({std::cos(x * deg), "Du har angivet cos φ – der skal svares med selve "
                                        "vinklen φ (φ = cos⁻¹(…))."});
    }
    if (exercise.unit.empty() && b.key.starts_with("cosphi") && x > 0 && x <= 1) {
        c.push_back({std::acos(x) / deg, "Du har angivet vinklen φ – der skal svares med cos φ "
                                         "(et tal mellem 0 og 1)."});
        c.push_back({std::acos(x), "Du har angivet vinklen i radianer – der skal svares med "
                                   "cos φ."});
    }

    return c;
}

std::string wrongAnswerHint(double answerValue, double facit, const Exercise& exercise) {
    const double a = answerValue;
    const double x = facit;
    const AnswerBasis& b = exercise.basis;
    const double off = std::fabs(a - x) / std::fabs(x);

    if (!(off <= 0.02) && tooFewDigits(a, x))
        return "Du har afrundet svaret for meget: med så få cifre ligger det mere end 2 % fra "
               "facit. Skriv mindst 3 betydende cifre.";

    // Every error that explains the answer, each told once: of candidates with the same value
    // the first, most particular one.
    std::vector<HintCandidate> fits;
    for (const HintCandidate& cand : hintCandidates(x, exercise)) {
        if (!std::isfinite(cand.value) || cand.value == 0)
            continue;
        // Far from the facit, an answer within 2 % of the candidate is that error; nearer,
        // the answer must lie nearer the candidate than the facit, as its marking says.
        const bool far = std::fabs(cand.value - x) > 0.02 * std::fabs(x) &&
                         std::fabs(a - cand.value) <= 0.02 * std::fabs(cand.value);
        if (!far && !(off <= 0.02 && nearerCandidate(a, x, cand.value, exercise.scale,
                                                     exercise.basis.roundingSpread)))
            continue;
        const bool told = std::any_of(fits.begin(), fits.end(), [&](const HintCandidate& f) {
            return f.message == cand.message ||
                   std::fabs(f.value - cand.value) <= 1e-9 * std::fabs(cand.value);
        });
        if (!told)
            fits.push_back(cand);
    }
    if (fits.size() == 1)
        return fits.front().message;
    if (fits.size() > 1) {
        // Where two errors give nearly the same number (√3 and 1 / cos φ at cos φ 0,58), the
        // answer cannot say which was made: both are named, the nearer first.
        std::stable_sort(fits.begin(), fits.end(),
                         [a](const HintCandidate& p, const HintCandidate& q) {
                             return std::fabs(a - p.value) / std::fabs(p.value) <
                                    std::fabs(a - q.value) / std::fabs(q.value);
                         });
        std::string text = fits.size() == 2 ? "To fejl giver her næsten samme tal, så dit svar "
                                              "kan komme af den ene eller den anden."
                                            : "Flere fejl giver her næsten samme tal, så dit "
                                              "svar kan komme af hver af dem.";
        for (const HintCandidate& f : fits)
            text += " " + f.message;
        return text;
    }

    if (!(off <= 0.1))
        return {};
    // The student's own last answer may lose up to half a unit in its third digit.
    if (off <= b.roundingSpread + 0.005)
        return "Du er tæt på. Forskellen skyldes nok afrunding undervejs – brug flere decimaler "
               "i mellemregningerne.";
    // Within 2 %, yet not the facit to the digits it is written with.
    if (off <= 0.02)
        return "Dit svar ligger " + fmtNum(std::round(off * 1000) / 10, 3) +
               " % fra facit – for langt til at være facit afrundet til de cifre, du har "
               "skrevet. Regn med alle cifre undervejs, og afrund først til sidst.";
    // To a tenth of a percent, and never shown as the 2 % that is still right.
    return "Dit svar ligger " + fmtNum(std::max(std::round(off * 1000) / 10, 2.1), 3) +
           " % fra facit – mere end de 2 %, der godkendes.";
}

} // namespace fl
