#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/random_values.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/settings_guard.h"
#include "core/text_util.h"
#include "exercise_fixture.h"
#include "learn/answer_basis.h"
#include "learn/answer_check.h"
#include "learn/circuit_exercise.h"
#include "learn/circuit_kinds.h"
#include "learn/formula_exercise.h"
#include "learn/tekst_making.h"
#include "learn/topics.h"

namespace {

const double kTwoPi = 6.283185307179586;
const double kDeg = 0.017453292519943295;

// An exercise worked out as the makers work it: the givens, then each step from the values
// before it; the facit is the last step's value.
struct Task {
    fl::Exercise ex;
    double facit = 0;
};

Task task(const std::string& title, const std::string& unit, std::vector<fl::WorkingStep> working,
          std::map<std::string, double> values, std::vector<std::string> given = {},
          const std::string& topic = "") {
    Task t;
    for (const auto& [key, expression] : working)
        values[key] = fl::evaluate(fl::parse(expression), values);
    t.facit = values.at(working.back().first);
    t.ex.valid = true;
    t.ex.title = title;
    t.ex.unit = unit;
    t.ex.topicKey = topic;
    t.ex.answer = t.facit;
    for (const std::string& g : given) {
        const std::size_t colon = g.find(':');
        const std::string symbol = g.substr(0, colon);
        t.ex.givens.push_back(
            {colon == std::string::npos ? "" : g.substr(colon + 1), values.at(symbol), symbol});
    }
    t.ex.basis = fl::answerBasis(working, values);
    return t;
}

const std::string kEta =
    " Har du glemt η – eller ganget med den i stedet for at dele (eller omvendt)? Husk: P₂ på "
    "mærkepladen er den <b>afgivne</b> effekt, så motoren tager P₁ = P₂ / η fra nettet.";
const std::string kCos = " Har du glemt cos φ – eller ganget med den i stedet for at dele (eller "
                         "omvendt)? Ved vekselstrøm er P = U · I · cos φ, ikke bare U · I.";
const std::string kPoles =
    "Dit svar er dobbelt så stort som facit. Har du brugt antal <b>poler</b> "
    "i stedet for antal <b>polpar</b>? p = antal poler / 2 (en 4-polet "
    "motor har 2 polpar).";
const std::string kDouble = "Dit svar er præcis dobbelt så stort som facit.";
const std::string kHalf = "Dit svar er præcis halvt så stort som facit – har du glemt en faktor 2?";
const std::string kUnits = "Tjek enhederne og præfikserne: mA ↔ A, W ↔ kW, mH ↔ H, mm ↔ m, ms ↔ s.";
// √3 forgotten where it divides: named first, then the phase and line quantities.
const std::string kRootThreeLarge =
    "Dit svar er √3 gange for stort. Har du glemt √3 – fx i I = P / (√3 · U<sub>N</sub> · cos "
    "φ), eller blandet net- og fasestørrelser (U<sub>F</sub> = U<sub>N</sub>/√3, I<sub>F</sub> = "
    "I<sub>N</sub>/√3)?";
const std::string kRounding = "Du er tæt på. Forskellen skyldes nok afrunding undervejs – brug "
                              "flere decimaler i mellemregningerne.";

// Every cause the hints know, once where it fits the quantity asked and the working, and once
// where the same factor turns up but the cause cannot be it.
TEST(WrongAnswerHint, CausesOnlyWhereTheyFit) {
    SettingsGuard keep;
    fl::settings().decimalComma = true;
    fl::settings().rounding = "p5";
    const std::map<std::string, double> motor = {{"P_2", 4000}, {"eta", 0.85}, {"cosphi", 0.82},
                                                 {"f", 50},     {"p", 2},      {"nr", 1440}};
    const std::vector<std::string> plate = {"P_2:W", "eta", "f:Hz", "nr:o/min"};
    const Task motorInput = task("Motor", "W", {{"P_1", "P_2/eta"}}, motor, plate, "tekst:motor");
    const Task motorSpeed =
        task("Motor", "o/min", {{"n_s", "60*f/p"}}, motor, plate, "tekst:motor");
    const Task motorSlip = task("Motor", "%", {{"n_s", "60*f/p"}, {"s", "(n_s-nr)/n_s*100"}}, motor,
                                plate, "tekst:motor");
    const Task current =
        task("Enfaset motor: strøm ud fra mærkepladen", "A", {{"I", "P/(U*cosphi)"}},
             {{"P", 1500}, {"U", 230}, {"cosphi", 0.8}}, {"P:W", "U:V", "cosphi"});
    const Task impedance = task("Impedans ud fra spænding og strøm", "Ω", {{"Z", "U/I"}},
                                {{"U", 230}, {"I", 2}, {"cosphi", 0.8}}, {"U:V", "I:A", "cosphi"});
    const Task omega = task("Vinkelfrekvens (ω = 2 · π · f)", "rad/s", {{"omega", "2*PI*f"}},
                            {{"f", 50}}, {"f:Hz"});
    const Task torque = task("Moment på akslen (M = P₂ / ω)", "Nm", {{"M", "P_2/omega"}},
                             {{"P_2", 4000}, {"omega", 150}}, {"P_2:W", "omega:rad/s"});
    const Task apparent =
        task("Tilsyneladende effekt (S = U_N·I_N·√3)", "VA", {{"S", "U_N*I_N*sqrt(3)"}},
             {{"U_N", 400}, {"I_N", 10}}, {"U_N:V", "I_N:A"}, "sub:Trefaset|Effekt");
    const Task delta = task("Trefaset varmelegeme", "W", {{"P_D", "3*U_N**2/R"}},
                            {{"U_N", 400}, {"R", 56}}, {"R:Ω", "U_N:V"}, "tekst:varme3");
    const Task phaseR = task("Modstand pr. fase (R = U_F / I_F)", "Ω", {{"R", "U_F/I_F"}},
                             {{"U_F", 230}, {"I_F", 4}}, {"U_F:V", "I_F:A"}, "sub:Trefaset|Effekt");
    const Task triangle = task("45°-45°-90° trekant", "m", {{"c", "a*sqrt(2)"}}, {{"a", 3}},
                               {"a:m"}, "sub:Matematik|Trekanter");
    const Task cable = task("Kabel til en carport", "Ω", {{"RL", "rho*2*l/q"}},
                            {{"rho", 0.0175}, {"l", 30}, {"q", 2.5}}, {"l:m", "q:mm²", "rho"});
    const Task drop = task("Spændingsfald (ΔU = I·R_L)", "V", {{"dU", "I*RL"}},
                           {{"I", 16}, {"RL", 0.42}}, {"I:A", "RL:Ω"});
    const Task parallel = task("To modstande i parallel", "Ω", {{"Rt", "1/(1/R1+1/R2)"}},
                               {{"R1", 100}, {"R2", 220}}, {"R1:Ω", "R2:Ω"});
    const Task parallelogram =
        task("Parallelogram – areal", "m²", {{"A", "g*h"}}, {{"g", 4}, {"h", 2.5}}, {"g:m", "h:m"});
    const Task zRL = task("Impedans R + L", "Ω", {{"Z", "sqrt(R**2+XL**2)"}},
                          {{"R", 30}, {"XL", 40}}, {"R:Ω", "XL:Ω"});
    const Task ohm = task("Ohms lov", "A", {{"I", "U/R"}}, {{"U", 12}, {"R", 5}}, {"U:V", "R:Ω"});
    const Task power = task("Effekt ud fra strøm og modstand", "W", {{"P", "I**2*R"}},
                            {{"I", 2}, {"R", 10}}, {"I:A", "R:Ω"});
    const Task ratio = task("Transformerens omsætningsforhold", "", {{"u", "N1/N2"}},
                            {{"N1", 690}, {"N2", 36}}, {"N1", "N2"});
    Task capacitor = task("Kondensator til kompensering", "µF", {{"C", "QC/(2*PI*f*U**2)"}},
                          {{"QC", 500}, {"f", 50}, {"U", 230}}, {"QC:VAr", "f:Hz", "U:V"});
    capacitor.ex.scale = 1e-6;
    const Task resistor =
        task("Ohms lov", "Ω", {{"R", "U/I"}}, {{"U", 12}, {"I", 5}}, {"U:V", "I:A"});
    // U_R of a resistor and a capacitor in series, and a resistor's voltage in a DC circuit.
    Task acVoltage =
        task("Modstand og kondensator i serie", "V",
             {{"XC", "1/(2*PI*f*C)"}, {"Z", "sqrt(R**2+XC**2)"}, {"I", "U/Z"}, {"UR", "I*R"}},
             {{"R", 56}, {"C", 4.7e-6}, {"U", 230}, {"f", 50}}, {"R:Ω", "C:F", "U:V", "f:Hz"},
             "tekst:rc");
    acVoltage.ex.questionHtml = "En modstand på 56 Ω og en kondensator på 4,7 µF …";
    Task dcVoltage = task("Serieforbindelse", "V", {{"U_R1", "I*R1"}}, {{"I", 0.5}, {"R1", 47}},
                          {"I:A", "R1:Ω"});
    dcVoltage.ex.crumb = "Jævnstrøm";
    const Task reactance = task("Spolens induktive reaktans", "Ω", {{"XL", "2*PI*f*L"}},
                                {{"f", 50}, {"L", 0.1}}, {"f:Hz", "L:H"});
    const Task circle = task("Cirklens omkreds", "m", {{"O", "2*PI*r"}}, {{"r", 0.5}}, {"r:m"});
    const Task efficiency = task("Virkningsgrad (η = P_ud / P_ind)", "", {{"eta", "P_ud/P_ind"}},
                                 {{"P_ud", 1700}, {"P_ind", 2000}}, {"P_ud:W", "P_ind:W"});
    const Task angle = task("Faseforskydningsvinkel φ ud fra cos φ", "°", {{"phi", "acos(cosphi)"}},
                            {{"cosphi", 0.8}}, {"cosphi"});
    const Task powerFactor =
        task("cos φ = R / Z", "", {{"cosphi", "R/Z"}}, {{"R", 40}, {"Z", 50}}, {"R:Ω", "Z:Ω"});

    struct Row {
        const char* cause;
        const Task* t;
        std::function<double(double)> answer;
        std::string want;
    };
    const auto times = [](double k) { return [k](double x) { return k * x; }; };
    const Row rows[] = {
        {"η, a power", &motorInput, times(0.85), "Dit svar er η gange for lille." + kEta},
        {"η, a power", &motorInput, times(1 / 0.85), "Dit svar er η gange for stort." + kEta},
        {"η, not a speed", &motorSpeed, times(0.85), ""},
        {"cos φ, a current", &current, times(0.8), "Dit svar er cos φ gange for lille." + kCos},
        {"cos φ, a current", &current, times(1.25), "Dit svar er cos φ gange for stort." + kCos},
        {"cos φ, not an impedance", &impedance, times(0.8), ""},
        {"poles, the synchronous speed", &motorSpeed, times(2), kPoles},
        {"poles, the synchronous speed", &motorSpeed, times(0.5),
         "Dit svar er halvt så stort som facit. Har du brugt antal <b>poler</b> i stedet for "
         "antal <b>polpar</b>? p = antal poler / 2."},
        {"poles, not the input power", &motorInput, times(2), kDouble},
        {"60, the synchronous speed", &motorSpeed, times(60),
         "Dit svar er 60 gange for stort. Har du blandet omdrejninger pr. minut og pr. sekund? "
         "Husk 60 i n<sub>s</sub> = 60 · f / p og i ω = 2 · π · n / 60."},
        {"60, the synchronous speed", &motorSpeed, times(1.0 / 60),
         "Dit svar er 60 gange for lille. Har du blandet omdrejninger pr. minut og pr. sekund? "
         "Husk 60 i n<sub>s</sub> = 60 · f / p."},
        {"60, not the input power", &motorInput, times(60), ""},
        {"ω = 2πf", &omega, times(1 / kTwoPi),
         "Dit svar er 2π gange for lille. Husk ω = 2 · π · f."},
        {"ω = 2πf", &omega, times(kTwoPi), "Dit svar er 2π gange for stort. f = ω / (2 · π)."},
        {"2π, not from a given ω", &torque, times(1 / kTwoPi), ""},
        {"√3, three-phase", &apparent, times(1 / std::sqrt(3.0)),
         "Dit svar er √3 gange for lille. Har du glemt √3 – fx i P = U<sub>N</sub> · "
         "I<sub>N</sub> · √3 · cos φ, eller blandet fase- og netstørrelser (U<sub>F</sub> = "
         "U<sub>N</sub>/√3, I<sub>F</sub> = I<sub>N</sub>/√3)?"},
        {"√3, three-phase", &phaseR, times(std::sqrt(3.0)), kRootThreeLarge},
        {"√3, not single-phase", &ohm, times(std::sqrt(3.0)), ""},
        {"√3, not a triangle", &triangle, times(std::sqrt(3.0)), ""},
        {"cable length", &cable, times(0.5),
         "Dit svar er halvt så stort som facit. Har du glemt, at lederlængden er 2 × "
         "kabellængden (strømmen løber frem og tilbage)?"},
        {"cable length", &cable, times(2),
         "Dit svar er dobbelt så stort som facit. Har du ganget kabellængden med 2 to gange – "
         "eller brugt 2 × længden i trefaset?"},
        {"cable length, not without a length", &drop, times(0.5), kHalf},
        {"cable length, not without a length", &drop, times(2), kDouble},
        {"one phase of three, a power", &delta, times(3),
         "Dit svar er 3 gange for stort. Har du blandet effekten i én fase og den samlede "
         "effekt – eller stjerne og trekant (P<sub>Δ</sub> = 3 · P<sub>Y</sub>)?"},
        {"one phase of three, a power", &delta, times(1.0 / 3),
         "Dit svar er 3 gange for lille. Har du kun regnet én fase med (P = 3 · U<sub>F</sub> · "
         "I<sub>F</sub> · cos φ) – eller blandet stjerne og trekant?"},
        {"one phase of three, not a resistance", &phaseR, times(3),
         "Dit svar er 3 gange for stort."},
        {"one phase of three, not a triangle", &triangle, times(1.0 / 3),
         "Dit svar er 3 gange for lille."},
        {"parallel resistors", &parallel, [](double x) { return 1 / x; },
         "Dit svar er det omvendte af facit. Har du glemt at tage 1/… til sidst? Ved parallelle "
         "modstande: R = 1 / (1/R₁ + 1/R₂ + …)."},
        {"parallel resistors, not a parallelogram", &parallelogram, [](double x) { return 1 / x; },
         "Dit svar er det omvendte af facit (1 delt med svaret). Har du glemt at tage 1/… til "
         "sidst, eller byttet om på tæller og nævner?"},
        {"a root forgotten", &zRL, [](double x) { return x * x; },
         "Dit svar er facit i anden. Har du glemt at tage kvadratroden (√) til sidst?"},
        {"a root forgotten, not where none is taken", &ohm, [](double x) { return x * x; }, ""},
        {"a square forgotten", &power, [](double x) { return std::sqrt(x); },
         "Dit svar er kvadratroden af facit. Har du glemt at sætte i anden (²)?"},
        {"a square forgotten, not where none is", &resistor, [](double x) { return std::sqrt(x); },
         ""},
        {"prefixes", &ohm, times(1000), "Dit svar er 1000 gange for stort. " + kUnits},
        {"prefixes", &ohm, times(0.001), "Dit svar er 1000 gange for lille. " + kUnits},
        {"prefixes, not without units", &ratio, times(1000), ""},
        {"microfarads", &capacitor, times(1e6),
         "Dit svar er en million gange for stort. Husk µ = 10⁻⁶: 50 µF = 50·10⁻⁶ F."},
        {"microfarads", &capacitor, times(1e-6),
         "Dit svar er en million gange for lille. Skriv kapaciteter i µF (fx 47 eller 47u) – "
         "eller husk 10⁻⁶."},
        {"microfarads, not without a capacitor", &resistor, times(1e6), ""},
        {"peak value, an AC voltage", &acVoltage, times(std::sqrt(2.0)),
         "Dit svar er √2 gange for stort. Har du brugt maksimalværdien i stedet for "
         "effektværdien (U<sub>eff</sub> = U<sub>max</sub> / √2)?"},
        {"peak value, an AC voltage", &acVoltage, times(1 / std::sqrt(2.0)),
         "Dit svar er √2 gange for lille. Har du blandet effektværdi og maksimalværdi "
         "(U<sub>max</sub> = U<sub>eff</sub> · √2)?"},
        {"peak value, not an impedance", &zRL, times(std::sqrt(2.0)), ""},
        {"peak value, not a DC voltage", &dcVoltage, times(std::sqrt(2.0)), ""},
        {"2π with a reactance", &reactance, times(kTwoPi),
         "Dit svar er 2π gange for stort. Har du blandet X og L (X<sub>L</sub> = 2 · π · f · "
         "L)?"},
        {"2π with a reactance", &reactance, times(1 / kTwoPi),
         "Dit svar er 2π gange for lille. Har du glemt 2 · π i X = 2 · π · f · L eller "
         "X<sub>C</sub> = 1/(2 · π · f · C)?"},
        {"2π in a circle", &circle, times(kTwoPi), "Dit svar er 2π gange for stort."},
        {"2π, not where f does not enter", &zRL, times(kTwoPi), ""},
        {"percent, a slip", &motorSlip, times(100),
         "Dit svar er 100 gange for stort – har du blandet procent og decimaltal?"},
        {"percent, an efficiency", &efficiency, times(100),
         "Dit svar er 100 gange for stort – har du blandet procent og decimaltal?"},
        {"percent, a slip", &motorSlip, times(0.01),
         "Dit svar er 100 gange for lille – skal svaret være i procent (× 100)?"},
        {"percent, not a resistance", &resistor, times(100), ""},
        {"percent, not a current", &ohm, times(0.01), ""},
        {"sign", &ohm, times(-1), "Talværdien er rigtig, men fortegnet er forkert."},
        {"radians, an angle", &angle, times(kDeg),
         "Dit svar ser ud til at være i radianer. Vinkler skal være i grader – sæt "
         "lommeregneren til DEG."},
        {"cos φ for the angle", &angle, [](double x) { return std::cos(x * kDeg); },
         "Du har angivet cos φ – der skal svares med selve vinklen φ (φ = cos⁻¹(…))."},
        {"radians, not a voltage", &acVoltage, times(kDeg), ""},
        {"the angle for cos φ", &powerFactor, [](double x) { return std::acos(x) / kDeg; },
         "Du har angivet vinklen φ – der skal svares med cos φ (et tal mellem 0 og 1)."},
        {"the angle for cos φ", &powerFactor, [](double x) { return std::acos(x); },
         "Du har angivet vinklen i radianer – der skal svares med cos φ."},
        {"the angle, not for an efficiency", &efficiency,
         [](double x) { return std::acos(x) / kDeg; }, ""},
        // Near misses with no cause: how far they are, and nothing beyond 10 %.
        {"no cause within 10 %", &ohm, times(1.079),
         "Dit svar ligger 7,9 % fra facit – mere end de 2 %, der godkendes."},
        {"no cause within 10 %", &ohm, times(1.0201),
         "Dit svar ligger 2,1 % fra facit – mere end de 2 %, der godkendes."},
        {"no cause beyond 10 %", &ohm, times(1.2), ""},
    };
    for (const Row& r : rows) {
        const double x = r.t->facit;
        EXPECT_EQ(fl::wrongAnswerHint(r.answer(x), x, r.t->ex), r.want)
            << r.cause << " (" << r.t->ex.title << ", facit " << x << ")";
    }
}

// An answer given with too few digits is more than 2 % off only by its rounding; a wrong one
// near it is not.
TEST(WrongAnswerHint, TooFewDigits) {
    const Task ohm =
        task("Ohms lov", "A", {{"I", "U/R"}}, {{"U", 230}, {"R", 219.3}}, {"U:V", "R:Ω"});
    ASSERT_NEAR(ohm.facit, 1.04879, 1e-5);
    const std::string tooFew = "Du har afrundet svaret for meget: med så få cifre ligger det mere "
                               "end 2 % fra facit. Skriv mindst 3 betydende cifre.";
    const struct {
        double answer;
        bool tooFewDigits;
    } cases[] = {{1.0, true}, {1, true}, {1.1, false}, {0.95, false}};
    for (const auto& c : cases)
        EXPECT_EQ(fl::wrongAnswerHint(c.answer, ohm.facit, ohm.ex) == tooFew, c.tooFewDigits)
            << c.answer;
    // The facit rounded or cut to the digits the answer has, as a student rounds: to two
    // digits or more, or to one that is a unit or a decimal; not 140,74 V as 100.
    const struct {
        double answer, facit;
        bool tooFewDigits;
    } others[] = {
        {1400, 1447, true},   {1500, 1447, false},    {1000, 1447, false},  {100, 140.74, false},
        {200, 140.74, false}, {0.1, 0.1474, true},    {0.2, 0.1474, false}, {2, 2.46, true},
        {3, 2.46, false},     {0.014, 0.01474, true}, {10, 14.6, false},    {14, 14.6, true},
        {-1, -1.3, true},     {2.4, 2.46, true},      {2.45, 2.52, false},
    };
    for (const auto& c : others)
        EXPECT_EQ(fl::wrongAnswerHint(c.answer, c.facit, ohm.ex) == tooFew, c.tooFewDigits)
            << c.answer << " for " << c.facit;
}

// Rounding is named only when the values as the program shows them can move the answer that
// far: a small difference of two currents carried from earlier steps, shown with two decimals,
// can; shown with five digits it cannot.
TEST(WrongAnswerHint, RoundingOnlyWhereTheShownDigitsGiveIt) {
    SettingsGuard keep;
    fl::settings().decimalComma = true;
    const std::vector<fl::WorkingStep> working = {{"I1", "U/R1"}, {"I2", "U/R2"}, {"dI", "I1-I2"}};
    const std::map<std::string, double> givens = {{"U", 230}, {"R1", 97}, {"R2", 99}};
    struct Case {
        const char* rounding;
        double factor;
        std::string want;
    };
    const Case cases[] = {
        {"d2", 1.055, kRounding},
        {"p5", 1.055, "Dit svar ligger 5,5 % fra facit – mere end de 2 %, der godkendes."},
        {"d2", 1.5, ""},
    };
    for (const Case& c : cases) {
        fl::settings().rounding = c.rounding;
        const Task t = task("Strømforskel", "A", working, givens, {"U:V", "R1:Ω", "R2:Ω"});
        EXPECT_EQ(fl::wrongAnswerHint(c.factor * t.facit, t.facit, t.ex), c.want)
            << c.rounding << " " << c.factor;
    }
}

// The spread, worked out by hand: I1 = 230/97 and I2 = 230/99 are shown as 2,37 and 2,32
// with two decimals; dI = I1 − I2 moves by I1/dI times I1's relative error, and I2/dI
// times I2's.
TEST(AnswerBasis, SpreadOfTheShownDigits) {
    SettingsGuard keep;
    const std::vector<fl::WorkingStep> working = {{"I1", "U/R1"}, {"I2", "U/R2"}, {"dI", "I1-I2"}};
    const double i1 = 230.0 / 97;
    const double i2 = 230.0 / 99;
    const double di = i1 - i2;
    const std::map<std::string, double> values = {{"U", 230}, {"R1", 97}, {"R2", 99},
                                                  {"I1", i1}, {"I2", i2}, {"dI", di}};
    struct Case {
        const char* rounding;
        double shown1, shown2;
    };
    for (const Case& c : {Case{"d2", 2.37, 2.32}, Case{"p5", 2.3711, 2.3232}}) {
        fl::settings().rounding = c.rounding;
        const fl::AnswerBasis b = fl::answerBasis(working, values);
        const double hand =
            i1 / di * std::fabs(c.shown1 - i1) / i1 + i2 / di * std::fabs(c.shown2 - i2) / i2;
        EXPECT_NEAR(b.roundingSpread, hand, hand * 1e-4) << c.rounding;
        EXPECT_EQ(b.key, "dI");
        EXPECT_EQ(b.names, (std::set<std::string>{"I1", "I2", "R1", "R2", "U"}));
    }
}

// What the working holds decides which constants a hint may name.
TEST(AnswerBasis, ConstantsOfTheWorking) {
    SettingsGuard keep;
    fl::settings().rounding = "p5";
    struct Case {
        std::vector<fl::WorkingStep> working;
        bool twoPi, rootThree, sixty, root, square;
    };
    const std::map<std::string, double> givens = {{"f", 50},   {"L", 0.1}, {"R", 30}, {"U_N", 400},
                                                  {"I_N", 10}, {"p", 2},   {"U", 230}};
    const Case cases[] = {
        {{{"XL", "2*PI*f*L"}}, true, false, false, false, false},
        {{{"XL", "2*PI*f*L"}, {"Z", "sqrt(R**2+XL**2)"}}, true, false, false, true, true},
        {{{"S", "U_N*I_N*sqrt(3)"}}, false, true, false, false, false},
        {{{"n_s", "60*f/p"}}, false, false, true, false, false},
        {{{"I", "U/R"}, {"P", "U*I"}}, false, false, false, false, false},
        {{{"Z", "(R**2+L**2)**0.5"}}, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.working.back().second);
        const fl::AnswerBasis b = task("", "", c.working, givens).ex.basis;
        EXPECT_EQ(b.twoPi, c.twoPi);
        EXPECT_EQ(b.rootThree, c.rootThree);
        EXPECT_EQ(b.sixty, c.sixty);
        EXPECT_EQ(b.root, c.root);
        EXPECT_EQ(b.square, c.square);
        // Five digits shown move an answer far less than the 2 % a right one may be off.
        EXPECT_LT(b.roundingSpread, 1e-4);
    }
}

// The resistor-and-capacitor story as the program makes it, drawn until it has these values.
fl::TekstTask resistorCapacitorTask(double r, double c) {
    const std::vector<fl::TekstEntry>& all = fl::tekstRegistry();
    const auto rc =
        std::find_if(all.begin(), all.end(), [](const fl::TekstEntry& e) { return e.id == "rc"; });
    const fl::TekstEntry drawn{
        rc->id, rc->title, [make = rc->make, r, c] {
            fl::TekstGen gen = make();
            for (int i = 0;
                 i < 5000 && (gen.values.at("R") != r || std::abs(gen.values.at("C") - c) > 1e-12);
                 ++i)
                gen = make();
            return gen;
        }};
    fl::rng().seed(1);
    return fl::makeTekstTask("rc", {drawn});
}

// U_C of 56 Ω and 4,7 µF in series at 230 V, 50 Hz, answered as 230 V − U_R: the voltages
// subtracted as numbers, 7,9 % below. Rounding the values as shown cannot give that.
TEST(WrongAnswerHint, VoltagesSubtractedAsNumbers) {
    SettingsGuard keep;
    fl::settings().decimalComma = true;
    fl::settings().rounding = "p5";
    const fl::TekstTask task = resistorCapacitorTask(56, 4.7e-6);
    ASSERT_TRUE(task.ok);
    ASSERT_EQ(task.steps.size(), 5u);
    const fl::TekstStep& uc = task.steps[4];
    ASSERT_EQ(uc.key, "UC");
    const std::complex<double> z(56, -1 / (2 * M_PI * 50 * 4.7e-6));
    const double current = 230 / std::abs(z);
    EXPECT_NEAR(uc.value, current * -z.imag(), 1e-9 * uc.value);
    EXPECT_NEAR(uc.value, 229.22, 0.005);
    const double subtracted = 230 - current * 56;
    EXPECT_NEAR(subtracted, 211.05, 0.005);
    EXPECT_EQ(fl::wrongAnswerHint(subtracted, uc.value, fl::tekstStepExercise(task, uc)),
              "Dit svar ligger 7,9 % fra facit – mere end de 2 %, der godkendes.");
    // What the part is worked from: X_C brings 2π and f in.
    EXPECT_TRUE(uc.basis.twoPi);
    EXPECT_TRUE(uc.basis.names.contains("f"));
    EXPECT_TRUE(uc.basis.names.contains("XC"));
    // U_C √2 too large is a peak value: an alternating voltage has one.
    EXPECT_TRUE(
        fl::wrongAnswerHint(uc.value * std::sqrt(2.0), uc.value, fl::tekstStepExercise(task, uc))
            .starts_with("Dit svar er √2 gange for stort."));
}

// Rounding the values a generated task shows, to the digits shown under either rounding
// setting, never moves an answer anywhere near the 2 % a right answer may be off.
TEST(AnswerBasis, GeneratedTasksRoundFarBelowTheTolerance) {
    SettingsGuard keep;
    for (const char* rounding : {"p5", "d2"}) {
        fl::settings().rounding = rounding;
        fl::rng().seed(3);
        for (const fl::TekstEntry& entry : fl::tekstRegistry())
            for (int draw = 0; draw < 2; ++draw) {
                const fl::TekstTask task = fl::makeTekstTask(entry.id, {entry});
                ASSERT_TRUE(task.ok) << entry.id;
                for (const fl::TekstStep& step : task.steps) {
                    EXPECT_EQ(step.basis.key, step.key);
                    EXPECT_LT(step.basis.roundingSpread, 0.005)
                        << entry.id << " " << step.key << " " << rounding;
                }
            }
    }
}

class CircuitHintTest : public ExerciseTest {};

// Z of 150 Ω, 50 mH and 68 µF in series: R + X_L + X_C added as numbers is 212,5 Ω, near √2
// times the facit by chance. An impedance has no peak value, and nothing else fits.
TEST_F(CircuitHintTest, ImpedanceHasNoPeakValue) {
    fl::setCircuitExerciseProbe([](fl::Circuit& c) {
        c = fl::exerciseCircuit(
            "ac", {{"U", "230"}},
            {fl::resistorNode(150), fl::coilNode(0.05, 0), fl::capacitorNode(68e-6)});
    });
    fl::rng().seed(2);
    fl::Exercise ex;
    for (int i = 0; i < 60 && ex.basis.key != "Z"; ++i)
        ex = fl::makeCircuitExercise("ac", "R, L og C i serie");
    ASSERT_EQ(ex.basis.key, "Z");
    const double xl = 2 * M_PI * 50 * 0.05;
    const double xc = 1 / (2 * M_PI * 50 * 68e-6);
    EXPECT_NEAR(ex.answer, std::abs(std::complex<double>(150, xl - xc)), 1e-6);
    EXPECT_NEAR(ex.answer, 153.19, 0.005);
    EXPECT_EQ(fl::wrongAnswerHint(212.5, ex.answer, ex), "");
    EXPECT_TRUE(ex.basis.twoPi);
    // Its current, √2 too large, is a peak value.
    fl::Exercise current = ex;
    current.unit = "A";
    current.basis.key = "I";
    EXPECT_TRUE(fl::wrongAnswerHint(std::sqrt(2.0) * 1.5, 1.5, current)
                    .starts_with("Dit svar er √2 gange for stort."));
}

// A tip wherever its cause fits the task: parallel resistances added as in series, in the
// circuit exercise and the formula; a mains current √2 too large in a text task on 230 V,
// which is alternating although the task never says so. Where the cause cannot be, no tip.
TEST_F(CircuitHintTest, TipsByTaskAndMistake) {
    const std::string series =
        "Dit svar passer til, at modstandene er lagt sammen som i en serieforbindelse. "
        "Parallelle modstande lægges sammen som 1/R = 1/R₁ + 1/R₂ + … – den samlede modstand er "
        "mindre end den mindste af dem.";
    const std::string peak = "Dit svar er √2 gange for stort. Har du brugt maksimalværdien i "
                             "stedet for effektværdien (U<sub>eff</sub> = U<sub>max</sub> / √2)?";
    // 22 ∥ 330 ∥ 18 Ω on 230 V, by hand: 1/(1/22 + 1/330 + 1/18) = 9,6117 Ω.
    const double rPar = 1 / (1.0 / 22 + 1.0 / 330 + 1.0 / 18);
    const auto parallelCircuit = [](const std::string& key, const std::string& u) {
        fl::setCircuitExerciseProbe([u](fl::Circuit& c) {
            c = fl::exerciseCircuit(
                "dc", {{"U", u}},
                {fl::makeGroup(
                    "P", {fl::resistorNode(22), fl::resistorNode(330), fl::resistorNode(18)})});
        });
        fl::rng().seed(4);
        fl::Exercise ex;
        for (int i = 0; i < 60 && ex.basis.key != key; ++i)
            ex = fl::makeCircuitExercise("dc", "Parallelforbindelse");
        return ex;
    };
    const auto seriesCircuit = [](const std::string& key) {
        fl::setCircuitExerciseProbe([](fl::Circuit& c) {
            c = fl::exerciseCircuit("dc", {{"U", "230"}},
                                    {fl::resistorNode(22), fl::resistorNode(330)});
        });
        fl::rng().seed(4);
        fl::Exercise ex;
        for (int i = 0; i < 60 && ex.basis.key != key; ++i)
            ex = fl::makeCircuitExercise("dc", "Serieforbindelse");
        return ex;
    };
    const fl::Exercise parallelR = parallelCircuit("R_tot", "230");
    const fl::Exercise parallelI = parallelCircuit("I", "24");
    const fl::Exercise seriesI = seriesCircuit("I");
    const Task formula = task("To modstande i parallel", "Ω", {{"Rt", "1/(1/R1+1/R2)"}},
                              {{"R1", 22}, {"R2", 330}}, {"R1:Ω", "R2:Ω"});
    fl::rng().seed(5);
    const fl::TekstTask kettle = fl::makeTekstTask("kedel", fl::tekstRegistry());
    ASSERT_TRUE(kettle.ok);
    const auto kettleStep = [&](const std::string& key) {
        for (const fl::TekstStep& step : kettle.steps)
            if (step.key == key)
                return fl::tekstStepExercise(kettle, step);
        return fl::Exercise();
    };
    const fl::Exercise kettleI = kettleStep("I");
    const fl::Exercise kettleR = kettleStep("R");
    ASSERT_EQ(parallelR.basis.key, "R_tot");
    ASSERT_EQ(parallelI.basis.key, "I");
    ASSERT_EQ(seriesI.basis.key, "I");
    ASSERT_EQ(kettleI.unit, "A");
    ASSERT_EQ(kettleR.unit, "Ω");
    EXPECT_NEAR(parallelR.answer, rPar, 1e-9);
    EXPECT_NEAR(parallelR.answer, 9.6117, 5e-5);
    EXPECT_NEAR(parallelI.answer, 24 / rPar, 1e-9);
    EXPECT_NEAR(seriesI.answer, 230.0 / 352, 1e-9);
    double p = 0; // the kettle's rating; I = P / U
    for (const fl::TekstGiven& g : kettle.givens)
        if (g.symbol == "P")
            p = g.value;
    ASSERT_GT(p, 0);
    EXPECT_NEAR(kettleI.answer, p / 230, 1e-9);

    struct Row {
        const char* what;
        const fl::Exercise* ex;
        double answer;
        std::string tip;
    };
    const Row rows[] = {
        {"parallel total as the sum", &parallelR, 370, series},
        {"parallel total as the rounded sum", &parallelR, 369, series},
        {"parallel current from the sum", &parallelI, 24.0 / 370, series},
        {"formula total as the sum", &formula.ex, 352, series},
        {"series current is no parallel mistake", &seriesI, 230.0 / (22 * 330 / 352.0), ""},
        {"kettle current as a peak value", &kettleI, std::sqrt(2.0) * p / 230, peak},
        {"kettle resistance has no peak", &kettleR, std::sqrt(2.0) * kettleR.answer, ""},
        {"dc current has no peak", &seriesI, std::sqrt(2.0) * 230 / 352, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(fl::wrongAnswerHint(r.answer, r.ex->answer, *r.ex), r.tip) << r.what;
}

// The hints by candidate cause, each on a bare exercise where its cause can happen.
fl::Exercise exercise(const std::string& title, const std::string& unit = "",
                      std::vector<fl::TekstGiven> givens = {}, fl::AnswerBasis basis = {}) {
    fl::Exercise e;
    e.valid = true;
    e.title = title;
    e.unit = unit;
    e.givens = std::move(givens);
    e.basis = std::move(basis);
    return e;
}

// A basis holding the given names and constants.
fl::AnswerBasis basis(std::set<std::string> names, bool twoPi = false) {
    fl::AnswerBasis b;
    b.names = std::move(names);
    b.twoPi = twoPi;
    return b;
}

TEST(WrongAnswerHint, OneRowPerCandidate) {
    const double twoPi = 6.283185307179586;
    const double deg = 0.017453292519943295;
    // Each candidate on an exercise where its cause can happen: the quantity asked and what
    // the answer is worked from. A bare exercise names only the factors 2 and 3, the
    // reciprocal and the sign.
    const fl::Exercise plain = exercise("Opgave");
    const fl::Exercise eta = exercise("Opgave", "W", {{"", 0.8, "eta"}});
    const fl::Exercise cosphi = exercise("Opgave", "W", {{"", 0.7, "cosphi"}});
    const fl::Exercise motor = [] {
        fl::Exercise e =
            exercise("Motorens synkrone omdrejningstal", "o/min", {}, basis({"f", "p"}));
        e.basis.sixty = true;
        return e;
    }();
    const fl::Exercise omega = exercise("Vinkelfrekvens ω", "rad/s", {}, basis({"f"}, true));
    const fl::Exercise three = exercise("Trefaset effekt", "W");
    const fl::Exercise cable = exercise("Kabel", "Ω", {}, basis({"l", "q", "rho"}));
    const fl::Exercise parallel = exercise("Parallelforbindelse", "Ω");
    const fl::Exercise ac = exercise("Spole", "Ω", {}, basis({"f", "L"}, true));
    const fl::Exercise acByCrumb = [] {
        fl::Exercise e = exercise("Opgave", "Ω", {}, basis({"f", "L"}, true));
        e.crumb = "Vekselstrøm";
        return e;
    }();
    const fl::Exercise circle = exercise("Cirklens omkreds", "m", {}, basis({"r"}, true));
    const fl::Exercise rooted = [] {
        fl::Exercise e = exercise("Impedans R + L", "Ω", {}, basis({"R", "XL"}));
        e.basis.root = true;
        return e;
    }();
    const fl::Exercise squared = [] {
        fl::Exercise e = exercise("Effekt", "W", {}, basis({"I", "R"}));
        e.basis.square = true;
        return e;
    }();
    const fl::Exercise volts = exercise("Opgave", "V");
    const fl::Exercise acVolts = [] {
        fl::Exercise e = exercise("Opgave", "V");
        e.crumb = "Vekselstrøm";
        return e;
    }();
    const fl::Exercise farads = exercise("Kondensator", "µF");
    const fl::Exercise percent = exercise("Slip", "%");
    const fl::Exercise powerFactor = [] {
        fl::Exercise e = exercise("Effektfaktor", "", {}, basis({"R", "Z"}));
        e.basis.key = "cosphi";
        return e;
    }();
    const fl::Exercise degrees = exercise("Vinkel", "°");
    struct Row {
        const fl::Exercise* ex;
        double facit;
        double answer;
        std::string message;
    };
    const double x = 7;
    const Row rows[] = {
        {&eta, x, 0.8 * x, "Dit svar er η gange for lille." + kEta},
        {&eta, x, x / 0.8, "Dit svar er η gange for stort." + kEta},
        {&cosphi, x, 0.7 * x, "Dit svar er cos φ gange for lille." + kCos},
        {&cosphi, x, x / 0.7, "Dit svar er cos φ gange for stort." + kCos},
        {&motor, x, 2 * x,
         "Dit svar er dobbelt så stort som facit. Har du brugt antal <b>poler</b> i stedet for "
         "antal <b>polpar</b>? p = antal poler / 2 (en 4-polet motor har 2 polpar)."},
        {&motor, x, x / 2,
         "Dit svar er halvt så stort som facit. Har du brugt antal <b>poler</b> i stedet for "
         "antal <b>polpar</b>? p = antal poler / 2."},
        {&motor, x, 60 * x,
         "Dit svar er 60 gange for stort. Har du blandet omdrejninger pr. minut og pr. sekund? "
         "Husk 60 i n<sub>s</sub> = 60 · f / p og i ω = 2 · π · n / 60."},
        {&motor, x, x / 60,
         "Dit svar er 60 gange for lille. Har du blandet omdrejninger pr. minut og pr. sekund? "
         "Husk 60 i n<sub>s</sub> = 60 · f / p."},
        {&omega, x, x / twoPi, "Dit svar er 2π gange for lille. Husk ω = 2 · π · f."},
        {&omega, x, x * twoPi, "Dit svar er 2π gange for stort. f = ω / (2 · π)."},
        {&three, x, x / std::sqrt(3.0),
         "Dit svar er √3 gange for lille. Har du glemt √3 – fx i P = U<sub>N</sub> · "
         "I<sub>N</sub> · √3 · cos φ, eller blandet fase- og netstørrelser (U<sub>F</sub> = "
         "U<sub>N</sub>/√3, I<sub>F</sub> = I<sub>N</sub>/√3)?"},
        // √3 belongs to three-phase quantities only.
        {&plain, x, x / std::sqrt(3.0), ""},
        {&three, x, x * std::sqrt(3.0), kRootThreeLarge},
        {&plain, x, x * std::sqrt(3.0), ""},
        {&cable, x, x / 2,
         "Dit svar er halvt så stort som facit. Har du glemt, at lederlængden er 2 × "
         "kabellængden (strømmen løber frem og tilbage)?"},
        {&plain, x, x / 2,
         "Dit svar er præcis halvt så stort som facit – har du glemt en faktor 2?"},
        {&cable, x, 2 * x,
         "Dit svar er dobbelt så stort som facit. Har du ganget kabellængden med 2 to gange – "
         "eller brugt 2 × længden i trefaset?"},
        {&plain, x, 2 * x, "Dit svar er præcis dobbelt så stort som facit."},
        {&three, x, 3 * x,
         "Dit svar er 3 gange for stort. Har du blandet effekten i én fase og den samlede "
         "effekt – eller stjerne og trekant (P<sub>Δ</sub> = 3 · P<sub>Y</sub>)?"},
        {&plain, x, 3 * x, "Dit svar er 3 gange for stort."},
        {&three, x, x / 3,
         "Dit svar er 3 gange for lille. Har du kun regnet én fase med (P = 3 · U<sub>F</sub> · "
         "I<sub>F</sub> · cos φ) – eller blandet stjerne og trekant?"},
        {&plain, x, x / 3, "Dit svar er 3 gange for lille."},
        {&parallel, x, 1 / x,
         "Dit svar er det omvendte af facit. Har du glemt at tage 1/… til sidst? Ved parallelle "
         "modstande: R = 1 / (1/R₁ + 1/R₂ + …)."},
        {&plain, x, 1 / x,
         "Dit svar er det omvendte af facit (1 delt med svaret). Har du glemt at tage 1/… til "
         "sidst, eller byttet om på tæller og nævner?"},
        {&rooted, x, x * x,
         "Dit svar er facit i anden. Har du glemt at tage kvadratroden (√) til sidst?"},
        {&squared, x, std::sqrt(x),
         "Dit svar er kvadratroden af facit. Har du glemt at sætte i anden (²)?"},
        {&volts, x, 1000 * x, "Dit svar er 1000 gange for stort. " + kUnits},
        {&volts, x, x / 1000, "Dit svar er 1000 gange for lille. " + kUnits},
        {&farads, x, 1e6 * x,
         "Dit svar er en million gange for stort. Husk µ = 10⁻⁶: 50 µF = 50·10⁻⁶ F."},
        {&farads, x, x / 1e6,
         "Dit svar er en million gange for lille. Skriv kapaciteter i µF (fx 47 eller 47u) – "
         "eller husk 10⁻⁶."},
        {&acVolts, x, x * std::sqrt(2.0),
         "Dit svar er √2 gange for stort. Har du brugt maksimalværdien i stedet for "
         "effektværdien (U<sub>eff</sub> = U<sub>max</sub> / √2)?"},
        {&acVolts, x, x / std::sqrt(2.0),
         "Dit svar er √2 gange for lille. Har du blandet effektværdi og maksimalværdi "
         "(U<sub>max</sub> = U<sub>eff</sub> · √2)?"},
        // A direct voltage has no peak value beside its effective one.
        {&volts, x, x * std::sqrt(2.0), ""},
        {&ac, x, x * twoPi,
         "Dit svar er 2π gange for stort. Har du blandet X og L (X<sub>L</sub> = 2 · π · f · "
         "L)?"},
        {&acByCrumb, x, x * twoPi,
         "Dit svar er 2π gange for stort. Har du blandet X og L (X<sub>L</sub> = 2 · π · f · "
         "L)?"},
        {&circle, x, x * twoPi, "Dit svar er 2π gange for stort."},
        {&ac, x, x / twoPi,
         "Dit svar er 2π gange for lille. Har du glemt 2 · π i X = 2 · π · f · L eller "
         "X<sub>C</sub> = 1/(2 · π · f · C)?"},
        {&circle, x, x / twoPi, "Dit svar er 2π gange for lille."},
        {&percent, x, 100 * x,
         "Dit svar er 100 gange for stort – har du blandet procent og decimaltal?"},
        {&percent, x, x / 100,
         "Dit svar er 100 gange for lille – skal svaret være i procent (× 100)?"},
        {&plain, x, -x, "Talværdien er rigtig, men fortegnet er forkert."},
        {&degrees, 36.87, 36.87 * deg,
         "Dit svar ser ud til at være i radianer. Vinkler skal være i grader – sæt "
         "lommeregneren til DEG."},
        {&degrees, 36.87, 0.6435,
         "Dit svar ser ud til at være i radianer. Vinkler skal være i grader – sæt "
         "lommeregneren til DEG."},
        {&degrees, 36.87, 0.8,
         "Du har angivet cos φ – der skal svares med selve vinklen φ (φ = cos⁻¹(…))."},
        {&powerFactor, 0.8, 36.87,
         "Du har angivet vinklen φ – der skal svares med cos φ (et tal mellem 0 og 1)."},
        {&powerFactor, 0.5, std::acos(0.5),
         "Du har angivet vinklen i radianer – der skal svares med cos φ."},
        // overlaps the order decides
        {&three, 10, 17.32, kRootThreeLarge},
        {&plain, 10, 17.32, ""},
        {&motor, 2, 4,
         "Dit svar er dobbelt så stort som facit. Har du brugt antal <b>poler</b> i stedet for "
         "antal <b>polpar</b>? p = antal poler / 2 (en 4-polet motor har 2 polpar)."},
        {&cable, 2, 4,
         "Dit svar er dobbelt så stort som facit. Har du ganget kabellængden med 2 to gange – "
         "eller brugt 2 × længden i trefaset?"},
        // Nothing rounded on the way could give 8 %: the answer is told how far it is off.
        {&plain, 50, 54, "Dit svar ligger 8 % fra facit – mere end de 2 %, der godkendes."},
        {&plain, 50, 56, ""},
        {&plain, 7, 0, ""},
        {&plain, 0, 5, ""},
        {&degrees, 0, 1.01,
         "Du har angivet cos φ – der skal svares med selve vinklen φ (φ = cos⁻¹(…))."},
    };
    for (const Row& r : rows)
        EXPECT_EQ(fl::wrongAnswerHint(r.answer, r.facit, *r.ex), r.message)
            << r.ex->title << ": facit " << r.facit << ", answer " << r.answer;
}

TEST(WrongAnswerHint, OnlyRealEfficienciesCount) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double eta : {1.0, 0.0, -0.5, nan}) {
        const fl::Exercise e = exercise("Opgave", "W", {{"", eta, "eta"}});
        EXPECT_EQ(fl::wrongAnswerHint(0.8 * 7, 7, e), "") << eta;
        EXPECT_EQ(fl::wrongAnswerHint(7 / 0.8, 7, e), "") << eta;
    }
    // a later given of the same symbol counts
    const fl::Exercise twice = exercise("Opgave", "W", {{"", 0.5, "eta"}, {"", 0.8, "eta"}});
    EXPECT_TRUE(
        fl::wrongAnswerHint(0.8 * 7, 7, twice).starts_with("Dit svar er η gange for lille."));
}

} // namespace

