// Lines pasted or typed the way they stand on paper, refused with a message that says what to
// write; every line a message suggests is taken by the calculator and computes to what was
// meant, worked out by hand.

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_suggestions.h"
#include "core/calc_input.h"
#include "core/settings.h"
#include "settings_guard.h"

namespace {

// The message of a refused line; "" when the line is taken.
std::string adviceFor(const std::string& typed, const std::map<std::string, double>* values) {
    try {
        fl::calcEval(typed, values);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(CalcAdvice, SuggestedLinesAreTakenAndMeant) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const std::map<std::string, double> ans{{"ans", 4}};
    const char* const onlyTheSum = "Ukendt tegn: „=“ – lommeregneren skal kun have selve "
                                   "regnestykket";
    const char* const prefixApart = " – et præfiks skal stå lige efter tallet: ";
    const struct {
        const char* typed;
        std::string said;
        std::vector<double> meant; // the value of each suggested line, in the message's order
    } cases[] = {
        // A name and "=" pasted with the value: the value is the sum, its unit left out.
        {"U = 230 V", std::string(onlyTheSum) + ": skriv „230“.", {230}},
        {"= 12,5", std::string(onlyTheSum) + ": skriv „12,5“.", {12.5}},
        {"2+3=", std::string(onlyTheSum) + ": skriv „2+3“.", {5}},
        {"ans·2 = ", std::string(onlyTheSum) + ": skriv „ans·2“.", {8}},
        // A line of working: the first part the calculator can compute, 230/10 = 23.
        {"I = U/R = 230/10 = 23 A", std::string(onlyTheSum) + ": skriv „230/10“.", {23}},
        {"U = 12\u00a0500 V", std::string(onlyTheSum) + ": skriv „12500“.", {12500}},
        // A value beside a calculation: the calculation is what the calculator is for.
        {"0,8 = cos(36,87)",
         std::string(onlyTheSum) + ": skriv „cos(36,87)“.",
         {std::cos(36.87 * std::numbers::pi / 180)}},
        {"2=3", std::string(onlyTheSum) + ": skriv „2“.", {2}},
        {"U = R·I", std::string(onlyTheSum) + ", uden lighedstegn.", {}},
        // A prefix after a space, as "4,7 kΩ" is told to write "4,7k".
        {"4,7 k", std::string("Ukendt navn: k") + prefixApart + "skriv „4,7k“.", {4700}},
        {"230/4,7 k",
         std::string("Ukendt navn: k") + prefixApart + "skriv „230/4,7k“.",
         {230.0 / 4700}},
        {"3 M·2", std::string("Ukendt navn: M") + prefixApart + "skriv „3M·2“.", {6e6}},
        {"2 m",
         std::string("Ukendt navn: m") + prefixApart + "skriv „2m“. Mener du meter, så skriv „2“.",
         {0.002, 2}},
        {"50 µ", std::string("Ukendt tegn: „µ“") + prefixApart + "skriv „50µ“.", {50e-6}},
        {"50 μ", std::string("Ukendt tegn: „µ“") + prefixApart + "skriv „50μ“.", {50e-6}},
        {"100 n·2", std::string("Ukendt navn: n") + prefixApart + "skriv „100n·2“.", {200e-9}},
        {"4,7 kΩ",
         "Lommeregneren regner med tal uden enheder – skriv „4,7k“ i stedet for „4,7 kΩ“.",
         {4700}},
        {"4,7 K", "Ukendt navn: K – kilo skrives med lille k: skriv „4,7k“.", {4700}},
        // Digits grouped by a no-break, a narrow no-break or a thin space.
        {"12\u00a0500",
         "Ukendt tegn: et hårdt mellemrum mellem cifrene i „12\u00a0500“ – tal skrives uden "
         "mellemrum: skriv „12500“.",
         {12500}},
        {"1\u202f234\u202f567,5",
         "Ukendt tegn: et hårdt mellemrum mellem cifrene i „1\u202f234\u202f567,5“ – tal skrives "
         "uden mellemrum: skriv „1234567,5“.",
         {1234567.5}},
        {"12\u2009500·2",
         "Ukendt tegn: et smalt mellemrum mellem cifrene i „12\u2009500·2“ – tal skrives uden "
         "mellemrum: skriv „12500·2“.",
         {25000}},
        {"12\u00a0500 W",
         "Ukendt tegn: et hårdt mellemrum mellem cifrene i „12\u00a0500 W“ – tal skrives uden "
         "mellemrum: skriv „12500“.",
         {12500}},
        // Not between groups of digits it is only an unusual blank: said, with nothing to copy
        // that would look the same.
        {"2\u00a0+\u00a03",
         "Ukendt tegn: et hårdt mellemrum i „2\u00a0+\u00a03“ – skriv et almindeligt mellemrum i "
         "stedet, eller slet det.",
         {}},
        // A bracket too many at the end closes the whole line; inside, its "(" may be missing.
        {"2+3)", "Der er en slutparentes „)“ for meget i „2+3)“ – skriv „2+3“.", {5}},
        {"(2+3)) ", "Der er en slutparentes „)“ for meget i „(2+3))“ – skriv „(2+3)“.", {5}},
        {"2·3+4))", "Der er en slutparentes „)“ for meget i „2·3+4))“ – skriv „2·3+4“.", {10}},
        {"2+3)·4",
         "Der er en slutparentes „)“ for meget i „2+3)·4“ – sæt den startparentes „(“, der "
         "hører til, eller slet „)“.",
         {}},
        // The unit said as before, its suggestion computed too.
        {"12 V",
         "Lommeregneren regner med tal uden enheder – skriv „12“ i stedet for „12 V“.",
         {12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string said = adviceFor(c.typed, &ans);
        EXPECT_EQ(said, c.said);
        const std::vector<std::string> lines = suggestedLines(said);
        ASSERT_EQ(lines.size(), c.meant.size()) << said;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE(lines[k]);
            double got = std::nan("");
            try {
                got = fl::calcEval(lines[k], &ans);
            } catch (const std::runtime_error& e) {
                ADD_FAILURE() << "refused: " << e.what();
                continue;
            }
            EXPECT_NEAR(got, c.meant[k], std::fabs(c.meant[k]) * 1e-12);
        }
    }
}

// Whatever is pasted, and however its faults combine, a line a message suggests is one the
// calculator takes.
TEST(CalcAdvice, EverySuggestionIsTaken) {
    SettingsGuard guard;
    const std::map<std::string, double> ans{{"ans", 4}};
    const char* const heads[] = {"", "U = ", "= ", "2·"};
    const char* const bodies[] = {"230",     "12\u00a0500", "4,7 k",   "2 m",  "50 µ", "4,7K",
                                  "4,7 K",   "2x3",         "2+3)",    "(2+3", "5%",   "sin30",
                                  "Sin(30)", "ans 5",       "1.000.5", "5!"};
    const char* const tails[] = {"", " V", " kΩ", ")", " =", "\u00a0"};
    int suggested = 0;
    for (const bool comma : {true, false}) {
        fl::settings().decimalComma = comma;
        for (const char* head : heads)
            for (const char* body : bodies)
                for (const char* tail : tails) {
                    const std::string typed = std::string(head) + body + tail;
                    const std::string said = adviceFor(typed, &ans);
                    for (const std::string& line : suggestedLines(said)) {
                        ++suggested;
                        SCOPED_TRACE(typed + " → " + said);
                        EXPECT_NO_THROW(fl::calcEval(line, &ans)) << line;
                    }
                }
    }
    // The sweep reaches the suggestions it is about.
    EXPECT_GT(suggested, 100);
}
