#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "learn/answer_check.h"

namespace {

TEST(CheckAnswer, Table) {
    struct Case {
        const char* text;
        double facit;
        double scale;
        bool empty, unreadable, right;
    };
    const Case cases[] = {
        {"", 100, 1, true, false, false},
        {"   \t", 100, 1, true, false, false},
        {"abc", 100, 1, false, true, false},
        {"1/0", 100, 1, false, true, false},
        {"102", 100, 1, false, false, true},
        {"98", 100, 1, false, false, true},
        {"102,1", 100, 1, false, false, false},
        {" 100.0 ", 100, 1, false, false, true},
        {"0,1k", 100, 1, false, false, true},
        {"47", 4.7e-5, 1e-6, false, false, true},
        {"47u", 4.7e-5, 1e-6, false, false, true},
        {"47µ", 4.7e-5, 1e-6, false, false, true},
        {"47e-6", 4.7e-5, 1e-6, false, false, false},
        {"47*10^-6", 4.7e-5, 1e-6, false, false, false},
        {"0", 0, 1, false, false, false},
        {"1e-300", 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        const fl::AnswerCheck a = fl::checkAnswer(c.text, c.facit, c.scale);
        EXPECT_EQ(a.empty, c.empty) << c.text;
        EXPECT_EQ(a.unreadable, c.unreadable) << c.text;
        EXPECT_EQ(a.right, c.right) << c.text;
        if (c.empty || c.unreadable) {
            EXPECT_EQ(a.value, 0.0);
            EXPECT_EQ(a.relErr, 0.0);
        }
    }
    const fl::AnswerCheck scaled = fl::checkAnswer("47", 4.7e-5, 1e-6);
    EXPECT_DOUBLE_EQ(scaled.value, 4.7e-5);
    EXPECT_NEAR(fl::checkAnswer("102", 100, 1).relErr, 0.02, 1e-12);
}

fl::Exercise exercise(const std::string& title, const std::string& unit = "",
                      std::vector<fl::TekstGiven> givens = {}) {
    fl::Exercise e;
    e.valid = true;
    e.title = title;
    e.unit = unit;
    e.givens = std::move(givens);
    return e;
}

const std::string kEtaNote =
    " Har du glemt η – eller ganget med den i stedet for at dele (eller omvendt)? Husk: P₂ på "
    "mærkepladen er den <b>afgivne</b> effekt, så motoren tager P₁ = P₂ / η fra nettet.";
const std::string kCosNote =
    " Har du glemt cos φ – eller ganget med den i stedet for at dele (eller omvendt)? Ved "
    "vekselstrøm er P = U · I · cos φ, ikke bare U · I.";
const std::string kUnits = "Tjek enhederne og præfikserne: mA ↔ A, W ↔ kW, mH ↔ H, mm ↔ m, ms ↔ s.";

TEST(WrongAnswerHint, OneRowPerCandidate) {
    const double twoPi = 6.283185307179586;
    const double deg = 0.017453292519943295;
    const fl::Exercise plain = exercise("Opgave");
    const fl::Exercise eta = exercise("Opgave", "W", {{"", 0.8, "eta"}});
    const fl::Exercise cosphi = exercise("Opgave", "W", {{"", 0.7, "cosphi"}});
    const fl::Exercise motor = exercise("Motorens moment");
    const fl::Exercise omega = exercise("Vinkelfrekvens ω");
    const fl::Exercise three = exercise("Trefaset effekt");
    const fl::Exercise cable = exercise("Kabel");
    const fl::Exercise parallel = exercise("Parallelforbindelse");
    const fl::Exercise ac = exercise("Spole");
    const fl::Exercise acByCrumb = [] {
        fl::Exercise e = exercise("Opgave");
        e.crumb = "Vekselstrøm";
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
        {&eta, x, 0.8 * x, "Dit svar er η gange for lille." + kEtaNote},
        {&eta, x, x / 0.8, "Dit svar er η gange for stort." + kEtaNote},
        {&cosphi, x, 0.7 * x, "Dit svar er cos φ gange for lille." + kCosNote},
        {&cosphi, x, x / 0.7, "Dit svar er cos φ gange for stort." + kCosNote},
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
        {&plain, x, x / std::sqrt(3.0), "Dit svar er √3 gange for lille."},
        {&three, x, x * std::sqrt(3.0),
         "Dit svar er √3 gange for stort. Har du blandet netspænding og fasespænding "
         "(U<sub>F</sub> = U<sub>N</sub>/√3) eller net- og fasestrøm (I<sub>F</sub> = "
         "I<sub>N</sub>/√3)?"},
        {&plain, x, x * std::sqrt(3.0), "Dit svar er √3 gange for stort."},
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
        {&plain, x, x * x,
         "Dit svar er facit i anden. Har du glemt at tage kvadratroden (√) til sidst?"},
        {&plain, x, std::sqrt(x),
         "Dit svar er kvadratroden af facit. Har du glemt at sætte i anden (²)?"},
        {&plain, x, 1000 * x, "Dit svar er 1000 gange for stort. " + kUnits},
        {&plain, x, x / 1000, "Dit svar er 1000 gange for lille. " + kUnits},
        {&plain, x, 1e6 * x,
         "Dit svar er en million gange for stort. Husk µ = 10⁻⁶: 50 µF = 50·10⁻⁶ F."},
        {&plain, x, x / 1e6,
         "Dit svar er en million gange for lille. Skriv kapaciteter i µF (fx 47 eller 47u) – "
         "eller husk 10⁻⁶."},
        {&plain, x, x * std::sqrt(2.0),
         "Dit svar er √2 gange for stort. Har du brugt maksimalværdien i stedet for "
         "effektværdien (U<sub>eff</sub> = U<sub>max</sub> / √2)?"},
        {&plain, x, x / std::sqrt(2.0),
         "Dit svar er √2 gange for lille. Har du blandet effektværdi og maksimalværdi "
         "(U<sub>max</sub> = U<sub>eff</sub> · √2)?"},
        {&ac, x, x * twoPi,
         "Dit svar er 2π gange for stort. Har du blandet X og L (X<sub>L</sub> = 2 · π · f · "
         "L)?"},
        {&acByCrumb, x, x * twoPi,
         "Dit svar er 2π gange for stort. Har du blandet X og L (X<sub>L</sub> = 2 · π · f · "
         "L)?"},
        {&plain, x, x * twoPi, "Dit svar er 2π gange for stort."},
        {&ac, x, x / twoPi,
         "Dit svar er 2π gange for lille. Har du glemt 2 · π i X = 2 · π · f · L eller "
         "X<sub>C</sub> = 1/(2 · π · f · C)?"},
        {&plain, x, x / twoPi, "Dit svar er 2π gange for lille."},
        {&plain, x, 100 * x,
         "Dit svar er 100 gange for stort – har du blandet procent og decimaltal?"},
        {&plain, x, x / 100,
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
        {&plain, 0.8, 36.87,
         "Du har angivet vinklen φ – der skal svares med cos φ (et tal mellem 0 og 1)."},
        {&plain, 0.5, std::acos(0.5),
         "Du har angivet vinklen i radianer – der skal svares med cos φ."},
        // overlaps the order decides
        {&three, 10, 17.32,
         "Dit svar er √3 gange for stort. Har du blandet netspænding og fasespænding "
         "(U<sub>F</sub> = U<sub>N</sub>/√3) eller net- og fasestrøm (I<sub>F</sub> = "
         "I<sub>N</sub>/√3)?"},
        {&plain, 10, 17.32, "Dit svar er √3 gange for stort."},
        {&motor, 2, 4,
         "Dit svar er dobbelt så stort som facit. Har du brugt antal <b>poler</b> i stedet for "
         "antal <b>polpar</b>? p = antal poler / 2 (en 4-polet motor har 2 polpar)."},
        {&cable, 2, 4,
         "Dit svar er dobbelt så stort som facit. Har du ganget kabellængden med 2 to gange – "
         "eller brugt 2 × længden i trefaset?"},
        {&plain, 50, 54,
         "Du er tæt på. Forskellen skyldes nok afrunding undervejs – brug flere decimaler i "
         "mellemregningerne."},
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