namespace {

// The circuit exercise drawn with these parts until it asks key.
fl::Exercise circuitAsking(const std::string& kind, const std::string& title,
                           const std::string& key, std::vector<fl::CNodePtr> parts,
                           std::map<std::string, std::string> source = {{"U", "230"}}) {
    fl::setCircuitExerciseProbe([kind, parts, source](fl::Circuit& c) {
        std::vector<fl::CNodePtr> copies;
        for (const fl::CNodePtr& p : parts)
            copies.push_back(fl::cloneNode(p));
        const bool inductive = c.inductiveOnly;
        c = fl::exerciseCircuit(kind, source, copies);
        c.inductiveOnly = inductive;
    });
    fl::rng().seed(6);
    fl::Exercise ex;
    for (int i = 0; i < 80 && ex.basis.key != key; ++i)
        ex = fl::makeCircuitExercise(kind, title);
    return ex;
}

} // namespace

// Marked as a teacher marks: a method error that lands within 2 % of the facit is wrong, with
// its own tip, and so is an answer that does not agree with the facit to its own digits;
// honest roundings of the same facit are right.
TEST_F(CircuitHintTest, MarkedAsATeacherMarks) {
    SettingsGuard keep;
    fl::settings().rounding = "p5";
    // R 180 Ω, L 0,2 H, C 100 µF in series on 230 V, 50 Hz, by complex numbers: I = 1,2592 A;
    // 230/180 = 1,2778 A leaves X_L and X_C out.
    const double w = 2 * M_PI * 50;
    const std::complex<double> z(180, w * 0.2 - 1 / (w * 100e-6));
    const fl::Exercise rlc =
        circuitAsking("ac", "R, L og C i serie", "I",
                      {fl::resistorNode(180), fl::coilNode(0.2, 0), fl::capacitorNode(100e-6)});
    ASSERT_EQ(rlc.basis.key, "I");
    EXPECT_NEAR(rlc.answer, 230 / std::abs(z), 1e-9);
    EXPECT_NEAR(rlc.answer, 1.2592, 5e-5);
    // Compensation of 100 Ω ∥ 0,2 H to cos φ = 0,9, inductive: ω·C = 1/X_L ∓ tan φ / R.
    const double tanPhi = std::tan(std::acos(0.9));
    const double inductiveC = (1 / (w * 0.2) - tanPhi / 100) / w;
    const double capacitiveC = (1 / (w * 0.2) + tanPhi / 100) / w;
    const fl::Exercise comp = circuitAsking(
        "ac", "Kompensering", "C1",
        {fl::makeGroup("P", {fl::resistorNode(100), fl::coilNode(0.2, 0), fl::capacitorNode(0)})},
        {{"U", "230"}, {"cos", "0.9"}});
    ASSERT_EQ(comp.basis.key, "C1");
    EXPECT_NEAR(comp.answer, inductiveC, 1e-6 * inductiveC);
    // Its solution names the capacitor the task rules out where it picks the root.
    const std::string capacitiveText = fl::fmtNum(capacitiveC * 1e6, 5);
    EXPECT_TRUE(fl::contains(comp.solutionHtml, capacitiveText + " µF giver også den ønskede "
                                                                 "effektfaktor, men gør kredsen "
                                                                 "<b>kapacitiv</b>"))
        << capacitiveText;
    // EMK 12 V, R_I 0,716 Ω, R_y 39 Ω: I = 0,30215 A; 12/39 = 0,30769 A leaves R_I out.
    const Task battery = task("Strøm fra batteri (EMK)", "A", {{"I", "E/(RI+Ry)"}},
                              {{"E", 12}, {"RI", 0.716}, {"Ry", 39}}, {"E:V", "RI:Ω", "Ry:Ω"});
    EXPECT_NEAR(battery.facit, 0.30215, 5e-6);
    // The voltage at the load, 230 V less a drop of 1,5 % and of 0,5 %: copying the supply
    // voltage leaves the drop out, though it lies within 2 %.
    const Task drop = task("Spændingsfald (ΔU = U − U_B)", "V", {{"UB", "U-dU"}},
                           {{"U", 230}, {"dU", 3.45}}, {"U:V", "dU:V"});
    const Task smallDrop = task("Spændingsfald (ΔU = U − U_B)", "V", {{"UB", "U-dU"}},
                                {{"U", 230}, {"dU", 1.15}}, {"U:V", "dU:V"});

    // The voltage before a drop of 0,19 V at 230 V: leaving the drop out gives 230 exactly,
    // which is also the facit written to three digits.
    const Task rise = task("Spænding før kablet (U = U_B + ΔU)", "V", {{"U", "UB+dU"}},
                           {{"UB", 230}, {"dU", 0.19}}, {"UB:V", "dU:V"});
    // 229,8 V + 0,6 V = 230,4 V: leaving the drop out gives 229,8, nearer 230 than the facit.
    const Task rise1 = task("Spænding før kablet (U₁ = U_B + ΔU)", "V", {{"U1", "UB+dU"}},
                            {{"UB", 229.8}, {"dU", 0.6}}, {"UB:V", "dU:V"});
    // 2001,5 W − 5,56 W = 1995,94 W, which is 2000 to three digits; so is the 2001,5 W of
    // leaving the loss out, and 2000 lies nearer it.
    const Task output = task("Afgivet effekt (P₂ = P₁ − P_tab)", "W", {{"P2", "P1-Ptab"}},
                             {{"P1", 2001.5}, {"Ptab", 5.56}}, {"P1:W", "Ptab:W"});
    const std::string reactances =
        "Dit svar passer til en regning med modstandene alene, hvor du har udeladt "
        "X<sub>L</sub> og X<sub>C</sub>. Ved vekselstrøm skal reaktanserne med i impedansen Z – "
        "det er Z, der begrænser strømmen: I = U / Z.";
    const std::string innerR = "Dit svar passer til en regning, hvor du har udeladt "
                               "R<sub>I</sub> – den skal med i regningen.";
    const std::string dropOut = "Dit svar passer til en regning, hvor du har udeladt ΔU – den "
                                "skal med i regningen.";
    const std::string capacitive =
        "Med den kondensator bliver cos φ rigtig nok, men kredsen bliver <b>kapacitiv</b>: "
        "strømmen løber foran spændingen. Opgaven siger, at kredsen skal være induktiv – så det "
        "er den mindre kapacitet.";
    struct Row {
        const fl::Exercise* ex;
        std::string answer;
        bool right;
        std::string tip; // of a wrong answer; "*" for any tip but a cause
    };
    const Row rows[] = {
        // Method errors within 2 %.
        {&rlc, "1,28", false, reactances},
        {&rlc, "230/180", false, reactances},
        {&rlc, "1,27", false, reactances}, // nearer 1,2778 than 1,2592
        {&battery.ex, "0,308", false, innerR},
        {&battery.ex, "0,308 A", false, innerR},
        {&drop.ex, "230", false, dropOut},
        {&drop.ex, "230 V", false, dropOut},
        {&smallDrop.ex, "230", false, dropOut},
        {&comp, capacitiveText, false, capacitive},
        // Honest roundings of the same facits.
        {&rlc, "1,26", true, ""},
        {&rlc, "1,259", true, ""},
        {&rlc, "1259 mA", true, ""},
        {&rlc, "1,2592 A", true, ""},
        {&rlc, "1,257", true, ""},
        {&battery.ex, "0,302", true, ""},
        {&battery.ex, "0,30", true, ""},
        {&battery.ex, "0,3", true, ""},
        {&battery.ex, "302 mA", true, ""},
        {&drop.ex, "227", true, ""},
        {&drop.ex, "226,55", true, ""},
        {&smallDrop.ex, "229", true, ""},
        {&comp, fl::fmtNum(inductiveC * 1e6, 4), true, ""},
        {&comp, fl::fmtNum(inductiveC * 1e6, 3) + " µF", true, ""},
        // A whole number's zeros count to its third digit and no further, wherever it stands
        // between a name and a unit: 230 and 2000 are written to three digits.
        {&rise.ex, "230", true, ""},
        {&rise.ex, "230 V", true, ""},
        {&rise1.ex, "230", true, ""},
        {&rise1.ex, "U1 = 230", true, ""},
        {&rise1.ex, "U1 = 230 V", true, ""},
        {&output.ex, "2000", true, ""},
        {&output.ex, "2000 W", true, ""},
        {&output.ex, "2,00 kW", true, ""},
        {&output.ex, "1996", true, ""},
        // Within 2 % but not the facit to the digits written.
        {&rlc, "1,25", false, "*"},
        {&rlc, "1,265", false, "*"},
        {&battery.ex, "0,299", false, "*"},
        {&output.ex, "1990", false, "*"},
        {&output.ex, "2001", false,
         "Dit svar passer til en regning, hvor du har udeladt Ptab – den skal med i regningen."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ex->title + ": " + r.answer);
        const fl::AnswerCheck check = fl::markAnswer(r.answer, *r.ex);
        ASSERT_FALSE(check.unreadable || check.otherUnit || check.empty);
        EXPECT_EQ(check.right, r.right);
        if (r.right)
            continue;
        const std::string tip = fl::wrongAnswerHint(check.value, r.ex->answer, *r.ex);
        if (r.tip == "*") {
            EXPECT_FALSE(tip.empty());
            EXPECT_FALSE(tip.starts_with("Dit svar passer til")) << tip;
        } else {
            EXPECT_EQ(tip, r.tip);
        }
    }
}

namespace {

// x to `digits` significant digits as a student writes it, keeping trailing zeros: 1,00
// for 1,0026 at three digits, where the shown number drops them.
std::string writtenTo(double x, int digits) {
    std::string text = fl::fmtNum(x, digits);
    if (text.find("\u00b710") != std::string::npos)
        return text;
    const std::size_t first = text.find_first_of("123456789");
    int count = 0;
    for (std::size_t i = first; i < text.size(); ++i)
        count += text[i] >= '0' && text[i] <= '9';
    if (first == std::string::npos || count >= digits)
        return text;
    if (text.find_first_of(",.") == std::string::npos)
        text += fl::settings().decimalComma ? ',' : '.';
    return text + std::string(static_cast<std::size_t>(digits - count), '0');
}

} // namespace

// Over generated tasks of every kind the facit rounded to three, four or five digits is
// marked right, whatever slips the task knows; and no slip is the facit itself.
TEST_F(CircuitHintTest, HonestRoundingsOfGeneratedTasksAreRight) {
    SettingsGuard keep;
    AreasLockScope open({});
    fl::settings().rounding = "p5";
    fl::rng().seed(17);
    std::vector<fl::Exercise> tasks;
    forEachFormulaTopic(
        [&](const std::string&, const std::string& group, const std::string& category) {
            for (int draw = 0; draw < 10; ++draw)
                tasks.push_back(fl::makeFormulaExercise(group, category));
        });
    for (const char* kind : {"dc", "ac"})
        for (const std::string& title : fl::circuitExerciseTitles(kind))
            for (int draw = 0; draw < 4; ++draw)
                tasks.push_back(fl::makeCircuitExercise(kind, title));
    for (const fl::TekstEntry& entry : fl::tekstRegistry())
        for (int draw = 0; draw < 4; ++draw) {
            const fl::TekstTask t = fl::makeTekstTask(entry.id);
            for (const fl::TekstStep& step : t.steps)
                tasks.push_back(fl::tekstStepExercise(t, step));
        }
    for (const fl::Exercise& ex : tasks) {
        if (ex.answer == 0)
            continue;
        SCOPED_TRACE(ex.title + " " + ex.basis.key);
        for (const fl::Slip& s : ex.basis.slips)
            EXPECT_GT(std::fabs(s.ratio - 1), 1e-6);
        for (int digits : {3, 4, 5}) {
            const std::string shown = writtenTo(ex.answer / ex.scale, digits);
            EXPECT_TRUE(fl::markAnswer(shown, ex).right) << shown << " for " << ex.answer;
            // Written with the unit too, as many students do: "1450 o/min", "575 vindinger".
            if (!ex.unit.empty() && ex.unit != "%" && ex.unit != "\u00b0") {
                EXPECT_TRUE(fl::markAnswer(shown + " " + ex.unit, ex).right)
                    << shown << " " << ex.unit << " for " << ex.answer;
            }
        }
    }
}

// The slip a task is about is named, and an answer nearer a slip's value than the facit is
// not marked right, however near the facit it lies. Each slip's value is worked out here
// another way: the RLC current by complex numbers, the others by hand.
TEST_F(CircuitHintTest, TheTasksOwnSlipIsNamed) {
    SettingsGuard keep;
    fl::settings().rounding = "p5";
    // R 180 Ω, L 0,1 H, C 68 µF in series on 230 V, 50 Hz, near resonance: I = 1,2731 A, and
    // 230/180 = 1,2778 A rounds to another third digit.
    const double w = 2 * M_PI * 50;
    const std::complex<double> z(180, w * 0.1 - 1 / (w * 68e-6));
    const fl::Exercise rlc =
        circuitAsking("ac", "R, L og C i serie", "I",
                      {fl::resistorNode(180), fl::coilNode(0.1, 0), fl::capacitorNode(68e-6)});
    ASSERT_EQ(rlc.basis.key, "I");
    EXPECT_NEAR(rlc.answer, 230 / std::abs(z), 1e-9);
    EXPECT_NEAR(rlc.answer, 1.2731, 5e-5);
    // 82 Ω and the unknown in series on 24 V at 0,11881 A: U / I = 202 Ω is the total, and the
    // unknown is what is left, 120 Ω.
    const fl::Exercise unknown =
        circuitAsking("dc", "Find den ukendte modstand", "R2",
                      {fl::resistorNode(82), fl::makeNode("R")}, {{"U", "24"}, {"I", "0.11881"}});
    ASSERT_EQ(unknown.basis.key, "R2");
    EXPECT_NEAR(unknown.answer, 24 / 0.11881 - 82, 1e-6);
    // Star-delta start: 40 A in star is 3 · 40 = 120 A direct in delta; ÷ 3 gives 13,3 A.
    const Task delta =
        task("Stjerne-trekant-start (I_start,Y = I_start,Δ / 3)", "A", {{"I_stD", "3*I_stY"}},
             {{"I_stY", 40}}, {"I_stY:A"}, "sub:El-lære|Motor");
    const Task star =
        task("Stjerne-trekant-start (I_start,Y = I_start,Δ / 3)", "A", {{"I_stY", "I_stD/3"}},
             {{"I_stD", 120}}, {"I_stD:A"}, "sub:El-lære|Motor");
    // Q = U · I · sin φ at 230 V, 5 A, 40°; cos 40° in its place gives the active power.
    const Task reactive = task("Reaktiv effekt (Q = U·I·sin φ)", "VAr", {{"Q", "U*I*sin(phi)"}},
                               {{"U", 230}, {"I", 5}, {"phi", 40}}, {"U:V", "I:A", "phi:°"});
    const double cosInstead = 230 * 5 * std::cos(40 * kDeg);
    EXPECT_NEAR(reactive.facit, 230 * 5 * std::sin(40 * kDeg), 1e-9);
    // I = P / (√3 · U · cos φ): where cos φ is 0,57 or 0,58, 1 / cos φ is within 1,3 % of √3,
    // so leaving out √3 and leaving out cos φ give nearly the same number.
    const auto current = [](double cosphi) {
        return task("Strøm i trefaset belastning (I = P / (√3·U·cos φ))", "A",
                    {{"I", "P/(sqrt(3)*U*cosphi)"}}, {{"P", 5000}, {"U", 400}, {"cosphi", cosphi}},
                    {"P:W", "U:V", "cosphi"});
    };
    const Task at57 = current(0.57);
    const Task at58 = current(0.58);

    const std::string reactances =
        "Dit svar passer til en regning med modstandene alene, hvor du har udeladt "
        "X<sub>L</sub> og X<sub>C</sub>. Ved vekselstrøm skal reaktanserne med i impedansen Z – "
        "det er Z, der begrænser strømmen: I = U / Z.";
    const std::string notSubtracted =
        "Dit svar er den samlede modstand U / I. Den ukendte modstand er det, der er tilbage, når "
        "du har trukket R<sub>1</sub> fra: R<sub>2</sub> = U / I − R<sub>1</sub>.";
    const std::string starDelta =
        " Ved stjerne-trekant-start er startstrømmen i stjerne en tredjedel af startstrømmen ved "
        "direkte start i trekant: I<sub>start,Y</sub> = I<sub>start,Δ</sub> / 3.";
    const std::string sinForCos = "Dit svar passer til en regning med cos i stedet for sin. Den "
                                  "reaktive effekt Q regnes med sin φ, den aktive effekt P med "
                                  "cos φ.";
    const std::string both = "To fejl giver her næsten samme tal, så dit svar kan komme af den "
                             "ene eller den anden. ";
    const std::string cosLarge = "Dit svar er cos φ gange for stort." + kCos;
    const std::string rootThreeSmall =
        "Dit svar er √3 gange for lille. Har du glemt √3 – fx i P = U<sub>N</sub> · I<sub>N</sub> "
        "· √3 · cos φ, eller blandet fase- og netstørrelser (U<sub>F</sub> = U<sub>N</sub>/√3, "
        "I<sub>F</sub> = I<sub>N</sub>/√3)?";
    struct Row {
        const fl::Exercise* ex;
        std::string answer;
        double slip; // the slip's value, worked out here; 0 for a right answer
        bool right;
        std::string tip;
    };
    const Row rows[] = {
        {&rlc, "1,278", 230.0 / 180, false, reactances},
        {&rlc, "1,28", 230.0 / 180, false, reactances},
        {&rlc, "230/180", 230.0 / 180, false, reactances},
        {&rlc, "1,273", 0, true, ""},
        {&rlc, "1,27", 0, true, ""},
        {&rlc, "1273 mA", 0, true, ""},
        {&unknown, "202", 24 / 0.11881, false, notSubtracted},
        {&unknown, "202 Ω", 24 / 0.11881, false, notSubtracted},
        {&unknown, "120", 0, true, ""},
        {&delta.ex, fl::fmtNum(40.0 / 3, 4), 40.0 / 3, false,
         "Dit svar passer til en regning, hvor du har delt med 3 i stedet for at gange med 3." +
             starDelta},
        {&delta.ex, "120", 0, true, ""},
        {&star.ex, "360", 120.0 * 3, false,
         "Dit svar passer til en regning, hvor du har ganget med 3 i stedet for at dele med 3." +
             starDelta},
        {&reactive.ex, fl::fmtNum(cosInstead, 4), cosInstead, false, sinForCos},
        {&reactive.ex, fl::fmtNum(reactive.facit, 4), 0, true, ""},
        // √3 left out: nearer √3 times the facit, so √3 is named first, then cos φ.
        {&at57.ex, fl::fmtNum(5000 / (400 * 0.57), 4), 5000 / (400 * 0.57), false,
         both + kRootThreeLarge + " " + cosLarge},
        {&at58.ex, fl::fmtNum(5000 / (400 * 0.58), 4), 5000 / (400 * 0.58), false,
         both + kRootThreeLarge + " " + cosLarge},
        // cos φ left out: cos φ times the facit, which is named first, and near 1 / √3 times.
        {&at58.ex, fl::fmtNum(5000 / (std::sqrt(3.0) * 400), 4), 5000 / (std::sqrt(3.0) * 400),
         false, both + "Dit svar er cos φ gange for lille." + kCos + " " + rootThreeSmall},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ex->title + ": " + r.answer);
        const fl::AnswerCheck check = fl::markAnswer(r.answer, *r.ex);
        ASSERT_FALSE(check.unreadable || check.otherUnit || check.empty);
        EXPECT_EQ(check.right, r.right);
        if (r.right)
            continue;
        // The answer lies nearer the slip's value, as worked out here, than the facit.
        EXPECT_LT(std::fabs(check.value - r.slip), std::fabs(check.value - r.ex->answer));
        EXPECT_EQ(fl::wrongAnswerHint(check.value, r.ex->answer, *r.ex), r.tip);
    }
}
